// Save files and the key/value archive: bytes on disk, the read rule, entry order, refusals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "gamedata/template_data.h"
#include "tests/gamedata/save_fixture.h"
#include "tests/support/refused_writes.h"
#include "tests/support/locked_folder.h"

namespace gamedata_testing {
namespace {

using engine::LogLevel;

// These tests drive the save layer from two sides: through archives made by TemplateData::Create
// and changed with SaveData or the delete calls, and through the raw file, which Raw and WriteRaw
// reach without the archive. Comparing the two shows what reached the disk and what lives only in
// memory. The class adds nothing to SaveFixture, whose SetUp resets the statics and runs
// FileManager::Init before each test. SetEditor picks the form a save is written in, so tests that
// compare Raw with plain JSON turn it on first.
class SaveFilesTest : public SaveFixture {};

// FileManager::Init has already run in SetUp, so the folder checks look at its result without
// calling it here.
TEST_F(SaveFilesTest, InitMakesBothFoldersAndWritesRecreateAMissingSaveFolder) {
  const fs::path root = dataDir();
  EXPECT_EQ(FileManager::savePath(), engine::DataLayout::In(root, engine::DataLayout::kSaves).string());
  EXPECT_EQ(FileManager::dbPath(), engine::DataLayout::In(root, engine::DataLayout::kDatabase).string());
  EXPECT_TRUE(fs::is_directory(FileManager::savePath()));
  EXPECT_TRUE(fs::is_directory(FileManager::dbPath()));

  // The folder goes away after Init, so only the write itself can bring it back.
  fs::remove_all(FileManager::savePath());
  auto a = TemplateData::Create<Archive_SettingData>("TQ_Setting");
  EXPECT_TRUE(a->SaveData("Gold", "1"));
  EXPECT_TRUE(Exists("TQ_Setting")) << "the name is used as it is, without an extension";
  EXPECT_FALSE(Exists("TQ_Setting.json"));
}

// The exact bytes: Base64 of the compact JSON on a device, the JSON itself in an editor build.
TEST_F(SaveFilesTest, FileBytesOnDeviceAndInEditorBuilds) {
  // The first row can be worked by hand: {"data":{}} is 11 bytes, three full groups of three and
  // two bytes over, so Base64 gives 16 characters ending in one "=".
  struct Case {
    bool editor;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string bytes;
  } cases[] = {
      {false, {}, "eyJkYXRhIjp7fX0="},
      {true, {}, R"({"data":{}})"},
      {false,
       {{"Gold", "12"}, {"OpenSound", "False"}},
       "eyJkYXRhIjp7IkdvbGQiOnsiVmFsdWUiOiIxMiJ9LCJPcGVuU291bmQiOnsiVmFsdWUiOiJGYWxzZSJ9fX0="},
      {true,
       {{"Gold", "12"}, {"OpenSound", "False"}},
       R"({"data":{"Gold":{"Value":"12"},"OpenSound":{"Value":"False"}}})"},
      {false, {{"钥匙", "1"}}, "eyJkYXRhIjp7IumSpeWMmSI6eyJWYWx1ZSI6IjEifX19"},
      {true, {{"q\"\\\n", "a/b"}}, R"({"data":{"q\"\\\n":{"Value":"a/b"}}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    SetEditor(c.editor);
    // Create loads whatever file has the name, so without this delete the entries of the previous
    // row would be mixed into this one.
    FileManager::DeleteFile("T");
    auto a = TemplateData::Create<Archive_SettingData>("T");
    // With no entries the loop below saves nothing, and Create does not write either; this call is
    // what puts the empty archive on disk.
    if (c.entries.empty()) a->SaveData();
    for (const auto& [k, v] : c.entries) a->SaveData(k, v);
    EXPECT_EQ(Raw("T"), c.bytes);
    // Either form reads back on either build.
    SetEditor(!c.editor);
    // The build flag was flipped just above, so this load meets the form its own build would not
    // write. The default "?" is no row's value, so a lost key cannot pass for a stored one.
    auto back = TemplateData::Create<Archive_SettingData>("T");
    EXPECT_EQ(back->Entries().size(), c.entries.size());
    for (const auto& [k, v] : c.entries) EXPECT_EQ(back->GetData(k, "?"), v);
  }
}

TEST_F(SaveFilesTest, ReadRuleForMissingEmptyPlainAndEncodedFiles) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nothing: no file
    std::string result;
    bool keptAside;
  } cases[] = {
      {"missing", std::nullopt, "", false},
      {"empty", "", "", false},
      {"plain object", R"({"data":{}})", R"({"data":{}})", false},
      {"plain list", R"([{"ID":"1"}])", R"([{"ID":"1"}])", false},
      {"byte-order mark before JSON", "\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}", false},
      {"Base64", "eyJkYXRhIjp7fX0=", R"({"data":{}})", false},
      {"Base64 edited, with a line break after it", "eyJkYXRhIjp7fX0=\r\n", R"({"data":{}})", false},
      {"Base64 with spaces around it", "  eyJkYXRhIjp7fX0= \t", R"({"data":{}})", false},
      {"neither", "%%% not a save %%%", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both names are cleared, since a "R.bad" left by one row would make the next look kept aside.
    fs::remove(SavePath("R"));
    fs::remove(SavePath("R.bad"));
    // No value leaves the file missing, while an empty string creates a file of zero bytes; the
    // two rows test different states.
    if (c.bytes) WriteRaw("R", *c.bytes);
    EXPECT_EQ(FileManager::ReadFile("R"), c.result);
    // Missing, empty and unreadable files all read as "", so the kept-aside copy is what tells the
    // unreadable one apart.
    EXPECT_EQ(Exists("R.bad"), c.keptAside);
    if (c.keptAside) {
      EXPECT_EQ(Raw("R.bad"), *c.bytes) << "kept aside unchanged";
    }
  }
}

TEST_F(SaveFilesTest, AFileThatCannotBeKeptAsideIsNeverWrittenOver) {
  // The text is valid JSON, but "Lang" holds a number where an entry object belongs. Gold can be
  // loaded and Lang cannot, so saving the loaded archive over this file would lose Lang.
  const std::string lossy = R"({"data":{"Gold":{"Value":"12"},"Lang":7}})";
  WriteRaw("TQ_Setting", lossy);
  // The lock comes after WriteRaw, which needs to change the folder, and before Create, whose
  // attempt to move the file aside has to fail.
  testing_support::LockedFolder folder(FileManager::savePath());
  if (!folder.locked()) GTEST_SKIP() << "this file system cannot make a folder refuse changes";
  engine::LogCapture log;
  auto a = TemplateData::Create<Archive_SettingData>("TQ_Setting");
  EXPECT_TRUE(FileManager::IsHeld("TQ_Setting"));
  EXPECT_EQ(a->GetData("Gold", std::nullopt), "12") << "what could be read is used";
  EXPECT_FALSE(a->SaveData("Gold", "30")) << "the write is refused";
  EXPECT_EQ(a->GetData("Gold", std::nullopt), "30") << "and kept in memory";
  // The capture began before Create, so the count of one covers both the failed move at load and
  // the refused save.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "said once";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "in memory only"));
  // A held file has to survive deletion too; the bytes are compared below, once the folder is
  // unlocked.
  FileManager::DeleteFile("TQ_Setting");
  folder.Unlock();
  ASSERT_FALSE(folder.locked());
  EXPECT_EQ(Raw("TQ_Setting"), lossy);
  EXPECT_FALSE(Exists("TQ_Setting.bad"));
  // The next run tries again.
  FileManager::Init();
  // The folder accepts changes now, so this load can move the file aside, and the name is no
  // longer held.
  a = TemplateData::Create<Archive_SettingData>("TQ_Setting");
  EXPECT_FALSE(FileManager::IsHeld("TQ_Setting"));
  EXPECT_EQ(Raw("TQ_Setting.bad"), lossy);
}

TEST_F(SaveFilesTest, CreateStartsEmptyForMissingEmptyOrUnusableFilesAndWritesNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
    bool keptAside;
  } cases[] = {
      {"missing", std::nullopt, false},
      {"empty", "", false},
      {"data null", R"({"data":null})", false},
      {"no data member", R"({"other":1})", false},
      {"broken JSON", R"({"data":{"a":)", true},
      {"JSON that is no object", R"([1,2])", true},
      {"Base64 of broken JSON", Q_SDK::Tools::Base64Encode("{\"data\""), true},
      {"not Base64", "@@@@", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The save below creates "M" in every row, so both names are removed before the next row sets
    // its own starting state.
    for (const char* n : {"M", "M.bad"}) fs::remove(SavePath(n));
    if (c.bytes) WriteRaw("M", *c.bytes);
    engine::LogCapture log;
    auto a = TemplateData::Create<Archive_MissionData>("M");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->fileName(), "M");
    EXPECT_TRUE(a->Entries().empty());
    EXPECT_EQ(Exists("M.bad"), c.keptAside);
    if (c.keptAside) {
      EXPECT_TRUE(log.HasFault(FaultKind::Input, "FileManager", "kept the unreadable save file aside"));
    }
    // c.bytes tests whether the row has a file, not whether it has content: the "empty" row
    // expects "M" to exist. A file kept aside has left its old name, so "M" is gone in those rows.
    EXPECT_EQ(Exists("M"), c.bytes && !c.keptAside) << "Create writes nothing";
    // The next write replaces the unusable file; what was kept aside stays.
    a->SaveData("k", "1");
    // A member this version does not know is written back as it was.
    EXPECT_EQ(Json("M"), c.bytes == std::optional<std::string>(R"({"other":1})")
                             ? R"({"data":{"k":{"Value":"1"}},"other":1})"
                             : R"({"data":{"k":{"Value":"1"}}})");
  }
}

