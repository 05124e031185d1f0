#pragma once
// One of the phone's four page tabs: its selection marks and its red dot.
#include "engine/engine.h"
#include "engine/ui/ui.h"

class Window_Phone;

class PhoneBottomBtn : public engine::Behaviour {
 public:
  void Init(Window_Phone* phone);
  void Select();
  void UnSelect();
  // The tab's red dot.
  void SetRedLight(bool lit);
  bool RedLightOn() const;

  engine::Ref<engine::GameObject> m_Select;
  engine::Ref<engine::GameObject> m_Border;
  engine::Ref<engine::Image> m_RedLight;
  engine::Ref<Window_Phone> m_Phone;
};
