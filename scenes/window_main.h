#pragma once
// The main in-game window: the bag (a scrolling column of item slots, six visible), the big
// picture, the compound and item hint panels, the phone with its button and light, gold, the
// map button and the click ring. Scene objects give, test, use and delete bag items and
// deliver clues, mails and chats to the phone through it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/media/animator.h"
#include "engine/templates/references.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "gamedata/config_bag_data.h"
#include "scenes/bag_item.h"
#include "ui/window_base.h"

class BagCompound;
class Window_ItemHint;
struct ClueInfo;

class Window_Main : public WindowBase {
 public:
  static constexpr int ItemCount = 6;

  // The main window as the window manager holds it; null with its warning when not made.
  static Window_Main* GetWindow();
  // Opens (or reuses) the window.
  static Window_Main* OpenWindow();
  // Hides the window without destroying it.
  static void CloseWindow();

  void Init(WindowName Name) override;
  void Open() override;
  // Also stops every named routine of the shared runner.
  void Close() override;
  void Update() override;

  // ---- the bag ----
  // Puts the item into the first empty slot (a new slot when all are full); with SaveData
  // the bag archive gets its name, with Floating it flies in from the pointer.
  BagItem* GetItem(std::shared_ptr<ItemInfo> Info, bool Floating, bool SaveData);
  // From the table, flying and saved; a Normal item with showPop is selected with its hint
  // panel open. Null, with an error line, when the table lacks the name.
  BagItem* GetItem(const std::string& itemName, bool showPop);
  BagItem* GetItemId(const std::string& itemName, bool Floating, bool SaveData);
  bool HasItem(const std::string& name) const;
  bool IsSelectItem() const;
  bool IsSelect(const std::string& name) const;
  // The selected slot's marks go off; with Destroy its item leaves the bag, and says so.
  void UseItem(bool Destroy);
  // The floating line of an item that left the bag: the text "ItemGone_" + its name, else
  // "ItemGone" with its name in place of {0}.
  static void SayGone(const ItemInfo& info);
  // Removes the first slot holding the name; false, nothing changed, when none does. With
  // `say`, a floating line tells the player where the item went (SayGone). Compounding says
  // nothing: its card shows what the items became.
  bool DeleteItem(const std::string& name, bool say = true);
  BagItem* GetItemByName(const std::string& name) const;
  // A bag pop-up closed: its item's slot is no longer selected.
  void CloseBagPop(const std::string& ItemName);
  void ChangeItemBigPic(const std::string& Itemname, const std::string& BigPicName);
  // true: shown and taking input; false: transparent, rays pass.
  void SetVisible(bool value);
  void Visible(bool value) { SetVisible(value); }
  // The map button shows exactly when the chapter's map is unlocked.
  void UnlockMap();
  void RefreGold();

  // ---- the phone ----
  void CheckNew();
  void GetPhoneClue(const std::string& id, bool isSave, bool isFloat);
  void GetMail(const std::string& id);
  void GetPhoneChat(const std::string& id, bool isSave, const std::string& Remindid, bool isLimit);
  // Slides the phone out, then `act`; with isnow all of it before returning.
  void MoveOutPhone(std::function<void()> act, bool isnow);

  // ---- slots and selection ----
  void SelectItem(BagItem* Item);
  void OnSelectItem(BagItem* Item);
  void A(BagItem* Item);
  void B(BagItem* Item);
  void UnSelect(BagItem* Item);
  BagItem* AddItem();
  void RemoveItem(BagItem* Item);
  void Sort();
  void Clear();
  // Rebuilds the column from the chapter's bag archive.
  void ResetBagInfo();
  void OpenBagPop(const std::shared_ptr<ItemInfo>& info);
  void OpenBig(const std::shared_ptr<ItemInfo>& info);
  void CloseBig();
  void OpenCompound(const std::shared_ptr<ItemInfo>& info);
  void OpenWindowItemHint(BagItem* item);
  void CloseWindowItemHint();
  void FloatingImage(BagItem* slot);
  void FloatingClueImage(ClueInfo* clue);
  void ShowClickEffect();
  void RefreLanguage();
  void OnItemTipBuyAnalysis(const std::string& tipsID, int priceInVirtualCurrency);
  bool IsFullAddSecondaryCompound(const std::shared_ptr<ItemInfo>& Info, BagItem* Item);
  BagItem* GetBagItemForName(const std::string& name) const;
  BagItem* GetBagItemByName(const std::string& name) const;

  // ---- buttons ----
  void Btn_Phone();
  void Btn_CloseBig();
  void Btn_BigIconClick();
  void Btn_GetGold();
  void Btn_OpenMap();
  void StoreCheck();
  // The hint button: the reminder starts again and the chapter's hint book opens.
  void Btn_OpenHintWindow();
  // The item hint panel's buy button: the hint of the open panel's item, through the common
  // dialog's gold rule.
  void Btn_GetItemHint();

  // ---- the hint reminder ----
  // Every m_TipsInterval seconds of game time the hint lamp lights.
  static engine::Routine TipsTipsOn(engine::Ref<Window_Main> self);
  // The lamp stands still.
  void TipsTipsOff();

  BagItem* m_SelectedItem() const { return selected_.Get(); }
  bool IsOpenItemHint() const { return isOpenItemHint_; }
  // Whether the compound panel is shown.
  bool CompoundShown() const;

  engine::Ref<engine::Image> m_CSBg;
  engine::Ref<engine::Image> m_CSIcon;
  engine::Ref<engine::ScrollRect> m_ScroolRect;
  engine::Ref<engine::RectTransform> m_VerticalTrans;
  engine::Ref<engine::GameObject> m_BagItemPrefab;
  engine::Ref<engine::RectTransform> m_BagPos;
  engine::Ref<Window_ItemHint> m_WindowItemHint;
  // The phone is built above the chapters: held as its window base, read from the template as
  // a Window_Phone reference.
  engine::NamedRef<WindowBase, "Window_Phone"> m_Phone;
  engine::Ref<engine::RectTransform> m_PhoneTrans;
  engine::Ref<engine::Text> m_GoldNum;
  std::vector<engine::Ref<engine::Image>> m_FloatingImageStack;
  std::vector<engine::Ref<BagItem>> m_ItemList;
  int m_ItemCount = 0;
  int m_ItemSpacing = 120;
  engine::Ref<BagCompound> _bagCompound;
  engine::Ref<engine::RectTransform> m_PhoneRectTrans;
  engine::Ref<BagItem> m_SecondSelect;
  engine::Ref<engine::Image> RedLight;
  engine::Ref<engine::Animator> m_PhoneAnimator;
  engine::Ref<engine::Text> m_PhoneButtonText;
  engine::Ref<engine::Text> m_TipsButtonText;
  float m_TipsInterval = 60;
  float m_CurrentTipsTime = 0;
  engine::Ref<engine::Animator> m_TipsLightAnim;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::Ref<engine::RectTransform> m_ClickEffectTrans;
  engine::Sequence m_ClickTweener;
  engine::Ref<engine::Camera> m_EffectCamera;
  engine::Ref<engine::GameObject> m_MapBtn;

 private:
  // Scrolls the column to keep the newest item in view (clamped while it moves).
  void ScrollTo(float y);
  void SetSelected(BagItem* item) { selected_ = item; }
  engine::Image* TakeFloatingImage();
  void ReturnFloatingImage(engine::Image* image);

  engine::Ref<BagItem> selected_;
  bool isOpenItemHint_ = false;
};
