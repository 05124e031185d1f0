/*
 * Runs the bag column, the panels its items open, and the phone, hint and map buttons around it.
 * Init makes the empty slots and fills them from the saved bag; later items come in through
 * GetItem and leave through RemoveItem, which keep m_ItemCount, the save data and the column's
 * scroll in step. A tap goes through SelectItem, which compares the slot with selected_ and hands
 * over to A for a new item or B for a repeated tap. m_SecondSelect marks the slot whose hint panel
 * is open. Delayed work holds Refs and checks them, since the window may be gone by then.
 */
#include "scenes/window_main.h"

#include <algorithm>

#include "engine/templates/template.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/event_system.h"
#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "foundation/platform.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/config_table.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/tip_manager.h"
#include "platform/analytics/game_analysis.h"
#include "platform/qsdk.h"
#include "scenes/bag_compound.h"
#include "scenes/bag_item.h"
#include "scenes/scene_links.h"
#include "scenes/window_item_hint.h"
#include "ui/floating_images.h"
#include "ui/pop_mgr.h"
#include "ui/sound_manager.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {
constexpr const char* kPhoneShake = "手机晃动动画";
constexpr const char* kTipsLamp = "提醒灯泡动画";

// A template's animator without the state gets it as a looping placeholder clip.
void EnsureState(engine::Animator* animator, const char* state, const char* controllerName) {
  if (!animator || animator->HasState(0, state)) return;
  if (!animator->controller) animator->controller = engine::AnimatorController::Create(controllerName);
  animator->controller->AddState(state, engine::AnimationClip::Create(state, 0.5f, true));
}

void PlaySound(const std::string& name) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(name);
}
void PlaySound(SoundName name) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(name);
}
// Here on means blocked, hence the inversion for SetTouch. The first two flags choose which layers
// change, and a layer not chosen keeps its state: Blockers(true, false, true) stops touches on the
// interface and leaves the scene's alone. Each blocking call needs a matching one with on false.
void Blockers(bool ui, bool game, bool on) {
  if (ui) UIRoot::SetTouch(UIRoot::TouchLayer::UI, !on);
  if (game) UIRoot::SetTouch(UIRoot::TouchLayer::Scene, !on);
}
engine::Camera* UICamera() {
  UIRoot* root = UIRoot::Instance();
  engine::Transform* t = root ? root->Camera1.Get() : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Camera>() : nullptr;
}
engine::Vector2 PointerScreen() {
  const engine::Vector3 p = engine::Input::mousePosition();
  return {p.x, p.y};
}
}  // namespace

// ---- the window ----

Window_Main* Window_Main::GetWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->GetWindow<Window_Main>(WindowName::Window_Main) : nullptr;
}

Window_Main* Window_Main::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_Main>(WindowName::Window_Main) : nullptr;
}

void Window_Main::CloseWindow() {
  if (WindowManager* wm = WindowManager::Instance()) wm->CloseWindow(WindowName::Window_Main, false);
}

void Window_Main::Init(WindowName Name) {
  WindowBase::Init(Name);
  m_CanvasGroup = GetComponent<engine::CanvasGroup>();
  isOpenItemHint_ = false;
  // The empty slots must exist before ResetBagInfo fills them. GetItem makes further slots when
  // all of these are taken.
  for (int i = 0; i < ItemCount; ++i) AddItem();
  ResetBagInfo();
  if (WindowBase* phone = m_Phone.Get()) phone->Init(WindowName::Window_Phone);
  RefreLanguage();
  if (SceneLinks::ListenLanguageChange) SceneLinks::ListenLanguageChange(this, [this] { RefreLanguage(); });
  RefreGold();
  UnlockMap();
  EnsureState(m_PhoneAnimator.Get(), kPhoneShake, "PhoneButton");
  // Speed 0 holds the phone still until CheckNew finds something new. The lamp below waits in the
  // same way for TipsTipsOn.
  if (engine::Animator* shake = m_PhoneAnimator.Get()) shake->SetSpeed(0);
  EnsureState(m_TipsLightAnim.Get(), kTipsLamp, "TipsLamp");
  if (engine::Animator* lamp = m_TipsLightAnim.Get()) lamp->SetSpeed(0);
  if (auto* runner = Q_SDK::DelayCallAction::Instance())
    runner->AddCoroutine("TipsTips", TipsTipsOn(engine::Ref<Window_Main>(this)));
  m_EffectCamera = UICamera();
  if (engine::RectTransform* ring = m_ClickEffectTrans.Get()) {
    m_ClickTweener = engine::Tweens::NewSequence();
    // The sequence is kept after it ends, because ShowClickEffect restarts this same one for each
    // press. The spin lasts 0.5 s; the shrink and the fade start at 0.1 s and last 0.4 s, so all
    // three end together.
    m_ClickTweener.SetAutoKill(false).SetTarget(engine::TweenTarget(this));
    m_ClickTweener.Append(
        engine::DORotate(ring, {0, 0, -360}, 0.5f, engine::RotateMode::FastBeyond360).SetEase(engine::Ease::Linear));
    m_ClickTweener.Insert(0.1f, engine::DOScale(ring, 0.0f, 0.4f));
    if (auto* image = ring->gameObject()->GetComponent<engine::Image>())
      m_ClickTweener.Insert(0.1f, engine::DOFade(image, 0, 0.4f));
    // Starts invisible.
    m_ClickTweener.Complete(true);
  }
}

void Window_Main::Open() { WindowBase::Open(); }

void Window_Main::Close() {
  WindowBase::Close();
  if (auto* runner = Q_SDK::DelayCallAction::Instance()) runner->RemoveAllCoroutine();
}

