#pragma once
// The age-appropriateness notice of the title window ("Prefab/Pop_AgeTip").
#include "compliance/authentication_root.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"

class Pop_AgeTip : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> Btn_Know;
  engine::Ref<engine::Text> m_Text;
  // Only ever cleared.
  static inline StaticRef<Pop_AgeTip> instance;

  void OnEnable() override;
  void OnDisable() override;
  // Closes the notice and the whole overlay.
  void OnKnow();

 private:
  ButtonHook knowHook_;
};
