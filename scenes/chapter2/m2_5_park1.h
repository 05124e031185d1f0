#pragma once
// The park of chapter 2 (first street). Only its lamp-stand events here: the park light
// puzzle asks for them each time its pop-up closes.
#include <string>

#include "ui/panel_base.h"

class M2_5_Park1 : public MPanelBase {
 public:
  // The second lamp-stand event once m_Lampstandard2Pre is done, else the first once
  // m_LampstandardPre is done, else nothing.
  void LampstandEventCheck();
  // The first paragraph unless seen.
  void LampstandEventCheck1();
  // The second paragraph unless seen; the first then counts as seen too.
  void LampstandEventCheck2();

  std::string m_LampstandardPre;
  std::string m_LampstandardChatID;
  std::string m_Lampstandard2Pre;
  std::string m_Lampstandard2ChatID;
};