void Window_Main::Update() {
  // True only in the frame the press begins, so holding the button down does not restart the ring.
  if (engine::Input::GetMouseButtonDown(0)) ShowClickEffect();
}

// Hides the window through its canvas group while the game object stays active, so Update and the
// running tweens go on. Interaction and raycasts go off with the alpha, or the invisible window
// would still catch taps.
void Window_Main::SetVisible(bool value) {
  engine::CanvasGroup* group = m_CanvasGroup.Get();
  if (!group) return;
  group->alpha = value ? 1.0f : 0.0f;
  group->interactable = value;
  group->blocksRaycasts = value;
}

void Window_Main::UnlockMap() {
  // The button follows a saved flag named after the current chapter: in chapter 2 it is
  // "Mission2MapUnlock".
  if (engine::GameObject* map = m_MapBtn.Get())
    map->SetActive(DataMgr::IsDo("Mission" + std::to_string(DataMgr::NowChapter()) + "MapUnlock"));
}

void Window_Main::RefreGold() {
  if (engine::Text* gold = m_GoldNum.Get()) gold->SetText(std::to_string(DataMgr::Gold()));
}

void Window_Main::RefreLanguage() {
  if (engine::Text* t = m_PhoneButtonText.Get()) Extension::SetText(t, "156");
  if (engine::Text* t = m_TipsButtonText.Get()) Extension::SetText(t, "116");
}

// ---- slots ----

