// Bundles: packed from a folder, opened synchronously and on a worker, assets typed and
// byte-exact, broken bundles and content faults, unloading, the resolver, asset packs.
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_pack.h"
#include "engine/media/codecs.h"
#include "engine/assets/text_asset.h"
#include "engine/engine.h"
#include "engine/media/animation_clip.h"
#include "engine/media/animator.h"
#include "engine/media/audio_clip.h"
#include "engine/media/material.h"
#include "engine/templates/template.h"
#include "tests/support/temp_world.h"
#include "tests/support/zip_sizes.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetBundle;
using engine::codecs::RgbaImage;

// Parent folders are made first, so callers can name nested paths freely. The ASSERT returns from
// this helper only: a failed write marks the test as failed, but the calling code still runs on
// with the file missing.
void Write(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(engine::files::WriteAtomic(p, data));
}

// Six pixels, three wide and two high, every one different, so a swapped row, column or channel
// shows up in a comparison. Pixel 2, for instance, is {80, 253, 4, 102}. No alpha is 0 or 255, so
// lost or premultiplied alpha would show as well.
RgbaImage SmallPicture() {
  RgbaImage img{3, 2, {}};
  for (int i = 0; i < 6; ++i)
    img.rgba.insert(img.rgba.end(), {uint8_t(40 * i), uint8_t(255 - i), uint8_t(i * i), uint8_t(100 + i)});
  return img;
}

// The explicit length is needed because the NUL after the line break would otherwise end the
// string. The 22 bytes are 3 for the byte order mark, 18 for the rest up to and including \xFF,
// and the literal's own closing NUL. A change to the text must change the count with it.
const std::string kText = std::string("\xEF\xBB\xBFline one\r\n\0binary\xFF", 22);
// The three escaped bytes are one UTF-8 character, so a load that re-encodes text would not give
// the table back byte for byte.
const std::string kTable = "{\"rows\":[{\"ID\":1,\"Name\":\"\xE9\x97\xA8\"}]}";
// Holds both ends of the 16-bit range. As interleaved stereo the eight values make four frames.
const std::vector<int16_t> kSamples = {0, 1000, -1000, 32767, -32768, 5, 6, 7};

