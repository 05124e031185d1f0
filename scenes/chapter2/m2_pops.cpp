/*
 * Answers taps and openings in chapter 2 by testing stored progress flags, then completing an
 * operation, storing a flag, or replying with a sound, a paragraph or a top text. Operations start
 * their completion through DoCompleteTween; close-ups do their extra work around the base Open or
 * Close. The generator and the light switch also work over time: they take a touch hold, play a
 * tween or wait, and give the hold back in a later callback. Those callbacks capture a Ref to the
 * object and test it first, because the object may be gone when they run. The registrations at the
 * end expose the fields and methods that the template can name.
 */
#include "scenes/chapter2/m2_pops.h"

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "scenes/bag_item.h"
#include "scenes/chapter2/m2_keys.h"
#include "scenes/chapter2/m2_panels.h"
#include "scenes/window_main.h"
#include "ui/pop_mgr.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"

namespace {
using m2::AllDone;
using m2::At;
using m2::Seen;

// Empty names play nothing.
void Effect(const std::string& name) {
  if (name.empty()) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(name);
}

// An empty id or an absent UIRoot shows nothing, so callers pass optional fields without testing
// them.
void TopText(const std::string& id) {
  if (id.empty()) return;
  if (UIRoot* root = UIRoot::Instance()) root->ShowTopID(id, true);
}

// Plays the paragraph (saved) when one is named.
void Paragraph(GameBase& owner, const std::string& id) {
  if (!id.empty()) owner.StartChat(id, nullptr, true);
}
}  // namespace

// ---- M2LightCtr -----------------------------------------------------------------------------

void M2LightCtr::CheckSuccess() {
  // A value above 0 means the switch is already completed, so another press neither repeats the
  // success nor shows the error.
  if (m_Value() > 0) return;
  if (!AllDone(m_PreOp)) {
    fail();
    return;
  }
  Effect(m_SuccessSoundName);
  DoCompleteTween();
}

// The UI hold taken here is given back by the callback one second later. If the object is
// destroyed first, the callback finds self empty and returns, and OnDestroy's ReleaseHeld takes
// over the release.
void M2LightCtr::fail() {
  held_.HoldUI(*this);
  if (engine::RectTransform* mark = m_Error.Get()) {
    mark->gameObject()->SetActive(true);
    engine::DOScale(mark, engine::Vector3{1, 1, 1}, 0.2f);
  }
  Effect(m_ErrorSoundName);
  // Seen before: the short top text; the first time, the paragraph that explains it.
  const bool explained = Seen(m_FirstChat);
  // The answer is read once and captured, so one press gives either the top text now or the
  // paragraph a second later, not both, even if the seen state changes in between.
  if (explained) TopText(m_FailTips);
  engine::Ref<M2LightCtr> self(this);
  DelayStart(1.0f, [self, explained] {
    if (!self) return;
    if (engine::RectTransform* mark = self->m_Error.Get()) {
      mark->gameObject()->SetActive(false);
      // Back to zero width and height, so that the next failure's tween to scale 1 grows from
      // nothing again.
      mark->SetLocalScale({0, 0, 1});
    }
    self->held_.ReleaseUI(*self);
    if (!explained) Paragraph(*self, self->m_FirstChat);
  });
}

// ---- StartGeneratorOp -----------------------------------------------------------------------

void StartGeneratorOp::Init() {
  // Chapter wiring initialises twice; a second sequence would stay paused beside the first.
  if (!m_seq.valid() && m_PullRod) {
    // The callback keeps a Ref rather than the bare pointer, as the sequence could otherwise call
    // PullEnd on a destroyed operation.
    engine::Ref<StartGeneratorOp> self(this);
    engine::RectTransform* rod = m_PullRod.Get();
    m_seq = engine::Tweens::NewSequence();
    // Out to m_angle and back to 0, each leg taking m_pulltime: with the default 0.5 a whole pull
    // lasts 1 second before PullEnd runs.
    m_seq.Append(engine::DOLocalRotate(rod, {0, 0, m_angle}, m_pulltime).SetEase(engine::Ease::OutSine))
        .Append(engine::DOLocalRotate(rod, {0, 0, 0}, m_pulltime).SetEase(engine::Ease::InSine))
        .AppendCallback([self] {
          if (self) self->PullEnd();
        });
    // Without auto-kill the finished sequence stays usable, so a pull that failed for want of fuel
    // can be restarted later. Pause keeps the rod still until the first click.
    m_seq.SetTarget(engine::TweenTarget::Of(this)).SetAutoKill(false).Pause();
  }
  OperationItem::Init();
}

