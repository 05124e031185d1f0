// Drags follow the finger: the bookstore clock's hands, dragged by a finger in the window's
// pixels, turn from the first pixel of the drag, come to rest on the number the finger lets go
// over (the nearest of the dial's twelve steps, by its step rule), and the hand that turns is
// the one drawn under the finger, the hands apart or over each other; and every dragged thing
// of both chapters starts its drag at the first pixel.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/test_driver.h"
#include "phone/window_chat.h"
#include "puzzles/locks/clock_game.h"
#include "tests/scenes/chapter_fixture.h"
#include "ui/pop_mgr.h"

namespace {

constexpr float kPi = 3.14159265f;

class DragsTest : public scenes_testing::ChapterFixture {
 protected:
  // Chapter 2's second bookstore, the clock's close-up open with its hands free.
  void AtTheClock() {
    StartGame(720, 1280);
    GameDataManager::GetMissionDatas(2);
    // Past the chapter's opening cut, the bookshelf's note found: the hands are free.
    DataMgr::SaveDo("2_ArriveHarbor");
    DataMgr::SaveDo("2_Result");
    ResumeChapter(2, "M2_16_BookStore2");
    for (int i = 0; i < 600 && WindowOpen(WindowName::Window_Chat); ++i) {
      if (auto* chat = dynamic_cast<Window_Chat*>(WindowManager::Instance()->FindWindow(WindowName::Window_Chat)))
        chat->Btn_ContentClick();
      Advance(0.1);
    }
    clock_ = Now()->gameObject()->FindPath("M2_16_BookStore2/Pop/M2_Clock")->GetComponent<ClockGame>();
    ASSERT_NE(clock_, nullptr);
    engine::UiTestDriver finger(world());
    engine::GameObject* door = Now()->gameObject()->FindPath("M2_16_BookStore2/Btn_Clock");
    ASSERT_TRUE(Now()->m_CurrentPanel) << "no room open";
    ASSERT_EQ(Now()->m_CurrentPanel->name(), "M2_16_BookStore2");
    ASSERT_TRUE(RunUntil([&] { return bool(finger.AimAt(door)); }, 5)) << finger.AimAt(door).fault;
    ASSERT_TRUE(finger.TapOn(door));
    Advance(2);
    ASSERT_EQ(PopMgr::Instance()->OpenedBagPop.Get(), clock_) << "the clock's close-up is open";
    dial_ = engine::RectTransform::Of(clock_->gameObject()->FindPath("Dial"));
  }
  ClockDrag* Hand(const char* name) {
    return clock_->gameObject()->FindPath(std::string("Dial/") + name)->GetComponent<ClockDrag>();
  }
  // A point of the dial at `radius` from its centre, where the hour hand points at `hours`.
  engine::Vector2 At(float hours, float radius) {
    const float a = (90.0f - hours * 30.0f) * kPi / 180.0f;
    return Screen({radius * std::cos(a), radius * std::sin(a)});
  }
  engine::Vector2 Screen(engine::Vector2 local) {
    engine::Canvas::ForceUpdateCanvases();
    engine::Camera* cam = nullptr;
    for (engine::GameObject* g = dial_->gameObject(); g; g = g->parent())
      if (auto* c = g->GetComponent<engine::Canvas>(); c && c->isActiveAndEnabled()) {
        cam = c->eventCamera();
        break;
      }
    return engine::RectTransformUtility::WorldToScreenPoint(cam, dial_->TransformPoint({local.x, local.y, 0}));
  }
  // Pressed at `from` hours, moved round the dial a step of a quarter hour a frame to `to`,
  // released there, all at `radius`.
  void Turn(float from, float to, float radius) {
    engine::UiTestDriver finger(world());
    ASSERT_TRUE(finger.Press(At(from, radius)));
    const int steps = std::max(1, static_cast<int>(std::abs(to - from) * 4));
    for (int i = 1; i <= steps; ++i) ASSERT_TRUE(finger.Move(At(from + (to - from) * i / steps, radius)));
    ASSERT_TRUE(finger.Release(At(to, radius)));
    Advance(0.1);
  }
  // Where a hand points, in hours (12 for 0).
  int Reading(ClockDrag* hand) { return hand->GetResult(); }

  ClockGame* clock_ = nullptr;
  engine::RectTransform* dial_ = nullptr;
};

// Let go over a number, a hand reads that number, from a little before it to a little after:
// the nearest of the twelve steps.
TEST_F(DragsTest, AHandComesToRestOnTheNumberItIsLetGoOver) {
  AtTheClock();
  if (HasFatalFailure()) return;
  struct Case {
    const char* hand;
    float from;  // where it was grabbed, in hours
    float to;    // where the finger let go
    float radius;
    int reads;
  };
  // In this order the hands never read the clock's answer (twelve and eight), which would solve it.
  const Case cases[] = {
      {"Minute", 12, 6, 150, 6},      {"Minute", 6, 9.5f, 150, 10}, {"Hour", 12, 8, 70, 8},
      {"Hour", 8, 7.6f, 70, 8},       {"Hour", 8, 8.4f, 70, 8},     {"Hour", 8, 3, 80, 3},
      {"Hour", 3, 2.55f, 80, 3},      {"Hour", 3, 11.55f, 80, 12},  {"Hour", 12, 5.45f, 60, 5},
      {"Minute", 10, 11.6f, 150, 12}, {"Minute", 12, 6.4f, 150, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hand) + " to " + std::to_string(c.to));
    Turn(c.from, c.to, c.radius);
    EXPECT_EQ(Reading(Hand(c.hand)), c.reads);
    EXPECT_NEAR(std::fmod(Hand(c.hand)->gameObject()->transform()->localEulerAngles().z + 360.0f, 360.0f),
                std::fmod(360.0f - 30.0f * static_cast<float>(c.reads % 12), 360.0f), 0.01f)
        << "and is drawn pointing at it";
  }
}

