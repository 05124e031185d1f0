/*
 * Completes a group of operations and locks once its members are done. Init settles the state at
 * load: a finished group is put in its final state directly, an unfinished one waits for
 * On_Complete. From there control runs through CompleteTween, SceneChange and CompleteEnd, each
 * handing the next one on as a continuation through chats, tweens and delays. The continuations
 * hold a Ref to the group and stop quietly if it has gone.
 */
#include "scenes/operation_group.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "scenes/operation_base.h"
#include "scenes/operation_steps.h"
#include "scenes/window_main.h"

void OperationGroup::Init() {
  GameBase::Init();
  Log::i(name() + "的Group");
  m_AnimCom = GetComponent<AnimationComponent>();
  if (AnimationComponent* anim = m_AnimCom.Get()) anim->InitSequence();
  // Stays true until a present member proves unfinished, so a group with empty lists completes at
  // load. Each operation's value is read before that operation's own Init runs.
  bool all = true;
  for (const auto& op : m_OperationBase) {
    if (!op) {
      Log::Fault(FaultKind::Template, "OperationGroup", name(), "", "a member operation is missing");
      continue;
    }
    all = all && op->m_Value() > 0;
    op->Init();
  }
  for (const auto& lock : m_LockBase) {
    if (!lock) {
      Log::Fault(FaultKind::Template, "OperationGroup", name(), "", "a member lock is missing");
      continue;
    }
    all = all && DataMgr::IsDo(LockKey(lock));
    lock->Init(std::vector<std::string>{});
  }
  if (all) {
    canCall = false;
    DoComplete();
    if (AnimationComponent* anim = m_AnimCom.Get()) anim->SetComplete();
  } else {
    canCall = true;
  }
  // These objects start last, when the group's final or open state is already settled.
  for (const auto& entry : m_AfterInit) {
    if (!entry) {
      Log::e("");
      continue;
    }
    entry->Init();
  }
}

// A missing member counts as not done here, and empty lists count as done.
bool OperationGroup::AllDone() const {
  for (const auto& op : m_OperationBase)
    if (!op || op->m_Value() <= 0) return false;
  for (const auto& lock : m_LockBase)
    if (!lock || !DataMgr::IsDo(LockKey(lock))) return false;
  return true;
}

void OperationGroup::DoComplete() {
  InVisiable(m_HideImages);
  Visiable(m_ShowImages);
  InVisiable(m_InVisiableImages);
  Visiable(m_VisiableImages);
  RayCastImages(m_RayCastTrueImages, true);
  RayCastImages(m_RayCastFalseImages, false);
  ActiveObject(m_ObjActiveTrue, true);
  ActiveObject(m_ObjActiveFalse, false);
  SaveDo(m_OperationName);
}

// A member's event may come while others are still open. With two members, the first event finds
// the second at 0 and ends at AllDone; the second event passes and completes the group.
void OperationGroup::On_Complete() {
  engine::Ref<OperationGroup> self(this);
  // No test of the group's own key: every call that finds the members done completes again.
  DelayStart(0.05f, [self] {
    OperationGroup* group = self.Get();
    if (!group || !group->AllDone()) return;
    group->GetDeleteItem();
    // The key is written before the chat and tweens start, so the record of completion does not
    // wait for them.
    group->SaveDo(group->m_OperationName);
    group->CompleteTween(nullptr);
  });
}

void OperationGroup::GetDeleteItem() {
  Window_Main* bag = Bag();
  if (!bag) return;
  for (const auto& name : m_DeleteItemNames) bag->DeleteItem(name);
}

// Touch is off from here until CompleteEnd turns it on again, so a step added to the chain must
// pass control on or touch stays off.
void OperationGroup::CompleteTween(std::function<void()> callBack) {
  SetCanTouch(false);
  engine::Ref<OperationGroup> self(this);
  auto next = [self] {
    if (OperationGroup* group = self.Get()) group->SceneChange();
  };
  (void)callBack;  // the group runs no callback
  operation_steps::ChatThen(*this, m_BeforChat, false, next);
}

// With isTweenFirstRun the order is switches, tweens, end chat; without it, tweens, switches, end
// chat. Both orders meet in `after`, which leads to CompleteEnd, and a group with no animation
// component skips the tween step.
void OperationGroup::SceneChange() {
  engine::Ref<OperationGroup> self(this);
  auto after = [self] {
    OperationGroup* group = self.Get();
    if (!group) return;
    auto end = [self] {
      if (OperationGroup* g = self.Get()) g->CompleteEnd(nullptr);
    };
    operation_steps::ChatThen(*group, group->m_EndChat, false, end);
  };
  auto playTweens = [self](std::function<void()> then) {
    if (OperationGroup* group = self.Get()) operation_steps::PlayTweensThen(group->m_AnimCom.Get(), std::move(then));
  };
  if (isTweenFirstRun) {
    RunTween();
    DelayStart(0, [self, after, playTweens] {
      OperationGroup* group = self.Get();
      if (!group) return;
      if (group->m_AnimCom) playTweens(after);
      else after();
    });
    return;
  }
  auto switchesThenWait = [self, after] {
    OperationGroup* group = self.Get();
    if (!group) return;
    group->RunTween();
    group->DelayStart(0, after);
  };
  if (m_AnimCom) playTweens(switchesThenWait);
  else switchesThenWait();
}

void OperationGroup::CompleteEnd(std::function<void()> callBack) {
  (void)callBack;
  if (canCall) m_CompleteCall.Invoke();
  SetCanTouch(true);
}

void OperationGroup::RunTween() { operation_steps::Apply(*this, switches(), false); }

void OperationGroup::Complete() { operation_steps::Apply(*this, switches(), true); }

void OperationGroup::FlipTween() { operation_steps::Flip(*this, switches()); }

QUORVAN_COMPONENT(OperationGroup, GameBase, FIELD(m_AfterInit), FIELD(m_OperationName), FIELD(m_OperationBase),
                  FIELD(m_LockBase), FIELD(m_DeleteItemNames), QUORVAN_LOOK_LIST_FIELDS, FIELD(isTweenFirstRun),
                  FIELD(m_BeforChat), FIELD(m_EndChat), FIELD(m_CompleteCall), METHOD(On_Complete), METHOD(DoComplete));
