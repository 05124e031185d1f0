/*
 * Combines a main bag item with one or two ingredients into a new item. ShowBagCompound opens the
 * panel for the main item, AddChildItem fills the places, and Btn_Compound tests them against the
 * recipe and plays a timed sequence that ends in the result panel. The bag changes only when the
 * player takes the result there, through a callback stored until Btn_GetItem. As the sequence
 * outlives a closing of the panel, its steps check that the panel still exists, and the last one
 * also checks that it is still the same showing.
 */
#include "scenes/bag_compound.h"

#include <algorithm>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "scenes/bag_item.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"

namespace {
// An endless turn of 360 degrees about z every 5 s, added to the light's rotation.
void TurnEndlessly(engine::RectTransform* light) {
  if (!light) return;
  engine::DORotate(light, {0, 0, 360}, 5, engine::RotateMode::LocalAxisAdd)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental);
}
void StopLight(engine::RectTransform* light) {
  // The turn loops without end, so it has to be killed by hand.
  if (light) engine::Tweens::Kill(engine::TweenTarget(light), false);
}
engine::RectTransform* RectOf(engine::Component* c) { return c ? engine::RectTransform::Of(c->gameObject()) : nullptr; }
}  // namespace

// ---- the result panel ----

void BagCompoundGetItem::ShowGetItem(const std::string& iconName, std::function<void()> getCallBack) {
  (void)iconName;
  // Kept until Btn_GetItem; showing the panel again before that replaces the waiting callback.
  _getCall = std::move(getCallBack);
  gameObject()->SetActive(true);
  if (engine::Transform* body = _BgObj.Get()) {
    body->SetLocalScale({0, 0, 0});
    engine::DOScale(body, 1.0f, 0.3f);
  }
  // Stopped first, since a panel shown twice without a take would otherwise have two turns running
  // on one light.
  StopLight(_LightImg.Get());
  TurnEndlessly(_LightImg.Get());
}

void BagCompoundGetItem::Btn_GetItem() {
  // Taken out of the member before the call, so a second press finds nothing to run and the item
  // is given once. The explicit reset is needed because a moved-from std::function need not be
  // empty.
  auto call = std::move(_getCall);
  _getCall = nullptr;
  if (call) call();
  StopLight(_LightImg.Get());
  gameObject()->SetActive(false);
}

// ---- the compound panel ----

void BagCompound::ShowBagCompound(std::shared_ptr<ItemInfo> itemInfo, Window_Main* wm,
                                  std::function<void()> closeCall) {
  // Numbers each opening, so that a running sequence can tell whether the panel has been opened
  // again since it began.
  ++showing_;
  mainItemInfo = std::move(itemInfo);
  _windowMain = wm;
  _closeCall = std::move(closeCall);
  gameObject()->SetActive(true);
  if (engine::Image* icon = _MainIcon.Get()) {
    icon->sprite = mainItemInfo ? mainItemInfo->m_Sprite : nullptr;
    Extension::Visiable(icon);
  }
  isShow = true;
  SayMissing("");
  if (engine::Transform* group = _ObjGroup.Get()) group->SetLocalScale({1, 1, 1});
  if (engine::GameObject* third = _3rdObj.Get())
    third->SetActive(mainItemInfo && mainItemInfo->m_SecondaryCompound.size() == 2);
}

void BagCompound::AddChildItem(std::shared_ptr<ItemInfo> itemInfo, BagItem* Item) {
  Window_Main* wm = _windowMain.Get();
  SayMissing("");
  // With a two-ingredient recipe the second place fills first, and later items go to the third.
  // Adding A, B and then C leaves A and C, with B unselected in the bag. With one ingredient, each
  // new item replaces the last.
  const bool two = mainItemInfo && mainItemInfo->m_SecondaryCompound.size() == 2;
  if (two && _2sdItemInfo) {
    if (wm) wm->UnSelect(_3rdBagItem.Get());
    _3rdBagItem = Item;
    _3rdItemInfo = std::move(itemInfo);
    Show3rdItem();
  } else {
    if (wm) wm->UnSelect(_2sdBagItem.Get());
    _2sdBagItem = Item;
    _2sdItemInfo = std::move(itemInfo);
    Show2sdItem();
  }
}

