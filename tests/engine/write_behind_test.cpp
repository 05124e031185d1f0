// Files written behind the frame: one writer thread, and nothing that reads a file older than
// what was handed over.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "tests/support/temp_world.h"

namespace {

namespace files = engine::files;

// Checks that handing a file to the background writer looks, to whoever reads it next, like a
// write already done. The fixture turns write-behind on for each test and off again afterwards,
// because the switch is global. Bytes go from WriteBehind to the writer; reads and other file
// calls must see them, and a failure comes back through a callback during a world step. The last
// test runs without the fixture, where the same call writes at once.
class WriteBehindTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  void SetUp() override { files::SetWriteBehind(true); }
  void TearDown() override { files::SetWriteBehind(false); }
};

TEST_F(WriteBehindTest, EveryReadKeepAsideAndSweepSeesTheLastBytesHandedOver) {
  const auto save = dataDir() / "saves" / "Mission1";
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(files::WriteBehind(save, "step " + std::to_string(i)));
    // Read straight after each hand-over, 200 times, so a read that did not wait for the writer
    // would sooner or later return an earlier step.
    ASSERT_EQ(files::ReadAll(save), "step " + std::to_string(i));
  }
  ASSERT_TRUE(files::WriteBehind(save, "swept"));
  EXPECT_EQ(files::RemoveWriteLeftoversIn(save.parent_path()), 0) << "the writer's own file is no leftover";
  EXPECT_EQ(files::ReadAll(save), "swept");

  ASSERT_TRUE(files::WriteBehind(save, "kept aside"));
  ASSERT_TRUE(files::KeepAside(save));
  EXPECT_EQ(files::ReadAll(files::KeptAsidePath(save)), "kept aside");
  EXPECT_FALSE(files::IsRegularFile(save));

  // A write at once after one handed over is not overtaken by it.
  ASSERT_TRUE(files::WriteBehind(save, "behind"));
  ASSERT_TRUE(files::WriteAtomic(save, "at once"));
  // Lets a delayed "behind" land before the read; without the wait, a wrong order could go unseen.
  files::WaitForWrites();
  EXPECT_EQ(files::ReadAll(save), "at once");
}

TEST_F(WriteBehindTest, AFailedWriteIsReportedOnTheMainThreadAndTheOldFileStays) {
  // A regular file takes the folder's place, so nothing can be written beneath it and the write is
  // sure to fail.
  ASSERT_TRUE(files::WriteAtomic(dataDir() / "plain", "a file where a folder should be"));
  const auto save = dataDir() / "plain" / "Mission1";
  std::optional<std::string> reported;
  bool onMain = false;
  // True means only that the bytes were handed over; the failure is known later and comes through
  // the callback.
  ASSERT_TRUE(files::WriteBehind(save, "lost", 0644, [&](const std::string& error) {
    reported = error;
    onMain = engine::MainThread::IsMainThread();
  }));
  files::WaitForWrites();
  EXPECT_FALSE(reported) << "reported only on the main thread's turn";
  world().Step();
  ASSERT_TRUE(reported);
  EXPECT_TRUE(onMain);
  EXPECT_NE(reported->find("plain"), std::string::npos) << *reported;
  EXPECT_EQ(files::ReadAll(dataDir() / "plain"), "a file where a folder should be");
}

TEST_F(WriteBehindTest, AFailureWhoseReportNeverGetsATurnIsStillLogged) {
  ASSERT_TRUE(files::WriteAtomic(dataDir() / "plain", "a file where a folder should be"));
  engine::LogCapture log;
  bool reported = false;
  ASSERT_TRUE(files::WriteBehind(dataDir() / "plain" / "Mission1", "lost", 0644,
                                 [&](const std::string&) { reported = true; }));
  // Ending the world takes away the step that would have run the callback, so the log is the one
  // place left for the failure.
  Restart();  // the world ends before its next frame
  EXPECT_FALSE(reported);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot write")) << "nothing in the log";
}

TEST_F(WriteBehindTest, WhatTheWorldSavedIsOnDiskOnceItIsGoneOrPaused) {
  engine::Settings::SetInt("NowChapter", 2);
  world().SetApplicationPaused(true);
  const auto store = dataDir() / "settings.json";
  // Read past the reading rule's wait: the pause itself must have put it there.
  std::ifstream in(store);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("NowChapter"), std::string::npos);

  engine::Settings::SetInt("NowChapter", 3);
  Restart();
  // The pause had put 2 on disk, so reading 3 shows that the ending world wrote its last value
  // before the new one loaded.
  EXPECT_EQ(engine::Settings::GetInt("NowChapter"), 3);
}

TEST(WriteBehindOffTest, AWriteHappensAtOnceAndAFailureIsToldAtOnce) {
  testing_support::TempDir dir;
  ASSERT_FALSE(files::WriteBehindIsOn());
  ASSERT_TRUE(files::WriteBehind(dir.path() / "save", "now"));
  EXPECT_EQ(files::ReadAll(dir.path() / "save"), "now");
  std::string reported;
  // "save" is a file, so a path beneath it cannot be written. With no world to step, the callback
  // must have run before the call returned false.
  EXPECT_FALSE(files::WriteBehind(dir.path() / "save" / "under a file", "x", 0644,
                                  [&](const std::string& error) { reported = error; }));
  EXPECT_FALSE(reported.empty());
}

}  // namespace
