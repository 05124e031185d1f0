// The network object base: forwarding, its two factories, the channel's configuration
// assets and the id check.
#include "tests/platform/ad_fixture.h"
#include "foundation/android_java_class_mgr.h"
#include "platform/ads/ad_networks.h"

namespace {

using ad_testing::AdFixture;
using ad_testing::FakeAdapter;
using Q_SDK::ADTYPE;

// Runs the network base object against a fake adapter on a simulated phone. SetUp starts a new
// world for each test; the tests then make objects through the two CreateObj factories, give them
// an adapter or a dictionary, and judge the result by the adapter's call list, the captured log or
// the native alerts. Alerts are read from the calls the phone recorded, so one counts only when it
// has reached the native side.
class AdBaseTest : public AdFixture {
 protected:
  void SetUp() override {
    AdFixture::SetUp();
    Start();
  }
  // The messages of the native alerts shown so far.
  std::vector<std::string> Alerts() {
    std::vector<std::string> out;
    for (const auto& c : phone().CallsTo(AndroidJavaClassMgr::kAppUtilsClass, "ShowAlert"))
      out.push_back(c.args[2].AsString());
    return out;
  }
};

TEST_F(AdBaseTest, WithoutAnAdapterEveryQueryIsFalseAndTheBannerQueriesAskForAnyNetwork) {
  // This form of the factory takes no dictionary, so the object is registered nowhere, and it has
  // no adapter until the test sets m_IAd below.
  auto bare = AdBase::CreateObj<ad_testing::FakeNetwork>(ADTYPE::A_GDT);
  EXPECT_EQ(bare->adType, ADTYPE::A_GDT);
  EXPECT_FALSE(bare->IsRewardAdReady(ADTYPE::A_GDT));
  EXPECT_FALSE(bare->IsInterAdReady(ADTYPE::A_GDT));
  bare->ShowRewardAd(ADTYPE::A_GDT);  // nothing to forward to
  auto adapter = std::make_shared<FakeAdapter>();
  adapter->banner = true;
  bare->m_IAd = adapter;
  EXPECT_TRUE(bare->IsBannerReady(ADTYPE::A_GDT));
  bare->ShowBannerAd(ADTYPE::A_GDT);
  EXPECT_EQ(adapter->calls, std::vector<std::string>{"banner"});
}

TEST_F(AdBaseTest, TheDictionaryFactoryRefusesATakenType) {
  AdDictionary dic;
  auto first = AdBase::CreateObj<ad_testing::FakeNetwork>(ADTYPE::A_TTAd, dic);
  ASSERT_NE(first, nullptr);
  engine::LogCapture log;
  // A taken type gives a null pointer and a warning, and the dictionary keeps the first object, so
  // callers must check the result.
  EXPECT_EQ(AdBase::CreateObj<ad_testing::FakeNetwork>(ADTYPE::A_TTAd, dic), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "== 已经创建过了:A_TTAd"));
  EXPECT_EQ(dic.Get(ADTYPE::A_TTAd), first.get());
  Q_SDK::AdCtr ctr;
  ctr.Init();
  ctr.RegisterAd(first);
  // Made without a dictionary, this second object does exist; here RegisterAd is what meets the
  // taken type. Its warning has two spaces after the equals signs where the factory's has one, so
  // the check below can't be met by the earlier line.
  ctr.RegisterAd(AdBase::CreateObj<ad_testing::FakeNetwork>(ADTYPE::A_TTAd));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "==  已经创建过了:A_TTAd"));
  EXPECT_EQ(ctr.m_AdDic->Get(ADTYPE::A_TTAd), first.get()) << "the first object stays";
}

TEST_F(AdBaseTest, AChannelsConfigurationAssetIsReadOrItsAbsenceShownAsAnAlert) {
  std::string json;
  // No asset exists for this channel yet, so the result is empty and exactly one alert names the
  // path that was tried.
  EXPECT_FALSE(BrennADManager::GetBrennADConfig());
  const std::string channel = QSDK::ChannelName();
  EXPECT_EQ(Alerts(),
            std::vector<std::string>{"没找到广告配置文件: Resources/QSDK/Android/" + channel + "/BrennADAsset"});
  const auto folder = dir_.path() / "resources" / "QSDK" / "Android" / channel;
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(engine::files::WriteAtomic(folder / "VungleAdAsset.json", R"({"AdId": "v1", "RewardedID": "r"})"));
  auto vungle = AdBase::GetConfig<VungleAdAsset>("VungleAdAsset", json);
  ASSERT_TRUE(vungle);
  EXPECT_EQ(vungle->AdId, "v1");
  // The out parameter gets the parsed object written back, not the file's text: the spaces are
  // gone and DefaultID, which the file leaves out, appears as an empty string.
  EXPECT_EQ(json, R"({"AdId":"v1","DefaultID":"","RewardedID":"r"})");
}

TEST_F(AdBaseTest, TheIdCheckAlertsOnAnEmptyIdOnly) {
  // A null list and a list without entries both pass quietly; one empty entry beside a filled one
  // is enough for the alert.
  const std::vector<std::string> full{"a", "b"}, gap{"a", ""}, none;
  AdBase::CheckID(ADTYPE::A_VIVO, nullptr);
  AdBase::CheckID(ADTYPE::A_VIVO, &none);
  AdBase::CheckID(ADTYPE::A_VIVO, &full);
  EXPECT_TRUE(Alerts().empty());
  AdBase::CheckID(ADTYPE::A_VIVO, &gap);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"未配置 A_VIVO 相关ID"});
}

TEST_F(AdBaseTest, TheStubNetworksRegisterNothing) {
  Q_SDK::AdCtr ctr;
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  ctr.Init();
  EXPECT_EQ(ctr.m_AdDic->Count(), 0u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "===使用了的广告:"));
  EXPECT_FALSE(ctr.IsRewardAdReady(ADTYPE::A_Auto));
  ctr.ShowRewardAd(ADTYPE::A_Config);  // nothing registered: nothing happens
}

}  // namespace
