// Scripted headless starts of the game on a TapTap phone, against the service simulator's
// peers: the consent pop-up before the logo, the real-name form over the title, the game
// store's route, the minors' play-time window, and later starts.
#include "compliance/auth_data.h"
#include "compliance/authentication_flow.h"
#include "compliance/pop_authentication.h"
#include "compliance/pop_nonage_tip.h"
#include "compliance/pop_permissions_request.h"
#include "foundation/tools.h"
#include "host/simulations.h"
#include "menus/window_start.h"
#include "tests/compliance/peer_play_fixture.h"

namespace {

// Drives whole game starts on a simulated phone and checks what the player sees next to what is
// stored, logged and sent. Play runs the game until a condition holds and Tap presses a named
// button, so a test reads as the player's steps in order. The phone's profile and the peers' clock
// are set before the start, since they steer the route taken: own form, store check or neither.
// The overlay, the form and the notices are reached through statics, so a second start inside one
// test has to reset them first.
const std::string kPlayName = "赵小云";
const std::string kPlayNumber = "110105198506122814";
const std::string kMinorName = "钱小雨";
const std::string kMinorNumber = "110105201205013213";
// 2026-10-01 20:30 in Shanghai, a Thursday the holidays file lists as a holiday.
constexpr int64_t kHolidayEvening = 1790857800;

class ConsentPlayTest : public compliance_testing::PeerPlayFixture {
 protected:
  // gtest runs the constructor before SetUp, so these settings are in place by the time the
  // fixtures set themselves up.
  ConsentPlayTest() {
    secrets_ = Json{{"identityFileKey", "QvTestIdentity16"},
                    {"cosCredentialPrefix", "quorvan-test"},
                    {"taptapClientId", "play-client"},
                    {"taptapAdultIdNumber", "440304199208153511"},
                    {"realNameAppId", "a1b2c3d4e5f60718293a4b5c6d7e8f90"},
                    {"realNameSecretKey", "00112233445566778899aabbccddeeff"},
                    {"realNameBizId", "1234567890"}};
  }
  // Types the identity into the form over the title and sends it; true once it is verified.
  bool Verify(const std::string& name, const std::string& number) {
    // The form lies over the title, so both must be there before typing. A wait that fails returns
    // false here, and the caller's ASSERT_TRUE ends the test.
    if (!Play([&] { return TitleOpen() && Pop_Authentication::instance; })) return false;
    Type("Inpt_Name", name);
    Type("Inpt_IDnumber", number);
    return Tap("Btn_IDcheck") && Play([] { return Authentication_Flow::isAuth(); });
  }
  static bool OverlayShown() { return engine::GameObject::Find("AuthenticationRoot(Clone)") != nullptr; }
  // Returns -1 when there is no overlay or no mask, a value no real alpha has, so a comparison
  // with 1.0 or 0.4 fails instead of reading through null.
  static float MaskAlpha() {
    AuthenticationRoot* r = Authentication_Flow::root();
    return r && r->maskBg ? r->maskBg->color.a : -1.0f;
  }

  engine::LogCapture log_;
};

TEST_F(ConsentPlayTest, TheServicesProgramServesTheRealNamePeer) {
  for (const char* key :
       {"realNameCheckHost", "realNameQueryHost", "realNameTestHost", "authSettingsHost", "holidaysHost"})
    EXPECT_EQ(peers_->settings()[key], peers_->BaseUrl("realname")) << key;
  // Without this, settings that are all empty would equal an empty address and the loop above
  // would pass.
  EXPECT_NE(peers_->BaseUrl("realname"), "");
}

TEST_F(ConsentPlayTest, AFirstStartAsksConsentThenTheFormOverTheTitle) {
  Boot();
  ASSERT_NE(Pop_PermissionsRequest::Instance(), nullptr) << "the start waits at the consent pop-up";
  EXPECT_EQ(MaskAlpha(), 1.0f);
  EXPECT_FALSE(TitleOpen());
  EXPECT_EQ(LogoTransition::m_LogoTransition, nullptr) << "no logo before consent";

  // Refusing must change nothing: after ten more frames the pop-up still stands, no consent key
  // exists and the logo has not begun.
  ASSERT_TRUE(Tap("Btn_Refuse"));
  Step(10);
  EXPECT_NE(Pop_PermissionsRequest::Instance(), nullptr);
  EXPECT_FALSE(engine::Settings::HasKey("IsAgreement"));
  EXPECT_EQ(LogoTransition::m_LogoTransition, nullptr);

  ASSERT_TRUE(Tap("Btn_Permissions"));
  const auto asked = phone().CallsTo("com.quorvan.sdk.AppUtils", "requestPermissions");
  // Exactly one request carries both permissions, joined by a comma in a single argument.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].args[0].AsString(),
            "android.permission.READ_PHONE_STATE,android.permission.WRITE_EXTERNAL_STORAGE");
  EXPECT_EQ(engine::Settings::GetString("IsAgreement"), "1");
  ASSERT_TRUE(Play([] { return AuthData::IsGetCosUser(); })) << "the one cloud fetch reported back";

