#pragma once
// A thread button under a messenger contact row, with its "to be read" mark.
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"

class PhoneChatSub : public engine::Behaviour {
 public:
  void Selecte();
  void UnSelect();

  std::string m_ChatID;
  engine::Ref<engine::GameObject> m_MarkIcon;
};
