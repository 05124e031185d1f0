/*
 * Runs one chapter as a chain of steps, each handing the next as a callback to a fade, a film or a
 * transition and testing its Ref to the chapter before going on. Init must come before Open,
 * because it fills the panel registry in which the first panel is looked up. The opening goes from
 * Open through PlayStartFilm and StartFilmEnd to ShowFirstPanel, and the end from MissionEnd
 * through EndFilmEnd and EndTransitionsEnd to one of the two replay answers. The steps share
 * m_CurrentPanel and the black cover, which one step may lower and a later one lift.
 */
#include "scenes/mission_base.h"

#include "foundation/engine_extensions.h"
#include "foundation/game_links.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/mission_manager.h"
#include "scenes/mission_scene_base.h"
#include "scenes/operation_base.h"
#include "scenes/scene_links.h"
#include "scenes/window_main.h"
#include "ui/anim_components.h"
#include "ui/panel_base.h"
#include "ui/pop_base.h"
#include "ui/pop_mgr.h"
#include "ui/postprocess_mgr.h"
#include "ui/skip_anim_mgr.h"
#include "ui/sound_manager.h"
#include "ui/transitions.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {

// Pre-order: an object before its children, children in sibling order.
void CollectDepthFirst(engine::GameObject* go, std::vector<engine::Ref<engine::GameObject>>& out) {
  out.emplace_back(go);
  engine::Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) CollectDepthFirst(t->GetChild(i)->gameObject(), out);
}

UIRoot* Root() { return UIRoot::Instance(); }
// Without a UIRoot there is no fade to wait for, so `then` runs at once and the chain of steps
// goes on.
void ShowBlack(float t, std::function<void()> then = nullptr) {
  if (UIRoot* root = Root()) root->ShowBlack(t, std::move(then));
  else if (then) then();
}
void HideBlack(float t) {
  if (UIRoot* root = Root()) root->HideBlack(t);
}
void PlayBGM(const std::string& name) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(name);
}
void StopBGM() {
  if (SoundManager* sound = SoundManager::Instance()) sound->StopBGM();
}
// Touches the main window only if it is found and never opens it, so calls made before it exists
// do nothing.
void SetMainVisible(bool value) {
  WindowManager* wm = WindowManager::Instance();
  if (auto* main = wm ? dynamic_cast<Window_Main*>(wm->FindWindow(WindowName::Window_Main)) : nullptr)
    main->SetVisible(value);
}
// The player's own instance comes first, then the one the UI root refers to. May be null, so
// callers test it.
SkipAnimMgr* SkipPlayer() {
  if (SkipAnimMgr* skip = SkipAnimMgr::m_Instance.Get()) return skip;
  UIRoot* root = Root();
  return root ? root->m_SkipAnimMgr.Get() : nullptr;
}
PostprocessMgr* Effects() { return PostprocessMgr::m_Instance.Get(); }

}  // namespace

// ---- wiring ----

void MissionBase::Init(MissionName Name) {
  // Set before anything is wired, so that Chapter() already gives the right number to whatever the
  // Init calls below run.
  m_MissionName = Name;
  // The whole tree is listed before the first Init runs: objects an Init adds are not visited, and
  // a Ref that has become empty meanwhile is passed over.
  std::vector<engine::Ref<engine::GameObject>> objects;
  CollectDepthFirst(gameObject(), objects);
  MissionManagerEx* registry = MissionManagerEx::Instance();
  for (const auto& ref : objects) {
    engine::GameObject* go = ref.Get();
    if (!go) continue;
    // The tests are independent, not alternatives: an object carrying several of these components
    // gets each one wired, in this order.
    if (auto* game = go->GetComponent<GameBase>()) game->Init();
    if (auto* pop = go->GetComponent<PopBase>()) {
      pop->Init(std::vector<std::string>{});
      engine::Transform* parent = go->transform()->parent();
      // Only pop-ups directly under an object named "Pop" are closed here; one placed elsewhere
      // stays as its Init left it.
      if (parent && parent->gameObject()->name() == "Pop") pop->Close();
    }
    if (auto* panel = go->GetComponent<PanelBase>()) {
      panel->Init();
      // The registry keys panels by object name, and a later panel of the same name takes the
      // earlier one's place, so wiring again adds no second entry.
      registry->AddPanelDic(panel);
      panel->Close();
    }
    if (auto* scene = go->GetComponent<MissionSceneBase>()) {
      scene->Init();
      registry->AddMissionSceneDic(scene);
    }
    if (auto* operation = go->GetComponent<OperationBase>()) operation->Init();
  }
  if (AnimTransition* transition = m_AnimTransition.Get()) transition->Init();
}

