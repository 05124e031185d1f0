// Every store the game writes, met in a hostile form at start-up (damaged, nested too deep, a
// FIFO or an endless device in its place): the game reaches the title, says so in the log, and
// the original bytes are still on disk after the store is written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <regex>

#include "foundation/build_setting.h"
#include "gamedata/tip_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/case_names.h"

namespace gamedata_testing {
namespace {

namespace fs = std::filesystem;

// One store: its file under the data folder, how the game writes into it once started, and
// its well-formed and hostile contents.
struct Store {
  const char* name;
  std::string file;  // relative to the persistent data folder (engine::DataLayout)
  std::function<void()> write;
  std::string valid;       // a well-formed file
  std::string wrongShape;  // parses, but is not this store's shape
  std::string wrongTypes;  // the right shape with members of the wrong type
  std::string overflow;    // an integer outside 32 bits
};

std::string SavedAs(std::string_view json) { return Q_SDK::Tools::Base64Encode(json); }
// The save file `name`, relative to the data folder.
std::string InSaves(const char* name) { return (fs::path(engine::DataLayout::kSaves) / name).string(); }

std::vector<Store> Stores() {
  const std::string tq = SavedAs(R"({"data":{"Gold":{"Value":"12"},"Language":{"Value":"1"}}})");
  return {
      {"settings archive", InSaves("TQ_Setting"), [] { GameDataManager::SaveSetting("Gold", "30"); }, tq,
       R"({"data":[1]})", R"({"data":{"Gold":5}})", R"({"data":{"Gold":{"Value":4294967296}}})"},
      {"analysis archive", InSaves("TQ_Analysis"), [] { GameDataManager::SaveAnalysisData("k", "1"); },
       SavedAs(R"({"data":{"a":{"Value":"1"}}})"), R"({"data":"x"})", R"({"data":{"a":[1]}})",
       R"({"data":{"a":{"Value":-4294967297}}})"},
      {"chapter archive", InSaves("Mission1"),
       [] {
         GameDataManager::GetMissionDatas(1);
         GameDataManager::SaveData("M1_Door", "1");
       },
       SavedAs(R"({"data":{"M1_Lamp":{"Value":"1"}}})"), R"([1])", R"({"data":{"M1_Lamp":{"Value":{}}}})",
       R"({"data":{"M1_Lamp":{"Value":9999999999}}})"},
      {"bag archive", InSaves("Mission1Bag"),
       [] {
         GameDataManager::GetMissionDatas(1);
         GameDataManager::SaveGetBagData("key");
       },
       SavedAs(R"({"m_BagData":["torch"]})"), R"({"m_BagData":{"a":1}})", R"({"m_BagData":[1,{"x":1}]})",
       R"({"m_BagData":[4294967296]})"},
      {"clue archive", InSaves("Mission1Clues"),
       [] {
         GameDataManager::GetMissionDatas(1);
         GameDataManager::SaveClue("1_c2", 0);
       },
       SavedAs(R"({"m_ClueData":{"1_c1":1},"m_ItemTipsData":["i1"]})"), R"({"m_ClueData":[1]})",
       R"({"m_ClueData":{"1_c1":"seen"}})", R"({"m_ClueData":{"1_c1":4294967296}})"},
      {"mail archive", InSaves("Mission1Mail"),
       [] {
         GameDataManager::GetMissionDatas(1);
         GameDataManager::SaveMailData("m2", 0);
       },
       SavedAs(R"({"m_MailData":{"m1":1}})"), R"({"m_MailData":true})", R"({"m_MailData":{"m1":[0]}})",
       R"({"m_MailData":{"m1":2147483648}})"},
      {"phone-chat archive", InSaves("Mission1PhoneChats"),
       [] {
         GameDataManager::GetMissionDatas(1);
         GameDataManager::SavePhoneChatData("c2", "p9");
       },
       SavedAs(R"({"m_PhoneChatsData":{"c":["p1"]},"m_PhoneParagraph":{"p1":3}})"), R"({"m_PhoneChatsData":["c"]})",
       R"({"m_PhoneChatsData":{"c":"p1"}})", R"({"m_PhoneParagraph":{"p1":-2147483649}})"},
      {"bought hints", InSaves("GameTips"), [] { TipManager::AddUnLockTip("1_2", -1); },
       R"([{"ID":"1_1","IsComplete":false}])", R"({"ID":"1_1"})", R"([{"ID":"1_1","IsComplete":"yes"}])",
       R"([{"ID":"1_1","IsComplete":4294967296}])"},
      {"settings store", std::string(engine::DataLayout::kSettings), [] { engine::Settings::SetInt("IsAgreement", 1); },
       R"({"Language":{"int":2},"Name":{"string":"x"}})", R"([1,2])", R"({"Language":{"int":"two"}})",
       R"({"Language":{"int":4294967296}})"},
      {"identity file", std::string(engine::DataLayout::kIdentity),
       [] {
         auto& record = Quorvan::Core::UserData::GetData(true);
         record.SetTkId("player");
       },
       "", R"({"tkId":["a"]})", R"({"tkId":{"x":1}})", R"({"tkId":4294967296})"},
  };
}

enum class Form {
  Unreadable,
  Folder,
  Truncated,
  RandomBytes,
  WrongShape,
  WrongTypes,
  Overflow,
  HugeFloat,
  SecondCorruption,
  Deep,
  Fifo,
  Endless
};
const char* FormName(Form f) {
  switch (f) {
    case Form::Unreadable: return "Unreadable";
    case Form::Folder: return "Folder";
    case Form::Truncated: return "Truncated";
    case Form::RandomBytes: return "RandomBytes";
    case Form::WrongShape: return "WrongShape";
    case Form::WrongTypes: return "WrongTypes";
    case Form::Overflow: return "Overflow";
    case Form::HugeFloat: return "HugeFloat";
    case Form::SecondCorruption: return "SecondCorruption";
    case Form::Deep: return "Deep";
    case Form::Fifo: return "Fifo";
    case Form::Endless: return "Endless";
  }
  return "?";
}

std::string RandomBytes(unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(96, '\0');
  for (auto& c : bytes) c = static_cast<char>(rng() & 0xFF);
  bytes[0] = '\x9C';  // neither JSON nor Base64
  return bytes;
}

// What a hostile form left at the store's path, to be found again on disk afterwards.
struct Planted {
  enum Kind { Bytes, Link, Folder, Fifo } kind = Bytes;
  std::string bytes;  // the file's bytes, the link's target or the folder's one file
};

class HostileStoresTest : public ui_testing::GameFixture,
                          public ::testing::WithParamInterface<std::tuple<size_t, Form>> {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    store_ = Stores()[std::get<0>(GetParam())];
    if (store_.valid.empty()) {
      // The identity file is encrypted under the key of this build.
      store_.valid = Quorvan::Core::UserData::AesEncrypt_ECB(
                         R"({"tkId":"t1","idName":null,"idNumber":null,"authID":null})", Quorvan::Core::UserData::Key())
                         .value();
    }
    Quorvan::Core::UserData::ResetCache();
  }
  void TearDown() override {
    for (const auto& place : Places()) MakeReadable(place);
    Quorvan::Core::UserData::ResetCache();
    GameFixture::TearDown();
  }