TEST_F(SaveFilesTest, EntriesKeepInsertionOrderAndNullsRoundTrip) {
  SetEditor(true);
  auto a = TemplateData::Create<Archive_MissionData>("M");
  a->SaveData("b", "1");
  a->SaveData("a", "");
  a->SaveData("n", std::nullopt);
  a->SaveData("b", "2");  // keeps its place
  a->SaveData("c", "3");
  // "b" was saved first and changed later, so it still leads with its new value 2; the empty text
  // and the null stay distinct on disk.
  EXPECT_EQ(Raw("M"), R"({"data":{"b":{"Value":"2"},"a":{"Value":""},"n":{"Value":null},"c":{"Value":"3"}}})");

  auto back = TemplateData::Create<Archive_MissionData>("M");
  EXPECT_EQ(back->GetData("a", "def"), std::optional<std::string>("")) << "an empty value is not the default";
  EXPECT_EQ(back->GetData("n", "def"), std::nullopt) << "a stored null is present and null";
  EXPECT_EQ(back->GetData("zz", "def"), std::optional<std::string>("def"));
  EXPECT_EQ(Raw("M"), R"({"data":{"b":{"Value":"2"},"a":{"Value":""},"n":{"Value":null},"c":{"Value":"3"}}})");
  // Saving straight after loading must give the same bytes, which proves that the order, the empty
  // text and the null all survive a load.
  back->SaveData();
  EXPECT_EQ(Raw("M"), R"({"data":{"b":{"Value":"2"},"a":{"Value":""},"n":{"Value":null},"c":{"Value":"3"}}})");

  // A missing "Value" member reads as the empty text.
  WriteRaw("M", R"({"data":{"x":{},"y":{"Value":"1","extra":2}},"more":[]})");
  // The default is for absent keys only: "x" exists without a "Value", so it gives the empty text
  // and not "def".
  auto lenient = TemplateData::Create<Archive_MissionData>("M");
  EXPECT_EQ(lenient->GetData("x", "def"), std::optional<std::string>(""));
  EXPECT_EQ(lenient->GetData("y", "def"), std::optional<std::string>("1"));
}

