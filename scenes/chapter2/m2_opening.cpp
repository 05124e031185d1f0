/*
 * Runs chapter 2's opening cut and its two endings as chains of callbacks: a paragraph ends, the
 * scene moves, a delay passes and the next paragraph starts. In the opening, StartCut plays
 * paragraph 0, CutChatEnd advances m_NowIndex, NextLeg moves and plays, and CutEnd marks the cut
 * done. In the ending, EndAnim picks a branch and both branches finish in FadeToEnd. Callbacks
 * capture a ref and test it, since the operation can be destroyed while a paragraph or delay is
 * running.
 */
#include "scenes/chapter2/m2_opening.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/scene_links.h"
#include "scenes/window_main.h"
#include "ui/ui_root.h"
#include "ui/screen_ready.h"

namespace {
MissionBase* OpenChapter() { return PanelMgr::Instance() ? PanelMgr::Instance()->m_MissionNow() : nullptr; }
}  // namespace

// ---- M2StartCutPanel ----------------------------------------------------------------------

void M2StartCutPanel::Open() {
  MPanelBase::Open();
  M2StartOp* cut = m_CutOp.Get();
  // The value stays unset until CutEnd, so isCut is what stops a second start if this panel opens
  // again during the cut.
  if (isCut || !cut || cut->m_Value() > 0) return;
  isCut = true;
  cut->StartCut();
}

QUORVAN_COMPONENT(M2StartCutPanel, MPanelBase, FIELD(m_CutOp), FIELD(isCut));

// ---- M2StartOp ----------------------------------------------------------------------------

void M2StartOp::Init() {
  // The base restore comes first because the test below reads the restored value.
  OperationBase::Init();
  // A run stopped between two legs left a leg's panel as the exit scene; resuming there would
  // leave the cut undone until the player walked back. The start panel plays it again instead.
  M2StartCutPanel* start = m_StartCutPlaces.Get();
  if (m_Value() > 0 || !start) return;
  const std::string exit = DataMgr::ExitSceneName();
  // An empty exit name is left empty; only the name of another panel is replaced.
  if (!exit.empty() && exit != start->gameObject()->name()) DataMgr::SetExitSceneName(start->gameObject()->name());
}

void M2StartOp::StartCut() {
  m_NowIndex = 0;
  if (m_StartCutChats.empty()) {
    // Nothing to tell: the cut ends at once, so the mail and the thread still come.
    CutEnd();
    return;
  }
  // The panel of the next leg is decoded while this paragraph plays.
  if (m_MpanelIndex.size() > 1) ScreenReady::PrefetchPanel(m_MpanelIndex[1]);
  engine::Ref<M2StartOp> self(this);
  auto next = [self] {
    // A single paragraph must go straight to CutEnd. CutChatEnd would raise the index to 1 with n
    // = 1, and neither 1 < 0 nor 1 == 0 holds, so the cut would not finish.
    if (self) (self->m_StartCutChats.size() == 1 ? self->CutEnd() : self->CutChatEnd());
  };
  StartChat(m_StartCutChats[0], next, true);
}

void M2StartOp::CutChatEnd() {
  ++m_NowIndex;
  Log::i("Index 现在是 " + std::to_string(m_NowIndex));
  const int n = static_cast<int>(m_StartCutChats.size());
  // With three paragraphs the index becomes 1 after the first, giving NextLeg(false), then 2 after
  // the second, giving NextLeg(true), whose paragraph ends in CutEnd.
  if (m_NowIndex < n - 1) NextLeg(false);
  else if (m_NowIndex == n - 1) NextLeg(true);
}

void M2StartOp::NextLeg(bool last) {
  // Blocks UI touch from the move until the next paragraph is about to start, so the player can't
  // act in the gap.
  held_.HoldUI(*this);
  if (last) {
    if (M2StartCutPanel* start = m_StartCutPlaces.Get()) start->isCut = false;
    // Stays off while the last paragraph plays; CutEnd turns it on again and stores this panel's
    // name as the exit scene itself.
    if (MPanelBase* panel = m_1panel.Get()) panel->isSaveExitScene = false;
  }
  // A paragraph the panel list does not reach plays where the player is.
  if (m_NowIndex < static_cast<int>(m_MpanelIndex.size())) {
    // The index is at least 1 here, so entry 0 of the list causes no move: paragraph 0 plays
    // wherever the cut began.
    if (MissionBase* mission = m_Mission.Get()) mission->Btn_NextMPanel(m_MpanelIndex[m_NowIndex]);
    if (m_NowIndex + 1 < static_cast<int>(m_MpanelIndex.size()))
      ScreenReady::PrefetchPanel(m_MpanelIndex[static_cast<size_t>(m_NowIndex) + 1]);
  } else {
    Log::Fault(FaultKind::Content, *this, "M2StartOp", "",
               "no panel for paragraph " + std::to_string(m_NowIndex) + " of the cut; it plays here");
  }
  engine::Ref<M2StartOp> self(this);
  DelayStart(0.7f, [self, last] {
    // If the operation has died, its OnDestroy has already given the touch blocker back.
    if (!self) return;
    self->held_.ReleaseUI(*self);
    const int index = self->m_NowIndex;
    if (index >= static_cast<int>(self->m_StartCutChats.size())) return;
    self->StartChat(
        self->m_StartCutChats[index],
        [self, last] {
          if (!self) return;
          if (last) self->CutEnd();
          else self->CutChatEnd();
        },
        true);
  });
}