// Gives each test a freshly packed bundle "things" on disk, not yet opened. The set of loaded
// bundles and kept assets is static state of AssetBundle, shared by all tests in the process, so
// the fixture clears it on both sides of a test.
class BundlesTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    // Leftovers matter here: a bundle still loaded under the name "things" would make the next
    // open refuse, and assets still kept would upset the exact counts that tests expect from
    // ReleaseUnusedAssets.
    AssetBundle::UnloadAllAssetBundles(true);
    AssetBundle::ReleaseUnusedAssets();
    // Lets references written as "bundle/asset", such as the "things/Door" in glow.json, find
    // their target among the loaded bundles.
    AssetBundle::InstallAssetResolver();
    folder_ = dataDir() / "src" / "things";
    // Seven assets are named one by one and the "tables" folder adds one per file, named after the
    // file without its extension: tables/BagItem.json becomes "BagItem". That makes the eight
    // counted after packing.
    Write(folder_ / "manifest.json", R"({
      "assets": [
        { "name": "Notes", "type": "text", "file": "notes.bytes" },
        { "name": "Door", "type": "sprite", "file": "pics/door.png", "pivot": [0.25, 0.75], "border": [1, 0, 1, 0] },
        { "name": "Ding", "type": "audio", "file": "ding.wav" },
        { "name": "Glow", "type": "material", "file": "glow.json" },
        { "name": "Fade", "type": "animation", "file": "fade.json" },
        { "name": "Config", "type": "settings", "file": "config.json" },
        { "name": "Panel", "type": "template", "file": "panel.json" }
      ],
      "folders": [ { "folder": "tables", "type": "text" } ] })");
    Write(folder_ / "notes.bytes", kText);
    Write(folder_ / "tables" / "BagItem.json", kTable);
    // Kept in a member because later tests write the same picture into other folders, or need its
    // exact size.
    png_ = engine::codecs::EncodePng(SmallPicture());
    Write(folder_ / "pics" / "door.png", png_);
    wav_ = engine::codecs::EncodeWav(kSamples, 2, 8000);
    Write(folder_ / "ding.wav", wav_);
    Write(folder_ / "glow.json",
          R"({"shader":"UI/Glow","floats":{"_Power":2.5},"colors":{"_Color":[1,0,0,0.5]},
              "textures":{"_MainTex":{"asset":"things/Door"}}})");
    // The event at 0.75 lies before the last key at 1.5, so the clip length the tests expect, 1.5,
    // comes from the curve and not from the event.
    Write(folder_ / "fade.json",
          R"({"events":[{"time":0.75,"function":"OnEnd","arg":3}],
              "curves":[{"type":"CanvasGroup","property":"alpha","keys":[[0,0],[1.5,1]]}]})");
    Write(folder_ / "config.json", R"({"db":false,"isAppBundle":true})");
    Write(folder_ / "panel.json", R"({"name":"Panel","children":[{"name":"Child"}]})");
    // The asset pack test opens this same file by the bare name "things", so the place and the
    // file name are both part of what is tested.
    bundleFile_ = dataDir() / "assets" / "Android" / "things";
    std::string error;
    int count = 0;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a bundle
    // that was not packed.
    ASSERT_TRUE(engine::PackBundle(folder_, "things", bundleFile_, &error, &count)) << error;
    EXPECT_EQ(count, 8);
  }
  void TearDown() override { AssetBundle::UnloadAllAssetBundles(true); }

  // Drives an operation to its end from the main thread. Completion is delivered by
  // world().Step(), so waiting without stepping would never finish; the short sleep leaves the
  // worker time to run. After 5000 rounds, at least one second, it gives up and returns false, so
  // a stuck request fails the test instead of hanging it. An operation already done takes no step.
  template <class Op>
  bool RunUntilDone(const std::shared_ptr<Op>& op) {
    for (int i = 0; i < 5000 && !op->isDone(); ++i) {
      world().Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return op->isDone();
  }

  // Checks the whole content of the "things" bundle, however it was opened. The bundle must still
  // be loaded, since the material finds its texture through the resolver. An ASSERT in here ends
  // only this helper, not the test that called it.
  void ExpectEveryAsset(AssetBundle& b) {
    EXPECT_EQ(b.name(), "things");
    EXPECT_EQ(b.GetAllAssetNames().size(), 8u);

    auto notes = b.LoadAsset<engine::TextAsset>("Notes");
    ASSERT_TRUE(notes);
    // bytes() is the file untouched, while text() drops the three bytes of the byte order mark and
    // keeps all else, the NULs and the invalid \xFF included.
    EXPECT_EQ(notes->bytes(), kText);
    EXPECT_EQ(notes->text(), kText.substr(3));
    auto table = b.LoadAsset<engine::TextAsset>("BagItem");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->text(), kTable);

    auto door = b.LoadAsset<engine::Sprite>("Door");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->name(), "Door");
    EXPECT_EQ(door->rect().width, 3);
    EXPECT_EQ(door->rect().height, 2);
    EXPECT_FLOAT_EQ(door->pivot().x, 0.25f);
    EXPECT_FLOAT_EQ(door->pivot().y, 0.75f);
    EXPECT_FLOAT_EQ(door->border().x, 1.0f);
    ASSERT_TRUE(door->texture());
    const RgbaImage pic = SmallPicture();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        // Example: x = 2, y = 0 is the bottom right pixel. (1 - 0) * 3 + 2 = 5, so p points at
        // byte 20 and the expected colour is {200, 250, 25, 105}.
        const uint8_t* p = &pic.rgba[size_t((1 - y) * 3 + x) * 4];  // texture rows run bottom-up
        EXPECT_EQ(door->texture()->GetPixel32(x, y), (engine::Color32{p[0], p[1], p[2], p[3]})) << x << "," << y;
      }
    // One picture entry answers to two types: asked for as a texture it gives the very object the
    // sprite holds, not a second decoded copy.
    EXPECT_EQ(b.LoadAsset<engine::Texture2D>("Door"), door->texture());

    auto ding = b.LoadAsset<engine::AudioClip>("Ding");
    ASSERT_TRUE(ding);
    EXPECT_EQ(ding->channels(), 2);
    EXPECT_EQ(ding->frequency(), 8000);
    // Eight samples over two channels are four frames, and at 8000 frames a second that is 0.0005
    // seconds.
    EXPECT_FLOAT_EQ(ding->length(), 4.0f / 8000);
    // The clip keeps the encoded file as it was packed, so it is compared with the WAV bytes and
    // not with decoded samples.
    EXPECT_EQ(std::string(ding->encoded().begin(), ding->encoded().end()), wav_);

    auto glow = b.LoadAsset<engine::Material>("Glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->shaderName(), "UI/Glow");
    EXPECT_FLOAT_EQ(glow->GetFloat("_Power"), 2.5f);
    EXPECT_FLOAT_EQ(glow->GetColor("_Color").a, 0.5f);
    // Compares pointers: the reference "things/Door" must lead to the texture already in memory,
    // so material and sprite share it.
    EXPECT_EQ(glow->mainTexture(), door->texture());

    auto fade = b.LoadAsset<engine::AnimationClip>("Fade");
    ASSERT_TRUE(fade);
    EXPECT_FLOAT_EQ(fade->length(), 1.5f);
    ASSERT_EQ(fade->events().size(), 1u);
    EXPECT_EQ(fade->events()[0].functionName, "OnEnd");
    // std::get throws if the argument was stored as another type, so this line also checks that a
    // whole number in the JSON stays an int.
    EXPECT_EQ(std::get<int>(fade->events()[0].argument), 3);
    ASSERT_EQ(fade->curves().size(), 1u);
    EXPECT_FLOAT_EQ(fade->curves()[0].curve.Evaluate(1.5f), 1.0f);

    auto config = b.LoadAsset<engine::SettingsObject>("Config");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->Get("isAppBundle"), true);

    EXPECT_TRUE(b.LoadAsset<engine::Template>("Panel"));
    // The same object while loaded; names found ignoring case too.
    EXPECT_EQ(b.LoadAsset<engine::Sprite>("door"), door);
  }

  fs::path folder_;
  fs::path bundleFile_;
  std::string png_, wav_;
};

TEST_F(BundlesTest, SynchronousOpenGivesEveryAssetTypedAndExact) {
  auto b = AssetBundle::LoadFromFile(bundleFile_.string());
  ASSERT_TRUE(b);
  ExpectEveryAsset(*b);
}

