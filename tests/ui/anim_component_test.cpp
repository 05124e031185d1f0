// Tween-sequence animation components, legacy clip wrappers and the animation-event helpers.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "tests/support/temp_world.h"
#include "ui/anim_components.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

namespace animtest {
// Counts how often a touch blocker is switched on.
class EnableCounter : public engine::Behaviour {
 public:
  // Goes up on each switch-on and never down, so a block that came and went inside one call still
  // shows, where activeSelf alone would read false.
  int enables = 0;
  void OnEnable() override { ++enables; }
};
}  // namespace animtest

QUORVAN_COMPONENT(animtest::EnableCounter, engine::Behaviour);

namespace {

using engine::Vector2;
using engine::Vector3;

// Builds a UIRoot with its two touch blockers and a canvas holding one animated object. A test
// fills anim->m_AnimInfos, calls InitSequence to build the tween from it, then plays it and moves
// the world's clock on by hand. OnEndCall feeds `ends`, so a test can tell one completion from
// two.
class AnimComponentTest : public ::testing::Test {
 protected:
  AnimComponentTest() {
    // UiLinks is reached without an instance, so links from an earlier test must not carry over
    // into this one's world.
    UiLinks::Reset();
    auto* rootGo = fx.world().CreateGameObject("UIRoot");
    auto* root = rootGo->AddComponent<UIRoot>();
    auto blocker = [&](const char* name) {
      auto* go = fx.world().CreateGameObject(name, rootGo);
      // Off before the EnableCounter is added, so the set-up itself is not counted as a block.
      go->SetActive(false);
      return go;
    };
    gameTouch = blocker("GameTouch");
    uiTouch = blocker("UITouch");
    gameBlocks = gameTouch->AddComponent<animtest::EnableCounter>();
    uiBlocks = uiTouch->AddComponent<animtest::EnableCounter>();
    // Both blockers are assigned before Init runs on the root.
    root->m_GameTouchGo = gameTouch;
    root->m_UITouchGo = uiTouch;
    root->Init();
    auto* canvas = fx.world().CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    obj = fx.world().CreateGameObject("Door", canvas);
    rect = engine::RectTransform::Of(obj);
    anim = obj->AddComponent<AnimationComponent>();
    anim->OnEndCall = [this] { ++ends; };
  }
  ~AnimComponentTest() override {
    // This body runs before the members are destroyed, so the links and the UIRoot instance are
    // dropped while the world in `fx` still exists.
    UiLinks::Reset();
    quorvan::singleton_kit::ForgetInstances<UIRoot>();
  }
  // One step aimed at `rect`. Fade kinds also need their m_Image or m_CanvasGroup, which the test
  // sets on the result.
  AnimComInfo Step(AnimType type, Vector3 value, float time, float delay = 0, int* counter = nullptr) {
    AnimComInfo info;
    info.m_AnimType = type;
    info.m_Trans = rect;
    info.m_Value = value;
    info.m_Time = time;
    info.m_Delay = delay;
    // The pointer is captured by value, so the counter it points to must outlive the play.
    if (counter) info.m_CallBack.m_CallBackEvent.AddListener([counter] { ++*counter; });
    return info;
  }

  // Owns the world in which the objects behind the raw pointers below live; none of them may be
  // used once it is gone.
  testing_support::WorldFixture fx;
  engine::GameObject* obj;
  engine::RectTransform* rect;
  AnimationComponent* anim;
  int ends = 0;
  engine::GameObject* gameTouch;
  engine::GameObject* uiTouch;
  animtest::EnableCounter* gameBlocks;
  animtest::EnableCounter* uiBlocks;
};

TEST_F(AnimComponentTest, NoStepsCompletesAtOnceWithoutBlockingTouch) {
  anim->InitSequence();
  anim->PlayTweener();
  EXPECT_EQ(ends, 1);
  // The counter shows the blocker was never switched on, not merely that it is off again by now.
  EXPECT_EQ(gameBlocks->enables, 0);
  EXPECT_FALSE(gameTouch->activeSelf());
}

TEST_F(AnimComponentTest, AppendModeIgnoresDelaysAndBlocksTouchUntilTheEnd) {
  int first = 0, second = 0;
  anim->m_AnimInfos = {Step(AnimType::Move, {100, 0, 0}, 0.5f, 3, &first),
                       Step(AnimType::Move, {100, 50, 0}, 0.5f, 7, &second)};
  anim->InitSequence();
  // 0.5 + 0.5; with the delays of 3 and 7 counted it would be 11.
  EXPECT_FLOAT_EQ(anim->m_Tweener.Duration(), 1.0f);
  anim->PlayTweener();
  EXPECT_TRUE(gameTouch->activeSelf()) << "game touch blocked while it plays";
  // At 0.6 the first step is over and the second is 0.1 in. Both have x = 100 as their target, so
  // x has already settled while y still moves.
  fx.world().Advance(0.6);
  EXPECT_EQ(first, 1) << "the step's event fires right after it ends";
  EXPECT_EQ(second, 0);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 100);
  EXPECT_EQ(ends, 0);
  fx.world().Advance(0.5);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(100, 50));
  EXPECT_FALSE(gameTouch->activeSelf());
}

