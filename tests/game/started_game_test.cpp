// The game program itself, started as a player starts it, in the situations its data folder
// meets: two games on one folder, no folder of the player's own or one that cannot be made, a
// full disk and a read-only one. Each ends with nothing lost and one clear line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/data_layout.h"
#include "engine/core/files.h"
#include "engine/core/folder_lock.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_world.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::string out, err;
  // The lines of both that hold `text`.
  std::vector<std::string> Lines(std::string_view text) const {
    std::vector<std::string> found;
    for (const std::string* stream : {&out, &err}) {
      std::istringstream in(*stream);
      for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
  }
};

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class StartedGameTest : public ::testing::Test {
 protected:
  // Runs the program with `args` under `env` (NAME=value, or -NAME to remove one) through the
  // shell, `prefix` before it (a namespace, a mount); waits for it.
  GameRun Start(const std::string& args, const std::vector<std::string>& env = {}, const std::string& prefix = "") {
    const fs::path out = dir_.path() / ("out" + std::to_string(runs_)),
                   err = dir_.path() / ("err" + std::to_string(runs_));
    ++runs_;
    std::string command = "cd " + Quoted(dir_.path().string()) + " && env";
    for (const auto& e : env)
      if (e.front() == '-') command += " -u " + e.substr(1);
    for (const auto& e : env)
      if (e.front() != '-') command += " " + Quoted(e);
    command += " " + prefix + " " + Quoted(QUORVAN_GAME_BINARY) + " --headless --mute " + args + " > " +
               Quoted(out.string()) + " 2> " + Quoted(err.string());
    GameRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = engine::files::ReadAll(out).value_or("");
    r.err = engine::files::ReadAll(err).value_or("");
    return r;
  }
  // A user namespace with a mount namespace of its own, where this user may mount; empty when
  // the system does not give one.
  static std::string Namespace() {
    static const bool works = std::system("unshare --user --map-root-user --mount true > /dev/null 2>&1") == 0;
    return works ? "unshare --user --map-root-user --mount" : "";
  }
  fs::path Dir(const std::string& name) const { return dir_.path() / name; }

  testing_support::TempDir dir_;
  int runs_ = 0;
};