TEST_F(BundlesTest, AsynchronousOpenFinishesOnTheMainThread) {
  auto req = AssetBundle::LoadFromFileAsync(bundleFile_.string());
  // Nothing has stepped the world yet, so the request must still be open and the bundle must not
  // be visible under its name, however fast the worker was.
  EXPECT_FALSE(req->isDone());
  EXPECT_FALSE(AssetBundle::FindLoaded("things"));
  bool completed = false;
  // The callback writes to a local by reference, so the request has to finish before this test
  // returns; the ASSERT on RunUntilDone below sees to that.
  req->OnCompleted([&](engine::AsyncOperation&) {
    completed = true;
    EXPECT_TRUE(engine::MainThread::IsMainThread());
  });
  ASSERT_TRUE(RunUntilDone(req));
  EXPECT_TRUE(completed);
  ASSERT_TRUE(req->assetBundle());
  EXPECT_EQ(AssetBundle::FindLoaded("things"), req->assetBundle());
  ExpectEveryAsset(*req->assetBundle());
}

TEST_F(BundlesTest, MissingOrMistypedAssetsAreNull) {
  auto b = AssetBundle::LoadFromFile(bundleFile_.string());
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->LoadAsset<engine::Sprite>("Window"));
  EXPECT_FALSE(b->LoadAsset<engine::Sprite>(""));
  // The name exists but the type does not fit. Such a load gives null rather than an object of the
  // wrong class, while Contains, which takes no type, still says true for "Door".
  EXPECT_FALSE(b->LoadAsset<engine::AudioClip>("Door"));
  EXPECT_FALSE(b->LoadAsset<engine::TextAsset>("Ding"));
  EXPECT_FALSE(b->Contains("Window"));
  EXPECT_TRUE(b->Contains("Door"));
}

TEST_F(BundlesTest, ASecondBundleOfTheSameNameIsRefused) {
  engine::LogCapture logs;
  auto first = AssetBundle::LoadFromFile(bundleFile_.string());
  ASSERT_TRUE(first);
  EXPECT_FALSE(AssetBundle::LoadFromFile(bundleFile_.string()));
  EXPECT_TRUE(logs.HasFault(engine::FaultKind::Program, "AssetBundle", "is loaded already"));
  // The test goes on holding the first bundle, so it is the Unload call that frees the name for
  // another open, not the end of the last pointer.
  first->Unload(false);
  EXPECT_TRUE(AssetBundle::LoadFromFile(bundleFile_.string()));
}

// Broken files fail their open, synchronous or not, with a log line naming the file.
TEST_F(BundlesTest, CorruptBundlesFailTheirOpenCleanly) {
  const std::string good = *engine::files::ReadAll(bundleFile_);
  std::string flipped = good;
  // XOR with a value other than zero is certain to change the byte. Where the middle of the file
  // falls depends on how the archive is laid out, so the loop below accepts either a refused open
  // or an open bundle with an asset that cannot be read.
  flipped[good.size() / 2] ^= 0x5A;
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"garbage", "this is not a zip archive at all"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"tail-cut", good.substr(0, good.size() - 10)},
      {"byte-flipped", flipped},
  };
  // Each damaged file is opened twice, first synchronously and then on a worker, and both ways
  // have to agree on whether it opens.
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    const fs::path p = dataDir() / "broken" / label;
    Write(p, bytes);
    engine::LogCapture logs;
    auto b = AssetBundle::LoadFromFile(p.string());
    if (b) {
      // The damage lies inside an entry: the open passes, reading that asset does not.
      int missing = 0;
      for (const auto& n : b->GetAllAssetNames()) missing += b->LoadAssetObject(n) ? 0 : 1;
      EXPECT_GE(missing, 1);
      // Needed before the second open: the name would still be taken and the asynchronous request
      // would be refused for that reason. The pointer b itself stays set, so it can still be
      // compared with the request's result further down.
      b->Unload(true);
    } else {
      EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, p.string()));
    }
    auto req = AssetBundle::LoadFromFileAsync(p.string());
    ASSERT_TRUE(RunUntilDone(req));
    EXPECT_EQ(static_cast<bool>(req->assetBundle()), static_cast<bool>(b));
    if (req->assetBundle()) req->assetBundle()->Unload(true);
  }
  // A file that does not exist still completes its request. Callers see done with a null bundle,
  // not a request that waits for ever.
  auto missing = AssetBundle::LoadFromFileAsync((dataDir() / "nothing-here").string());
  ASSERT_TRUE(RunUntilDone(missing));
  EXPECT_FALSE(missing->assetBundle());
}

// Sizes an archive declares are not trusted: nothing is allocated for them before they are
// checked against the archive, and the error says what was wrong.
TEST_F(BundlesTest, DeclaredSizesAreCheckedBeforeAnythingIsAllocated) {
  const std::string good = *engine::files::ReadAll(bundleFile_);
  // One changed archive. The size 0xF0000000 is 4026531840 in decimal, the number the expected
  // message quotes. The packed field is 64 bits wide so that it can hold both that value and -1.
  struct Case {
    const char* label;
    const char* entry;
    uint32_t size;
    int64_t packed;
    bool opens;  // the damage lies in an asset, not in the manifest
    const char* why;
  };
  const Case cases[] = {
      {"manifest inflating to gigabytes", "manifest.json", 0xF0000000u, -1, false, "declares 4026531840 bytes from"},
      {"asset inflating to gigabytes", "files/notes.bytes", 0xF0000000u, -1, true, "declares 4026531840 bytes from"},
      // The zip library itself refuses this one when it checks the archive on opening.
      {"asset packed larger than the archive", "files/notes.bytes", 0xF0000000u, 0xF0000000u, false,
       "cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string bytes = good;
    // A zip states an entry's sizes in its local header and again in the central directory, hence
    // the 2. Were only one of them changed, the two would contradict each other and the open could
    // fail for a different reason than the one tested.
    ASSERT_EQ(testing_support::SetDeclaredSize(bytes, c.entry, c.size, c.packed), 2);
    const fs::path p = dataDir() / "hostile" / c.label;
    Write(p, bytes);
    engine::LogCapture logs;
    auto req = AssetBundle::LoadFromFileAsync(p.string());
    ASSERT_TRUE(RunUntilDone(req)) << "the request completes";
    EXPECT_EQ(static_cast<bool>(req->assetBundle()), c.opens);
    // When the open fails, the cause has to be both in the request's error and in the log, and
    // there is no bundle left to examine.
    if (!c.opens) {
      EXPECT_NE(req->error().find(c.why), std::string::npos) << req->error();
      EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, c.why));
      continue;
    }
    EXPECT_TRUE(req->error().empty());
    // Here the manifest is sound, so the open passes and the fault appears only when this one
    // asset is read. The log has to give the real cause; "No error" is the library's text for an
    // error code of zero and would tell the reader nothing.
    EXPECT_FALSE(req->assetBundle()->LoadAsset<engine::TextAsset>("Notes"));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, c.why));
    EXPECT_FALSE(logs.Contains(engine::LogLevel::Error, "No error"));
    EXPECT_TRUE(req->assetBundle()->LoadAsset<engine::TextAsset>("BagItem")) << "the other assets still load";
    // The next case opens a bundle that would collide with this one if it were still loaded.
    req->assetBundle()->Unload(true);
  }
}

