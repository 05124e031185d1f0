/*
 * Handles taps on the chapter's special objects. The handlers check what their object needs, such
 * as a selected item, earlier operations or a code, and then complete an operation through the
 * base class or answer with a tip or a sound. What must follow a success is passed to
 * CompleteTween as a callback; the ending object uses this to end the open mission. The ending
 * object also moves the second camera, where the way back depends on the position saved on the way
 * in.
 */
#include "scenes/chapter1/m1_operations.h"

#include <cmath>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/chapter1/m1_pops.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/scene_links.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"

namespace {
void Play(const std::string& name) {
  // Unset sound names are allowed and stay silent, so callers need not test them.
  if (name.empty()) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(name);
}

MissionBase* OpenChapter() {
  MissionManager* missions = MissionManager::Instance();
  return missions ? missions->m_MissionNow.Get() : nullptr;
}

// (0, -80, 195) scaled by the camera's distance over the design's 795.
engine::Vector3 ZoomStep(const engine::Vector3& from) {
  // At a depth of -795 the factor is 1 and the step is (0, -80, 195); at half that depth it is 0.5
  // and the step is (0, -40, 97.5).
  const float k = std::abs(from.z) / 795.0f;
  return {0, -80 * k, 195 * k};
}
}  // namespace

// ---- M1EndOp ----------------------------------------------------------------------------------

void M1EndOp::Init() {
  OperationBase::Init();
  if (engine::Image* img = m_Img.Get()) {
    // Other images may share the material, so a private copy is made before a tap changes its
    // cutoff. The isInstance test matters because Init runs again after the ending tween and would
    // otherwise clone the copy.
    if (img->material && !img->material->isInstance()) img->material = img->material->Clone();
    m_Mat = img->material;
  }
}

const std::string& M1EndOp::ChooseEnd() const { return GameDataManager::SenseEndingChosen() ? m_End1 : m_End2; }

void M1EndOp::OnPointerClick(engine::PointerEventData&) {
  if (!IsItemSelect(true)) return;
  if (m_Mat) m_Mat->SetFloat("_CutoffHeight", 1.1f);
  SetCanUITouch(false);
  Play(m_soundName);
  m_EndChat = ChooseEnd();
  engine::Ref<M1EndOp> self(this);
  // The interface blocker lies above the dialogue window: it stays only until the closing
  // paragraph shows, or that paragraph could never be read and the chapter never end.
  if (!m_EndChat.empty()) StartCoroutine(LiftForEndChat());
  CompleteTween([self] {
    if (!self) return;
    // The operation goes back to value 0 and is set up again before the mission is told to end.
    self->Setm_Value(0);
    self->Init();
    if (MissionBase* chapter = OpenChapter()) chapter->MissionEnd();
  });
}

engine::Routine M1EndOp::LiftForEndChat() {
  while (!SceneLinks::Open(SceneLinks::ChatIsOpen)) co_await engine::NextFrame();
  SetCanUITouch(true);
}

void M1EndOp::ZoomIn() {
  UIRoot* root = UIRoot::Instance();
  engine::Transform* camera = root ? root->Camera2.Get() : nullptr;
  if (!camera) return;
  // ZoomOut computes its step from this saved position, so ZoomIn has to run first.
  oldPos = camera->localPosition();
  engine::DOLocalMove(camera, oldPos + ZoomStep(oldPos), 1.2f);
}

void M1EndOp::ZoomOut() {
  UIRoot* root = UIRoot::Instance();
  engine::Transform* camera = root ? root->Camera2.Get() : nullptr;
  if (!camera) return;
  engine::Ref<M1EndOp> self(this);
  // The step comes from the starting depth, not the present one, so the two moves cancel out: from
  // -795 in to -600, then back by 195 to -795. A step taken at -600 would be only about 147.
  engine::DOLocalMove(camera, camera->localPosition() - ZoomStep(oldPos), 1.2f).OnComplete([self] {
    if (self) self->SetCanUITouch(true);
  });
}

// ---- item uses under their own names ---------------------------------------------------------

void M1PhotoOp::OnPointerClick(engine::PointerEventData&) { TapComplete(m_soundName, m_FailsoundName); }

void RadioPlayOp::OnPointerClick(engine::PointerEventData&) { TapComplete("sound_104", ""); }

void M1DocOp::Click() {
  // A value above 0 makes further clicks do nothing.
  if (m_Value() <= 0) DoCompleteTween();
}

// ---- BoxOperationItem -------------------------------------------------------------------------

void BoxOperationItem::OnPointerClick(engine::PointerEventData&) {
  // Open already: a second opening would put a second copy of what it holds in the bag.
  if (DoneLogged()) return;
  // A locked box stays shut: the tap only says what it waits for.
  if (!PasswordIsCorrect()) {
    Play(m_LockedSound);
    ShowTopTip(m_LockedTopTextId);
    return;
  }
  if (IsItemSelect(true)) DoCompleteTween();
}

void BoxOperationItem::Turn(engine::Text* wheel) {
  if (wheel) {
    // A wheel whose text is not a number counts as 0 and so turns to 1. A 9 wraps to 0, and the
    // added 10 keeps a negative reading in range: -5 becomes 6.
    const int digit = Quorvan::Core::NumberText::Read<int32_t>(wheel->text).value_or(0);
    wheel->SetText(std::to_string(((digit + 1) % 10 + 10) % 10));
  }
  // At the code the box is ready to open; the tap on it opens it.
  PasswordIsCorrect();
}

