/*
 * Takes one lock from the title screen to an open pop-up as a small state machine. A render-phase
 * hook polls until start-up is over, then asks for chapter 1's bundles; their callback builds a
 * minimal chapter, opens the lock as a bag pop-up and keeps references to both. Frame acts only in
 * WaitingForTitle and OpenLock only in Loading, so neither does its work twice. A missing piece
 * ends in Failed, a state nothing here leaves.
 */
#include "game/lock_sandbox.h"

#include "foundation/asset_bundle_manager.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "phone/window_phone.h"
#include "puzzles/lock_base.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/operation_base.h"
#include "scenes/window_main.h"
#include "ui/logo_transition.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

// The hook captures this, so the object has to stay at one address while hooked; that is why
// copying is deleted.
LockSandbox::LockSandbox(engine::World& world, std::string lockName) : world_(world), name_(std::move(lockName)) {
  hook_ = world_.AddFrameHook(engine::FramePhase::Render, [this] { Frame(); });
}

LockSandbox::~LockSandbox() {
  // Without this the world would go on calling Frame on a destroyed object. A negative hook_ means
  // none was registered.
  if (hook_ >= 0) world_.RemoveFrameHook(hook_);
}

LockBase* LockSandbox::lock() const { return lock_.Get(); }
// Set before the pop-up is asked for, so it can be non-null while lock() is still null, for
// instance after an unknown lock name.
MissionBase* LockSandbox::chapter() const { return chapter_.Get(); }

void LockSandbox::Fail(const std::string& why) {
  state_ = State::Failed;
  Log::Fault(FaultKind::Program, "LockSandbox", why);
}

void LockSandbox::Frame() {
  if (state_ != State::WaitingForTitle) return;
  WindowManager* wm = WindowManager::Instance();
  // The window alone is not enough: GameManager opens it inside Init and removes the logo only
  // afterwards.
  if (!wm || !wm->FindWindow(WindowName::Window_Start) || LogoTransition::m_LogoTransition) return;
  // Moved on before the request, so the next frame does not ask again and a callback that comes at
  // once passes OpenLock's check.
  state_ = State::Loading;
  DataMgr::SetNowChapter(1);
  GameDataManager::GetMissionDatas(1);
  AssetBundleManager* assets = AssetBundleManager::Instance();
  if (!assets) return Fail("no bundle manager");
  assets->LoadAssetBundleAsync(
      std::vector<std::string>{AssetBundleLoad::GetPrefabName(1), AssetBundleLoad::GetTexturesName(1)},
      [this] { OpenLock(); }, [this] { Fail("chapter 1's bundles did not load"); });
}

void LockSandbox::OpenLock() {
  // A load that completes after Fail was called is dropped here.
  if (state_ != State::Loading) return;
  UIRoot* root = UIRoot::Instance();
  if (!root || !root->m_MissionPanel) return Fail("no interface root");
  // An empty chapter root with one panel, as a chapter would have.
  engine::GameObject* go = engine::GameObject::Create("Mission1", root->m_MissionPanel->gameObject());
  engine::RectTransform::Of(go)->SetSizeDelta({640, 1136});
  auto* mission = go->AddComponent<MissionBase>();
  engine::GameObject* panelGo = engine::GameObject::Create("MainPanel", go);
  auto* panel = panelGo->AddComponent<PanelBase>();
  panel->m_Touch = panelGo->AddComponent<engine::Canvas>();
  mission->m_CurrentPanel = panel;
  // Published only once the panel and its canvas are in place, so whoever reads the current
  // mission finds both.
  MissionManager::Instance()->m_MissionNow = mission;
  chapter_ = mission;
  // The title gives way, as when a chapter opens.
  if (WindowManager* wm = WindowManager::Instance()) wm->CloseWindow(WindowName::Window_Start);
  if (!Window_Main::OpenWindow()) return Fail("the main window did not open");
  // The phone's pages take the chapter's deliveries, as a chapter's opening sets them up.
  mission->m_PhoneOwnerName = "detective";
  if (Window_Phone* phone = Window_Phone::Instance()) phone->InitMissisonInfo(mission->m_PhoneOwnerName, "");
  PopMgr::Instance()->OpenBagPop(name_);
  PopBase* pop = PopMgr::Instance()->OpenedBagPop.Get();
  auto* lock = dynamic_cast<LockBase*>(pop);
  // The pop-up is read back from PopMgr, so its name is compared too: another pop-up still
  // recorded there must not pass for this lock. The null test comes first because pop may be null.
  if (!lock || pop->gameObject()->name() != name_) return Fail("no lock named " + name_);
  lock_ = lock;
  // As the chapter's walk would: the gameplay objects beside the lock that nothing has
  // initialised yet (revealers such as a soft box).
  for (GameBase* game : lock->gameObject()->GetComponentsInChildren<GameBase>(true))
    if (game != lock && !game->m_Init && !dynamic_cast<PopBase*>(game) && !dynamic_cast<OperationBase*>(game))
      game->Init();
  // Set last, so a caller that sees Open finds the lock recorded and its neighbours initialised.
  state_ = State::Open;
  engine::LogInfo("Lock " + name_ + " open");
}