TEST_F(BundlesTest, AnAssetInflatingBeyondTheBoundIsRefused) {
  // Incompressible text, so its declared size may be up to the deflate ratio of what it packs.
  std::string noise(400u << 10, '\0');
  // A small linear congruential generator, with unsigned arithmetic that wraps by definition, so
  // the noise is the same in every run. The top byte is taken because the low bits of such a
  // generator repeat after short cycles, which deflate could compress. The first byte comes out as
  // 60.
  uint32_t x = 1;
  for (auto& ch : noise) ch = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
  Write(folder_ / "notes.bytes", noise);
  std::string error;
  ASSERT_TRUE(engine::PackBundle(folder_, "things", bundleFile_, &error)) << error;
  std::string bytes = *engine::files::ReadAll(bundleFile_);
  // One MiB above the bound. Deflate can expand roughly a thousandfold, so 400 KiB of packed noise
  // could in principle give this much; the size is therefore plausible for the archive, and it is
  // the fixed bound that has to refuse it.
  const uint32_t declared = static_cast<uint32_t>(AssetBundle::kMaxAssetBytes + (1u << 20));
  ASSERT_EQ(testing_support::SetDeclaredSize(bytes, "files/notes.bytes", declared), 2);
  Write(bundleFile_, bytes);
  engine::LogCapture logs;
  auto b = AssetBundle::LoadFromFile(bundleFile_.string());
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->LoadAsset<engine::TextAsset>("Notes"));
  EXPECT_TRUE(logs.HasFault(engine::FaultKind::Program, "AssetBundle", "more than the bound of"));
}

TEST_F(BundlesTest, ArchivesThatAreNoBundlesFailTheirOpen) {
  // A valid zip without our manifest, and one whose manifest names an absent file.
  fs::path bad = dataDir() / "bad";
  // The folder is packed while it is valid, since PackBundle itself refuses a manifest that names
  // an absent file. The mismatch is made afterwards in the finished archive.
  Write(bad / "manifest.json", R"({"assets":[{"name":"A","type":"text","file":"a.txt"}]})");
  Write(bad / "a.txt", "a");
  ASSERT_TRUE(engine::PackBundle(bad, "bad", dataDir() / "bad.bundle", nullptr));
  // Packing over the same folder with another manifest makes a bundle lacking the file.
  std::string bytes = *engine::files::ReadAll(dataDir() / "bad.bundle");
  // Both names have the same length, so every offset stored in the archive stays right after the
  // replacement. A longer or shorter name would break the zip itself and test something else.
  const std::string from = "files/a.txt", to = "files/b.txt";
  size_t at = 0;
  int replaced = 0;
  // The search resumes at the place just replaced. That ends because the new name does not contain
  // the old one.
  while ((at = bytes.find(from, at)) != std::string::npos) {
    bytes.replace(at, from.size(), to);
    ++replaced;
  }
  ASSERT_GE(replaced, 2);  // local and central headers; the manifest still names a.txt
  Write(dataDir() / "renamed.bundle", bytes);
  engine::LogCapture logs;
  EXPECT_FALSE(AssetBundle::LoadFromFile((dataDir() / "renamed.bundle").string()));
  EXPECT_TRUE(logs.HasFault(engine::FaultKind::Program, "AssetBundle", "lacks the file files/a.txt"));
}

