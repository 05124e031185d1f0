// The game started against peers that answer every request badly: a reply nested 100,000
// levels deep, a body of 2 GB (declared up front, or streamed without a length), a redirect
// from https to plain http, a redirect to itself. The game goes on to its title in bounded
// memory; each refusal is one warning per cause and service; nothing goes out in plain text.
#include <algorithm>
#include <chrono>
#include <string>

#include "engine/web/web_request.h"
#include "tests/compliance/peer_play_fixture.h"
#include "platform/time/get_server_time.h"
#include "tests/support/resident_memory.h"
#include "tests/support/case_names.h"

namespace {

using quorvan::services::Misbehaviour;
using testing_support::ResidentBytes;

// Far below the 2 GB a peer offers, with room for the sanitizer's quarantine.
constexpr size_t kResidentSlack = (testing_support::kAddressSanitizer ? size_t{1024} : size_t{256}) << 20;

struct PeerCase {
  Misbehaviour mode;
  const char* cause;  // of the warning
};
std::ostream& operator<<(std::ostream& os, const PeerCase& c) {
  return os << quorvan::services::MisbehaviourName(c.mode);
}

class MisbehavingPeersTest : public compliance_testing::PeerPlayFixture,
                             public ::testing::WithParamInterface<PeerCase> {
 protected:
  void SetUp() override {
    PeerPlayFixture::SetUp();
    StartPeers(0, GetParam().mode);
  }
  size_t Lines(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& line : log_.Texts(engine::LogLevel::Warning)) n += line.find(fragment) != std::string::npos;
    return n;
  }
  engine::LogCapture log_;
};

TEST_P(MisbehavingPeersTest, TheGameGoesOnInBoundedMemoryWithOneWarningPerCauseAndService) {
  const size_t before = ResidentBytes();
  Boot();
  // The settings service is asked after the first scene, again every few seconds; the time
  // sources every second.
  const std::string settings = std::string("(") + GetParam().cause + ") of " + peers_->BaseUrl("realname") +
                               "/api/get_authentication_setting.php";
  ASSERT_TRUE(Play([&] { return Lines(settings) > 0; })) << "no warning " << settings;
  ASSERT_TRUE(Tap("Btn_Permissions"));
  ASSERT_TRUE(Play([&] { return TitleOpen(); })) << "the game did not go on to its title";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  Play([&] { return std::chrono::steady_clock::now() > until; });

  EXPECT_EQ(Lines(settings), 1u) << "one warning for the cause and service, however often";
  EXPECT_GE(Lines(std::string("(") + GetParam().cause + ") of " + peers_->BaseUrl("time")), 1u);
  EXPECT_FALSE(Q_SDK::GetServerTime::IsGetServerTime()) << "no such answer is a time";
  EXPECT_EQ(peers_->RequestCount("plain"), 0u) << "nothing went out in plain text";
  // Each request the game sent (each failed with its line, but for the deep reply, which
  // arrives whole) reached the peers once with its few redirects: not the thousands of a
  // loop followed.
  const size_t sent = Lines("==[EngineWebRequest ") + 8;  // a few may still be under way
  if (GetParam().mode != Misbehaviour::DeepReply)
    EXPECT_LE(peers_->RequestCount("realname") + peers_->RequestCount("time"),
              (1 + engine::WebRequest::kMaxRedirects) * sent);
  EXPECT_LT(ResidentBytes(), before + kResidentSlack) << "2 GB were offered; far less is held";
  for (const auto& line : log_.Texts(engine::LogLevel::Warning))
    EXPECT_EQ(line.find("{\"a\":{\"a\""), std::string::npos) << "a refused body reached the log";
}

INSTANTIATE_TEST_SUITE_P(Peers, MisbehavingPeersTest,
                         ::testing::Values(PeerCase{Misbehaviour::DeepReply, "nested too deep"},
                                           PeerCase{Misbehaviour::HugeDeclaredBody, "too big"},
                                           PeerCase{Misbehaviour::HugeStreamedBody, "too big"},
                                           PeerCase{Misbehaviour::RedirectToHttp, "redirect refused"},
                                           PeerCase{Misbehaviour::RedirectLoop, "redirect refused"}),
                         testing_support::NamedCases{});

}  // namespace
