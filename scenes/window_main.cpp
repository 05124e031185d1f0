#include "scenes/window_main.h"

#include "engine/ui/ui.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "phone/window_phone.h"
#include "ui/window_manager.h"

Window_Main* Window_Main::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_Main>(WindowName::Window_Main) : nullptr;
}

Window_Main* Window_Main::GetWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->GetWindow<Window_Main>(WindowName::Window_Main) : nullptr;
}

void Window_Main::Init(WindowName Name) {
  WindowBase::Init(Name);
  if (auto* phone = gameObject()->GetComponentInChildren<Window_Phone>(true)) phone->Init(WindowName::Window_Phone);
  UnlockMap();
}

void Window_Main::DeleteItem(const std::string& name) {
  GameDataManager::SaveDeleteBagData(name);
  if (m_SelectedItem == name) m_SelectedItem.clear();
}

void Window_Main::CloseBagPop() { m_SelectedItem.clear(); }

void Window_Main::SetVisible(bool value) {
  visible_ = value;
  auto* group = GetComponent<engine::CanvasGroup>();
  if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
  group->alpha = value ? 1.0f : 0.0f;
  group->interactable = value;
  group->blocksRaycasts = value;
}

void Window_Main::ResetBagInfo() { m_SelectedItem.clear(); }

void Window_Main::CheckNew() {
  Window_Phone* phone = Window_Phone::Instance.Get();
  m_HasNew = phone && phone->CheckHasNew();
}

void Window_Main::UnlockMap() {
  if (engine::GameObject* btn = m_MapBtn.Get())
    btn->SetActive(DataMgr::IsDo("Mission" + std::to_string(DataMgr::NowChapter()) + "MapUnlock"));
}

QUORVAN_COMPONENT(Window_Main, WindowBase, FIELD(m_MapBtn), METHOD(CheckNew), METHOD(UnlockMap));
