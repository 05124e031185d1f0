#pragma once
// The purchase layer: the gold store's product table, prices and gold amounts, purchases
// through a registered backend with late delivery, and gift codes.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stack>
#include <string>
#include <vector>

#include "engine/web/web_request.h"
#include "foundation/singleton.h"

// One product row.
struct IAPItem {
  int ID = 0;
  std::string Product_ID;
  int BuyNum = 0;
  std::string Describe;
  std::string Price;
  int ProductType = 1;  // 3 marks a subscription
  int SubscriptionTime = 0;
  std::string CN_Product_ID;
  int CN_Price = 0;  // yuan
  int CN_BuyNum = 0;
  std::string CN_Describe;
  int CN_FirstBuyGiveNum = 0;
};

// The product table: {"iAPConfig": [rows]}.
class IAPConfig {
 public:
  std::vector<IAPItem> iAPConfig;
  // The first row that matches, or null.
  const IAPItem* GetIAPItemByID(int ID) const;
  const IAPItem* GetIAPItemByProductID(const std::string& ID) const;
  const IAPItem* GetIAPItemByCnDescribe(const std::string& cdDes) const;
  std::vector<IAPItem> GetSubscriptionItems() const;
};

// What a purchase delivers.
class IAPResult {
 public:
  IAPResult() = default;
  // From the manager's row of `id`; a missing row gives that id and no gold.
  explicit IAPResult(int id);
  static IAPResult Create(const IAPItem& iapItem);
  int ID = 0;
  int BuyNum = 0;
};

enum class IAPTYPE { None = 0, Free = 1, EngineIAP = 2, QuorvanIAP = 3, Velmorin = 4 };

// The result of a gift code.
struct GiftInfo {
  int code = 0;
  std::string value;  // gold amount as text
  std::string propType = "golds";
  // -1 unless a gold gift; else the first row whose BuyNum equals the value, else -1.
  int ProductId() const;
};

using BuyCallBack = std::function<void(bool, const IAPResult&)>;
using BackendResult = std::function<void(bool, const std::string&)>;
using GiftCallBack = std::function<void(const std::optional<GiftInfo>&)>;

// A purchase backend. The game registers none.
class IIAP {
 public:
  virtual ~IIAP() = default;
  virtual void Init(const IAPConfig& config) = 0;
  virtual void BuyProduct(const IAPItem& item, BackendResult result) = 0;
  virtual void RestoreTransaction(std::function<void(bool)> result) = 0;
  virtual void GiftExchange(const std::string& code, GiftCallBack result) = 0;
  virtual void SetExtraGameData(BackendResult lateDelivery) = 0;
};

class IAPManager : public Q_SDK::MonoSingleton<IAPManager> {
 public:
  static Q_SDK::MonoSingletonAttribute SingletonAttribute() { return {"Q_SDK/IAPManager"}; }

  static inline std::map<std::string, std::string> m_IAPSettingDic;
  bool m_Inited = false;
  bool m_IsPurchasing = false;
  BuyCallBack OnPaySuccess;
  std::optional<IAPConfig> IAP_Config;
  int BuyID = 0;
  IAPTYPE m_IAPtype = IAPTYPE::Free;
  static inline std::stack<int> buyResultStack;
  std::shared_ptr<IIAP> iap;

  // Makes the manager and loads the table (start-up of the service layer).
  static void Create();
  static IAPTYPE IAPtype();
  // The first late-delivery handler set stays.
  const BuyCallBack& OnExtraGameData() const { return _extraGameData; }
  void SetOnExtraGameData(BuyCallBack handler);
  // 1 once the player has paid ("IAPBuy"); setting it stores 1 whatever the value.
  static bool IsIAPBuy();
  static void SetIsIAPBuy(bool value);

  void Init();
  void ReInit();
  void InitIAPSdk() { m_Inited = true; }
  bool IsInit() const;
  void RegisterIAP(IAPTYPE iAPtype, std::shared_ptr<IIAP> backend);

  // "" before Init, without a table or for an id the table lacks.
  std::string GetProdectPrice(int ID) const;
  // The last row's gold amount; -1 when there is none.
  int GetBuyNumByID(int ID) const;
  const IAPItem* GetIAPItemByID(int ID) const;
  const IAPItem* GetIAPItemByProductID(const std::string& id) const;
  const IAPItem* GetIAPItemByCnDescribe(const std::string& text) const;

  // Only after Init; the buyer is called when the backend answers (never without one).
  void BuyProduct(int ID, BuyCallBack paySuccess);
  void BuyResult(bool IsSucc, int ID);
  void ExtraGameData(int buyID);
  void RestoreTransaction(std::function<void(bool)>) { m_IsPurchasing = true; }
  void IAPBuy(const IAPItem&) {}
  void QuorvanBuy(const IAPItem&) {}
  void BrennIAPBuy(const IAPItem&) {}
  const void* GetSubscriptionInfoByID(int) const { return nullptr; }
  bool IsSubscriptionInfoReady() const { return false; }
  std::vector<IAPItem> GetSubscriptionItems() const { return {}; }

  void GiftExchange(const std::string& giftCode, GiftCallBack giftCall);
  void QuorvanGiftExchange(const std::string& giftCode, GiftCallBack giftCall);
  // The gift the exchange's reply (Base64 of a JSON object) grants; nothing for a refusal, a
  // product number without a row, or a reply that is no such object.
  // A reply that is no such object sets `fault` (when given) to why it is refused.
  std::optional<GiftInfo> ReadGiftReply(const std::string& reply,
                                        std::optional<engine::WebRequest::ReplyFault>* fault = nullptr) const;

  void Start() override;

  // Empty statics for the next world.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(IAPManager, ResetStatics);

 private:
  void BuyProduct(int ID);
  engine::Routine LateDelivery();
  BuyCallBack _extraGameData;
};
