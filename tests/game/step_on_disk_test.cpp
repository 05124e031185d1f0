// What a step changed is on disk when the step returns. The game runs in a child process (this
// binary again, running only the child's test); right after the step returns it says so on a
// pipe and stops, and the parent kills it with SIGKILL, so nothing the child might still have
// done later (a writer thread, a handler at exit) can write anything. The parent then reads
// the files the child left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/chapter_play.h"
#include "gamedata/chapter_archives.h"
#include "gamedata/file_manager.h"
#include "gamedata/template_data.h"
#include "tests/support/case_names.h"
#include "tests/support/child_process.h"
#include "tests/support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCaseVariable = "QUORVAN_STEP_KILL_CASE";
constexpr const char* kPipeVariable = "QUORVAN_STEP_KILL_FD";

// The child's side: it tells the parent its data folder, plays up to the step and, once the
// step has returned, says "stepped" and waits to be killed.
class StepChild : public ui_testing::GameFixture {
 protected:
  void Say(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  [[noreturn]] void Stepped() {
    Say("stepped");
    for (;;) ::pause();
  }
  int fd_ = -1;

 public:
  // The two steps the cases run, each in a game of its own.
  void TheNoteTaken() {
    tutorialDone_ = false;
    StartGame();
    std::string last;
    ChapterPlay play(
        world(), [this] { Step(); },
        [&](const std::string& line) {
          if (line.rfind("step ", 0) != 0) return;
          // The step before this line has returned.
          if (last.find("the oil in the drawer") != std::string::npos) Stepped();
          last = line;
        });
    play.Run();
    ADD_FAILURE() << "the road never passed the drawer's note: " << play.failedStep();
  }
  void TheLogSwitchTurnedOn() {
    StartGame();
    Log::SetForceOpenLog(true);  // the permission pop-up's hidden button stores it
    Stepped();
  }
  void Run(const std::string& which, int fd) {
    fd_ = fd;
    Say("dir " + dir_.path().string());
    if (which == "note") TheNoteTaken();
    else if (which == "log switch") TheLogSwitchTurnedOn();
    else ADD_FAILURE() << "no step " << which;
  }
};

TEST_F(StepChild, RunsItsStepAndWaitsToBeKilled) {
  const char* which = std::getenv(kCaseVariable);
  const char* fd = std::getenv(kPipeVariable);
  if (!which || !fd) GTEST_SKIP() << "runs only as the child of StepOnDiskTest";
  Run(which, std::atoi(fd));
}

// The parent's side.
struct KillCase {
  const char* what;
  const char* step;  // the child's step
  // Reads what the killed child left in its data folder.
  std::function<void(const fs::path& dataDir)> check;
};
std::ostream& operator<<(std::ostream& os, const KillCase& c) { return os << c.what; }

// A world on the child's data folder, as the next start of the game reads it.
class Reader {
 public:
  explicit Reader(const fs::path& dir) {
    testing_support::ResetGameStatics();
    world_ = std::make_unique<engine::World>(testing_support::OptionsFor(dir));
    FileManager::Init();
  }
  ~Reader() {
    testing_support::ResetGameStatics();
    world_.reset();
    testing_support::ResetGameStatics();
  }

 private:
  std::unique_ptr<engine::World> world_;
};

const KillCase kKillCases[] = {
    {"a scene tap saves its chapter key and bag", "note",
     [](const fs::path& dir) {
       Reader reader(dir);
       auto mission = TemplateData::Create<Archive_MissionData>("Mission1");
       EXPECT_EQ(mission->GetData("M1_TakeNote", std::nullopt).value_or("(none)"), "1");
       const auto items = Archive_BagData::Create("Mission1Bag")->GetBagItems();
       EXPECT_FALSE(items.empty()) << "the bag's archive holds what the step put in the bag";
     }},
    {"a setting stored in the settings store", "log switch",
     [](const fs::path& dir) {
       EXPECT_EQ(
           engine::SettingsStore(engine::DataLayout::In(dir, engine::DataLayout::kSettings)).GetInt("ForceOpenLog", 0),
           1);
     }},
};

class StepOnDiskTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(StepOnDiskTest, AChildKilledRightAfterTheStepLeftItsChangeInTheFile) {
  const KillCase& c = GetParam();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // the child keeps only the end it writes
  const pid_t child = testing_support::StartSelf(
      "StepChild.*",
      {std::string(kCaseVariable) + "=" + c.step, std::string(kPipeVariable) + "=" + std::to_string(fds[1])});
  ::close(fds[1]);
  ASSERT_GE(child, 0);

  // The child's lines until "stepped", the end of its output, or the deadline.
  std::string output, dir;
  bool stepped = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
  while (!stepped && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    output.append(buf, static_cast<size_t>(n));
    for (size_t end; (end = output.find('\n')) != std::string::npos; output.erase(0, end + 1)) {
      const std::string line = output.substr(0, end);
      if (line.rfind("dir ", 0) == 0) dir = line.substr(4);
      if (line == "stepped") stepped = true;
    }
  }
  // Killed at once: the step has returned, and nothing after it runs.
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(fds[0]);
  ASSERT_FALSE(dir.empty()) << "the child never started";
  ASSERT_TRUE(stepped) << "the child did not reach its step (its output is above)";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  c.check(dir);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepOnDiskTest, ::testing::ValuesIn(kKillCases), testing_support::NamedCases{});

}  // namespace