  fs::path Path() const { return dir_.path() / store_.file; }
  std::vector<fs::path> Places() const {
    std::vector<fs::path> places{Path()};
    for (int n = 0; n < engine::files::kKeptAsideCopies; ++n) places.push_back(engine::files::KeptAsidePath(Path(), n));
    return places;
  }
  static void MakeReadable(const fs::path& place) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(place, ec)))
      fs::permissions(place, fs::perms::owner_read | fs::perms::owner_write, ec);
  }

  Planted Plant(Form form, unsigned seed) {
    fs::create_directories(Path().parent_path());
    Planted p;
    auto write = [&](const std::string& bytes) {
      EXPECT_TRUE(engine::files::WriteAtomic(Path(), bytes));
      p.bytes = bytes;
    };
    switch (form) {
      case Form::Unreadable:
        if (::geteuid() == 0) {
          // Permissions do not stop the superuser: a link to itself cannot be read by anyone.
          fs::create_symlink(Path().filename(), Path());
          p = {Planted::Link, fs::read_symlink(Path()).string()};
        } else {
          write(store_.valid);
          fs::permissions(Path(), fs::perms::none);
        }
        break;
      case Form::Folder:
        fs::create_directories(Path());
        EXPECT_TRUE(engine::files::WriteAtomic(Path() / "inside", "kept"));
        p = {Planted::Folder, "kept"};
        break;
      case Form::Truncated: write(store_.valid.substr(0, store_.valid.size() / 2)); break;
      case Form::RandomBytes:
      case Form::SecondCorruption: write(RandomBytes(seed)); break;
      case Form::WrongShape: write(store_.wrongShape); break;
      case Form::WrongTypes: write(store_.wrongTypes); break;
      case Form::Overflow: write(store_.overflow); break;
      case Form::HugeFloat:
        // The same member as 1e30: no integer type holds it, and casting it would be undefined.
        write(std::regex_replace(store_.overflow, std::regex("-?[0-9]{10,}"), "1e30"));
        EXPECT_NE(p.bytes.find("1e30"), std::string::npos) << p.bytes;
        break;
      case Form::Deep: {
        // Nested far deeper than any stack takes, then another member.
        std::string deep = "{\"deep\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"next\":1}";
        if (store_.file == engine::DataLayout::kIdentity)
          deep = Quorvan::Core::UserData::AesEncrypt_ECB(deep, Quorvan::Core::UserData::Key()).value();
        write(deep);
        break;
      }
      case Form::Fifo:
        EXPECT_EQ(::mkfifo(Path().c_str(), 0600), 0);
        p = {Planted::Fifo, ""};
        break;
      case Form::Endless:
        fs::create_symlink("/dev/zero", Path());
        p = {Planted::Link, "/dev/zero"};
        break;
    }
    return p;
  }

  // Whether what was planted is still on disk: at the path itself or kept aside.
  bool StillOnDisk(const Planted& p) {
    std::error_code ec;
    for (const auto& place : Places()) {
      MakeReadable(place);
      const auto status = fs::symlink_status(place, ec);
      if (p.kind == Planted::Fifo && fs::is_fifo(status)) return true;
      if (p.kind == Planted::Link && fs::is_symlink(status) && fs::read_symlink(place).string() == p.bytes) return true;
      if (p.kind == Planted::Folder && fs::is_directory(status) &&
          engine::files::ReadAll(place / "inside") == std::optional<std::string>(p.bytes))
        return true;
      if (p.kind == Planted::Bytes && fs::is_regular_file(status) &&
          engine::files::ReadAll(place) == std::optional<std::string>(p.bytes))
        return true;
    }
    return false;
  }

  // Starts the game, writes into the store once and checks what the player would rely on.
  void StartAndWrite(const Planted& planted) {
    engine::LogCapture log;
    StartGame();
    store_.write();
    const std::string fileName = fs::path(store_.file).filename().string();
    bool said = false;
    for (const auto& line : log.Lines())
      said |= line.level >= engine::LogLevel::Warning && line.text.find(fileName) != std::string::npos;
    EXPECT_TRUE(said) << "no warning names " << fileName;
    EXPECT_TRUE(StillOnDisk(planted)) << "the original of " << store_.file << " is gone";
  }

  void Restart() {
    quorvan::singleton_kit::ForgetInstances<PopMgr>();
    quorvan::singleton_kit::ForgetInstances<PanelMgr>();
    world_.reset();
    testing_support::ResetGameStatics();
    Quorvan::Core::UserData::ResetCache();
  }

  Store store_;
};