// Also reached directly from StartCut when there are no paragraphs, so it can't rely on NextLeg
// having run.
void M2StartOp::CutEnd() {
  if (Window_Main* main = Bag()) {
    if (SceneLinks::MainPhoneAddMail) SceneLinks::MainPhoneAddMail(main, m_MailID);
    main->GetPhoneChat(m_PhoneChat, true, m_RemindID, true);
  }
  // A value above 0 is what M2StartCutPanel::Open and Init test, so from here the cut neither
  // replays nor resets the exit scene.
  Setm_Value(1);
  if (MPanelBase* panel = m_1panel.Get()) {
    panel->isSaveExitScene = true;
    DataMgr::SetExitSceneName(panel->gameObject()->name());
  }
}

QUORVAN_COMPONENT(M2StartOp, OperationBase, FIELD(m_Mission), FIELD(m_StartCutChats), FIELD(m_StartCutPlaces),
                  FIELD(m_1panel), FIELD(m_MpanelIndex), FIELD(m_PhoneChat), FIELD(m_MailID), FIELD(m_RemindID),
                  FIELD(m_Mpanel), FIELD(m_StartCutChat2), FIELD(m_NowIndex), METHOD(StartCut), METHOD(CutChatEnd),
                  METHOD(CutEnd));

// ---- M2EndOp ------------------------------------------------------------------------------

void M2EndOp::OnPointerClick(engine::PointerEventData&) {
  // The ending can be started only when m_PreOp is done; until then each click plays the reminder.
  if (DataMgr::IsDo(m_PreOp)) EndAnim();
  else StartChat(m_PreUncompleteChatID, nullptr, true);
}

void M2EndOp::ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown) {
  for (const engine::Ref<engine::GameObject>& object : objects)
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void M2EndOp::EndAnim() {
  ShowAll(m_EndShow, true);
  if (GameDataManager::SenseEndingChosen()) SenseEndAnim();
  else SensibilityAnim();
}

// Both endings finish here. Without a UIRoot there is no fade to wait for, so the chapter ends at
// once.
void M2EndOp::FadeToEnd() {
  UIRoot* root = UIRoot::Instance();
  if (!root) {
    if (MissionBase* mission = OpenChapter()) mission->MissionEnd();
    return;
  }
  engine::Ref<M2EndOp> self(this);
  root->ShowBlack(0.6f, [self] {
    // Behind the black the scenes go back as they were, for a replay of the choices.
    if (self) {
      ShowAll(self->m_EndShow, false);
      ShowAll(self->m_SensibilityShow, false);
    }
    if (UIRoot* r = UIRoot::Instance()) r->HideBlack(0.4f);
    // Outside the self test, so the chapter still ends if this operation went away during the
    // fade.
    if (MissionBase* mission = OpenChapter()) mission->MissionEnd();
  });
}

void M2EndOp::SenseEndAnim() {
  engine::Ref<M2EndOp> self(this);
  StartChat(
      m_SenseEnd,
      [self] {
        if (self) self->FadeToEnd();
      },
      true);
}

void M2EndOp::SensibilityAnim() {
  // The panel this ending moves to is decoded while its first words are read.
  ScreenReady::PrefetchPanel(m_MapIndex);
  engine::Ref<M2EndOp> self(this);
  StartChat(
      m_SensibilityEnd1,
      [self] {
        if (!self) return;
        // Switched off before the move, the same order NextLeg uses for m_1panel.
        if (MPanelBase* panel = self->m_SensibiltyMpanel.Get()) panel->isSaveExitScene = false;
        if (MissionBase* mission = OpenChapter()) mission->Btn_NextMPanel(self->m_MapIndex);
        ShowAll(self->m_SensibilityShow, true);
        // The pause leaves the new panel and the objects just shown in view before the second
        // paragraph begins.
        self->DelayStart(1.5f, [self] {
          if (!self) return;
          self->StartChat(
              self->m_SensibilityEnd2,
              [self] {
                if (self) self->FadeToEnd();
              },
              true);
        });
      },
      true);
}

QUORVAN_COMPONENT(M2EndOp, OperationBase, FIELD(m_PreOp), FIELD(m_PreUncompleteChatID), FIELD(m_SenseEnd),
                  FIELD(m_SensibilityEnd1), FIELD(m_SensibilityEnd2), FIELD(m_MapIndex), FIELD(m_SensibiltyMpanel),
                  FIELD(m_EndShow), FIELD(m_SensibilityShow), METHOD(EndAnim), METHOD(SenseEndAnim),
                  METHOD(SensibilityAnim));
