/*
 * Steps a world by hand and compares what tweens and sequences write, and the order in which their
 * callbacks run, with values worked out beforehand. A Box gives a tween its getter and setter,
 * Linear ties the two together, and Frames advances time in quarter seconds unless told otherwise.
 * Note makes callbacks that append to the fixture's log, so order can be checked as a list of
 * strings. Values move when frames run or when a test completes or restarts a tween, so the order
 * of setup, stepping and checking matters. The ease formulas are checked at the end without a
 * world.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/tween/text_units.h"
#include "engine/tween/tween.h"
#include "tests/support/temp_world.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  // A float the tweens drive, with its own getter and setter.
  struct Box {
    float v = 0;
    // Both closures keep the address of this Box, not a copy of its value. The Box must stay where
    // it is for as long as a tween may still call them.
    std::function<float()> get() {
      return [this] { return v; };
    }
    std::function<void(float)> set() {
      return [this](float x) { v = x; };
    }
  };
  // The ease is set explicitly because the default is not linear. With it, expected values are
  // plain fractions: from 0 to 10 over 1 s gives 5 after 0.5 s.
  Tween Linear(Box& b, float end, float duration) {
    return Tweens::To(b.get(), b.set(), end, duration).SetEase(Ease::Linear);
  }
  // A quarter second is exact in binary, so summed steps land precisely on times such as 0.5 s and
  // 1 s, and checks at those borders are dependable.
  void Frames(int n, double dt = 0.25) { world().Step(n, dt); }
  // Shared by all callbacks of one test; a test that loops over cases has to clear it between
  // them.
  std::vector<std::string> log;
  std::function<void()> Note(std::string s) {
    // The text is copied into the closure, so it outlives the call that made it.
    return [this, s] { log.push_back(s); };
  }
};

TEST_F(TweenTest, StartValuesAreCapturedWhenTheTweenFirstStartsAndRestartReturnsToThem) {
  Box b{2};
  // Without SetAutoKill(false) the tween would be gone once it ended, and the Restart further down
  // would have nothing to replay.
  Tween t = Linear(b, 10, 1).SetDelay(0.5f).SetAutoKill(false);
  b.v = 4;  // changed during the delay: the tween starts from here
  Frames(2);
  EXPECT_TRUE(t.IsInitialized());
  EXPECT_FLOAT_EQ(b.v, 4);
  // Two frames used up the delay; two more are half of the 1 s run from 4 to 10, so 4 + 6 * 0.5 =
  // 7.
  Frames(2);
  EXPECT_FLOAT_EQ(b.v, 7);
  // Only 0.5 s was left, so the third frame overshoots; the value has to stop at 10.
  Frames(3);
  EXPECT_FLOAT_EQ(b.v, 10);
  EXPECT_TRUE(t.IsComplete());
  // A value the restart must not pick up: it returns to the 4 saved at the first start.
  b.v = 100;
  t.Restart();
  EXPECT_FLOAT_EQ(b.v, 4);  // not re-captured
  Frames(2);                // the delay again
  EXPECT_FLOAT_EQ(b.v, 4);
  Frames(2);
  EXPECT_FLOAT_EQ(b.v, 7);
}

TEST_F(TweenTest, CompletingANeverPlayedTweenCapturesItsStartFirst) {
  Box b{3};
  int started = 0, completed = 0;
  Tween t = Linear(b, 9, 1).SetAutoKill(false).OnStart([&] { ++started; }).OnComplete([&] { ++completed; });
  // Paused before any frame, so the start value is not captured yet. Complete() must first take
  // the 5 set below and run OnStart, and only then jump to 9.
  t.Pause();
  b.v = 5;
  t.Complete();
  EXPECT_FLOAT_EQ(b.v, 9);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(completed, 1);
  t.Restart();
  EXPECT_FLOAT_EQ(b.v, 5);
  // Restart also sets a paused tween playing again: half of the way from 5 to 9 is 7.
  Frames(2);
  EXPECT_FLOAT_EQ(b.v, 7);
}

TEST_F(TweenTest, CompleteWithAndWithoutCallbacks) {
  struct Case {
    bool withCallbacks;
    int expectedCalls;
  };
  // The tween has not started when Complete is called, so with callbacks the start, the update and
  // the completion each count once, making 3. Without them the value still lands on its end.
  for (Case c : {Case{true, 3}, Case{false, 0}}) {
    Box b;
    int calls = 0;
    Tween t = Linear(b, 1, 1).OnStart([&] { ++calls; }).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    t.Complete(c.withCallbacks);
    EXPECT_FLOAT_EQ(b.v, 1);
    EXPECT_EQ(calls, c.expectedCalls) << "withCallbacks " << c.withCallbacks;
    EXPECT_FALSE(t.IsActive());  // auto-killed
  }
}

TEST_F(TweenTest, CompletingASequenceRunsItsPendingCallbacksInTimeOrder) {
  Box b;
  Sequence s = Tweens::NewSequence();
  s.Insert(0, Linear(b, 1, 0.5f).OnComplete(Note("tween end")));
  // Added out of time order on purpose: the sequence must sort by time, not by insertion.
  s.InsertCallback(0.8f, Note("c"));
  s.InsertCallback(0.2f, Note("a"));
  s.InsertCallback(0.5f, Note("b"));
  s.InsertCallback(0.65f, Note("b2"));
  s.OnComplete(Note("sequence end"));
  Frames(1);  // 0.25 s
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  // The callback at 0.2 s has already run and must not run again. At 0.5 s the inner tween's end
  // and "b" coincide, and the tween's end comes first.
  s.Complete();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "tween end", "b", "b2", "c", "sequence end"}));
  EXPECT_FLOAT_EQ(b.v, 1);
}

TEST_F(TweenTest, ABigFrameStillRunsSequenceCallbacksInTimeOrder) {
  Box a, b;
  Sequence s = Tweens::NewSequence();
  s.Append(Linear(a, 1, 0.1f).OnComplete(Note("first")));
  s.AppendCallback(Note("between"));
  s.Append(Linear(b, 1, 0.1f).OnStart(Note("second starts")).OnComplete(Note("second")));
  // Added last but due first. The first tween ends at 0.1 s, where the callback and the start of
  // the second follow, and the second ends at 0.2 s, all inside one frame.
  s.InsertCallback(0.05f, Note("early"));
  Frames(1);  // 0.25 s covers everything
  EXPECT_EQ(log, (std::vector<std::string>{"early", "first", "between", "second starts", "second"}));
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  for (bool complete : {false, true}) {
    log.clear();
    Box b;
    Tween t = Linear(b, 8, 1).OnComplete(Note("complete")).OnKill(Note("kill"));
    Frames(1);
    // One frame brought the value to 8 * 0.25 = 2. A plain kill leaves it there and runs only the
    // kill callback; a completing kill jumps to 8 and runs the completion before the kill.
    t.Kill(complete);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(b.v, complete ? 8 : 2);
    const std::vector<std::string> expected =
        complete ? std::vector<std::string>{"complete", "kill"} : std::vector<std::string>{"kill"};
    EXPECT_EQ(log, expected);
    // Runs well past the tween's original end to show that a killed tween writes nothing more.
    Frames(4);
    EXPECT_FLOAT_EQ(b.v, complete ? 8 : 2);
  }
}

TEST_F(TweenTest, ATweenDiesWithItsTargetAndDropsItsCallbacks) {
  GameObject* go = world().CreateGameObject("Door");
  Box b, inSeq;
  Tween t = Linear(b, 8, 1).SetTarget(go).OnComplete(Note("complete")).OnKill(Note("kill"));
  Sequence s = Tweens::NewSequence();
  s.Append(Linear(inSeq, 8, 1).SetTarget(go));
  Frames(1);
  // Both tweens stand at 2 by now. When the target goes, neither the completion nor the kill
  // callback may run, since they could reach into the destroyed object.
  world().DestroyImmediate(go);
  Frames(4);
  EXPECT_FLOAT_EQ(b.v, 2);
  EXPECT_FLOAT_EQ(inSeq.v, 2);  // the sequence skips it
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(t.IsActive());
  t.Complete();  // safe on the dead tween
  EXPECT_FLOAT_EQ(b.v, 2);
}

TEST_F(TweenTest, CompleteAllAndKillAllByTarget) {
  GameObject* a = world().CreateGameObject("A");
  GameObject* b = world().CreateGameObject("B");
  Box a1, a2, b1;
  Linear(a1, 1, 1).SetTarget(a);
  Linear(a2, 2, 1).SetTarget(a);
  Linear(b1, 3, 1).SetTarget(b);
  Frames(1);
  EXPECT_TRUE(Tweens::IsTweening(a));
  // The call returns how many tweens it completed: the two aimed at A. The one on B keeps its 3 *
  // 0.25 = 0.75.
  EXPECT_EQ(Tweens::Complete(a), 2);
  EXPECT_FLOAT_EQ(a1.v, 1);
  EXPECT_FLOAT_EQ(a2.v, 2);
  EXPECT_FLOAT_EQ(b1.v, 0.75f);
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_EQ(Tweens::Kill(b), 1);
  Frames(4);
  EXPECT_FLOAT_EQ(b1.v, 0.75f);
  EXPECT_EQ(Tweens::TotalActive(), 0);
}

TEST_F(TweenTest, LoopTypes) {
  struct Case {
    LoopType type;
    int loops;
    float at125;  // value after 1.25 s of a 1 s tween from 0 to 10
    float at250;
  };
  // At 1.25 s the second loop is a quarter done: Restart gives 2.5, Yoyo runs back to 7.5,
  // Incremental goes on from 10 to 12.5. At 2.5 s the third is half done: 5, 5 and 20 + 5 = 25.
  // The Yoyo of two loops ended at 2 s, back at 0. A count of -1 means endless.
  for (Case c : {Case{LoopType::Restart, -1, 2.5f, 5.0f}, Case{LoopType::Yoyo, -1, 7.5f, 5.0f},
                 Case{LoopType::Incremental, -1, 12.5f, 25.0f}, Case{LoopType::Yoyo, 2, 7.5f, 0.0f}}) {
    Box b;
    int steps = 0;
    Tween t = Linear(b, 10, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    Frames(5);
    EXPECT_FLOAT_EQ(b.v, c.at125) << static_cast<int>(c.type);
    Frames(5);
    EXPECT_FLOAT_EQ(b.v, c.at250) << static_cast<int>(c.type);
    // Loops end at 1 s and 2 s in each case, and for the finite tween the last loop counts as a
    // step too.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(t.IsActive(), c.loops < 0);
    // The endless tweens would otherwise go on writing into this pass's Box after it has left
    // scope.
    t.Kill();
  }
}

TEST_F(TweenTest, EndlessYoyoSequenceReplaysBackAndForth) {
  Box b;
  Sequence s = Tweens::NewSequence();
  s.Append(Linear(b, 4, 1)).SetLoops(-1, LoopType::Yoyo);
  Frames(3);
  EXPECT_FLOAT_EQ(b.v, 3);
  Frames(2);
  EXPECT_FLOAT_EQ(b.v, 3);  // 1.25 s: on the way back
  // Reaches 2 s, the end of the way back, so the value is 0; the frame after that climbs again to
  // 4 * 0.25 = 1.
  Frames(3);
  EXPECT_FLOAT_EQ(b.v, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(b.v, 1);
}

TEST_F(TweenTest, RelativeAndFromTweens) {
  Box b{5};
  // The end value becomes a distance from the start: 5 + 3 = 8.
  Linear(b, 3, 1).SetRelative();
  Frames(4);
  EXPECT_FLOAT_EQ(b.v, 8);
  Box f{5};
  Linear(f, 1, 1).From();
  Frames(2);
  EXPECT_FLOAT_EQ(f.v, 3);
}

TEST_F(TweenTest, InsertPlacesATweenAtATimeInsideASequence) {
  Box a, b;
  Sequence s = Tweens::NewSequence();
  s.Append(Linear(a, 4, 1));
  s.Insert(0.5f, Linear(b, 4, 1));
  // The length is the latest end, not the sum: the inserted tween runs from 0.5 s to 1.5 s and
  // overlaps the first. At 0.75 s it is only a quarter done while the first is at three quarters.
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  Frames(3);  // 0.75 s
  EXPECT_FLOAT_EQ(a.v, 3);
  EXPECT_FLOAT_EQ(b.v, 1);
  Frames(3);
  EXPECT_FLOAT_EQ(a.v, 4);
  EXPECT_FLOAT_EQ(b.v, 4);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, AppendedTweensOnOneValueStartFromWhereThePreviousEnded) {
  Box b;
  Sequence s = Tweens::NewSequence();
  // The second tween must take its start when its turn comes, at 1.5 s, where the value is 4.
  // Taken when the sequence was built, it would be 0 and nothing would move.
  s.Append(Linear(b, 4, 1)).AppendInterval(0.5f).Append(Linear(b, 0, 1)).SetAutoKill(false);
  Frames(6);  // 1.5 s: the interval is over
  EXPECT_FLOAT_EQ(b.v, 4);
  Frames(2);
  EXPECT_FLOAT_EQ(b.v, 2);
  Frames(2);
  EXPECT_FLOAT_EQ(b.v, 0);
  // Both tweens write this one value, with saved starts of 0 and 4. Put back last to first, the 0
  // is written last and stays; the other way round would leave 4.
  b.v = 9;
  s.Restart();  // back to the first start values, in reverse order
  EXPECT_FLOAT_EQ(b.v, 0);
  Frames(2);
  EXPECT_FLOAT_EQ(b.v, 2);
}

TEST_F(TweenTest, PausedKeptSequenceReplaysFromItsFirstStartOnEachRestart) {
  Box y{10}, alpha{1};
  Sequence s = Tweens::NewSequence();
  // Join places the second tween alongside the first rather than after it, so both run over the
  // same 3 s.
  s.Append(Linear(y, 200, 3)).Join(Linear(alpha, 0, 3)).SetAutoKill(false).Pause();
  Frames(4);
  EXPECT_FLOAT_EQ(y.v, 10);
  s.Restart();
  Frames(4);  // 1 s
  EXPECT_NEAR(y.v, 10 + 190 / 3.0f, 1e-3);
  // Disturbs both values in mid-run, so that the second Restart has to bring back the saved 10 and
  // 1 rather than capture these.
  y.v = 50, alpha.v = 0.5f;
  s.Restart();
  EXPECT_FLOAT_EQ(y.v, 10);
  EXPECT_FLOAT_EQ(alpha.v, 1);
  Frames(12);
  EXPECT_FLOAT_EQ(y.v, 200);
  // Having ended, the sequence is kept but no longer playing, which is why these two answers
  // differ.
  EXPECT_TRUE(s.IsActive());
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroUnlessUnscaled) {
  Box scaled, unscaled;
  Linear(scaled, 1, 1);
  Linear(unscaled, 1, 1).SetUpdate(true);
  // With the time scale at 0 the scaled tween gets no time at all, while the one with
  // SetUpdate(true) still advances by the full 0.5 s.
  world().SetTimeScale(0);
  Frames(2);
  EXPECT_FLOAT_EQ(scaled.v, 0);
  EXPECT_FLOAT_EQ(unscaled.v, 0.5f);
}

TEST_F(TweenTest, DefaultEaseIsSettable) {
  EXPECT_EQ(Tweens::defaultEase(), Ease::OutQuad);
  Box q;
  Tweens::To(q.get(), q.set(), 1, 1);
  // Changing the default affects tweens made from here on. The earlier one keeps OutQuad and reads
  // 1 - 0.5 * 0.5 = 0.75 halfway, where the later, linear one reads 0.5.
  Tweens::SetDefaultEase(Ease::Linear);
  Box l;
  Tweens::To(l.get(), l.set(), 1, 1);
  Frames(2);
  EXPECT_FLOAT_EQ(q.v, 0.75f);
  EXPECT_FLOAT_EQ(l.v, 0.5f);
}

TEST_F(TweenTest, CallbacksMayKillAndMakeTweensAndAThrowIsLogged) {
  LogCapture capture;
  Box a, b, c;
  // Declared before the first tween because its callback captures it by reference; it is assigned
  // further down, before any frame can run that callback.
  Tween second;
  Tween first = Linear(a, 1, 0.25f).OnComplete([&] {
    second.Kill();
    Linear(c, 1, 0.25f);
    // Thrown last, after the kill and the new tween, so both effects can still be checked. The
    // exception must end up in the log and not escape from the world's step.
    throw std::runtime_error("boom");
  });
  second = Linear(b, 1, 1);
  Frames(1);
  EXPECT_FLOAT_EQ(a.v, 1);
  EXPECT_FALSE(second.IsActive());
  EXPECT_TRUE(capture.HasFault(engine::FaultKind::Program, "Guard", "boom"));
  Frames(1);
  EXPECT_FLOAT_EQ(c.v, 1);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay) {
  int calls = 0;
  Tweens::DelayedCall(0.5f, [&] { ++calls; });
  Frames(1);
  EXPECT_EQ(calls, 0);
  // Goes on to 1 s, well past the due time, to show that the call is not repeated.
  Frames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, TypewriterRevealsVisibleCharactersAndCompletesAtOnce) {
  std::string text;
  auto get = [&] { return text; };
  auto set = [&](const std::string& s) { text = s; };
  // Four characters show: the tags count for nothing, and each Chinese character counts as one
  // although it takes three bytes in UTF-8.
  const std::string full = "<color=#ff0000>你好</color>ab";
  EXPECT_EQ(VisibleLength(full), 4);
  bool done = false;
  Tween t = Tweens::Text(get, set, full, 1).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  // A quarter of four characters is one. The opening tag comes with it, and the closing tag
  // appears only together with the last character it encloses.
  Frames(1);
  EXPECT_EQ(text, "<color=#ff0000>你");
  Frames(1);
  EXPECT_EQ(text, "<color=#ff0000>你好</color>");
  t.Complete();
  EXPECT_EQ(text, full);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, TypewriterWithoutRichTextCountsTagsAndScrambleFillsTheRest) {
  std::string text;
  Tweens::Text([&] { return text; }, [&](const std::string& s) { text = s; }, "<b>", 1, false).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_EQ(text, "<");  // 1.5 of 3 characters: one shown
  std::string scrambled;
  Tweens::Text([&] { return scrambled; }, [&](const std::string& s) { scrambled = s; }, "abcd", 1, true,
               ScrambleMode::Numerals)
      .SetEase(Ease::Linear);
  // One of four characters is revealed; the other three are filled with digits, so the text has
  // its full length from early on.
  Frames(1);
  ASSERT_EQ(scrambled.size(), 4u);
  EXPECT_EQ(scrambled[0], 'a');
  // The cast matters because isdigit is undefined for a negative char other than EOF.
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(scrambled[i])));
}

TEST_F(TweenTest, RotationModes) {
  Quaternion q = Quaternion::identity();
  auto get = [&] { return q; };
  auto set = [&](Quaternion v) { q = v; };
  // Beyond 360: a full turn passes through 180 on the way.
  Tweens::Rotate(get, set, {0, 0, -360}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_NEAR(q.eulerAngles().z, 180, 1e-3);
  Frames(2);
  // The absolute value is used because q and -q stand for the same rotation, so w may come out as
  // 1 or -1.
  EXPECT_NEAR(std::fabs(q.w), 1, 1e-5);
  // Fast: from 350 to 10 goes through 0, not back round.
  q = Quaternion::Euler(0, 0, 350);
  Tweens::Rotate(get, set, {0, 0, 10}, 1, RotateMode::Fast).SetEase(Ease::Linear);
  // Halfway along the short way the angle is 0 and |w| is 1; the long way round would be at 180
  // degrees, where w is 0.
  Frames(2);
  EXPECT_NEAR(std::fabs(q.w), 1, 1e-5);
  // Lets the tween finish before q is reset, or it would overwrite the new value.
  Frames(2);
  // Local axis add, endless: a quarter turn a second keeps adding.
  q = Quaternion::identity();
  Tweens::Rotate(get, set, {0, 0, 90}, 1, RotateMode::LocalAxisAdd)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  // 1.5 s at 90 degrees a second: one whole loop plus half of the next makes 135.
  Frames(6);
  EXPECT_NEAR(q.eulerAngles().z, 135, 1e-2);
  // The endless rotation holds references to this test's locals, so it must end here.
  Tweens::KillAll();
}

TEST_F(TweenTest, JumpPathAndBlendableMoves) {
  Vector3 p;
  auto get = [&] { return p; };
  auto set = [&](Vector3 v) { p = v; };
  Tweens::Jump(get, set, {10, 0, 0}, 50, 1, 1).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_NEAR(p.x, 5, 1e-4);
  EXPECT_NEAR(p.y, 50, 1e-4);  // the arc's top
  Frames(2);
  EXPECT_NEAR(p.y, 0, 1e-4);

  p = {};
  Tweens::Path(get, set, {{10, 10, 0}, {20, 0, 0}}, 1).SetEase(Ease::Linear);
  // Halfway along the path lies near the first waypoint; the wide tolerance leaves room for how
  // the curve spreads its speed.
  Frames(2);
  EXPECT_NEAR(p.x, 10, 0.5);
  EXPECT_NEAR(p.y, 10, 0.5);
  Frames(2);
  EXPECT_NEAR(p.x, 20, 1e-4);

  p = {};
  // Each tween adds its own change instead of writing a whole position, so two can share one
  // value: (2, 4) halfway and (4, 8) at the end.
  Tweens::BlendableBy(get, set, {4, 0, 0}, 1).SetEase(Ease::Linear);
  Tweens::BlendableBy(get, set, {0, 8, 0}, 1).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_NEAR(p.x, 2, 1e-4);
  EXPECT_NEAR(p.y, 4, 1e-4);
  Frames(2);
  EXPECT_NEAR(p.x, 4, 1e-4);
  EXPECT_NEAR(p.y, 8, 1e-4);
}

// Motion under way that comes to an end: a tween playing or in its delay, a delayed call still
// to come, a sequence; never an endless loop, a paused tween or one that has ended.
TEST_F(TweenTest, ATweenThatEndsIsUnderWayUntilItEndsAndAnEndlessLoopNever) {
  Box a, b;
  EXPECT_FALSE(Tweens::AnyPlayingToAnEnd());
  // Kept running through the whole test, so that every later "nothing under way" answer also shows
  // that it is ignored.
  Tween loop = Linear(a, 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
  Frames(1);
  EXPECT_FALSE(Tweens::AnyPlayingToAnEnd()) << "an endless loop is no motion towards an end";
  Tween once = Linear(b, 1, 1).SetDelay(0.5f);
  EXPECT_TRUE(Tweens::AnyPlayingToAnEnd()) << "in its delay";
  // The predicate says which tweens count; returning false for this one leaves nothing to wait
  // for.
  EXPECT_FALSE(Tweens::AnyPlayingToAnEnd([&](const TweenHandle& t) { return !(t == once); })) << "left out";
  once.Pause();
  EXPECT_FALSE(Tweens::AnyPlayingToAnEnd()) << "paused";
  once.Play();
  // The delay of 0.5 s and the run of 1 s together take exactly six frames.
  Frames(6);
  EXPECT_FALSE(Tweens::AnyPlayingToAnEnd()) << "ended";
  bool called = false;
  Tweens::DelayedCall(0.5f, [&] { called = true; });
  EXPECT_TRUE(Tweens::AnyPlayingToAnEnd()) << "a call still to come";
  Frames(3);
  EXPECT_TRUE(called);
  EXPECT_FALSE(Tweens::AnyPlayingToAnEnd());
  Sequence seq = Tweens::NewSequence();
  seq.Append(Linear(b, 2, 0.5f));
  EXPECT_TRUE(Tweens::AnyPlayingToAnEnd()) << "a sequence";
  Frames(3);
  EXPECT_FALSE(Tweens::AnyPlayingToAnEnd());
  loop.Kill();
}

// A plain TEST, since evaluating an ease needs neither a world nor a tween.
TEST(TweenEase, StandardFormulasAtHandComputedPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Points easy to work out by hand: InQuad at 0.5 is 0.5 squared, 0.25, and InOutCubic at 0.25 is
  // 4 * 0.25 cubed, 0.0625. Back and Elastic leave the range from 0 to 1, so negative results and
  // results above 1 are intended.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.75f, 0.984375f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.1339746f},
      {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::InOutCirc, 0.25f, 0.0669873f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InElastic, 0.5f, -0.015625f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5) << EaseName(c.ease) << " at " << c.t;
  // Walks the enum by number, which relies on its values being consecutive with Linear first and
  // InOutBounce last. An ease added after InOutBounce would not be reached until the bound is
  // changed.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(EvaluateEase(static_cast<Ease>(e), 0), 0, 1e-6) << EaseName(static_cast<Ease>(e));
    EXPECT_NEAR(EvaluateEase(static_cast<Ease>(e), 1), 1, 1e-6) << EaseName(static_cast<Ease>(e));
  }
}

}  // namespace