TEST_F(SaveFilesTest, RefusalsDeletesAndClear) {
  SetEditor(true);
  auto a = TemplateData::Create<Archive_MissionData>("M");
  a->SaveData("a", "1");
  a->SaveData("b", "2");
  const std::string before = Raw("M");

  engine::LogCapture log;
  // An empty key is refused before anything changes, so the file and the two entries in memory
  // both stay as they were.
  EXPECT_FALSE(a->SaveData("", "x"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "---⚠️警告--保存的Key为空 放弃保存---"));
  EXPECT_EQ(Raw("M"), before);
  EXPECT_EQ(a->Entries().size(), 2u);

  a->DelateData("zz");
  EXPECT_EQ(Raw("M"), before) << "deleting an absent key writes nothing";
  // The last entry is the last in insertion order, here "b", and the deletion is written to the
  // file at once.
  a->DeleteLastData();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "删除:b 操作"));
  EXPECT_EQ(Raw("M"), R"({"data":{"a":{"Value":"1"}}})");
  a->SaveData("c", "3");
  a->DelateData("a");
  EXPECT_EQ(Raw("M"), R"({"data":{"c":{"Value":"3"}}})");
  a->SaveData("a", "4");
  EXPECT_EQ(Raw("M"), R"({"data":{"c":{"Value":"3"},"a":{"Value":"4"}}})") << "a re-added key goes to the end";

  // Clear empties memory only. The file keeps its entries until the plain SaveData further down
  // writes the empty archive.
  a->Clear(true);
  EXPECT_EQ(Raw("M"), R"({"data":{"c":{"Value":"3"},"a":{"Value":"4"}}})") << "Clear writes nothing";
  // The archive is empty while the file still has two entries, so a needless write here would show
  // up as an emptied file.
  a->DeleteLastData();
  EXPECT_EQ(Raw("M"), R"({"data":{"c":{"Value":"3"},"a":{"Value":"4"}}})") << "nothing to delete, nothing written";
  a->SaveData();
  EXPECT_EQ(Raw("M"), R"({"data":{}})");

  FileManager::DeleteFile("M");
  EXPECT_FALSE(Exists("M"));
  // The empty-key warning from earlier is still in the capture and would spoil the count of zero
  // below.
  log.Clear();
  FileManager::DeleteFile("M");
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u) << "deleting a missing file is silent";
}

