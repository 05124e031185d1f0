#pragma once
// The title window.
#include "ui/window_base.h"

class Window_Start : public WindowBase {
 public:
  static Window_Start* OpenWindow();
  // Closes the title window without destroying it.
  static void CloseWindow();
  void Open() override;

  int ChapterNum = 2;
};
