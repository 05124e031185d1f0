#include "scenes/mission_manager.h"

#include <new>

#include "engine/core/memory_short.h"
#include "engine/media/picture_cache.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/delay_call_action.h"
#include "foundation/game_links.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/file_manager.h"
#include "gamedata/game_data_manager.h"
#include "scenes/mission_base.h"
#include "scenes/mission_scene_base.h"
#include "scenes/scene_links.h"
#include "scenes/window_main.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {
// Chapters beyond the last name are refused outside review.
constexpr int kMissionNameCount = 7;

void ResetBagIfOpen() {
  WindowManager* wm = WindowManager::Instance();
  if (auto* main = wm ? dynamic_cast<Window_Main*>(wm->FindWindow(WindowName::Window_Main)) : nullptr)
    main->ResetBagInfo();
}

std::string ChapterText(MissionName Name) { return MissionNameText(static_cast<int>(Name)); }

// The guard's count of calls left undone for want of memory when the opening under way began
// (one opening at a time): a call of it that was left so leaves the chapter half made.
uint64_t g_openingShortfalls = 0;

// Memory ran short while `Name` opened: the chapter is not opened, its pictures give their
// memory back, and the player is back at the title, as after any chapter that cannot open.
void OpenedShort(MissionName Name) {
  const int64_t budget = engine::PictureCache::Instance().MemoryShort();
  try {
    Log::w(Log::FaultLine(
        "MissionManager", "", "",
        "out of memory opening " + ChapterText(Name) + ": it is not opened" +
            (budget >= 0 ? ", and the pictures' budget is lowered to " + std::to_string(budget >> 20) + " MB"
                         : std::string()) +
            "; back to the title"));
    GameLinks::BackToStart();
    if (UIRoot* root = UIRoot::Instance()) root->HideBlack(0.5f);
  } catch (const std::bad_alloc&) {
    // Not even the way back: the game stops, its saves as the last write left them.
    engine::memory::StopShort("opening " + ChapterText(Name));
  }
}
}  // namespace

MissionManager* MissionManager::Instance() {
  if (!s_instance) {
    engine::GameObject* holder = GameLinks::ManagerObject();
    if (!holder) return nullptr;
    s_instance = holder->AddComponent<MissionManager>();
  }
  return s_instance.Get();
}

void MissionManager::Init() {
  if (UIRoot* root = UIRoot::Instance()) m_MissionParent = root->m_MissionPanel;
}

// ---- starting ----

void MissionManager::StartMission(int missionID, bool isReView, float ShowBlackTime) {
  DataMgr::IsReView = isReView;
  UIRoot* root = UIRoot::Instance();
  if (isReView) {
    DataMgr::SetNowChapter(missionID);
  } else if (missionID >= kMissionNameCount) {
    if (root)
      root->ShowBlack(1.0f, [] {
        if (SceneLinks::CloseTitle) SceneLinks::CloseTitle();
        if (UIRoot* r = UIRoot::Instance()) r->HideBlack(0.3f);
      });
    return;
  }
  WindowManager* wm = WindowManager::Instance();
  engine::Ref<Window_Main> main = wm ? wm->GetWindow<Window_Main>(WindowName::Window_Main) : nullptr;
  if (!main) GameDataManager::GetMissionDatas(missionID);
  // A fresh game: only a settings archive holding a current chapter of 0 or below leads here.
  if (DataMgr::NowChapter() <= 0 && !DataMgr::IsGuideOK()) {
    FileManager::DeleteFile("GameTips");
    GameDataManager::ClearMissionDatas(0);
    if (main) main->ResetBagInfo();
  }
  engine::Ref<MissionManager> self(this);
  auto whenBlack = [self, missionID, main] {
    if (!self) return;
    if (SceneLinks::CloseTitle) SceneLinks::CloseTitle();
    self->OpenMission(static_cast<MissionName>(missionID), [] { Window_Main::OpenWindow(); });
    if (main) main->ResetBagInfo();
  };
  if (root) root->ShowBlack(ShowBlackTime, whenBlack);
  else whenBlack();
}

// ---- opening ----