namespace {
void ShowPlace(engine::Image* icon, engine::Image* deleteIcon, engine::GameObject* deleteBtn,
               const std::shared_ptr<ItemInfo>& info) {
  if (icon) {
    icon->sprite = info ? info->m_Sprite : nullptr;
    Extension::Show(icon, 0.5f);
  }
  if (deleteIcon) Extension::Show(deleteIcon, 0.5f);
  if (deleteBtn) deleteBtn->SetActive(true);
}
void ClearPlace(engine::Image* icon, engine::Image* deleteIcon, engine::GameObject* deleteBtn) {
  if (icon) Extension::InVisiable(icon);
  if (deleteIcon) Extension::InVisiable(deleteIcon);
  if (deleteBtn) deleteBtn->SetActive(false);
}
}  // namespace

void BagCompound::Show2sdItem() { ShowPlace(_2sdIcon.Get(), _2sdDeleteIcon.Get(), _2sdDeleteBtn.Get(), _2sdItemInfo); }
void BagCompound::Show3rdItem() { ShowPlace(_3rdIcon.Get(), _3rdDeleteIcon.Get(), _3rdDeleteBtn.Get(), _3rdItemInfo); }

void BagCompound::Clear2sdItem() {
  SayMissing("");
  ClearPlace(_2sdIcon.Get(), _2sdDeleteIcon.Get(), _2sdDeleteBtn.Get());
  // Remembers whether the place was filled, because _2sdBagItem keeps its old value after
  // clearing. The info is dropped before UnSelect, so a call back into here from there would find
  // nothing left to unselect.
  const bool held = _2sdItemInfo != nullptr;
  _2sdItemInfo = nullptr;
  if (Window_Main* wm = _windowMain.Get(); wm && held && _2sdBagItem) wm->UnSelect(_2sdBagItem.Get());
}

void BagCompound::Clear3rdItem() {
  SayMissing("");
  ClearPlace(_3rdIcon.Get(), _3rdDeleteIcon.Get(), _3rdDeleteBtn.Get());
  const bool held = _3rdItemInfo != nullptr;
  _3rdItemInfo = nullptr;
  if (Window_Main* wm = _windowMain.Get(); wm && held && _3rdBagItem) wm->UnSelect(_3rdBagItem.Get());
}

bool BagCompound::isCompound() const {
  if (!mainItemInfo) return false;
  const auto& recipe = mainItemInfo->m_SecondaryCompound;
  if (recipe.size() == 1) return _2sdItemInfo && _2sdItemInfo->m_ItemName == recipe[0];
  if (recipe.size() != 2) return false;
  // Each ingredient is matched by its own place: two of one item do not make one of each.
  if (!_2sdItemInfo || !_3rdItemInfo) return false;
  const auto& a = _2sdItemInfo->m_ItemName;
  const auto& b = _3rdItemInfo->m_ItemName;
  // The two ingredients may be placed in either order.
  return (a == recipe[0] && b == recipe[1]) || (a == recipe[1] && b == recipe[0]);
}

// Returns how many ingredients are still to be placed, or -1 when there is no usable recipe or a
// wrong item is placed. For the recipe {A, B}, nothing placed gives 2, A gives 1, A with B gives
// 0, and A with C gives -1.
int BagCompound::MissingCount() const {
  if (!mainItemInfo) return -1;
  std::vector<std::string> wanted = mainItemInfo->m_SecondaryCompound;
  if (wanted.empty() || wanted.size() > 2) return -1;
  // A one-ingredient recipe reads the first place only, as the recipe test does.
  std::vector<const ItemInfo*> placed{_2sdItemInfo.get()};
  if (wanted.size() == 2) placed.push_back(_3rdItemInfo.get());
  for (const ItemInfo* item : placed) {
    if (!item) continue;
    auto at = std::find(wanted.begin(), wanted.end(), item->m_ItemName);
    if (at == wanted.end()) return -1;
    // Each match is used up, so a second A finds no A left and counts as wrong.
    wanted.erase(at);
  }
  return static_cast<int>(wanted.size());
}

