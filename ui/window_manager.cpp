#include "ui/window_manager.h"

#include "foundation/asset_bundle_manager.h"
#include "foundation/game_manager.h"
#include "foundation/log.h"
#include "ui/ui_root.h"

WindowManager* WindowManager::Instance() {
  if (!s_instance) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    s_instance = gm->gameObject()->AddComponent<WindowManager>();
  }
  return s_instance.Get();
}

void WindowManager::Init() {}

WindowBase* WindowManager::OpenWindow(WindowName name) {
  WindowBase* window = GetWindow(name);
  if (!window) {
    const std::string templateName = engine::EnumToString(name);
    auto tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>(AssetBundleNames::prefabs, templateName);
    if (!tmpl) {
      Log::e("WindowManager: no template " + templateName);
      return nullptr;
    }
    engine::Transform* parent = UIRoot::Instance() ? UIRoot::Instance()->gameObject()->transform() : nullptr;
    engine::GameObject* go = tmpl->Instantiate(parent);
    window = go ? go->GetComponent<WindowBase>() : nullptr;
    if (!window) {
      Log::e("WindowManager: template " + templateName + " has no window class");
      if (go) engine::Destroy(go);
      return nullptr;
    }
    windows_[name] = window;
    window->Init(name);
  }
  window->Open();
  return window;
}

WindowBase* WindowManager::GetWindow(WindowName name) {
  auto it = windows_.find(name);
  return it == windows_.end() ? nullptr : it->second.Get();
}

void WindowManager::CloseWindow(WindowName name, bool destroy) {
  WindowBase* window = GetWindow(name);
  if (!window) return;
  window->Close();
  if (destroy) {
    engine::Destroy(window->gameObject());
    windows_.erase(name);
  }
}

QUORVAN_COMPONENT(WindowBase, engine::Behaviour);
QUORVAN_COMPONENT(WindowManager, engine::Behaviour);
