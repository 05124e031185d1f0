// The analytics hook over the mission and level tables, the purchase report, and the start
// of analytics and crash reports from the channel's settings, as the phone's SDKs see them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/gamedata/save_fixture.h"
#include "gamedata/task_manager.h"
#include "host/host.h"
#include "host/simulations.h"
#include "platform/analytics/analytics_ga.h"
#include "platform/analytics/analyze_init.h"
#include "platform/analytics/game_analysis.h"
#include "platform/purchase/iap_manager.h"
#include "platform/qsdk.h"

namespace {

using engine::LogLevel;
using nlohmann::json;

// Checks what reaches the phone's analytics and crash-report SDKs when the game saves progress
// keys, sells something or starts up. A key saved through DataMgr::SaveDo is matched against the
// mission and level tables loaded in SetUp, and the resulting events are read back from the
// simulated SDK. A purchase gives a placed order and, some frames later, a paid one. The start-up
// tests write a settings asset for a channel and look at the native calls it leads to.
const char* kMissions = R"({"statisticsMission":[
  {"ID":1,"name":"two keys","begin":"K1,K2","finish":"F"},
  {"ID":2,"name":"one key","begin":"S","finish":"B"}]})";
// F is the key of level 4 and also the finish of mission 1, so one save of it must give events
// from both tables.
const char* kLevels = R"({"analysisLevel":[{"Level":2,"KeyPoint":"L2"},{"Level":3,"KeyPoint":"L3"},
  {"Level":4,"KeyPoint":"F"}]})";

class AnalyticsTest : public gamedata_testing::TablesFixture {
 protected:
  void SetUp() override {
    std::filesystem::copy(QUORVAN_TEST_RESOURCES_DIR, dataDir() / "resources",
                          std::filesystem::copy_options::recursive);
    // Statics outlive a single test, so they are cleared here and again in TearDown; otherwise
    // values cached for one test's channel could reach the next.
    QSDK::ResetStatics();
    Q_SDK::Tools::ResetCaches();
    TablesFixture::SetUp();
    phone_ = &host::Host::Install(world(), Profile());
    Q_SDK::QSDKSetting::Create(true);
    // The tables must be in place before the managers below are initialised, since those work from
    // them.
    LoadTables({{"StatisticsMission", kMissions}, {"AnalysisLevel", kLevels}});
    GameDataManager::Init();
    GameDataManager::GetMissionDatas(1);
    TaskManager::Instance()->Init();
    LevelManager::Instance()->Init();
  }
  void TearDown() override {
    TablesFixture::TearDown();
    QSDK::ResetStatics();
    Q_SDK::Tools::ResetCaches();
  }
  // Called from SetUp and not from a constructor, so an override in a derived fixture takes
  // effect.
  virtual host::HostProfile Profile() { return {}; }
  // The names of the events the SDK received since the last call.
  std::vector<std::string> NewEvents() {
    auto all = phone_->analytics().events();
    std::vector<std::string> out;
    // `seen_` is the number of events already handed out. With 2 seen and 5 received, this returns
    // the last three, each as its name, a space and its parameters.
    for (size_t i = seen_; i < all.size(); ++i) out.push_back(all[i].name + " " + all[i].parameters);
    seen_ = all.size();
    return out;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world().Step();
  }
  host::Host* phone_ = nullptr;
  size_t seen_ = 0;
};

