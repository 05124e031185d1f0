/*
 * Runs the store window and its product rows. A row starts a purchase in BuyProduct and hands the
 * result to the callback that Window_Store::Init installed. On success the window records the
 * adverts as bought, looks up the gold belonging to the product and credits it. It then sends
 * "RefreshGlod", to which the rows subscribe in Awake in order to redraw their prices. Rows with a
 * "TimeText" child are limited offers that hide themselves when their time is up.
 */
#include "menus/window_store.h"

#include "menus/menu_helpers.h"
#include <chrono>
#include <cmath>

#include "foundation/engine_extensions.h"
#include "foundation/event_center.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "menus/window_cw.h"
#include "platform/analytics/game_analysis.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

bool SettingSet(const std::string& key) { return !GameDataManager::GetSetttingData(key, "").empty(); }

}  // namespace

void Window_Store::Init(WindowName Name) {
  WindowBase::Init(Name);
  engine::Ref<Window_Store> self(this);
  for (const auto& row : m_StoreItems) {
    if (StoreItem* item = row.Get()) {
      // Has to be set before a purchase result arrives: without it StoreItem::BuyResult only logs
      // an error and no gold is credited.
      item->OnBuyCallBack = [self](bool isSuss, StoreItem* storeItem) {
        if (self) self->BuyPuoductCall(isSuss, storeItem);
      };
    }
  }
}

void Window_Store::Open() {
  WindowBase::Open();
  // The two groups exclude each other: the free build shows one, every other purchase type shows
  // the other.
  const bool free = IAPManager::IAPtype() == IAPTYPE::Free;
  SetShown(m_FreeGo.Get(), free);
  SetShown(m_GoldGo.Get(), !free);
  ShowGold();
  RefreshLanguage();
  // Nothing writes "Mission1Finish" or "Appraise": the rating offer has nothing to give yet.
  const bool appraise = SettingSet("Mission1Finish") && !DataMgr::IsAppraise();
  SetShown(m_AppraiseGo.Get(), appraise);
  SetShown(m_FreeAppraiseGo.Get(), appraise);
  UpdateFreeGoldBtn();
  if (engine::Text* note = m_RemovAdText.Get()) note->gameObject()->SetActive(!DataMgr::IsBuyAd());
}

void Window_Store::RefreshLanguage() {
  // The texts are looked up again only if the language differs from the one they were last set in.
  if (m_NowLanguage == DataMgr::Language()) return;
  Extension::SetText(m_TitleText.Get(), TextID::StoreTitle);
  Extension::SetText(m_BtnFreeGoldText.Get(), TextID::BtnFreeGold);
  Extension::SetText(m_BtnAppraiseText.Get(), TextID::BtnAppraise);
  m_NowLanguage = DataMgr::Language();
}

// The button shows up to an advert count of 5 and disappears at 6.
void Window_Store::UpdateFreeGoldBtn() { SetShown(m_FreeGoldBtn.Get(), DataMgr::AdCount() < 6); }

void Window_Store::ShowGold() {
  if (engine::Text* gold = m_GoldCount.Get()) gold->SetText(std::to_string(DataMgr::Gold()));
}

void Window_Store::Btn_FreeGold() {
  menus::PlayButtonSound();
  Window_CW* cw = Window_CW::OpenWindow();
  if (!cw) return;
  // The free build has no upper limit here. Elsewhere a count of 20 still gets the advert offer,
  // and 21 gets the message that it is enough.
  if (IAPManager::IAPtype() == IAPTYPE::Free || DataMgr::AdCount() <= 20) cw->ShowADConfirm(1);
  else cw->ShowAdEnough();
}

void Window_Store::Btn_Appraise() {
  menus::PlayButtonSound();
  if (Window_CW* cw = Window_CW::OpenWindow()) cw->ShowAppraiseConfirm(1);
}

void Window_Store::BuyPuoductCall(bool isSuss, StoreItem* storeItem) {
  if (!isSuss || !storeItem) {
    Log::e("购买失败!");
    return;
  }
  // Applies to each successful purchase, whichever product it was, so buying gold removes the
  // advert note as well.
  DataMgr::SetIsBuyAd(true);
  if (engine::Text* note = m_RemovAdText.Get()) note->gameObject()->SetActive(false);
  BuyPuoduct(storeItem->iapItem.ID);
}