BagItem* Window_Main::AddItem() {
  engine::GameObject* prefab = m_BagItemPrefab.Get();
  engine::RectTransform* column = m_VerticalTrans.Get();
  if (!prefab || !column) {
    Log::Fault(FaultKind::Template, "Window_Main", "no bag slot template");
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(prefab, column, false);
  go->SetActive(true);
  auto* slot = go->GetComponent<BagItem>();
  if (!slot) {
    Log::Fault(FaultKind::Template, "Window_Main", "the bag slot template has no BagItem");
    // Destroyed at once, or an object without a BagItem would stay in the column and take up room
    // there.
    engine::Destroy(go);
    return nullptr;
  }
  slot->Init(this);
  slot->Clear();
  m_ItemList.emplace_back(slot);
  return slot;
}

// Slides the column to y in 0.1 s. An earlier slide is killed first so that two tweens do not pull
// the column to different places. The scroll rect is clamped during the slide and turns elastic
// again when it ends.
void Window_Main::ScrollTo(float y) {
  engine::RectTransform* column = m_VerticalTrans.Get();
  if (!column) return;
  engine::ScrollRect* scroll = m_ScroolRect.Get();
  if (scroll) scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  engine::Tweens::Kill(engine::TweenTarget(column), false);
  engine::Ref<engine::ScrollRect> scrollRef(scroll);
  engine::DOAnchorPosY(column, y, 0.1f).OnComplete([scrollRef] {
    if (engine::ScrollRect* s = scrollRef.Get()) s->movementType = engine::ScrollRect::MovementType::Elastic;
  });
}

// Puts the item into the first empty slot, or into a new one if the bag is full. The other ways of
// adding an item end here. SaveData is false when the bag is restored from the save, as the item
// is recorded there already. Duplicates are not looked for: a second call with the same item fills
// a second slot.
BagItem* Window_Main::GetItem(std::shared_ptr<ItemInfo> Info, bool Floating, bool SaveData) {
  if (!Info) {
    Log::Fault(FaultKind::Program, "Window_Main", "GetItem without item information");
    return nullptr;
  }
  BagItem* slot = nullptr;
  for (const auto& s : m_ItemList)
    if (s && !s->m_Info()) {
      slot = s.Get();
      break;
    }
  if (!slot) slot = AddItem();
  if (!slot) return nullptr;
  if (SaveData) GameDataManager::SaveGetBagData(Info->m_ItemName);
  ++m_ItemCount;
  slot->Refresh(Info);
  Sort();
  // Scrolls by the number of items beyond ItemCount, to bring the last one into view: with two too
  // many and a spacing of 100 the column goes to y = 200.
  if (m_ItemCount > ItemCount) ScrollTo(static_cast<float>(m_ItemSpacing * (m_ItemCount - ItemCount)));
  // With Floating the slot's icon is shown by FloatingImage when the flying picture lands; without
  // it the icon must be shown here. The delayed call holds Refs because the window or the slot may
  // be destroyed before it runs.
  if (Floating) {
    PlaySound(SoundName::pickup);
    engine::Ref<Window_Main> self(this);
    engine::Ref<BagItem> slotRef(slot);
    if (CoroutineManager* runner = CoroutineManager::Instance())
      runner->DelayStart(1, [self, slotRef] {
        if (Window_Main* bag = self.Get(); bag && slotRef) bag->FloatingImage(slotRef.Get());
      });
  } else {
    slot->ShowIcon(true);
  }
  return slot;
}

// Adds an item picked up in play, saved and with the flying picture. With showPop an item of type
// Normal is also selected and its hint panel opened, without passing through SelectItem.
BagItem* Window_Main::GetItem(const std::string& itemName, bool showPop) {
  std::shared_ptr<ItemInfo> info = GameDataManager::GetItemInfo(itemName);
  if (!info) {
    Log::e("没有道具[" + itemName + "]的配置 请检查配置表");
    return nullptr;
  }
  BagItem* slot = GetItem(info, true, true);
  if (slot && showPop && info->m_ItemType == ItemType::Normal) {
    // Takes the selection and the compound marks off the slots before the new one is selected;
    // UnSelect also resets m_SecondSelect, so that is set afterwards.
    for (const auto& s : m_ItemList) UnSelect(s.Get());
    slot->Select();
    slot->ShowCheck(true);
    SetSelected(slot);
    // Marks the slot as the one in the hint panel: Btn_GetItemHint buys for it, and the next tap
    // on it makes B close the panel.
    m_SecondSelect = slot;
    OpenWindowItemHint(slot);
  }
  return slot;
}

// Looks the item up by the same key as GetItem above, but leaves the flight and the saving to the
// caller and opens no panel.
BagItem* Window_Main::GetItemId(const std::string& itemName, bool Floating, bool SaveData) {
  std::shared_ptr<ItemInfo> info = GameDataManager::GetItemInfo(itemName);
  if (!info) {
    Log::e("没有道具[" + itemName + "]的配置 请检查配置表");
    return nullptr;
  }
  return GetItem(info, Floating, SaveData);
}

bool Window_Main::HasItem(const std::string& name) const { return GetItemByName(name) != nullptr; }

// A selected slot that has since been emptied counts as no selection. IsSelect relies on this
// check before it reads the item's name.
bool Window_Main::IsSelectItem() const { return selected_ && selected_->m_Info(); }

bool Window_Main::IsSelect(const std::string& name) const {
  return IsSelectItem() && selected_->m_Info()->m_ItemName == name;
}

// Returns the first slot holding the item, even if the slot is inactive, or null. GetBagItemByName
// below also asks that the slot be active in the hierarchy, so it finds nothing while the window's
// object is switched off.
BagItem* Window_Main::GetItemByName(const std::string& name) const {
  for (const auto& s : m_ItemList)
    if (s && s->m_Info() && s->m_Info()->m_ItemName == name) return s.Get();
  return nullptr;
}

BagItem* Window_Main::GetBagItemForName(const std::string& name) const { return GetItemByName(name); }

BagItem* Window_Main::GetBagItemByName(const std::string& name) const {
  for (const auto& s : m_ItemList)
    if (s && s->m_Info() && s->m_Info()->m_ItemName == name && s->gameObject()->activeInHierarchy()) return s.Get();
  return nullptr;
}

// Ends the use of the selected item. With Destroy false the item stays in the bag and merely loses
// its selection.
void Window_Main::UseItem(bool Destroy) {
  BagItem* slot = selected_.Get();
  if (!slot) {
    Log::Fault(FaultKind::Input, "Window_Main", "UseItem with no item selected");
    return;
  }
  slot->UnSelect();
  SetSelected(nullptr);
  m_SecondSelect = nullptr;
  if (Destroy) {
    // Held before RemoveItem empties the slot, since SayGone still needs the item's name
    // afterwards.
    const std::shared_ptr<ItemInfo> info = slot->m_Info();
    RemoveItem(slot);
    Sort();
    if (info) SayGone(*info);
  }
}

// Removes the item by name, selected or not, and returns false if the bag does not hold it. The
// selection is dropped only if it was on this item, so another selected item stays selected.
bool Window_Main::DeleteItem(const std::string& name, bool say) {
  BagItem* slot = GetItemByName(name);
  if (!slot) return false;
  const std::shared_ptr<ItemInfo> info = slot->m_Info();
  if (slot == selected_.Get()) UnSelect(slot);
  RemoveItem(slot);
  Sort();
  if (say && info) SayGone(*info);
  return true;
}

namespace {

// A line about the bag is read beside it: the floating line's plate moves left until it ends a
// little short of the bag column instead of running under it, never past the screen's left edge.
void KeepClearOfTheBag(Window_Main* main, engine::RectTransform* box) {
  engine::GameObject* bag =
      main && main->gameObject()->activeInHierarchy() ? main->gameObject()->FindChild("Bag") : nullptr;
  // A box without width is left alone, as the width is the divisor for perUnit below.
  if (!box || !bag || !bag->activeInHierarchy() || box->sizeDelta().x <= 0) return;
  // Remembers the plate's place from the first call that gets this far. Each call puts the plate
  // back there before measuring, so shifts from earlier lines do not add up.
  static float home = box->localPosition().x;
  engine::Vector3 position = box->localPosition();
  position.x = home;
  box->SetLocalPosition(position);
  // The least and greatest world x among the four corners, which holds for a turned or mirrored
  // rectangle too.
  auto span = [](engine::RectTransform* r) {
    engine::Vector3 c[4];
    r->GetWorldCorners(c);
    float lo = c[0].x, hi = c[0].x;
    for (const engine::Vector3& v : c) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    return std::pair{lo, hi};
  };
  const auto [left, right] = span(box);
  const float bagLeft = span(engine::RectTransform::Of(bag)).first;
  // World length of one unit of the box's own width, its scale included; it turns the margin of 12
  // units into world length.
  const float perUnit = (right - left) / box->sizeDelta().x;
  if (perUnit <= 0) return;
  const float margin = 12 * perUnit;
  const float over = right - (bagLeft - margin);
  if (over <= 0) return;
  // UIRoot must exist here; SayGone calls this function only when it has one.
  engine::RectTransform* screen = engine::RectTransform::Of(UIRoot::Instance()->gameObject());
  const float room = screen ? left - (span(screen).first + margin) : over;
  // The shift is the overlap, cut to the room on the left, then converted from world length to the
  // parent's units. With all scales 1, a plate from 300 to 700, the bag at 650 and the screen's
  // edge at 0, the overlap is 700 - 638 = 62 and the room 288, so the plate moves 62 left and ends
  // 12 short of the bag. If there is no room it stays at home.
  position.x = home - std::min(over, std::max(room, 0.0f)) / perUnit * box->localScale().x;
  box->SetLocalPosition(position);
}

}  // namespace

// A line written for this very item wins: for an item named Key the text "ItemGone_Key" is looked
// up first. Otherwise the common "ItemGone" line is used, with its first {0} replaced by the
// item's name in the current language. A common line without {0} is shown as it stands.
void Window_Main::SayGone(const ItemInfo& info) {
  const std::string own = "ItemGone_" + info.m_ItemName;
  const auto& texts = LanguageManager::LanguageData();
  std::string line;
  if (texts && texts->FindText(own)) {
    line = LanguageManager::GetText1(own);
  } else {
    line = LanguageManager::GetText1("ItemGone");
    if (const size_t at = line.find("{0}"); at != std::string::npos)
      line.replace(at, 3, LanguageManager::GetText1(info.m_ItemName));
  }
  if (UIRoot* root = UIRoot::Instance()) {
    root->ShowFloatingText(line, true);
    KeepClearOfTheBag(GetWindow(), root->m_FloatingTrans.Get());
  }
}

// Drops the selection when an item's pop-up has closed; the pop-up itself is not touched here. If
// a different item is selected the call is ignored without a fault.
void Window_Main::CloseBagPop(const std::string& ItemName) {
  if (!IsSelect(ItemName)) {
    if (!selected_)
      Log::Fault(FaultKind::Input, "Window_Main", "CloseBagPop of " + ItemName + " with no item selected");
    return;
  }
  selected_->UnSelect();
  SetSelected(nullptr);
}

// Empties the slot and keeps it for reuse. Selection and order are left to the callers, which
// deselect before and call Sort after.
void Window_Main::RemoveItem(BagItem* Item) {
  if (!Item || !Item->m_Info()) return;
  // The name must be read before Clear empties the slot.
  GameDataManager::SaveDeleteBagData(Item->m_Info()->m_ItemName);
  --m_ItemCount;
  Item->Clear();
  // The count is already lowered here. With ItemCount 6, going from 8 items to 7 hides the emptied
  // slot and scrolls to one spacing; going from 6 to 5 leaves it in view as an empty place and
  // does not scroll.
  if (m_ItemCount >= ItemCount) {
    Item->gameObject()->SetActive(false);
    ScrollTo(static_cast<float>(m_ItemSpacing * (m_ItemCount - ItemCount)));
  }
}

// Moves the empty slots below the filled ones on screen; m_ItemList itself keeps its order.
// GetItem looks for an empty slot in that same list order, so the slot it fills next is the one
// right below the last item.
void Window_Main::Sort() {
  for (const auto& s : m_ItemList)
    if (s && !s->m_Info()) s->gameObject()->SetAsLastSibling();
}

// Empties the slots without calling SaveDeleteBagData, unlike RemoveItem, so ResetBagInfo can fill
// them again from the save. CloseBig drops the selection before the slots lose their items.
void Window_Main::Clear() {
  CloseBig();
  for (const auto& s : m_ItemList)
    if (s && s->m_Info()) s->Clear();
  m_ItemCount = 0;
  Log::i("ItemList Num" + std::to_string(m_ItemList.size()));
  for (const auto& s : m_ItemList)
    Log::i(std::string("Info is") + (s && s->m_Info() ? s->m_Info()->m_ItemName : std::string("null")));
}

void Window_Main::ResetBagInfo() {
  Clear();
  for (const std::string& name : GameDataManager::GetArcBagItems()) {
    std::shared_ptr<ItemInfo> info = GameDataManager::GetItemInfo(name);
    if (!info) {
      Log::e("没有道具[" + name + "]的配置 请检查配置表");
      continue;
    }
    // Neither flown in nor saved, since the names were just read from the save. A name without
    // configuration was skipped above, and the rest of the bag still loads.
    GetItem(info, false, false);
  }
}

// Replaces the big picture in the slot's item information, where OpenBig reads it at the next
// opening; a picture already on screen does not change. Nothing happens if the bag does not hold
// the item.
void Window_Main::ChangeItemBigPic(const std::string& Itemname, const std::string& BigPicName) {
  BagItem* slot = GetItemByName(Itemname);
  if (!slot) return;
  // The current chapter's "textures" group.
  slot->m_Info()->m_BigSprite = ConfigTables::LoadChapterSprite(BigPicName);
}

// ---- selection ----

bool Window_Main::CompoundShown() const { return _bagCompound && _bagCompound->isShow; }

// Takes a tap on a slot. An empty slot is ignored, and so is the main item of the open compound
// panel, which cannot be combined with itself.
void Window_Main::SelectItem(BagItem* Item) {
  if (!Item || !Item->m_Info()) return;
  if (CompoundShown() && _bagCompound->mainItemInfo &&
      _bagCompound->mainItemInfo->m_ItemName == Item->m_Info()->m_ItemName)
    return;
  if (selected_.Get() != Item) {
    // A must run before OnSelectItem: some of its branches close the hint panel, which drops the
    // selection, and the new one would be lost if it were set first.
    A(Item);
    OnSelectItem(Item);
    return;
  }
  // A second tap on an item with a pop-up closes the pop-up and deselects the item here, without
  // reaching B.
  if (Item->m_Info()->m_ItemType == ItemType::BagPop) {
    if (UIRoot* root = UIRoot::Instance()) root->Btn_CloseBagPop();
    UnSelect(nullptr);
    return;
  }
  B(Item);
}

// Deselects the previous slot before marking the new one, so two slots are not highlighted at
// once.
void Window_Main::OnSelectItem(BagItem* Item) {
  if (BagItem* previous = selected_.Get(); previous && previous != Item) previous->UnSelect();
  SetSelected(Item);
  Item->Select();
}

// Handles the first tap on an item, while selected_ still holds the previous one. An open compound
// panel takes precedence: another Combi item replaces the panel's content, and other types are
// added as parts and marked in the bag.
void Window_Main::A(BagItem* Item) {
  const std::shared_ptr<ItemInfo> info = Item->m_Info();
  const ItemType k = info->m_ItemType;
  if (CompoundShown()) {
    if (k == ItemType::Combi) {
      _bagCompound->Btn_Close();
      OpenCompound(info);
    } else {
      _bagCompound->AddChildItem(info, Item);
      Item->ChooseChooseCompound();
    }
    return;
  }
  // With the hint panel open, a Normal item refills it. BagPop, Tip and Combi items close it
  // before they open their own view, as CloseWindowItemHint also clears the selection.
  if (isOpenItemHint_) {
    switch (k) {
      case ItemType::Normal:
        OpenWindowItemHint(Item);
        m_SecondSelect = Item;
        Item->ShowCheck(true);
        break;
      case ItemType::BagPop:
        CloseWindowItemHint();
        OpenBagPop(info);
        break;
      case ItemType::Tip:
        CloseWindowItemHint();
        OpenBig(info);
        break;
      case ItemType::Combi:
        CloseWindowItemHint();
        OpenCompound(info);
        break;
      default: break;
    }
    return;
  }
  switch (k) {
    case ItemType::BagPop: OpenBagPop(info); break;
    case ItemType::Tip: OpenBig(info); break;
    case ItemType::Combi: OpenCompound(info); break;
    case ItemType::Split: Log::e("暂时不支持此种类型"); break;
    case ItemType::Normal:
    // A plain item is only checked at the first tap; for a Normal one the hint panel follows at
    // the second, through B.
    case ItemType::NormalNoClue: Item->ShowCheck(true); break;
  }
}

// Handles a further tap on the selected item. For a Normal item the first tap selects it, the
// second comes here and opens the hint panel, and the third finds it in m_SecondSelect and closes
// the panel, which also deselects it.
void Window_Main::B(BagItem* Item) {
  BagItem* selected = selected_.Get();
  if (!selected || !selected->m_Info()) {
    Log::Fault(FaultKind::Input, "Window_Main", "B with no item selected");
    return;
  }
  if (m_SecondSelect.Get() == selected) {
    CloseWindowItemHint();
    return;
  }
  const ItemType k = selected->m_Info()->m_ItemType;
  if (k == ItemType::BagPop) PopMgr::Instance()->ClosePop(false);
  else if (k == ItemType::Tip) CloseBig();
  if (CompoundShown()) {
    UnSelect(nullptr);
    return;
  }
  // Read again because CloseBig above has cleared the selection for a Tip item, which then falls
  // through to the UnSelect at the end.
  selected = selected_.Get();
  if (selected && selected->m_Info() && selected->m_Info()->m_ItemType == ItemType::Normal) {
    PopMgr::Instance()->CloseBagPop();
    OpenWindowItemHint(Item);
    m_SecondSelect = selected;
    return;
  }
  UnSelect(nullptr);
}

// Given a slot other than the selected one, it takes off just that slot's compound mark and the
// selection stays. Given null or the selected slot, it drops the selection. m_SecondSelect is
// reset in both cases.
void Window_Main::UnSelect(BagItem* Item) {
  BagItem* selected = selected_.Get();
  if (Item && Item != selected) {
    Item->CancelChooseCompound();
  } else {
    if (Item) Item->CancelChooseCompound();
    if (selected) selected->UnSelect();
    SetSelected(nullptr);
  }
  m_SecondSelect = nullptr;
}

// ---- pictures, pop-ups and panels ----

void Window_Main::OpenBig(const std::shared_ptr<ItemInfo>& info) {
  engine::Image* icon = m_CSIcon.Get();
  if (!icon || !info) return;
  icon->sprite = info->m_BigSprite;
  // Must follow the sprite's assignment, as the size is taken from it.
  icon->SetNativeSize();
  // A note's picture draws its lines; the words written on them are a text of their own.
  if (engine::GameObject* words = icon->gameObject()->FindChild("Words"))
    if (auto* text = words->GetComponent<engine::Text>()) {
      const std::string id = info->m_ItemName + "_Words";
      const auto& texts = LanguageManager::LanguageData();
      // An item without such a text gets an empty one, or the words of the note opened before
      // would stay on its picture.
      text->SetText(texts && texts->FindText(id) ? LanguageManager::GetText1(id) : std::string());
    }
  icon->SetEnabled(true);
  icon->gameObject()->SetActive(true);
  if (engine::Image* bg = m_CSBg.Get()) {
    bg->SetEnabled(true);
    bg->gameObject()->SetActive(true);
  }
}

// Also drops the selection, even when no picture is open; Clear counts on that. B must therefore
// read selected_ again after calling it.
void Window_Main::CloseBig() {
  if (BagItem* selected = selected_.Get()) selected->UnSelect();
  SetSelected(nullptr);
  if (engine::Image* icon = m_CSIcon.Get()) {
    icon->sprite = nullptr;
    icon->gameObject()->SetActive(false);
  }
  if (engine::Image* bg = m_CSBg.Get()) bg->gameObject()->SetActive(false);
}

void Window_Main::Btn_CloseBig() {
  PlaySound(SoundName::button);
  CloseBig();
}

void Window_Main::Btn_BigIconClick() {
  // A tap on a Tip item's picture does not close it; Btn_CloseBig does, without looking at the
  // type.
  if (selected_ && selected_->m_Info() && selected_->m_Info()->m_ItemType == ItemType::Tip) return;
  CloseBig();
}

void Window_Main::OpenBagPop(const std::shared_ptr<ItemInfo>& info) {
  // The big picture is hidden directly and not through CloseBig, which would drop the selection as
  // well.
  if (engine::Image* icon = m_CSIcon.Get()) icon->gameObject()->SetActive(false);
  if (engine::Image* bg = m_CSBg.Get()) bg->gameObject()->SetActive(false);
  PopMgr::Instance()->OpenBagPop(info->m_ItemName);
}

void Window_Main::OpenCompound(const std::shared_ptr<ItemInfo>& info) {
  BagCompound* compound = _bagCompound.Get();
  if (!compound) {
    Log::Fault(FaultKind::Template, "Window_Main", "no compound panel");
    return;
  }
  engine::Ref<Window_Main> self(this);
  // The panel gets a callback that clears the selection, holding a Ref because the window may be
  // gone when it is called.
  compound->ShowBagCompound(info, this, [self] {
    if (Window_Main* bag = self.Get()) bag->UnSelect(nullptr);
  });
}

// Callers set m_SecondSelect themselves. The flag set here sends later taps through the hint
// branch of A.
void Window_Main::OpenWindowItemHint(BagItem* item) {
  PlaySound("sound_102");
  isOpenItemHint_ = true;
  if (Window_ItemHint* hint = m_WindowItemHint.Get(); hint && item) hint->Open(item->m_Info());
}

void Window_Main::CloseWindowItemHint() {
  isOpenItemHint_ = false;
  if (Window_ItemHint* hint = m_WindowItemHint.Get()) hint->Close();
  // Closing the panel also deselects its item and resets m_SecondSelect, so the next tap on that
  // item counts as a first one.
  UnSelect(nullptr);
}

bool Window_Main::IsFullAddSecondaryCompound(const std::shared_ptr<ItemInfo>& Info, BagItem* Item) {
  if (BagCompound* compound = _bagCompound.Get()) compound->AddChildItem(Info, Item);
  if (Item) Item->ChooseChooseCompound();
  return false;
}

void Window_Main::OnItemTipBuyAnalysis(const std::string& tipsID, int priceInVirtualCurrency) {
  GameAnalysis::OnUse("购买提示:" + tipsID, priceInVirtualCurrency);
}

// ---- flying icons and the click ring ----

engine::Image* Window_Main::TakeFloatingImage() { return TakePooledImage(m_FloatingImageStack, gameObject()); }

// Both kinds of flight end here, and the hidden image goes back on the stack TakeFloatingImage
// draws from. Null is accepted, as the image may have been destroyed in flight.
void Window_Main::ReturnFloatingImage(engine::Image* image) {
  if (!image) return;
  image->gameObject()->SetActive(false);
  m_FloatingImageStack.emplace_back(image);
}

// Flies the item's icon in 0.4 s from the pointer to its slot. The pointer is in screen pixels and
// is first projected onto the window's plane through the interface camera.
void Window_Main::FloatingImage(BagItem* slot) {
  if (!slot || !slot->m_Info()) return;
  engine::Image* image = TakeFloatingImage();
  image->sprite = slot->m_Info()->m_Sprite;
  image->gameObject()->SetActive(true);
  image->SetEnabled(true);
  auto* rect = engine::RectTransform::Of(image->gameObject());
  engine::Vector3 start;
  engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(engine::RectTransform::Of(gameObject()),
                                                                   PointerScreen(), UICamera(), start);
  rect->SetPosition(start);
  engine::RectTransform* target = slot->m_IconTrans();
  const engine::Vector3 end = target ? target->position() : slot->gameObject()->transform()->position();
  engine::Ref<Window_Main> self(this);
  engine::Ref<BagItem> slotRef(slot);
  engine::Ref<engine::Image> imageRef(image);
  engine::DOMove(rect, end, 0.4f).OnComplete([self, slotRef, imageRef] {
    if (BagItem* s = slotRef.Get()) s->ShowIcon(true);
    if (Window_Main* bag = self.Get()) bag->ReturnFloatingImage(imageRef.Get());
  });
}

void Window_Main::FloatingClueImage(ClueInfo* clue) {
  if (!clue) return;
  engine::Image* image = TakeFloatingImage();
  image->sprite = clue->m_Sprite;
  image->gameObject()->SetActive(true);
  image->SetEnabled(true);
  auto* rect = engine::RectTransform::Of(image->gameObject());
  rect->SetPosition(gameObject()->transform()->position());
  rect->SetLocalScale({1, 1, 1});
  engine::Ref<Window_Main> self(this);
  engine::Ref<engine::Image> imageRef(image);
  engine::DOScale(rect, engine::Vector3{0.1f, 0.1f, 1}, 0.4f);
  // Without a phone target the end is the starting point, and the picture just shrinks in place.
  const engine::Vector3 end = m_PhoneRectTrans ? m_PhoneRectTrans->position() : rect->position();
  engine::DOMove(rect, end, 0.4f).OnComplete([self, imageRef] {
    engine::Image* img = imageRef.Get();
    if (!img) return;
    // The picture was shrunk to 0.1 on the way. It grows back to 1 before it is returned, because
    // FloatingImage takes images from the same pool and does not set their scale.
    engine::DOScale(engine::RectTransform::Of(img->gameObject()), 1.0f, 0.1f).OnComplete([self, imageRef] {
      if (Window_Main* bag = self.Get()) bag->ReturnFloatingImage(imageRef.Get());
    });
  });
}

// Puts the ring at the pointer, in the window's own coordinates, and replays the sequence made in
// Init from its start, so a quick second press cuts the first effect short.
void Window_Main::ShowClickEffect() {
  engine::RectTransform* ring = m_ClickEffectTrans.Get();
  if (!ring || !m_ClickTweener.valid()) return;
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(engine::RectTransform::Of(gameObject()),
                                                                   PointerScreen(), m_EffectCamera.Get(), local);
  ring->SetAnchoredPosition(local);
  m_ClickTweener.Restart();
}

// ---- the phone ----

void Window_Main::CheckNew() {
  WindowBase* phone = m_Phone.Get();
  const bool lit = phone && SceneLinks::PhoneCheckHasNew && SceneLinks::PhoneCheckHasNew(phone);
  if (engine::Image* light = RedLight.Get()) light->gameObject()->SetActive(lit);
  engine::Animator* shake = m_PhoneAnimator.Get();
  if (!shake) return;
  if (lit) {
    shake->SetSpeed(1);
    if (shake->HasState(0, kPhoneShake)) shake->Play(kPhoneShake, 0);
  } else {
    shake->SetSpeed(0);
    // Sets the animation back to its beginning, so the phone does not freeze in the middle of a
    // shake.
    if (shake->HasState(0, kPhoneShake)) shake->Play(kPhoneShake, 0, 0);
  }
}

// Delivers a clue to the phone and refreshes its light. With isFloat the clue's tip is shown
// first, and its callback flies the picture to the phone. That callback keeps the plain clue
// pointer, so the ClueInfo must outlive the tip.
void Window_Main::GetPhoneClue(const std::string& id, bool isSave, bool isFloat) {
  ClueInfo* clue = nullptr;
  if (!SceneLinks::PhoneAddClue || !SceneLinks::PhoneAddClue(id, isSave, &clue))
    Log::Fault(FaultKind::Program, "Window_Main", "no clue page; the clue " + id + " is not delivered");
  CheckNew();
  if (!isFloat || !clue) return;
  if (!SceneLinks::ShowClueTip) return;
  engine::Ref<Window_Main> self(this);
  SceneLinks::ShowClueTip(clue, [self, clue] {
    if (Window_Main* bag = self.Get()) bag->FloatingClueImage(clue);
  });
}

void Window_Main::GetMail(const std::string& id) {
  PlaySound("sound_157");
  if (!SceneLinks::PhoneAddMail || !SceneLinks::PhoneAddMail(id))
    Log::Fault(FaultKind::Program, "Window_Main", "no mail page; the mail " + id + " is not delivered");
  CheckNew();
}

void Window_Main::GetPhoneChat(const std::string& id, bool isSave, const std::string& Remindid, bool isLimit) {
  PlaySound("sound_157");
  if (!SceneLinks::PhoneAddChat || !SceneLinks::PhoneAddChat(id, isSave))
    Log::Fault(FaultKind::Program, "Window_Main", "no chat page; the chat " + id + " is not delivered");
  CheckNew();
  // With isLimit the end of the chat is checked when this delivery is over: at once without a
  // Remindid, otherwise after the reminder's dialogue.
  auto checkEnd = [isLimit] {
    if (!isLimit) return;
    if (SceneLinks::PhoneCheckChatEnd) SceneLinks::PhoneCheckChatEnd();
  };
  if (Remindid.empty()) {
    checkEnd();
    return;
  }
  // Touches on the interface are held off for the second before the reminder appears.
  Blockers(true, false, true);
  engine::Ref<Window_Main> self(this);
  if (auto* runner = Q_SDK::DelayCallAction::Instance())
    runner->DelayStart(1.0f, [self, Remindid, checkEnd] {
      // The blocker goes off even when the window went first.
      Blockers(true, false, false);
      if (!self) return;
      UiLinks::Game::Chat(Remindid, checkEnd, true);
    });
}

void Window_Main::Btn_Phone() {
  Blockers(true, false, true);
  if (WindowBase* phone = m_Phone.Get()) phone->Open();
  engine::RectTransform* slide = m_PhoneTrans.Get();
  if (!slide) {
    // There is no slide whose end could lift the blocker, so it is lifted here. In the usual case
    // the tween's completion does so after 0.3 s.
    Blockers(true, false, false);
    return;
  }
  engine::Ref<Window_Main> self(this);
  engine::DOLocalMove(slide, {0, 0, 0}, 0.3f).OnComplete([self] {
    Blockers(true, false, false);
    if (Window_Main* bag = self.Get())
      if (WindowBase* phone = bag->m_Phone.Get())
        if (SceneLinks::PhoneShowMask) SceneLinks::PhoneShowMask(phone);
  });
}

// Slides the phone out below the screen with touches blocked on both layers, then lifts the blocks
// and calls act. With isnow the slide is completed at once instead of taking 0.3 s. Without a
// slide transform act still runs, straight away.
void Window_Main::MoveOutPhone(std::function<void()> act, bool isnow) {
  Blockers(true, true, true);
  auto done = [act = std::move(act)] {
    Blockers(true, true, false);
    if (act) act();
  };
  engine::RectTransform* slide = m_PhoneTrans.Get();
  if (!slide) {
    done();
    return;
  }
  engine::Tween move = engine::DOLocalMove(slide, {0, -1136, 0}, 0.3f).OnComplete(done);
  if (isnow) move.Complete(true);
}

// ---- the hint reminder ----

engine::Routine Window_Main::TipsTipsOn(engine::Ref<Window_Main> self) {
  if (!self) co_return;
  self->m_CurrentTipsTime = self->m_TipsInterval;
  for (;;) {
    co_await engine::WaitSeconds(1.0f);
    Window_Main* bag = self.Get();
    if (!bag) co_return;
    bag->m_CurrentTipsTime -= 1;
    if (bag->m_CurrentTipsTime <= 0) {
      if (engine::Animator* lamp = bag->m_TipsLightAnim.Get()) {
        lamp->SetSpeed(1);
        lamp->Play(kTipsLamp, 0, 1);
      }
      bag->m_CurrentTipsTime = bag->m_TipsInterval;
    }
  }
}

void Window_Main::TipsTipsOff() {
  engine::Animator* lamp = m_TipsLightAnim.Get();
  if (!lamp) return;
  lamp->Play(kTipsLamp, 0, 1);
  lamp->SetSpeed(0);
}

void Window_Main::Btn_OpenHintWindow() {
  PlaySound(SoundName::button);
  // Opening the hints starts a full interval anew, so the reminder does not light up right after a
  // visit.
  m_CurrentTipsTime = m_TipsInterval;
  if (SceneLinks::OpenTips) SceneLinks::OpenTips();
  TipsTipsOff();
}

// Buys the hint of the item in m_SecondSelect, the one the hint panel shows.
void Window_Main::Btn_GetItemHint() {
  PlaySound(SoundName::button);
  BagItem* slot = m_SecondSelect.Get();
  if (!slot || !slot->m_Info() || !slot->m_Info()->m_bagItemInfo) {
    Log::Fault(FaultKind::Input, "Window_Main", "Btn_GetItemHint with no item shown");
    return;
  }
  // Copied, because the slot may be emptied or refilled before the player answers.
  const std::string id = slot->m_Info()->m_bagItemInfo->ID;
  TipManager* tips = TipManager::Instance();
  const int price = tips ? tips->GetItemTipGoldNum(id) : 0;
  if (!SceneLinks::AskBuyTip) return;
  engine::Ref<Window_Main> self(this);
  SceneLinks::AskBuyTip(price, [self, id] {
    // Saved before the window is checked, so the purchase is kept even if the window has gone. The
    // next Open then finds it and uncovers the hint at once.
    GameDataManager::SaveItemTipById(id);
    if (Window_Main* bag = self.Get())
      if (Window_ItemHint* hint = bag->m_WindowItemHint.Get()) hint->ShowHint();
  });
}

// ---- buttons ----

void Window_Main::Btn_GetGold() {
  if (SceneLinks::AskAdvertGold) SceneLinks::AskAdvertGold(2);
}

void Window_Main::StoreCheck() {
  // On other platforms and channels the button does nothing.
  if (!Q_SDK::Platform::IsAndroid() || QSDK::ChannelName() != "GooglePlay") return;
  if (WindowManager* wm = WindowManager::Instance()) wm->OpenWindow(WindowName::Window_Store);
}

void Window_Main::Btn_OpenMap() {
  PlaySound("button");
  if (WindowManager* wm = WindowManager::Instance()) wm->OpenWindow(WindowName::Window_QuickMove);
}

// The METHOD entries are reached by name. MainWindowExits in scenes/screen_exits.cpp compares the
// names Btn_Phone, Btn_OpenHintWindow, StoreCheck and Btn_OpenMap as text, so renaming one of them
// means changing it there too.
QUORVAN_COMPONENT(Window_Main, WindowBase, FIELD(m_CSBg), FIELD(m_CSIcon), FIELD(m_ScroolRect), FIELD(m_VerticalTrans),
                  FIELD(m_BagItemPrefab), FIELD(m_BagPos), FIELD(m_WindowItemHint), FIELD(m_Phone), FIELD(m_PhoneTrans),
                  FIELD(m_GoldNum), FIELD(m_ItemSpacing), FIELD(_bagCompound), FIELD(m_PhoneRectTrans), FIELD(RedLight),
                  FIELD(m_PhoneAnimator), FIELD(m_PhoneButtonText), FIELD(m_TipsButtonText), FIELD(m_TipsInterval),
                  FIELD(m_TipsLightAnim), FIELD(m_ClickEffectTrans), FIELD(m_MapBtn), METHOD(Btn_Phone),
                  METHOD(Btn_CloseBig), METHOD(Btn_BigIconClick), METHOD(Btn_GetGold), METHOD(Btn_OpenMap),
                  METHOD(StoreCheck), METHOD(Btn_OpenHintWindow), METHOD(Btn_GetItemHint), METHOD(CloseWindowItemHint),
                  METHOD(UnlockMap), METHOD(RefreGold), METHOD(CheckNew), METHOD(ResetBagInfo));

namespace {
// The gameplay bases of the interface reach the bag through these.
[[maybe_unused]] const bool kMainUiCalls = [] {
  // Set during static initialisation, before any window exists. GetWindow returns null without a
  // window manager, and the two calls below use their bag pointer unchecked, so callers must test
  // it first.
  UiLinks::Game::MainWindow = &Window_Main::GetWindow;
  UiLinks::Game::BagDeleteItem = [](Window_Main* bag, const std::string& item) { bag->DeleteItem(item); };
  UiLinks::Game::BagClosePop = [](Window_Main* bag, const std::string& item) { bag->CloseBagPop(item); };
  return true;
}();
}  // namespace
