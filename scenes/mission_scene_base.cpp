/*
 * The button methods pass the request on to the chapter manager and do nothing when there is none,
 * while Open and Close change the scene itself: the open flag, the object's active state and, on
 * opening, the stored resume place.
 */
#include "scenes/mission_scene_base.h"

#include "gamedata/data_mgr.h"
#include "scenes/mission_manager.h"
#include "ui/ui_root.h"

void MissionSceneBase::Btn_OpenNoAnim(std::function<void()> action) {
  if (MissionManager* missions = MissionManager::Instance()) missions->OpenMissionSceneNoAnim(this, std::move(action));
}

void MissionSceneBase::Btn_Open(std::function<void()> action) {
  if (MissionManager* missions = MissionManager::Instance()) missions->OpenMissionScene(this, std::move(action));
}

void MissionSceneBase::Btn_Open() { Btn_Open(nullptr); }

void MissionSceneBase::Btn_Close(const std::string& openSceneName) {
  // This scene is not closed here; the manager gets only the name of the scene to open.
  if (MissionManager* missions = MissionManager::Instance()) missions->OpenMissionSceneByName(openSceneName, true);
}

void MissionSceneBase::SetActiveTrue() { gameObject()->SetActive(true); }

void MissionSceneBase::Open() {
  // As a room does, a scene coming in or going puts the last place's notice away.
  if (!IsOpen)
    if (UIRoot* root = UIRoot::Instance()) root->HideRoomTop();
  IsOpen = true;
  gameObject()->SetActive(true);
  // Written on every Open, even of a scene already open. The map markers compare their keys with
  // this name, so the object's name must match the place key used there.
  DataMgr::SetExitSceneName(gameObject()->name());
}

void MissionSceneBase::Close() {
  // Closing a scene that is already closed leaves the notice alone but still deactivates the
  // object.
  if (IsOpen)
    if (UIRoot* root = UIRoot::Instance()) root->HideRoomTop();
  IsOpen = false;
  gameObject()->SetActive(false);
}

namespace {
// The buttons' bindings name the form without an action.
engine::MethodInfo SceneOpen() {
  return engine::MethodInfo{"Btn_Open", engine::ArgKind::None, [](engine::Component& c, const engine::MethodArg&) {
                              static_cast<MissionSceneBase&>(c).Btn_Open();
                            }};
}
}  // namespace

QUORVAN_COMPONENT(MissionSceneBase, engine::Behaviour, FIELD(m_IsDrakOpen), FIELD(IsOpen), SceneOpen(),
                  METHOD(Btn_Close), METHOD(SetActiveTrue), METHOD(Open), METHOD(Close));
