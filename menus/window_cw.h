#pragma once
// The common dialog (least form: the clue-received card and the gold offer of the main
// window).
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

struct ClueInfo;

class Window_CW : public WindowBase {
 public:
  // Opens the dialog, or reuses it when open; null with the window manager's error when it
  // cannot be made.
  static Window_CW* OpenWindow();
  // The clue-received card: `act` runs 1 s later, the dialog closes itself after 1.01 s.
  void ShowCWClueTip(const ClueInfo* info, std::function<void()> act);
  // The offer of a rewarded advert worth `Num` gold.
  void ShowADConfirm(int Num);

  engine::Ref<engine::Text> m_Title;
  engine::Ref<engine::Text> m_Content;
  engine::Ref<engine::Image> m_ClueIcon;
  int m_AdGold = 0;
};