void MissionBase::SaveOperation(const std::string& saveOperation) { DataMgr::SaveDo(saveOperation); }

void MissionBase::BagItemCompound(const std::string& itemName) {
  Log::i("获得合成道具__操作名称    Combine_" + itemName);
}

// ---- opening ----

void MissionBase::Open() {
  gameObject()->transform()->SetAsLastSibling();
  gameObject()->SetActive(true);
  DataMgr::SetNowChapter(Chapter());
  if (SceneLinks::PhoneInitMission) SceneLinks::PhoneInitMission(m_PhoneOwnerName, m_LimitChatID);
  if (WindowManager* wm = WindowManager::Instance())
    if (auto* main = dynamic_cast<Window_Main*>(wm->FindWindow(WindowName::Window_Main))) main->CheckNew();

  // A saved exit scene means resuming: that panel opens directly, with no card, film or
  // transition, and the First_M key is not written.
  const std::string exitScene = DataMgr::ExitSceneName();
  if (!exitScene.empty()) {
    m_CurrentPanel = PanelMgr::Instance()->OpenPanelByName(exitScene);
    PlayBGM(m_BgmName);
    HideBlack(0.7f);
    return;
  }
  // Chapter 2 looks for "M2_1". GetPanelBase returns the first registered panel whose name
  // contains that text, and "M2_10" contains it too, so the template has to list the first panel
  // before such names.
  const std::string n = std::to_string(Chapter());
  m_CurrentPanel = MissionManagerEx::Instance()->GetPanelBase("M" + n + "_1");
  DataMgr::SaveDo("First_M" + n);
  // Without an opening film the chapter still shows its first panel.
  if (!m_StartAnim) {
    ShowFirstPanel();
    return;
  }
  // Stays hidden through the card, the film and the transition; ShowFirstPanel brings it back.
  SetMainVisible(false);
  // While the chapter's card is read, its film and its first panel are decoded ahead.
  if (engine::Animator* film = m_StartAnim.Get()) engine::Image::PrefetchWhenShown(film->gameObject());
  if (PanelBase* first = m_CurrentPanel.Get()) engine::Image::PrefetchWhenShown(first->gameObject());
  engine::Ref<MissionBase> self(this);
  // True means the card, for chapter 2 "Mission2StartTransitions", will start the film when it is
  // done. An unset hook or a false answer starts it right below.
  const bool shown =
      SceneLinks::ShowStartTransitions && SceneLinks::ShowStartTransitions("Mission" + n + "StartTransitions", [self] {
        if (self) self->PlayStartFilm();
      });
  if (!shown) PlayStartFilm();
}

void MissionBase::PlayFilm(engine::Animator* film, const std::string& state,
                           const std::shared_ptr<engine::Material>& mat, const engine::AnimationCurve& curve,
                           std::function<void()> end) {
  // The film's end event and the skip both lead here; the end runs once.
  auto once = std::make_shared<std::function<void()>>(std::move(end));
  // Every copy of endOnce shares the one slot in `once`. The slot is emptied before the action is
  // called, so a second call, even one made from inside the action, finds nothing to run.
  auto endOnce = [once] {
    if (auto act = std::exchange(*once, nullptr)) act();
  };
  // The skip player and the film effect start before the AnimBase test, because without an
  // AnimBase the end action runs inside this call. StartFilmEnd then closes the player and stops
  // the effect; started after it, both would stay on.
  SkipAnimMgr* skip = SkipPlayer();
  if (skip) skip->Open(film, state, endOnce);
  if (PostprocessMgr* effects = Effects())
    effects->StartOldMoive(mat, PostprocessMgr::PostprocessType::OldMoive, curve);
  AnimBase* anim = film ? film->GetComponent<AnimBase>() : nullptr;
  if (anim) {
    anim->m_callback = [endOnce] {
      SkipAnimMgr* player = SkipPlayer();
      // At the film's natural end the player's own action is preferred if it holds one. It is
      // called from a local copy, which stays valid even if the player drops its action while the
      // end steps close it.
      if (player && player->m_EndAct()) {
        auto act = player->m_EndAct();
        act();
      } else {
        endOnce();
      }
    };
  } else {
    // With no AnimBase, or no film, nothing would ever report the end, so the chapter moves on now
    // instead of waiting for good.
    Log::Fault(FaultKind::Template, "MissionBase",
               "the film " + (film ? film->name() : std::string("(none)")) + " has no AnimBase; it is skipped");
    endOnce();
  }
}

