// The chapter archives: member order of each file and the rules of their operations.
#include <gtest/gtest.h>

#include "gamedata/chapter_archives.h"
#include "gamedata/template_data.h"
#include "tests/gamedata/save_fixture.h"

namespace gamedata_testing {
namespace {

using engine::LogLevel;

// Checks what the bag, clue, mail and phone archives hold in memory against what they write to
// disk. A test creates an archive by file name, calls its operations, then reads the file back as
// text, so the two can be told apart: some operations save at once, others change memory until a
// later save carries the change out. The base set-up has to run before editor mode is switched on,
// and without that mode the text comparisons would not hold. Several tests plant a file before
// creating the archive, because that is when its content is read.
class ArchivesTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    SetEditor(true);  // plain JSON files, to compare them as text
  }
};

// Every archive writes its members in their declared order, and an empty one writes them all.
TEST_F(ArchivesTest, MemberOrderOfEveryArchive) {
  // The first four cases save an untouched archive; the later ones add entries out of member
  // order, so the order in the file can be seen to come from the archive and not from the calls.
  struct Case {
    const char* file;
    std::function<void()> write;
    std::string json;
  } cases[] = {
      {"B", [] { Archive_BagData::Create("B")->SaveData(); }, R"({"m_BagData":[]})"},
      {"C", [] { Archive_ClueData::Create("C")->SaveData(); },
       R"({"m_ClueData":{},"m_InferenceData":{},"m_ResultData":{},"m_ItemTipsData":[]})"},
      {"L", [] { Archive_MailData::Create("L")->SaveData(); }, R"({"m_MailData":{}})"},
      {"P", [] { Archive_PhoneChatData::Create("P")->SaveData(); },
       R"({"m_PhoneChatsData":{},"m_PhoneChatCheckData":{},"m_PhoneParagraph":{},"m_SensibilityBranchData":{},"m_SenseBranchData":{}})"},
      {"B",
       [] {
         // The bag is a list, so the second "key" is appended after "map" instead of being merged
         // with the first.
         auto a = Archive_BagData::Create("B");
         a->AddBagData("key");
         a->AddBagData("map");
         a->AddBagData("key");
       },
       R"({"m_BagData":["key","map","key"]})"},
      {"C",
       [] {
         // Calls run roughly from the last member to the first, yet the clues come first in the
         // file. Adding "1_b" again changes its state from 0 to 1 and leaves it ahead of "1_a".
         auto a = Archive_ClueData::Create("C");
         a->AddItemTip("7");
         a->AddResultData("R1001", 0);
         a->AddInferenceData("1_i", 1);
         a->AddClueData("1_b", 0);
         a->AddClueData("1_a", 1);
         a->AddClueData("1_b", 1);
       },
       R"({"m_ClueData":{"1_b":1,"1_a":1},"m_InferenceData":{"1_i":1},"m_ResultData":{"R1001":0},"m_ItemTipsData":["7"]})"},
      {"L",
       [] {
         // A first add stores 0 whatever state is passed, so m1 ends at 0; the second add of m2
         // finds the entry and stores the passed 1.
         auto a = Archive_MailData::Create("L");
         a->AddMailData("m2", 1);
         a->AddMailData("m1", 1);
         a->AddMailData("m2", 1);
       },
       R"({"m_MailData":{"m2":1,"m1":0}})"},
      // The shape of the phone's file: contact c, paragraphs p1, p2, p3.
      {"P",
       [] {
         // Only p1, the contact's first paragraph, enters the check map. The position 4 is not
         // saved by its own call, and asking for p2 enters a 0 in memory; SaveSense then writes
         // the whole archive, which brings both into the file.
         auto a = Archive_PhoneChatData::Create("P");
         a->AddPhoneChatData("c", "p1");
         a->AddPhoneChatData("c", "p2");
         a->AddParagraphData("p1", 4, false);
         a->GetChatLastIndexByName("p2");
         a->SaveSense("p3", 2);
       },
       R"({"m_PhoneChatsData":{"c":["p1","p2"]},"m_PhoneChatCheckData":{"p1":0},"m_PhoneParagraph":{"p1":4,"p2":0},"m_SensibilityBranchData":{},"m_SenseBranchData":{"p3":2}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The cases reuse the file names, so the old file goes first and each case starts from an
    // empty archive.
    FileManager::DeleteFile(c.file);
    c.write();
    EXPECT_EQ(Raw(c.file), c.json);
  }
}

TEST_F(ArchivesTest, MissingMembersReadEmptyAndUnknownOnesAreKeptAsTheyWere) {
  WriteRaw("P", R"({"m_PhoneParagraph":{"p":3},"m_PhoneChatsData":{"c":null},"x":[1]})");
  auto p = Archive_PhoneChatData::Create("P");
  EXPECT_EQ(p->GetChatLastIndexByName("p"), 3);
  // Contact c is already a key, though its list is null, so p9 does not count as a new contact's
  // first paragraph and the check map stays empty. The rewrite puts the known members in declared
  // order and the unknown "x" after them.
  p->AddPhoneChatData("c", "p9");  // a null list is replaced by a new one
  EXPECT_EQ(
      Raw("P"),
      R"({"m_PhoneChatsData":{"c":["p9"]},"m_PhoneChatCheckData":{},"m_PhoneParagraph":{"p":3},"m_SensibilityBranchData":{},"m_SenseBranchData":{},"x":[1]})");

  // A file with a single member is enough: the clue map it lacks counts as 0 entries while the tip
  // is still read.
  WriteRaw("C", R"({"m_ItemTipsData":["3"]})");
  auto c = Archive_ClueData::Create("C");
  EXPECT_EQ(c->GetClueCount(), 0);
  EXPECT_TRUE(c->HasItemTip("3"));

  WriteRaw("B", "{}");
  EXPECT_EQ(Archive_BagData::Create("B")->Count(), 0);
}

TEST_F(ArchivesTest, BagListsRepeatsAndRemovesOneAtATime) {
  auto bag = Archive_BagData::Create("B");
  bag->AddBagData("key");
  bag->AddBagData("key");
  EXPECT_EQ(bag->Count(), 2);
  EXPECT_TRUE(bag->RemoveBagData("key"));
  EXPECT_EQ(bag->GetBagItems(), std::vector<std::string>{"key"});
  EXPECT_TRUE(bag->HaveBagData("key"));

  // With the file gone, finding it again after the call proves that the removal wrote it, even
  // though the bag did not change.
  fs::remove(SavePath("B"));
  EXPECT_TRUE(bag->RemoveBagData("absent")) << "true also when nothing was removed";
  EXPECT_EQ(Raw("B"), R"({"m_BagData":["key"]})") << "and the file is rewritten";

  // Clearing touches memory alone, so the bag counts 0 while the file still lists "key" until some
  // later save.
  bag->ClearData();
  EXPECT_EQ(bag->Count(), 0);
  EXPECT_EQ(Raw("B"), R"({"m_BagData":["key"]})") << "clearing the bag writes nothing";
}

TEST_F(ArchivesTest, ClueBoardStatesAndResetKeepBoughtHints) {
  auto c = Archive_ClueData::Create("C");
  c->AddClueData("1_a", 0);
  c->AddInferenceData("1_i", 1);
  c->AddResultData("R1001", 1);
  c->AddItemTip("5");
  c->AddItemTip("5");
  EXPECT_TRUE(c->HaveClueData("1_a"));
  EXPECT_FALSE(c->ClueISDo("1_a")) << "state 0: obtained, not seen";
  EXPECT_TRUE(c->InferenceISDo("1_i"));
  EXPECT_TRUE(c->ResultIsDo("R1001"));
  // An absent clue gives the same answer as one in state 0; HaveClueData is what tells them apart.
  EXPECT_FALSE(c->ClueISDo("absent"));
  EXPECT_EQ(c->GetAllItemTipsData().size(), 2u);

  EXPECT_TRUE(c->RemoveInferenceData("1_i"));
  EXPECT_FALSE(c->HaveInferenceData("1_i"));
  // Unlike the bag's ClearData, this one saves: the three board maps are empty in the file, and
  // both copies of tip "5" remain.
  c->ClearData();
  EXPECT_EQ(Raw("C"), R"({"m_ClueData":{},"m_InferenceData":{},"m_ResultData":{},"m_ItemTipsData":["5","5"]})");
}

TEST_F(ArchivesTest, MailsEnterUnreadAndIgnoreEmptyNames) {
  auto m = Archive_MailData::Create("L");
  m->AddMailData("m", 1);
  EXPECT_EQ(m->GetMailInfoByName("m"), 0) << "a new mail is stored unread";
  m->AddMailData("m", 1);
  EXPECT_EQ(m->GetMailInfoByName("m"), 1);
  // 0 stands for unread and for absent alike, so a caller that needs the difference has to ask
  // HasMailByName.
  EXPECT_EQ(m->GetMailInfoByName("absent"), 0);
  const std::string before = Raw("L");
  m->AddMailData("", 1);
  EXPECT_EQ(Raw("L"), before);
  EXPECT_FALSE(m->HasMailByName(""));
  m->ClearAll();
  EXPECT_EQ(Raw("L"), R"({"m_MailData":{}})");
}

TEST_F(ArchivesTest, PhoneChatsRules) {
  auto p = Archive_PhoneChatData::Create("P");
  p->AddPhoneChatData("", "p1");
  p->AddPhoneChatData("c", "");
  // The missing file also shows that creating an archive does not write one by itself.
  EXPECT_FALSE(Exists("P")) << "empty arguments are ignored";

  p->AddPhoneChatData("c", "p1");
  p->AddPhoneChatData("c", "p2");
  EXPECT_EQ(p->GetCheckItems().size(), 1u) << "a contact's second paragraph leaves the check map alone";

  // The position read of an unknown paragraph enters 0, written with the next rewrite.
  EXPECT_EQ(p->GetChatLastIndexByName("p7"), 0);
  EXPECT_EQ(Raw("P").find("p7"), std::string::npos);
  p->AddParagraphData("p1", 3, false);
  EXPECT_EQ(Raw("P").find("\"p1\":3"), std::string::npos) << "not saved without isSave";
  // Saving one paragraph writes the whole map, in the order the entries arrived: p7 from the
  // earlier read, p1 from the unsaved call, then p2.
  p->AddParagraphData("p2", 5, true);
  EXPECT_NE(Raw("P").find(R"("m_PhoneParagraph":{"p7":0,"p1":3,"p2":5})"), std::string::npos);
  const std::string before = Raw("P");
  p->AddParagraphData("", 9, true);
  EXPECT_EQ(Raw("P"), before);

  // Meters: an empty id stores nothing but still rewrites.
  p->SaveSense("b1", 2);
  p->SaveSense("b1", 3);
  p->SaveSense("b2", 4);
  p->SaveSensibility("b3", 5);
  // Removed so that its return shows the rewrite made by the call with the empty id.
  fs::remove(SavePath("P"));
  p->SaveSense("", 5);
  EXPECT_TRUE(Exists("P"));
  EXPECT_EQ(p->GetSenseValue("b1"), 3);
  EXPECT_EQ(p->GetSenseValue(""), 0);
  // The second value for b1 replaces the first, so the sum is 3 + 4 = 7; b3 lives in the other map
  // and is summed apart.
  EXPECT_EQ(p->GetSumSense(), 7);
  EXPECT_EQ(p->GetSumSensibility(), 5);
  EXPECT_EQ(p->GetSensibilityValue("absent"), 0);

  p->ClearAll();
  EXPECT_EQ(
      Raw("P"),
      R"({"m_PhoneChatsData":{},"m_PhoneChatCheckData":{},"m_PhoneParagraph":{},"m_SensibilityBranchData":{},"m_SenseBranchData":{}})");
}

TEST_F(ArchivesTest, NewContactWhoseFirstParagraphIsRecordedKeepsTheEntryAndWarns) {
  // Paragraph p1 is already in the check map with 3, through contact a. Delivering it to the new
  // contact b would normally enter a 0 there and lose that value.
  WriteRaw("P", R"({"m_PhoneChatsData":{"a":["p1"]},"m_PhoneChatCheckData":{"p1":3}})");
  auto p = Archive_PhoneChatData::Create("P");
  engine::LogCapture log;
  p->AddPhoneChatData("b", "p1");
  EXPECT_TRUE(log.HasFault(FaultKind::Content, "Archive_PhoneChatData", "already recorded"));
  EXPECT_EQ(p->GetPhoneChatsItems().find("b")->size(), 1u) << "the delivery is not lost";
  EXPECT_EQ(*p->GetCheckItems().find("p1"), 3) << "the recorded entry is kept";
  EXPECT_NE(Raw("P").find(R"("b":["p1"])"), std::string::npos);
}

}  // namespace
}  // namespace gamedata_testing

