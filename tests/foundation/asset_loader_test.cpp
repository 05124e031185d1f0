// The asset loader and the game's asset access over packed bundles.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_format.h"
#include "engine/media/codecs.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/log.h"
#include "tests/support/game_state.h"
#include "tests/support/temp_world.h"

namespace {

namespace fs = std::filesystem;
using Quorvan::Asset::Asset;

// Each test gets a temporary world with small packed bundles on disk and a loader that has
// finished Init. The loader keeps its state in statics, so they are reset both before and after a
// test; otherwise bundles loaded by one test would count as loaded in the next.
class AssetLoaderTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    testing_support::ResetGameStatics();
    world().facts().platform = engine::RuntimePlatform::Android;
    Log::SetForceOpenLog(true);
    Pack("gamedatas", {{"BagItem", "text", R"([{"ID":1}])"}});
    Pack("textures", {{"door", "sprite", ""}});
    Pack("chapter2_textures", {{"chapter_only", "sprite", ""}});
    Pack("chapter2_prefabs", {{"Mission2", "template", R"({"name":"Mission2"})"}});
    Pack("chapter2_others", {{"note", "text", "x"}});
    engine::codecs::RgbaImage px{1, 1, {0, 0, 0, 0}};
    fs::create_directories(dataDir() / "resources");
    engine::files::WriteAtomic(dataDir() / "resources" / "QuorvanMask_a.png", engine::codecs::EncodePng(px));
    // The loader starts last, so that the bundles and the mask image are already on disk when Init
    // runs.
    StartLoader();
  }
  void TearDown() override { testing_support::ResetGameStatics(); }

  void Pack(const std::string& bundle, const std::vector<testing_support::BundleItem>& items) {
    ASSERT_TRUE(testing_support::PackBundle(dataDir(), bundle, items));
  }
  void StartLoader() {
    auto* manager = AssetBundleManager::Instance();
    ASSERT_NE(manager, nullptr);
    bool ready = false;
    // The manager and the flag are passed as parameters, not captured: parameters are copied into
    // the coroutine frame, while captures live in the lambda object, which is gone at the end of
    // this statement, before the routine resumes.
    manager->StartCoroutine([](AssetBundleManager* m, bool* r) -> engine::Routine {
      co_await m->Init();
      *r = true;
    }(manager, &ready));
    // Init needs frames to finish, so the loop steps until the routine sets the flag, with a bound
    // of ten so that a stuck Init fails the assert below instead of hanging.
    for (int i = 0; i < 10 && !ready; ++i) world().Step();
    ASSERT_TRUE(ready);
  }
  // Runs frames until `done` or a bound.
  template <class F>
  void StepUntil(F done) {
    // Waiting for the worker pool before each frame lets background work finish first, so the
    // bound counts frames and does not depend on disk speed. Reaching the bound reports nothing
    // here; the expectations after the call must catch it.
    for (int i = 0; i < 200 && !done(); ++i) {
      engine::WorkerPool::Instance().WaitIdle();
      world().Step();
    }
  }
};

TEST_F(AssetLoaderTest, StartupBundlesCompleteOnceAndLoadedOnesAnswerInsideTheCall) {
  int completed = 0, failed = 0;
  AssetBundleManager::Instance()->LoadAssetBundleAsync(
      {"gamedatas", "textures"}, [&] { ++completed; }, [&] { ++failed; });
  // The request is in flight as soon as the call returns, before any frame has run.
  EXPECT_TRUE(Asset::IsLoading("gamedatas"));
  StepUntil([&] { return completed > 0; });
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(failed, 0);
  // This list is empty again once the request has completed, although both bundles stay loaded, as
  // the second request below shows. Don't use it to ask whether a bundle is loaded.
  EXPECT_TRUE(Asset::GetLoadedABNames()->empty());
  EXPECT_FALSE(Asset::IsAnyLoading());

  // No frame is stepped between this call and the check, so the callback must have run before the
  // call returned. Code that calls this way has to be ready for its callback to run first.
  AssetBundleManager::Instance()->LoadAssetBundleAsync(
      {"gamedatas", "textures"}, [&] { ++completed; }, nullptr);
  EXPECT_EQ(completed, 2) << "loaded bundles complete inside the call";
}

// One missing bundle fails the whole group: failure is reported once and completion not at all,
// even though gamedatas exists.
TEST_F(AssetLoaderTest, MissingBundleFailsOnceAndMayBeAskedAgain) {
  engine::LogCapture log;
  int completed = 0, failed = 0;
  AssetBundleManager::Instance()->LoadAssetBundleAsync(
      {"gamedatas", "nosuch"}, [&] { ++completed; }, [&] { ++failed; });
  // Completion never comes here, so the wait is for the loader to go idle.
  StepUntil([&] { return !Asset::IsAnyLoading(); });
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "==AssetBundle [nosuch] 未能加载成功!"));
  // A failure is not remembered: asking again puts the name back in flight and reports a second
  // failure, which takes the count from 1 to 2.
  Asset::LoadABAsync("nosuch", nullptr, [&] { ++failed; });
  EXPECT_TRUE(Asset::IsLoading("nosuch"));
  StepUntil([&] { return !Asset::IsAnyLoading(); });
  EXPECT_EQ(failed, 2);
}

