/*
 * Keeps one live window per name and the templates the windows are made from, in two maps. Init
 * fills the template map in the background; opening a window uses that map, or loads the template
 * on the spot if it is not there yet. A new window is placed in its layer, recorded, initialised
 * and opened, while a known one is only opened again. Closing either keeps the window for the next
 * open or destroys it and drops both map entries. The mutex covers the template map only, not the
 * window map.
 */
#include "ui/window_manager.h"

#include "engine/assets/asset_bundle.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/game_links.h"
#include "ui/ui_root.h"

WindowManager* WindowManager::Instance() {
  // With no manager object yet, nothing is stored, so callers must expect null and a later call
  // tries again.
  if (!m_Instance) {
    engine::GameObject* holder = GameLinks::ManagerObject();
    if (!holder) return nullptr;
    m_Instance = holder->AddComponent<WindowManager>();
  }
  return m_Instance.Get();
}

void WindowManager::Init() {
  AssetBundleManager* assets = AssetBundleManager::Instance();
  if (!assets) return;
  for (const auto& [value, name] : engine::EnumTable<WindowName>::Entries()) {
    // The phone lives inside the main window's template: asking the bundle for it only logs
    // a failed load at every start.
    if (value == WindowName::Window_Phone) continue;
    // The load can finish after this component is gone, so the callback holds a Ref it can test
    // instead of a bare this.
    engine::Ref<WindowManager> self(this);
    assets->LoadAssetAsync<engine::Template>(AssetBundleNames::prefabs, std::string(name),
                                             [self](std::shared_ptr<engine::Template> tmpl) {
                                               if (!self || !tmpl) return;
                                               self->AddTemplate(tmpl->name(), tmpl);
                                             });
  }
}

bool WindowManager::AddTemplate(const std::string& name, std::shared_ptr<engine::Template> tmpl) {
  std::lock_guard<std::mutex> lock(m_WindowPrefabLock);
  // An existing entry wins: a preload that finishes after an open has already loaded the same
  // template changes nothing and returns false.
  return m_WindowPrefabDic.emplace(name, std::move(tmpl)).second;
}

bool WindowManager::HasTemplate(const std::string& name) {
  std::lock_guard<std::mutex> lock(m_WindowPrefabLock);
  return m_WindowPrefabDic.count(name) > 0;
}

void WindowManager::PreloadPictures(WindowName Name) {
  std::shared_ptr<engine::Template> tmpl;
  {
    // The lock covers only the copying of the pointer. The shared_ptr keeps the template alive
    // even if Forget drops its entry meanwhile.
    std::lock_guard<std::mutex> lock(m_WindowPrefabLock);
    auto it = m_WindowPrefabDic.find(engine::EnumToString(Name));
    if (it != m_WindowPrefabDic.end()) tmpl = it->second;
  }
  if (tmpl) engine::AssetBundle::PreloadPicturesOf(*tmpl);
}

WindowBase* WindowManager::FindWindow(WindowName Name) const {
  auto it = m_WindowDic.find(Name);
  // An entry whose Ref has gone empty gives null, just like a missing entry, so the next open
  // makes the window anew.
  return it == m_WindowDic.end() ? nullptr : it->second.Get();
}