// The first pixels of a drag turn the hand: pressed on the hand just short of the half-way line
// to the next number and moved three pixels over it, the hand has turned a step.
TEST_F(DragsTest, AHandTurnsFromTheFirstPixelsOfADrag) {
  AtTheClock();
  if (HasFatalFailure()) return;
  engine::UiTestDriver finger(world());
  ClockDrag* hour = Hand("Hour");
  ASSERT_EQ(Reading(hour), 12);
  const engine::Vector2 press = At(0.47f, 80);
  ASSERT_TRUE(finger.Press(press));
  const engine::Vector2 along = At(0.53f, 80) - press;
  const float len = std::sqrt(along.x * along.x + along.y * along.y);
  ASSERT_LT(len, 5.0f);
  ASSERT_TRUE(finger.Move(press + engine::Vector2{along.x / len * 3, along.y / len * 3}));
  EXPECT_EQ(Reading(hour), 1) << "three pixels over the half-way line to 1";
  ASSERT_TRUE(finger.Release(press + engine::Vector2{along.x / len * 3, along.y / len * 3}));
}

// The hand that turns is the one drawn under the finger: the hour hand in front near the
// centre, the minute hand beyond the hour hand's tip, each wherever it points.
TEST_F(DragsTest, TheHandGrabbedIsTheOneUnderTheFinger) {
  AtTheClock();
  if (HasFatalFailure()) return;
  struct Case {
    const char* what;
    float minuteAt, hourAt;  // where the hands point first
    float pressAt, radius;   // where the finger goes down
    const char* turns;
  };
  const Case cases[] = {
      {"both at 12, near the centre", 12, 12, 12, 55, "Hour"},
      {"both at 12, beyond the hour hand", 12, 12, 12, 150, "Minute"},
      {"apart: the hour hand at 4", 12, 4, 4, 70, "Hour"},
      {"apart: the minute hand at 12, the hour at 4", 12, 4, 12, 110, "Minute"},
      {"apart: a little beside the hour hand's line", 12, 4, 4.3f, 75, "Hour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Turn(12, c.minuteAt, 150);
    Turn(12, c.hourAt, 60);
    // The hands apart as asked (the hour hand grabbed near its own line).
    if (Reading(Hand("Hour")) != static_cast<int>(c.hourAt)) Turn(Reading(Hand("Hour")) % 12, c.hourAt, 60);
    const int minute = Reading(Hand("Minute")), hour = Reading(Hand("Hour"));
    Turn(c.pressAt, c.pressAt + 2, c.radius);
    const bool hourTurned = Reading(Hand("Hour")) != hour, minuteTurned = Reading(Hand("Minute")) != minute;
    EXPECT_EQ(hourTurned, std::string(c.turns) == "Hour");
    EXPECT_EQ(minuteTurned, std::string(c.turns) == "Minute");
    // Back to twelve for the next case.
    Turn(static_cast<float>(Reading(Hand("Minute"))), 12, 150);
    Turn(static_cast<float>(Reading(Hand("Hour"))), 12, 60);
  }
}

// Every thing of both chapters that a finger drags (a part, a hand, a slider, a light, a
// telescope's view) starts its drag at the finger's first pixel: none keeps the event
// system's threshold, under which the first pixels of a drag would move nothing.
TEST_F(DragsTest, EveryDraggedThingOfBothChaptersStartsItsDragAtTheFirstPixel) {
  StartGame(720, 1280);
  struct Chapter {
    int number;
    const char* room;
    std::vector<const char*> keys;
  };
  const Chapter chapters[] = {{1, "M1_1_Study", {}}, {2, "M2_1_Pier", {"2_ArriveHarbor"}}};
  for (const Chapter& c : chapters) {
    GameDataManager::GetMissionDatas(c.number);
    DataMgr::SetNowChapter(c.number);
    for (const char* key : c.keys) DataMgr::SaveDo(key);
    ResumeChapter(c.number, c.room);
    Advance(1);
    ASSERT_TRUE(Now()) << "chapter " << c.number;
    int dragged = 0;
    std::vector<engine::GameObject*> all{Now()->gameObject()};
    for (size_t i = 0; i < all.size(); ++i) {
      engine::GameObject* go = all[i];
      for (engine::GameObject* child : go->children()) all.push_back(child);
      for (engine::Component* component : go->components()) {
        if (!dynamic_cast<engine::IDragHandler*>(component)) continue;
        ++dragged;
        auto* first = dynamic_cast<engine::IInitializePotentialDragHandler*>(component);
        engine::PointerEventData press;
        press.useDragThreshold = true;
        if (first) first->OnInitializePotentialDrag(press);
        std::string path;
        for (engine::GameObject* g = go; g && g != Now()->gameObject(); g = g->parent())
          path = g->name() + (path.empty() ? "" : "/" + path);
        EXPECT_FALSE(press.useDragThreshold) << path << " waits for the drag threshold";
      }
    }
    EXPECT_GT(dragged, 0) << "chapter " << c.number << " has its dragged things";
  }
}

}  // namespace