TEST_P(HostileStoresTest, ReachesTheTitleSaysSoAndKeepsTheOriginal) {
  const Form form = std::get<1>(GetParam());
  const Planted first = Plant(form, 1);
  ASSERT_NO_FATAL_FAILURE(StartAndWrite(first));
  if (form != Form::SecondCorruption) return;
  // A second corruption of the same file keeps the first one's copy too.
  Restart();
  fs::remove(Path());
  const Planted second = Plant(form, 2);
  ASSERT_NO_FATAL_FAILURE(StartAndWrite(second));
  EXPECT_TRUE(StillOnDisk(first)) << "the second corruption replaced the first one's copy";
}

// The store's text as the game reads it: the identity file decrypted, saves from Base64.
std::string Decoded(const Store& store, const std::string& bytes) {
  if (store.file == engine::DataLayout::kIdentity)
    return Quorvan::Core::UserData::AesDecrypt_ECB(bytes, Quorvan::Core::UserData::Key()).value_or("");
  if (!bytes.empty() && (bytes.front() == '{' || bytes.front() == '[')) return bytes;
  return Q_SDK::Tools::Base64Decode(bytes);
}

// A newer version's member, in the top object or (for a list) in its first element: after the
// game rewrote the store it is there as it was, or the file as it was is kept aside.
class NewerMemberTest : public HostileStoresTest {};