void MissionManager::OpenMission(MissionName Name, std::function<void()> BeforOpenCall) {
  if (opening_) {
    Log::Fault(FaultKind::Input, "MissionManager",
               "a chapter is still loading; opening " + ChapterText(Name) + " ignored");
    return;
  }
  if (m_MissionNow) CloseMissionNow(true);
  g_openingShortfalls = engine::memory::Shortfalls();
  try {
    const int chapter = static_cast<int>(Name);
    if (chapter != DataMgr::NowChapter()) {
      if (AssetBundleManager* assets = AssetBundleManager::Instance()) assets->UnloadMission();
      isInitBag = true;
    }
    GameDataManager::GetMissionDatas(chapter);
    if (isInitBag) {
      ResetBagIfOpen();
      isInitBag = false;
    }
    opening_ = true;
    engine::Ref<MissionManager> self(this);
    // Bundles already loaded answer inside the call.
    AssetBundleLoad::AssetBundleLoadByChapter(
        chapter,
        [self, Name, BeforOpenCall, chapter] {
          if (!self) return;
          self->PrepareChapter(chapter, [self, Name, BeforOpenCall] {
            if (!self) return;
            self->opening_ = false;
            self->OnChapterLoaded(Name, BeforOpenCall);
          });
        },
        [self, Name, chapter] {
          if (!self) return;
          self->opening_ = false;
          self->FailOpen(Name, "its bundles did not load (" + AssetBundleLoad::GetTexturesName(chapter) + ", " +
                                   AssetBundleLoad::GetPrefabName(chapter) + ", " +
                                   AssetBundleLoad::GetOthersName(chapter) + ")");
        });
  } catch (const std::bad_alloc&) {
    opening_ = false;
    OpenedShort(Name);
  }
}

void MissionManager::PrepareChapter(int chapter, std::function<void()> ready) {
  // The chapter's templates are parsed, and the pictures its props read decoded, on the worker
  // pool, so that the frame which wires the chapter only instantiates; at once when they are.
  auto prefabs = engine::AssetBundle::FindLoaded(AssetBundleLoad::GetPrefabName(chapter));
  auto textures = engine::AssetBundle::FindLoaded(AssetBundleLoad::GetTexturesName(chapter));
  auto both = std::make_shared<int>(2);
  auto one = [both, ready = std::move(ready)] {
    if (--*both == 0 && ready) ready();
  };
  engine::AssetBundle::Preload(
      prefabs, prefabs ? prefabs->GetAllAssetNames(engine::AssetKind::Template) : std::vector<std::string>{}, one);
  engine::AssetBundle::Preload(textures, textures ? textures->GetReadablePictureNames() : std::vector<std::string>{},
                               one);
}

std::shared_ptr<engine::Template> MissionManager::GetMissionPrefab(MissionName Name) {
  const std::string key = ChapterText(Name);
  std::lock_guard<std::mutex> lock(m_MissionPrefabLock);
  auto it = m_MissionPrefabDic.find(key);
  if (it != m_MissionPrefabDic.end()) return it->second;
  AssetBundleManager* assets = AssetBundleManager::Instance();
  auto tmpl = assets ? assets->LoadAsset<engine::Template>(LoadNowChapterAsset("prefabs"), key) : nullptr;
  // A template that failed to load is not remembered: the next opening tries again.
  if (tmpl) m_MissionPrefabDic.emplace(key, tmpl);
  return tmpl;
}

void MissionManager::OnChapterLoaded(MissionName Name, const std::function<void()>& BeforOpenCall) {
  engine::GameObject* made = nullptr;  // the root made here, to take back when memory runs short
  try {
    DataMgr::SetNowChapter(static_cast<int>(Name));
    Log::i("-------------------------初始化动画了------------------------------");
    const std::string key = ChapterText(Name);
    if (UIRoot* root = UIRoot::Instance()) root->InitMapImgAnimator(key + "Map");
    auto held = m_MissionDic.find(Name);
    MissionBase* mission = held != m_MissionDic.end() ? held->second.Get() : nullptr;
    if (!mission) {
      auto tmpl = GetMissionPrefab(Name);
      if (!tmpl) {
        FailOpen(Name, "no root template " + key);
        return;
      }
      MissionManagerEx::Instance()->ClearAll();
      // Made under its holder, never a root of its own for a moment: a canvas nested in a room
      // woken outside the interface would be laid over the whole screen as a root canvas, and
      // keep that rectangle once moved under the holder (a bird below the window on a tall one).
      engine::GameObject* go = made = tmpl->Instantiate(m_MissionParent.Get());
      mission = go ? go->GetComponent<MissionBase>() : nullptr;
      if (!mission) {
        if (go) engine::DestroyImmediate(go);
        FailOpen(Name, "the template " + key + " has no chapter root (MissionBase)");
        return;
      }
      mission->Init(Name);
      m_MissionDic[Name] = mission;
    }
    m_MissionNow = mission;
    if (BeforOpenCall) BeforOpenCall();
    if (MissionBase* now = m_MissionNow.Get()) now->Open();
    // What the chapter shows now is decoded on the worker pool while the cover lifts; then, in
    // the order they will be seen, what its first clue and first dialogue show.
    if (UIRoot* root = UIRoot::Instance()) engine::Image::PrefetchShown(root->gameObject());
    GameDataManager::PreloadChapterPictures();
    if (WindowManager* windows = WindowManager::Instance()) {
      windows->PreloadPictures(WindowName::Window_CW);
      windows->PreloadPictures(WindowName::Window_Chat);
    }
    // A call inside that ran out of memory (the guard went on without it) left the chapter half
    // made: taken back as when the memory ran short here.
    if (engine::memory::Shortfalls() != g_openingShortfalls) throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    // A half-made chapter is taken back whole: nothing of it stays to be played.
    m_MissionNow = nullptr;
    engine::GameObject* root = made;
    if (auto it = m_MissionDic.find(Name); it != m_MissionDic.end()) {
      if (MissionBase* held = it->second.Get()) root = held->gameObject();
      m_MissionDic.erase(it);
    }
    if (root) engine::DestroyImmediate(root);
    OpenedShort(Name);
  }
}

