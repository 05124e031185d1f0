// Sprite runs, the flickering overlay and the falling loop.
#include <gtest/gtest.h>

#include "tests/support/temp_world.h"
#include "ui/frame_effects.h"

namespace {

// The tests share four distinct blank sprites, so a recorded frame can be told by pointer and
// reported as its index from 0 to 3. Time moves only when a test steps or advances the fixture's
// world.
class FrameEffectsTest : public ::testing::Test {
 protected:
  FrameEffectsTest() {
    for (int i = 0; i < 4; ++i) sprites.push_back(engine::Sprite::Blank("s" + std::to_string(i), 10, 10));
    canvas = fx.world().CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  // Plays and records the sprite shown at each frame change until `seconds` have passed.
  std::vector<int> Run(PlayFrameBySprites* p, double seconds) {
    std::vector<int> shown;
    std::shared_ptr<engine::Sprite> last;
    auto* image = p->GetComponent<engine::Image>();
    // Only a change of sprite is recorded, so a frame held over many steps counts once. The same
    // sprite shown twice in a row would also count once.
    auto record = [&] {
      if (image->sprite && image->sprite != last) {
        last = image->sprite;
        for (size_t i = 0; i < sprites.size(); ++i)
          if (sprites[i] == last) shown.push_back(static_cast<int>(i));
      }
    };
    // Recording comes before the step so that the sprite set by the activation itself is caught;
    // the call after the loop picks up what the last step changed.
    for (double t = 0; t < seconds; t += engine::World::kDefaultStep) {
      record();
      fx.world().Step();
    }
    record();
    return shown;
  }
  PlayFrameBySprites* Make(PlayFrameType type, int repeat, int count,
                           PlayFrameEndType end = PlayFrameEndType::Disable) {
    auto* go = fx.world().CreateGameObject("Frames", canvas);
    // The object stays inactive while its fields are filled in, because activation starts the run.
    // Each test can still change fields, such as the delay, before it calls SetActive(true).
    go->SetActive(false);
    go->AddComponent<engine::Image>();
    auto* p = go->AddComponent<PlayFrameBySprites>();
    p->m_SpriteList.assign(sprites.begin(), sprites.begin() + count);
    p->m_PlayType = type;
    p->m_RepeatTime = repeat;
    p->m_EndType = end;
    p->m_PlaySpd = 0.1f;
    return p;
  }

  testing_support::WorldFixture fx;
  engine::GameObject* canvas;
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
};

TEST_F(FrameEffectsTest, FrameRunsShowTheFramesInOrderAndThenEnd) {
  struct Case {
    PlayFrameType type;
    int repeat;
    int count;
    std::vector<int> frames;
  };
  // The repeat counts whole runs for Forward but single legs for PingPong. Four sprites with
  // repeat 2 go up 0 1 2 3 and back 2 1 0, without showing the turning sprite twice. Two sprites
  // with repeat 3 give 0 1, then 0, then 1.
  const Case cases[] = {
      {PlayFrameType::Forward, 2, 3, {0, 1, 2, 0, 1, 2}}, {PlayFrameType::Forward, 1, 4, {0, 1, 2, 3}},
      {PlayFrameType::PingPong, 1, 4, {0, 1, 2, 3}},      {PlayFrameType::PingPong, 2, 4, {0, 1, 2, 3, 2, 1, 0}},
      {PlayFrameType::PingPong, 3, 2, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    PlayFrameBySprites* p = Make(c.type, c.repeat, c.count);
    p->gameObject()->SetActive(true);
    // Each frame waits 0.1 s, so six frames need 0.6 s. The extra 0.3 s covers the last wait and
    // would let a surplus frame show up in the record.
    const auto shown = Run(p, 0.1 * static_cast<double>(c.frames.size()) + 0.3);
    EXPECT_EQ(shown, c.frames);
    EXPECT_FALSE(p->gameObject()->activeSelf()) << "the end applies Disable";
  }
}

TEST_F(FrameEffectsTest, APingPongEndsAfterTheLastFramesWait) {
  PlayFrameBySprites* p = Make(PlayFrameType::PingPong, 1, 4);
  p->gameObject()->SetActive(true);
  // Four frames of 0.1 s end at 0.4 s. The checks at 0.38 s and 0.43 s lie on either side of that
  // moment.
  fx.world().Advance(0.38);
  EXPECT_TRUE(p->gameObject()->activeSelf()) << "the fourth frame is still waiting";
  fx.world().Advance(0.05);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(FrameEffectsTest, ANegativeRepeatNeverEndsAndZeroEndsAtOnce) {
  PlayFrameBySprites* endless = Make(PlayFrameType::Forward, -1, 3);
  endless->gameObject()->SetActive(true);
  fx.world().Advance(5);
  EXPECT_TRUE(endless->gameObject()->activeSelf());
  PlayFrameBySprites* bouncing = Make(PlayFrameType::PingPong, -1, 3);
  bouncing->gameObject()->SetActive(true);
  fx.world().Advance(5);
  EXPECT_TRUE(bouncing->gameObject()->activeSelf());

  // No time passes between activation and the check, so a repeat of 0 has to end inside SetActive
  // itself. The same holds below for an empty sprite list, even with a repeat of 2.
  PlayFrameBySprites* none = Make(PlayFrameType::Forward, 0, 3);
  none->gameObject()->SetActive(true);
  EXPECT_FALSE(none->gameObject()->activeSelf());
  PlayFrameBySprites* empty = Make(PlayFrameType::Forward, 2, 0);
  empty->gameObject()->SetActive(true);
  EXPECT_FALSE(empty->gameObject()->activeSelf());
}

TEST_F(FrameEffectsTest, APingPongOfOneSpriteStaysOnIt) {
  PlayFrameBySprites* p = Make(PlayFrameType::PingPong, -1, 1);
  p->gameObject()->SetActive(true);
  // A single sprite leaves no other frame to turn back to. Sampling every 0.05 s for one second,
  // twice per frame wait, would catch an index that left the list.
  for (int i = 0; i < 20; ++i) {
    fx.world().Advance(0.05);
    EXPECT_EQ(p->GetComponent<engine::Image>()->sprite, sprites[0]);
  }
  PlayFrameBySprites* bounded = Make(PlayFrameType::PingPong, 3, 1);
  bounded->gameObject()->SetActive(true);
  fx.world().Advance(0.35);
  EXPECT_FALSE(bounded->gameObject()->activeSelf()) << "each bounce takes one wait";
}

TEST_F(FrameEffectsTest, TheDelayHidesTheImageMeanwhileAndZeroLeavesItAlone) {
  PlayFrameBySprites* p = Make(PlayFrameType::Forward, -1, 2);
  p->m_Delay = 0.5f;
  auto* image = p->GetComponent<engine::Image>();
  p->gameObject()->SetActive(true);
  EXPECT_FALSE(image->enabled());
  EXPECT_FALSE(image->sprite);
  // 0.52 s is just past the 0.5 s delay and well before 0.6 s, when the second sprite is due, so
  // the first one must be showing.
  fx.world().Advance(0.52);
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(image->sprite, sprites[0]);

  PlayFrameBySprites* q = Make(PlayFrameType::Forward, -1, 2);
  // Without a delay the run must not touch the enabled flag, so an image switched off beforehand
  // is still off after the first step.
  q->GetComponent<engine::Image>()->SetEnabled(false);
  q->gameObject()->SetActive(true);
  fx.world().Step();
  EXPECT_FALSE(q->GetComponent<engine::Image>()->enabled());
}

TEST_F(FrameEffectsTest, EndTypesDestroyHideOrKeepTheLastFrame) {
  PlayFrameBySprites* destroyed = Make(PlayFrameType::Forward, 1, 2, PlayFrameEndType::Destroy);
  // The weak reference shows whether the object is gone; the raw pointer must not be used once the
  // world has advanced past the 0.2 s run.
  engine::Ref<engine::GameObject> ref(destroyed->gameObject());
  destroyed->gameObject()->SetActive(true);
  PlayFrameBySprites* kept = Make(PlayFrameType::Forward, 1, 2, PlayFrameEndType::None);
  kept->gameObject()->SetActive(true);
  fx.world().Advance(0.5);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(kept->gameObject()->activeSelf());
  EXPECT_EQ(kept->GetComponent<engine::Image>()->sprite, sprites[1]);
}

TEST_F(FrameEffectsTest, StopKeepsTheCurrentSpriteAndASecondPlayRunsBeside) {
  PlayFrameBySprites* p = Make(PlayFrameType::Forward, -1, 4);
  p->gameObject()->SetActive(true);
  fx.world().Advance(0.15);
  p->Stop();
  auto current = p->GetComponent<engine::Image>()->sprite;
  fx.world().Advance(0.5);
  EXPECT_EQ(p->GetComponent<engine::Image>()->sprite, current);
  EXPECT_EQ(fx.world().routines().Count(), 0u);
  // Play does not replace a run in progress: two calls leave two routines, and one Stop has to end
  // both.
  p->Play();
  p->Play();
  EXPECT_EQ(fx.world().routines().Count(), 2u);
  p->Stop();
  EXPECT_EQ(fx.world().routines().Count(), 0u);
}

TEST_F(FrameEffectsTest, TheFlickerShowsTheMaskForItsTimeBetweenDarkWaits) {
  auto* go = fx.world().CreateGameObject("Flicker");
  go->SetActive(false);
  auto* mask = fx.world().CreateGameObject("Mask");
  mask->SetActive(false);
  auto* f = go->AddComponent<FlickerScreen>();
  // The mask is dark for 1 s and lit for 0.2 s. The checks fall at 0.95, 1.05, 1.25 and 2.2 s:
  // dark, lit, dark, and lit again as the second wait runs out.
  f->m_WaitTime = 1.0f;
  f->m_FlickerTime = 0.2f;
  f->m_Mask = mask;
  go->SetActive(true);
  fx.world().Advance(0.95);
  EXPECT_FALSE(mask->activeSelf());
  fx.world().Advance(0.1);
  EXPECT_TRUE(mask->activeSelf());
  fx.world().Advance(0.2);
  EXPECT_FALSE(mask->activeSelf());
  fx.world().Advance(0.95);
  EXPECT_TRUE(mask->activeSelf());
  // The mask is a separate object, so switching off the flicker ends its loop but leaves the
  // mask's own active flag as it stood.
  go->SetActive(false);
  fx.world().Advance(3);
  EXPECT_TRUE(mask->activeSelf()) << "stopped where it was";
}

TEST_F(FrameEffectsTest, TheFallRestsAtTheStartThenFallsAndRestsAtTheEnd) {
  auto* go = fx.world().CreateGameObject("Drop", canvas);
  go->SetActive(false);
  auto* fall = go->AddComponent<FallAnim>();
  fall->m_Trans = engine::RectTransform::Of(go);
  fall->StartPoint = {0, 100};
  fall->EndPoint = {0, -100};
  fall->LoopTime = 2;
  go->SetActive(true);
  auto y = [&] { return fall->m_Trans->anchoredPosition().y; };
  // With a loop time of 2 s the drop rests until 0.6 s, falls until 1.0 s and rests until 2.0 s.
  // The checks come at 0.55, 0.8, 1.05 and 1.98 s, and the last 0.02 s completes the loop, so the
  // second pass must find the drop back at the start.
  for (int cycle = 0; cycle < 2; ++cycle) {
    EXPECT_NEAR(y(), 100, 1e-3);
    fx.world().Advance(0.55);
    EXPECT_NEAR(y(), 100, 1e-3) << "0.6 s at the start point";
    fx.world().Advance(0.25);
    EXPECT_LT(y(), 100);
    EXPECT_GT(y(), -100);
    fx.world().Advance(0.25);
    EXPECT_NEAR(y(), -100, 1e-3) << "a 0.4 s fall";
    fx.world().Advance(0.93);
    EXPECT_NEAR(y(), -100, 1e-3) << "resting until 1.4 s after the fall began";
    fx.world().Advance(0.02);
  }
  go->SetActive(false);
  const float stopped = y();
  fx.world().Advance(3);
  EXPECT_FLOAT_EQ(y(), stopped);
}

}  // namespace
