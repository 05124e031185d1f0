/*
 * Checks a small identity record kept in an encrypted file, and the build flags. Both are cached
 * in static state and depend on a settings file that supplies the encryption key and the debug
 * code, so the fixture writes its own settings file and drops both caches before and after each
 * test. The record's tests change the file or the key behind the cache and then ask for a reload.
 * They pin down when the cached record is kept, when it is replaced and when the file must not be
 * overwritten.
 */
#include "foundation/build_setting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/file_util.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "tests/support/locked_folder.h"
#include "tests/support/temp_world.h"

namespace {
using Quorvan::Core::BuildSetting;
using Quorvan::Core::FileUtil;
using Quorvan::Core::UserData;
// Sixteen characters, the key length of AES-128.
const char* kUserKey = "TestKey0123456ab";

class UserDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The debugCode here is the number that the BuildFlags test puts into its own files to switch
    // the debug flag on.
    std::ofstream(secrets.path() / "s.json") << R"({"identityFileKey":")" << kUserKey << R"(","debugCode":314})";
    Quorvan::Core::SecretSettings::UseFile(secrets.path() / "s.json");
    UserData::ResetCache();
    BuildSetting::ResetCache();
  }
  void TearDown() override {
    // Turns the settings back to their usual file, since this one disappears with the temporary
    // folder.
    Quorvan::Core::SecretSettings::UseFile(Quorvan::Core::SecretSettings::File());
    UserData::ResetCache();
    BuildSetting::ResetCache();
  }
  testing_support::TempDir secrets;
  testing_support::WorldFixture fixture;
};

TEST_F(UserDataTest, SavedFileIsEncryptedCompactJsonWithNulls) {
  // The setter saves by itself: the next line already finds the file.
  UserData::GetData(false).SetTkId("abc");
  const std::string text = FileUtil::ReadFileByPath(UserData::FilePath());
  ASSERT_FALSE(text.empty());
  // A plain record would begin with a brace, so this shows that the text on disk is not bare JSON.
  EXPECT_NE(text.front(), '{');
  EXPECT_EQ(UserData::AesDecrypt_ECB(text, kUserKey), R"({"tkId":"abc","idName":null,"idNumber":null,"authID":null})");
  struct stat st {};
  ASSERT_EQ(stat(UserData::FilePath().c_str(), &st), 0);
  // Readable and writable by the owner alone, as the file holds identity data.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  UserData::ResetCache();
  EXPECT_EQ(UserData::GetData(false).tkId, "abc");
  // A null in the file comes back as a field without a value, not as an empty string.
  EXPECT_FALSE(UserData::GetData(false).idName);
}

TEST_F(UserDataTest, PlainJsonFileIsReadAndRewrittenEncrypted) {
  FileUtil::WriteFileByPath(UserData::FilePath(), R"({"tkId":"t","idName":"名","idNumber":"n","authID":"a","x":1})");
  auto& d = UserData::GetData(true);
  EXPECT_EQ(d.idName, "名");
  EXPECT_EQ(d.authID, "a");
  d.Save();
  const std::string text = FileUtil::ReadFileByPath(UserData::FilePath());
  // The plain file was accepted, but the save writes it encrypted and drops the unknown member x.
  EXPECT_EQ(UserData::AesDecrypt_ECB(text, kUserKey), R"({"tkId":"t","idName":"名","idNumber":"n","authID":"a"})");
}

TEST_F(UserDataTest, CacheAndReloadRules) {
  UserData::GetData(false).SetIDName("A");
  // Written past the cache: GetData(false) goes on answering from memory, and GetData(true) reads
  // this.
  FileUtil::WriteFileByPath(UserData::FilePath(), R"({"idName":"B"})");
  EXPECT_EQ(UserData::GetData(false).idName, "A");  // read once
  EXPECT_EQ(UserData::GetData(true).idName, "B");
  std::filesystem::remove(UserData::FilePath());
  EXPECT_EQ(UserData::GetData(true).idName, "B");  // a missing file keeps the cache
  FileUtil::WriteFileByPath(UserData::FilePath(), "bm90IG91cnM=");
  EXPECT_EQ(UserData::GetData(true).idName, "B");  // undecryptable: kept
}

