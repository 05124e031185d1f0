// The timer list, the debug panel and the downloader.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "platform/debug/down_request.h"
#include "platform/debug/quorvan_debug_panel.h"
#include "platform/time/time_mgr.h"
#include "tests/platform/platform_fixture.h"

namespace {

using engine::LogLevel;
using platform_testing::PlatformFixture;
namespace fs = std::filesystem;
using Q_SDK::TimeMgr;
using Q_SDK::TimeTaskDelegate;

// Covers three services that live on frames: timed callbacks, the debug panel with its named
// buttons, and the file downloader. Each test builds a world first, gets the shared instance from
// it and then steps frames, because callbacks, scaling and downloads make progress only as frames
// pass. The timer tests record what fired in a vector or a counter and compare it after each step,
// which shows both the order and the frame of a call.
class TimersTest : public PlatformFixture {
 protected:
  TimeMgr& Timers() {
    MakeWorld();
    return *TimeMgr::Instance();
  }
};

TEST_F(TimersTest, OneShotAndRepeatingTasks) {
  TimeMgr& t = Timers();
  int once = 0, every = 0;
  t.AddTask(0, false, [&] { ++once; });
  t.AddTask(1, true, [&] { ++every; });
  EXPECT_EQ(once, 0) << "nothing fires inside AddTask";
  Step();
  EXPECT_EQ(once, 1) << "a task of 0 s fires in the next frame";
  EXPECT_EQ(t.taskList.size(), 1u) << "and is gone";
  Advance(3.0);
  EXPECT_EQ(once, 1);
  // A one-second task over about three seconds may run two or three times, depending on where the
  // frames fall, so both counts pass.
  EXPECT_GE(every, 2);
  EXPECT_LE(every, 3);
}

TEST_F(TimersTest, TasksThatFireTogetherAllFire) {
  TimeMgr& t = Timers();
  std::vector<std::string> fired;
  t.AddTask(0.01f, false, [&] { fired.push_back("one-shot"); });
  t.AddTask(0.01f, true, [&] { fired.push_back("repeating"); });
  t.AddTask(0.01f, false, [&] { fired.push_back("last"); });
  Step();
  // The two one-shot tasks leave the list during the walk while the repeating one stays. A walk
  // that lost its place on a removal would miss a neighbour here.
  EXPECT_EQ(fired, (std::vector<std::string>{"one-shot", "repeating", "last"}));
}

TEST_F(TimersTest, RemovingByCallbackTakesTheFirstTaskOnly) {
  TimeMgr& t = Timers();
  int runs = 0;
  // The delegate is kept in a variable because removal goes by the identity of the callback.
  // Wrapping an equal lambda again makes a different callback.
  TimeTaskDelegate callback = [&] { ++runs; };
  t.AddTask(0, true, callback);
  t.AddTask(0, true, callback);
  TimeTaskDelegate copy = callback;
  EXPECT_TRUE(t.RemoveTask(copy)) << "a copy stands for the same callback";
  EXPECT_EQ(t.taskList.size(), 1u);
  EXPECT_FALSE(t.RemoveTask(TimeTaskDelegate([&] { ++runs; }))) << "another callback with the same body";
  EXPECT_FALSE(t.RemoveTask(TimeTaskDelegate()));
  Step();
  EXPECT_EQ(runs, 1);
  auto task = t.AddTask(5, false, [] {});
  t.AddTask(task);
  t.AddTask(nullptr);
  // The repeating task left over from above and the 5 s task make two. Adding the same task object
  // again or a null one changes nothing.
  EXPECT_EQ(t.taskList.size(), 2u) << "the same task object is added once";
  t.RemoveAll();
  EXPECT_TRUE(t.taskList.empty());
}

TEST_F(TimersTest, CallbacksChangingTheListDuringTheWalk) {
  TimeMgr& t = Timers();
  std::vector<std::string> fired;
  TimeTaskDelegate second = [&] { fired.push_back("second"); };
  // All four tasks are due in the same frame. The first removes the second before its turn and
  // queues another, then the third empties the list, so the fourth and the queued one never run.
  t.AddTask(0, false, [&] {
    fired.push_back("first removes the second");
    t.RemoveTask(second);
    t.AddTask(0, false, [&] { fired.push_back("added"); });
  });
  t.AddTask(0, false, second);
  t.AddTask(0, true, [&] {
    fired.push_back("third clears all");
    t.RemoveAll();
  });
  t.AddTask(0, false, [&] { fired.push_back("fourth"); });
  Step();
  EXPECT_EQ(fired, (std::vector<std::string>{"first removes the second", "third clears all"}));
  Step();
  EXPECT_EQ(fired.size(), 2u) << "the task added before the clear went with it";

  fired.clear();
  t.AddTask(0, false, [&] {
    fired.push_back("a");
    t.AddTask(0, false, [&] { fired.push_back("b"); });
  });
  Step();
  EXPECT_EQ(fired, std::vector<std::string>{"a"}) << "a task added in the walk waits for the next frame";
  Step();
  EXPECT_EQ(fired, (std::vector<std::string>{"a", "b"}));
}

class DebugPanelTest : public PlatformFixture {
 protected:
  Q_SDK::QuorvanDebugPanel* Show(int width, int height) {
    host::HostProfile p;
    p.screenWidth = width;
    p.screenHeight = height;
    MakeWorld(p);
    return Q_SDK::QuorvanDebugPanel::ShowQuorvanDebugPanel();
  }
};

TEST_F(DebugPanelTest, ScalesWithTheScreen) {
  // Both factors equal the smaller of width / 1136 and height / 640. For 1080x1920 that is 0.951
  // against 3, and for 1920x1080 it is 1.690 against 1.6875.
  struct Case {
    int w, h;
    float factor;
  } cases[] = {{1080, 1920, 1080.0f / 1136.0f}, {1920, 1080, 1080.0f / 640.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto* panel = Show(c.w, c.h);
    ASSERT_NE(panel, nullptr);
    bool initRan = false;
    panel->SetInitAction([&] { initRan = true; });
    // Read before the first frame, which applies the factor, so that the scaled size can be
    // compared with the original one.
    const auto cell = panel->cellSize;
    Step();
    EXPECT_TRUE(initRan);
    EXPECT_FLOAT_EQ(panel->scale(), c.factor);
    EXPECT_FLOAT_EQ(panel->cellSize.x, cell.x * c.factor);
    auto* close = panel->gameObject()->FindPath("DebugPanel/Btn_Close");
    EXPECT_FLOAT_EQ(close->transform()->localScale().x, c.factor);
  }
}

TEST_F(DebugPanelTest, ButtonsByNameWithClicksAndClose) {
  auto* panel = Show(1080, 1920);
  ASSERT_NE(panel, nullptr);
  Step();
  int clicks = 0;
  for (const char* name : {"Gold", "Chapter", "Reset"})
    ASSERT_NE(Q_SDK::QuorvanDebugPanel::AddBtn(name, [&] { ++clicks; }), nullptr);
  // An empty name is allowed: the button is recorded as "3", after the three above, while its
  // label stays empty.
  engine::Button* unnamed = Q_SDK::QuorvanDebugPanel::AddBtn("", nullptr);
  ASSERT_NE(unnamed, nullptr);
  ASSERT_TRUE(panel->btns.count("3")) << "recorded under the number of buttons before it";
  EXPECT_EQ(unnamed->gameObject()->GetComponentInChildren<engine::Text>(true)->GetText(), "");
  EXPECT_TRUE(unnamed->gameObject()->activeSelf());
  engine::LogCapture log;
  EXPECT_EQ(Q_SDK::QuorvanDebugPanel::AddBtn("Gold", nullptr), nullptr);
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "QuorvanDebugPanel", "Gold"));
  panel->btns.at("Gold")->onClick.Invoke();
  EXPECT_EQ(clicks, 1);
  unnamed->onClick.Invoke();  // no action: nothing happens
  EXPECT_EQ(panel->btns.at("Gold")->gameObject()->GetComponentInChildren<engine::Text>(true)->GetText(), "Gold");

