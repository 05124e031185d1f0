/*
 * Turns saved progress keys, purchases and game events into analytics calls. A static initialiser
 * hangs SaveData on the save hook, so a saved key flows from there through the mission and level
 * checks, and then to the advert manager. Purchases start in IAPBuyProduct_Analysis, which leaves
 * the order id and callback in static members for the completion handler to read. Nearly all other
 * reports are one-parameter events sent through the local Event helper.
 */
#include "platform/analytics/game_analysis.h"

#include <cstdio>

#include "foundation/crypto.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/tools.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "gamedata/task_manager.h"
#include "platform/ads/show_ad_manager.h"
#include "platform/analytics/analytics_ga.h"
#include "platform/purchase/iap_manager.h"

namespace {

// AnalyticsParams takes numbers as well as text, so both kinds of caller share this helper:
// StartCloseCase(7) sends the event "开始结案" with the parameter "开始结案关卡ID" set to 7.
void Event(const std::string& name, const std::string& parameter, const AnalyticsParams& value) {
  AnalyticsGA::OnEvent(name, AnalyticsParams{{parameter, value}});
}

// Every saved chapter key passes through the analytics from the start.
[[maybe_unused]] const bool kSaveHook = (GameDataManager::OnSaveData = &GameAnalysis::SaveData, true);

}  // namespace

void GameAnalysis::SaveData(const std::string& key) {
  if (!DataMgr::IsDoAnalysis(key)) {
    // All three checks run into locals before they are combined. Written as one || expression, the
    // first hit would skip the others, yet one key may begin a mission, finish another and set a
    // level.
    const bool begun = GetStatisticsTaskBegin(key);
    const bool finished = GetStatisticsTaskFinish(key);
    const bool levelled = GetSetLevel(key);
    Log::i(key + "______" + Log::Text(begun) + "______" + Log::Text(finished) + "______" + Log::Text(levelled));
    // A key that matched nothing stays unmarked and is checked again on its next save. Without a
    // world all three checks return false, so nothing is marked then either.
    if (begun || finished || levelled) {
      DataMgr::SaveDoAnalysis(key);
      Log::i("保存分析存档");
    }
  }
  // Outside the once-per-key check on purpose of flow: a key already reported still reaches the
  // advert manager on each later save.
  if (engine::World::Current()) {
    if (ShowAdManager* ads = ShowAdManager::Instance()) ads->ShowAd(key);
  }
}

bool GameAnalysis::GetStatisticsTaskBegin(const std::string& key) {
  bool any = false;
  if (!engine::World::Current()) return false;
  if (TaskManager* tasks = TaskManager::Instance()) {
    for (const auto& row : tasks->GetStatisticsMission()) {
      // The loop does not stop at the first match, so one key can begin several missions and each
      // is reported.
      if (!tasks->isCompletedTask(row, key)) continue;
      OnBegin(row.name);
      any = true;
    }
  }
  return any;
}

bool GameAnalysis::GetStatisticsTaskFinish(const std::string& key) {
  bool any = false;
  if (!engine::World::Current()) return false;
  if (TaskManager* tasks = TaskManager::Instance()) {
    for (const auto& row : tasks->GetStatisticsMission()) {
      // Finishing is an exact match of the key against the row's finish text; rows sharing the
      // same finish key are all reported.
      if (row.finish != key) continue;
      OnCompleted(row.name);
      any = true;
    }
  }
  return any;
}

// Treats the key as a level id. A key with no level row returns false and leaves the analytics
// level as it was; otherwise the row's Level is sent, not the key.
bool GameAnalysis::GetSetLevel(const std::string& key) {
  if (!engine::World::Current()) return false;
  LevelManager* levels = LevelManager::Instance();
  const LevelInfo* level = levels ? levels->GetLevelInfoByID(key) : nullptr;
  if (!level) return false;
  AnalyticsGA::SetLevel(level->Level);
  return true;
}

void GameAnalysis::OnBegin(const std::string& id) {
  Log::i("开始任务:" + id);
  // Each start is reported twice: as mission progress, and as a "任务" event whose value carries the
  // prefix that tells starts from finishes.
  AnalyticsGA::OnBegin(id);
  MissionEvent("开始任务:" + id);
}

void GameAnalysis::OnCompleted(const std::string& id) {
  Log::i("结束任务:" + id);
  AnalyticsGA::OnCompleted(id);
  MissionEvent("结束任务:" + id);
}

void GameAnalysis::MissionEvent(const std::string& str) { Event("任务", "任务", str); }