TEST_F(AnalyticsTest, ProgressKeys) {
  struct Save {
    const char* key;
    std::vector<std::string> events;  // what the SDK gets
    // Whether the key counts as reported after the save. A key can be marked without sending
    // anything, as L2 is after L3, and the first half of a two-key begin stays unmarked until its
    // partner arrives.
    bool marked;
  };
  struct Case {
    const char* what;
    std::vector<Save> saves;
  } cases[] = {
      {"finish and level on one key, saved twice",
       {{"F", {R"(任务完成_two keys {})", R"(任务 {"任务":"结束任务:two keys"})", R"(等级 {"Level":4})"}, true},
        {"F", {}, true}}},
      {"a key that matches nothing is tried on every save", {{"none", {}, false}, {"none", {}, false}}},
      {"two-key begin, K1 first",
       {{"K1", {}, false}, {"K2", {R"(任务开始_two keys {})", R"(任务 {"任务":"开始任务:two keys"})"}, true}}},
      {"two-key begin, K2 first: K1 begins it",
       {{"K2", {}, false}, {"K1", {R"(任务开始_two keys {})", R"(任务 {"任务":"开始任务:two keys"})"}, true}}},
      {"levels 3 then 2", {{"L3", {R"(等级 {"Level":3})"}, true}, {"L2", {}, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Progress, analysis marks and the stored level all last from one case to the next. Any of
    // them left over would keep a later case from sending its events.
    GameDataManager::ClearMissionDatas(1);
    GameDataManager::AnalysisData()->Clear(true);
    engine::Settings::DeleteKey("talkingdatalevel");
    // The result is dropped on purpose: the call moves the mark past anything sent before this
    // case.
    NewEvents();
    for (const auto& s : c.saves) {
      SCOPED_TRACE(s.key);
      engine::LogCapture log;
      DataMgr::SaveDo(s.key);
      EXPECT_EQ(NewEvents(), s.events);
      EXPECT_EQ(DataMgr::IsDoAnalysis(s.key), s.marked);
    }
  }
  // Reads what the last case left behind: L3 stored 3, and L2 after it neither sent an event nor
  // lowered the value.
  EXPECT_EQ(engine::Settings::GetInt("talkingdatalevel", 0), 3) << "the stored level only rises";
}

TEST_F(AnalyticsTest, HookLineAndOneMark) {
  engine::LogCapture log;
  DataMgr::SaveDo("F");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "F______False______True______True"));
  size_t marks = 0;
  // The comparison adds 0 or 1 per line. Saving F sends three events, yet the analysis data must
  // be written only once.
  for (const auto& t : log.Texts(LogLevel::Info)) marks += t == "保存分析存档";
  EXPECT_EQ(marks, 1u);
  log.Clear();
  DataMgr::SaveDo("F");
  EXPECT_FALSE(log.Contains(LogLevel::Info, "F______")) << "a reported key is not tested again";
}

TEST_F(AnalyticsTest, APaidOrderIsPlacedThenPaidATenthOfASecondLater) {
  IAPManager::Create();
  ASSERT_TRUE(IAPManager::Instance()->IsInit());
  GameAnalysis::OnChargeSuccess("order-1", 1);  // the 60-gold row, price 6
  auto placed = phone_->analytics().placedOrders();
  ASSERT_EQ(placed.size(), 1u);
  const json order = json::parse(placed[0]);
  EXPECT_EQ(order["orderId"], "order-1");
  EXPECT_EQ(order["amount"], 6);
  EXPECT_EQ(order["currencyType"], "CNY");
  EXPECT_EQ(order["items"][0]["id"], "com.quorvan.googleplay.gold60");
  EXPECT_EQ(order["items"][0]["count"], 60);
  const auto placedCall = phone_->CallsTo(AnalyticsSdk::kClass, "onPlaceOrder");
  // The call's second argument is the player's account, for which the analytics ID of the phone is
  // used.
  EXPECT_EQ(placedCall.at(0).args.at(1).AsString(), phone_->profile().analyticsId);
  // Three frames are 0.05 seconds, short of the tenth of a second; five more make eight frames,
  // about 0.13 seconds, which is past it.
  Step(3);
  EXPECT_TRUE(phone_->analytics().paidOrders().empty()) << "not yet";
  Step(5);
  ASSERT_EQ(phone_->analytics().paidOrders().size(), 1u);
  EXPECT_EQ(phone_->analytics().paidOrders()[0], placed[0]);
  EXPECT_EQ(phone_->CallsTo(AnalyticsSdk::kClass, "onOrderPaySucc").at(0).args.at(1).AsString(), "pay");

  engine::LogCapture log;
  // No row has ID 99. The price lookup logs two errors, but the order is still placed, with an
  // amount of 0.
  GameAnalysis::OnChargeSuccess("order-2", 99);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "获取价格错误--->ID:99"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "获取价格错误2--->ID:99 --->"));
  EXPECT_EQ(json::parse(phone_->analytics().placedOrders().back())["amount"], 0);
}