  ASSERT_TRUE(Play([&] { return TitleOpen() && Pop_Authentication::instance; })) << "the form over the title";
  // The mask was opaque at the consent pop-up and is 0.4 here, so the title shows through behind
  // the form.
  EXPECT_EQ(MaskAlpha(), 0.4f);
  ASSERT_TRUE(Verify(kPlayName, kPlayNumber)) << "verified after the polls";
  // The flow's end takes the form and the overlay away within these two frames; isAuth can turn
  // true before they are gone.
  Step(2);
  EXPECT_FALSE(Pop_Authentication::instance);
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(AuthData::GetName(), kPlayName);
  EXPECT_EQ(AuthData::GetIDNumber(), kPlayNumber);
  EXPECT_FALSE(AuthData::GetPi().empty());
  // Read as raw text from disk, because the getters above return the plain values however they are
  // stored.
  const std::string settings = SettingsFile();
  EXPECT_EQ(settings.find(kPlayName), std::string::npos);
  EXPECT_EQ(settings.find(kPlayNumber), std::string::npos);
  const auto& user = Quorvan::Core::UserData::GetData(true);
  EXPECT_EQ(user.idName.value_or(""), kPlayName);
  EXPECT_EQ(user.idNumber.value_or(""), kPlayNumber);
  EXPECT_EQ(user.tkId.value_or(""), Q_SDK::Tools::GetTkID());
  // The upload goes on after the form has closed, so it is waited for. The object is named by the
  // same id that was just checked in tkId.
  ASSERT_TRUE(Play([&] {
    return phone().objectStorage().Object(Bucket(), "user/" + Q_SDK::Tools::GetTkID() + ".txt").has_value();
  })) << "the identity file was uploaded";
  for (const auto& line : log_.Lines()) {
    EXPECT_EQ(line.text.find(kPlayName), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kPlayNumber), std::string::npos) << line.text;
  }

  // A later start: no consent pop-up, and the overlay goes as soon as it is made.
  world_.reset();
  // The world goes first, then the statics and the cloud state, then the new start. The saved
  // settings survive all of this, and the checks below rest on them.
  testing_support::ResetGameStatics();
  ResetCloud();
  StartGame();
  EXPECT_EQ(Pop_PermissionsRequest::Instance(), nullptr);
  EXPECT_FALSE(Pop_Authentication::instance);
  Step();
  EXPECT_FALSE(OverlayShown());
  // Zero, not one: the request of the first start is not on this phone's record, so any call here
  // would come from the second start.
  EXPECT_EQ(phone().CallsTo("com.quorvan.sdk.AppUtils", "requestPermissions").size(), 0u);
}

TEST_F(ConsentPlayTest, TheStoreRouteLeavesTheCheckToTheStore) {
  // The installed store app is what sends this start down the store's route; the first-start test
  // leaves it out and gets the form. It has to be set before Boot.
  hostProfile_.installedApps = {"com.taptap"};
  Boot();
  ASSERT_TRUE(Tap("Btn_Permissions"));
  ASSERT_TRUE(Play([&] { return TitleOpen(); }));
  ASSERT_TRUE(Play([] { return Authentication_Flow::isAuth(); }));
  Step(2);
  EXPECT_FALSE(Pop_Authentication::instance) << "no form";
  EXPECT_FALSE(OverlayShown());
  EXPECT_FALSE(AuthData::IsGetCosUser()) << "no cloud fetch";
  // Setting up the storage client and its credentials is allowed; a read or write of an object
  // would show up here as another operation.
  for (const auto& call : phone().objectStorage().Calls())
    EXPECT_TRUE(call.operation == "configure" || call.operation == "credentials") << call.operation;
  EXPECT_EQ(AuthData::GetIDNumber(), "440304199208153511");
  EXPECT_EQ(phone().CallsTo("com.quorvan.taptap.TapTapLogin", "TapTapInit")[0].args[0].AsString(), "play-client");

  // The store hears of the background and the return; its own check stands for the
  // minors' window, so nothing re-checks here.
  world_->SetApplicationPaused(true);
  Step();
  world_->SetApplicationPaused(false);
  Step(2);
  EXPECT_EQ(phone().CallsTo(host::TapTapLoginSim::kName, "leaveGame").size(), 1u);
  EXPECT_EQ(phone().CallsTo(host::TapTapLoginSim::kName, "enterGame").size(), 1u);
  EXPECT_FALSE(Pop_NonageTip::instance);
  EXPECT_FALSE(NonageChecker::instance);
}