TEST_F(AnimComponentTest, InsertModeRunsTheKthEntrysEventOnTheKthCompletion) {
  engine::LogCapture log;
  int firstEntry = 0, secondEntry = 0;
  std::vector<int> order;
  auto a = Step(AnimType::Move, {100, 0, 0}, 1.0f, 0, nullptr);
  a.m_CallBack.m_CallBackEvent.AddListener([&] { ++firstEntry, order.push_back(1); });
  auto b = Step(AnimType::Scale, {2, 2, 1}, 0.3f, 0.2f, nullptr);
  b.m_CallBack.m_CallBackEvent.AddListener([&] { ++secondEntry, order.push_back(2); });
  // Selects insert mode, where steps overlap and each delay counts as a start time: the scale runs
  // from 0.2 to 0.5, the move from 0 to 1.0.
  anim->m_SequenceType = 1;
  anim->m_AnimInfos = {a, b};
  anim->InitSequence();
  anim->PlayTweener();
  // Falls between the two ends, 0.5 and 1.0, so exactly one step has completed.
  fx.world().Advance(0.55);
  // The scale step (second in the list) finished first and ran the first entry's event.
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Tweener Fade OnComplete"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Tweener Move OnComplete"));
  fx.world().Advance(0.5);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Tweener Move OnComplete"));
  // Counts completions and picks the entry whose event runs next; it stands past the last entry
  // once both are done.
  EXPECT_EQ(anim->index, 2);
  EXPECT_EQ(ends, 1);
}

// The punch's 2.0 adds nothing to the total: 0.5 remains, not 2.5.
TEST_F(AnimComponentTest, APunchRotateStepPlaysNothingAndTakesNoTime) {
  anim->m_AnimInfos = {Step(AnimType::PunchRotate, {0, 0, 90}, 2.0f), Step(AnimType::Move, {40, 0, 0}, 0.5f)};
  anim->InitSequence();
  EXPECT_FLOAT_EQ(anim->m_Tweener.Duration(), 0.5f);
}

