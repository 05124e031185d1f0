#include "menus/window_start.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/mission_manager.h"
#include "ui/window_manager.h"

Window_Start* Window_Start::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? dynamic_cast<Window_Start*>(wm->OpenWindow(WindowName::Window_Start)) : nullptr;
}

void Window_Start::CloseWindow() {
  if (WindowManager* wm = WindowManager::Instance()) wm->CloseWindow(WindowName::Window_Start, false);
}

void Window_Start::Open() {
  WindowBase::Open();
  GameDataManager::SaveSetting("ChapterNum", std::to_string(ChapterNum));
  engine::LogInfo("Title window open");
}

void Window_Start::Btn_Start() {
  if (MissionManager* missions = MissionManager::Instance()) missions->StartMission(DataMgr::NowChapter(), false, 1.0f);
}

QUORVAN_COMPONENT(Window_Start, WindowBase, FIELD(ChapterNum), METHOD(Btn_Start));