TEST_F(StartedGameTest, ASecondGameOnTheSameFolderSaysSoAndLeavesItAlone) {
  const fs::path data = Dir("data");
  // The first game, still on its title when the second comes.
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    ::execl(QUORVAN_GAME_BINARY, QUORVAN_GAME_BINARY, "--headless", "--mute", "--frames", "100000000", "--data-dir",
            data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const std::string holder = "process " + std::to_string(first);
  for (int i = 0; i < 600 && engine::files::ReadAll(data / engine::FolderLock::kFileName).value_or("") != holder + "\n";
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Held still, so that whatever changes in the folder from here on is the second game's doing;
  // a stopped process keeps its lock.
  ASSERT_EQ(::kill(first, SIGSTOP), 0);
  int stopped = 0;
  ASSERT_EQ(::waitpid(first, &stopped, WUNTRACED), first);
  ASSERT_TRUE(WIFSTOPPED(stopped));
  // A temporary file of a write the first game may be making right now.
  const fs::path inFlight = engine::DataLayout::In(data, engine::DataLayout::kSettings) +=
      ".tmp" + std::to_string(first) + "_7";
  ASSERT_TRUE(engine::files::WriteAtomic(inFlight, "half"));
  const auto settingsBefore = engine::files::ReadAll(engine::DataLayout::In(data, engine::DataLayout::kSettings));

  const GameRun second = Start("--frames 60 --data-dir " + Quoted(data.string()));
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  EXPECT_EQ(second.status, 3);
  const auto said = second.Lines("another game");
  ASSERT_EQ(said.size(), 1u) << second.out << second.err;
  EXPECT_NE(said[0].find("(" + holder + ") is running on the data folder " + data.string()), std::string::npos)
      << said[0];
  EXPECT_NE(said[0].find("--data-dir"), std::string::npos) << said[0];
  EXPECT_TRUE(second.Lines("Quorvan started").empty()) << "nothing of the game ran";
  EXPECT_TRUE(fs::exists(inFlight)) << "the other game's write is not swept away";
  EXPECT_EQ(engine::files::ReadAll(engine::DataLayout::In(data, engine::DataLayout::kSettings)), settingsBefore)
      << "nothing written";

  // With the first game gone, the next one holds the folder, and the leftover is proven stale.
  const GameRun next = Start("--frames 60 --data-dir " + Quoted(data.string()));
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_FALSE(fs::exists(inFlight));
}

// Something at the lock file's path that cannot hold the one lock of the folder: the game does
// not start on it (a second one would not be seen and could cut the saves back), says in one
// line what stands there and how to clear it, and touches nothing.
TEST_F(StartedGameTest, AFolderWhoseLockCannotBeTakenIsRefusedSayingWhatStandsThere) {
  const fs::path data = Dir("data"), lock = data / engine::FolderLock::kFileName;
  ASSERT_EQ(Start("--frames 400 --data-dir " + Quoted(data.string())).status, 0) << "a first game makes its saves";
  const auto settings = engine::files::ReadAll(engine::DataLayout::In(data, engine::DataLayout::kSettings));
  const auto archive = engine::files::ReadAll(engine::DataLayout::In(data, engine::DataLayout::kSaves) / "TQ_Setting");
  ASSERT_TRUE(settings && archive);
  std::ofstream(Dir("notes.txt")) << "the player's notes";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* said;
  } cases[] = {
      {"a folder", [&] { fs::create_directory(lock); }, " is a folder, not the game's lock file; move it"},
      {"a link to another file", [&] { fs::create_symlink(Dir("notes.txt"), lock); }, " is a link (to "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(lock);
    c.make();
    const GameRun r = Start("--frames 60 --data-dir " + Quoted(data.string()));
    EXPECT_EQ(r.status, 2) << r.err;
    const auto said = r.Lines("cannot be locked");
    ASSERT_EQ(said.size(), 1u) << r.out << r.err;
    EXPECT_NE(said[0].find(lock.string() + c.said), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("--data-dir"), std::string::npos) << said[0];
    EXPECT_TRUE(r.Lines("Quorvan started").empty()) << "nothing of the game ran";
    EXPECT_EQ(engine::files::ReadAll(engine::DataLayout::In(data, engine::DataLayout::kSettings)), settings)
        << "nothing written";
    EXPECT_EQ(engine::files::ReadAll(engine::DataLayout::In(data, engine::DataLayout::kSaves) / "TQ_Setting"), archive);
    EXPECT_EQ(engine::files::ReadAll(Dir("notes.txt")).value_or(""), "the player's notes");
  }
  fs::remove(lock);
  EXPECT_EQ(Start("--frames 60 --data-dir " + Quoted(data.string())).status, 0) << "cleared, the folder is used again";
}

TEST_F(StartedGameTest, WithoutAFolderOfThePlayersOwnTheGameSaysWhereOrRefuses) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::string args;
    int status;
    std::string said;  // in one line
  } cases[] = {
      {"no HOME, no XDG_DATA_HOME",
       {"-HOME", "-XDG_DATA_HOME", "-QUORVAN_DATA_DIR"},
       "",
       2,
       "HOME is not set and XDG_DATA_HOME is not set"},
      {"both empty", {"HOME=", "XDG_DATA_HOME=", "-QUORVAN_DATA_DIR"}, "", 2, "pass --data-dir DIR"},
      {"a relative HOME",
       {"HOME=home", "-XDG_DATA_HOME", "-QUORVAN_DATA_DIR"},
       "",
       2,
       "HOME is a relative path (\"home\")"},
      {"an absolute HOME",
       {"HOME=" + Dir("home").string(), "-XDG_DATA_HOME", "-QUORVAN_DATA_DIR"},
       "",
       0,
       "data folder " +
           engine::DataLayout::In(Dir("home") / ".local/share", engine::DataLayout::kDefaultName).string()},
      {"XDG_DATA_HOME",
       {"HOME=home", "XDG_DATA_HOME=" + Dir("xdg").string(), "-QUORVAN_DATA_DIR"},
       "",
       0,
       "data folder " + engine::DataLayout::In(Dir("xdg"), engine::DataLayout::kDefaultName).string()},
      {"a relative --data-dir",
       {"-QUORVAN_DATA_DIR"},
       "--data-dir rel/saves",
       0,
       "data folder " + Dir("rel/saves").string()},
      {"an empty --data-dir", {}, "--data-dir ''", 2, "--data-dir needs a name, not an empty text"},
      {"an empty QUORVAN_DATA_DIR", {"QUORVAN_DATA_DIR="}, "", 2, "QUORVAN_DATA_DIR is set but empty"},
      {"a relative XDG_DATA_HOME",
       {"HOME=" + Dir("home").string(), "XDG_DATA_HOME=rel/xdg", "-QUORVAN_DATA_DIR"},
       "",
       0,
       "XDG_DATA_HOME is a relative path (\"rel/xdg\"), which does not count"},
      {"a dangling link", {}, "--data-dir " + Dir("dangling").string(), 2, "is a link to nothing"},
      {"a link loop", {}, "--data-dir " + (Dir("loop") / "sub").string(), 2, "Too many levels of symbolic links"},
      {"a name too long", {}, "--data-dir " + Dir(std::string(300, 'n')).string(), 2, "File name too long"},
  };
  fs::create_symlink(Dir("nowhere"), Dir("dangling"));
  fs::create_symlink(Dir("loop"), Dir("loop"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GameRun r = Start("--frames 30 " + c.args, c.env);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.Lines(c.said).size(), 1u) << r.out << r.err;
    if (c.status != 0) {
      EXPECT_EQ(r.Lines("--data-dir").size(), 1u) << "the way out is named: " << r.err;
      EXPECT_TRUE(r.out.empty()) << r.out;
    }
  }
  EXPECT_FALSE(fs::exists(
      engine::DataLayout::In(engine::DataLayout::In(fs::temp_directory_path(), engine::DataLayout::kDefaultName),
                             engine::DataLayout::kSettings) += ".from-this-test"));
  EXPECT_TRUE(fs::exists(
      engine::DataLayout::In(engine::DataLayout::In(Dir("home/.local/share"), engine::DataLayout::kDefaultName),
                             engine::DataLayout::kSettings)));
  EXPECT_FALSE(fs::exists(Dir("home") / "home")) << "nothing relative to the working folder";
}