WindowBase* WindowManager::OpenWindowBase(WindowName Name) {
  WindowBase* window = FindWindow(Name);
  if (!window) {
    const std::string templateName = engine::EnumToString(Name);
    std::shared_ptr<engine::Template> tmpl;
    {
      // Held through the load as well. std::mutex is not recursive, so nothing LoadAsset runs on
      // this thread may call AddTemplate or HasTemplate.
      std::lock_guard<std::mutex> lock(m_WindowPrefabLock);
      auto it = m_WindowPrefabDic.find(templateName);
      if (it != m_WindowPrefabDic.end()) {
        tmpl = it->second;
      } else if (AssetBundleManager* assets = AssetBundleManager::Instance()) {
        // A template that failed to load is not remembered: the next open tries again.
        tmpl = assets->LoadAsset<engine::Template>(AssetBundleNames::prefabs, templateName);
        if (tmpl) m_WindowPrefabDic.emplace(templateName, tmpl);
      }
    }
    if (!tmpl) {
      Log::Fault(FaultKind::Template, "WindowManager", "no window template " + templateName + " in the bundle prefabs");
      return nullptr;
    }
    // Made inside the interface root, so that a window with a canvas of its own is never a
    // root canvas placing itself on the screen (that would keep a root's rectangle in its layer).
    UIRoot* uiRoot = UIRoot::Instance();
    engine::RectTransform* first =
        uiRoot && !uiRoot->m_WindowPanels.empty() ? uiRoot->m_WindowPanels.front().Get() : nullptr;
    engine::GameObject* go = first ? tmpl->Instantiate(first) : tmpl->Instantiate();
    window = go ? go->GetComponent<WindowBase>() : nullptr;
    if (!window) {
      Log::Fault(FaultKind::Template, "WindowManager", "the template " + templateName + " has no window class");
      if (go) engine::DestroyImmediate(go);
      return nullptr;
    }
    UIRoot* root = UIRoot::Instance();
    // The depth comes from the new copy and indexes the panels: Top is 2, so it needs at least
    // three. With two, 2 < 2 fails, the fault is logged, and the window still opens under the
    // parent it was made in.
    const size_t layer = static_cast<size_t>(window->m_Depth);
    if (root && layer < root->m_WindowPanels.size() && root->m_WindowPanels[layer])
      go->transform()->SetParent(root->m_WindowPanels[layer].Get(), false);
    else
      Log::Fault(FaultKind::Template, "WindowManager",
                 "no interface layer " + engine::EnumToString(window->m_Depth) + " for " + templateName);
    // Recorded before Init, so a lookup of this name from inside Init finds this window instead of
    // making a second one.
    m_WindowDic[Name] = window;
    window->Init(Name);
  }
  window->Open();
  return window;
}

void WindowManager::Forget(WindowName Name) {
  // The template goes too, so unless it is added again first, the next open asks the bundle for
  // it.
  m_WindowDic.erase(Name);
  std::lock_guard<std::mutex> lock(m_WindowPrefabLock);
  m_WindowPrefabDic.erase(engine::EnumToString(Name));
}

void WindowManager::CloseWindow(WindowName Name, bool isDelete) {
  WindowBase* window = FindWindow(Name);
  if (!window) {
    Log::w("不存在可关闭窗口：" + engine::EnumToString(Name));
    return;
  }
  // Copied before Close, which is virtual and may remove the window; the name is still needed for
  // the later log line.
  const std::string objectName = window->gameObject()->name();
  Log::i("关闭" + objectName + "窗口");
  window->Close();
  if (!isDelete) return;
  Log::i("销毁了 " + objectName);
  // Looked up again because Close may already have removed the window. This must come before
  // Forget, which erases the entry it reads.
  if (WindowBase* still = FindWindow(Name)) engine::Destroy(still->gameObject());
  Forget(Name);
}

void WindowManager::CloseMainWindow() {
  WindowBase* main = FindWindow(WindowName::Window_Main);
  if (!main) {
    Log::w("不存在主窗口窗口：");
    return;
  }
  main->Close();
  if (WindowBase* still = FindWindow(WindowName::Window_Main)) engine::Destroy(still->gameObject());
  Forget(WindowName::Window_Main);
  if (!FindWindow(WindowName::Window_Phone)) Log::w("不存在手机窗口：");
  // The phone is only forgotten, not destroyed here, since it is part of the main window's object.
  // Erasing an absent name does nothing, so this is fine after the warning too.
  Forget(WindowName::Window_Phone);
}

QUORVAN_COMPONENT(WindowManager, engine::Behaviour);