TEST_F(SaveFilesTest, FailedWriteIsReportedAndLeavesTheOldFile) {
  SetEditor(true);
  auto a = TemplateData::Create<Archive_MissionData>("M");
  ASSERT_TRUE(a->SaveData("a", "1"));
  // A file-size limit makes the next write fail part-way, for every user.
  engine::LogCapture log;
  // Declared outside the block so the result outlives the limit, and started as true so that only
  // the save's own answer can make the check pass.
  bool written = true;
  {
    // The limit lasts until the end of this block; the checks and the retry below run without it.
    const testing_support::RefusedWrites full(8);
    ASSERT_TRUE(full.held());
    written = a->SaveData("b", "2");
  }
  EXPECT_FALSE(written) << "the write's real result";
  // SaveData changes memory before it writes, so false means "not on disk" and not "not changed".
  // That is why a later SaveData() without arguments is enough to store "b".
  EXPECT_EQ(a->GetData("b", ""), std::optional<std::string>("2")) << "the change stays in memory";
  EXPECT_TRUE(log.HasFault(FaultKind::Input, "FileUtil"));
  EXPECT_EQ(Raw("M"), R"({"data":{"a":{"Value":"1"}}})");
  // The next write that can succeed stores everything.
  EXPECT_TRUE(a->SaveData());
  EXPECT_EQ(Raw("M"), R"({"data":{"a":{"Value":"1"},"b":{"Value":"2"}}})");
}

