// The host profile: its JSON form, files and command-line overrides, and the facts it
// gives the world.
#include <fstream>

#include "tests/host/probe.h"

namespace {

using Json = nlohmann::ordered_json;

class ProfileTest : public HostTest {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned.
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    auto path = dataDir() / name;
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(ProfileTest, JsonOverridesOnlyWhatItNamesAndReportsWhatItCannotTake) {
  host::HostProfile base;
  // A value the JSON does not mention, put there to show that Apply leaves it alone.
  base.installedApps = {"com.example.kept"};
  host::HostProfile p = base;
  engine::LogCapture log;
  // One bad member makes the result false but does not stop the others: versionCode is taken
  // although deviceModel, colour, answers2 and the time zone offset are refused.
  bool ok = p.Apply(Json::parse(R"({
      "versionCode": 37, "systemLanguage": "English", "network": false,
      "screen": { "width": 720 }, "answers": { "alert": "2", "permission": "deniedForGood" },
      "permissions": { "granted": ["android.permission.CAMERA"] },
      "deviceModel": true, "colour": "red", "answers2": {}, "timeZone": { "utcOffsetSeconds": "eight" } })"),
                    "test");
  EXPECT_FALSE(ok);
  EXPECT_EQ(p.versionCode, 37);
  EXPECT_EQ(p.systemLanguage, engine::SystemLanguage::English);
  EXPECT_FALSE(p.networkOn());
  EXPECT_EQ(p.screenWidth, 720);
  // Nested objects are merged member by member: the JSON names only the width, so the height stays
  // as it was.
  EXPECT_EQ(p.screenHeight, base.screenHeight);
  EXPECT_EQ(p.answers.alert, "2");
  EXPECT_EQ(p.answers.permission, host::PermissionOutcome::DeniedAndDontAskAgain);
  EXPECT_EQ(p.grantedPermissions, std::vector<std::string>{"android.permission.CAMERA"});
  EXPECT_EQ(p.declaredPermissions, base.declaredPermissions);
  EXPECT_EQ(p.installedApps, base.installedApps);
  EXPECT_EQ(p.deviceModel, base.deviceModel) << "a value of the wrong type is skipped";
  EXPECT_EQ(p.utcOffsetSeconds, base.utcOffsetSeconds);
  // A refused member inside an object is reported by its dotted path, the same form --profile-set
  // uses.
  for (const char* member : {"deviceModel", "colour", "answers2", "timeZone.utcOffsetSeconds"})
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, member)) << member;

  host::HostProfile round;
  // Starts from a default profile, so a changed value that ToJson left out or Apply could not read
  // would make the two texts differ.
  round.Apply(p.ToJson());
  EXPECT_EQ(round.ToJson(), p.ToJson()) << "what a profile writes it reads back";
}

TEST_F(ProfileTest, CommandLineLaysFilesAndSingleMembersOverTheBaseInOrder) {
  auto first =
      Write("first.json", R"({ "versionName": "2.0.0", "channel": "TapTap", "installedApps": ["com.taptap"] })");
  auto second = Write("second.json", R"({ "channel": "OPPO" })");
  auto bad = Write("bad.json", "{ not json");
  // Both spellings of each option are used, with the value as the next argument or after "=".
  // Later ones win: first.json sets the channel to TapTap and second.json to OPPO, while the
  // version name from the first file stays.
  auto args = host::ParseHostArguments({"--headless", "--profile", first.string(), "--profile=" + second.string(),
                                        "--profile-set", "answers.antiAddiction=9002", "--profile-set=network=false",
                                        "--profile-set", "deviceModel=Pixel 9", "--data-dir", "x"},
                                       host::HostProfile{});
  EXPECT_TRUE(args.ok());
  EXPECT_EQ(args.profile.versionName, "2.0.0");
  EXPECT_EQ(args.profile.channel, "OPPO");
  EXPECT_TRUE(args.profile.IsInstalled("com.taptap"));
  // The bare 9002 ends up as text, because the member it is meant for holds text.
  EXPECT_EQ(args.profile.answers.antiAddiction, "9002");
  EXPECT_FALSE(args.profile.networkOn());
  EXPECT_EQ(args.profile.deviceModel, "Pixel 9") << "a value that is not JSON is a text";
  // Arguments that are not profile options are passed on in their order, including "x", the value
  // of --data-dir.
  EXPECT_EQ(args.rest, (std::vector<std::string>{"--headless", "--data-dir", "x"}));

  engine::LogCapture log;
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  // A value that is no JSON counts as text, but "seven" in quotes is a proper JSON text and still
  // fails, as versionCode takes a number.
  const Case failures[] = {
      {{"--profile", bad.string()}, "bad.json"},
      {{"--profile", (dataDir() / "missing.json").string()}, "missing.json"},
      {{"--profile"}, "needs a value"},
      {{"--profile-set", "versionCode"}, "PATH=VALUE"},
      {{"--profile-set", "versionCode=\"seven\""}, "versionCode"},
      {{"--profile-set", "nothing.here=1"}, "nothing.here"},
  };
  for (const auto& c : failures) {
    auto r = host::ParseHostArguments(c.args, host::HostProfile{});
    ASSERT_EQ(r.errors.size(), 1u) << c.fragment;
    EXPECT_NE(r.errors[0].find(c.fragment), std::string::npos) << r.errors[0];
    // Compares the whole profile with an untouched default, so a half-applied option would be
    // noticed as well.
    EXPECT_EQ(r.profile.ToJson(), host::HostProfile{}.ToJson()) << "a failed option changes nothing";
  }
}

TEST_F(ProfileTest, InstallingMakesTheWorldReportThePhoneAndChangesFollow) {
  host::HostProfile p;
  p.systemLanguage = engine::SystemLanguage::Japanese;
  p.screenWidth = 720;
  p.screenHeight = 1600;
  p.deviceModel = "SM-A5360";
  p.versionName = "3.1.4";
  p.packageName = "com.quorvan.other";
  auto& h = Install(p);
  EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::Android);
  EXPECT_FALSE(engine::Application::isEditor());
  EXPECT_EQ(engine::Application::systemLanguage(), engine::SystemLanguage::Japanese);
  EXPECT_EQ(engine::Screen::width(), 720);
  EXPECT_EQ(engine::Screen::height(), 1600);
  EXPECT_EQ(engine::SystemInfo::deviceModel(), "SM-A5360");
  EXPECT_EQ(engine::Application::version(), "3.1.4");
  EXPECT_EQ(engine::Application::identifier(), "com.quorvan.other");
  // The profile's network is not set in this test, so this is what a phone reports by default.
  EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::ReachableViaLocalAreaNetwork);

  // The change goes through the installed host, since Install was given a copy of p; editing p
  // here would reach nobody.
  h.UpdateProfile([](host::HostProfile& q) { q.SetNetwork(false); });
  EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
}

TEST_F(ProfileTest, TheProjectsDefaultProfileFileReadsCleanly) {
  auto file = host::DefaultProfileFile();
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  engine::LogCapture log;
  auto p = host::LoadProfile(file, host::HostProfile{});
  ASSERT_TRUE(p.has_value());
  // Members that cannot be taken are logged as warnings, so a count of zero means that the file
  // holds no unknown name and no value of the wrong type.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
  // The default profile has to equal the file laid over the built-in values.
  EXPECT_EQ(host::DefaultProfile().ToJson(), p->ToJson());
}

}  // namespace
