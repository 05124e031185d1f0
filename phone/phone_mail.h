#pragma once
// A row of the mail list: envelope (closed or open), subject and body preview.
#include "engine/engine.h"
#include "engine/ui/ui.h"

struct Config_ChatDataInfo;

class PhoneMail : public engine::Behaviour {
 public:
  void Init(Config_ChatDataInfo* info);
  void RefreLanguage();
  // Shows the opened or the closed envelope.
  void SetOpened(bool opened);
  // The row's click: opens the mail in the panel.
  void Btn_Open();

  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::Image> m_OpenIcon;
  engine::Ref<engine::Text> m_Title;
  engine::Ref<engine::Text> m_MainText;
  Config_ChatDataInfo* m_Info = nullptr;
};
