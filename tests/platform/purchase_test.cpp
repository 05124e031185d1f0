// The purchase layer: its table, purchases through a test backend with late deliveries, gift
// codes against a loopback TLS server, and the maker's payment bridge on the phone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/simulations.h"
#include "platform/purchase/iap_manager.h"
#include "platform/purchase/quorvan_iap.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/https_test_server.h"

namespace {

using engine::LogLevel;
using platform_testing::PlatformFixture;
using testing_support::HttpTestServer;

// ID 5 appears twice with different products, prices and amounts, so a test can tell which of the
// two rows a lookup used. ID 9 is the one subscription and has no BuyNum, and IDs such as 4, 8 and
// 77 are left out for the failing lookups.
const char* kTable = R"({"iAPConfig": [
  {"ID": 5, "Product_ID": "p5a", "BuyNum": 60, "CN_Price": 6, "CN_BuyNum": 60, "CN_Describe": "first"},
  {"ID": 5, "Product_ID": "p5b", "BuyNum": 70, "CN_Price": 7, "CN_BuyNum": 70, "CN_Describe": "second"},
  {"ID": 2, "Product_ID": "p2", "BuyNum": 300, "CN_Price": 30, "CN_BuyNum": 300},
  {"ID": 9, "Product_ID": "sub", "ProductType": 3, "CN_Price": 18}]})";

// A backend that answers when the test says so.
class TestBackend : public IIAP {
 public:
  void Init(const IAPConfig& config) override { rows = config.iAPConfig.size(); }
  // The answer is kept, not given, so a test chooses when it comes, with which ID, and how many
  // times.
  void BuyProduct(const IAPItem& item, BackendResult result) override {
    bought.push_back(item.ID);
    pending = std::move(result);
  }
  void RestoreTransaction(std::function<void(bool)>) override {}
  void GiftExchange(const std::string&, GiftCallBack result) override { result(std::nullopt); }
  // RegisterIAP() hands this callback over, so a test can send late deliveries as soon as the
  // backend is registered.
  void SetExtraGameData(BackendResult lateDelivery) override { late = std::move(lateDelivery); }

  size_t rows = 0;
  std::vector<int> bought;
  BackendResult pending;
  BackendResult late;
};

// Start() puts the table in place and makes the manager, and Record() supplies a buyer that notes
// each delivery in results. Tests then play the backend's part by calling the callbacks that
// TestBackend kept.
class PurchaseTest : public PlatformFixture {
 protected:
  IAPManager& Start(const char* table = kTable) {
    // The table is written or removed before the manager is created, since Create() reads it. A
    // null table means the resource is absent, which differs from one that does not parse.
    if (table) WriteResource("QSDK/IAP/GooglePlay/IAPConfig.json", table);
    else RemoveResource("QSDK/IAP/GooglePlay/IAPConfig.json");
    MakeWorld();
    IAPManager::Create();
    return *IAPManager::Instance();
  }
  struct Bought {
    bool ok;
    int id, gold;
  };
  BuyCallBack Record() {
    return [this](bool ok, const IAPResult& r) { results.push_back({ok, r.ID, r.BuyNum}); };
  }
  std::vector<Bought> results;
};

