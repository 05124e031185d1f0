/*
 * Carries a scene operation from the tap to its saved result. CompleteTween turns touch off and
 * plays the first chat, SceneChange runs animations and switches, ChatAfter plays the last chat,
 * and CompleteEnd settles the items, writes the done value and fires the events. Each stage hands
 * the next one on as a callback that looks its object up again through a Ref, and the chain stops
 * when that gives null. Init is the other way in: a saved 1 brings back the final look without
 * going through those stages.
 */
#include "scenes/operation_base.h"

#include <map>

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/config_language_data.h"
#include "gamedata/language_manager.h"
#include "scenes/bag_item.h"
#include "scenes/operation_steps.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

// The key comes through a hook in UiLinks, and stays empty when the reference gives no pop-up or
// the hook is not set.
std::string LockKey(const LockRef& lock) {
  std::string key;
  if (BagPopBase* pop = lock.Get())
    if (UiLinks::Game::LockKey) UiLinks::Game::LockKey(pop, key);
  return key;
}

// An empty list holds by itself, so a rule with just an item name applies at once, while an empty
// operation or lock reference makes the rule fail. Operation values above 0 pass: a 2 is enough
// here, although Init would not restore it.
bool DeleteItem::ConditionsHold() const {
  for (const auto& op : m_OperationCompletes)
    if (!op || op->m_Value() <= 0) return false;
  // Solved: the lock's key read as a Boolean.
  for (const auto& lock : m_LockCompletes)
    if (!lock || !DataMgr::GetBool(LockKey(lock), false)) return false;
  for (const auto& key : m_KeyCompletes)
    if (!DataMgr::IsDo(key)) return false;
  return true;
}

int OperationBase::m_Value() const { return DataMgr::GetInt(m_OperationName, 0); }

void OperationBase::Setm_Value(int value) { DataMgr::SaveDo(m_OperationName, std::to_string(value)); }

std::string OperationBase::DisplayName(const engine::GameObject& go) {
  // The tap reaches the nearest operation upward, as the event system delivers it.
  for (const engine::GameObject* g = &go; g; g = g->parent()) {
    const auto* op = g->GetComponent<OperationBase>();
    if (!op) continue;
    const auto& table = LanguageManager::LanguageData();
    if (!table) return {};
    // A text the language table has under the key, else nothing. Asked every frame, so the
    // table is asked without the warning the game's lookup logs for a missing key.
    auto named = [&](const std::string& key) {
      const LanguageInfo* row = key.empty() ? nullptr : table->FindText(key);
      return row ? LanguageManager::GetLanguageText(row) : std::string();
    };
    // The first text found wins: if the first item has no row and the second has one, the second's
    // text is returned. The walk ends at this operation either way, so operations further up are
    // not asked even when the answer is empty.
    for (const std::string& item : op->m_GetItemNames)
      if (std::string text = named(item); !text.empty()) return text;
    // Else the object's own name, where the table names the object.
    return named(g->name());
  }
  return {};
}

void OperationBase::Init() {
  GameBase::Init();
  // Both are looked up before the saved value is tested, because the restore needs the animation
  // component, and SceneChange later picks its path by which of the two exist.
  m_EngineAnimCom = GetComponent<EngineAnimComponent>();
  m_AnimCom = GetComponent<AnimationComponent>();
  if (AnimationComponent* anim = m_AnimCom.Get()) anim->InitSequence();
  // Only exactly 1 restores: "2" counts as done elsewhere, not here.
  if (m_Value() == 1) {
    if (AnimationComponent* anim = m_AnimCom.Get()) anim->SetComplete();
    Complete();
  }
  // Runs after the restore, whether or not this operation is done; an empty entry is logged and
  // skipped so that the ones behind it still get their Init.
  for (const auto& entry : m_AfterInit) {
    if (!entry) {
      Log::e(name() + "是这个东西没有");
      continue;
    }
    entry->Init();
  }
}

// ---- the tap and the item test ----

bool OperationBase::DoneLogged() const {
  if (m_Value() != 1) return false;
  Log::i("已经完成了:" + m_OperationName);
  return true;
}