// A play on a disk that refuses every write: the play goes on, each save is named once with
// the real cause and never by its temporary file, and every file left on the disk is whole.
class RefusingDiskTest : public StartedGameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusingDiskTest, APlayIsToldOnceAndLeavesWholeFiles) {
  if (Namespace().empty()) GTEST_SKIP() << "no user and mount namespaces here to mount a small disk in";
  const bool full = std::string(GetParam()) == "full";
  const fs::path disk = Dir("disk"), after = Dir("after");
  fs::create_directories(disk);
  // In a namespace of its own: a small disk, a first short run that makes the stores, then the
  // disk filled up or made read-only, the play, and a copy of what the disk holds afterwards.
  const std::string d = Quoted(disk.string()), game = Quoted(QUORVAN_GAME_BINARY);
  const std::string script =
      "mount -t tmpfs -o size=2m tmpfs " + d + " && " + game + " --headless --mute --frames 60 --data-dir " + d +
      " > /dev/null 2>&1 && " +
      (full ? "(dd if=/dev/zero of=" + d + "/fill bs=4k > /dev/null 2>&1; true)" : "mount -o remount,ro " + d) +
      " && " + game + " --headless --mute --play-chapter 1 --data-dir " + d + "; status=$?; rm -f " + d +
      "/fill; cp -r " + d + " " + Quoted(after.string()) + "; exit $status";
  const std::string command = "cd " + Quoted(dir_.path().string()) + " && " + Namespace() + " sh -c " + Quoted(script) +
                              " > " + Quoted(Dir("play.out").string()) + " 2> " + Quoted(Dir("play.err").string());
  const int raw = std::system(command.c_str());
  GameRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = engine::files::ReadAll(Dir("play.out")).value_or("");
  r.err = engine::files::ReadAll(Dir("play.err")).value_or("");
  ASSERT_TRUE(fs::exists(after)) << r.out << r.err;
  EXPECT_EQ(r.status, 0) << "the play goes on in memory: " << r.err;