TEST_P(NewerMemberTest, ANewerVersionsMemberOutlivesARewrite) {
  const engine::Json newer = engine::Json::parse(R"({"x":[1,"two",{"y":null}],"n":1e30})");
  engine::Json doc = engine::Json::parse(Decoded(store_, store_.valid));
  engine::Json& target = doc.is_array() ? doc[0] : doc;
  // The settings store's entries hold their kind; a newer kind stands for a newer member.
  target[store_.file == engine::DataLayout::kSettings ? "Newer" : "m_Newer"] = newer;
  std::string bytes = doc.dump();
  if (store_.file == engine::DataLayout::kIdentity)
    bytes = Quorvan::Core::UserData::AesEncrypt_ECB(bytes, Quorvan::Core::UserData::Key()).value();
  fs::create_directories(Path().parent_path());
  ASSERT_TRUE(engine::files::WriteAtomic(Path(), bytes));
  StartGame();
  store_.write();
  const engine::Json now = engine::Json::parse(Decoded(store_, engine::files::ReadAll(Path()).value()));
  const engine::Json& kept = now.is_array() ? now[0] : now;
  const auto it = kept.find(store_.file == engine::DataLayout::kSettings ? "Newer" : "m_Newer");
  if (it != kept.end() && *it == newer) return;
  EXPECT_TRUE(StillOnDisk({Planted::Bytes, bytes})) << "the newer member of " << store_.file << " is lost";
}

INSTANTIATE_TEST_SUITE_P(EveryStore, HostileStoresTest,
                         ::testing::Combine(::testing::Range<size_t>(0, Stores().size()),
                                            ::testing::Values(Form::Unreadable, Form::Folder, Form::Truncated,
                                                              Form::RandomBytes, Form::WrongShape, Form::WrongTypes,
                                                              Form::Overflow, Form::HugeFloat, Form::SecondCorruption,
                                                              Form::Deep, Form::Fifo, Form::Endless)),
                         [](const auto& param_info) {
                           return testing_support::CaseName(Stores()[std::get<0>(param_info.param)].name) + "_" +
                                  FormName(std::get<1>(param_info.param));
                         });

INSTANTIATE_TEST_SUITE_P(EveryStore, NewerMemberTest,
                         ::testing::Combine(::testing::Range<size_t>(0, Stores().size()),
                                            ::testing::Values(Form::Truncated)),
                         [](const auto& param_info) {
                           return testing_support::CaseName(Stores()[std::get<0>(param_info.param)].name);
                         });

}  // namespace
}  // namespace gamedata_testing