// A save whose bytes the file holds already leaves the file as it is (no write, no sync, the
// same file); any other difference, an edit behind the game's back included, is written.
TEST_F(SaveFilesTest, ASaveTheFileHoldsAlreadyIsNotWrittenAgain) {
  SetEditor(true);
  // A replaced file gets a new inode, so comparing inodes shows whether the file was swapped or
  // left alone. Zero stands for a file that cannot be examined.
  auto inode = [&](const std::string& name) {
    struct stat st {};
    return ::stat(SavePath(name).c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  auto a = TemplateData::Create<Archive_MissionData>("M");
  ASSERT_TRUE(a->SaveData("a", "1"));
  // The steps share one archive and run in order, each starting from the state the last one left.
  // The edit step, for example, drops "b" from the file while memory still holds it, so the save
  // has to write.
  struct Step {
    const char* what;
    std::function<void()> before;  // done to the file first
    std::function<bool()> save;
    bool written;
  } steps[] = {
      {"the same value again", [] {}, [&] { return a->SaveData("a", "1"); }, false},
      {"the archive as it stands", [] {}, [&] { return a->SaveData(); }, false},
      {"a changed value", [] {}, [&] { return a->SaveData("a", "2"); }, true},
      {"a new key", [] {}, [&] { return a->SaveData("b", "1"); }, true},
      {"after the file was edited", [&] { WriteRaw("M", R"({"data":{"a":{"Value":"2"}}})"); },
       [&] { return a->SaveData(); }, true},
      {"after it gained bytes at its end", [&] { WriteRaw("M", Raw("M") + " "); }, [&] { return a->SaveData(); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.before();
    // Taken after step.before(), because WriteRaw replaces the file itself and its new inode would
    // otherwise be counted as the save's work.
    const ino_t before = inode("M");
    const engine::files::WriteTally tally = engine::files::Writes();
    ASSERT_TRUE(step.save());
    const engine::files::WriteTally after = engine::files::Writes();
    // The counters keep running from step to step, so only their growth counts. Each save raises
    // exactly one of them by one, and a skipped write still returns true.
    EXPECT_EQ(after.writes - tally.writes, step.written ? 1u : 0u);
    EXPECT_EQ(after.unchanged - tally.unchanged, step.written ? 0u : 1u);
    EXPECT_EQ(inode("M") != before, step.written) << "a write replaces the file";
  }
  EXPECT_EQ(Raw("M"), R"({"data":{"a":{"Value":"2"},"b":{"Value":"1"}}})");
}

// The archive's direct writer gives exactly the mapper's bytes, whatever the texts hold.
TEST_F(SaveFilesTest, DirectWriterMatchesTheMapperByteForByte) {
  // The text with a NUL inside is built with an explicit length of 5, since a plain C string would
  // end at "nul".
  const std::string texts[] = {"",
                               "plain",
                               "q\"uote",
                               "back\\slash",
                               "/slash",
                               "\b\f\n\r\t",
                               std::string("nul\0x", 5),
                               "\x01\x1f\x7f",
                               "中文",
                               "emoji \xF0\x9F\x98\x80",
                               "\xE2\x82\xAC\xC2\xA2",
                               "\u00e9"};
  auto a = TemplateData::Create<Archive_MissionData>("M");
  int i = 0;
  for (const auto& key : texts) {
    a->SaveData(key.empty() ? "empty" : key, texts[(i++) % std::size(texts)]);
    a->SaveData("n" + key, std::nullopt);
  }
  // CompactJson gives no value when a text cannot be written as JSON, so this is checked before it
  // is dereferenced.
  ASSERT_TRUE(a->CompactJson());
  EXPECT_EQ(*a->CompactJson(), Quorvan::Core::JsonUtil::ToJson(static_cast<const TemplateData&>(*a)));
  auto back = TemplateData::Create<Archive_MissionData>("M");
  EXPECT_EQ(*back->CompactJson(), *a->CompactJson()) << "and it reads back the same";
}

TEST_F(SaveFilesTest, TextThatIsNotUtf8IsRefusedAndTheOldFileKept) {
  SetEditor(true);
  auto a = TemplateData::Create<Archive_MissionData>("M");
  ASSERT_TRUE(a->SaveData("a", "1"));
  // In order: an overlong form of "/", the surrogate U+D800, a code point above U+10FFFF, a
  // three-byte character missing its last byte, and a continuation byte with no lead.
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80", "cut\xE4\xB8", "\x80"}) {
    SCOPED_TRACE(bad);
    // A fresh archive is loaded for each text, because a refused value stays in memory and would
    // make every later save of the same archive fail.
    auto b = TemplateData::Create<Archive_MissionData>("M");
    engine::LogCapture log;
    EXPECT_FALSE(b->SaveData("k", bad));
    // Bad text is reported as a Program fault, unlike the failed disk write above, which is an
    // Input fault.
    EXPECT_TRUE(log.HasFault(FaultKind::Program, "FileManager"));
    EXPECT_FALSE(b->CompactJson().has_value());
    EXPECT_EQ(Raw("M"), R"({"data":{"a":{"Value":"1"}}})");
  }
}

TEST_F(SaveFilesTest, NamesThatLeaveTheSaveFolderAreRefused) {
  // The backslash name is refused as well, although POSIX allows that character in a file name.
  // Reads go through the same check as writes and give the same "" as a missing file.
  for (const char* name : {"../x", "a/b", "..", "", "a\\b"}) {
    SCOPED_TRACE(name);
    engine::LogCapture log;
    EXPECT_FALSE(FileManager::SaveText(name, "{}", true));
    EXPECT_EQ(FileManager::ReadFile(name), "");
    EXPECT_TRUE(log.HasFault(FaultKind::Program, "FileManager", "refused the save file name"));
  }
  EXPECT_FALSE(fs::exists(dataDir() / "quorvan/x"));
}

}  // namespace
}  // namespace gamedata_testing
