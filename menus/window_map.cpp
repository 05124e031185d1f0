/*
 * Builds one button per eligible panel from the mission manager's panel table and keeps the
 * buttons in m_DicBtns under the panel's key. Open rebuilds them when the chapter differs from
 * NowChapter and otherwise shows the old ones. A tap opens the panel in the running mission,
 * closes the pops and then this window.
 */
#include "menus/window_map.h"

#include "gamedata/data_mgr.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

Window_Map* Window_Map::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_Map>(WindowName::Window_Map) : nullptr;
}

Window_Map* Window_Map::GetWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->GetWindow<Window_Map>(WindowName::Window_Map) : nullptr;
}

void Window_Map::CloseWindow() {
  if (WindowManager* wm = WindowManager::Instance()) wm->CloseWindow(WindowName::Window_Map, false);
}

void Window_Map::Init(WindowName Name) {
  WindowBase::Init(Name);
  // Full screen whatever the template's size.
  if (engine::RectTransform* mask = m_MaskTrans.Get()) {
    // Anchors at opposite corners with no size difference make the mask follow its parent's size.
    mask->SetAnchorMin({0, 0});
    mask->SetAnchorMax({1, 1});
    mask->SetSizeDelta({0, 0});
  }
}

void Window_Map::Open() {
  // NowChapter starts at -1, so the first opening builds the buttons too.
  if (NowChapter != DataMgr::NowChapter()) {
    for (auto& [name, button] : m_DicBtns)
      if (button) engine::DestroyImmediate(button.Get());
    m_DicBtns.clear();
    NowChapter = DataMgr::NowChapter();
    CreateBtn();
  }
  WindowBase::Open();
}

void Window_Map::CreateBtn() {
  MissionManagerEx* ex = MissionManagerEx::Instance();
  engine::Button* proto = _Btn_Map.Get();
  if (!ex || !proto) return;
  engine::Ref<Window_Map> self(this);
  for (const auto& [name, panelRef] : ex->m_PanelDic) {
    auto* panel = dynamic_cast<MPanelBase*>(panelRef.Get());
    // Entries that are not an MPanelBase, or are not marked isSaveExitScene, get no button.
    if (!panel || !panel->isSaveExitScene) continue;
    engine::GameObject* copy =
        engine::Instantiate(proto->gameObject(), m_Scenes ? m_Scenes->gameObject()->transform() : nullptr);
    if (!copy) continue;
    copy->SetActive(true);
    m_DicBtns[name] = copy;
    if (engine::GameObject* label = copy->FindChild("Text"))
      if (auto* text = label->GetComponent<engine::Text>()) text->SetText(panel->gameObject()->name());
    if (auto* button = copy->GetComponent<engine::Button>()) {
      // The listener needs its own copy of the key: `name` is only a reference into m_PanelDic,
      // and that entry may be gone by the time of the tap.
      const std::string panelName = name;
      button->onClick.AddListener(engine::Ref<engine::Object>(this), [self, panelName] {
        if (self) self->Btn_GoPanel(panelName);
      });
    }
  }
}

void Window_Map::Btn_GoPanel(const std::string& name) {
  MissionManager* missions = MissionManager::Instance();
  if (MissionBase* now = missions ? missions->m_MissionNow.Get() : nullptr) now->OpenPanelByName(name);
  if (PopMgr* pops = PopMgr::Instance()) pops->CloseAllPop();
  Close();
}

QUORVAN_COMPONENT(Window_Map, WindowBase, FIELD(m_MaskTrans), FIELD(m_Scenes), FIELD(_Btn_Map));