void OperationBase::ShowTopTip(const std::string& id) {
  if (id.empty()) return;
  if (UIRoot* root = UIRoot::Instance()) root->ShowTopID(id, true);
}

void OperationBase::TapComplete(const std::string& soundName, const std::string& failSoundName,
                                std::function<void()> callBack) {
  if (DoneLogged()) return;
  SoundManager* sound = SoundManager::Instance();
  // The test shows its own tip when it fails, so the other branch adds only the sound. callBack is
  // then dropped and does not run.
  if (IsItemSelect(true)) {
    if (sound && !soundName.empty()) sound->PlayEffect(soundName);
    CompleteTween(std::move(callBack));
  } else if (sound && !failSoundName.empty()) {
    sound->PlayEffect(failSoundName);
  }
}

// The order picks the tip. With nothing selected the first test fails and the second is not run;
// only a selected item gets as far as being compared, so one tap asks for one tip at most.
bool OperationBase::IsItemSelect(bool showTip) { return IsSelectItem(showTip) && !IsSelectFailedItem(showTip); }

namespace {
// The chat when set (saved as watched), else the top text when set.
void ShowTip(GameBase& self, const std::string& chatId, const std::string& textId) {
  if (!chatId.empty()) {
    self.StartChat(chatId, nullptr, true);
  } else if (!textId.empty()) {
    if (UIRoot* root = UIRoot::Instance()) root->ShowTopID(textId, true);
  }
}
}  // namespace

bool OperationBase::IsSelectItem(bool showTip) {
  if (m_SelectItem.m_ItemName.empty()) return true;
  Window_Main* bag = Bag();
  if (bag && bag->IsSelectItem()) return true;
  if (showTip) ShowTip(*this, m_SelectItem.m_NoSelectItemChatID, m_SelectItem.m_NoSelectItemTextID);
  return false;
}

bool OperationBase::IsSelectFailedItem(bool showTip) {
  if (m_SelectItem.m_ItemName.empty()) return false;
  Window_Main* bag = Bag();
  // False here means "not a wrong item", which also covers a missing bag and an empty selection.
  // It proves the right item is selected only after IsSelectItem has passed.
  if (!bag || bag->IsSelect(m_SelectItem.m_ItemName)) return false;
  if (!bag->IsSelectItem()) return false;
  if (showTip) ShowTip(*this, m_SelectItem.m_FailedChatID, m_SelectItem.m_FailedTopTextId);
  return true;
}

// ---- the pipeline ----

void OperationBase::CompleteTween(std::function<void()> callBack) {
  // The done value is written only at the end of the pipeline, so DoneLogged cannot stop a second
  // tap while chats and animations run. Touch stays off until CompleteEnd turns it on again.
  SetCanTouch(false);
  engine::Ref<OperationBase> self(this);
  auto next = [self, callBack] {
    if (OperationBase* op = self.Get()) op->SceneChange(callBack);
  };
  operation_steps::ChatThen(*this, m_BeforChat, true, next);
}

void OperationBase::SceneChange(std::function<void()> callBack) {
  engine::Ref<OperationBase> self(this);
  auto after = [self, callBack] {
    if (OperationBase* op = self.Get()) op->ChatAfter(callBack);
  };
  auto playTweens = [self](std::function<void()> then) {
    if (OperationBase* op = self.Get()) operation_steps::PlayTweensThen(op->m_AnimCom.Get(), std::move(then));
  };

  // Here the switches start before the animation, and m_AnimBeforAction is not applied. With both
  // animation components present only m_AnimCom plays, unlike the order below, which plays both.
  if (isTweenFirstRun) {
    RunTween();
    DelayStart(0, [self, after, playTweens] {
      OperationBase* op = self.Get();
      if (!op) return;
      if (op->m_AnimCom) playTweens(after);
      else if (EngineAnimComponent* engineAnim = op->m_EngineAnimCom.Get()) engineAnim->PlayAnim(after);
      else after();
    });
    return;
  }

  ActiveObject(m_AnimBeforAction.m_ObjActiveTrue, true);
  ActiveObject(m_AnimBeforAction.m_ObjActiveFalse, false);
  // Kept as one callback so that each animation path below ends the same way: switches first, then
  // DelayStart, then the closing chat.
  auto switchesThenWait = [self, after] {
    OperationBase* op = self.Get();
    if (!op) return;
    op->RunTween();
    op->DelayStart(0, after);
  };
  // With both components the engine animation plays first, the tweens follow when it ends, and the
  // switches come last.
  if (m_AnimCom && m_EngineAnimCom) {
    m_EngineAnimCom->PlayAnim([playTweens, switchesThenWait] { playTweens(switchesThenWait); });
  } else if (m_AnimCom) {
    playTweens(switchesThenWait);
  } else if (m_EngineAnimCom) {
    m_EngineAnimCom->PlayAnim(switchesThenWait);
  } else {
    switchesThenWait();
  }
}