void Window_Store::BuyPuoduct(int ID) {
  StoreItem* row = GetItemObjByID(ID);
  IAPManager* iap = IAPManager::Instance();
  // The number decides the case: negative is an error, also used when there is no purchase
  // manager; 0 is a product without gold, which only removes adverts; a positive number is the
  // gold to credit.
  const int Num = iap ? iap->GetBuyNumByID(ID) : -1;
  if (Num < 0) {
    Log::e("------内购错误-------");
    return;
  }
  if (Num == 0) {
    if (UIRoot* root = UIRoot::Instance()) root->ShowFloatingText(TextID::BtnRemoveAd, true);
    return;
  }
  // Without a matching row the id stays empty and neither search below can succeed, which is why
  // row is used there without a null test.
  const std::string productId = row ? row->iapItem.Product_ID : std::string();
  if (productId.find("gift") != std::string::npos) {
    // StoreItem::Awake reads this setting and keeps the limited offers hidden in later sessions.
    GameDataManager::SaveSetting("BuyPromotion", "1");
    row->gameObject()->SetActive(false);
  }
  if (productId.find("giftcoin2") != std::string::npos) {
    GameDataManager::SaveSetting("BuyPromotion2", "1");
    row->gameObject()->SetActive(false);
  }
  Log::i("------购买成功-------" + std::to_string(Num));
  // The bought gold is the player's: credited, shown here and in the main window.
  DataMgr::SetGold(DataMgr::Gold() + Num);
  ShowGold();
  if (WindowManager* wm = WindowManager::Instance())
    if (auto* main = dynamic_cast<Window_Main*>(wm->FindWindow(WindowName::Window_Main))) main->RefreGold();
  if (Window_CW* cw = Window_CW::OpenWindow()) cw->ShowRewardGold(Num);
  // Sent after the gold has been stored, so that listeners reading the balance find the new
  // amount.
  Q_SDK::EventCenter::SendEvent("RefreshGlod");
}

// Compares with the row's own m_ID and skips entries that are not set; null when no row has the
// number.
StoreItem* Window_Store::GetItemObjByID(int ID) {
  for (const auto& row : m_StoreItems)
    if (StoreItem* item = row.Get(); item && item->m_ID == ID) return item;
  return nullptr;
}

// Wall clock time in whole seconds. A clock counting from the program's start would not do, since
// it is compared with an install time stored in an earlier run.
int64_t StoreItem::DeviceNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void StoreItem::Awake() {
  engine::Ref<StoreItem> self(this);
  Q_SDK::EventCenter::AddEvent(this, "RefreshGlod", [self](const std::any& a) {
    if (self) self->RefreshPrice(a);
  });
  Q_SDK::EventCenter::AddEvent(this, "RefreshLanguage", [self](const std::any& a) {
    if (self) self->RefreshLanganger(a);
  });
  engine::GameObject* go = gameObject();
  // The caption may have either of two names, depending on how the row is laid out; with neither,
  // mTitle stays empty and LanguageTitle leaves it alone.
  engine::GameObject* title = go->FindChild("TitleText");
  if (!title) title = go->FindChild("NumText");
  mTitle = title ? title->GetComponent<engine::Text>() : nullptr;
  engine::GameObject* price = go->FindChild("MoneyText");
  mPrice = price ? price->GetComponent<engine::Text>() : nullptr;
  if (engine::GameObject* time = go->FindChild("TimeText")) {
    mTimeText = time->GetComponent<engine::Text>();
    const int64_t now = DeviceNow();
    const int64_t end = EngineExtensions::ToLong(GameDataManager::GetSetttingData("InstallTime", ""), now);
    // The offer lasts 14400 seconds, four hours, from installation. Installed 3600 seconds ago, it
    // has 10800 left; after four hours the value turns negative and the row is hidden.
    m_TimeLeft = static_cast<float>(end + 14400 - now);
    if (m_TimeLeft < 0 || SettingSet("BuyPromotion")) go->SetActive(false);
  }
  if (auto* button = go->GetComponent<engine::Button>()) {
    button->onClick.AddListener(engine::Ref<engine::Object>(this), [self] {
      if (self) self->BuyProduct();
    });
  }
  LanguageTitle();
  RefreshPrice();
  // The window takes the product's number and its Product_ID from this copy after a purchase, so
  // it has to be filled before the player can buy.
  if (IAPManager* iap = IAPManager::Instance())
    if (const IAPItem* row = iap->GetIAPItemByID(m_ID)) iapItem = *row;
}