TEST_F(AssetLoaderTest, SecondCallerOfABundleInFlightIsToldWhenItArrives) {
  int first = 0, second = 0;
  Asset::LoadABAsync(
      "textures", [&] { ++first; }, nullptr);
  // The second request arrives while the first is in flight. It must be joined to the running
  // load, and both callbacks have run by the time the first one is seen.
  Asset::LoadABAsync(
      "textures", [&] { ++second; }, nullptr);
  StepUntil([&] { return first > 0; });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(AssetLoaderTest, DuringCompletionTheBundleIsStillInFlightYetAnswersAsLoaded) {
  bool inFlight = false, nested = false;
  Asset::LoadABAsync(
      "textures",
      [&] {
        // While the callback runs the name still counts as loading. A nested request for the same
        // bundle must therefore not wait on a load that has already delivered, or its callback
        // would never come.
        inFlight = Asset::IsLoading("textures");
        Asset::LoadABAsync(
            "textures", [&] { nested = true; }, nullptr);
      },
      nullptr);
  StepUntil([&] { return nested; });
  EXPECT_TRUE(inFlight);
  EXPECT_TRUE(nested);
}

// Covers lookups by type and name once the bundles are in. Bundle names match without regard to
// case, and each kind of miss returns null and logs its own error: wrong type, empty asset name,
// bundle not loaded.
TEST_F(AssetLoaderTest, TypedLoadsLowerCaseSearchEveryBundleAndLogMisses) {
  bool done = false;
  AssetBundleManager::Instance()->LoadAssetBundleAsync(
      {"gamedatas", "textures", "chapter2_textures"}, [&] { done = true; }, nullptr);
  StepUntil([&] { return done; });
  auto* m = AssetBundleManager::Instance();
  EXPECT_NE(m->LoadAsset<engine::TextAsset>("GameDatas", "BagItem"), nullptr);
  EXPECT_NE(m->LoadAsset<engine::TextAsset>(AssetBundleNames::gamedatas, "BagItem"), nullptr);
  // The sprite lies in chapter2_textures and the caller names no bundle, so the search has to go
  // beyond textures.
  EXPECT_NE(AssetBundleManager::GetSprite("chapter_only"), nullptr) << "found in a chapter bundle";
  engine::LogCapture log;
  // BagItem exists, but as text in gamedatas, so a sprite lookup misses. The error names textures
  // even though other bundles are searched too.
  EXPECT_EQ(AssetBundleManager::GetSprite("BagItem"), nullptr) << "wrong type";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "AssetBundle加载 Sprite [BagItem]  in AB  [textures]  失败"));
  EXPECT_EQ(m->LoadAsset<engine::TextAsset>("gamedatas", ""), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "==加载的资源名称为[空]"));
  EXPECT_EQ(m->LoadAsset<engine::TextAsset>("prefabs", "Nothing"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "==AB 资源[prefabs]还未加载!"));
}

// A sprite missing from its bundle still yields a usable sprite, so callers of the async form get
// a non-null result for a bad name and only the log tells the difference.
TEST_F(AssetLoaderTest, AsyncSpriteFallsBackToTheTransparentOneAndWaitsForItsBundle) {
  std::shared_ptr<engine::Sprite> got, missing;
  // A separate flag ends the wait even if the callback delivers null, so a null result shows up at
  // the assert and not as a used-up frame bound.
  bool gotCalled = false;
  Asset::LoadABAsync("textures", nullptr, nullptr);  // in flight when the async loads ask
  AssetBundleManager::Instance()->LoadAssetAsync<engine::Sprite>(AssetBundleNames::textures, "door",
                                                                 [&](auto s) { got = s, gotCalled = true; });
  engine::LogCapture log;
  AssetBundleManager::Instance()->LoadAssetAsync<engine::Sprite>(AssetBundleNames::textures, "absent",
                                                                 [&](auto s) { missing = s; });
  StepUntil([&] { return gotCalled && missing; });
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->name(), "door");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "默认使用透明图片代替"));
}

TEST_F(AssetLoaderTest, AsyncLoadBeforeTheLoaderExistsEndsWithoutHoldingItself) {
  // SetUp has already started a loader, so both its statics and the registered instance are
  // dropped to get back to the state before one exists.
  Asset::ResetStatics();
  quorvan::singleton_kit::ForgetInstances<Asset>();
  bool called = false;
  // Only a weak pointer is kept, so the returned shared pointer dies with this statement. The
  // request can then be alive only if something else holds it, such as a reference to itself.
  std::weak_ptr<Quorvan::Asset::AssetAsync<engine::Sprite>> request =
      Quorvan::Asset::AssetAsync<engine::Sprite>::ILoadRes("textures", "door", [&](auto) { called = true; });
  EXPECT_TRUE(request.expired()) << "a request nobody will answer must not keep itself alive";
  EXPECT_FALSE(called);
}

// A chapter number selects bundles by prefix: 2 gives chapter2_prefabs and its siblings, which
// load as one group with a single callback.
TEST_F(AssetLoaderTest, ChapterGroupsLoadTogetherAndStayLoadedThroughUnloadMission) {
  EXPECT_EQ(AssetBundleLoad::GetPrefabName(2), "chapter2_prefabs");
  int calls = 0;
  AssetBundleLoad::AssetBundleLoadByChapter(2, [&] { ++calls; });
  StepUntil([&] { return calls > 0; });
  EXPECT_EQ(calls, 1);
  AssetBundleLoad::AssetBundleLoadByChapter(2, [&] { ++calls; });
  EXPECT_EQ(calls, 2) << "an already loaded chapter answers inside the call";

  engine::LogCapture log;
  // Despite its name this call leaves the chapter's bundles loaded: the prefab bundle is still
  // present and its template can still be fetched afterwards.
  AssetBundleManager::Instance()->UnloadMission();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "UnloadMission"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "add======"));
  EXPECT_TRUE(Asset::HasAb("chapter2_prefabs"));
  EXPECT_NE(AssetBundleManager::Instance()->LoadAsset<engine::Template>("chapter2_prefabs", "Mission2"), nullptr);
}

}  // namespace