bool BoxOperationItem::PasswordIsCorrect() {
  std::string joined;
  // The digits are joined as text in wheel order, so 1, 2, 3, 4 reads as 1234. A missing wheel
  // adds nothing, which leaves the number a digit short.
  for (engine::Text* t : {txt1.Get(), txt2.Get(), txt3.Get(), txt4.Get()}) joined += t ? t->text : "";
  const auto code = Quorvan::Core::NumberText::Read<int32_t>(joined);
  if (!code || *code != kBoxCode) return false;
  Log::e("111111111");
  // A match also sets this list, so the method is more than a query: turning a wheel and tapping
  // the box both rely on it. Assigning instead of appending keeps repeated matches from piling up
  // entries.
  m_ObjActiveFalse = {ima};
  return true;
}

// ---- FaucetOperation --------------------------------------------------------------------------

void FaucetOperation::OnPointerClick(engine::PointerEventData&) {
  bool failure = false;
  // The first undone prerequisite settles it, so one tip shows however many are undone. This runs
  // before the item test, so the tip appears even when that test then fails.
  for (const auto& key : m_PreOP) {
    if (DataMgr::IsDo(key)) continue;
    ShowTopTip(m_TipId);
    failure = true;
    break;
  }
  if (!failure && !m_ChatId.empty() && !GameDataManager::GetOpreationData("WatchChat" + m_ChatId)) m_EndChat = m_ChatId;
  if (!IsItemSelect(true)) return;
  // A failed use still completes the faucet's own tween, but leaves m_SuccessOp alone.
  if (failure) {
    Play(m_FailSound);
    DoCompleteTween();
    return;
  }
  Play(m_SoundName);
  // Only this reference is captured, so the callback does not depend on the faucet itself. The
  // test for value 0 keeps an operation that has already moved on from being completed again.
  engine::Ref<OperationBase> success = m_SuccessOp;
  CompleteTween([success] {
    if (OperationBase* op = success.Get(); op && op->m_Value() == 0) op->DoCompleteTween();
  });
}

// ---- CatchBirdOperation -----------------------------------------------------------------------

void CatchBirdOperation::OnPointerClick(engine::PointerEventData&) {
  // With the right item the sound waits for the tween, and its name is copied so the callback
  // needs nothing from this object. Otherwise the sound plays at once and m_FalseOp is completed
  // instead.
  if (IsItemSelect(true)) {
    const std::string sound = m_SoundName;
    CompleteTween([sound] { Play(sound); });
    return;
  }
  Play(m_SoundName);
  if (OperationBase* op = m_FalseOp.Get()) op->DoCompleteTween();
}

// ---- FireOperation ----------------------------------------------------------------------------

void FireOperation::OnPointerClick(engine::PointerEventData& eventData) {
  if (!IsItemSelect(true)) return;
  if (!m_Pre.empty() && !DataMgr::IsDo(m_Pre)) {
    ShowTopTip(m_TipsID);
    return;
  }
  Play(m_FireSound);
  // Only taps that pass both tests above count. With m_ClickTime at 3, the first two taps give
  // just sound and spark, and the third also goes on to the OperationItem handler. The count is
  // not reset here, so later taps go on as well.
  ++CurrentClickTime;
  if (engine::ParticleSystem* spark = m_Spark.Get()) spark->Play();
  if (CurrentClickTime >= m_ClickTime) OperationItem::OnPointerClick(eventData);
}

// ---- PaintingMaigcCircle ----------------------------------------------------------------------

void PaintingMaigcCircle::OnPointerDown(engine::PointerEventData& eventData) {
  Log::i("画了?");
  Window_Main* main = Window_Main::GetWindow();
  // Every listed item must be in the bag before the press reaches the base. An empty list lets it
  // through even without a main window.
  for (const auto& item : m_NeedItem)
    if (!main || !main->HasItem(item)) return;
  UIDETB::OnPointerDown(eventData);
}

void Computer::PlaySound(const std::string& name) { Play(name); }

QUORVAN_COMPONENT(M1EndOp, OperationBase, FIELD(m_soundName), FIELD(m_Img), FIELD(m_RedRopeInitPos), FIELD(m_End1),
                  FIELD(m_End2), FIELD(m_Panel), METHOD(ZoomIn), METHOD(ZoomOut));
QUORVAN_COMPONENT(M1PhotoOp, OperationBase, FIELD(m_soundName), FIELD(m_FailsoundName), FIELD(m_ClueName));
QUORVAN_COMPONENT(M1DocOp, OperationBase, METHOD(Click));
QUORVAN_COMPONENT(RadioPlayOp, OperationBase, FIELD(m_RadioPop));
QUORVAN_COMPONENT(BoxOperationItem, OperationBase, FIELD(ima), FIELD(txt1), FIELD(txt2), FIELD(txt3), FIELD(txt4),
                  FIELD(m_LockedTopTextId), FIELD(m_LockedSound), METHOD(BtnBoxPassword1), METHOD(BtnBoxPassword2),
                  METHOD(BtnBoxPassword3), METHOD(BtnBoxPassword4));
QUORVAN_COMPONENT(FaucetOperation, OperationBase, FIELD(m_PreOP), FIELD(m_TipId), FIELD(m_ChatId), FIELD(m_FailSound),
                  FIELD(m_SoundName), FIELD(m_SuccessOp));
QUORVAN_COMPONENT(CatchBirdOperation, OperationBase, FIELD(m_FalseOp), FIELD(m_SoundName));
QUORVAN_COMPONENT(ScrewOp, OperationItem);
QUORVAN_COMPONENT(FireOperation, ScrewOp, FIELD(m_Pre), FIELD(m_TipsID), FIELD(m_Spark), FIELD(m_ClickTime),
                  FIELD(m_FireSound));
QUORVAN_COMPONENT(PaintingMaigcCircle, UIDETB, FIELD(m_NeedItem));
QUORVAN_COMPONENT(Computer, engine::Behaviour, METHOD(PlaySound));