// An empty id blanks the line and hides it.
void BagCompound::SayMissing(const std::string& id) {
  engine::Text* line = _MissingText.Get();
  if (!line) return;
  line->SetText(id.empty() ? std::string() : LanguageManager::GetText1(id));
  line->gameObject()->SetActive(!id.empty());
}

void BagCompound::Btn_Compound() {
  // Further presses are ignored until the last step of the sequence clears the flag.
  if (compounding_) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(SoundName::button);
  if (!isCompound()) {
    if (UIRoot* root = UIRoot::Instance()) root->ShowTop("合成需要的物品错误或不足!");
    // Beside the fixed text: whether the places only lack an ingredient, or hold nothing yet.
    const int missing = MissingCount();
    const bool empty = !_2sdItemInfo && !_3rdItemInfo;
    // A wrong item gets no hint beside the fixed text; the two hints cover empty places and a
    // correct but incomplete set.
    SayMissing(missing <= 0 ? "" : empty ? "Compound_Empty" : "Compound_Missing");
    return;
  }
  // A result the table lacks would take the ingredients for nothing.
  if (!GameDataManager::GetItemInfo(mainItemInfo->m_compoundName)) {
    Log::e("没有道具[" + mainItemInfo->m_compoundName + "]的配置 请检查配置表");
    return;
  }
  compounding_ = true;
  engine::Ref<BagCompound> self(this);
  auto moveTo = [](engine::Image* icon, engine::RectTransform* point) {
    if (icon && point) engine::DOAnchorPos(RectOf(icon), point->anchoredPosition(), kMoveTime);
  };
  // The icons move at 0, the light grows at kMoveTime / 2, the group shrinks 0.5 s later, the
  // result shows 0.3 s after that, and the clean-up follows after another 0.3 s. In all that is
  // kMoveTime / 2 + 1.1 s.
  engine::Sequence seq = engine::Tweens::NewSequence();
  seq.SetTarget(engine::TweenTarget(this));
  seq.AppendCallback([self, moveTo] {
    BagCompound* c = self.Get();
    if (!c) return;
    moveTo(c->_MainIcon.Get(), c->_mainPoint.Get());
    moveTo(c->_2sdIcon.Get(), c->_2sdPoint.Get());
    moveTo(c->_3rdIcon.Get(), c->_3rdPoint.Get());
  });
  seq.AppendInterval(kMoveTime / 2);
  seq.AppendCallback([self] {
    BagCompound* c = self.Get();
    if (!c || !c->_LightImg) return;
    engine::DOScale(c->_LightImg.Get(), engine::Vector3{2, 2, 2}, 0.5f);
    TurnEndlessly(c->_LightImg.Get());
  });
  seq.AppendInterval(0.5f);
  seq.AppendCallback([self] {
    BagCompound* c = self.Get();
    if (c && c->_ObjGroup) engine::DOScale(c->_ObjGroup.Get(), 0.0f, 0.3f);
  });
  seq.AppendInterval(0.3f);
  // The take is of the item compounded here, even when the panel was closed or opened for
  // another item before its result showed.
  seq.AppendCallback([self, main = mainItemInfo] {
    BagCompound* c = self.Get();
    if (!c) return;
    // Held apart from the panel, since the take runs at the player's press, when the panel may
    // already be closed.
    engine::Ref<Window_Main> wmRef = c->_windowMain;
    auto take = [main, wmRef] {
      Window_Main* wm = wmRef.Get();
      if (!wm || !main) return;
      // The result goes in before the ingredients come out. An item that cannot be deleted is
      // logged and the rest are still removed.
      wm->GetItem(main->m_compoundName, true);
      for (const auto& name : main->m_SecondaryCompound)
        if (!wm->DeleteItem(name, false))
          Log::Fault(FaultKind::Content, "BagCompound", "the bag no longer holds " + name);
      if (!wm->DeleteItem(main->m_ItemName, false))
        Log::Fault(FaultKind::Content, "BagCompound", "the bag no longer holds " + main->m_ItemName);
    };
    if (BagCompoundGetItem* result = c->_CompoundGetItem.Get()) {
      // The panel shows what the player is about to take.
      if (engine::Image* icon = result->_Icon.Get(); icon && main) {
        std::shared_ptr<ItemInfo> made = GameDataManager::GetItemInfo(main->m_compoundName);
        icon->sprite = made ? made->m_Sprite : nullptr;
        icon->preserveAspect = true;
      }
      result->ShowGetItem("", take);
    } else {
      Log::Fault(FaultKind::Template, "BagCompound", "no compound result panel");
    }
  });
  seq.AppendInterval(0.3f);
  // `showing` is fixed when the sequence is built. If that was opening 3 and the panel has since
  // been reopened as 4, the numbers differ and the new showing stays open.
  seq.AppendCallback([self, showing = showing_] {
    BagCompound* c = self.Get();
    if (!c) return;
    c->compounding_ = false;
    // Back to nothing, so that the next compounding can grow the light again.
    if (engine::RectTransform* light = c->_LightImg.Get()) light->SetLocalScale({0, 0, 0});
    c->ResetIcons();
    // The player may have closed it and opened it for another item meanwhile.
    if (c->showing_ == showing && c->isShow) c->Btn_Close();
  });
}

