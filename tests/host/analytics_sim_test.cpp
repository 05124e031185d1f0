// The analytics SDK and crash reports of the simulated phone.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "host/host.h"
#include "host/simulations.h"
#include "tests/support/temp_world.h"

namespace {

TEST(AnalyticsSimTest, RecordsStartEventsOrdersAndAnswersTheDeviceIdFromTheProfile) {
  testing_support::WorldFixture fixture;
  host::HostProfile profile;
  // Apply answers false when it meets a member it cannot take, so the ASSERT ends the test here
  // instead of letting the id checks fail later for want of a profile.
  ASSERT_TRUE(profile.Apply(nlohmann::ordered_json::parse(R"({"deviceIds": {"analytics": "dev-42"}})")));
  EXPECT_EQ(profile.ToJson()["deviceIds"]["analytics"], "dev-42");
  host::Host& h = host::Host::Install(fixture.world(), profile);
  host::AndroidJavaClass sdk(host::AnalyticsSim::kName);
  EXPECT_EQ(sdk.CallStatic<std::string>("getDeviceId"), "dev-42") << "also before the start";
  sdk.CallStatic("init", "app", "C_TapTap", "");
  sdk.CallStatic("onEvent", "等级", R"({"Level":3})");
  // Orders go into lists of their own: one event, one placed and one paid order leave events()
  // with a size of 1, not 3.
  sdk.CallStatic("onPlaceOrder", R"({"orderId":"o"})", "dev-42");
  sdk.CallStatic("onOrderPaySucc", R"({"orderId":"o"})", "pay", "dev-42");
  EXPECT_TRUE(h.analytics().started());
  EXPECT_EQ(h.analytics().appId(), "app");
  EXPECT_EQ(h.analytics().channelId(), "C_TapTap");
  ASSERT_EQ(h.analytics().events().size(), 1u);
  EXPECT_EQ(h.analytics().events()[0].parameters, R"({"Level":3})");
  EXPECT_EQ(h.analytics().placedOrders().size(), 1u);
  EXPECT_EQ(h.analytics().paidOrders().size(), 1u);
  host::AndroidJavaClass(host::CrashReportSim::kName).CallStatic("init", "crash-app");
  EXPECT_TRUE(h.crashReports().started());
  EXPECT_EQ(h.crashReports().appId(), "crash-app");
  // The host's call log, filtered by class and method, is a second record of the same call, kept
  // apart from the simulation's own list of events.
  EXPECT_EQ(h.CallsTo(host::AnalyticsSim::kName, "onEvent").size(), 1u) << "every call is in the call log";
}

}  // namespace