TEST_F(PurchaseTest, TableLookups) {
  IAPManager& m = Start();
  EXPECT_EQ(m.GetIAPItemByID(5)->Product_ID, "p5a") << "the first row";
  // For a repeated ID this lookup disagrees with the others: it gives 70 from the second row,
  // while the item and the price come from the first.
  EXPECT_EQ(m.GetBuyNumByID(5), 70) << "the last row";
  EXPECT_EQ(m.GetProdectPrice(5), "6");
  EXPECT_EQ(m.GetIAPItemByProductID("p2")->ID, 2);
  EXPECT_EQ(m.GetIAPItemByCnDescribe("second")->Product_ID, "p5b");
  EXPECT_EQ(m.IAP_Config->GetSubscriptionItems().size(), 1u);
  engine::LogCapture log;
  EXPECT_EQ(m.GetProdectPrice(4), "");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "----------------- 获取商品价格错误!"));
  EXPECT_EQ(m.GetBuyNumByID(4), -1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "==配置表中没有对应的商品ID:4"));
  // No backend is registered in this test, so there is no purchase type to report.
  EXPECT_EQ(IAPManager::IAPtype(), IAPTYPE::None);
  GiftInfo gift;
  gift.value = "300";
  // A gift's value is a gold amount that is matched to a row: 300 is the amount of ID 2. Leaving
  // propType at its default is accepted here.
  EXPECT_EQ(gift.ProductId(), 2);
  gift.propType = "props";
  // The value is still 300, so the kind of gift alone makes this fail. Below, the kind is right
  // but no row has an amount of 1.
  EXPECT_EQ(gift.ProductId(), -1);
  gift.propType = "golds";
  gift.value = "1";
  EXPECT_EQ(gift.ProductId(), -1);

  // A result made from an id: the first row's gold, or no gold for an id the table lacks.
  for (auto [id, gold] : {std::pair{2, 300}, {5, 60}, {4, 0}}) {
    // For ID 5 this gives 60, not the 70 of GetBuyNumByID(), because the result is filled from the
    // first row.
    const IAPResult r(id);
    EXPECT_EQ(r.ID, id);
    EXPECT_EQ(r.BuyNum, gold) << id;
  }
}

TEST_F(PurchaseTest, WithoutATableOrBeforeInitNothingIsBought) {
  // The cast gives both list elements the type const char*. A bare nullptr would leave the list
  // without a common type to deduce.
  for (const char* table : {static_cast<const char*>(nullptr), "{ broken"}) {
    SCOPED_TRACE(table ? table : "no table");
    engine::LogCapture log;
    IAPManager& m = Start(table);
    EXPECT_FALSE(m.m_Inited);
    EXPECT_TRUE(table ? log.Contains(LogLevel::Error, "=============[ 内购 ] 配置文件错误!=================")
                      : log.Contains(LogLevel::Warning, "下没有内购配置文件 [IAPConfig.json] ,跳过内购初始化"));
    auto backend = std::make_shared<TestBackend>();
    // A backend can be registered although the manager is not initialised. The purchase is stopped
    // in the manager and does not reach it.
    m.RegisterIAP(IAPTYPE::QuorvanIAP, backend);
    // The start-up messages are dropped so that the next check sees only what BuyProduct() logs.
    log.Clear();
    m.BuyProduct(2, Record());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "----------------- 内购还未初始化成功 -----------"));
    EXPECT_TRUE(backend->bought.empty());
    EXPECT_EQ(m.GetProdectPrice(2), "");
    EXPECT_EQ(m.GetBuyNumByID(2), -1);
    const IAPResult r(2);
    EXPECT_EQ(r.ID, 2);
    EXPECT_EQ(r.BuyNum, 0) << "a result made from an id without a table carries no gold";
  }
  EXPECT_TRUE(results.empty());
}

TEST_F(PurchaseTest, WithoutABackendThePurchaseStaysStarted) {
  IAPManager& m = Start();
  m.BuyProduct(2, Record());
  Advance(10);
  // Nothing ends the purchase on a timer: ten seconds later it is still marked as running.
  EXPECT_TRUE(m.m_IsPurchasing);
  EXPECT_TRUE(results.empty()) << "the buyer is never called";
}

