#pragma once
// An operation group: a scene object that completes by itself once every member operation
// and lock is done, through a reduced copy of the operation pipeline.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "ui/anim_components.h"
#include "ui/drag_base.h"
#include "scenes/delete_item.h"
#include "scenes/operation_steps.h"
#include "ui/game_base.h"

class OperationBase;

class OperationGroup : public GameBase, public operation_steps::LookLists {
 public:
  using GameBase::Init;
  // Initialises the members; with all of them done the final state is shown at once and the
  // group's key written, and a later completion fires no event.
  void Init() override;
  virtual void CompleteTween(std::function<void()> callBack);
  virtual void Complete();
  // Fires the event (unless complete at load) and releases touch; the callback is not run.
  virtual void CompleteEnd(std::function<void()> callBack);
  virtual void FlipTween();

  // Bound to the members' completion events: 0.05 s later, with every member done, the
  // items leave the bag, the key is written and the pipeline runs.
  void On_Complete();
  // The final state at once, and the key.
  void DoComplete();
  // Removes the listed items; those not in the bag are ignored.
  void GetDeleteItem();
  // Every member operation above 0 and every member lock's key done.
  bool AllDone() const;

  std::vector<engine::Ref<GameBase>> m_AfterInit;
  std::string m_OperationName;
  std::vector<engine::Ref<OperationBase>> m_OperationBase;
  std::vector<LockRef> m_LockBase;
  std::vector<std::string> m_DeleteItemNames;
  bool isTweenFirstRun = false;
  std::string m_BeforChat;
  std::string m_EndChat;
  EventTrigger m_CompleteCall;
  engine::Ref<AnimationComponent> m_AnimCom;
  bool canCall = true;

 private:
  void RunTween();
  void SceneChange();
};
