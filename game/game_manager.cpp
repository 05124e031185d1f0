#include "game/game_manager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/data_layout.h"
#include "engine/core/memory_short.h"
#include "compliance/authentication_asset.h"
#include "compliance/authentication_flow.h"
#include "engine/templates/template.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/delay_call_action.h"
#include "foundation/game_links.h"
#include "foundation/log.h"
#include "foundation/platform.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "gamedata/data_mgr.h"
#include "gamedata/file_manager.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "gamedata/task_manager.h"
#include "menus/window_start.h"
#include "phone/window_chat.h"
#include "platform/ads/show_ad_manager.h"
#include "platform/ads/top_on.h"
#include "platform/cloud/cos_mgr.h"
#include "platform/qsdk.h"
#include "platform/time/get_server_time.h"
#include "scenes/mission_manager.h"
#include "ui/logo_transition.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

std::string StartupSettings::TapTapClientId() { return Quorvan::Core::SecretSettings::Get("taptapClientId"); }

void GameManager::RegisterSceneHooks(engine::World& world) {
  world.AddBeforeSceneLoad([] { Log::ForceOpenLog(); });
  world.AddBeforeSceneLoad([] { Q_SDK::GetServerTime::DataStandardTime(); });
  world.AddAfterSceneLoad(TopOnRegister::OnAfterSceneLoad);
  // The real-name service's credentials of the shared settings service (it decides itself
  // whether to ask).
  world.AddAfterSceneLoad([] { AuthenticationAsset::OnAfterSceneLoadRuntimeMethod(); });
}

void GameManager::BuildFirstScene() { engine::GameObject::Create("GameManager")->AddComponent<GameManager>(); }

void GameManager::Awake() {
  s_instance = this;
  // The folders below reach the manager's object and the way back to the title through these.
  GameLinks::GetManagerObject = [] {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->gameObject() : nullptr;
  };
  GameLinks::OnBackToStart = [] {
    if (GameManager* gm = GameManager::Instance()) gm->BackToStart();
  };
  engine::Application::SetTargetFrameRate(60);
  engine::Application::SetBackgroundLoadingPriority(4);  // high
  engine::Application::SetRunInBackground(true);
  const std::string cosPath =
      engine::DataLayout::In(engine::Application::persistentDataPath(), engine::DataLayout::kGame).string();
  CosMgr::Instance()->Init(CosProjectName::other, cosPath, CosRegionType::CN);

  if (!Q_SDK::Platform::IsAndroid()) return;
  if (Q_SDK::Platform::IsGooglePlay()) {
    ShowLogo();
    return;
  }
  Authentication_Flow::Init(nullptr);
  Authentication_Flow::ShowPrivacyPop(
      true,
      [self = engine::Ref<GameManager>(this)] {
        if (self) self->ShowLogo();
      },
      "", "", StartupSettings::TapTapClientId());
}

void GameManager::ShowLogo() {
  if (QSDK* sdk = QSDK::Instance()) sdk->Init();
  InitSDK();
  StartCoroutine(InitAssetBundle());
  InitLogo();
}

void GameManager::InitSDK() {
  if (QSDK* sdk = QSDK::Instance()) sdk->Init();
}

engine::Routine GameManager::InitAssetBundle() {
  AssetBundleManager* manager = AssetBundleManager::Instance();
  if (!manager) co_return;
  co_await manager->Init();
  LoadStartupBundles();
}

void GameManager::LoadStartupBundles() {
  lastStartupTry_ = engine::Time::realtimeSinceStartupAsDouble();
  startupRetryPending_ = false;
  engine::Ref<GameManager> self(this);
  AssetBundleManager::Instance()->LoadAssetBundleAsync(
      AssetBundleManager::StartupBundleNames(),
      [self] {
        if (self) self->CheckInit();
      },
      [self] {
        Log::e("==初始加载AB失败！");
        if (self) self->OnStartupBundlesFailed();
      });
}

namespace {
constexpr double kStartupRetryGap = 1.0;
}  // namespace