void MissionManager::FailOpen(MissionName Name, const std::string& why, engine::SourceLocation where) {
  Log::Fault(FaultKind::Template, "MissionManager",
             "chapter " + ChapterText(Name) + " cannot open: " + why + " (bundle " +
                 AssetBundleLoad::GetPrefabName(static_cast<int>(Name)) + ")",
             where);
  GameLinks::BackToStart();
  if (UIRoot* root = UIRoot::Instance()) root->HideBlack(0.5f);
}

// ---- closing ----

void MissionManager::CloseMissionNow(bool isclearphone) {
  if (MissionBase* now = m_MissionNow.Get()) {
    now->Close();
    for (auto it = m_MissionDic.begin(); it != m_MissionDic.end();)
      it = it->second == m_MissionNow || !it->second ? m_MissionDic.erase(it) : std::next(it);
    engine::Destroy(now->gameObject());
  }
  PopMgr::Instance()->ClearAll();
  if (isclearphone)
    if (SceneLinks::PhoneCloseClearNow) SceneLinks::PhoneCloseClearNow();
  if (WindowManager* wm = WindowManager::Instance()) wm->CloseWindow(WindowName::Window_QuickMove, true);
  m_MissionNow = nullptr;
  NowOpenScene = nullptr;
}

void MissionManager::ClearAll() {
  for (auto& [name, root] : m_MissionDic)
    if (root) engine::Destroy(root->gameObject());
  m_MissionDic.clear();
  PopMgr::Instance()->ClearAll();
}

void MissionManager::CompleteChapter() {
  if (MissionBase* now = m_MissionNow.Get()) now->MissionEnd();
}

// ---- scenes ----

void MissionManager::OpenMissionScene(MissionSceneBase* mSceneBase, std::function<void()> action) {
  if (!mSceneBase) return;
  UIRoot* root = UIRoot::Instance();
  if (!mSceneBase->m_IsDrakOpen || !root) {
    OpenMissionSceneNoAnim(mSceneBase, std::move(action));
    return;
  }
  engine::Ref<MissionManager> self(this);
  engine::Ref<MissionSceneBase> scene(mSceneBase);
  root->ShowBlack(delayTime, [self, scene, action] {
    if (!self || !scene) return;
    // Only a scene still open is left with its panels: one closed before leaves the panel the
    // player came back to, or the screen would be left with nothing open.
    if (MissionSceneBase* open = self->NowOpenScene.Get(); open && open->IsOpen) {
      open->Close();
      PanelMgr::Instance()->CloseAllPanel();
    }
    scene->gameObject()->SetActive(true);
    self->NowOpenScene = scene;
    if (UIRoot* r = UIRoot::Instance()) r->HideBlack(0.7f);
    if (auto* runner = Q_SDK::DelayCallAction::Instance())
      runner->DelayStart(0.8f * self->delayTime, [scene, action] {
        if (!scene) return;
        scene->Open();
        if (action) action();
      });
  });
}

void MissionManager::OpenMissionSceneNoAnim(MissionSceneBase* mSceneBase, std::function<void()> action) {
  if (!mSceneBase) return;
  if (MissionSceneBase* open = NowOpenScene.Get(); open && open->IsOpen) {
    open->Close();
    PanelMgr::Instance()->CloseAllPanel();
  }
  mSceneBase->gameObject()->SetActive(true);
  mSceneBase->Open();
  NowOpenScene = mSceneBase;
  if (action) action();
}

