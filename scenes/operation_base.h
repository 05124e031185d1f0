#pragma once
// A scene operation: a tappable scene object whose whole saved state is one chapter key, with
// the one completion pipeline (chat before, scene change, chat after, items, done flag,
// events) and the restore of a done operation at load.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#include "scenes/delete_item.h"
#include "scenes/oper_select_item.h"
#include "scenes/operation_steps.h"
#include "ui/anim_components.h"
#include "ui/drag_base.h"
#include "ui/game_base.h"

class OperationBase : public GameBase, public engine::IPointerClickHandler, public operation_steps::LookLists {
 public:
  using GameBase::Init;
  // Restores the saved state: a value of exactly 1 shows the final state at once.
  void Init() override;
  // The overridable tap handler; each tappable kind supplies its own.
  void OnPointerClick(engine::PointerEventData& eventData) override { (void)eventData; }
  // The pipeline; `callBack` (may be empty) runs once the done flag is written.
  virtual void CompleteTween(std::function<void()> callBack);
  void DoCompleteTween() { CompleteTween(nullptr); }
  // The final state at once: no fades, no chats, nothing saved.
  virtual void Complete();
  // Items, done flag, events; the pipeline's last step.
  virtual void CompleteEnd(std::function<void()> callBack);
  // The switches reversed, with fades.
  virtual void FlipTween();
  // The item step. Every step is first checked against the bag as the steps would leave it;
  // when one fails nothing in the bag changes.
  virtual bool GetDeleteItem();
  // Whether the item step would succeed now, without changing or logging anything.
  bool CanGetDeleteItem();

  // The item test of the taps: no item needed, or the required item is the selected one.
  bool IsItemSelect(bool showTip);
  bool IsSelectItem(bool showTip);
  bool IsSelectFailedItem(bool showTip);

  // What a person reads on a tappable object drawn without its picture: the localised name
  // of the item the object gives, else the language table's text under the object's name, or
  // "" (an internal name never reaches the screen).
  static std::string DisplayName(const engine::GameObject& go);

  // The integer value of the operation's key (0 when absent or not a number).
  int m_Value() const;
  // Stored as decimal text under the key, through the chapter write path.
  void Setm_Value(int value);

  std::vector<engine::Ref<GameBase>> m_AfterInit;
  std::string m_OperationName;
  std::string m_DeleteOperationName;
  OperSelectItem m_SelectItem;
  std::vector<std::string> m_GetItemNames;
  std::vector<std::string> m_DeleteItemNames;
  std::vector<DeleteItem> m_DeleteItems;
  AnimBeforAction m_AnimBeforAction;
  bool isTweenFirstRun = false;
  std::string m_BeforChat;
  std::string m_EndChat;
  EventTrigger m_NoSaveDataCompleteCall;
  EventTrigger m_CompleteCall;
  engine::Ref<AnimationComponent> m_AnimCom;
  engine::Ref<EngineAnimComponent> m_EngineAnimCom;

 protected:
  // The tap every kind follows: done only logs; the item test with tips runs the pipeline
  // after `soundName`, otherwise `failSoundName` plays (empty names play nothing).
  void TapComplete(
      const std::string& soundName, const std::string& failSoundName, std::function<void()> callBack = [] {});
  // The interface root's top text of that id; an empty id shows nothing.
  static void ShowTopTip(const std::string& id);
  // The taps' done test: a value of exactly 1 logs "已经完成了:" with the key.
  bool DoneLogged() const;
  // The switches, with 1 s fades.
  void RunTween();
  // The item step; `withPop` gives the items with their pop-up (a Normal one is selected and
  // its hint shown). With `apply` false it only checks, and `log` says whether failures log.
  bool ItemStep(bool withPop, bool apply, bool log);
  // The completion step without the final release of game touch; true when it was saved.
  bool CompleteEndSaved(const std::function<void()>& callBack);

 private:
  void SceneChange(std::function<void()> callBack);
  void ChatAfter(std::function<void()> callBack);
};

// One item use of the multiple-items operation.
struct OperationInfo : operation_steps::LookLists {
  std::string m_OperationName;
  std::string m_DeleteOperationName;
  std::string m_NeedSelectItemName;
  std::string m_FailedTopTextId;
  std::vector<std::string> m_GetItemNames;
  std::vector<std::string> m_DeleteItemNames;
  std::string m_EndChat;
  EventTrigger m_CompleteCall;
};

// An item-combination rule; nothing reads it.
struct CSInfo {
  std::string m_Part1Name;
  bool m_Destroy1 = true;
  std::string m_Part2Name;
  bool m_Destroy2 = true;
  std::vector<std::string> m_CombiName;
};

// A chapter's list of operations; nothing reads it.
class ChapterOperationDatas : public engine::Behaviour {
 public:
  std::vector<engine::Ref<OperationBase>> m_ChapterOperationDatas;
};

QUORVAN_RECORD(DeleteItem, FIELD(m_ItemName), FIELD(m_OperationCompletes), FIELD(m_LockCompletes),
               FIELD(m_KeyCompletes));
QUORVAN_RECORD(OperationInfo, FIELD(m_OperationName), FIELD(m_DeleteOperationName), FIELD(m_NeedSelectItemName),
               FIELD(m_FailedTopTextId), FIELD(m_GetItemNames), FIELD(m_DeleteItemNames), QUORVAN_LOOK_LIST_FIELDS,
               FIELD(m_EndChat), FIELD(m_CompleteCall));
QUORVAN_RECORD(CSInfo, FIELD(m_Part1Name), FIELD(m_Destroy1), FIELD(m_Part2Name), FIELD(m_Destroy2),
               FIELD(m_CombiName));