TEST_F(BundlesTest, ContentFaultsFailThePackWithTheFileName) {
  // One folder with one mistake in it. An empty file name means that nothing but the manifest is
  // written.
  struct Fault {
    const char* label;
    std::string file;  // written into a fresh folder beside a valid manifest entry
    std::string content;
    std::string manifest;
    std::string expected;  // part of the error
  };
  // Some cases also fix which check speaks. A text asset in a .json file must parse as JSON. Two
  // assets clash by name even when their types differ. In "bad-type" the file is absent too, yet
  // the unknown type is what gets reported.
  const std::vector<Fault> cases = {
      {"bad-manifest", "", "", "{ \"assets\": [", "manifest.json: not readable JSON"},
      {"bad-json", "t.json", "{\"a\": ", R"({"assets":[{"name":"T","type":"template","file":"t.json"}]})",
       "t.json: not readable JSON"},
      {"bad-table", "t.json", "[1,", R"({"assets":[{"type":"text","file":"t.json"}]})", "t.json: not readable JSON"},
      {"missing-file", "", "", R"({"assets":[{"name":"T","type":"text","file":"gone.txt"}]})", "gone.txt"},
      {"duplicate", "t.txt", "x",
       R"({"assets":[{"name":"T","type":"text","file":"t.txt"},{"name":"T","type":"settings","file":"t.txt"}]})",
       "two assets are named \"T\""},
      {"escape", "", "", R"({"assets":[{"name":"T","type":"text","file":"../secret"}]})", "not a path inside"},
      {"bad-png", "p.png", "not a png", R"({"assets":[{"name":"P","type":"sprite","file":"p.png"}]})",
       "p.png: not a readable PNG"},
      {"bad-wav", "s.wav", "RIFF", R"({"assets":[{"name":"S","type":"audio","file":"s.wav"}]})",
       "s.wav: not a readable WAV"},
      {"bad-type", "", "", R"({"assets":[{"name":"T","type":"prefab","file":"t"}]})", "unknown asset type"},
      {"bad-animator", "a.json", R"({"states":[{"clip":{"length":1}}]})",
       R"({"assets":[{"name":"A","type":"animator","file":"a.json"}]})", "a.json: an animator state needs a \"name\""},
      {"bad-animator-clip", "a.json", R"({"states":[{"name":"S","clip":{"events":[{"time":1}]}}]})",
       R"({"assets":[{"name":"A","type":"animator","file":"a.json"}]})", "animator state \"S\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path dir = dataDir() / "faults" / c.label;
    Write(dir / "manifest.json", c.manifest);
    if (!c.file.empty()) Write(dir / c.file, c.content);
    const fs::path out = dataDir() / "faults" / (std::string(c.label) + ".bundle");
    std::string error;
    // Every fault must name both the mistake and the folder it is in, and must leave no output
    // file behind that a later step could take for a good bundle.
    EXPECT_FALSE(engine::PackBundle(dir, c.label, out, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(out));
  }
}

// A drawn picture packs as the sprite the build rendered from it; a drawing without the
// rendered folder, or beside a PNG of the same name, is a content fault.
TEST_F(BundlesTest, DrawnPicturesPackAsTheirRenderedSprites) {
  // The rendered folder mirrors the source folder: pics/lamp.svg has its picture at pics/lamp.png
  // below it. The manifest names the .png although only the .svg lies in the source, and the
  // "sprites" folder entry turns door.svg into an asset named "door".
  const fs::path dir = dataDir() / "drawn";
  const fs::path rendered = dataDir() / "rendered";
  Write(dir / "manifest.json", R"({"assets":[{"name":"Lamp","type":"sprite","file":"pics/lamp.png"}],
                                   "folders":[{"folder":"sprites","type":"sprite"}]})");
  Write(dir / "pics" / "lamp.svg", "<svg/>");
  Write(dir / "sprites" / "door.svg", "<svg/>");
  Write(rendered / "pics" / "lamp.png", engine::codecs::EncodePng(SmallPicture()));
  Write(rendered / "sprites" / "door.png", engine::codecs::EncodePng(SmallPicture()));
  const fs::path out = dataDir() / "drawn.bundle";
  std::string error;
  int count = 0;
  ASSERT_TRUE(engine::PackBundle(dir, "drawn", out, &error, &count, rendered)) << error;
  EXPECT_EQ(count, 2);
  auto bundle = AssetBundle::LoadFromFile(out.string());
  ASSERT_TRUE(bundle);
  for (const char* name : {"Lamp", "door"}) {
    auto sprite = bundle->LoadAsset<engine::Sprite>(name);
    ASSERT_TRUE(sprite) << name;
    EXPECT_EQ(sprite->rect().width, 3) << name;
  }
  bundle->Unload(true);

  // The same folder without the rendered argument: there is no picture to pack for the drawing, so
  // packing fails and names the .svg.
  EXPECT_FALSE(engine::PackBundle(dir, "drawn", out.string() + "2", &error));
  EXPECT_NE(error.find("lamp.svg: a drawn picture"), std::string::npos) << error;
  // Now door.svg and door.png both give an asset called "door", and the clash is reported although
  // a rendered picture is at hand.
  Write(dir / "sprites" / "door.png", engine::codecs::EncodePng(SmallPicture()));
  EXPECT_FALSE(engine::PackBundle(dir, "drawn", out.string() + "3", &error, nullptr, rendered));
  EXPECT_NE(error.find("two assets are named \"door\""), std::string::npos) << error;
}

TEST_F(BundlesTest, AnimatorsGiveTheirStatesWithInlineAndNamedClips) {
  const fs::path dir = dataDir() / "src" / "films";
  Write(dir / "manifest.json", R"({"assets":[{"name":"Films","type":"animator","file":"films.json"},
                                             {"name":"Two","type":"animator","file":"two.json"}]})");
  // Two ways to give a state its clip: written inline, or named in another bundle. States at the
  // top level, without "layers", are found in layer 0.
  Write(dir / "films.json", R"({"states":[
      {"name":"Open","clip":{"length":4,"events":[{"time":4,"function":"AnimEnd"}]}},
      {"name":"Fade","speed":2,"clip":{"asset":"things/Fade"}}]})");
  // The default "B" is deliberately not the first state, so a loader that simply took the first
  // one would fail. The second layer leaves out name and default, which is allowed.
  Write(dir / "two.json", R"({"layers":[{"name":"Base","default":"B","states":[{"name":"A"},{"name":"B"}]},
                                        {"states":[{"name":"C"}]}]})");
  std::string error;
  ASSERT_TRUE(engine::PackBundle(dir, "films", dataDir() / "assets" / "Android" / "films", &error)) << error;
  // Has to be open before "Films" is loaded, because that controller refers to "things/Fade" and
  // references resolve against loaded bundles.
  auto things = AssetBundle::LoadFromFile(bundleFile_.string());
  auto films = AssetBundle::LoadFromFile((dataDir() / "assets" / "Android" / "films").string());
  ASSERT_TRUE(things && films);
  auto controller = films->LoadAsset<engine::AnimatorController>("Films");
  ASSERT_TRUE(controller);
  const auto* open = controller->FindState(0, "Open");
  ASSERT_TRUE(open && open->clip);
  EXPECT_FLOAT_EQ(open->clip->length(), 4.0f);
  ASSERT_EQ(open->clip->events().size(), 1u);
  EXPECT_EQ(open->clip->events()[0].functionName, "AnimEnd");
  const auto* fade = controller->FindState(0, "Fade");
  ASSERT_TRUE(fade);
  EXPECT_EQ(fade->clip, things->LoadAsset<engine::AnimationClip>("Fade")) << "a named clip is the bundle's own";
  EXPECT_FLOAT_EQ(fade->speed, 2.0f);
  auto two = films->LoadAsset<engine::AnimatorController>("Two");
  ASSERT_TRUE(two);
  ASSERT_EQ(two->layers.size(), 2u);
  EXPECT_EQ(two->layers[0].defaultState, "B");
  // A state is looked up only in the layer asked for, so "C" of the second layer is not found in
  // the first.
  EXPECT_TRUE(two->FindState(1, "C"));
  EXPECT_FALSE(two->FindState(0, "C"));
}

