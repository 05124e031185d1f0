// The interface root on the real template: the screen rule, the fades and the touch blocker,
// the texts, the map image.
#include <cmath>

#include "engine/tween/shortcuts.h"
#include "tests/support/game_fixture.h"

namespace {

using ui_testing::GameFixture;

class RootTest : public GameFixture {};

TEST_F(RootTest, TheStartedGameHoldsTheRealRootUnderTheGameManagerWithEveryReference) {
  StartGame();
  UIRoot* r = UIRoot::Instance();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->gameObject()->parent(), GameManager::Instance()->gameObject());
  EXPECT_TRUE(r->m_Canvas);
  EXPECT_TRUE(r->m_FloatingTrans);
  ASSERT_EQ(r->m_WindowPanels.size(), 3u);
  for (const auto& layer : r->m_WindowPanels) EXPECT_TRUE(layer);
  EXPECT_TRUE(r->m_Guide && r->m_Limit && r->m_SkipAnimMgr);
  EXPECT_TRUE(r->m_Transition && r->m_TransitionText && r->_MissionTransion);
  EXPECT_TRUE(r->m_GameTouchGo && r->m_UITouchGo && r->m_Back && r->m_BagPopClose);
  EXPECT_TRUE(r->m_PopParent && r->m_PopScaleTrans && r->m_BagPopParent && r->m_BagPopScaleTrans);
  EXPECT_TRUE(r->m_PopMask && r->m_BagPopMask && r->m_MissionPanel && r->Camera1 && r->Camera2);
  EXPECT_EQ(r->m_FullScreenSize, engine::Vector2(640, 1136));
  // The title sits on its layer.
  WindowBase* title = WindowManager::Instance()->FindWindow(WindowName::Window_Start);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->gameObject()->parent(), Layer(Depth::Down)->gameObject());
}

TEST_F(RootTest, ScreenRulePullsCamerasBackOnlyOnScreensNarrowerThanTheDesign) {
  StartGame();
  auto tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>(AssetBundleNames::prefabs, "UIRoot");
  ASSERT_TRUE(tmpl);
  struct Row {
    int w, h;
    float factor;
    bool moved;
  };
  for (const Row& row :
       {Row{1080, 2340, 1.22066f, true}, Row{720, 1280, 1.00156f, true}, Row{750, 1334, 1.00210f, true},
        Row{768, 1024, 0.75117f, false}, Row{640, 1136, 1.0f, false}}) {
    SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
    world().facts().screenWidth = row.w;
    world().facts().screenHeight = row.h;
    engine::GameObject* copy = tmpl->Instantiate(GameManager::Instance()->gameObject()->transform());
    auto* r = copy->GetComponent<UIRoot>();
    const float z1 = r->Camera1->position().z, z2 = r->Camera2->position().z;
    r->Init();
    EXPECT_NEAR(r->m_ScreenAspect, row.factor, 1e-4f);
    const float expect = row.moved ? UIRoot::kDesignAspect / (float(row.w) / float(row.h)) : 1.0f;
    EXPECT_NEAR(r->Camera1->position().z, z1 * expect, 1e-3f);
    EXPECT_NEAR(r->Camera2->position().z, z2 * expect, 1e-3f);
    engine::DestroyImmediate(copy);
  }
}