// Undoes the icons' move towards their meeting points, so the next showing starts from the resting
// layout.
void BagCompound::ResetIcons() {
  for (engine::Image* icon : {_MainIcon.Get(), _2sdIcon.Get(), _3rdIcon.Get()}) {
    engine::RectTransform* rect = RectOf(icon);
    if (!rect) continue;
    rect->SetAnchoredPosition({0, 0});
    rect->SetLocalScale({1, 1, 1});
  }
}

void BagCompound::Btn_Close() {
  SayMissing("");
  // The places are cleared through these methods and not just emptied, so that the bag unselects
  // the items too.
  Clear2sdItem();
  Clear3rdItem();
  mainItemInfo = nullptr;
  isShow = false;
  if (engine::Image* icon = _MainIcon.Get()) Extension::InVisiable(icon);
  StopLight(_LightImg.Get());
  if (_closeCall) {
    // Called through a copy, because the callback might open the panel again and so replace
    // _closeCall while it is running.
    auto call = _closeCall;
    call();
  }
  gameObject()->SetActive(false);
}

QUORVAN_COMPONENT(BagCompoundGetItem, engine::Behaviour, FIELD(_LightImg), FIELD(_Icon), FIELD(_BgObj),
                  METHOD(Btn_GetItem));
QUORVAN_COMPONENT(BagCompound, engine::Behaviour, FIELD(_LightImg), FIELD(_ObjGroup), FIELD(_MainIcon),
                  FIELD(_mainPoint), FIELD(_2sdIcon), FIELD(_2sdDeleteIcon), FIELD(_2sdDeleteBtn), FIELD(_2sdPoint),
                  FIELD(_3rdObj), FIELD(_3rdIcon), FIELD(_3rdDeleteIcon), FIELD(_3rdDeleteBtn), FIELD(_3rdPoint),
                  FIELD(_CompoundGetItem), FIELD(_MissingText), METHOD(Btn_Compound), METHOD(Btn_Close),
                  METHOD(Clear2sdItem), METHOD(Clear3rdItem));