TEST_F(BundlesTest, UnloadWithAndWithoutTheLoadedAssets) {
  auto b = AssetBundle::LoadFromFile(bundleFile_.string());
  ASSERT_TRUE(b);
  // The weak pointer does not keep the asset alive. From here on only the asset system holds
  // "Notes", while "Config" below is also held by the test.
  std::weak_ptr<engine::Asset> notes = b->LoadAsset<engine::TextAsset>("Notes");
  auto held = b->LoadAsset<engine::SettingsObject>("Config");
  b->Unload(false);
  EXPECT_FALSE(b->isLoaded());
  EXPECT_FALSE(AssetBundle::FindLoaded("things"));
  // Null although the asset is still in memory at this point: an unloaded bundle hands out nothing
  // more, not even what it loaded earlier.
  EXPECT_FALSE(b->LoadAsset<engine::TextAsset>("Notes"));
  EXPECT_FALSE(notes.expired());  // still in memory until released as unused
  EXPECT_GE(AssetBundle::ReleaseUnusedAssets(), 1);
  EXPECT_TRUE(notes.expired());
  EXPECT_EQ(held->Get("db"), false);  // what someone holds stays usable

  auto again = AssetBundle::LoadFromFile(bundleFile_.string());
  ASSERT_TRUE(again);
  // Nobody but the bundle's side holds the sprite, so it lives on after this statement and ends
  // with Unload(true), with no release call in between.
  std::weak_ptr<engine::Asset> door = again->LoadAsset<engine::Sprite>("Door");
  EXPECT_FALSE(door.expired());
  again->Unload(true);
  EXPECT_TRUE(door.expired());
}

TEST_F(BundlesTest, ReleaseOfUnusedAssetsKeepsHeldOnes) {
  auto b = AssetBundle::LoadFromFile(bundleFile_.string());
  ASSERT_TRUE(b);
  auto door = b->LoadAsset<engine::Sprite>("Door");
  std::weak_ptr<engine::Asset> notes = b->LoadAsset<engine::TextAsset>("Notes");
  // Exactly one: "Notes" goes because nobody holds it, "Door" stays because the test does. Loading
  // "Door" again must then give the same object.
  EXPECT_EQ(AssetBundle::ReleaseUnusedAssets(), 1);
  EXPECT_TRUE(notes.expired());
  EXPECT_EQ(b->LoadAsset<engine::Sprite>("Door"), door);
  EXPECT_TRUE(b->LoadAsset<engine::TextAsset>("Notes"));  // loaded afresh
}

TEST_F(BundlesTest, PreloadDecodesOnlyThePicturesNamedAndLoadsGiveThemAsDecoded) {
  auto b = AssetBundle::LoadFromFile(bundleFile_.string());
  ASSERT_TRUE(b);
  // A text, a missing name and a picture: only the picture is decoded and kept.
  AssetBundle::PreloadPictures(b, {"Notes", "Nope", "Door"});
  engine::WorkerPool::Instance().WaitIdle();
  // The count is the proof: one asset was kept out of three names. The call also empties the
  // store, so the next count starts from nothing.
  EXPECT_EQ(AssetBundle::ReleaseUnusedAssets(), 1);

  // A template's pictures, of loaded bundles only.
  auto panel = engine::Template::Parse("Lamp", R"({"name":"Lamp","components":[
      {"type":"Image","sprite":{"asset":"things/Door"}}, {"type":"Image","sprite":{"asset":"gone/Door"}}]})");
  ASSERT_TRUE(panel);
  AssetBundle::PreloadPicturesOf(*panel);
  engine::WorkerPool::Instance().WaitIdle();
  EXPECT_EQ(AssetBundle::ReleaseUnusedAssets(), 1);

  // What a load then gives is the picture as a load decodes it.
  AssetBundle::PreloadPictures(b, {"door"});
  engine::WorkerPool::Instance().WaitIdle();
  ExpectEveryAsset(*b);

  // Nothing is kept for a bundle unloaded before its preload ran.
  std::weak_ptr<AssetBundle> gone = b;
  // The bundle is unloaded and the test's pointer dropped before the pool is waited for. Whatever
  // the worker still does with the picture, nothing may stay behind, hence the count of zero.
  AssetBundle::PreloadPictures(b, {"Door"});
  b->Unload(true);
  b.reset();
  engine::WorkerPool::Instance().WaitIdle();
  EXPECT_EQ(AssetBundle::ReleaseUnusedAssets(), 0);
}

