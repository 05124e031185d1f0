/*
 * Holds the entry, exit and chat-end rules of chapter 2's panels, which complete operations,
 * deliver mail or phone threads and control room sound once certain keys are done. Operations
 * completed on entry are first checked for a value of 0 or less, so a later visit does not run
 * them again. Where an override runs its step before the base call, the order matters: the base
 * then works with the new state, or the step sees the old one.
 */
#include "scenes/chapter2/m2_panels.h"

#include "foundation/delay_call_action.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/chapter2/m2_keys.h"
#include "scenes/chapter2/m2_pops.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"

namespace {
using m2::AllDone;
using m2::Seen;
}  // namespace

void m2::FirstVisitThread(MPanelBase& panel, const std::string& thread, const std::string& remind) {
  // The key is the panel's m_OperationName with "Open" added; once it has data the thread is no
  // longer sent.
  if (thread.empty() || GameDataManager::GetOpreationData(panel.m_OperationName + "Open")) return;
  if (Window_Main* main = panel.Bag()) main->GetPhoneChat(thread, true, remind, true);
}

void M2_1_Street1::ChatEnd() {
  MPanelBase::ChatEnd();
  // Chats can end here more than once, so mail the player already has is not sent again.
  if (m_MailID.empty() || GameDataManager::HasMailByName(m_MailID)) return;
  if (Window_Main* main = Bag()) main->GetMail(m_MailID);
}

void M2_3_Street3::Open() {
  MPanelBase::Open();
  // The key reads "1" from this panel's Open until its Close writes "0", so it tells whether the
  // player is here, not whether something was done.
  if (!m_StayOp.empty()) DataMgr::SaveDo(m_StayOp, "1");
}

void M2_3_Street3::Close() {
  MPanelBase::Close();
  if (!m_StayOp.empty()) DataMgr::SaveDo(m_StayOp, "0");
}

void M2_8_Park4::Open() {
  // m_OpenChatID is rebuilt on each visit and must be set before the base Open at the end. The cat
  // paragraph is listed only while its condition is done and it is unseen.
  if (!DataMgr::IsDo(m_CatPreOp) || Seen(m_CatChatID)) {
    m_OpenChatID.clear();
  } else {
    m_OpenChatID = {m_CatChatID};
    // Tested apart from the paragraph: a cat operation already done is not repeated, though an
    // unseen paragraph still plays.
    if (OperationBase* cat = m_CatOp.Get(); cat && cat->m_Value() <= 0) cat->DoCompleteTween();
  }
  MPanelBase::Open();
}

void M2_9_LivingRoom1::Open() {
  MPanelBase::Open();
  OperationBase* doll = m_DollOp.Get();
  // At most one operation completes per visit. When the doll runs, the return leaves the task for
  // a later Open, even if its keys are all done.
  if (DataMgr::IsDo(m_DollPreOp) && doll && doll->m_Value() <= 0) {
    doll->DoCompleteTween();
    return;
  }
  // The task operation's value is tested once, so an empty condition list never re-runs a
  // done operation.
  OperationBase* task = m_TaskOp.Get();
  if (task && task->m_Value() <= 0 && AllDone(m_TaskPreOp)) task->DoCompleteTween();
}

void M2_10_LivingRoom2::Open() {
  MPanelBase::Open();
  SoundGradualChange(0.5f, 0.5f);
}

void M2_10_LivingRoom2::ChatEnd() {
  // Runs before the base ChatEnd, so the opening key is tested as it stood when the chat ended.
  m2::FirstVisitThread(*this, m_PhoneChatID, m_RemindID);
  MPanelBase::ChatEnd();
}

void M2_10_LivingRoom2::SoundVolSub() { SoundGradualChange(0.5f, 0.5f); }
void M2_10_LivingRoom2::SoundVolAdd() { SoundGradualChange(0.9f, 0.5f); }

void M2_10_LivingRoom2::SoundGradualChange(float targetvalue, float duration) {
  if (!m_Audio1) {
    Log::Fault(FaultKind::Template, *this, "M2_10_LivingRoom2", "", "no television sound to fade");
    return;
  }
  // The close-up next door lowers this room's television while the room is put away: the fade
  // runs on the shared runner then, so the room is quieter when the player comes in.
  if (isActiveAndEnabled()) {
    StartCoroutine(SoundGradualChangeCor(targetvalue, duration));
  } else if (CoroutineManager* runner = CoroutineManager::Instance()) {
    runner->AddCoroutine("M2_10_LivingRoom2 sound", SoundGradualChangeCor(targetvalue, duration));
  }
}

