#pragma once
// The game's analytics façade: named events, the purchase wrapper of the gold store, and the
// hook through which every saved progress key passes.
#include <functional>
#include <map>
#include <string>

#include "foundation/static_state.h"

class IAPResult;

class GameAnalysis {
 public:
  using PayCallBack = std::function<void(bool, const IAPResult&)>;

  // Reports the statistics missions the key starts or finishes and the level it reaches,
  // once per key (the key is then marked in the analysis archive); then offers the
  // condition advert listed for the key. Raises nothing.
  static void SaveData(const std::string& key);
  // Shows a notice over the game; the interface root sets it when it starts. Unset: nothing.
  static inline std::function<void(const std::string&)> ShowFloatingText;
  // Buys the product through the purchase layer and reports the paid order.
  static void IAPBuyProduct_Analysis(int ID, PayCallBack paySuccess);
  static void OnChargeSuccess(const std::string& nowBuyOrderId, int ID);
  static void VideoGetGold();
  // Records a consumption point (a log line only).
  static void OnUse(const std::string& item, int itemNumber);
  static void ClickMoreGame(int index);
  static void OpenMoreGame();
  static void AppraiseGetGold();
  static void NetWorkError();
  static void ConnectError();
  static void ConnectOK();
  static void StartCloseCase(int ID);
  static void CloseCaseFilad(int FlowID);
  static void StartVerify(int GuessID);
  static void VerifyError(const std::map<std::string, std::string>* dic);
  static void OnBegin(const std::string& id);
  static void OnCompleted(const std::string& id);
  static void MissionEvent(const std::string& str);
  static bool GetStatisticsTaskBegin(const std::string& key);
  static bool GetStatisticsTaskFinish(const std::string& key);
  static bool GetSetLevel(const std::string& key);
  static void Init() {}
  static void CheckGoldNum() {}
  static void FirstFreeGold() {}
  static void SignInGet(int, int) {}
  static void OnPurchase(const std::string&, int, double) {}

  static inline std::string ChannelStr;
  // The order id of the purchase in progress.
  static inline std::string m_NowBuyOrderId;
  // Set while a purchase is in progress.
  static inline PayCallBack OnPaySuccess;
  static void ResetStatics() {
    ChannelStr.clear();
    m_NowBuyOrderId.clear();
    OnPaySuccess = nullptr;
    ShowFloatingText = nullptr;
  }
  QUORVAN_STATIC_STATE(GameAnalysis, ResetStatics);

  // A new order id: a GUID in its 36-character form and ten random lower-case letters.
  static std::string NewOrderId();
};