// What wiring a chapter reads is made on a worker first: templates parsed, and the pictures the
// game reads decoded whole; the main thread's load then only looks them up.
TEST_F(BundlesTest, PreloadMakesTemplatesAndReadablePicturesOnAWorker) {
  const fs::path folder = dataDir() / "src" / "ahead";
  // "Cover" is marked readable and "Plain" is not, though both use the same PNG, so only the flag
  // can make the difference in the list of readable pictures.
  Write(folder / "manifest.json", R"({
      "assets": [ { "name": "Panel", "type": "template", "file": "panel.json" },
                  { "name": "Cover", "type": "sprite", "file": "cover.png", "readable": true },
                  { "name": "Plain", "type": "sprite", "file": "plain.png" } ] })");
  Write(folder / "panel.json", R"({"name":"Panel","children":[{"name":"Child"}]})");
  Write(folder / "cover.png", png_);
  Write(folder / "plain.png", png_);
  const fs::path file = dataDir() / "assets" / "Android" / "ahead";
  std::string error;
  ASSERT_TRUE(engine::PackBundle(folder, "ahead", file, &error)) << error;
  auto b = AssetBundle::LoadFromFile(file.string());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetReadablePictureNames(), std::vector<std::string>{"Cover"});
  EXPECT_EQ(b->GetAllAssetNames(engine::AssetKind::Template), std::vector<std::string>{"Panel"});

  bool ready = false;
  // "Nope" does not exist. A missing name must not hold the callback back, or whoever waits for it
  // would never go on.
  AssetBundle::Preload(b, {"Panel", "Cover", "Nope"}, [&] { ready = true; });
  EXPECT_FALSE(ready) << "made on a worker, told on the main thread";
  // Both halves are needed in this order: the pool has to finish the work, then a world step
  // delivers the callback on the main thread. Ten rounds are the limit, so a lost callback fails
  // the test instead of blocking it.
  for (int i = 0; i < 10 && !ready; ++i) {
    engine::WorkerPool::Instance().WaitIdle();
    world().Step();
  }
  EXPECT_TRUE(ready);
  auto cover = b->LoadAsset<engine::Sprite>("Cover");
  ASSERT_TRUE(cover);
  const RgbaImage pic = SmallPicture();
  // Texture rows run bottom-up, so (0, 1) is the top left pixel of the two-row picture and matches
  // the first four bytes, {0, 255, 0, 100}.
  EXPECT_EQ(cover->texture()->GetPixel32(0, 1), (engine::Color32{pic.rgba[0], pic.rgba[1], pic.rgba[2], pic.rgba[3]}));
  ASSERT_TRUE(b->LoadAsset<engine::Template>("Panel"));

  // Made already: told inside the call.
  ready = false;
  // No step follows this call, so callers must be ready for the callback to run before Preload
  // returns.
  AssetBundle::Preload(b, {"Panel", "Cover"}, [&] { ready = true; });
  EXPECT_TRUE(ready);
}

TEST_F(BundlesTest, TemplateReferencesResolveAgainstLoadedBundles) {
  // The resolver looks only at bundles that are loaded. It does not open the file, although it
  // lies on disk already.
  EXPECT_FALSE(engine::ResolveAsset("things", "Door", typeid(engine::Sprite)));
  auto b = AssetBundle::LoadFromFile(bundleFile_.string());
  ASSERT_TRUE(b);
  auto door = b->LoadAsset<engine::Sprite>("Door");
  EXPECT_EQ(engine::ResolveAsset("things", "Door", typeid(engine::Sprite)), door);
  EXPECT_EQ(engine::ResolveAsset("things", "Door", typeid(engine::Texture2D)), door->texture());
  EXPECT_FALSE(engine::ResolveAsset("things", "Nope", typeid(engine::Sprite)));
  EXPECT_FALSE(engine::ResolveAsset("other", "Door", typeid(engine::Sprite)));
  b->Unload(true);
  // The test still holds the sprite, yet it no longer resolves: what counts is whether the bundle
  // is loaded, not whether the object is alive.
  EXPECT_FALSE(engine::ResolveAsset("things", "Door", typeid(engine::Sprite)));
}

