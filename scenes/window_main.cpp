#include "scenes/window_main.h"

#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "ui/window_manager.h"

Window_Main* Window_Main::GetWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->GetWindow<Window_Main>(WindowName::Window_Main) : nullptr;
}

void Window_Main::DeleteItem(const std::string& name) {
  GameDataManager::SaveDeleteBagData(name);
  if (m_SelectedItem == name) m_SelectedItem.clear();
}

void Window_Main::CloseBagPop() { m_SelectedItem.clear(); }

void Window_Main::RefreGold() {
  if (engine::Text* gold = m_GoldNum.Get()) gold->SetText(std::to_string(DataMgr::Gold()));
}

QUORVAN_COMPONENT(Window_Main, WindowBase, FIELD(m_GoldNum));