void MissionBase::PlayStartFilm() {
  HideBlack(3.0f);
  engine::Ref<MissionBase> self(this);
  PlayBGM(m_StartAnimBGM);
  PlayFilm(m_StartAnim.Get(), m_StartAnimName, m_StartMat, m_StartAnimCurve, [self] {
    if (self) self->StartFilmEnd();
  });
}

void MissionBase::StartFilmEnd() {
  // Reached after a played, a skipped and an unplayable film alike, so the key, "M2_StartAnim" in
  // chapter 2, is saved in all three cases.
  DataMgr::SaveDo("M" + std::to_string(Chapter()) + "_StartAnim");
  StopBGM();
  if (engine::Animator* film = m_StartAnim.Get()) film->gameObject()->SetActive(false);
  if (PostprocessMgr* effects = Effects()) effects->StopPostpro();
  if (SkipAnimMgr* skip = SkipPlayer()) skip->Close();
  engine::Ref<MissionBase> self(this);
  if (AnimTransition* transition = m_AnimTransition.Get())
    transition->PlayStartTrans([self] {
      if (self) self->ShowFirstPanel();
    });
  else ShowFirstPanel();
}

void MissionBase::ShowFirstPanel() {
  PlayBGM(m_BgmName);
  SetMainVisible(true);
  // Covers in no time, so the panel is opened out of sight. The cover is lifted below even when no
  // panel was found, or the player would be left with a black screen.
  ShowBlack(0);
  if (PanelBase* first = m_CurrentPanel.Get()) PanelMgr::Instance()->OpenPanel(first);
  else
    Log::Fault(FaultKind::Template, "MissionBase",
               "chapter " + std::to_string(Chapter()) + " has no first panel M" + std::to_string(Chapter()) + "_1");
  HideBlack(2.0f);
}

// ---- the end ----

void MissionBase::MissionEnd() {
  // Hidden but neither closed nor forgotten: ReplayChosen activates this same m_CurrentPanel
  // again.
  if (PanelBase* current = m_CurrentPanel.Get()) current->gameObject()->SetActive(false);
  PlayBGM(m_EndAnimBGM);
  SetMainVisible(false);
  engine::Ref<MissionBase> self(this);
  PlayFilm(m_EndAnim.Get(), m_EndAnimName, m_EndtMat, m_EndAnimCurve, [self] {
    if (self) self->EndFilmEnd();
  });
}

void MissionBase::EndFilmEnd() {
  StopBGM();
  engine::Ref<MissionBase> self(this);
  if (SkipAnimMgr* skip = SkipPlayer()) skip->Close();
  Log::i("到达了这里");
  // The film and its effect stay until the screen is black, so the last picture does not vanish in
  // view. The cover then stays down through the transitions and the question; the steps after the
  // answer lift it.
  ShowBlack(0.6f, [self] {
    if (!self) return;
    if (engine::Animator* film = self->m_EndAnim.Get()) film->gameObject()->SetActive(false);
    if (PostprocessMgr* effects = Effects()) effects->StopPostpro();
    UIRoot::SetTouch(UIRoot::TouchLayer::UI, true);
    const bool shown =
        SceneLinks::ShowEndTransitions &&
        SceneLinks::ShowEndTransitions("Mission" + std::to_string(self->Chapter()) + "EndTransitions", [self] {
          if (self) self->EndTransitionsEnd();
        });
    if (!shown) self->EndTransitionsEnd();
  });
}