// A failed start-up bundle would leave the player on the logo for ever: say so and try again
// when the player presses the button.
void GameManager::OnStartupBundlesFailed() {
  engine::Ref<GameManager> self(this);
  Q_SDK::Tools::ShowNativeAlert(
      "警告", "资源加载失败，请重试", "确定", "",
      [self] {
        if (!self || self->startupRetryPending_) return;
        // A second after the last try at the soonest: a phone that answers at once would otherwise
        // have the missing bundle asked for every frame. A press later than that tries at once
        // (the next frame: the loader may still be reporting the failed bundle).
        const double since = engine::Time::realtimeSinceStartupAsDouble() - self->lastStartupTry_;
        const float wait = static_cast<float>(std::max(0.0, kStartupRetryGap - since));
        if (auto* runner = Q_SDK::DelayCallAction::Instance()) {
          auto retry = [self] {
            if (self) self->LoadStartupBundles();
          };
          self->startupRetryPending_ = true;
          if (wait > 0) runner->DelayAction(wait, retry);
          else runner->NextFrame(retry);
        }
      },
      nullptr);
}

void GameManager::InitLogo() {
  const bool badge = Q_SDK::Tools::GetChannelID() == Q_SDK::ChannelID::C_TapTap;
  engine::Ref<GameManager> self(this);
  LogoTransition::ShowLogo(
      [self] {
        if (self) self->CheckInit();
      },
      nullptr, badge);
}

void GameManager::CheckInit() {
  ++initCount;
  if (initCount != 2) return;
  try {
    Init();
  } catch (const std::bad_alloc&) {
    // Start-up's tables and windows are all of the game: without them it cannot go on.
    engine::memory::StopShort("starting the game (its tables, its interface and its windows)");
    return;
  } catch (const std::exception& e) {
    // A duplicate table key or a singleton without its constructor: start-up stops here.
    Log::e(Log::FaultLine("GameManager", "", "", std::string("start-up stopped: ") + e.what()));
    return;
  }
  LogoTransition::RemoveLogo();
  ShowLogoEnd();
}

void GameManager::Init() {
  ++initRuns_;
  FileManager::Init();
  GameDataManager::Init();
  auto uiTemplate = AssetBundleManager::Instance()->LoadAsset<engine::Template>(AssetBundleNames::prefabs, "UIRoot");
  if (engine::GameObject* ui = uiTemplate ? uiTemplate->Instantiate(gameObject()->transform()) : nullptr) {
    if (UIRoot* root = ui->GetComponent<UIRoot>()) root->Init();
    else Log::Fault(FaultKind::Template, "GameManager", "the template UIRoot has no interface root");
  }
  WindowManager::Instance()->Init();
  MissionManager::Instance()->Init();
  SoundManager::Instance()->Init();
  LanguageManager::Instance()->Init();
  TaskManager::Instance()->Init();
  LevelManager::Instance()->Init();
  Window_Start::OpenWindow();
  if (ShowAdManager* ads = ShowAdManager::Instance()) ads->Init();
}

void GameManager::ShowLogoEnd() {
  Authentication_Flow::ShowAuthenticationPop([] {}, true);
}

void GameManager::BackToStart() {
  DataMgr::IsReView = false;
  // A dialogue left open would stay over the title and hold its taps.
  if (WindowManager* wm = WindowManager::Instance())
    if (auto* chat = dynamic_cast<Window_Chat*>(wm->FindWindow(WindowName::Window_Chat))) chat->BreakOff();
  MissionManager* missions = MissionManager::Instance();
  if (missions) missions->CloseMissionNow(false);
  if (WindowManager* wm = WindowManager::Instance()) wm->CloseMainWindow();
  if (UIRoot* root = UIRoot::Instance()) root->CloseLimit();
  Window_Start::OpenWindow();
  if (missions) missions->ClearAll();
}

void GameManager::GameTimeScale(float scale) {
  engine::Time::SetTimeScale(scale);
  if (SoundManager* sound = SoundManager::Instance()) {
    if (auto* s = sound->m_ASEffect.Get()) s->pitch = scale;
    if (auto* s = sound->m_ASBGM.Get()) s->pitch = scale;
  }
}

QUORVAN_COMPONENT(GameManager, engine::Behaviour);
