// Service addresses and lists from the settings file, and requests over TLS to a loopback
// server whose authority the "caFile" setting adds.
#include <gtest/gtest.h>

#include "foundation/http_client.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/https_test_server.h"

namespace {

using platform_testing::PlatformFixture;
using Quorvan::Core::SecretSettings;

// Checks that SecretSettings gives out a service address or a list only when the stored value has
// the right form, and otherwise answers with nothing and a warning that names the setting. The
// last test carries the settings into a real TLS exchange, with one request before the server's
// authority is named and one after. UseSecrets sets the text that later reads see, so it has to
// run before them.
class ServiceUrlTest : public PlatformFixture {};

TEST_F(ServiceUrlTest, HttpsAddressesOnlyWithTheSettingNamedOnRefusal) {
  UseSecrets(R"({"good": "https://gifts.example.com/", "plain": "http://gifts.example.com", "empty": "",
                 "number": 5, "spaced": "https://a b", "bare": "https://"})");
  EXPECT_EQ(SecretSettings::ServiceUrl("good", "/littlegametime.php"), "https://gifts.example.com/littlegametime.php");
  // The stored address ends in a slash, and the path may begin with one or not: both forms join
  // with exactly one slash.
  EXPECT_EQ(SecretSettings::ServiceUrl("good", "api"), "https://gifts.example.com/api");
  for (const char* name : {"plain", "empty", "number", "spaced", "bare", "missing"}) {
    engine::LogCapture log;
    EXPECT_FALSE(SecretSettings::ServiceUrl(name, "/x")) << name;
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, std::string("SecretSettings: the service address \"") + name + "\""))
        << name;
    // The warning may name the setting but not its value, so no captured line may repeat the host.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("example.com"), std::string::npos) << line.text;
  }
}

TEST_F(ServiceUrlTest, ListsOfTexts) {
  UseSecrets(R"({"hosts": ["a", "b"], "one": "c", "mixed": ["a", 1], "n": 3})");
  EXPECT_EQ(SecretSettings::GetList("hosts"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SecretSettings::GetList("one"), (std::vector<std::string>{"c"}));
  // One number among the texts empties the whole answer: "mixed" gives no list rather than just
  // "a".
  for (const char* name : {"mixed", "n", "missing"}) {
    engine::LogCapture log;
    EXPECT_TRUE(SecretSettings::GetList(name).empty()) << name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, name)) << name;
  }
}

TEST_F(ServiceUrlTest, TheAuthorityOfTheCaFileSettingIsTrustedBesideTheSystems) {
  testing_support::HttpsTestServer server;
  server.On("/hello", testing_support::HttpTestServer::Reply(200, "over tls"));
  MakeWorld();
  auto get = [&]() {
    std::optional<Quorvan::Core::HttpRet> answer;
    Quorvan::Core::HttpClient::Get(server.Url("/hello"), [&](const Quorvan::Core::HttpRet& r) { answer = r; });
    StepUntil([&] { return answer.has_value(); });
    return answer;
  };
  UseSecrets("{}");
  auto refused = get();
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->isOk()) << "an authority nobody trusts";
  // The world stays the same between the two requests, so the new authority has to take effect
  // without a restart.
  UseSecrets(R"({"caFile": ")" + server.caFile() + R"("})");
  auto trusted = get();
  ASSERT_TRUE(trusted);
  EXPECT_TRUE(trusted->isOk()) << trusted->msg;
  EXPECT_EQ(trusted->text(), "over tls");
}

}  // namespace