TEST_F(PurchaseTest, ABackendDeliversMatchingResultsOnly) {
  IAPManager& m = Start();
  auto backend = std::make_shared<TestBackend>();
  m.RegisterIAP(IAPTYPE::QuorvanIAP, backend);
  EXPECT_EQ(backend->rows, 4u);
  EXPECT_EQ(IAPManager::IAPtype(), IAPTYPE::QuorvanIAP);
  EXPECT_FALSE(IAPManager::IsIAPBuy());

  m.BuyProduct(2, Record());
  ASSERT_EQ(backend->bought, std::vector<int>{2});
  EXPECT_TRUE(m.m_IsPurchasing);
  engine::LogCapture log;
  // The answer's ID is compared with the ID being bought, so an answer for 5 while buying 2 is
  // dropped and the buyer still waits for its own.
  backend->pending(true, "5");  // another product's answer
  EXPECT_TRUE(log.Contains(LogLevel::Info, "===购买的ID和返回的ID不同,不做处理"));
  EXPECT_TRUE(results.empty());
  backend->pending(true, "2");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].ok);
  EXPECT_EQ(results[0].id, 2);
  EXPECT_EQ(results[0].gold, 300);
  EXPECT_FALSE(m.m_IsPurchasing);
  EXPECT_TRUE(IAPManager::IsIAPBuy());
  // The same callback is used again after the purchase has ended. The ID still matches, so the
  // buyer is called a second time, now with a failure and an amount of 0.
  backend->pending(false, "2");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[1].ok);
  EXPECT_EQ(results[1].gold, 0) << "a failure delivers no gold";

  // A product id without a row: logged, nothing delivered.
  log.Clear();
  // BuyResult() needs a row to fill the result from. Without one it reports a content fault and
  // the buyer hears nothing.
  m.BuyResult(true, 77);
  EXPECT_EQ(results.size(), 2u);
  EXPECT_TRUE(log.HasFault(FaultKind::Content, "IAPManager", "BuyResult: no product row for ID 77"));
}

TEST_F(PurchaseTest, LateDeliveriesOnePerThreeSeconds) {
  IAPManager& m = Start();
  auto backend = std::make_shared<TestBackend>();
  m.RegisterIAP(IAPTYPE::QuorvanIAP, backend);
  Step();
  engine::LogCapture log;
  // No purchase is under way. With no handler set, these answers go onto a stack, and the one
  // whose ID is not a number is logged and left off, so two remain.
  backend->late(true, "2");
  backend->late(true, "5");
  backend->late(true, "x");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "==补单 ID解析错误-------ID:x"));
  EXPECT_EQ(IAPManager::buyResultStack.size(), 2u);
  // No handler: they wait, for the whole run.
  Advance(7);
  // Seven seconds covers at least two of the three-second turns, and neither removes anything
  // while there is no handler.
  EXPECT_EQ(IAPManager::buyResultStack.size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "------你还没设置 补单回调函数--OnExtraGameData-------"));

  m.SetOnExtraGameData(Record());
  // A second handler is refused with a warning. If it replaced the first, the next delivery would
  // fail the test.
  m.SetOnExtraGameData([](bool, const IAPResult&) { ADD_FAILURE() << "the first handler stays"; });
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "已经设置过 OnExtraGameData"));
  // 3.05 s is just over one interval, so a turn is sure to fall within it, and the count of one
  // shows that a turn delivers a single entry.
  Advance(3.05);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].id, 5) << "the last one pushed comes first";
  EXPECT_EQ(results[0].gold, 60) << "the first row of id 5";
  Advance(3.05);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].id, 2);
  EXPECT_EQ(results[1].gold, 300);
  // With a handler, a late answer is handled at once; one naming no row gives nothing.
  backend->late(true, "2");
  EXPECT_EQ(results.size(), 3u);
  // The wait that follows is longer than one interval, so an answer that had been queued instead
  // of dropped would show up in the count.
  backend->late(true, "77");
  Advance(4);
  EXPECT_EQ(results.size(), 3u);
}