void MissionBase::EndTransitionsEnd() {
  // While the replay question is read, the notice page that a no may open is decoded ahead.
  if (WindowManager* windows = WindowManager::Instance()) windows->PreloadPictures(WindowName::Window_Notice);
  engine::Ref<MissionBase> self(this);
  // If the question cannot be asked, that counts as a no, so the chapter still gets completed.
  const bool asked = SceneLinks::AskReplay && SceneLinks::AskReplay(
                                                  [self] {
                                                    if (self) self->ReplayChosen();
                                                  },
                                                  [self] {
                                                    if (self) self->ReplayDeclined();
                                                  });
  if (!asked) ReplayDeclined();
}

// No end key or completion setting is written on this path; the chapter stays open and its last
// panel returns.
void MissionBase::ReplayChosen() {
  SetMainVisible(true);
  if (SceneLinks::PhoneSetReSelect) SceneLinks::PhoneSetReSelect(true);
  if (PanelBase* current = m_CurrentPanel.Get()) current->gameObject()->SetActive(true);
  HideBlack(0.6f);
}

void MissionBase::ReplayDeclined() {
  const int n = Chapter();
  DataMgr::SaveDo("M" + std::to_string(n) + "_EndAnim");
  // In review the player goes back to the start, and the completion and unlock settings are left
  // as they were.
  if (DataMgr::IsReView) {
    SetMainVisible(true);
    GameLinks::BackToStart();
    HideBlack(0.5f);
    return;
  }
  // A missing setting reads as 0, which leads to the notice page. With ChapterNum 5, chapter 2
  // goes on to chapter 3, while chapter 5 gets the notice page and the current chapter becomes 6.
  const int chapterNum = EngineExtensions::ToInt(GameDataManager::GetSetttingData("ChapterNum", "0"));
  GameDataManager::SaveSetting("CompletedChapter" + std::to_string(n), "1");
  GameDataManager::SaveSetting("UnlockChapter" + std::to_string(n), "1");
  if (n < chapterNum) {
    Log::i("进入下一章");
    SetMainVisible(true);
    // OpenMission closes the open chapter and has this object destroyed, so nothing after the call
    // may use its members. The cover is not lifted here, since the chapter being opened does that
    // itself.
    if (MissionManager* missions = MissionManager::Instance())
      missions->OpenMission(static_cast<MissionName>(n + 1), nullptr);
    return;
  }
  Log::i("打开预告页");
  if (SceneLinks::OpenNoticePage) SceneLinks::OpenNoticePage("130");
  HideBlack(0.6f);
  DataMgr::SetNowChapter(DataMgr::NowChapter() + 1);
}

// ---- panels ----

void MissionBase::SwitchToPanel(PanelBase* panel) {
  engine::Ref<MissionBase> self(this);
  engine::Ref<PanelBase> target(panel);
  // Refs rather than raw pointers, because the chapter or the panel may be gone by the time the
  // fade ends. The cover is lifted in either case.
  ShowBlack(0.7f, [self, target] {
    PanelMgr* panels = PanelMgr::Instance();
    panels->CloseAllPanel();
    panels->CloseAllPanel();
    if (self && target) {
      panels->OpenPanel(target.Get());
      self->m_CurrentPanel = target;
      target->SwitchTouch(true);
    }
    HideBlack(0.8f);
  });
}

void MissionBase::Btn_NextMPanel(int Number) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect("sound_156");
  // Keeps further taps from reaching the panel being left while the fade runs.
  if (PanelBase* current = m_CurrentPanel.Get()) current->SwitchTouch(false);
  engine::Ref<MissionBase> self(this);
  const std::string name = "M" + std::to_string(Chapter()) + "_" + std::to_string(Number);
  ShowBlack(0.7f, [self, name] {
    PanelMgr* panels = PanelMgr::Instance();
    panels->CloseAllPanel();
    // Matches part of a name, so "M2_3" also finds "M2_3_1" or "M2_30" if registered earlier.
    // OpenNextMPanel needs the exact name.
    PanelBase* found = MissionManagerEx::Instance()->GetPanelBase(name);
    panels->CloseAllPanel();
    if (self && found) {
      panels->OpenPanel(found);
      self->m_CurrentPanel = found;
      found->SwitchTouch(true);
    } else {
      Log::e("----当前关卡没有Panel面板:" + name);
    }
    HideBlack(0.8f);
  });
}

