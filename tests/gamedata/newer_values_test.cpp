// A newer version's values in every store the game keeps (a boolean or a number where this
// version keeps a text, an object inside a list of texts, integers beyond 64 bits), met by the
// started game: it uses its defaults in their place, says so once per file and cause naming
// the first members, and writes them back byte for byte in the member they sit in, beside what
// it wrote itself; the file as it was stays aside.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamedata/tip_manager.h"
#include "tests/support/case_names.h"
#include "tests/support/game_fixture.h"

namespace gamedata_testing {
namespace {

namespace fs = std::filesystem;

struct NewerCase {
  const char* store;
  std::string file;               // under the data folder (engine::DataLayout)
  bool base64;                    // the game's saves are Base64; the bought hints and the store are not
  std::string newer;              // the file's JSON, with a newer version's values
  std::function<void()> check;    // what the game read: the defaults in their place
  std::function<void()> write;    // a write of the game's own into the store
  std::vector<std::string> kept;  // texts the rewritten file holds exactly
  const char* named;              // the first member the warning names
};
std::ostream& operator<<(std::ostream& os, const NewerCase& c) { return os << c.store; }

const std::string kBig = "123456789012345678901234";
// The save file `name`, relative to the data folder.
std::string InSaves(const char* name) { return (fs::path(engine::DataLayout::kSaves) / name).string(); }

std::vector<NewerCase> Cases() {
  return {
      {"settings archive",
       InSaves("TQ_Setting"),
       true,
       R"({"data":{"Gold":{"Value":"12"},"NowChapter":{"Value":true},"Big":{"Value":)" + kBig +
           R"(},"Theme":{"Value":{"colour":[1,2]}}}})",
       [] {
         EXPECT_EQ(DataMgr::Gold(), 12);
         EXPECT_EQ(DataMgr::NowChapter(), 1) << "a boolean is no chapter: the default";
         EXPECT_EQ(GameDataManager::GetSetttingData("Big", "none"), "none");
       },
       [] { GameDataManager::SaveSetting("Gold", "30"); },
       {R"("Gold":{"Value":"30"})", R"("NowChapter":{"Value":true})", R"("Big":{"Value":)" + kBig + "}",
        R"("Theme":{"Value":{"colour":[1,2]}})"},
       "data.NowChapter"},
      {"analysis archive",
       InSaves("TQ_Analysis"),
       true,
       R"({"data":{"a":{"Value":"1"},"b":{"Value":false},"c":{"Value":[1,"x"]}}})",
       [] {
         EXPECT_TRUE(DataMgr::IsDoAnalysis("a"));
         EXPECT_FALSE(DataMgr::IsDoAnalysis("b"));
       },
       [] { GameDataManager::SaveAnalysisData("k", "1"); },
       {R"("b":{"Value":false})", R"("c":{"Value":[1,"x"]})"},
       "data.b"},
      {"chapter archive",
       InSaves("Mission1"),
       true,
       R"({"data":{"M1_Lamp":{"Value":"1"},"M1_Door":{"Value":2},"M1_Flag":{"Value":true}}})",
       [] {
         GameDataManager::GetMissionDatas(1);
         EXPECT_TRUE(DataMgr::IsDo("M1_Lamp"));
         EXPECT_FALSE(DataMgr::IsDo("M1_Door")) << "a number is no text: the default";
       },
       [] { GameDataManager::SaveData("M1_Key", "1"); },
       {R"("M1_Door":{"Value":2})", R"("M1_Flag":{"Value":true})", R"("M1_Key":{"Value":"1"})"},
       "data.M1_Door"},
      {"bag archive",
       InSaves("Mission1Bag"),
       true,
       R"({"m_BagData":["torch",{"newer":1},)" + kBig + R"(,"key"]})",
       [] {
         GameDataManager::GetMissionDatas(1);
         EXPECT_EQ(GameDataManager::GetArcBagItems(), (std::vector<std::string>{"torch", "key"}))
             << "no empty item for the object";
       },
       [] { GameDataManager::SaveGetBagData("lamp"); },
       {R"({"m_BagData":["torch",{"newer":1},)" + kBig + R"(,"key","lamp"]})"},
       "m_BagData[1]"},
      {"clue archive",
       InSaves("Mission1Clues"),
       true,
       R"({"m_ClueData":{"1_c1":1,"1_c2":true,"1_c3":)" + kBig + R"(},"m_ItemTipsData":["i1",{"x":1}]})",
       [] {
         GameDataManager::GetMissionDatas(1);
         EXPECT_TRUE(GameDataManager::ClueIsDO("1_c1"));
         EXPECT_FALSE(GameDataManager::HaveClue("1_c2"));
       },
       [] { GameDataManager::SaveClue("1_c4", 0); },
       {R"("1_c2":true,"1_c3":)" + kBig, R"("m_ItemTipsData":["i1",{"x":1}])", R"("1_c4":0)"},
       "m_ClueData.1_c2"},
      {"mail archive",
       InSaves("Mission1Mail"),
       true,
       R"({"m_MailData":{"m1":1,"m2":)" + kBig + R"(,"m3":"seen"}})",
       [] {
         GameDataManager::GetMissionDatas(1);
         EXPECT_EQ(GameDataManager::GetMailInfo("m1"), 1);
         EXPECT_FALSE(GameDataManager::HasMailByName("m2"));
       },
       [] { GameDataManager::SaveMailData("m4", 0); },
       {R"("m2":)" + kBig + R"(,"m3":"seen")", R"("m4":0)"},
       "m_MailData.m2"},
      {"phone-chat archive",
       InSaves("Mission1PhoneChats"),
       true,
       R"({"m_PhoneChatsData":{"c":["p1",{"p":2}]},"m_PhoneParagraph":{"p1":3,"p2":1.5}})",
       [] {
         GameDataManager::GetMissionDatas(1);
         EXPECT_EQ(GameDataManager::GetArcPhoneChatsLastData("p1"), 3);
       },
       [] { GameDataManager::SavePhoneChatData("c2", "p9"); },
       {R"("c":["p1",{"p":2}])", R"("p2":1.5)"},
       "m_PhoneChatsData.c[1]"},
      {"bought hints",
       InSaves("GameTips"),
       false,
       R"([{"ID":"1_1","IsComplete":false},{"ID":"1_2","IsComplete":"yes"},7])",
       [] {},
       [] { TipManager::AddUnLockTip("1_3", -1); },
       {R"({"ID":"1_1","IsComplete":false},{"ID":"1_2","IsComplete":"yes"},7,)"},
       "[1]"},
      {"settings store",
       std::string(engine::DataLayout::kSettings),
       false,
       R"({"Language":{"int":2},"Newer":{"bool":true},"Big":{"int":)" + kBig + "}}",
       [] { EXPECT_FALSE(engine::Settings::HasKey("Newer")); },
       [] { engine::Settings::SetInt("IsAgreement", 1); },
       {R"("Newer":{"bool":true})", R"("Big":{"int":)" + kBig + "}", R"("IsAgreement":{"int":1})"},
       "Newer"},
  };
}

class NewerValuesTest : public ui_testing::GameFixture, public ::testing::WithParamInterface<NewerCase> {
 protected:
  fs::path Path() const { return dir_.path() / GetParam().file; }
  std::string Decoded() const {
    const std::string bytes = engine::files::ReadAll(Path()).value_or("");
    return GetParam().base64 ? Q_SDK::Tools::Base64Decode(bytes) : bytes;
  }
};

TEST_P(NewerValuesTest, AreReadAsDefaultsSaidOnceAndWrittenBackAsTheyWere) {
  const NewerCase& c = GetParam();
  const std::string original = c.base64 ? Q_SDK::Tools::Base64Encode(c.newer) : c.newer;
  fs::create_directories(Path().parent_path());
  ASSERT_TRUE(engine::files::WriteAtomic(Path(), original));
  engine::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(StartGame());
  c.check();
  c.write();

  const std::string now = Decoded();
  for (const auto& text : c.kept) EXPECT_NE(now.find(text), std::string::npos) << text << " is not in " << now;
  // One line says what could not be taken, naming the first of them; one that the file as it
  // was is kept aside.
  const std::string name = fs::path(c.file).filename().string();
  std::vector<std::string> said;
  for (const auto& line : log.Texts(engine::LogLevel::Warning))
    if (line.find(name) != std::string::npos) said.push_back(line);
  ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
  EXPECT_NE(said[0].find(c.named), std::string::npos) << said[0];
  EXPECT_EQ(engine::files::ReadAll(engine::files::KeptAsidePath(Path())), original) << "the file as it was";
}

INSTANTIATE_TEST_SUITE_P(EveryStore, NewerValuesTest, ::testing::ValuesIn(Cases()), testing_support::NamedCases{});

// A chapter reset empties what it empties of a newer version's values too, and keeps what it
// keeps (the bought item hints) with them.
class NewerValuesResetTest : public ui_testing::GameFixture {};

TEST_F(NewerValuesResetTest, AChapterResetEmptiesThemWithTheRest) {
  const fs::path saves = engine::DataLayout::In(dir_.path(), engine::DataLayout::kSaves);
  fs::create_directories(saves);
  ASSERT_TRUE(engine::files::WriteAtomic(
      saves / "Mission1",
      Q_SDK::Tools::Base64Encode(R"({"data":{"M1_Lamp":{"Value":"1"},"M1_Door":{"Value":2}},"m_Newer":1})")));
  ASSERT_TRUE(engine::files::WriteAtomic(
      saves / "Mission1Clues",
      Q_SDK::Tools::Base64Encode(R"({"m_ClueData":{"1_c1":1,"1_c2":true},"m_ItemTipsData":["i1",{"x":1}]})")));
  ASSERT_NO_FATAL_FAILURE(StartGame());
  GameDataManager::ClearMissionDatas(1);
  EXPECT_EQ(Q_SDK::Tools::Base64Decode(engine::files::ReadAll(saves / "Mission1").value()), R"({"data":{}})");
  EXPECT_EQ(Q_SDK::Tools::Base64Decode(engine::files::ReadAll(saves / "Mission1Clues").value()),
            R"({"m_ClueData":{},"m_InferenceData":{},"m_ResultData":{},"m_ItemTipsData":["i1",{"x":1}]})");
}

}  // namespace
}  // namespace gamedata_testing
