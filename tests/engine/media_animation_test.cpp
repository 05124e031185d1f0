/*
 * Checks animation curves by hand-computed values, and then the two players of clips, Animator and
 * the legacy Animation, by stepping a test world. The player tests share a fixture with one object
 * that carries an Animator and a probe component. Play chooses a state and a starting point, and
 * stepping the world is what moves time on. Events that time passes over call the probe's
 * registered methods by name, and the probe keeps them as text for the tests to compare. The later
 * tests ask whether some motion is still on its way to an end, and whether a curve reaches the
 * property registered for it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/media/animator.h"
#include "tests/support/temp_world.h"

using namespace engine;

namespace {

// Receives animation events through the registry.
class EventProbe : public Behaviour {
 public:
  // Calls in the order they came, with their arguments: an event "Hit" with 3 becomes "Hit 3".
  // Comparing the whole list catches events that are lost, doubled or out of order.
  std::vector<std::string> got;
  void Hit(int v) { got.push_back("Hit " + std::to_string(v)); }
  void Begin() { got.push_back("Begin"); }
  void Say(std::string s) { got.push_back("Say " + s); }
  void End() { got.push_back("End"); }
};

}  // namespace

// Clips name their events by text, so each handler has to be listed here to be found.
QUORVAN_COMPONENT(EventProbe, Behaviour, METHOD(Hit), METHOD(Begin), METHOD(Say), METHOD(End));

namespace {

TEST(MediaCurve, HermiteKeysAgainstHandComputedValues) {
  struct Case {
    AnimationCurve curve;
    float t;
    float expected;
  };
  // The last two numbers of a key are its slopes on the way in and on the way out. This curve
  // leaves its first key with slope 2 and arrives flat at the second.
  AnimationCurve slope({Keyframe(0, 0, 0, 2), Keyframe(2, 1, 0, 0)});
  // An infinite slope makes a step: the value stays 3 until the next key is reached.
  AnimationCurve step({Keyframe(0, 3, 0, INFINITY), Keyframe(1, 5, 0, 0)});
  // At 1.25 the looping copy wraps to 0.25 and gives 0.15625. The ping-pong one runs backwards to
  // 0.75, where -2s^3 + 3s^2 is 0.84375.
  AnimationCurve loop = AnimationCurve::EaseInOut(0, 0, 1, 1);
  loop.SetPostWrapMode(WrapMode::Loop);
  AnimationCurve pingPong = AnimationCurve::EaseInOut(0, 0, 1, 1);
  pingPong.SetPostWrapMode(WrapMode::PingPong);
  const Case cases[] = {
      {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},  // -2s^3 + 3s^2
      {AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
      {AnimationCurve::Linear(0, 2, 4, 10), 1.0f, 4.0f},
      {slope, 1.0f, 1.0f},  // h10 * dt * 2 + h01 = 0.125 * 4 + 0.5
      {step, 0.99f, 3.0f},
      {loop, 1.25f, 0.15625f},
      {pingPong, 1.25f, 0.84375f},
      {AnimationCurve::EaseInOut(0, 0, 1, 1), 5.0f, 1.0f},
      {AnimationCurve::EaseInOut(0, 0, 1, 1), -1.0f, 0.0f},
      {AnimationCurve(), 0.5f, 0.0f},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(cases[i].curve.Evaluate(cases[i].t), cases[i].expected, 1e-5) << "case " << i;
}

class AnimatorTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    go = world().CreateGameObject("Banner");
    probe = go->AddComponent<EventProbe>();
    // A clip of one second that does not loop. The events at 0.3 and 0.31 are close enough to fall
    // within one frame of 0.25.
    auto once = AnimationClip::Create("show", 1.0f);
    once->AddEvent(0.0f, "Begin");
    once->AddEvent(0.3f, "Hit", 3);
    once->AddEvent(0.31f, "Hit", 31);
    once->AddEvent(1.0f, "End");
    // With a curve the clip counts as motion; a clip of events alone is taken for a timer by
    // AnyPlayingToAnEnd.
    once->SetCurve("", "EventProbe", "m_Shown", AnimationCurve::Linear(0, 0, 1, 1));
    // Half a second long, and the last argument makes it loop.
    auto looping = AnimationClip::Create("shake", 0.5f, true);
    looping->SetCurve("", "EventProbe", "m_Shown", AnimationCurve::Linear(0, 0, 0.5f, 1));
    looping->AddEvent(0.1f, "Say", std::string("tick"));
    controller = AnimatorController::Create("banner");
    // The states have names other than their clips' "show" and "shake". Play, IsName and
    // onStateEnd all go by the state's name.
    controller->AddState("地图名字动画", once).AddState("手机晃动动画", looping);
    animator = go->AddComponent<Animator>();
    animator->controller = controller;
  }
  GameObject* go = nullptr;
  EventProbe* probe = nullptr;
  Animator* animator = nullptr;
  // Kept so that single tests can add states after the animator has been given the controller.
  std::shared_ptr<AnimatorController> controller;
};

TEST_F(AnimatorTest, EventsFireOncePerPassAtTheirTimesEvenWhenAFrameStepsOverThem) {
  std::vector<std::string> ends;
  animator->onStateEnd = [&](const std::string& s, int layer) { ends.push_back(s + "/" + std::to_string(layer)); };
  animator->Play("地图名字动画", 0, 0);
  // One frame of 0.25 seconds. The event at time 0 belongs to this first frame.
  world().Step(1, 0.25);
  EXPECT_EQ(probe->got, (std::vector<std::string>{"Begin"}));
  world().Step(1, 0.25);  // 0.3 and 0.31 both lie inside this frame
  EXPECT_EQ(probe->got, (std::vector<std::string>{"Begin", "Hit 3", "Hit 31"}));
  // Takes the time from 0.5 to well past the end at 1.0, so End and the state's end must each be
  // told once and not again in the frames after it.
  world().Step(4, 0.25);
  EXPECT_EQ(probe->got, (std::vector<std::string>{"Begin", "Hit 3", "Hit 31", "End"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"地图名字动画/0"}));
  EXPECT_FLOAT_EQ(animator->GetCurrentClipLength(0), 1.0f);

  probe->got.clear();
  // The start is a fraction of the clip, so 0.5 is half a second in.
  animator->Play("地图名字动画", 0, 0.5f);  // from the middle: the early events are behind it
  world().Step(3, 0.25);
  EXPECT_EQ(probe->got, (std::vector<std::string>{"End"}));
}

TEST_F(AnimatorTest, LoopingStateFiresEachPassAndSpeedZeroHolds) {
  animator->Play("手机晃动动画", 0, 0);
  // With a length of 0.5, the ticks fall at 0.1, 0.6 and 1.1, all before 1.2.
  world().Step(1, 1.2);  // three passes begin within this frame
  EXPECT_EQ(probe->got.size(), 3u);
  EXPECT_EQ(probe->got[0], "Say tick");
  animator->SetSpeed(0);
  const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // At normal speed these 1.25 seconds would bring two more ticks, at 1.6 and 2.1.
  world().Step(5, 0.25);
  EXPECT_EQ(probe->got.size(), 3u);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
  animator->SetSpeed(1);
  // Playing the state that is already current must start it again. The time is checked with no
  // step between, so the reset has to happen within Play.
  animator->Play("手机晃动动画", 0, 0);  // reset to time 0, as the phone button does
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("手机晃动动画"));
}

TEST_F(AnimatorTest, UnknownStateIsLoggedAndDisabledAnimatorsStandStill) {
  LogCapture capture;
  animator->Play("missing");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "missing"));
  animator->Play("地图名字动画", 0, 0);
  animator->SetEnabled(false);
  // Two seconds, twice the clip's length. Not even the event at time 0 may arrive, so Play itself
  // must not send it.
  world().Step(8, 0.25);
  EXPECT_TRUE(probe->got.empty());
}

TEST_F(AnimatorTest, LegacyAnimationPlaysItsDefaultClipAndReportsState) {
  GameObject* film = world().CreateGameObject("Film");
  auto* p = film->AddComponent<EventProbe>();
  auto* anim = film->AddComponent<Animation>();
  auto clip = AnimationClip::Create("film", 2.0f);
  clip->AddEvent(2.0f, "End");
  anim->clip = clip;
  // Switched off before any frame is stepped, so that the clip starts only through Play.
  anim->playAutomatically = false;
  EXPECT_FALSE(anim->IsPlaying());
  ASSERT_TRUE(anim->Play());
  world().Step(2, 0.5);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_FLOAT_EQ(anim->state().time, 1.0f);
  EXPECT_FLOAT_EQ(anim->state().length, 2.0f);
  // Goes from 1.0 to 2.5 seconds, past the end. An event placed exactly at the clip's length must
  // still fire, and only once.
  world().Step(3, 0.5);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(p->got, (std::vector<std::string>{"End"}));
}

// Motion that comes to an end, as a picture of a screen at rest waits for: a state that does not
// loop until its end, never one that loops or stands at speed 0, nor a disabled animator's.
TEST_F(AnimatorTest, AStateThatEndsIsUnderWayUntilItsEndAndALoopNever) {
  // The service answers for the animators of the whole world, where PlayingToAnEnd answers for
  // one.
  auto& system = world().Service<AnimationSystem>();
  EXPECT_FALSE(system.AnyPlayingToAnEnd()) << "nothing played yet";
  animator->Play("地图名字动画", 0, 0);
  world().Step(1, 0.25);
  EXPECT_TRUE(animator->PlayingToAnEnd());
  EXPECT_TRUE(system.AnyPlayingToAnEnd());
  // The filter returns true for a behaviour that counts. It turns down the only one playing here,
  // so nothing is left.
  EXPECT_FALSE(system.AnyPlayingToAnEnd([&](const Behaviour& b) { return &b != animator; }))
      << "left out by the caller";
  animator->SetSpeed(0);
  EXPECT_FALSE(system.AnyPlayingToAnEnd()) << "held at speed 0";
  animator->SetSpeed(1);
  // No frame was stepped at speed 0, so the clip goes on from 0.25 and reaches 1.25, past its end.
  world().Step(4, 0.25);
  EXPECT_FALSE(system.AnyPlayingToAnEnd()) << "at its end";
  animator->Play("手机晃动动画", 0, 0);
  world().Step(3, 0.25);
  EXPECT_FALSE(system.AnyPlayingToAnEnd()) << "a loop is the screen's own";
  // This state would count as under way, so the answer below depends on the animator being
  // disabled.
  animator->Play("地图名字动画", 0, 0);
  animator->SetEnabled(false);
  EXPECT_FALSE(system.AnyPlayingToAnEnd()) << "disabled";

  // The first animator stays disabled from here on, so the system's answers depend on this clip
  // alone.
  GameObject* film = world().CreateGameObject("Film");
  auto* anim = film->AddComponent<Animation>();
  anim->clip = AnimationClip::Create("film", 1.0f);
  anim->clip->SetCurve("", "EventProbe", "m_Shown", AnimationCurve::Linear(0, 0, 1, 1));
  anim->playAutomatically = false;
  ASSERT_TRUE(anim->Play());
  world().Step(1, 0.25);
  EXPECT_TRUE(system.AnyPlayingToAnEnd()) << "a legacy clip under way";
  world().Step(4, 0.25);
  EXPECT_FALSE(system.AnyPlayingToAnEnd());

  // A clip of events alone (a card's five seconds) times something and moves nothing.
  auto timer = AnimationClip::Create("timer", 5.0f);
  // The event stands at the clip's end and there is no curve, so the clip plays for five seconds
  // without moving anything.
  timer->AddEvent(5.0f, "End");
  anim->clip = timer;
  ASSERT_TRUE(anim->Play());
  world().Step(1, 0.25);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_FALSE(system.AnyPlayingToAnEnd()) << "a timer";
  // The same clip as a state of the Animator, to show that both players treat a timer alike.
  controller->AddState("timer", timer);
  animator->SetEnabled(true);
  animator->Play("timer", 0, 0);
  world().Step(1, 0.25);
  EXPECT_FALSE(animator->PlayingToAnEnd()) << "a timer";
}

TEST_F(AnimatorTest, CurvesDriveRegisteredProperties) {
  // The curve only gives values from 0 to 1, so -1 left here would mean that the setter was never
  // called.
  float written = -1;
  // The type and property names must be the same texts as in SetCurve below, since they are what
  // joins the curve to this setter.
  RegisterAnimatedProperty("EventProbe", "m_Alpha", [&](Component&, float v) { written = v; });
  auto clip = AnimationClip::Create("fade", 1.0f);
  clip->SetCurve("", "EventProbe", "m_Alpha", AnimationCurve::Linear(0, 0, 1, 1));
  controller->AddState("fade", clip);
  animator->Play("fade", 0, 0);
  // A quarter of the way through a straight line from 0 to 1, so the setter receives 0.25.
  world().Step(1, 0.25);
  EXPECT_NEAR(written, 0.25f, 1e-5);
}

}  // namespace
