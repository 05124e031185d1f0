#pragma once
// The restored-identity pop-up ("Prefab/Pop_AlreadyRegister"): the identity of the local
// identity file, masked, for the player to take ("Btn_Know") or to fill in the form instead
// ("Btn_Cancel"). The identity is taken without a new check.
#include <functional>
#include <string>
#include <string_view>

#include "compliance/authentication_root.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"

class Pop_AlreadyRegister : public engine::Behaviour {
 public:
  std::function<void()> closeAction;

  static Pop_AlreadyRegister* Open(engine::Transform* parent, std::function<void()> closeAction);

  // Keeps the characters at positions 0 to `lastKept` and puts one "*" for every later one;
  // characters are code points, as the player sees them.
  static std::string Mask(std::string_view text, int lastKept);
  // "姓名:" + the name with its first character kept + " \n身份证:" + the number with its
  // first four kept.
  static std::string CardText(std::string_view name, std::string_view idNumber);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnKnow();
  void OnCancel();

 private:
  engine::Ref<engine::Button> know_, cancel_;
  ButtonHook knowHook_, cancelHook_;
};
