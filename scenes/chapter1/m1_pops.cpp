/*
 * Gives chapter 1's close-ups their own steps around opening and closing: a stored key, a swapped
 * picture, a phone chat or a delayed scare. The conditions are operation keys read through
 * DataMgr, and several of these steps store a key themselves. Delayed steps keep engine refs and
 * test them again when the delay ends, because the object may be gone by then.
 */
#include "scenes/chapter1/m1_pops.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/operation_base.h"
#include "scenes/window_main.h"
#include "ui/pop_mgr.h"
#include "ui/sound_manager.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool value) {
  if (engine::GameObject* g = go.Get()) g->SetActive(value);
}
// An empty list counts as done, so an ArtRoomGate without preconditions sends the player straight
// on, and a PhotoBagPop without m_OpName entries shows the new picture.
bool AllDone(const std::vector<std::string>& keys) {
  for (const auto& key : keys)
    if (!DataMgr::IsDo(key)) return false;
  return true;
}
}  // namespace

void RadioPop::Btn_Close() {
  // Holds back the button alone; RadioPop leaves Close as the base has it.
  if (m_AllowLeave) PopBase::Btn_Close();
}

// ---- ArtRoomGate ------------------------------------------------------------------------------

void ArtRoomGate::Btn_Open() {
  Log::i("进入美术教室门口了");
  if (!AllDone(m_Precondition)) {
    // While a precondition is open the gate acts as a close-up, and its flag holds "1" from here
    // until Close writes "0".
    PopBase::Btn_Open();
    DataMgr::SaveDo(m_FlagName, "1");
    return;
  }
  MissionManager* missions = MissionManager::Instance();
  // With all preconditions done no pop-up opens and the flag is left as it was; without a current
  // chapter nothing happens.
  if (MissionBase* chapter = missions ? missions->m_MissionNow.Get() : nullptr) chapter->Btn_NextMPanel(m_NextPanel);
}

void ArtRoomGate::Close() {
  Log::i("离开美术教室门口了");
  PopBase::Close();
  DataMgr::SaveDo(m_FlagName, "0");
}

// ---- ElinePop ---------------------------------------------------------------------------------

void ElinePop::Close() {
  PopBase::Close();
  PhoneReceiveCheck();
}

void ElinePop::PhoneReceiveCheck() {
  // m_OpName is both guard and record: it is stored after the delivery, so later closes stop here.
  if (m_PhoneChatID.empty() || !DataMgr::IsDo(m_NeedOp) || DataMgr::IsDo(m_OpName)) return;
  if (Window_Main* main = Window_Main::GetWindow()) main->GetPhoneChat(m_PhoneChatID, true, m_RemindID, true);
  DataMgr::SaveDo(m_OpName);
}

// ---- PaintingBagPop ---------------------------------------------------------------------------

void PaintingBagPop::Open() {
  PopBase::Open();
  // An empty key is not looked up and counts as unchecked, which picks scare 0.
  const bool checked = !m_CheckOp.empty() && DataMgr::IsDo(m_CheckOp);
  if (checked) {
    Show(Anim, true);
    Show(m_LightBg, true);
  }
  // Entry 0 gates both scares: it must exist and still have value 0, whichever entry is then
  // picked.
  if (m_JumpScare.empty() || !m_JumpScare[0] || m_JumpScare[0]->m_Value() != 0) return;
  const size_t pick = checked ? 1 : 0;
  engine::Ref<PaintingBagPop> self(this);
  DelayStart(0.1f, [self, pick] {
    if (!self) return;
    // With m_CheckOp done pick is 1, so a list of one entry gives null here and is logged instead
    // of being read past its end.
    OperationBase* scare = pick < self->m_JumpScare.size() ? self->m_JumpScare[pick].Get() : nullptr;
    if (!scare) {
      Log::Fault(FaultKind::Template, *self, "PaintingBagPop", "", "no scare " + std::to_string(pick));
      return;
    }
    if (SoundManager* sound = SoundManager::Instance(); sound && !self->m_ScareSoundName.empty())
      sound->PlayEffect(self->m_ScareSoundName);
    scare->DoCompleteTween();
  });
}

// ---- PhotoBagPop ------------------------------------------------------------------------------

void PhotoBagPop::Open() {
  // Both branches switch the pictures before the base open, so the pop-up comes up with the right
  // one.
  if (!AllDone(m_OpName)) {
    Log::i("False");
    Show(m_OriImage, true);
    Show(m_NewImage, false);
    PopBase::Open();
    return;
  }
  DataMgr::SaveDo(m_OperationName);
  Show(m_NewImage, true);
  Show(m_OriImage, false);
  PopBase::Open();
}

void PhotoBagPop::Close() {
  BagPopBase::Close();
  if (!AllDone(m_DeletePreOp)) return;  // an empty list is done
  // Copied to a local first, so the name outlives this pop-up if DestroyBagPop removes it.
  const std::string item = m_BagItemName();
  if (Window_Main* main = Window_Main::GetWindow()) main->DeleteItem(item);
  if (PopMgr* pops = PopMgr::Instance()) pops->DestroyBagPop(item);
}

// ---- ToiletWindowPop and CatEyePop -----------------------------------------------------------

void ToiletWindowPop::Open() {
  PopBase::Open();
  DataMgr::SaveDo(m_FlagName);
}

void CatEyePop::Open() {
  PopBase::Open();
  OperationBase* op = m_OP.Get();
  if (!op || op->m_Value() != 0) return;
  // The delayed call holds the operation's own ref and so uses no member of this pop-up.
  engine::Ref<OperationBase> target = m_OP;
  DelayStart(0.1f, [target] {
    if (OperationBase* o = target.Get()) o->DoCompleteTween();
  });
}

QUORVAN_COMPONENT(PhonographPop, PopBase);
QUORVAN_COMPONENT(RadioPop, PopBase, FIELD(m_AllowLeave));
QUORVAN_COMPONENT(WaterDispenserPop, PopBase);
QUORVAN_COMPONENT(ArtRoomGate, PopBase, FIELD(m_FlagName), FIELD(m_Operations), FIELD(m_ItemName),
                  FIELD(m_ItemOriBigPicName), FIELD(m_ItemNewBigPicName), FIELD(m_NextPanel));
QUORVAN_COMPONENT(ElinePop, PopBase, FIELD(m_NeedOp), FIELD(m_OpName), FIELD(m_PhoneChatID), FIELD(m_RemindID));
QUORVAN_COMPONENT(PaintingBagPop, PopBase, FIELD(m_CheckOp), FIELD(m_JumpScare), FIELD(m_ScareSoundName), FIELD(Anim),
                  FIELD(m_LightBg));
QUORVAN_COMPONENT(PhotoBagPop, BagPopBase, FIELD(m_OpName), FIELD(m_OriImage), FIELD(m_NewImage),
                  FIELD(m_OperationName), FIELD(m_DeletePreOp));
QUORVAN_COMPONENT(ToiletWindowPop, PopBase, FIELD(m_FlagName));
QUORVAN_COMPONENT(CatEyePop, PopBase, FIELD(m_OP));
