// What the main window's buttons, the bag's items and the art room's gate open, what a scene
// operation (chapter 2's end among them) brings on when it is done, and the pictures that may
// show at any moment in a chapter, for the interface's decoding ahead (ui/screen_ready.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/ui/ui.h"
#include "foundation/asset_bundle_manager.h"
#include "gamedata/game_data_manager.h"
#include "scenes/bag_item.h"
#include "scenes/chapter1/m1_pops.h"
#include "scenes/chapter2/m2_opening.h"
#include "scenes/operation_base.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/pop_mgr.h"
#include "ui/screen_ready.h"
#include "ui/window_manager.h"

namespace {

using Pictures = std::vector<std::shared_ptr<engine::Picture>>;

void AddSprite(const std::shared_ptr<engine::Sprite>& sprite, Pictures& out) {
  if (sprite && sprite->texture())
    if (const auto& picture = sprite->texture()->picture()) out.push_back(picture);
}

// A window as it stands when it has been made, else as its template shows it.
void AddWindow(WindowName name, Pictures& out) {
  WindowManager* windows = WindowManager::Instance();
  if (!windows) return;
  if (WindowBase* window = windows->FindWindow(name)) {
    engine::Image::PicturesWhenShown(window->gameObject(), out);
    return;
  }
  windows->PreloadPictures(name);
}

// An item's pop-up as it stands when it has been made, else as the chapter's template shows it.
void AddBagPop(const std::string& name, Pictures& out) {
  PopMgr* pops = PopMgr::Instance();
  if (auto it = pops->m_BagPopDic.find(name); it != pops->m_BagPopDic.end() && it->second) {
    engine::Image::PicturesWhenShown(it->second->gameObject(), out);
    return;
  }
  auto bundle = engine::AssetBundle::FindLoaded(MissionManager::LoadNowChapterAsset("prefabs"));
  if (!bundle || !bundle->Contains(name)) return;
  if (auto tmpl = bundle->LoadAsset<engine::Template>(name)) engine::AssetBundle::PreloadPicturesOf(*tmpl);
}

bool MainWindowExits(const engine::PersistentCall& call, Pictures& out) {
  engine::Object* target = call.target.Get();
  const std::string& method = call.methodName;
  if (auto* main = dynamic_cast<Window_Main*>(target)) {
    if (method == "Btn_Phone") {
      // Its pages and tabs switch on as it is used: all of it.
      if (WindowBase* phone = main->m_Phone.Get()) engine::Image::PicturesUnder(phone->gameObject(), out);
    } else if (method == "Btn_OpenHintWindow") {
      AddWindow(WindowName::Window_Tips, out);
    } else if (method == "StoreCheck") {
      AddWindow(WindowName::Window_Store, out);
    } else if (method == "Btn_OpenMap") {
      AddWindow(WindowName::Window_QuickMove, out);
    }
    return true;
  }
  // The art room's gate opens its close-up until its conditions are met, then the art room.
  if (auto* gate = dynamic_cast<ArtRoomGate*>(target); gate && method == "Btn_Open") {
    engine::Image::PicturesWhenShown(gate->gameObject(), out);
    ScreenReady::PrefetchPanel(gate->m_NextPanel);
    return true;
  }
  if (auto* slot = dynamic_cast<BagItem*>(target); slot && method == "Btn_ItemClick") {
    const std::shared_ptr<ItemInfo>& info = slot->m_Info();
    if (!info) return true;
    AddSprite(info->m_BigSprite, out);
    if (info->m_ItemType == ItemType::BagPop) AddBagPop(info->m_ItemName, out);
    return true;
  }
  return false;
}

// An operation not yet done brings on its pictures faded in and its objects switched on.
void OperationShows(engine::GameObject* go, Pictures& out) {
  auto* op = go->GetComponent<OperationBase>();
  if (!op || op->m_Value() == 1) return;
  for (const auto& images : {&op->m_ShowImages, &op->m_VisiableImages})
    for (const auto& img : *images)
      if (img) AddSprite(img->sprite, out);
  for (const auto& obj : op->m_ObjActiveTrue)
    if (obj) engine::Image::PicturesWhenShown(obj.Get(), out);
}

// Chapter 2's end shows its opened door and, in one ending, the keeper and Su Yan at the
// lighthouse: decoded while its door waits to be tapped.
void EndingShows(engine::GameObject* go, Pictures& out) {
  auto* end = go->GetComponent<M2EndOp>();
  if (!end) return;
  for (const auto& shown : {&end->m_EndShow, &end->m_SensibilityShow})
    for (const auto& obj : *shown)
      if (obj) engine::Image::PicturesWhenShown(obj.Get(), out);
}

// In a chapter: the chapter's items and clues (a new one's card opens over whatever shows),
// the dialogue window and the common dialog.
void ChapterStanding() {
  if (!MissionManager::Instance() || !MissionManager::Instance()->m_MissionNow) return;
  GameDataManager::PreloadChapterPictures();
  if (WindowManager* windows = WindowManager::Instance()) {
    windows->PreloadPictures(WindowName::Window_Chat);
    windows->PreloadPictures(WindowName::Window_CW);
  }
}

[[maybe_unused]] const bool kExits = [] {
  ScreenReady::AddExitRule(&MainWindowExits);
  ScreenReady::AddObjectRule(&OperationShows);
  ScreenReady::AddObjectRule(&EndingShows);
  ScreenReady::AddStandingRule(&ChapterStanding);
  return true;
}();

}  // namespace
