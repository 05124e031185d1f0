#pragma once
// The chapter hint book. Least form for the main window's hint button: opening it and
// knowing whether it is open.
#include "ui/window_base.h"

class Window_Tips : public WindowBase {
 public:
  // Opens the hint book through the window manager (or reuses it) and returns it.
  static Window_Tips* OpenWindow();
  // True while the hint book is open.
  static inline bool isOpen = false;

  void Init(WindowName Name) override;
  void Open() override;
  void Close() override;
};