// Unlike Btn_NextMPanel, closes the panels at once, before the fade begins, and plays no sound.
void MissionBase::OpenNextMPanel(int Number) {
  PanelMgr::Instance()->CloseAllPanel();
  OpenPanelByName("M" + std::to_string(Chapter()) + "_" + std::to_string(Number));
}

PanelBase* MissionBase::GetPanelByName(const std::string& panelName) const {
  PanelBase* panel = MissionManagerEx::Instance()->GetPanel(panelName);
  if (!panel) Log::e("----当前关卡没有Panel面板:" + panelName);
  return panel;
}

void MissionBase::OpenPanelByName(const std::string& panelName) {
  if (PanelBase* panel = GetPanelByName(panelName)) SwitchToPanel(panel);
}

void MissionBase::OpenPanelByNameNoAnim(const std::string& panelName) {
  // Looked up before anything is closed, so an unknown name leaves the open panels as they are.
  PanelBase* panel = GetPanelByName(panelName);
  if (!panel) return;
  PanelMgr::Instance()->CloseAllPanel();
  PanelMgr::Instance()->OpenPanelNoAnim(panel);
}

void MissionBase::Btn_ClosePanel() {
  SoundManager::PlayBtnClick();
  PanelMgr::Instance()->ClosePanel();
}

// ---- other ----

void MissionBase::Close() {
  // Only hides the chapter; MissionManager::CloseMissionNow destroys the object after this call.
  gameObject()->SetActive(false);
  PanelMgr::Instance()->CloseAllPanel();
  PopMgr::Instance()->CloseAllPop();
}

void MissionBase::GoNextMission() {
  // StartMission sets the current chapter itself only in review, so it is set here first. From
  // chapter 6 the next number is 7, which StartMission refuses without opening a chapter.
  DataMgr::SetNowChapter(DataMgr::NowChapter() + 1);
  if (MissionManager* missions = MissionManager::Instance()) missions->StartMission(DataMgr::NowChapter(), false, 1.0f);
}

void MissionBase::Btn_GoToMission(int Missionindex) {
  DataMgr::SetNowChapter(Missionindex);
  if (MissionManager* missions = MissionManager::Instance()) missions->StartMission(Missionindex, false, 1.0f);
}

void MissionBase::UnlockMap() {
  if (Window_Main* main = Window_Main::OpenWindow()) main->UnlockMap();
}

// m_MissionName is not listed because Init sets it, and neither are the private steps, which are
// reached only from the code above.
QUORVAN_COMPONENT(MissionBase, engine::Behaviour, FIELD(m_PhoneOwnerName), FIELD(m_LimitChatID), FIELD(m_PhoneEndOp),
                  FIELD(m_NoClosePhoneEndOp), FIELD(m_ReasoningFail), FIELD(m_ReasoningRepet), FIELD(m_CurrentPanel),
                  FIELD(m_BgmName), FIELD(m_StartAnim), FIELD(m_StartAnimName), FIELD(m_StartMat),
                  FIELD(m_StartAnimBGM), FIELD(m_StartAnimCurve), FIELD(m_EndAnim), FIELD(m_EndAnimName),
                  FIELD(m_EndtMat), FIELD(m_EndAnimBGM), FIELD(m_EndAnimCurve), FIELD(m_AnimTransition),
                  METHOD(SaveOperation), METHOD(GoNextMission), METHOD(BagItemCompound), METHOD(OpenNextMPanel),
                  METHOD(Btn_NextMPanel), METHOD(MissionEnd), METHOD(OpenPanelByName), METHOD(OpenPanelByNameNoAnim),
                  METHOD(Btn_GoToMission), METHOD(Btn_ClosePanel), METHOD(UnlockMap));