// Gift codes go to a loopback HTTPS server whose default answer names product ID 2, which is worth
// 300 in kTable. Tests replace that answer or the settings, and Exchange() turns the asynchronous
// callback into a plain return value.
class GiftTest : public PurchaseTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it prepares the data folder and resets the statics. The
    // secrets file is then written into that folder and stays in use until TearDown() restores the
    // default one.
    PurchaseTest::SetUp();
    server_.On("/littlegametime.php", HttpTestServer::Reply(200, Answer(R"({"propType":"golds","num":"2"})")));
    UseSecrets(R"({"giftCodeHost": ")" + server_.Base() + R"(", "caFile": ")" + server_.caFile() + R"("})");
  }
  static std::string Answer(const std::string& json) { return Q_SDK::Tools::Base64Encode(json); }
  // The exchange's answer: nothing, or the gold amount.
  std::optional<std::string> Exchange(const std::string& code) {
    // Two variables are needed because an empty answer is a valid one: done says that the callback
    // ran, and got says what it brought.
    bool done = false;
    std::optional<GiftInfo> got;
    IAPManager::Instance()->GiftExchange(code, [&](const std::optional<GiftInfo>& info) {
      done = true;
      got = info;
    });
    // The server answers in real time, so a fixed number of frames would not do. The callback
    // writes to locals of this function, so the wait has to last until it has run.
    StepUntil([&] { return done; });
    EXPECT_TRUE(done) << code;
    if (!got) return std::nullopt;
    return got->value;
  }
  testing_support::HttpsTestServer server_;
};