// A picture that is there but broken is said once, with its cause, where its bundle reads it;
// the template that names it does not add that it was not found. One that is not there is.
TEST_F(BundlesTest, ABrokenPictureIsSaidOnceWithItsCauseAndAMissingOneAsMissing) {
  {
    // Swaps the picture inside the finished archive, since PackBundle would refuse a broken PNG.
    // The zip stays valid with correct checksums, so the bundle opens and only decoding the
    // picture can fail. The block closes the archive before the bundle is opened from the same
    // path.
    int err = 0;
    zip_t* z = zip_open(bundleFile_.c_str(), 0, &err);
    ASSERT_NE(z, nullptr);
    zip_int64_t door = -1;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
      if (std::string(zip_get_name(z, static_cast<zip_uint64_t>(i), 0)).find("door") != std::string::npos) door = i;
    ASSERT_GE(door, 0);
    // The library reads this buffer when the archive is closed, not when the source is made, so
    // the data has to live until zip_close. The last argument 0 below leaves the memory with the
    // caller.
    static const std::string broken(png_.size(), 'x');
    zip_source_t* src = zip_source_buffer(z, broken.data(), broken.size(), 0);
    ASSERT_EQ(zip_file_replace(z, static_cast<zip_uint64_t>(door), src, 0), 0);
    // The changes reach the file only here; without a successful close the bundle would still hold
    // the good picture.
    ASSERT_EQ(zip_close(z), 0);
  }
  auto b = AssetBundle::LoadFromFile(bundleFile_.string());
  ASSERT_TRUE(b);
  auto panel = engine::Template::Parse("Lamp", R"({"name":"Lamp","components":[
      {"type":"Image","sprite":{"asset":"things/Door"}}, {"type":"Image","sprite":{"asset":"things/Gone"}}]})");
  ASSERT_TRUE(panel);
  // Capturing starts after the open and the parse, so the lines counted below all come from
  // Instantiate.
  engine::LogCapture log;
  panel->Instantiate();
  std::vector<std::string> door, gone;
  for (const auto& line : log.Lines()) {
    if (line.level == engine::LogLevel::Info) continue;
    if (line.text.find("Door") != std::string::npos) door.push_back(line.text);
    if (line.text.find("Gone") != std::string::npos) gone.push_back(line.text);
  }
  // One line exactly: a second one would mean that the template also reports the broken picture as
  // not found.
  ASSERT_EQ(door.size(), 1u) << ::testing::PrintToString(door);
  EXPECT_NE(door[0].find("is not a readable"), std::string::npos) << door[0];
  ASSERT_EQ(gone.size(), 1u) << ::testing::PrintToString(gone);
  EXPECT_NE(gone[0].find("not found"), std::string::npos) << gone[0];
}

TEST_F(BundlesTest, AssetPackOpensTheSameFiles) {
  // Pack errors set by SetPackError are static state, so they are cleared here and again at the
  // end, to keep other tests from seeing them.
  engine::AssetDelivery::ResetPacks();
  auto pack = engine::AssetDelivery::RetrieveAssetPackAsync(engine::AssetDelivery::kDefaultPack);
  ASSERT_TRUE(RunUntilDone(pack));
  ASSERT_EQ(pack->error(), engine::AssetDeliveryErrorCode::NoError);
  EXPECT_EQ(pack->status(), engine::AssetDeliveryStatus::Available);
  auto req = pack->LoadAssetBundleAsync("things");
  ASSERT_TRUE(RunUntilDone(req));
  ASSERT_TRUE(req->assetBundle());
  ExpectEveryAsset(*req->assetBundle());
  req->assetBundle()->Unload(true);
  // A name that leads out of the pack's folder is refused on the spot: the request comes back
  // done, with no step needed, and holds no bundle.
  auto escape = pack->LoadAssetBundleAsync("../things");
  EXPECT_TRUE(escape->isDone());
  EXPECT_FALSE(escape->assetBundle());

  struct Case {
    const char* pack;
    engine::AssetDeliveryErrorCode injected, expected;
  };
  // The first case injects an error and expects it back unchanged. The second injects none, so the
  // failure must come from the pack name itself being unknown.
  for (const Case& c :
       {Case{"pack", engine::AssetDeliveryErrorCode::NetworkError, engine::AssetDeliveryErrorCode::NetworkError},
        Case{"other", engine::AssetDeliveryErrorCode::NoError, engine::AssetDeliveryErrorCode::PackUnavailable}}) {
    SCOPED_TRACE(c.pack);
    engine::AssetDelivery::SetPackError(c.pack, c.injected);
    auto failed = engine::AssetDelivery::RetrieveAssetPackAsync(c.pack);
    ASSERT_TRUE(RunUntilDone(failed));
    EXPECT_EQ(failed->error(), c.expected);
    EXPECT_EQ(failed->status(), engine::AssetDeliveryStatus::Failed);
    // A failed pack can still be asked for a bundle. It answers with a finished, empty request, so
    // callers need no special path for it.
    auto none = failed->LoadAssetBundleAsync("things");
    EXPECT_TRUE(none->isDone());
    EXPECT_FALSE(none->assetBundle());
  }
  engine::AssetDelivery::ResetPacks();
}

// The build packs content/bundles into the default asset folder: the five start-up bundles
// open and every asset in them loads.
TEST_F(BundlesTest, BuiltStartUpBundlesLoadEveryAsset) {
  const engine::Folders built = engine::ResolveFolders({});
  // Keeps all five bundles open together, and assets are loaded only once the last one is open. A
  // reference from one bundle into another then finds its target whatever the order of the names.
  std::vector<std::shared_ptr<AssetBundle>> open;
  for (const char* name : {"gamedatas", "textures", "sounds", "others", "prefabs"}) {
    SCOPED_TRACE(name);
    auto req = AssetBundle::LoadFromFileAsync((fs::path(built.assets) / "Android" / name).string());
    ASSERT_TRUE(RunUntilDone(req));
    ASSERT_TRUE(req->assetBundle());
    open.push_back(req->assetBundle());
  }
  for (auto& b : open) {
    SCOPED_TRACE(b->name());
    EXPECT_FALSE(b->GetAllAssetNames().empty());
    EXPECT_EQ(b->LoadAllAssets().size(), b->GetAllAssetNames().size());
  }
}

}  // namespace
