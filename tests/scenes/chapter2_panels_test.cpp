// Chapter 2's scene panels: the park's lamp paragraphs, the cat view before and after its
// paragraph, the third street's presence flag, the living room's task check and the
// television fade.
#include "engine/media/audio.h"
#include "scenes/chapter2/m2_panels.h"
#include "tests/scenes/chapter2_fixture.h"
#include "tests/support/case_names.h"

namespace {

using scenes_testing::Chapter2Fixture;

// Opens and closes single panels and checks what each does at that moment: play a paragraph, write
// a flag, run an operation or lower a sound. Keys saved before Open choose the branch, and a
// paragraph already seen changes what a later opening does. Effects that come with a delay are
// reached by advancing time between the steps.
class Chapter2PanelsTest : public Chapter2Fixture {};

struct LampCase {
  const char* name;
  bool firstPre, secondPre;
  std::string plays;           // the paragraph the first opening plays
  bool firstSeen, secondSeen;  // afterwards
};
std::ostream& operator<<(std::ostream& os, const LampCase& c) { return os << c.name; }

class Chapter2LampTest : public Chapter2PanelsTest, public testing::WithParamInterface<LampCase> {};

TEST_P(Chapter2LampTest, TheParkPlaysOneLampParagraphOnce) {
  const LampCase& c = GetParam();
  auto* park = MakePanel<M2_5_Park1>("M2_5_Park1");
  park->m_LampstandardPre = "K_Lamp1";
  park->m_LampstandardChatID = "2_003";
  park->m_Lampstandard2Pre = "K_Lamp2";
  park->m_Lampstandard2ChatID = "2_004";
  if (c.firstPre) DataMgr::SaveDo("K_Lamp1");
  if (c.secondPre) DataMgr::SaveDo("K_Lamp2");
  park->Open();
  EXPECT_EQ(Playing(), c.plays) << c.name;
  CloseChat();
  // With both keys set, 2_003 counts as seen although 2_004 was the one played, so the skipped
  // paragraph cannot turn up at the next opening.
  EXPECT_EQ(Seen("2_003"), c.firstSeen) << c.name;
  EXPECT_EQ(Seen("2_004"), c.secondSeen) << c.name;
  park->Close();
  park->Open();
  EXPECT_EQ(Playing(), "") << c.name << ": a later opening plays nothing";
}

INSTANTIATE_TEST_SUITE_P(Lamps, Chapter2LampTest,
                         testing::Values(LampCase{"both conditions: only the second, both seen", true, true, "2_004",
                                                  true, true},
                                         LampCase{"the first condition: the first", true, false, "2_003", true, false},
                                         LampCase{"no condition: nothing", false, false, "", false, false}),
                         testing_support::NamedCases{});

TEST_F(Chapter2PanelsTest, TheCatViewCompletesTheCatAndOpensWithItsParagraphUntilSeen) {
  auto* view = MakePanel<M2_8_Park4>("M2_8_Park4");
  auto* cat = MakeOp<OperationBase>("M2_CatOp");
  view->m_CatPreOp = "K_CatPre";
  view->m_CatOp = cat;
  view->m_CatChatID = "2_005";
  view->m_OpenChatID = {"2_001"};  // the template's list never plays
  view->Open();
  // Opening rewrites the list: the entry put in above is gone even though the cat's key is
  // missing.
  EXPECT_TRUE(view->m_OpenChatID.empty()) << "condition not done";
  Advance(0.5);
  EXPECT_EQ(Playing(), "");
  view->Close();

  DataMgr::SaveDo("K_CatPre");
  view->Open();
  // The key is now done and the paragraph unseen, so opening fills the list with the cat paragraph
  // alone.
  EXPECT_EQ(view->m_OpenChatID, std::vector<std::string>{"2_005"});
  Advance(0.5);
  EXPECT_EQ(Playing(), "2_005");
  CloseChat();
  Advance(1.5);
  EXPECT_EQ(cat->m_Value(), 1);
  view->Close();

  // The key still holds here; what empties the list this time is that 2_005 has been seen.
  view->Open();
  EXPECT_TRUE(view->m_OpenChatID.empty()) << "the paragraph is seen";
  Advance(0.5);
  EXPECT_EQ(Playing(), "");
}

TEST_F(Chapter2PanelsTest, TheThirdStreetsFlagReadsOneWhileOpenAndZeroAfter) {
  auto* street = MakePanel<M2_3_Street3>("M2_3_Street3");
  street->m_StayOp = "M2_InStreet3";
  street->Open();
  // The default is an empty string, so a flag that was never written fails both checks instead of
  // passing as 0.
  EXPECT_EQ(DataMgr::GetString("M2_InStreet3", ""), "1");
  street->Close();
  EXPECT_EQ(DataMgr::GetString("M2_InStreet3", ""), "0");
}

TEST_F(Chapter2PanelsTest, TheLivingRoomRunsItsTaskOperationOnlyWhileNotDone) {
  auto* room = MakePanel<M2_9_LivingRoom1>("M2_9_LivingRoom1");
  auto* task = MakeOp<OperationBase>("M2_TaskOp");
  // The paragraph before the operation serves as the visible sign that the operation was run.
  task->m_BeforChat = "2_006";
  room->m_TaskOp = task;  // no conditions
  task->Setm_Value(1);
  room->Open();
  Advance(0.5);
  EXPECT_EQ(Playing(), "") << "a done operation is not run again";
  room->Close();
  // Putting the value back to 0 makes the same room run the same operation, so the value alone
  // decides.
  task->Setm_Value(0);
  room->Open();
  Advance(0.5);
  EXPECT_EQ(Playing(), "2_006");
}

TEST_F(Chapter2PanelsTest, TheTelevisionFadesToJustAboveHalf) {
  auto* room = MakePanel<M2_10_LivingRoom2>("M2_10_LivingRoom2");
  auto* tv = Element("TV", room->gameObject()->transform())->AddComponent<engine::AudioSource>();
  tv->SetVolume(1.0f);
  room->m_Audio1 = tv;
  room->Open();
  Advance(0.25);
  // A jump straight to the target would give 0.5 and fail here, so the volume has to pass through
  // values in between.
  EXPECT_GT(tv->volume(), 0.6f);
  EXPECT_LT(tv->volume(), 0.9f);
  Advance(0.75);
  EXPECT_GT(tv->volume(), 0.5f) << "the target itself is never set";
  EXPECT_LT(tv->volume(), 0.53f);
}

TEST_F(Chapter2PanelsTest, TheTelevisionFadesEvenWhileItsRoomIsPutAway) {
  // The close-up of the room next door lowers it when it closes.
  auto* room = MakePanel<M2_10_LivingRoom2>("M2_10_LivingRoom2");
  auto* tv = Element("TV", room->gameObject()->transform())->AddComponent<engine::AudioSource>();
  tv->SetVolume(1.0f);
  room->m_Audio1 = tv;
  room->gameObject()->SetActive(false);
  // The capture must exist before the fade starts, or a message logged by that call would be
  // missed.
  engine::LogCapture log;
  room->SoundGradualChange(0.5f, 0.5f);
  Advance(1);
  // No error may mention a coroutine although the room is inactive, and the volume check below
  // shows that the fade really ran instead of being dropped silently.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Coroutine"));
  EXPECT_LT(tv->volume(), 0.53f);
}

}  // namespace
