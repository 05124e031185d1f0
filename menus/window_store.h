#pragma once
// The gold store: the player's gold, free gold for a rewarded advert, and (with a purchase
// back end that sells) product rows, among them a time-limited promotion. A row buys through
// the analytics purchase wrapper; the store records the purchase and credits its gold.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/templates/references.h"
#include "engine/ui/ui.h"
#include "platform/purchase/iap_manager.h"
#include "ui/window_base.h"

class StoreItem;

class Window_Store : public WindowBase {
 public:
  void Init(WindowName Name) override;
  void Open() override;
  void RefreshLanguage();
  void UpdateFreeGoldBtn();
  void Btn_FreeGold();
  void Btn_Appraise();
  void BuyPuoductCall(bool isSuss, StoreItem* storeItem);
  void BuyPuoduct(int ID);
  StoreItem* GetItemObjByID(int ID);
  // The gold shown at the top of the store: at opening, and again whenever gold comes in while
  // the store stays open (a purchase, a rewarded advert of its free-gold button).
  void ShowGold();

  engine::Ref<engine::Text> m_TitleText;
  engine::Ref<engine::Text> m_GoldCount;
  engine::Ref<engine::Text> m_BtnAppraiseText;
  engine::Ref<engine::Text> m_BtnFreeGoldText;
  engine::Ref<engine::GameObject> m_AppraiseGo;
  engine::Ref<engine::GameObject> m_FreeGoldBtn;
  engine::Ref<engine::GameObject> m_FreeGo;
  engine::Ref<engine::GameObject> m_GoldGo;
  engine::Ref<engine::GameObject> m_FreeAppraiseGo;
  int m_NowLanguage = -1;
  std::vector<engine::Ref<StoreItem>> m_StoreItems;
  engine::Ref<engine::Text> m_RemovAdText;
};

// One product row. It sets itself up when first shown and leaves the event bus when destroyed.
class StoreItem : public engine::Behaviour {
 public:
  void LanguageTitle();
  void RefreshPrice(const std::any& = {});
  void RefreshLanganger(const std::any& = {});
  void BuyProduct();
  void BuyResult(int ID, bool isSuss, const IAPResult& result);

  int m_ID = 0;
  engine::Ref<engine::Text> mTitle;
  engine::Ref<engine::Text> mPrice;
  engine::Ref<engine::Text> mTimeText;
  float m_TimeLeft = 0;
  IAPItem iapItem;
  std::function<void(bool, StoreItem*)> OnBuyCallBack;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Whole seconds since 1970 on the device clock.
  static int64_t DeviceNow();
};