TEST_F(AnimComponentTest, EachKindDrivesItsTargetToItsEndValue) {
  auto* image = obj->AddComponent<engine::Image>();
  auto* group = obj->AddComponent<engine::CanvasGroup>();
  // A fade takes its target alpha from the z of m_Value; x and y are left at 0 here.
  AnimComInfo fade = Step(AnimType::Fade, {0, 0, 0.25f}, 0.2f);
  fade.m_Image = image;
  AnimComInfo groupFade = Step(AnimType::FadeCanvasGroup, {0, 0, 0.5f}, 0.2f);
  groupFade.m_CanvasGroup = group;
  anim->m_AnimInfos = {Step(AnimType::Move, {10, 20, 0}, 0.2f),
                       Step(AnimType::Scale, {2, 3, 1}, 0.2f),
                       Step(AnimType::RotateFast, {0, 0, 45}, 0.2f),
                       Step(AnimType::Rotate, {0, 0, 10}, 0.2f),
                       fade,
                       groupFade,
                       Step(AnimType::Jump, {5, 6, 0}, 0.2f)};
  anim->InitSequence();
  // Brings the whole sequence to its end without advancing the clock. Steps still apply in list
  // order, so the jump's (5, 6) replaces the move's (10, 20).
  anim->SetComplete();
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(rect->localPosition().x, 5, 1e-4) << "the jump ends on its target";
  EXPECT_NEAR(rect->localPosition().y, 6, 1e-4);
  EXPECT_EQ(rect->localScale(), Vector3(2, 3, 1));
  EXPECT_NEAR(rect->localEulerAngles().z, 55, 1e-3) << "45, then 10 more about its own axis";
  EXPECT_FLOAT_EQ(image->color.a, 0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
}

TEST_F(AnimComponentTest, ASequenceAlreadyAtItsEndCompletesAtOnceWhenPlayed) {
  anim->m_AnimInfos = {Step(AnimType::Move, {40, 0, 0}, 0.5f)};
  anim->InitSequence();
  anim->SetComplete();
  EXPECT_EQ(ends, 1);
  // Nothing is left to play, so the end call has to come from within PlayTweener itself: the
  // second of the two.
  anim->PlayTweener();
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(gameTouch->activeSelf()) << "touch is never left blocked";
  // Lets frames pass, in case a blocker is switched on late.
  fx.world().Step(5);
  EXPECT_FALSE(gameTouch->activeSelf());
}

TEST_F(AnimComponentTest, TheCompleteCallRunsBeforeTheEndCallAndTheEndCallStays) {
  std::vector<std::string> calls;
  anim->m_CompleteCall.m_CallBackEvent.AddListener([&] { calls.push_back("complete"); });
  // Replaces the fixture's handler, so `ends` stays 0 in this test.
  anim->OnEndCall = [&] { calls.push_back("end"); };
  anim->InitSequence();
  anim->PlayTweener();
  // An empty sequence completes inside each call; the second play shows that neither handler is
  // used up by the first.
  anim->PlayTweener();
  EXPECT_EQ(calls, (std::vector<std::string>{"complete", "end", "complete", "end"}));
}

// ---- legacy clips ----

class LegacyClipTest : public AnimComponentTest {
 protected:
  LegacyClipTest() {
    film = fx.world().CreateGameObject("Film");
    film->SetActive(false);
    auto clip = engine::AnimationClip::Create("Film", 2);
    clip->AddEvent(2, "AnimEnd");
    legacy = film->AddComponent<engine::Animation>();
    legacy->clip = clip;
    // Otherwise showing the object could start the clip without PlayAnim.
    legacy->playAutomatically = false;
    base = film->AddComponent<AnimBase>();
  }
  engine::GameObject* film;
  engine::Animation* legacy;
  AnimBase* base;
};

TEST_F(LegacyClipTest, PlayOnAnInactiveObjectShowsItAndItsEndEventRunsTheCallback) {
  int done = 0;
  base->PlayAnim([&] { ++done; });
  EXPECT_TRUE(film->activeSelf());
  EXPECT_TRUE(base->isPlaying);
  // The test never assigns m_anim; AnimBase finds the Animation on its own object.
  EXPECT_TRUE(base->m_anim == legacy);
  fx.world().Advance(1.0);
  EXPECT_EQ(done, 0);
  // 1.0 + 1.2 = 2.2, just past the event at 2.
  fx.world().Advance(1.2);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(base->isPlaying);
  ASSERT_TRUE(base->m_callback) << "the callback stays set";
}

TEST_F(LegacyClipTest, TheEngineAnimationBlocksInterfaceTouchUntilTheClipsEndEvent) {
  auto* player = obj->AddComponent<EngineAnimComponent>();
  player->m_Anim = base;
  int done = 0;
  player->PlayAnim([&] { ++done; });
  EXPECT_TRUE(uiTouch->activeSelf());
  fx.world().Advance(1.5);
  EXPECT_TRUE(uiTouch->activeSelf());
  // The checks stand at 1.5 and 2.5, either side of the event at 2.
  fx.world().Advance(1.0);
  EXPECT_FALSE(uiTouch->activeSelf());
  EXPECT_EQ(done, 1);
}

TEST_F(LegacyClipTest, AnEngineAnimationWithoutAClipDoesNotLeaveTouchBlocked) {
  auto* player = obj->AddComponent<EngineAnimComponent>();
  int done = 0;
  // m_Anim was left unset, so no end event can ever come: the blocker goes on and off, and the
  // callback runs, within this one call.
  player->PlayAnim([&] { ++done; });
  EXPECT_EQ(uiBlocks->enables, 1);
  EXPECT_FALSE(uiTouch->activeSelf());
  EXPECT_EQ(done, 1);
}

TEST_F(AnimComponentTest, AnimCtrSwitchesItsListsAndThenItsOwnObjectOff) {
  auto* holder = fx.world().CreateGameObject("Ctr");
  auto* ctr = holder->AddComponent<AnimCtr>();
  auto* off = fx.world().CreateGameObject("Off");
  auto* on = fx.world().CreateGameObject("On");
  on->SetActive(false);
  // The null entries must be skipped, not end the walk: in the second list the real object comes
  // after the null.
  ctr->m_SetObjOff = {off, nullptr};
  ctr->m_SetObjOn = {nullptr, on};
  ctr->animEnd();
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(holder->activeSelf());
}

}  // namespace
