#pragma once
// The park of chapter 2: the cat that leaves, the first-visit thread and the lamp-stand
// paragraphs, which the park light puzzle also asks for each time its pop-up closes.
#include <string>

#include "engine/engine.h"
#include "ui/panel_base.h"

class M2_5_Park1 : public MPanelBase {
 public:
  void Open() override;
  void ChatEnd() override;
  // The lamp-stand paragraphs: the second once its condition holds (marking the first seen),
  // else the first once its condition holds. The park light puzzle calls it on each close.
  void LampstandEventCheck();
  void LampstandEventCheck1();
  void LampstandEventCheck2();
  void CatLeave();

  std::string m_CatEvent;
  engine::Ref<engine::GameObject> m_Cat;
  std::string m_LampstandardPre;
  std::string m_LampstandardChatID;
  std::string m_Lampstandard2Pre;
  std::string m_Lampstandard2ChatID;
  std::string m_PhoneChatID;
  std::string m_RemindID;
};