void StoreItem::Update() {
  // Only rows that found a "TimeText" child in Awake count down; the others stay as they are.
  if (!mTimeText) return;
  const float remaining = m_TimeLeft - engine::Time::realtimeSinceStartup();
  // Rounded down: 59.9 seconds are shown as 59, and the row disappears as soon as less than one
  // full second remains, so a zero is not displayed.
  const int whole = static_cast<int>(std::floor(remaining));
  if (m_TimeLeft > 0 && whole >= 1) mTimeText->SetText(Q_SDK::Tools::FormatTime(whole));
  else gameObject()->SetActive(false);
}

// The subscriptions were made under this object's address and have to be withdrawn with it.
void StoreItem::OnDestroy() { Q_SDK::EventCenter::RemoveEvent(this); }

void StoreItem::LanguageTitle() {
  IAPManager* iap = IAPManager::Instance();
  const int gold = iap ? iap->GetBuyNumByID(m_ID) : -1;
  // A product without gold is the removal of the adverts: it says so, not "buy 0 gold".
  std::string title =
      LanguageManager::GetText1(std::to_string(static_cast<int>(gold == 0 ? TextID::BtnRemoveAd : TextID::BtnBuyGold)));
  const std::string num = std::to_string(gold);
  // The 5 is the length of "[num]" and must follow any change of the placeholder. For 60 gold the
  // placeholder becomes "60"; a text without it is shown unchanged.
  if (size_t at = title.find("[num]"); at != std::string::npos) title.replace(at, 5, num);
  if (engine::Text* text = mTitle.Get()) text->SetText(title);
}

// The event's argument is ignored, which lets Awake call the same method directly. The currency
// sign is added for every purchase type but EngineIAP.
void StoreItem::RefreshPrice(const std::any&) {
  IAPManager* iap = IAPManager::Instance();
  std::string price = iap ? iap->GetProdectPrice(m_ID) : std::string();
  if (IAPManager::IAPtype() != IAPTYPE::EngineIAP) price += "元";
  if (engine::Text* text = mPrice.Get()) text->SetText(price);
}

void StoreItem::RefreshLanganger(const std::any&) { LanguageTitle(); }

void StoreItem::BuyProduct() {
  menus::PlayButtonSound();
  engine::Ref<StoreItem> self(this);
  const int id = m_ID;
  // The result comes back through a callback, possibly much later, so the row is held by a
  // reference that is tested before use.
  GameAnalysis::IAPBuyProduct_Analysis(id, [self, id](bool success, const IAPResult& result) {
    if (self) self->BuyResult(id, success, result);
  });
}

void StoreItem::BuyResult(int /*ID*/, bool isSuss, const IAPResult& /*result*/) {
  if (OnBuyCallBack) OnBuyCallBack(isSuss, this);
  else Log::e("-----------请设置 OnBuyCallBack 回调!---------------");
}

QUORVAN_COMPONENT(Window_Store, WindowBase, FIELD(m_TitleText), FIELD(m_GoldCount), FIELD(m_BtnAppraiseText),
                  FIELD(m_BtnFreeGoldText), FIELD(m_AppraiseGo), FIELD(m_FreeGoldBtn), FIELD(m_FreeGo), FIELD(m_GoldGo),
                  FIELD(m_FreeAppraiseGo), FIELD(m_StoreItems), FIELD(m_RemovAdText), METHOD(Btn_FreeGold),
                  METHOD(Btn_Appraise));
QUORVAN_COMPONENT(StoreItem, engine::Behaviour, FIELD(m_ID), METHOD(BuyProduct));
