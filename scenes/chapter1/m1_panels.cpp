/*
 * Adds staged entrances, chained chats and progress-dependent lighting to what MPanelBase does for
 * the chapter's panels. Progress is read from two records, done operations and watched chats, so a
 * reopened panel takes its state from them. The staged sequences block touch first and give it
 * back in a delayed callback, which tests that the panel still exists. Two of the rooms share one
 * function that turns the number of finished operations into a post-processing material.
 */
#include "scenes/chapter1/m1_panels.h"

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/chapter1/m1_pops.h"
#include "scenes/operation_base.h"
#include "ui/postprocess_mgr.h"

namespace {
// SaveChat writes the same prefixed key, so the two must change together.
bool Watched(const std::string& id) { return GameDataManager::GetOpreationData("WatchChat" + id); }

void ChangeMain(const std::shared_ptr<engine::Material>& mat) {
  if (PostprocessMgr* post = PostprocessMgr::m_Instance.Get()) post->ChangeMainPostMaterial(mat);
}

// A null operation reads as not done, so callers that go on to use the pointer test it separately.
bool OperationDone(const OperationBase* op) { return op && DataMgr::IsDo(op->m_OperationName); }
}  // namespace

void ChangePostMatByProgress(ComponentLightingPostprocess* post,
                             const std::vector<std::shared_ptr<engine::Material>>& mats,
                             const std::vector<std::string>& preOps) {
  if (!post) return;
  // Only the unbroken run from the start counts: if the first and third of three operations are
  // done, done is 1 and mats[0] is used.
  size_t done = 0;
  while (done < preOps.size() && DataMgr::IsDo(preOps[done])) ++done;
  // The test for 0 must come first, because done - 1 would wrap around in size_t. With nothing
  // done, or more steps done than materials, the present material stays.
  if (done == 0 || done - 1 >= mats.size()) return;
  post->m_Material = mats[done - 1];
  ChangeMain(post->m_Material);
}

// ---- M1_4_Panel -------------------------------------------------------------------------------

void M1_4_Panel::Open() {
  MPanelBase::Open();
  if (ElinePop* pop = m_PhoneEvent.Get()) pop->PhoneReceiveCheck();
}

// ---- M1_5_GazeboPanel -------------------------------------------------------------------------

void M1_5_GazeboPanel::SwitchTouch(bool value) {
  MPanelBase::SwitchTouch(value);
  // Switching on acts at once, while switching off reaches the second canvas 0.3 seconds later.
  if (value) {
    if (engine::Canvas* touch = m_Touch2.Get()) touch->SetEnabled(true);
    return;
  }
  engine::Ref<engine::Canvas> touch2 = m_Touch2;
  DelayStart(0.3f, [touch2] {
    if (engine::Canvas* touch = touch2.Get()) touch->SetEnabled(false);
  });
}

void M1_5_GazeboPanel::Open() {
  // The material is set before the base Open, so the panel already has it when it opens.
  // ChangePostprocess, for a change while playing, also passes it to the main post-processing.
  if (!m_PreOp.empty() && DataMgr::IsDo(m_PreOp))
    if (ComponentLightingPostprocess* post = m_Postprocess.Get()) post->m_Material = m_Material;
  MPanelBase::Open();
}

void M1_5_GazeboPanel::ChangePostprocess() {
  if (ComponentLightingPostprocess* post = m_Postprocess.Get()) post->m_Material = m_Material;
  ChangeMain(m_Material);
}

// ---- M1_6_ToiletPanel -------------------------------------------------------------------------

bool M1_6_ToiletPanel::Seen(size_t at) const { return at >= m_OpenChatID.size() || Watched(m_OpenChatID[at]); }

void M1_6_ToiletPanel::PlayOpening(size_t at, bool save, std::function<void()> then) {
  if (at >= m_OpenChatID.size()) {
    Log::Fault(FaultKind::Template, *this, "M1_6_ToiletPanel", "", "no opening paragraph " + std::to_string(at));
    // A missing paragraph is logged but does not break the chain: then still runs, so the steps
    // waiting for it follow.
    if (then) then();
    return;
  }
  StartChat(m_OpenChatID[at], std::move(then), save);
}

void M1_6_ToiletPanel::PlayAudio() {
  if (engine::AudioSource* audio = m_AudioSourece.Get()) audio->Play();
}