  const std::string cause = full ? "No space left on device" : "Read-only file system";
  std::map<std::string, int> named;
  for (const auto& line : r.Lines("was not written")) {
    EXPECT_NE(line.find(cause), std::string::npos) << line;
    const auto at = line.find("the save file ");
    if (at != std::string::npos) ++named[line.substr(at + 14, line.find(' ', at + 14) - at - 14)];
  }
  EXPECT_FALSE(named.empty()) << "the saves that were not written are named";
  for (const auto& [save, times] : named) EXPECT_EQ(times, 1) << save << " named more than once";
  EXPECT_EQ(r.Lines("not saved (" + cause).size(), 1u) << "the settings store, once: " << r.out;
  EXPECT_TRUE(r.Lines(".tmp").empty()) << "no temporary file named";

  // What is on the disk reads whole at the next start: nothing is kept aside as unreadable.
  const GameRun next = Start("--frames 60 --data-dir " + Quoted(after.string()));
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(next.Lines("kept aside").empty()) << next.out;
  for (const auto& e : fs::recursive_directory_iterator(after))
    EXPECT_EQ(e.path().filename().string().find(".bad"), std::string::npos) << e.path();
}

INSTANTIATE_TEST_SUITE_P(Disks, RefusingDiskTest, ::testing::Values("full", "read_only"));