// The tests run in a fixed order and the first that fails gives the answer: already running does
// nothing, unmet m_NeedOp shows m_TipId, a failed item check plays a sound. Fuel is not tested
// here but in PullEnd, so the rod moves even without it.
void StartGeneratorOp::OnPointerClick(engine::PointerEventData&) {
  if (OperationBase* running = m_SucceedOp.Get(); running && running->m_Value() > 0) return;
  if (!AllDone(m_NeedOp)) {
    TopText(m_TipId);
    return;
  }
  if (!IsItemSelect(true)) {
    Effect(m_FailsoundName);
    return;
  }
  Effect(m_soundName);
  // With no rod there is no sequence to call PullEnd, so it is called directly and the generator
  // can still be started.
  if (!m_seq.valid()) {
    Log::Fault(FaultKind::Template, *this, "StartGeneratorOp", m_OperationName, "no pull rod");
    PullEnd();
    return;
  }
  held_.HoldScene(*this);
  Effect(m_PullRodSound);
  m_seq.Restart();
}

// Ends the pull in one of two ways. Without m_NeedGasoline only the tip appears and nothing is
// stored, so the player can pull again. With it the completion starts at once, while the running
// loop and the release of the UI follow 3 seconds later.
void StartGeneratorOp::PullEnd() {
  held_.ReleaseScene(*this);
  if (!DataMgr::IsDo(m_NeedGasoline)) {
    TopText(m_TipId2);
    return;
  }
  OperationBase* running = m_SucceedOp.Get();
  if (!running) return;
  held_.HoldUI(*this);
  Effect(m_GeneratorStartSound);
  running->DoCompleteTween();
  engine::Ref<StartGeneratorOp> self(this);
  DelayStart(3.0f, [self] {
    if (!self) return;
    self->held_.ReleaseUI(*self);
    if (M2_14_Basement2* basement = self->m_Basement.Get()) basement->PlayGeneratorLoop();
  });
}

// ---- BellOp ---------------------------------------------------------------------------------

void BellOp::OnPointerClick(engine::PointerEventData&) {
  if (m_Value() > 0) return;
  // The wrong item with its own paragraph is tested before IsItemSelect, because a failed item
  // check below returns without any answer.
  if (Window_Main* main = Bag(); main && main->IsSelectItem() && !m_FalseItem.empty()) {
    BagItem* selected = main->m_SelectedItem();
    if (selected && selected->m_Info() && selected->m_Info()->m_ItemName == m_FalseItem) {
      Paragraph(*this, m_FalseChatID);
      return;
    }
  }
  if (!IsItemSelect(true)) return;
  Effect(m_soundName);
  DoCompleteTween();
}

// ---- M2_WindowEvent -------------------------------------------------------------------------

void M2_WindowEvent::OnPointerClick(engine::PointerEventData&) {
  if (m_Value() > 0) return;
  // Entry 0 of m_ChatID1 belongs to the time before m_CatEvent, entry 1 to the time after it. An
  // empty entry counts as not seen.
  const std::string before = At(m_ChatID1, 0), after = At(m_ChatID1, 1);
  const bool a = !before.empty() && Seen(before);
  const bool b = !after.empty() && Seen(after);
  const bool cat = DataMgr::IsDo(m_CatEvent);
  if (!a && !b) {
    Paragraph(*this, cat ? after : before);
  } else if (cat) {
    // The index follows the paragraph the player saw, not the present state. Someone who saw entry
    // 0 and then finished m_CatEvent gets k = 0, so the chats come from entry 0 of m_ChatID2 and
    // m_ChatID3; entry 0 also wins when both were seen. Both chats are set before the completion
    // starts.
    const size_t k = a ? 0 : 1;
    m_BeforChat = At(m_ChatID2, k);
    m_EndChat = At(m_ChatID3, k);
    DoCompleteTween();
  } else if (!m_UncompleteChatID.empty()) {
    Paragraph(*this, m_UncompleteChatID);
  } else {
    TopText(m_UncompleteTips);
  }
}