void OperationBase::ChatAfter(std::function<void()> callBack) {
  engine::Ref<OperationBase> self(this);
  auto end = [self, callBack] {
    if (OperationBase* op = self.Get()) op->CompleteEnd(callBack);
  };
  operation_steps::ChatThen(*this, m_EndChat, true, end);
}

void OperationBase::CompleteEnd(std::function<void()> callBack) {
  // The result is ignored on purpose of the touch lock: touch comes back even when the item step
  // refused, and since the value is then not set to 1 the operation can be tried again.
  CompleteEndSaved(callBack);
  SetCanTouch(true);
}

bool OperationBase::CompleteEndSaved(const std::function<void()>& callBack) {
  // Fires ahead of the item step, so its listeners run even when the items are refused and nothing
  // is saved. A retry fires it again.
  m_NoSaveDataCompleteCall.Invoke();
  // A refusal leaves before the reset, the done value, the completion event and callBack.
  if (!GetDeleteItem()) {
    Log::e("获得||删除道具失败! 当前操作不保存!");
    return false;
  }
  // The reset comes before this operation's own 1, so if both names are the same key the 1 is what
  // remains.
  if (!m_DeleteOperationName.empty()) DataMgr::SaveDo(m_DeleteOperationName, "0");
  Setm_Value(1);
  // Listeners and callBack run after the write, so they already read this operation as done.
  m_CompleteCall.Invoke();
  if (callBack) callBack();
  return true;
}

// ---- the item step ----

bool OperationBase::GetDeleteItem() { return ItemStep(true, true, true); }

// The pop-up argument has no effect here, because with apply false the step returns before an item
// is given.
bool OperationBase::CanGetDeleteItem() { return ItemStep(true, false, false); }