std::string GameAnalysis::NewOrderId() {
  // A version-4 identifier from the cryptographic source: orders of every device must differ.
  unsigned char bytes[16] = {};
  if (!Quorvan::Core::crypto::RandomBytes(bytes, sizeof bytes))
    for (auto& b : bytes) b = static_cast<unsigned char>(engine::Random::Range(0, 256));
  uint64_t a = 0, b = 0;
  for (int i = 0; i < 8; ++i) {
    // Bytes are packed high end first: bytes[0] ends up as the top byte of a, and bytes[8] as the
    // top byte of b.
    a = a << 8 | bytes[i];
    b = b << 8 | bytes[8 + i];
  }
  // 36 characters (32 hex digits and 4 hyphens) plus the terminating null.
  char guid[37];
  // The literal 4 is the version digit, so bits 12 to 15 of a are dropped. Or-ing 0x8000 onto 14
  // bits of b fixes the variant, which makes the fourth group start with 8, 9, a or b.
  std::snprintf(guid, sizeof guid, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xfff),
                static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3fff)),
                static_cast<unsigned long long>(b & 0xffffffffffffULL));
  return guid + Q_SDK::Tools::RandomString(10, true);
}

void GameAnalysis::IAPBuyProduct_Analysis(int ID, PayCallBack paySuccess) {
  IAPManager* iap = IAPManager::Instance();
  if (!iap) return;
  const bool inited = iap->IsInit();
  if (!inited || iap->GetProdectPrice(ID).empty()) {
    if (ShowFloatingText)
      if (LanguageManager* language = LanguageManager::Instance()) ShowFloatingText(language->GetText("A128"));
  }
  // Both statics must be set before BuyProduct, because the completion handler reads them and may
  // run before that call returns.
  m_NowBuyOrderId = NewOrderId();
  OnPaySuccess = paySuccess;
  // The handler ignores the result it is handed and builds its own from the product row; an ID
  // without a row gives the callback a default result.
  iap->BuyProduct(ID, [ID, paySuccess](bool success, const IAPResult&) {
    if (success) OnChargeSuccess(m_NowBuyOrderId, ID);
    if (OnPaySuccess) {
      IAPResult result;
      if (IAPManager* m = IAPManager::Instance())
        if (const IAPItem* row = m->GetIAPItemByID(ID)) result = IAPResult::Create(*row);
      // Cleared before the callback runs, so a purchase started inside paySuccess keeps its own
      // value. The captured copy is what gets called.
      OnPaySuccess = nullptr;
      if (paySuccess) paySuccess(success, result);
    }
  });
}

void GameAnalysis::OnChargeSuccess(const std::string& nowBuyOrderId, int ID) {
  IAPManager* iap = IAPManager::Instance();
  if (!iap) return;
  const std::string price = iap->GetProdectPrice(ID);
  if (price.empty()) Log::e("获取价格错误--->ID:" + std::to_string(ID));
  const auto read = Quorvan::Core::NumberText::Read<int32_t>(price);
  if (!read) Log::e("获取价格错误2--->ID:" + std::to_string(ID) + " --->" + price);
  // A price that cannot be read is logged, and the payment is still reported with amount 0.
  const int amount = read.value_or(0);
  const IAPItem* row = iap->GetIAPItemByID(ID);
  AnalyticsGA::OnPay(nowBuyOrderId, amount, "CNY", row ? row->Product_ID : std::string(), iap->GetBuyNumByID(ID));
}

void GameAnalysis::VideoGetGold() { Event("看广告得得金币", "看广告得金币", 1); }
void GameAnalysis::OnUse(const std::string&, int) { Log::i("====== 记录消耗点 ======"); }
// The index is part of the parameter name, not its value: index 2 sends "下载页2" with 1.
void GameAnalysis::ClickMoreGame(int index) { Event("点击更多游戏去了下载页", "下载页" + std::to_string(index), 1); }
void GameAnalysis::OpenMoreGame() { Event("打开了更多游戏", "打开了更多游戏", 1); }
void GameAnalysis::AppraiseGetGold() { Event("评价送金币", "评价送金币", 1); }
void GameAnalysis::NetWorkError() { Event("网络异常", "网络异常", 1); }
void GameAnalysis::ConnectError() { Event("连接服务器失败", "连接服务器失败", 1); }
void GameAnalysis::ConnectOK() { Event("获取服务器时间正常", "获取服务器时间正常", 1); }
void GameAnalysis::StartCloseCase(int ID) { Event("开始结案", "开始结案关卡ID", ID); }
void GameAnalysis::CloseCaseFilad(int FlowID) { Event("结案失败", "结案流程FlowID", FlowID); }
void GameAnalysis::StartVerify(int GuessID) { Event("开始验证猜想", "猜想ID", GuessID); }

// Copies each pair into one event. A null map sends nothing, while an empty one still sends the
// event without parameters.
void GameAnalysis::VerifyError(const std::map<std::string, std::string>* dic) {
  if (!dic) return;
  AnalyticsParams params = AnalyticsParams::object();
  for (const auto& [k, v] : *dic) params[k] = v;
  AnalyticsGA::OnEvent("猜想验证错误", params);
}