TEST_F(RootTest, ShowBlackAtOnceRunsItsCallbackAtOnceAndBlocksUntilAHideBlackEnds) {
  StartGame();
  int called = 0;
  root().ShowBlack(0, [&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(root().m_Transition->gameObject()->activeSelf());
  EXPECT_EQ(root().m_Transition->color, engine::Color(0, 0, 0, 1));
  EXPECT_TRUE(root().m_UITouchGo->activeSelf());
  Advance(2);
  EXPECT_TRUE(root().m_UITouchGo->activeSelf()) << "nothing but a HideBlack unblocks";
  int hidden = 0;
  root().HideBlack(0.5f, [&] {
    ++hidden;
    EXPECT_TRUE(root().m_UITouchGo->activeSelf()) << "the callback runs before touch comes back";
  });
  Advance(0.3);
  EXPECT_TRUE(root().m_UITouchGo->activeSelf());
  Advance(0.4);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(root().m_UITouchGo->activeSelf());
  EXPECT_FALSE(root().m_Transition->gameObject()->activeSelf());
  EXPECT_FALSE(root().m_Transition->raycastTarget);
}

TEST_F(RootTest, ShowBlackOverTimeWithoutCallbackEndsOpaqueAndCallsNothing) {
  StartGame();
  root().ShowBlack(0.5f, nullptr);
  Advance(0.25);
  EXPECT_GT(root().m_Transition->color.a, 0.3f);
  EXPECT_LT(root().m_Transition->color.a, 0.7f) << "a linear fade";
  Advance(0.4);
  EXPECT_EQ(root().m_Transition->color, engine::Color(0, 0, 0, 1));
  EXPECT_TRUE(root().m_Transition->raycastTarget);
  EXPECT_TRUE(root().m_UITouchGo->activeSelf());
}

TEST_F(RootTest, ShowBlackInterruptingHideBlackKeepsTheInterfaceBlocked) {
  StartGame();
  root().ShowBlack(0, nullptr);
  int hideDone = 0, showDone = 0;
  root().HideBlack(1.0f, [&] { ++hideDone; });
  Advance(0.3);
  root().ShowBlack(0.5f, [&] { ++showDone; });
  EXPECT_EQ(hideDone, 1) << "the interrupted fade ends at once";
  EXPECT_TRUE(root().m_UITouchGo->activeSelf());
  Advance(0.7);
  EXPECT_EQ(showDone, 1);
  EXPECT_TRUE(root().m_UITouchGo->activeSelf());
  EXPECT_TRUE(root().m_Transition->gameObject()->activeSelf());
  EXPECT_EQ(root().m_Transition->color, engine::Color(0, 0, 0, 1));
}

TEST_F(RootTest, MissionFadeLeavesTheBlockersAlone) {
  StartGame();
  int done = 0;
  root().ShowMissionTransion(0.5f, [&] { ++done; });
  Advance(0.6);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(root()._MissionTransion->color, engine::Color(0, 0, 0, 1));
  EXPECT_FALSE(root().m_UITouchGo->activeSelf());
  root().HideMissionTransion(0.4f, [&] { ++done; });
  Advance(0.5);
  EXPECT_EQ(done, 2);
  EXPECT_FALSE(root()._MissionTransion->gameObject()->activeSelf());
}

TEST_F(RootTest, TopTextStaysThreeSecondsAfterTheLatestCallAndShowsUnknownIdsAsThey) {
  StartGame();
  root().ShowTop("no_such_text_id");
  EXPECT_EQ(root().m_TopText->text, "no_such_text_id");
  EXPECT_TRUE(root().m_TopText->enabled());
  EXPECT_TRUE(root().m_TopMaskBg->enabled());
  Advance(2);
  root().ShowTop("535");
  EXPECT_NE(root().m_TopText->text, "535") << "a known id shows its language text";
  Advance(2);
  EXPECT_TRUE(root().m_TopText->enabled()) << "4 s after the first, 2 s after the second";
  Advance(1.2);
  EXPECT_FALSE(root().m_TopText->enabled());
  EXPECT_FALSE(root().m_TopMaskBg->enabled());
}

TEST_F(RootTest, FloatingTextSizesItsBoxAndOnlyARestartMovesIt) {
  StartGame();
  engine::RectTransform* box = root().m_FloatingTrans.Get();
  // At rest at the end of its rise until the first notice replays it.
  const float yEnd = box->localPosition().y;
  EXPECT_NEAR(root().m_FloatingText->color.a, 0, 1e-4f);
  root().ShowFloatingText("hello", false);
  EXPECT_EQ(root().m_FloatingText->text, "hello");
  EXPECT_FLOAT_EQ(box->sizeDelta().x, root().m_FloatingText->preferredWidth() + 50);
  EXPECT_GT(box->sizeDelta().y, 50 + 0.5f * root().m_FloatingText->fontSize);
  // A line wider than the last notice's box stays one line: its height is measured at its own width.
  const float oneLine = box->sizeDelta().y;
  root().ShowFloatingText("a notice much longer than hello", false);
  EXPECT_FLOAT_EQ(box->sizeDelta().x, root().m_FloatingText->preferredWidth() + 50);
  EXPECT_FLOAT_EQ(box->sizeDelta().y, oneLine);
  Advance(1);
  EXPECT_FLOAT_EQ(box->localPosition().y, yEnd) << "unmoved without a restart";
  root().ShowFloatingText(TextID::BtnYes, true);
  EXPECT_NE(root().m_FloatingText->text, "");
  Step();
  EXPECT_LT(box->localPosition().y, yEnd - 180) << "the restart starts from the first start values";
  EXPECT_GT(root().m_FloatingBg->color.a, 0.5f);
  Advance(1);
  EXPECT_GT(root().m_FloatingText->color.a, 0.9f) << "still read on its solid plate a second on";
  EXPECT_GT(root().m_FloatingBg->color.a, 0.9f);
  Advance(2.1);
  EXPECT_NEAR(box->localPosition().y, yEnd, 1e-3f);
  EXPECT_NEAR(root().m_FloatingText->color.a, 0, 1e-4f);
}

constexpr const char* kMapTemplate = R"({"name": "Mission1Map", "rect": {"size": [400, 600]},
  "components": [{"type": "Animator"}],
  "children": [{"name": "Btn", "rect": {"size": [400, 600]},
    "components": [{"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Button"}]}]})";

TEST_F(RootTest, MapImageRunsItsActionOnceAtPoint34AndANewChapterReplacesTheOldImage) {
  PackTemplates("chapter1_prefabs", {{"Mission1Map", kMapTemplate}});
  StartGame();
  LoadBundle("chapter1_prefabs");
  root().InitMapImgAnimator("Mission1Map");
  ASSERT_TRUE(root().m_MapImgAnimator);
  engine::Ref<engine::GameObject> first(root().m_MapImgAnimator->gameObject());
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(first->parent(), Layer(Depth::Top)->gameObject());
  root().InitMapImgAnimator("Mission1Map");
  Step();
  EXPECT_FALSE(first) << "the previous map image is destroyed";
  engine::GameObject* image = root().m_MapImgAnimator->gameObject();

  int acted = 0;
  root().ShowMapImg("open", [&] { ++acted; });
  EXPECT_TRUE(image->activeSelf());
  auto* button = image->GetComponentInChildren<engine::Button>(true);
  ASSERT_NE(button, nullptr);
  Advance(0.6);
  button->onClick.Invoke();
  Advance(0.1);
  button->onClick.Invoke();  // a second tap while it turns away
  Advance(0.2);
  EXPECT_TRUE(image->activeSelf());
  EXPECT_EQ(acted, 0);
  Advance(0.05);  // 0.35 s after the first tap
  EXPECT_FALSE(image->activeSelf());
  EXPECT_EQ(acted, 1);
  Advance(0.5);
  EXPECT_EQ(acted, 1) << "the action runs once however often the image is tapped";
}

TEST_F(RootTest, AMissingMapImageIsLoggedAndNothingChanges) {
  StartGame();
  engine::LogCapture log;
  root().InitMapImgAnimator("Mission9Map");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Mission9Map"));
  EXPECT_FALSE(root().m_MapImgAnimator);
}

}  // namespace
