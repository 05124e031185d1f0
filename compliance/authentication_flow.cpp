#include "compliance/authentication_flow.h"

#include "engine/assets/resources.h"
#include "engine/core/settings.h"
#include "engine/templates/template.h"
#include "engine/ui/ui.h"
#include "foundation/log.h"

void Authentication_Flow::Init(engine::GameObject* rootTrans) {
  s_root = rootTrans;
  s_isInit = true;
}

void Authentication_Flow::ShowPrivacyPop(bool, std::function<void()> endCall, const std::string& urlPrivacy,
                                         const std::string& urlTerms, const std::string& taptapClientID) {
  if (!s_isInit) {
    Log::e("Authentication_Flow", "ShowPrivacyPop before Init");
    return;
  }
  s_urlPrivacy = urlPrivacy;
  s_urlTerms = urlTerms;
  s_clientId = taptapClientID;
  // Until the consent screens exist nobody has agreed to anything: start-up goes on, and
  // nothing is recorded that would later stand for the player's consent.
  if (endCall) endCall();
}

void Authentication_Flow::ShowAuthenticationPop(std::function<void()> endCall, bool) {
  if (!s_isInit) {
    Log::e("Authentication_Flow", "ShowAuthenticationPop before Init");
    return;
  }
  if (endCall) endCall();
}

void Authentication_Flow::OpenAgeTip(const std::string& str) {
  if (!s_isInit) {
    Log::e("Authentication_Flow", " Authentication_Flow is Not Init");
    return;
  }
  auto tmpl = engine::Resources::Load<engine::Template>("Prefab/Pop_AgeTip");
  if (!tmpl) {
    Log::w("Authentication_Flow", "no notice template Prefab/Pop_AgeTip");
    return;
  }
  engine::GameObject* root = s_root.Get();
  engine::GameObject* tip = tmpl->Instantiate(root ? root->transform() : nullptr);
  if (!tip || str.empty()) return;
  if (auto* text = tip->GetComponentInChildren<engine::Text>(true)) text->SetText(str);
}

engine::Transform* Authentication_Flow::RootTransform() {
  if (!s_root) {
    if (!engine::World::Current()) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("AuthenticationRoot");
    go->AddComponent<engine::Canvas>()->sortingOrder = 2000;
    go->AddComponent<engine::GraphicRaycaster>();
    s_root = go;
  }
  s_root->SetActive(true);
  return s_root->transform();
}

void Authentication_Flow::DestroyRoot(bool isRemove) {
  engine::GameObject* root = s_root.Get();
  if (!root) return;
  root->SetActive(false);
  if (isRemove) {
    engine::Destroy(root);
    s_root = nullptr;
  }
}

std::string AuthData::GetIDNumber() { return engine::Settings::GetString("AuthenticationIdNumber"); }