// ---- M2_OldManOp ----------------------------------------------------------------------------

void M2_OldManOp::OnPointerClick(engine::PointerEventData&) {
  // Only the value 1 counts as done, and the first task without it ends the click. An empty list
  // has nothing to wait for and goes straight to the completion.
  for (const auto& task : m_Tasks) {
    // A missing task can never be done: the old man keeps waiting.
    if (task && task->m_Value() == 1) continue;
    if (!task) Log::Fault(FaultKind::Template, *this, "M2_OldManOp", m_OperationName, "an empty task");
    Effect(m_FailsoundName);
    if (!m_FailChatID.empty()) Paragraph(*this, m_FailChatID);
    else TopText(m_FailTopTips);
    return;
  }
  Effect(m_soundName);
  DoCompleteTween();
}

// ---- M2PopTraffic ---------------------------------------------------------------------------

void M2PopTraffic::Open() {
  if (AllDone(m_OpenOpPreCondition))
    if (OperationBase* op = m_OpenOpWithCondition.Get()) op->DoCompleteTween();
  PopBase::Open();
}

// ---- CarKeyBagPop ---------------------------------------------------------------------------

void CarKeyBagPop::Init(const std::vector<std::string>& parameters) {
  BagPopBase::Init(parameters);
  Log::i("初始化按钮");
  engine::Ref<CarKeyBagPop> self(this);
  for (size_t j = 0; j < m_Trigger.size(); ++j) {
    engine::Image* image = m_Trigger[j].Get();
    engine::Button* button = image ? image->GetComponent<engine::Button>() : nullptr;
    if (!button) {
      Log::Fault(FaultKind::Template, *this, "CarKeyBagPop", "", "trigger " + std::to_string(j) + " has no button");
      continue;
    }
    // Wired once however often the chapter initialises the pop-up.
    bool wired = false;
    // Compared by button, not by position: if two triggers share one button, the first keeps it
    // and the second is skipped.
    for (const auto& done : wired_) wired = wired || done == button;
    if (wired) continue;
    wired_.emplace_back(button);
    // Copied into the listener, so each button keeps its own position, which is also its place in
    // m_ExOp.
    const int index = static_cast<int>(j);
    button->onClick.AddListener(self, [self, index] {
      if (self) self->Btn_ExOp(index);
    });
  }
}

void CarKeyBagPop::Btn_ExOp(int j) {
  if (j < 0 || j >= static_cast<int>(m_ExOp.size())) {
    Log::Fault(FaultKind::Template, *this, "CarKeyBagPop", "", "no flag for button " + std::to_string(j));
    return;
  }
  const std::string& key = m_ExOp[static_cast<size_t>(j)];
  // Three outcomes: flag unset and limits met stores it with the success sound; flag unset and
  // limits unmet plays the chat and the fail sound; a flag already stored plays the fail sound
  // alone.
  if (!DataMgr::IsDo(key)) {
    if (AllDone(m_LimitOp)) {
      Effect(m_SoundSuccessName);
      DataMgr::SaveDo(key);
      return;
    }
    Paragraph(*this, m_FailChat);
  }
  Effect(m_SoundFailName);
}

// ---- M2_TVPop -------------------------------------------------------------------------------

void M2_TVPop::Close() {
  PopBase::Close();
  // The room owns the audio source and the fade routine. The first 0.5f is the target volume, the
  // second the duration in seconds.
  if (M2_10_LivingRoom2* room = m_Mpanel.Get()) room->SoundGradualChange(0.5f, 0.5f);
}

// ---- PopVentilatingDuct ---------------------------------------------------------------------

void PopVentilatingDuct::Close() {
  PopBase::Close();
  CheckEndOp();
}

// Close calls this after the base close, and it is registered as a method too, so the template can
// trigger the same check.
void PopVentilatingDuct::CheckEndOp() {
  if (!AllDone(m_EndPreOps)) return;
  if (OperationBase* end = m_EndOp.Get()) end->DoCompleteTween();
}

// ---- M2PopTreeHole --------------------------------------------------------------------------