MissionSceneBase* MissionManager::OpenMissionSceneByName(const std::string& strName, bool isAnim) {
  MissionSceneBase* scene = MissionManagerEx::Instance()->GetMissionSceneBase(strName);
  if (!scene) {
    Log::i("============当前关卡中没有对应的场景================:" + strName);
    return nullptr;
  }
  if (isAnim) OpenMissionScene(scene, nullptr);
  else OpenMissionSceneNoAnim(scene, nullptr);
  return scene;
}

void MissionManager::CloseMissionScene(MissionSceneBase* mSceneBase, std::function<void()> action) {
  if (mSceneBase) mSceneBase->Close();
  if (action) action();
}

// ---- names ----

MissionName MissionManager::GetNowMissionName() const {
  const MissionBase* now = m_MissionNow.Get();
  return now ? now->m_MissionName : MissionName::Mission1;
}

int MissionManager::GetNowChapter() {
  const int chapter = DataMgr::NowChapter();
  return chapter > 0 ? chapter : 0;
}

std::string MissionManager::LoadNowChapterAsset(const std::string& m_AssetName) {
  return "chapter" + std::to_string(GetNowChapter()) + "_" + m_AssetName;
}

// ---- registry ----

MissionManagerEx* MissionManagerEx::Instance() {
  static MissionManagerEx instance;
  return &instance;
}

void MissionManagerEx::AddPanelDic(PanelBase* panelBase) {
  if (!panelBase) return;
  const std::string& name = panelBase->gameObject()->name();
  for (auto& [key, panel] : m_PanelDic)
    if (key == name) {
      panel = panelBase;
      return;
    }
  m_PanelDic.emplace_back(name, panelBase);
}

bool MissionManagerEx::AddMissionSceneDic(MissionSceneBase* missionSceneBase) {
  if (!missionSceneBase) return false;
  const std::string& name = missionSceneBase->gameObject()->name();
  for (const auto& [key, scene] : missionSceneDic)
    if (key == name) {
      if (scene == engine::Ref<MissionSceneBase>(missionSceneBase)) return true;
      Log::Fault(FaultKind::Template, "MissionManagerEx",
                 "a second scene named " + name + " in the chapter; it is skipped");
      return false;
    }
  missionSceneDic.emplace_back(name, missionSceneBase);
  return true;
}

MissionSceneBase* MissionManagerEx::GetMissionSceneBase(const std::string& Name) const {
  for (const auto& [key, scene] : missionSceneDic)
    if (key == Name) return scene.Get();
  return nullptr;
}

PanelBase* MissionManagerEx::GetPanelBase(const std::string& matchingStr) const {
  for (const auto& [key, panel] : m_PanelDic)
    if (key.find(matchingStr) != std::string::npos && panel) return panel.Get();
  return nullptr;
}

PanelBase* MissionManagerEx::GetFirstPanel() const {
  for (const auto& [key, panel] : m_PanelDic)
    if (panel) return panel.Get();
  return nullptr;
}

PanelBase* MissionManagerEx::GetPanel(const std::string& name) const {
  for (const auto& [key, panel] : m_PanelDic)
    if (key == name) return panel.Get();
  return nullptr;
}

QUORVAN_COMPONENT(MissionManager, engine::Behaviour, FIELD(delayTime), METHOD(CompleteChapter));

namespace {
// The interface's panel manager and pop-ups reach the open chapter through these.
[[maybe_unused]] const bool kMissionUiCalls = [] {
  UiLinks::Game::MissionNow = [] {
    MissionManager* missions = MissionManager::Instance();
    return missions ? missions->m_MissionNow.Get() : nullptr;
  };
  UiLinks::Game::ChapterPanelByName = [](MissionBase* chapter, const std::string& name) {
    return chapter->GetPanelByName(name);
  };
  UiLinks::Game::ChapterOpenPanelNoAnim = [](MissionBase* chapter, const std::string& name) {
    chapter->OpenPanelByNameNoAnim(name);
  };
  UiLinks::Game::CurrentPanel = [](MissionBase* chapter) { return chapter->m_CurrentPanel.Get(); };
  UiLinks::Game::RegisteredPanel = [](const std::string& matching) {
    return MissionManagerEx::Instance()->GetPanelBase(matching);
  };
  UiLinks::Game::FirstPanel = [] { return MissionManagerEx::Instance()->GetFirstPanel(); };
  UiLinks::Game::MainPanel = [] { return MissionManagerEx::Instance()->MainPanel(); };
  UiLinks::Game::ChapterAsset = &MissionManager::LoadNowChapterAsset;
  return true;
}();
}  // namespace