// Under any umask the folders the game makes are the player's alone, and so are the files that
// hold what identifies the player.
TEST_F(StartedGameTest, TheFoldersItMakesAreThePlayersAloneWhateverTheUmask) {
  const fs::path data = Dir("data");
  const mode_t old = ::umask(0);
  // Long enough for the game to make its save folders.
  const GameRun r = Start("--frames 400 --data-dir " + Quoted(data.string()));
  ::umask(old);
  ASSERT_EQ(r.status, 0) << r.err;
  auto mode = [](const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  for (const std::string_view folder :
       {engine::DataLayout::kGame, engine::DataLayout::kSaves, engine::DataLayout::kDatabase})
    EXPECT_EQ(mode(engine::DataLayout::In(data, folder)), 0700u) << folder;
  EXPECT_EQ(mode(data), 0700u);
  EXPECT_EQ(mode(engine::DataLayout::In(data, engine::DataLayout::kSettings)), 0600u);
  EXPECT_EQ(mode(engine::DataLayout::In(data, engine::DataLayout::kLock)), 0600u);
  for (const auto& e : fs::recursive_directory_iterator(data))
    EXPECT_EQ(mode(e.path()) & 0022, 0u) << e.path() << " may be written by others";
}

// A path with a line break in it is one line of the log all the same.
TEST_F(StartedGameTest, ANewlineInTheDataFolderCannotSplitALine) {
  const fs::path data = Dir("two\nlines");
  const GameRun r = Start("--frames 30 --data-dir " + Quoted(data.string()));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto started = r.Lines("Quorvan started");
  ASSERT_EQ(started.size(), 1u) << r.out;
  EXPECT_NE(started[0].find("two\\nlines"), std::string::npos) << started[0];
  EXPECT_TRUE(r.Lines("lines").size() == 1u) << "no line of its own for the rest of the path: " << r.out;
}

// The program started in the background, as a person starts it from a shell: its output in
// files, its signals sent by the test. `ignored` are signals it starts with ignored (nohup).
class BackgroundGame {
 public:
  BackgroundGame(const fs::path& dir, const std::vector<std::string>& args, const std::vector<int>& ignored = {})
      : out_(dir / ("bg-out-" + std::to_string(::getpid()))), err_(dir / ("bg-err-" + std::to_string(::getpid()))) {
    std::vector<std::string> argv = {QUORVAN_GAME_BINARY, "--headless", "--mute"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const std::string out = out_.string(), err = err_.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      for (const int s : ignored) ::signal(s, SIG_IGN);
      for (const int s : {SIGTERM, SIGINT, SIGHUP})
        if (std::find(ignored.begin(), ignored.end(), s) == ignored.end()) ::signal(s, SIG_DFL);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(o, 1);
      ::dup2(e, 2);
      ::execv(raw[0], raw.data());
      ::_exit(127);
    }
  }
  ~BackgroundGame() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Waits (at most two minutes, a bound against a hang) for a line holding `text`.
  bool WaitFor(std::string_view text) {
    for (int i = 0; i < 2400; ++i) {
      if (Output().find(text) != std::string::npos) return true;
      if (::waitpid(pid_, &raw_, WNOHANG) == pid_) {
        pid_ = -1;
        return Output().find(text) != std::string::npos;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Send(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
  }
  // Waits for the end (at most two minutes), killing it past that.
  GameRun End() {
    for (int i = 0; i < 2400 && pid_ > 0; ++i) {
      if (::waitpid(pid_, &raw_, WNOHANG) == pid_) pid_ = -1;
      else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    GameRun r;
    if (pid_ > 0) return r;  // killed by the destructor; status -1
    r.status = WIFEXITED(raw_) ? WEXITSTATUS(raw_) : 128 + WTERMSIG(raw_);
    r.out = engine::files::ReadAll(out_).value_or("");
    r.err = engine::files::ReadAll(err_).value_or("");
    return r;
  }

 private:
  std::string Output() const {
    return engine::files::ReadAll(out_).value_or("") + engine::files::ReadAll(err_).value_or("");
  }
  fs::path out_, err_;
  pid_t pid_ = -1;
  int raw_ = 0;
};

struct SignalCase {
  int signal;
  const char* name;
  bool road;  // the scripted road, or the game left to run
};
std::ostream& operator<<(std::ostream& os, const SignalCase& c) {
  return os << c.name << (c.road ? " in the headless road" : " in the headless game");
}
const SignalCase kSignalCases[] = {
    {SIGTERM, "SIGTERM", true},  {SIGINT, "SIGINT", true},  {SIGHUP, "SIGHUP", true},
    {SIGTERM, "SIGTERM", false}, {SIGINT, "SIGINT", false}, {SIGHUP, "SIGHUP", false},
};

class StopSignalTest : public StartedGameTest, public ::testing::WithParamInterface<SignalCase> {};

// SIGTERM, SIGINT and SIGHUP end a run the same way in every mode: after the step under way
// (whose saves are on disk), with one line naming the signal, and status 1.
TEST_P(StopSignalTest, ASignalEndsTheRunAfterItsStepWithOneLineAndStatusOne) {
  const SignalCase& c = GetParam();
  const fs::path data = Dir("data");
  std::vector<std::string> args = {"--frames", "100000000", "--data-dir", data.string()};
  if (c.road) args = {"--play-chapter", "1"};
  BackgroundGame game(dir_.path(), args);
  ASSERT_TRUE(game.WaitFor(c.road ? "play-chapter: step 4: " : "Title window open"));
  game.Send(c.signal);
  const GameRun r = game.End();
  EXPECT_EQ(r.status, 1) << r.err;
  const auto said = r.Lines(std::string("(") + c.name + ")");
  ASSERT_EQ(said.size(), 1u) << r.out << r.err;
  if (c.road) {
    EXPECT_NE(said[0].find("the road was stopped at the step"), std::string::npos) << said[0];
    EXPECT_EQ(r.Lines("play-chapter: saved state of chapter 1").size(), 1u) << "the saves as the files hold them";
    const auto started = r.Lines("data folder ");
    ASSERT_FALSE(started.empty());
    const std::string folder = started[0].substr(started[0].find("data folder ") + 12);
    EXPECT_FALSE(fs::exists(folder)) << "the road's temporary data folder is removed";
  } else {
    EXPECT_NE(said[0].find("told to stop"), std::string::npos) << said[0];
    // What the run wrote reads whole at the next start.
    const GameRun next = Start("--frames 30 --data-dir " + Quoted(data.string()));
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(next.Lines("kept aside").empty()) << next.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::ValuesIn(kSignalCases), testing_support::NamedCases{});

// A signal the game was started with ignored (nohup's SIGHUP) stays ignored.
TEST_F(StartedGameTest, ASignalIgnoredAtTheStartStaysIgnored) {
  BackgroundGame game(dir_.path(), {"--frames", "100000000", "--data-dir", Dir("data").string()}, {SIGHUP});
  ASSERT_TRUE(game.WaitFor("Title window open"));
  game.Send(SIGHUP);
  game.Send(SIGTERM);
  const GameRun r = game.End();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.Lines("(SIGTERM)").size(), 1u) << r.err;
  EXPECT_TRUE(r.Lines("(SIGHUP)").empty()) << r.err;
}

}  // namespace
