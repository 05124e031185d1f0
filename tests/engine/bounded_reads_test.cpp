// The one reading rule for outside bytes: regular files only, a size bound per kind, and JSON
// whose nesting is bounded before anything is built.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "engine/media/codecs.h"
#include "engine/core/bounded_json.h"
#include "engine/engine.h"
#include "engine/templates/template.h"
#include "tests/support/temp_world.h"

namespace {

namespace fs = std::filesystem;

// Hands the engine's readers input that is too deep, too large or no regular file, and checks that
// it is refused with a fitting reason while input within the bounds is taken. The tests go from
// JSON text through templates, media headers and single files to the settings store. The deep text
// comes from this helper, which writes all openers and then all closers. The settings tests depend
// on order: the file is planted first, Restart makes the store meet it, and a later change forces
// the rewrite whose results are read from disk.
std::string Nested(size_t depth, std::string_view open = "[", std::string_view close = "]") {
  std::string s;
  for (size_t i = 0; i < depth; ++i) s += open;
  for (size_t i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(BoundedJsonTest, NestingIsMeasuredOutsideStringsOnly) {
  // In the escaped backslash case the quote after the pair closes the string, so the outer bracket
  // and three more count as 4, over the bound of 3. In the closers first case a count allowed to
  // go below zero would end at 3 - 4 = -1 and pass; the three openers must count as 3.
  struct Case {
    const char* what;
    std::string text;
    int bound;
    bool within;
  } cases[] = {
      {"flat", R"({"a":1,"b":[1,2]})", 2, true},
      {"one too deep", R"({"a":[[1]]})", 2, false},
      {"brackets inside a string", R"({"a":"[[[[[[{{{{"})", 1, true},
      {"an escaped quote keeps the string open", R"({"a":"\"[[[[[["})", 1, true},
      {"an escaped backslash ends it", R"(["\\",[[[]]]])", 3, false},
      {"siblings do not add up", R"([[],[],[],[]])", 2, true},
      {"closers first cannot hide depth", "]]]][[[", 2, false},
      {"exactly the bound", Nested(256), engine::kMaxJsonDepth, true},
      {"a hundred thousand deep", Nested(100000, "{\"a\":", "}"), engine::kMaxJsonDepth, false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::JsonNestingWithin(c.text, c.bound), c.within) << c.what;
}

TEST(BoundedJsonTest, ADeepDocumentIsRefusedBeforeItIsBuilt) {
  // Deep, then another member: what made the library's copies overflow the stack.
  const std::string deep = "{\"deep\":" + Nested(200000) + ",\"next\":1}";
  std::string error;
  EXPECT_TRUE(engine::ParseJsonBounded(deep, &error).is_discarded());
  EXPECT_NE(error.find("deeper than 256"), std::string::npos) << error;
  EXPECT_TRUE(engine::ParseJsonBounded<nlohmann::json>(deep).is_discarded());
  // Unfinished but shallow text passes the depth check and fails in the parser, so the reason
  // differs from the one for depth.
  EXPECT_TRUE(engine::ParseJsonBounded("{\"a\":", &error).is_discarded());
  EXPECT_EQ(error, "it is not valid JSON");
  EXPECT_EQ(engine::ParseJsonBounded(R"({"a":[1]})")["a"][0], 1);
}

TEST(BoundedJsonTest, ATemplateTwentyThousandChildrenDeepIsRefusedWithItsCause) {
  testing_support::WorldFixture w;
  std::string deep;
  // Each child opens an object and an array, so 20000 children nest about 40000 levels.
  for (int i = 0; i < 20000; ++i) deep += R"({"name":"n","children":[)";
  deep += R"({"name":"leaf"})";
  for (int i = 0; i < 20000; ++i) deep += "]}";
  engine::LogCapture log;
  EXPECT_EQ(engine::Template::Parse("deep", deep), nullptr);
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Template, "Template", "deeper than 256"));
  EXPECT_NE(engine::Template::Parse("shallow", R"({"name":"n","children":[{"name":"leaf"}]})"), nullptr);
}

TEST(BoundedJsonTest, DuplicateKeysAreFoundInAnyObject) {
  // A key repeats only within one object: the same name in sibling or nested objects is no
  // duplicate. Text that breaks off answers false, leaving the syntax error to the parser.
  struct Case {
    const char* text;
    bool duplicate;
  } cases[] = {
      {R"({"a":1,"b":2})", false},     {R"({"a":1,"a":2})", true},  {R"({"x":{"a":1,"a":2}})", true},
      {R"([{"a":1},{"a":2}])", false}, {R"({"a":{"a":1}})", false}, {R"({"a":1,"b")", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::JsonHasDuplicateKeys(c.text), c.duplicate) << c.text;
}

// Pictures and sounds are bounded by what they decode to, read from their headers: a picture by
// its sides and pixels, a sound by its samples and by its length, as a device plays it at its
// own rate.
TEST(BoundedMediaTest, PicturesAndSoundsAreBoundedFromTheirHeaders) {
  auto png = [](uint32_t width, uint32_t height) {
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // 8 bytes of signature, 4 of chunk length, 4 of chunk name.
    std::string p("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (uint32_t v : {width, height})
      for (int s = 24; s >= 0; s -= 8) p += static_cast<char>((v >> s) & 0xFF);
    // Five bytes complete the 13 of the header chunk and four zeros stand where its checksum goes.
    // No pixel data follows, so an accepted size was judged from the header alone.
    return p + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
  };
  using engine::codecs::EncodeWav;
  // 8192 x 8192 has sides that pass singly but 67108864 pixels, which is too many. For sounds, 600
  // samples at 1 Hz are exactly 600 seconds and pass, while 60100 at 100 Hz are 601 seconds and do
  // not.
  struct Case {
    const char* what;
    std::string bytes;
    bool taken;
  } cases[] = {
      {"a picture of 4096 x 4096", png(4096, 4096), true},
      {"a picture declaring 100000 x 100000", png(100000, 100000), false},
      {"a picture one past the side", png(8193, 1), false},
      {"a picture past the pixels", png(8192, 8192), false},
      {"two seconds at 8 kHz", EncodeWav(std::vector<int16_t>(16000), 1, 8000), true},
      {"ten minutes at 1 Hz", EncodeWav(std::vector<int16_t>(600), 1, 1), true},
      {"20000 samples at 1 Hz", EncodeWav(std::vector<int16_t>(20000), 1, 1), false},
      {"a second past ten minutes at 100 Hz", EncodeWav(std::vector<int16_t>(60100, 0), 1, 100), false},
  };
  for (const auto& c : cases) {
    std::string error;
    // The first byte of a PNG is not a letter, so the name is compared from the second; a WAV has
    // "IFF" there.
    const bool picture = c.bytes.compare(1, 3, "PNG") == 0;
    const bool taken = picture ? engine::codecs::ReadPngInfo(c.bytes, &error).has_value()
                               : engine::codecs::ReadWavInfo(c.bytes, &error).has_value();
    EXPECT_EQ(taken, c.taken) << c.what << ": " << error;
    if (!c.taken) EXPECT_NE(error.find(picture ? "out of range" : "too long"), std::string::npos) << c.what;
  }
}

// What can stand where a file is expected; each is refused at once, named in the error.
TEST(BoundedReadTest, OnlyRegularFilesWithinTheirBoundAreRead) {
  testing_support::TempDir dir;
  const fs::path fifo = dir.path() / "fifo";
  // A plain open for reading waits on a FIFO that has no writer, so a reader that did not check
  // the kind first would hang the test here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = dir.path() / "zero";
  fs::create_symlink("/dev/zero", zero);
  const fs::path socket = dir.path() / "sock";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
  // Remembered rather than asserted: where no socket can be bound, only the socket check below is
  // left out.
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  const fs::path big = dir.path() / "big";
  ASSERT_TRUE(engine::files::WriteAtomic(big, std::string(1001, 'x')));
  struct Case {
    fs::path path;
    uint64_t bound;
    const char* said;
  } cases[] = {
      {fifo, engine::files::kMaxSaveBytes, "FIFO"},
      {zero, engine::files::kMaxSettingsBytes, "device"},
      {dir.path(), engine::files::kMaxFileBytes, "folder"},
      {big, 1000, "larger than the 1000 bytes"},
  };
  for (const auto& c : cases) {
    const auto read = engine::files::Read(c.path, c.bound);
    EXPECT_EQ(read.status, engine::files::ReadStatus::Unreadable) << c.path;
    EXPECT_NE(read.error.find(c.said), std::string::npos) << c.path << ": " << read.error;
    EXPECT_TRUE(read.bytes.empty());
  }
  if (bound) EXPECT_NE(engine::files::Read(socket).error.find("socket"), std::string::npos);
  if (fd >= 0) ::close(fd);
  EXPECT_EQ(engine::files::Read(big, 1001).bytes.size(), 1001u) << "the bound itself is allowed";
  engine::LogCapture log;
  // This call has no error to hand back, so the log is where the refused path must show up.
  EXPECT_FALSE(engine::files::ReadAll(fifo).has_value());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, fifo.string())) << "the refused file is named";
}

class BoundedSettingsTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  fs::path StoreFile() const { return engine::DataLayout::In(dataDir(), engine::DataLayout::kSettings); }
};

// The store met in each hostile form: the run goes on with an empty store, says so, and what
// stood there is kept aside rather than read or written over.
TEST_F(BoundedSettingsTest, AHostileStoreIsKeptAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* what;
    // Puts one hostile form at the store's path; it runs before Restart, so the store meets it
    // while loading.
    std::function<void(const fs::path&)> plant;
    const char* said;
  } cases[] = {
      {"deep document",
       [](const fs::path& p) {
         ASSERT_TRUE(
             engine::files::WriteAtomic(p, "{\"a\":{\"int\":1},\"deep\":" + Nested(100000) + ",\"b\":{\"int\":2}}"));
       },
       "deeper than"},
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "FIFO"},
      {"endless source", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(StoreFile());
    // Copies kept aside by the case before would still fill these places, and the check of the
    // first one would then look at the wrong entry.
    for (int n = 0; n < engine::files::kKeptAsideCopies; ++n)
      fs::remove_all(engine::files::KeptAsidePath(StoreFile(), n));
    c.plant(StoreFile());
    // Asks about the entry itself without following links, so the link to /dev/zero must be kept
    // aside as a link. It is read before Restart because the entry is moved away after that.
    const auto kind = fs::symlink_status(StoreFile()).type();
    engine::LogCapture log;
    Restart();
    // The deep document holds a well-formed "a" ahead of its deep part; a refused file must not be
    // taken in piecemeal.
    EXPECT_FALSE(engine::Settings::HasKey("a"));
    engine::Settings::SetInt("after", 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.said));
    EXPECT_EQ(fs::symlink_status(engine::files::KeptAsidePath(StoreFile())).type(), kind) << "kept aside as it was";
    // Reading the value after a second start proves that it reached a fresh file on disk, not just
    // memory.
    Restart();
    EXPECT_EQ(engine::Settings::GetInt("after"), 3);
  }
}

TEST_F(BoundedSettingsTest, EntriesOfANewerVersionAreWrittenBackAsTheyWere) {
  const std::string original =
      R"({"Gold":{"int":12},"Theme":{"colour":[1,2,3]},"Big":{"int":1e30},"Gone":{"bool":true}})";
  ASSERT_TRUE(engine::files::WriteAtomic(StoreFile(), original));
  engine::LogCapture log;
  Restart();
  EXPECT_FALSE(engine::Settings::HasKey("Theme"));
  EXPECT_EQ(engine::Settings::GetInt("Big", -1), -1) << "out of range reads as missing";
  // Both changes rewrite the store from what was loaded, so entries it could not use must be
  // carried along or they would be lost here.
  engine::Settings::SetInt("Gold", 30);
  engine::Settings::DeleteKey("Gone");
  const auto doc = nlohmann::ordered_json::parse(engine::files::ReadAll(StoreFile()).value());
  EXPECT_EQ(doc["Gold"], nlohmann::ordered_json({{"int", 30}}));
  EXPECT_EQ(doc["Theme"], nlohmann::ordered_json::parse(R"({"colour":[1,2,3]})"));
  // Compared as text, so the number must also keep its written form.
  EXPECT_EQ(doc["Big"].dump(), nlohmann::ordered_json::parse(R"({"int":1e30})").dump());
  EXPECT_FALSE(doc.contains("Gone")) << "a deleted key stays deleted";
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Input, "Settings", "is kept as it is"));
  EXPECT_EQ(engine::files::ReadAll(engine::files::KeptAsidePath(StoreFile())), original);
}

TEST_F(BoundedSettingsTest, AKeyNamedTwiceKeepsTheFileAsideBeforeTheRewrite) {
  const std::string original = R"({"Gold":{"int":1},"Gold":{"int":2}})";
  ASSERT_TRUE(engine::files::WriteAtomic(StoreFile(), original));
  engine::LogCapture log;
  Restart();
  EXPECT_EQ(engine::Settings::GetInt("Gold"), 2) << "read as the JSON library reads it";
  // Changing an unrelated key is enough: the rewrite can hold "Gold" only once, so the first value
  // survives only in the copy kept aside.
  engine::Settings::SetInt("Lang", 1);
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Input, "Settings", "names a key twice"));
  EXPECT_EQ(engine::files::ReadAll(engine::files::KeptAsidePath(StoreFile())), original);
}

}  // namespace
