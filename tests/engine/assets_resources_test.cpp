// Read-only resources by path: typed, shared while loaded, null when missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/media/codecs.h"
#include "engine/assets/resources.h"
#include "engine/engine.h"
#include "engine/templates/template.h"
#include "engine/ui/graphic.h"
#include "tests/support/temp_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Resources;

// Writes a small tree of real files under the application's resources path, then asks the loader
// for them by path without extension and by type. A load must give the wanted object, the same
// object while it is held, or null. Loaded assets stay with the loader after a test drops its
// pointers, so TearDown has the unused ones released.
class ResourcesTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    root_ = engine::Application::resourcesPath();
    Put("QSDK/QSDKSetting.json", R"({"channel":"taptap","debug":false})");
    Put("BuildSet.txt", R"({"db":true})");
    Put("Cfg/PermissionCfg.json", "[1, 2]");
    // Four pixels of four zero bytes each make the 16, so the alpha read back at (1, 1) is 0.
    Put("QuorvanMask_a.png", engine::codecs::EncodePng({2, 2, std::vector<uint8_t>(16, 0)}));
    // Four samples on one channel at 4 per second last 4 / 4 = 1 second, the length checked below.
    Put("Sound/Tap.wav", engine::codecs::EncodeWav({1, 2, 3, 4}, 1, 4));
    Put("Broken.json", "{oops");
  }
  void TearDown() override { Resources::UnloadUnusedAssets(); }
  void Put(const std::string& rel, const std::string& data) {
    fs::create_directories((fs::path(root_) / rel).parent_path());
    // A failed ASSERT returns from Put alone: called from a test's body, it marks the failure but
    // the body runs on.
    ASSERT_TRUE(engine::files::WriteAtomic(fs::path(root_) / rel, data));
  }
  std::string root_;
};

TEST_F(ResourcesTest, LoadsByPathAndType) {
  auto setting = Resources::Load<engine::TextAsset>("QSDK/QSDKSetting");
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->text(), R"({"channel":"taptap","debug":false})");
  EXPECT_EQ(setting->name(), "QSDKSetting");
  auto settings = Resources::Load<engine::SettingsObject>("QSDK/QSDKSetting");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->Get("channel"), "taptap");
  EXPECT_EQ(Resources::Load<engine::TextAsset>("BuildSet")->text(), R"({"db":true})");

  auto mask = Resources::Load<engine::Sprite>("QuorvanMask_a");
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->rect().width, 2);
  EXPECT_EQ(mask->texture()->GetPixel32(1, 1).a, 0);
  // Sprite and texture come from one file and must share one texture object, not two decoded
  // copies.
  EXPECT_EQ(Resources::Load<engine::Texture2D>("QuorvanMask_a"), mask->texture());
  auto tap = Resources::Load<engine::AudioClip>("Sound/Tap");
  ASSERT_TRUE(tap);
  EXPECT_FLOAT_EQ(tap->length(), 1.0f);
  // The same object while someone holds it.
  EXPECT_EQ(Resources::Load<engine::Sprite>("QuorvanMask_a"), mask);
}

TEST_F(ResourcesTest, ATemplateNamesAResourcePictureAsResourcesAndItsPath) {
  // The logo screen's template is shown before any bundle is loaded.
  Put("Logo/Mark.png", engine::codecs::EncodePng({4, 2, std::vector<uint8_t>(32, 255)}));
  auto tmpl = engine::Template::Parse("Screen", R"({"name": "Screen", "components": [
      {"type": "Image", "sprite": {"asset": "resources/Logo/Mark"}}]})");
  ASSERT_TRUE(tmpl);
  engine::GameObject* go = tmpl->Instantiate(nullptr);
  ASSERT_NE(go, nullptr);
  auto* image = go->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite, Resources::Load<engine::Sprite>("Logo/Mark"));
  EXPECT_EQ(image->sprite->rect().width, 4);
  engine::LogCapture logs;
  auto missing = engine::Template::Parse("Other", R"({"name": "Other", "components": [
      {"type": "Image", "sprite": {"asset": "resources/Logo/Nothing"}}]})");
  // A missing picture fails neither the parse nor the instantiation: the image is made with an
  // empty sprite and a warning.
  ASSERT_TRUE(missing);
  engine::GameObject* other = missing->Instantiate(nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->GetComponent<engine::Image>()->sprite);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "resources/Logo/Nothing")) << "reported as any missing asset";
}

TEST_F(ResourcesTest, MissingMistypedOrOutsidePathsAreNull) {
  engine::LogCapture logs;
  // "QSDK/../BuildSet" would reach a real file if resolved, so its null shows that ".." is refused
  // even when it stays inside; "QSDK/" names a folder that exists.
  const std::vector<std::string> paths = {"Nope",        "QSDK/Nope",        "",     "../secret",
                                          "/etc/passwd", "QSDK/../BuildSet", "QSDK/"};
  for (const auto& p : paths) EXPECT_FALSE(Resources::Load<engine::TextAsset>(p)) << p;
  EXPECT_FALSE(Resources::Load<engine::Sprite>("QSDK/QSDKSetting"));
  EXPECT_FALSE(Resources::Load<engine::AudioClip>("QuorvanMask_a"));
  EXPECT_FALSE(Resources::Load<engine::SettingsObject>("Cfg/PermissionCfg"));  // not an object
  EXPECT_FALSE(Resources::Load<engine::SettingsObject>("Broken"));
  EXPECT_TRUE(Resources::Load<engine::TextAsset>("Broken"));  // as text it is fine
}

TEST_F(ResourcesTest, UnusedResourcesAreReleased) {
  // The returned pointer dies with this statement, so from here only the loader keeps the asset
  // alive.
  std::weak_ptr<engine::Asset> weak = Resources::Load<engine::TextAsset>("BuildSet");
  auto held = Resources::Load<engine::TextAsset>("QSDK/QSDKSetting");
  EXPECT_FALSE(weak.expired());
  EXPECT_GE(Resources::UnloadUnusedAssets(), 1);
  EXPECT_TRUE(weak.expired());
  // An asset still held must survive the unload and be found again as the same object.
  EXPECT_EQ(Resources::Load<engine::TextAsset>("QSDK/QSDKSetting"), held);
}

}  // namespace
