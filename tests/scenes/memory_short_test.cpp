// Memory that runs short while a chapter opens: the chapter is not opened (nothing of it stays
// half made), one line says so, the decoded pictures give their memory back and the player is
// at the title again, with every save as it was; the next opening, with memory, plays. Each
// allocation of an opening is made to fail in turn, by steps, one opening each.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/picture_cache.h"
#include "foundation/game_links.h"
#include "scenes/mission_manager.h"
#include "tests/scenes/chapter_fixture.h"
#include "tests/support/heap_count.h"

namespace {

class ChapterShortOfMemoryTest : public scenes_testing::ChapterFixture {
 protected:
  void SetUp() override {
    if (!testing_support::HeapCounting()) GTEST_SKIP() << "a sanitizer keeps its own allocator: none can be failed";
    ChapterFixture::SetUp();
  }
  void Open() {
    missions().OpenMission(MissionName::Mission1, [] { Window_Main::OpenWindow(); });
  }
  void BackToTitle() {
    GameLinks::BackToStart();
    Advance(1);
  }
  // The chapter roots under the interface's chapter holder.
  size_t Roots() { return root().m_MissionPanel->gameObject()->children().size(); }
};

TEST_F(ChapterShortOfMemoryTest, AnOpeningShortOfMemoryLeavesTheChapterUnopenedAndTheGameGoesOn) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  // Opened once, so that its bundles are loaded and its templates parsed: an opening then
  // runs whole within the call.
  ResumeChapter(1, "M1_1_Study");
  DataMgr::SaveDo("M1_Kept");
  BackToTitle();
  ASSERT_EQ(Now(), nullptr);
  const size_t roots = Roots();
  const long long before = testing_support::HeapAllocations();
  Open();
  const long long made = testing_support::HeapAllocations() - before;
  ASSERT_NE(Now(), nullptr);
  BackToTitle();
  ASSERT_GT(made, 100);

  int unopened = 0;
  for (long n = 1; n <= made; n = n < 8 ? n + 1 : n * 8 / 5) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(made));
    engine::LogCapture log;
    {
      auto failing = testing_support::FailingAllocations::NthHere(n);
      Open();
    }
    const bool failed = testing_support::FailingAllocations::Failed() > 0;
    Advance(1);
    if (failed) {
      ++unopened;
      EXPECT_EQ(Now(), nullptr) << "not opened";
      EXPECT_EQ(Roots(), roots) << "nothing of it stays";
      EXPECT_TRUE(TitleOpen()) << "the title again";
      EXPECT_FALSE(missions().IsOpening());
      size_t said = 0;
      for (const auto& line : log.Texts(engine::LogLevel::Warning))
        said += line.rfind("MissionManager: out of memory opening Mission1: it is not opened", 0) == 0;
      EXPECT_EQ(said, 1u) << "one line";
    } else {
      EXPECT_NE(Now(), nullptr);
    }
    EXPECT_TRUE(DataMgr::IsDo("M1_Kept")) << "nothing lost";
    BackToTitle();
  }
  EXPECT_GT(unopened, 10);
  // With memory to spare, the chapter opens and plays as ever.
  ResumeChapter(1, "M1_1_Study");
  EXPECT_TRUE(DataMgr::IsDo("M1_Kept"));
  EXPECT_NE(Panel("M1_1_Study"), nullptr);
}

}  // namespace