TEST_F(UserDataTest, IdentityDataNeverReachTheLog) {
  engine::LogCapture capture;
  // The closing brace is missing, so parsing fails on a text that holds both identity values,
  // which a parser's message could easily quote.
  FileUtil::WriteFileByPath(UserData::FilePath(), R"({"idName":"张三","idNumber":110101199001011234)");
  EXPECT_FALSE(UserData::GetData(true).idName);  // bad JSON empties the record
  // Valid JSON with a wrong type for idName and authID, the other path on which a message might
  // include the value.
  FileUtil::WriteFileByPath(UserData::FilePath(),
                            R"({"idName":true,"tkId":"110101199001011234","authID":{"p":"张三"}})");
  UserData::GetData(true);
  for (const auto& line : capture.Lines()) {
    EXPECT_EQ(line.text.find("张三"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("110101199001011234"), std::string::npos) << line.text;
  }
}

TEST_F(UserDataTest, WrongKeyFileCannotBeRead) {
  UserData::GetData(false).SetIDNumber("n1");
  std::ofstream(secrets.path() / "s.json") << R"({"identityFileKey":"OtherKey0123456a"})";
  Quorvan::Core::SecretSettings::UseFile(secrets.path() / "s.json");
  // Without this the number would still come from memory and the changed key would go unnoticed.
  UserData::ResetCache();
  EXPECT_FALSE(UserData::GetData(true).idNumber);
}

TEST_F(UserDataTest, AFileUnderAnotherKeyIsKeptBeforeTheNextSave) {
  UserData::GetData(false).SetIDNumber("n1");
  const std::string original = engine::files::ReadAll(UserData::FilePath()).value();
  std::ofstream(secrets.path() / "s.json") << R"({"identityFileKey":"OtherKey0123456a"})";
  Quorvan::Core::SecretSettings::UseFile(secrets.path() / "s.json");
  UserData::ResetCache();
  engine::LogCapture capture;
  // The reload cannot decrypt the file, and the setter then saves a new record under the new key.
  // The old bytes have to be set aside before that save replaces them.
  UserData::GetData(true).SetTkId("t2");
  EXPECT_TRUE(capture.HasFault(FaultKind::Input, "UserData", "quorvan.data does not decrypt"));
  EXPECT_EQ(engine::files::ReadAll(engine::files::KeptAsidePath(UserData::FilePath())), original);
}

TEST_F(UserDataTest, AFileThatCannotBeKeptAsideIsNeverWrittenOver) {
  // The id is a number instead of a string. It can be read as "5", but a save would not write back
  // what the file held, so the file counts as one to keep aside first.
  const std::string lossy = R"({"tkId":5,"idName":null})";
  FileUtil::WriteFileByPath(UserData::FilePath(), lossy);
  testing_support::LockedFolder folder(std::filesystem::path(UserData::FilePath()).parent_path());
  if (!folder.locked()) GTEST_SKIP() << "this file system cannot make a folder refuse changes";
  engine::LogCapture capture;
  EXPECT_EQ(UserData::GetData(true).tkId, "5") << "what could be read is used";
  // Setting aside needs a change in the locked folder. As that fails, the save is refused and the
  // setter returns false, yet the new name stays in memory.
  EXPECT_FALSE(UserData::GetData(false).SetIDName("n"));
  EXPECT_EQ(UserData::GetData(false).idName, "n") << "kept in memory";
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "in memory only"));
  folder.Unlock();
  EXPECT_EQ(engine::files::ReadAll(UserData::FilePath()), lossy);
}

TEST_F(UserDataTest, BuildFlags) {
  EXPECT_FALSE(BuildSetting::IsDB());
  EXPECT_FALSE(BuildSetting::IsAppBundle());
  struct Case {
    const char* sbc;
    bool android;
    bool db;
  } cases[] = {{"314", true, true},  {"314\n", true, true}, {" 314\r\n", true, true}, {"314", false, false},
               {"315", true, false}, {"abc", true, false},  {"", true, false}};
  // The sbc file counts only on Android, and spaces and line ends around the number are ignored.
  // Another number, other text or an empty file leaves the flag off.
  for (const auto& c : cases) {
    fixture.world().facts().platform =
        c.android ? engine::RuntimePlatform::Android : engine::RuntimePlatform::LinuxPlayer;
    FileUtil::WriteFile("sbc", c.sbc);
    // The flag is cached, so without this each case would see the answer of the one before.
    BuildSetting::ResetCache();
    EXPECT_EQ(BuildSetting::IsDB(), c.db) << c.sbc << " " << c.android;
  }
  std::filesystem::create_directories(fixture.dataDir() / "resources");
  // The resource file switches the flag on without Android. The last case left sbc empty, so the
  // result can come from nowhere else.
  std::ofstream(fixture.dataDir() / "resources" / "BuildSet.json") << R"({"db":314,"isAppBundle":true})";
  fixture.world().facts().platform = engine::RuntimePlatform::LinuxPlayer;
  BuildSetting::ResetCache();
  EXPECT_TRUE(BuildSetting::IsDB());
  EXPECT_TRUE(BuildSetting::IsAppBundle());
  BuildSetting::ResetCache();
}

}  // namespace
