// The start-up stand-in of the consent flow.
#include <gtest/gtest.h>

#include "compliance/authentication_flow.h"
#include "support/temp_world.h"

namespace {

// Calls the consent pop-up of the start-up flow with and without a prior Init and checks whether
// the callback runs and what is stored. The destructor resets the flow's static state, so one
// test's Init cannot reach the next.
class AuthenticationFlowTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  ~AuthenticationFlowTest() override { Authentication_Flow::ResetForTests(); }
};

TEST_F(AuthenticationFlowTest, PrivacyStandInGoesOnWithoutRecordingConsent) {
  Authentication_Flow::Init(nullptr);
  int ended = 0;
  Authentication_Flow::ShowPrivacyPop(false, [&] { ++ended; }, "https://privacy.example", "https://terms.example",
                                      "client");
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(engine::Settings::HasKey("IsAgreement")) << "no consent was shown, so none is stored";
  // The key is looked for again after Restart, so consent that turned up only then would fail too.
  Restart();
  EXPECT_FALSE(engine::Settings::HasKey("IsAgreement"));
}

TEST_F(AuthenticationFlowTest, PrivacyBeforeInitIsRefusedWithAnError) {
  engine::LogCapture log;
  int ended = 0;
  Authentication_Flow::ShowPrivacyPop(false, [&] { ++ended; }, "", "", "");
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ShowPrivacyPop before Init"));
}

}  // namespace