TEST_F(ConsentPlayTest, AMinorPlaysInTheHolidayHourAndIsStoppedOnAResumeAfterIt) {
  // The offset moves the peers' clock to the holiday evening whatever the real date. With a host
  // clock of 1790000000 it is 857800 seconds; past that evening it is negative. It comes before
  // Boot so that the game's first time request already gets the shifted time.
  StartPeers(kHolidayEvening - static_cast<int64_t>(std::time(nullptr)));
  Boot();
  ASSERT_TRUE(Tap("Btn_Permissions"));
  ASSERT_TRUE(Play([] { return Q_SDK::Tools::IsGetServerTime(); })) << "the game clock agreed with the peers";
  ASSERT_NEAR(static_cast<double>(Q_SDK::Tools::GetServerTime()), static_cast<double>(kHolidayEvening), 120.0);
  ASSERT_TRUE(Verify(kMinorName, kMinorNumber));
  // Waits for either outcome, so that a wrongly shown notice fails the next line with its own
  // message and not as a timeout.
  ASSERT_TRUE(Play([] { return !OverlayShown() || Pop_NonageTip::instance; }));
  EXPECT_FALSE(Pop_NonageTip::instance) << "the listed holiday's hour lets the minor play";
  EXPECT_NE(engine::Settings::GetString("HolidayAndNotRestDay").find("20261001"), std::string::npos)
      << "the peer served the simulator's holidays";
  EXPECT_FALSE(OverlayShown());
  Step(30);
  EXPECT_FALSE(Pop_NonageTip::instance) << "no check while playing";
  EXPECT_TRUE(TitleOpen());

  // Into the background until past 21:00, and back.
  world_->SetApplicationPaused(true);
  Step();
  world_->Advance(35 * 60, 60.0);
  // 20:30 plus 35 minutes is 21:05. Even if the clock began the tolerated 120 seconds early, it
  // now reads 21:03, past the limit of 21:00.
  ASSERT_GE(Q_SDK::Tools::GetServerTime(), kHolidayEvening + 30 * 60);
  world_->SetApplicationPaused(false);
  Step(2);
  ASSERT_TRUE(Pop_NonageTip::instance) << "the notice blocks after the hour";
  EXPECT_TRUE(OverlayShown());
  // The notice alone does not quit; the game exits after its button is pressed.
  EXPECT_TRUE(phone().CallsTo(host::AppUtilsSim::kName, "exitGame").empty());
  // Found through the notice's own transform, as the restored-identity card has a button named
  // Btn_Know too.
  ASSERT_TRUE(engine::UiTestDriver(*world_).TapOn(
      Pop_NonageTip::instance->gameObject()->transform()->Find("Panel/Btn_Know")->gameObject()));
  Step(2);
  EXPECT_EQ(phone().CallsTo(host::AppUtilsSim::kName, "exitGame").size(), 1u) << "its button quits";
}

TEST_F(ConsentPlayTest, AGooglePlayStartReachesTheTitleAndTheAgeButtonOnlyLogs) {
  hostProfile_.channel = "GooglePlay";
  StartGame();
  EXPECT_FALSE(OverlayShown());
  // The cast also gives null when the window is missing, so the one assertion covers both a
  // missing window and one of another type.
  auto* title = dynamic_cast<Window_Start*>(WindowManager::Instance()->FindWindow(WindowName::Window_Start));
  ASSERT_NE(title, nullptr);
  title->Btn_AgeRemind();
  // The flow was not initialised on this channel, so its age entry logs this error and builds no
  // overlay.
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, " Authentication_Flow is Not Init"));
  EXPECT_FALSE(OverlayShown());
}

}  // namespace