// Works in two passes: the steps are first played through on a tally of the bag, and only when all
// of them pass, and apply is set, are they carried out on the bag itself.
bool OperationBase::ItemStep(bool withPop, bool apply, bool log) {
  Window_Main* bag = Window_Main::GetWindow();
  const bool touchesBag = !m_GetItemNames.empty() || !m_DeleteItemNames.empty() ||
                          (m_SelectItem.m_IsUseDelete && !m_SelectItem.m_ItemName.empty());
  std::vector<const DeleteItem*> rules;
  // Rules that do not hold are dropped here and never demand their item. CompleteEndSaved calls
  // this before writing the 1, so a rule that lists this same operation sees its old value.
  for (const DeleteItem& rule : m_DeleteItems)
    if (!rule.m_ItemName.empty() && rule.ConditionsHold()) rules.push_back(&rule);
  if (!bag) {
    // Without a bag, an operation that moves no items still succeeds; one item name or one rule
    // that holds is enough to refuse.
    if (!touchesBag && rules.empty()) return true;
    if (log)
      Log::Fault(FaultKind::Program, *this, "OperationBase", m_OperationName,
                 "no main window; no item is got or deleted");
    return false;
  }

  // The bag as the steps would leave it, so a failing step changes nothing and a retry
  // never gives an item twice.
  std::map<std::string, int> count;
  for (const auto& slot : bag->m_ItemList)
    if (slot && slot->m_Info()) ++count[slot->m_Info()->m_ItemName];
  auto take = [&count](const std::string& name) {
    auto it = count.find(name);
    if (it == count.end() || it->second <= 0) return false;
    --it->second;
    return true;
  };
  const bool useDelete = m_SelectItem.m_IsUseDelete && !m_SelectItem.m_ItemName.empty();
  if (useDelete) take(m_SelectItem.m_ItemName);  // a missing item is ignored here
  // Gains are tallied before the deletions, so an item got here may be deleted in the same step:
  // an empty bag passes "get A, delete A". Copies count singly: with one B in the bag, deleting B
  // twice fails on the second take, as does deleting B once after the use-delete has taken it.
  for (const auto& name : m_GetItemNames) {
    if (!GameDataManager::GetBagItemInfo(name)) {
      if (log) Log::e("没有对应要获得的道具:" + name);
      return false;
    }
    ++count[name];
  }
  for (const auto& name : m_DeleteItemNames)
    if (!take(name)) {
      if (log) Log::e("没有对应要删除的道具:" + name);
      return false;
    }
  std::vector<std::string> ruleDeletes;
  for (const DeleteItem* rule : rules) {
    if (!take(rule->m_ItemName)) {
      if (log) Log::e("没有对应要删除的道具:" + rule->m_ItemName);
      return false;
    }
    ruleDeletes.push_back(rule->m_ItemName);
  }
  if (!apply) return true;

  // The order matches the tally, so each deletion below finds the counts it was checked against.
  // This call is made even when the tally did not find the item.
  if (useDelete) bag->DeleteItem(m_SelectItem.m_ItemName);
  for (const auto& name : m_GetItemNames) bag->GetItem(name, withPop);
  for (const auto& name : m_DeleteItemNames) bag->DeleteItem(name);
  for (const auto& name : ruleDeletes) bag->DeleteItem(name);
  return true;
}

// ---- switches ----

void OperationBase::RunTween() { operation_steps::Apply(*this, switches(), false); }

// Takes its lists from switches(), as RunTween and FlipTween do, so a restored object ends with
// the same switches as one completed in play.
void OperationBase::Complete() { operation_steps::Apply(*this, switches(), true); }

void OperationBase::FlipTween() { operation_steps::Flip(*this, switches()); }

QUORVAN_COMPONENT(OperationBase, GameBase, FIELD(m_AfterInit), FIELD(m_OperationName), FIELD(m_DeleteOperationName),
                  FIELD(m_SelectItem), FIELD(m_GetItemNames), FIELD(m_DeleteItemNames), FIELD(m_DeleteItems),
                  QUORVAN_LOOK_LIST_FIELDS, FIELD(m_AnimBeforAction), FIELD(isTweenFirstRun), FIELD(m_BeforChat),
                  FIELD(m_EndChat), FIELD(m_NoSaveDataCompleteCall), FIELD(m_CompleteCall), METHOD(DoCompleteTween),
                  METHOD(Complete), METHOD(FlipTween));
QUORVAN_COMPONENT(ChapterOperationDatas, engine::Behaviour, FIELD(m_ChapterOperationDatas));

namespace {
// The interface reads an operation's value, and a pop-up's opening rule its key.
const UiLinks::Owner kOperationUiLinks([] {
  // A dynamic_cast of null gives null, so a null component reads as 0, just like one of another
  // type.
  UiLinks::OperationValue = [](engine::Component* c) {
    auto* op = dynamic_cast<OperationBase*>(c);
    return op ? op->m_Value() : 0;
  };
});
[[maybe_unused]] const bool kOperationUiCalls = (
    UiLinks::Game::OperationKey =
        [](GameBase* entry, std::string& key) {
          // The entry itself is tried first, then an operation on the same object. The entry must
          // not be null, and key is left unchanged when the result is false.
          auto* op = dynamic_cast<OperationBase*>(entry);
          if (!op) op = entry->GetComponent<OperationBase>();
          if (!op) return false;
          key = op->m_OperationName;
          return true;
        },
    true);
}  // namespace