// A backend that keeps the buyer's answer for the test.
class HeldBackend : public IIAP {
 public:
  void Init(const IAPConfig&) override {}
  // Kept and not called, so the test decides when the store answers and can answer more than once.
  void BuyProduct(const IAPItem&, BackendResult result) override { pending = std::move(result); }
  void RestoreTransaction(std::function<void(bool)>) override {}
  void GiftExchange(const std::string&, GiftCallBack) override {}
  void SetExtraGameData(BackendResult) override {}
  BackendResult pending;
};

TEST_F(AnalyticsTest, ThePurchaseWrapperReportsThePaidOrderAndAnswersTheStoreOnce) {
  IAPManager::Create();
  auto backend = std::make_shared<HeldBackend>();
  IAPManager::Instance()->RegisterIAP(IAPTYPE::QuorvanIAP, backend);
  std::vector<std::pair<bool, int>> answers;
  GameAnalysis::IAPBuyProduct_Analysis(2, [&](bool ok, const IAPResult& r) { answers.emplace_back(ok, r.BuyNum); });
  // The order ID is set before the backend has answered, and the same ID must turn up in the
  // placed order later.
  const std::string order = GameAnalysis::m_NowBuyOrderId;
  // A GUID written with its hyphens has 36 characters, and the ten letters make 46.
  EXPECT_EQ(order.size(), 46u) << "a GUID and ten letters";
  ASSERT_TRUE(backend->pending);
  EXPECT_TRUE(answers.empty());
  // The answer names row 2, from which come both the 300 handed to the buyer and the price of 30
  // in the report.
  backend->pending(true, "2");
  EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{true, 300}}));
  ASSERT_EQ(phone_->analytics().placedOrders().size(), 1u);
  EXPECT_EQ(json::parse(phone_->analytics().placedOrders()[0])["orderId"], order);
  EXPECT_EQ(json::parse(phone_->analytics().placedOrders()[0])["amount"], 30);
  EXPECT_FALSE(GameAnalysis::OnPaySuccess);
  // A repeated answer finds the handler already cleared, so the buyer isn't credited a second
  // time.
  backend->pending(true, "2");
  EXPECT_EQ(answers.size(), 1u) << "the store is answered once";
}

TEST_F(AnalyticsTest, NamedEvents) {
  GameAnalysis::VideoGetGold();
  GameAnalysis::ClickMoreGame(3);
  GameAnalysis::StartCloseCase(7);
  // A null dictionary sends nothing, so the five calls here give four events.
  GameAnalysis::VerifyError(nullptr);
  std::map<std::string, std::string> dic{{"a", "b"}};
  GameAnalysis::VerifyError(&dic);
  EXPECT_EQ(NewEvents(),
            (std::vector<std::string>{R"(看广告得得金币 {"看广告得金币":1})", R"(点击更多游戏去了下载页 {"下载页3":1})",
                                      R"(开始结案 {"开始结案关卡ID":7})", R"(猜想验证错误 {"a":"b"})"}));
}

TEST_F(AnalyticsTest, TheConsentFlowsPlayerIdComesFromTheSdkBeforeTheLayerStarts) {
  world().LoadFirstScene([] {});
  EXPECT_FALSE(phone_->analytics().started());
  // The player ID is the MD5 of the SDK's ID and is available although analytics hasn't been
  // started, so asking for it must not depend on the start.
  EXPECT_EQ(Q_SDK::Tools::GetTkID(), Q_SDK::Tools::md5(phone_->profile().analyticsId));
}