void M1_6_ToiletPanel::StartAudioLoop() { StartCoroutine("AudioLoop", AudioLoop()); }

void M1_6_ToiletPanel::ChatEnd() {
  MPanelBase::ChatEnd();
  // Seen(0) is also true when there are no opening ids, so such a panel skips the sequence.
  // Otherwise the sound plays, half a second later the second paragraph starts, and SaveChat
  // closes the chain.
  if (Seen(0)) return;
  FirstAudioEvent();
  Log::i("咋回事呢");
}

void M1_6_ToiletPanel::FirstAudioEvent() {
  PlayAudio();
  SetCanUITouch(false);
  engine::Ref<M1_6_ToiletPanel> self(this);
  DelayStart(0.5f, [self] {
    if (self) self->PlaySecondeChat();
  });
}

void M1_6_ToiletPanel::PlaySecondeChat() {
  // The blocker lies above the dialogue window, so it has to go before the paragraph starts.
  SetCanUITouch(true);
  engine::Ref<M1_6_ToiletPanel> self(this);
  PlayOpening(1, false, [self] {
    if (self) self->SaveChat();
  });
}

void M1_6_ToiletPanel::SaveChat() {
  // Marks all opening ids at once, including any that have not been played, so from then on Open
  // takes the branch for a seen opening.
  for (const auto& id : m_OpenChatID) GameDataManager::SaveOperationData("WatchChat" + id);
  SetCanUITouch(true);
}

void M1_6_ToiletPanel::PlayThirdChat() {
  SetCanUITouch(true);
  if (engine::AudioSource* audio = m_AudioSourece.Get()) audio->Pause();
  engine::Ref<M1_6_ToiletPanel> self(this);
  PlayOpening(2, true, [self] {
    if (self) self->SaveChat();
  });
  // The loop waits m_WaitTime before its first sound, so starting it here does not play over the
  // first moments of the paragraph.
  StartAudioLoop();
}

engine::Routine M1_6_ToiletPanel::AudioLoop() {
  // Never finishes by itself; it runs until the coroutine is stopped. m_WaitTime is read anew on
  // each round.
  for (;;) {
    co_await engine::WaitSeconds(m_WaitTime);
    PlayAudio();
  }
}

engine::Routine M1_6_ToiletPanel::WaitAudioEnd(std::function<void()> act) {
  SetCanUITouch(false);
  for (;;) {
    engine::AudioSource* audio = m_AudioSourece.Get();
    if (!audio || !audio->isPlaying()) break;
    co_await engine::WaitSeconds(0.1);
  }
  if (act) act();
}

void M1_6_ToiletPanel::Open() {
  MPanelBase::Open();
  // Until the opening is recorded as watched, the audio is left to the sequence that ChatEnd
  // starts.
  if (!Seen(0)) return;
  StartAudioLoop();
  // The second chat needs its operation done and plays only while unwatched; an empty id on either
  // side turns it off.
  if (m_SecondChatPre.empty() || !DataMgr::IsDo(m_SecondChatPre) || m_SecondChatID.empty() || Watched(m_SecondChatID))
    return;
  PlayAudio();
  SetCanUITouch(false);
  SetCanTouch(false);
  engine::Ref<M1_6_ToiletPanel> self(this);
  DelayStart(0.5f, [self] {
    if (!self) return;
    // Both blocks are lifted before the chat starts, so that the player can tap through it.
    self->SetCanUITouch(true);
    self->SetCanTouch(true);
    self->StartChat(
        self->m_SecondChatID,
        [self] {
          if (self) self->SetCanTouch(true);
        },
        true);
  });
}

// ---- M1_7_CompartmentPanel --------------------------------------------------------------------

void M1_7_CompartmentPanel::Init() {
  _rectTransform = engine::RectTransform::Of(gameObject());
  MPanelBase::Init();
}

void M1_7_CompartmentPanel::Open() {
  OperationBase* first = m_FirstEnter.Get();
  // The entrance plays until its operation is recorded as done; without such an operation the
  // panel simply opens.
  if (first && !OperationDone(first)) {
    if (engine::RectTransform* mask = m_MaskImg.Get())
      if (auto* image = mask->gameObject()->GetComponent<engine::Image>()) image->raycastTarget = false;
    SetCanUITouch(false);
    engine::Ref<M1_7_CompartmentPanel> self(this);
    DelayStart(0.25f, [self] {
      if (self) self->EntryAnim();
    });
  }
  // The base opens the panel at once in both cases; the entrance animation starts a quarter of a
  // second later.
  MPanelBase::Open();
}