namespace gamedata_testing {
namespace {

// Ten thousand entries a newer version wrote: one line per cause for the file, not one (or
// two) per entry, and every one of them back in its place after the game's own write.
TEST_F(ArchivesTest, ManyEntriesThisVersionCannotTakeAreSaidOnceAndAllKept) {
  // The bag expects texts, so the 10000 objects after "first" cannot be taken; in the second file
  // each entry is readable but carries an extra "since".
  std::string items = R"("first")";
  for (int i = 0; i < 10000; ++i) items += R"(,{"newer":)" + std::to_string(i) + "}";
  WriteRaw("B", R"({"m_BagData":[)" + items + R"(]})");
  std::string entries = R"("k":{"Value":"1"})";
  for (int i = 0; i < 10000; ++i) entries += ",\"n" + std::to_string(i) + R"(":{"Value":"1","since":2})";
  WriteRaw("T", R"({"data":{)" + entries + "}}");
  // Capturing starts before the archives are created, since loading is what reports these entries.
  engine::LogCapture log;
  auto bag = Archive_BagData::Create("B");
  auto archive = TemplateData::Create<Archive_MissionData>("T");
  EXPECT_EQ(bag->GetBagItems(), std::vector<std::string>{"first"});
  EXPECT_EQ(archive->Entries().size(), 10001u);
  // The bag: what it cannot take, and the copy kept aside; the archive: what it does not know.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_EQ(log.Count(LogLevel::Info), 1u);
  EXPECT_TRUE(
      log.HasFault(FaultKind::Input, "FileManager", "holds 10000 values this version cannot take (m_BagData[1]"));
  // Three of the 10000 values are named and the rest counted: 10000 - 3 = 9997.
  EXPECT_TRUE(log.HasFault(FaultKind::Input, "FileManager", "and 9997 more"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "holds 10000 members this version does not know (data.n0.since"));

  bag->AddBagData("last");
  archive->SaveData("k", "2");
  // The first 8 characters of items are "first" with its quotes and comma, so what follows is
  // exactly the untaken values. They keep their place, and the new item lands behind them.
  EXPECT_EQ(Json("B"), R"({"m_BagData":["first",)" + items.substr(8) + R"(,"last"]})");
  EXPECT_EQ(Json("T"), R"({"data":{"k":{"Value":"2"},)" + entries.substr(entries.find(",\"n0") + 1) + "}}");
}

}  // namespace
}  // namespace gamedata_testing
