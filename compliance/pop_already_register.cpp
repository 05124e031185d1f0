/*
 * Offers a previously saved identity in masked form and carries on according to the player's
 * choice. Awake finds the parts by name and fills the card, and the buttons are hooked while the
 * pop-up is enabled. Accepting stores the identity, hides the overlay and runs closeAction;
 * cancelling hands the same closeAction to the ordinary form route.
 */
#include "compliance/pop_already_register.h"

#include "compliance/auth_data.h"
#include "compliance/authentication_flow.h"
#include "compliance/authentication_root.h"
#include "engine/assets/resources.h"
#include "engine/tween/text_units.h"
#include "foundation/build_setting.h"
#include "foundation/log.h"

std::string Pop_AlreadyRegister::Mask(std::string_view text, int lastKept) {
  const auto units = engine::SplitTextUnits(text, false);
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    // lastKept is an index, not a count: 0 keeps one character, and "123456" with 3 becomes
    // "1234**". Each unit is copied by its position and length in the text, so a multi-byte
    // character stays whole.
    if (static_cast<int>(i) <= lastKept) out.append(text.substr(units[i].begin, units[i].length));
    else out += '*';
  }
  return out;
}

std::string Pop_AlreadyRegister::CardText(std::string_view name, std::string_view idNumber) {
  return "姓名:" + Mask(name, 0) + " \n身份证:" + Mask(idNumber, 3);
}

Pop_AlreadyRegister* Pop_AlreadyRegister::Open(engine::Transform* parent, std::function<void()> closeAction) {
  auto* pop = InstantiatePopUp<Pop_AlreadyRegister>("Prefab/Pop_AlreadyRegister", parent);
  if (pop) pop->closeAction = std::move(closeAction);
  return pop;
}

void Pop_AlreadyRegister::Awake() {
  auto button = [this](const char* child) -> engine::Button* {
    engine::GameObject* go = FindNamedPart(gameObject(), child);
    return go ? go->GetComponent<engine::Button>() : nullptr;
  };
  know_ = button("Btn_Know");
  cancel_ = button("Btn_Cancel");
  const Quorvan::Core::UserData& user = Quorvan::Core::UserData::GetData(true);
  if (engine::GameObject* card = FindNamedPart(gameObject(), "cardID"))
    if (auto* text = card->GetComponent<engine::Text>())
      text->SetText(CardText(user.idName.value_or(""), user.idNumber.value_or("")));
}

void Pop_AlreadyRegister::OnEnable() {
  knowHook_.Attach(know_.Get(), this, [this] { OnKnow(); });
  cancelHook_.Attach(cancel_.Get(), this, [this] { OnCancel(); });
}

void Pop_AlreadyRegister::OnDisable() {
  knowHook_.Detach();
  cancelHook_.Detach();
}

void Pop_AlreadyRegister::OnKnow() {
  const Quorvan::Core::UserData& user = Quorvan::Core::UserData::GetData(false);
  AuthData::SaveAuthentication(user.idName.value_or(""), user.idNumber.value_or(""));
  engine::Destroy(gameObject());
  Authentication_Flow::DestroyRoot(false);
  // The copy keeps the callable alive while it runs, whatever the action does to this pop-up.
  if (auto action = closeAction) action();
}

void Pop_AlreadyRegister::OnCancel() {
  engine::Destroy(gameObject());
  // The false is showQuickService, the value with which Pop_Authentication::IfNeedOpen does not
  // offer this pop-up again.
  Authentication_Flow::ShowAuthenticationPop(closeAction, false);
}

QUORVAN_COMPONENT(Pop_AlreadyRegister, engine::Behaviour, METHOD(OnKnow), METHOD(OnCancel));