engine::Routine M2_10_LivingRoom2::SoundGradualChangeCor(float targetvalue, float duration) {
  engine::Ref<engine::AudioSource> audio = m_Audio1;
  // A duration of 0 or less leaves the volume alone and keeps the division below from dividing by
  // zero.
  if (!audio || duration <= 0) co_return;
  const float origin = audio->volume();
  // Volume change per second: from 0.9 to 0.5 over 0.5 s it is -0.8, so at t = 0.25 the volume is
  // 0.9 - 0.2 = 0.7.
  const float rate = (targetvalue - origin) / duration;
  for (float t = 0; t < duration; t += engine::Time::deltaTime()) {
    // The source can be destroyed between frames, so the ref is tested again after each wait.
    if (!audio) co_return;
    audio->SetVolume(origin + t * rate);
    co_await engine::NextFrame();
  }
}

void M2_11_StorageRoom1::DOCompleteBoxOp() {
  // Returns before the sound as well, so an early call gives the player no success cue.
  if (!AllDone(m_BoxPreOp)) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(m_SuccessSound);
  if (OperationBase* box = m_BoxOp.Get()) box->DoCompleteTween();
}

void M2_12_StorageRoom2::Init() { MPanelBase::Init(); }

void M2_12_StorageRoom2::Open() {
  MPanelBase::Open();
  PopVentilatingDuct* duct = m_VentilatingDuct.Get();
  if (!duct) return;
  OperationBase* end = duct->m_EndOp.Get();
  // A duct without an end operation counts as unfinished and is checked on each visit.
  if (!end || end->m_Value() <= 0) duct->CheckEndOp();
}

void M2_14_Basement2::Open() {
  MPanelBase::Open();
  // Brings the sound back on a later visit; until m_PreOp is done the source is left as it was.
  if (DataMgr::IsDo(m_PreOp))
    if (engine::AudioSource* audio = m_Audio.Get()) audio->SetEnabled(true);
}

void M2_14_Basement2::PlayGeneratorLoop() {
  engine::AudioSource* audio = m_Audio.Get();
  if (!audio) return;
  // Enabled before Play because Open may not have enabled it yet.
  audio->SetEnabled(true);
  audio->Play();
}

QUORVAN_COMPONENT(M2_1_Street1, MPanelBase, FIELD(m_MailID));
QUORVAN_COMPONENT(M2_2_Street2, MPanelBase);
QUORVAN_COMPONENT(M2_3_Street3, MPanelBase, FIELD(m_StayOp));
QUORVAN_COMPONENT(M2_4_Street4, MPanelBase);
QUORVAN_COMPONENT(M2_6_Park2, MPanelBase);
QUORVAN_COMPONENT(M2_7_Park3, MPanelBase);
QUORVAN_COMPONENT(M2_8_Park4, MPanelBase, FIELD(m_CatPreOp), FIELD(m_CatOp), FIELD(m_CatChatID));
QUORVAN_COMPONENT(M2_9_LivingRoom1, MPanelBase, FIELD(m_DollPreOp), FIELD(m_DollOp), FIELD(m_TaskPreOp),
                  FIELD(m_TaskOp));
QUORVAN_COMPONENT(M2_10_LivingRoom2, MPanelBase, FIELD(m_PhoneChatID), FIELD(m_RemindID), FIELD(m_Audio1),
                  METHOD(SoundVolSub), METHOD(SoundVolAdd));
QUORVAN_COMPONENT(M2_11_StorageRoom1, MPanelBase, FIELD(m_BoxPreOp), FIELD(m_SuccessSound), FIELD(m_BoxOp),
                  METHOD(DOCompleteBoxOp));
QUORVAN_COMPONENT(M2_12_StorageRoom2, MPanelBase, FIELD(m_VentilatingDuct));
QUORVAN_COMPONENT(M2_13_Basement1, MPanelBase);
QUORVAN_COMPONENT(M2_14_Basement2, MPanelBase, FIELD(m_Audio), FIELD(m_PreOp), METHOD(PlayGeneratorLoop));
QUORVAN_COMPONENT(M2_15_BookStore1, MPanelBase);
QUORVAN_COMPONENT(M2_16_BookStore2, MPanelBase);