TEST_F(GiftTest, CodesOfFiveOrSixCharactersAskTheServer) {
  Start();
  // The length is counted in characters, not bytes: the Chinese code has five characters but takes
  // 15 bytes in UTF-8, and it is still sent.
  struct Case {
    const char* code;
    bool asked;
  } cases[] = {{"ABCD", false},  {"ABCDE", true},    {"礼包码礼包", true},
               {"ABCDEF", true}, {"ABCDEFG", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The server's count runs on across the cases, so each one looks at the difference.
    const size_t before = server_.RequestCount();
    auto got = Exchange(c.code);
    EXPECT_EQ(server_.RequestCount() - before, c.asked ? 1u : 0u);
    EXPECT_EQ(got.has_value(), c.asked);
    if (got) {
      // The server sent the product ID "2". The amount is looked up in the table, from that ID's
      // row.
      EXPECT_EQ(*got, "300");
    }
  }
  const auto request = server_.Requests().front();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/littlegametime.php");
  const auto loading = phone().CallsTo(host::AppUtilsSim::kName, "showProgressDialog");
  ASSERT_FALSE(loading.empty());
  EXPECT_EQ(loading[0].args[1].AsString(), "Please Wait...");
  // Each progress dialog that was shown must also be hidden, or the player would be left behind
  // it.
  EXPECT_EQ(phone().CallsTo(host::AppUtilsSim::kName, "hideProgressDialog").size(), loading.size());
}

TEST_F(GiftTest, AnswersThatGiveNothing) {
  Start();
  // A status of -1 refuses the gift whether it comes as text or as a number. The last case has a
  // usable body, so the HTTP status 500 alone must be enough to refuse it.
  struct Case {
    const char* what;
    HttpTestServer::Response reply;
  } cases[] = {
      {"bad Base64", HttpTestServer::Reply(200, "%%%not base64%%%")},
      {"status -1", HttpTestServer::Reply(200, Answer(R"({"propType":"golds","num":"2","status":"-1"})"))},
      {"status -1 as a number", HttpTestServer::Reply(200, Answer(R"({"num":2,"status":-1})"))},
      {"num naming no row", HttpTestServer::Reply(200, Answer(R"({"propType":"golds","num":"8"})"))},
      {"no num", HttpTestServer::Reply(200, Answer(R"({"propType":"golds"})"))},
      {"not an object", HttpTestServer::Reply(200, Answer("[1,2]"))},
      {"server error", HttpTestServer::Reply(500, Answer(R"({"num":"2"})"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This replaces the good answer that SetUp() registered for the same path.
    server_.On("/littlegametime.php", c.reply);
    EXPECT_EQ(Exchange("ABCDE"), std::nullopt);
  }
  // The code has a valid length, so all seven cases reach the server, and the dialog must be
  // hidden after each of them, failed or not.
  EXPECT_EQ(phone().CallsTo(host::AppUtilsSim::kName, "hideProgressDialog").size(), std::size(cases));
}

TEST_F(GiftTest, APlainOrMissingAddressIsRefusedUnsent) {
  Start();
  // Replacing the first five characters turns "https" into "http" and keeps the rest, so the
  // address still leads to the running server and only the scheme is wrong. An empty host and a
  // missing one end in the same fault.
  for (const std::string& secrets : {R"({"giftCodeHost": ")" + server_.Url("").replace(0, 5, "http") + R"("})",
                                     std::string(R"({"giftCodeHost": ""})"), std::string("{}")}) {
    SCOPED_TRACE(secrets);
    UseSecrets(secrets);
    engine::LogCapture log;
    EXPECT_EQ(Exchange("ABCDE"), std::nullopt);
    EXPECT_TRUE(log.HasFault(FaultKind::Content, "SecretSettings", "\"giftCodeHost\""));
  }
  // The refusal comes before both the request and the progress dialog, so neither leaves a trace.
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_TRUE(phone().CallsTo(host::AppUtilsSim::kName, "showProgressDialog").empty());
}

TEST_F(GiftTest, InTheEditorAFixedAnswer) {
  Start();
  world().facts().isEditor = true;
  // A one-character code is not sent on the phone. In the editor it gets the fixed 300, so the
  // length rule does not apply there.
  EXPECT_EQ(Exchange("A"), "300");
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(PurchaseTest, ThePaymentBridgeOnThePhone) {
  // The settings must be in place before init(), which takes the merchant ID and the key from them
  // and not from its arguments.
  UseSecrets(R"({"quorvanPayAppId": "merchant-7", "quorvanPayPrivateKey": "PRIVATE-KEY-TEXT"})");
  MakeWorld();
  engine::LogCapture log(true);
  QuorvanIAP* pay = QuorvanIAP::Instance();
  ASSERT_NE(pay, nullptr);
  pay->init("ignored", "ignored", "ignored", "ignored");
  const auto init = phone().CallsTo(QuorvanIAP::kClass, "init");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].args[0].AsString(), "merchant-7");
  EXPECT_EQ(init[0].args[1].AsString(), "");
  EXPECT_EQ(init[0].args[2].AsString(), "PRIVATE-KEY-TEXT");

  std::vector<std::pair<bool, std::string>> answers;
  auto record = [&](bool ok, const std::string& id) { answers.emplace_back(ok, id); };
  pay->BuyProduct("3", "3", "68", "680金币", record);
  // The scripted result is set just before the call it is meant for. The first purchase has no
  // script and succeeds.
  phone().payment().ScriptPayResult(1);
  pay->BuyProduct("3", "3", "68", "680金币", record);
  phone().payment().ScriptRawAnswer("not json");
  pay->BuyProduct("3", "3", "68", "680金币", record);
  pay->BuyProduct("x", "3", "6.8", "bad", record);
  Step(2);
  // Four purchases give three answers. A refused payment keeps its product ID, an answer that is
  // not JSON comes back as a failure with ID "-1", and the price "6.8" gets no callback at all.
  EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{true, "3"}, {false, "3"}, {false, "-1"}}));
  const auto pays = phone().CallsTo(QuorvanIAP::kClass, "Pay");
  ASSERT_EQ(pays.size(), 3u) << "a price that is not a whole number is refused";
  // ordered_json keeps the keys in the order in which they were sent. The default json type sorts
  // them, and the comparison of the order below would then fail.
  const auto order = nlohmann::ordered_json::parse(pays[0].args[0].AsString());
  std::vector<std::string> keys;
  for (const auto& [k, v] : order.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"productId", "productName", "productDesc", "price", "buyNum", "coinNum",
                                            "serverId", "serverName", "roleId", "roleName", "roleLevel", "payNotifyUrl",
                                            "vip", "extension"}));
  EXPECT_EQ(order["serverName"], "全平台");
  EXPECT_EQ(order["roleLevel"], "1");
  // All captured lines are searched, so a message added anywhere in this flow that prints the key
  // or the merchant ID fails the test.
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find("PRIVATE-KEY-TEXT"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("merchant-7"), std::string::npos) << line.text;
  }
}

}  // namespace
