// Built content met in a hostile form by the started game: a table or a bundle manifest nested
// far deeper than any stack takes, a picture whose header declares gigabytes, a sound whose
// few samples would stretch to hours at the device's rate. The game goes on, in bounded
// memory, and names the cause in a warning or an error.
#include <gtest/gtest.h>

#include <zip.h>

#include "engine/media/codecs.h"

#include "tests/support/game_fixture.h"
#include "tests/support/resident_memory.h"

namespace gamedata_testing {
namespace {

namespace fs = std::filesystem;

std::string Deep(size_t depth) {
  return "{\"deep\":" + std::string(depth, '[') + std::string(depth, ']') + ",\"next\":1}";
}

// A PNG header declaring `width` x `height`, with no pixels behind it.
std::string PngDeclaring(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1A\n", 8);
  auto be32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) png += static_cast<char>((v >> s) & 0xFF);
  };
  be32(13);
  png += "IHDR";
  be32(width);
  be32(height);
  png += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // the checksum is not what the bound looks at
  return png;
}

// Replaces one entry of a built bundle in place.
::testing::AssertionResult ReplaceEntry(const fs::path& bundle, const std::string& entry, const std::string& bytes) {
  int err = 0;
  zip_t* z = zip_open(bundle.c_str(), 0, &err);
  if (!z) return ::testing::AssertionFailure() << "cannot open " << bundle;
  zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
  if (!src || zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE) < 0) {
    if (src) zip_source_free(src);
    zip_discard(z);
    return ::testing::AssertionFailure() << "cannot replace " << entry;
  }
  if (zip_close(z) != 0) return ::testing::AssertionFailure() << "cannot write " << bundle;
  return ::testing::AssertionSuccess();
}

class HostileContentTest : public ui_testing::GameFixture {
 public:
  fs::path Bundle(const std::string& name) const { return dir_.path() / "assets" / "Android" / name; }
};

TEST_F(HostileContentTest, TheGameGoesOnPastDeepDocumentsAndHugePictures) {
  struct Case {
    const char* what;
    const char* bundle;
    const char* entry;
    std::string bytes;
    // Run once the game stands at the title; must meet the hostile entry.
    std::function<void(HostileContentTest&)> meet;
    const char* said;
  };
  const Case cases[] = {
      {"a table nested 100000 deep", "gamedatas", "files/tables/Tipsword.json", Deep(100000), {}, "deeper than 256"},
      {"a manifest nested 100000 deep", "chapter1_others", "manifest.json", Deep(100000),
       [](HostileContentTest& t) {
         EXPECT_FALSE(engine::AssetBundle::LoadFromFile(t.Bundle("chapter1_others").string()));
       },
       "deeper than 256"},
      {"a picture declaring 100000 x 100000", "textures", "files/sprites/Review_Pic1.png", PngDeclaring(100000, 100000),
       [](HostileContentTest&) {
         EXPECT_FALSE(
             AssetBundleManager::Instance()->LoadAsset<engine::Sprite>(AssetBundleNames::textures, "Review_Pic1"));
       },
       "PNG size out of range"},
      {"a picture declaring 8192 x 8192", "textures", "files/sprites/Review_Pic2.png", PngDeclaring(8192, 8192),
       [](HostileContentTest&) {
         EXPECT_FALSE(
             AssetBundleManager::Instance()->LoadAsset<engine::Sprite>(AssetBundleNames::textures, "Review_Pic2"));
       },
       "PNG size out of range"},
      {"the title's music declaring 20000 samples at 1 Hz", "sounds", "files/clips/BGM_001.wav",
       engine::codecs::EncodeWav(std::vector<int16_t>(20000), 1, 1),
       [](HostileContentTest&) { EXPECT_FALSE(AssetBundleManager::GetAudioClip("BGM_001")); }, "WAV file too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ReplaceEntry(Bundle(c.bundle), c.entry, c.bytes));
    const uint64_t before = testing_support::ResidentBytes();
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartGame());
    if (c.meet) c.meet(*this);
    Step(5);
    EXPECT_TRUE(TitleOpen()) << "the game did not go on";
    bool said = false;
    for (const auto& line : log.Lines())
      said |= line.level >= engine::LogLevel::Warning && line.text.find(c.said) != std::string::npos;
    EXPECT_TRUE(said) << "the cause is not named";
    EXPECT_LT(testing_support::ResidentBytes(), before + (256ull << 20)) << "memory grew with what was declared";
    testing_support::ResetGameStatics();
    world_.reset();
    testing_support::ResetGameStatics();
  }
}

}  // namespace
}  // namespace gamedata_testing