  panel->gameObject()->FindPath("DebugPanel/Btn_Close")->GetComponent<engine::Button>()->onClick.Invoke();
  Step();
  // Closing clears the static pointer by the next frame, so a late AddBtn returns null and logs a
  // fault.
  EXPECT_FALSE(Q_SDK::QuorvanDebugPanel::self);
  log.Clear();
  EXPECT_EQ(Q_SDK::QuorvanDebugPanel::AddBtn("Late", nullptr), nullptr);
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "QuorvanDebugPanel", "no panel is shown"));
}

class DownloadTest : public PlatformFixture {};

TEST_F(DownloadTest, OnlyTheFirstDownloadRunsAndAFailureKeepsTheOldFile) {
  testing_support::HttpTestServer server;
  server.On("/a.bin", testing_support::HttpTestServer::Reply(200, "new bytes"));
  server.On("/b.bin", testing_support::HttpTestServer::Reply(200, "other"));
  MakeWorld();
  const auto target = dir_.path() / "a.bin";
  auto* down = Q_SDK::DownRequest::Instance();
  ASSERT_NE(down, nullptr);
  down->Down(server.Url("/a.bin"), target.string(), nullptr);
  down->Down(server.Url("/a.bin"), (dir_.path() / "twice.bin").string(), nullptr);
  down->Down(server.Url("/b.bin"), (dir_.path() / "b.bin").string(), nullptr);
  // Three targets but two addresses: entries are kept by address, so the second request for a.bin
  // adds none.
  EXPECT_EQ(down->dic.size(), 2u);
  ASSERT_TRUE(StepUntil([&] { return down->GetProcess() >= 1.0f; }));
  // The extra frames give a queued download the chance to start, which the checks below would then
  // notice.
  Step(30);
  EXPECT_EQ(engine::files::ReadAll(target), "new bytes");
  EXPECT_FALSE(fs::exists(dir_.path() / "b.bin")) << "later downloads never start";
  EXPECT_FALSE(fs::exists(dir_.path() / "twice.bin"));
  EXPECT_EQ(server.RequestCount(), 1u);

  // A failed download leaves the old file as it was.
  world_.reset();
  // Forgotten between the two worlds so that Instance() gives the second one a downloader without
  // the entries recorded above.
  quorvan::singleton_kit::ForgetInstances<Q_SDK::DownRequest>();
  server.On("/a.bin", testing_support::HttpTestServer::Reply(500, "error page"));
  MakeWorld();
  down = Q_SDK::DownRequest::Instance();
  down->Down(server.Url("/a.bin"), target.string(), nullptr);
  // Progress reaches 1 after a failure too, so it tells that the download has ended and not that
  // it succeeded.
  ASSERT_TRUE(StepUntil([&] { return down->GetProcess() >= 1.0f; }));
  Step(30);
  EXPECT_EQ(engine::files::ReadAll(target), "new bytes");
}

}  // namespace
