// A start-up bundle whose manifest declares gigabytes, met by a game limited in memory: the
// load fails with its cause and start-up shows its alert instead of staying on the logo.
// The limit applies to a child process (this binary again, running only the child's test), so
// the test binary itself is not limited.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/game_fixture.h"
#include "tests/support/zip_sizes.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVAN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVAN_UNDER_ASAN 1
#endif
#endif

namespace gamedata_testing {
namespace {

constexpr const char* kChildVariable = "QUORVAN_MEMORY_LIMIT_CHILD";

// The address space this process has mapped, in bytes.
uint64_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

class StartUpUnderAMemoryLimitChild : public ui_testing::GameFixture {};

TEST_F(StartUpUnderAMemoryLimitChild, HugeManifestFailsTheLoadAndShowsTheAlert) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs only as the child of StartUpUnderAMemoryLimit";
  const auto bundle = dir_.path() / "assets" / "Android" / "gamedatas";
  std::string bytes = engine::files::ReadAll(bundle).value();
  ASSERT_EQ(testing_support::SetDeclaredSize(bytes, "manifest.json", 0xF0000000u), 2);
  ASSERT_TRUE(engine::files::WriteAtomic(bundle, bytes));

  // Room for the game and its workers, not for what the manifest declares.
  const uint64_t limit = MappedBytes() + (1ull << 30);
  rlimit rl{limit, limit};
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &rl), 0);

  engine::LogCapture log;
  world_ = std::make_unique<engine::World>(testing_support::OptionsFor(dir_.path()));
  auto& phone = host::Host::Install(*world_, host::HostProfile{});
  engine::AssetBundle::InstallAssetResolver();
  GameManager::RegisterSceneHooks(*world_);
  world_->LoadFirstScene(GameManager::BuildFirstScene);
  auto alerts = [&] { return phone.CallsTo("com.quorvan.sdk.AppUtils", "ShowAlert").size(); };
  for (int i = 0; i < 600 && alerts() == 0; ++i) Step();
  EXPECT_GE(alerts(), 1u) << "start-up stayed on the logo";
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "AssetBundle", "declares 4026531840 bytes")) << "the cause is named";
  EXPECT_FALSE(TitleOpen());
}

TEST(StartUpUnderAMemoryLimit, HugeDeclaredSizesFailTheLoadAndShowTheAlert) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the child runs only its own test";
#ifdef QUORVAN_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no address-space limit can be set "
                  "under it; the plain build runs this test";
#endif
  const pid_t child =
      testing_support::StartSelf("StartUpUnderAMemoryLimitChild.*", {std::string(kChildVariable) + "=1"});
  ASSERT_GE(child, 0);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pid_t done = 0;
  while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (done == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the child hung";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's test failed (its output is above)";
}

}  // namespace
}  // namespace gamedata_testing