void M2PopTreeHole::Open() {
  PopBase::Open();
  if (DataMgr::IsDo(m_PreOp) && !m_ChatID.empty() && !Seen(m_ChatID)) Paragraph(*this, m_ChatID);
}

// ---- BookshelfPop ---------------------------------------------------------------------------

void BookshelfPop::Open() {
  PopBase::Open();
  if (!DataMgr::IsDo(m_LightOpName)) return;
  // The three lists are matched by index and m_LightImg sets the length. With 3 pictures, 2 keys
  // and 3 sprites, the last round changes its sprite and shows no key.
  for (size_t i = 0; i < m_LightImg.size(); ++i) {
    if (i < m_LightKeyImg.size())
      if (engine::Image* key = m_LightKeyImg[i].Get()) key->gameObject()->SetActive(true);
    engine::Image* image = m_LightImg[i].Get();
    if (image && i < m_LightSpr.size()) image->sprite = m_LightSpr[i];
  }
  if (!m_LightChat.empty() && !Seen(m_LightChat)) Paragraph(*this, m_LightChat);
}

// ---- StatuePop ------------------------------------------------------------------------------

void StatuePop::CheckComplete() {
  if (!AllDone(m_PreOp)) return;
  if (PopMgr* pops = PopMgr::Instance()) pops->ClosePop(false);
}

QUORVAN_COMPONENT(M2LightCtr, OperationBase, FIELD(m_PreOp), FIELD(m_Error), FIELD(m_ErrorSoundName),
                  FIELD(m_SuccessSoundName), FIELD(m_FirstChat), FIELD(m_FailTips), FIELD(m_ren), FIELD(m_img),
                  METHOD(CheckSuccess), METHOD(fail));
// m_soundName and m_FailsoundName are used by this operation but inherited, so they are not listed
// here.
QUORVAN_COMPONENT(StartGeneratorOp, OperationItem, FIELD(m_NeedOp), FIELD(m_TipId), FIELD(m_NeedGasoline),
                  FIELD(m_TipId2), FIELD(m_PullRod), FIELD(m_angle), FIELD(m_pulltime), FIELD(m_SucceedOp),
                  FIELD(m_Basement), FIELD(m_PullRodSound), FIELD(m_GeneratorStartSound));
QUORVAN_COMPONENT(BellOp, OperationBase, FIELD(m_soundName), FIELD(m_FalseItem), FIELD(m_FalseChatID));
QUORVAN_COMPONENT(M2_WindowEvent, OperationBase, FIELD(m_CatEvent), FIELD(m_ChatID1), FIELD(m_ChatID2),
                  FIELD(m_ChatID3), FIELD(m_UncompleteChatID), FIELD(m_UncompleteTips));
QUORVAN_COMPONENT(M2_OldManOp, OperationBase, FIELD(m_Tasks), FIELD(m_soundName), FIELD(m_FailsoundName),
                  FIELD(m_FailChatID), FIELD(m_FailTopTips));
QUORVAN_COMPONENT(M2PopTraffic, PopBase, FIELD(m_OpenOpPreCondition), FIELD(m_OpenOpWithCondition));
QUORVAN_COMPONENT(CarKeyBagPop, BagPopBase, FIELD(m_LimitOp), FIELD(m_ExOp), FIELD(m_Trigger),
                  FIELD(m_SoundSuccessName), FIELD(m_SoundFailName), FIELD(m_FailChat), METHOD(Btn_ExOp));
QUORVAN_COMPONENT(M2_TVPop, PopBase, FIELD(m_Mpanel));
QUORVAN_COMPONENT(PopVentilatingDuct, PopBase, FIELD(m_EndPreOps), FIELD(m_EndOp), METHOD(CheckEndOp));
QUORVAN_COMPONENT(M2PopTreeHole, PopBase, FIELD(m_PreOp), FIELD(m_ChatID));
QUORVAN_COMPONENT(BookshelfPop, PopBase, FIELD(m_LightOpName), FIELD(m_LightImg), FIELD(m_LightKeyImg),
                  FIELD(m_LightSpr), FIELD(m_LightChat));
QUORVAN_COMPONENT(StatuePop, PopBase, FIELD(m_PreOp), METHOD(CheckComplete));
