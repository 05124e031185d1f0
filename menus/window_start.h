#pragma once
// The title window.
#include "ui/window_base.h"

class Window_Start : public WindowBase {
 public:
  static Window_Start* OpenWindow();
  // Closes the title window without destroying it.
  static void CloseWindow();
  // Stores the setting "ChapterNum" each time the window opens.
  void Open() override;
  // Starts (or continues) the current chapter.
  void Btn_Start();

  int ChapterNum = 2;
};