void M1_7_CompartmentPanel::EntryAnim() {
  // The callback below lifts only the interface blocker; the panel's own touch is turned on again
  // by EnableTouch.
  SwitchTouch(false);
  if (engine::RectTransform* rect = _rectTransform.Get()) engine::DOScale(rect, {2, 2, 1}, 1.5f);
  if (engine::RectTransform* mask = m_MaskImg.Get()) engine::DOScale(mask, {1, 1, 1}, 2.0f);
  engine::Ref<M1_7_CompartmentPanel> self(this);
  // This delay matches the longer of the two scalings, 2.0 against 1.5 seconds, so touch returns
  // when both have run. Lengthening either beyond it means raising this too.
  DelayStart(2.0f, [self] {
    if (!self) return;
    if (engine::RectTransform* mask = self->m_MaskImg.Get())
      if (auto* image = mask->gameObject()->GetComponent<engine::Image>()) image->raycastTarget = true;
    if (OperationBase* first = self->m_FirstEnter.Get()) first->gameObject()->SetActive(true);
    self->SetCanUITouch(true);
  });
}

void M1_7_CompartmentPanel::EnableTouch() { SwitchTouch(true); }

// ---- M1_8 and M1_9 ----------------------------------------------------------------------------

void M1_8_PhysicochemicalRoomPanel::Complete() {
  MPanelBase::Complete();
  ChangePostMat();
}

void M1_8_PhysicochemicalRoomPanel::ChangePostMat() { ChangePostMatByProgress(m_Postprocess.Get(), m_Mat, m_PreOp); }

void M1_9_ArtClassRoomPanel::Complete() {
  MPanelBase::Complete();
  // Operations already done are passed over, so they are not completed twice. The material is
  // chosen after the loop, from the progress as it stands then.
  for (const auto& ref : m_Operations)
    if (OperationBase* op = ref.Get(); op && !OperationDone(op)) op->Complete();
  ChangePostMat();
}

void M1_9_ArtClassRoomPanel::ChangePostMat() { ChangePostMatByProgress(m_Postprocess.Get(), m_Mat, m_PreOp); }

void M1_9_ArtClassRoomPanel::Open() { MPanelBase::Open(); }

void M1_9_ArtClassRoomPanel::ChatEnd() {
  // Here the pending operations play their tweens, unlike in Complete, and they are started before
  // the base handles the end of the chat.
  for (const auto& ref : m_Operations)
    if (OperationBase* op = ref.Get(); op && !OperationDone(op)) op->DoCompleteTween();
  MPanelBase::ChatEnd();
}

QUORVAN_COMPONENT(M1_3_Panel, MPanelBase);
QUORVAN_COMPONENT(M1_4_Panel, MPanelBase, FIELD(m_PhoneEvent));
QUORVAN_COMPONENT(M1_5_GazeboPanel, MPanelBase, FIELD(m_Postprocess), FIELD(m_Material), FIELD(m_PreOp),
                  FIELD(m_Touch2), METHOD(ChangePostprocess));
QUORVAN_COMPONENT(M1_6_ToiletPanel, MPanelBase, FIELD(m_WaitTime), FIELD(m_AudioSourece), FIELD(m_AudioChatID),
                  FIELD(m_SecondChatPre), FIELD(m_SecondChatID), METHOD(PlayThirdChat));
QUORVAN_COMPONENT(M1_7_CompartmentPanel, MPanelBase, FIELD(m_FirstEnter), FIELD(m_MaskImg), METHOD(EnableTouch));
QUORVAN_COMPONENT(M1_8_PhysicochemicalRoomPanel, MPanelBase, FIELD(m_Postprocess), FIELD(m_Mat), FIELD(m_PreOp));
QUORVAN_COMPONENT(M1_9_ArtClassRoomPanel, MPanelBase, FIELD(m_Operations), FIELD(m_Postprocess), FIELD(m_Mat),
                  FIELD(m_PreOp));
QUORVAN_COMPONENT(M1_10_HiddenRoomPanel, MPanelBase);
QUORVAN_COMPONENT(M1_14_ToiletGatePanel, MPanelBase);