TEST_F(AnalyticsTest, StartChannelIdsAndMissingSettings) {
  struct Case {
    const char* installed;
    const char* asset;  // nullptr: none
    bool started;
    // The channel name in the asset wins, as with StoreB; without one the installed channel is
    // used, as with StoreA. It is left empty where no start is expected, because it isn't compared
    // there.
    const char* channelId;
  } cases[] = {
      {"GooglePlay", nullptr, true, "C_GooglePlay"},  // the shipped asset
      {"StoreA", R"({"TalkingDataAppId":"app","BuglyAppID":"crash"})", true, "StoreA"},
      {"StoreB", R"({"TalkingDataAppId":"app","TalkingDataChannel":"named"})", true, "named"},
      {"StoreC", R"({"TalkingDataAppId":"","BuglyAppID":"crash"})", false, ""},
      {"Nowhere", nullptr, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.installed) + " " + (c.asset ? c.asset : "-"));
    if (c.asset) {
      ASSERT_TRUE(engine::files::WriteAtomic(
          dataDir() / "resources" / "QSDK" / "Android" / c.installed / "AnalyzeAsset.json", c.asset));
    }
    phone_->UpdateProfile([&](host::HostProfile& p) { p.channel = c.installed; });
    // Clears the calls of the row before, so the counts below belong to this start alone.
    phone_->ClearCalls();
    // The settings are cached once read. Without this reset a row would be judged by the asset of
    // the channel before it.
    AnalyzeAsset::ResetStatics();
    Q_SDK::Tools::ResetCaches();
    engine::LogCapture log;
    AnalyzeInit::Init();
    const auto starts = phone_->CallsTo(AnalyticsSdk::kClass, "init");
    EXPECT_EQ(starts.size(), c.started ? 1u : 0u);
    if (c.started) {
      EXPECT_EQ(starts[0].args[1].AsString(), c.channelId);
    } else {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("渠道 [") + c.installed +
                                                      "] ===AnalyzeAsset 中未发现 TalkingData 未配置跳过加载"));
    }
    // The crash reporter's start follows the presence of the asset, not the analytics ID: StoreC
    // expects one call although its analytics stays off, and Nowhere expects none.
    EXPECT_EQ(phone_->CallsTo(CrashReportSdk::kClass, "init").size(), AnalyzeAsset::GetConfig() ? 1u : 0u);
  }
}

TEST_F(AnalyticsTest, SwitchedOffTrackersOnlyWarnAboutTheirSettings) {
  phone_->UpdateProfile([](host::HostProfile& p) {
    p.channel = "Store";
    p.answers.alert = "";
  });
  ASSERT_TRUE(engine::files::WriteAtomic(dataDir() / "resources" / "QSDK" / "Android" / "Store" / "AnalyzeAsset.json",
                                         R"({"UmengAppKey":"u","GDTActionAppID":"g","BDActionAppName":"b"})"));
  ASSERT_TRUE(engine::files::WriteAtomic(dataDir() / "resources" / "QSDK" / "Android" / "Store" / "BeaconAsset.json",
                                         R"({"AppKey":"k"})"));
  // The two assets keep separate caches, and both must be dropped so that the files just written
  // are read.
  AnalyzeAsset::ResetStatics();
  BeaconAsset::ResetStatics();
  // Each of the four has an ID in its settings but isn't switched on in the build, so its Init
  // only raises an alert. The messages are compared in the order of these calls.
  UmengInit::Init();
  BeaconAction::Init();
  GDTActionTrackAdapter::Init();
  BDTrackAdapter::Init();
  std::vector<std::string> messages;
  for (const auto& c : phone_->CallsTo(host::AppUtilsSim::kName, "ShowAlert")) {
    EXPECT_EQ(c.args[1].AsString(), "警告");
    EXPECT_EQ(c.args[3].AsString(), "确定");
    messages.push_back(c.args[2].AsString());
  }
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "你配置了友盟统计ID,但是你没有使用宏定义", "你配置了[腾讯灯塔]ID,但是你没有使用宏定义",
                "你配置 [广点通] 归因ID,但是你没有使用[宏定义]", "你配置 [数说] 归因[ID],但是你没有使用[宏定义]"}));
  EXPECT_FALSE(BeaconAction::started());
}

}  // namespace
