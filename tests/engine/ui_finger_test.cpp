// The test driver taps as a finger does: at a point inside the window where the named object
// shows on top, never at one it cannot see or reach; a refusal names what is in the way.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/ui/ui.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_world.h"

namespace {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Vector2;

// Hands the taps inside its left half on to what lies beneath, as a tutorial's hole does.
class HalfHole : public engine::Behaviour, public engine::IPointerClickHandler, public engine::ITapPassThrough {
 public:
  // The comparison is strict: on a screen 1080 wide, x = 539 passes through and x = 540 does not.
  bool PassesTapAt(Vector2 screen) const override { return screen.x < static_cast<float>(engine::Screen::width()) / 2; }
  void OnPointerClick(engine::PointerEventData&) override { ++swallowed; }
  // Counts the clicks this object received itself, which shows whether a tap got as far as it.
  int swallowed = 0;
};

// The members are public because the case lambdas below are not members of the class and build
// their scenes through a reference to it.
class FingerTest : public ::testing::Test {
 public:
  FingerTest() : finger(fx.world()) {
    // An overlay canvas of 640 x 1386.67 units on the 1080 x 2340 screen.
    root = fx.world().CreateGameObject("UIRoot");
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    // The width decides the scale here: 1080 / 640 = 1.6875 pixels a unit, and 2340 / 1.6875 =
    // 1386.67 units of height.
    scaler->referenceResolution = {640, 1136};
  }
  // Positions are measured in canvas units from the parent's centre. A box made later under the
  // same parent lies on top of earlier ones, which the covering cases depend on.
  GameObject* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size, float alpha = 1) {
    GameObject* go = fx.world().CreateGameObject(name, parent);
    auto* rt = RectTransform::Of(go);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    go->AddComponent<Image>()->color = engine::Color{1, 1, 1, alpha};
    return go;
  }
  // All targets of a test raise the same counter, so the expected number of clicks is a running
  // total.
  GameObject* Target(const char* name, GameObject* parent, Vector2 pos, Vector2 size, float alpha = 1) {
    GameObject* go = Box(name, parent, pos, size, alpha);
    go->AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
    return go;
  }

  // Must stay declared before the driver: members are built in this order, and the driver's
  // constructor takes this fixture's world.
  testing_support::WorldFixture fx;
  engine::UiTestDriver finger;
  GameObject* root = nullptr;
  int clicks = 0;
};

// Each way an object can be out of a finger's reach, and the words the refusal uses.
struct Unreachable {
  const char* what;
  // Takes the fixture as an argument because the table of cases is built outside any test, before
  // there is a world to create objects in.
  std::function<GameObject*(FingerTest&)> make;
  // Only a part of the message, searched for within the fault, so the wording around it may
  // change.
  const char* says;
};
// Lets gtest print a case by its description rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Unreachable& u) { return os << u.what; }

class FingerRefusals : public FingerTest, public ::testing::WithParamInterface<Unreachable> {};

TEST_P(FingerRefusals, NothingIsTappedAndTheFaultIsNamed) {
  GameObject* go = GetParam().make(*this);
  fx.world().Step(1);
  // Aiming and tapping are checked separately: both must refuse, and both must give the same
  // reason.
  const auto aim = finger.AimAt(go);
  EXPECT_FALSE(aim);
  EXPECT_NE(aim.fault.find(GetParam().says), std::string::npos) << aim.fault;
  EXPECT_FALSE(finger.TapOn(go));
  EXPECT_NE(finger.lastFault().find(GetParam().says), std::string::npos) << finger.lastFault();
  EXPECT_EQ(clicks, 0) << "a refused tap reaches nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Finger, FingerRefusals,
    ::testing::Values(Unreachable{"inactive",
                                  [](FingerTest& t) {
                                    GameObject* go = t.Target("Button", t.root, {0, 0}, {100, 100});
                                    go->SetActive(false);
                                    return go;
                                  },
                                  "inactive"},
                      Unreachable{"zero-size",
                                  [](FingerTest& t) {
                                    // One side of zero is enough; the height of 60 does not save
                                    // it.
                                    return t.Target("Button", t.root, {0, 0}, {0, 60});
                                  },
                                  "zero-size"},
                      Unreachable{"off the screen below",
                                  [](FingerTest& t) {
                                    // The canvas reaches 693.33 units below its centre, and this
                                    // button spans -850 to -750, so no part of it is visible.
                                    return t.Target("Button", t.root, {0, -800}, {100, 100});
                                  },
                                  "lies off the screen"},
                      Unreachable{"clipped by its parent's mask",
                                  [](FingerTest& t) {
                                    GameObject* view = t.Box("View", t.root, {0, 0}, {200, 200});
                                    view->AddComponent<engine::RectMask2D>();
                                    // The view spans -100 to 100 and the button 250 to 350: on the
                                    // screen, but wholly outside the mask, so the mask has to be
                                    // given as the reason.
                                    return t.Target("Button", view, {0, 300}, {100, 100});
                                  },
                                  "clipped away by the mask of UIRoot/View"},
                      Unreachable{"clear",
                                  [](FingerTest& t) {
                                    // Nothing is drawn under this button. A clear button over a
                                    // picture is a different case, tested further down.
                                    return t.Target("Button", t.root, {0, 0}, {100, 100}, 0);
                                  },
                                  "drawn invisible (alpha 0)"},
                      Unreachable{"faded by its group",
                                  [](FingerTest& t) {
                                    GameObject* go = t.Target("Button", t.root, {0, 0}, {100, 100});
                                    // The button's own picture stays opaque; the group alone hides
                                    // it, so the reason must name the group.
                                    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
                                    return go;
                                  },
                                  "its group's alpha is 0"},
                      Unreachable{"its picture switched off",
                                  [](FingerTest& t) {
                                    GameObject* go = t.Target("Button", t.root, {0, 0}, {100, 100});
                                    // Only the picture is disabled. The object and its button stay
                                    // active, yet there is nothing for a finger to see.
                                    go->GetComponent<Image>()->SetEnabled(false);
                                    return go;
                                  },
                                  "its graphic is disabled"},
                      Unreachable{"covered wholly",
                                  [](FingerTest& t) {
                                    GameObject* go = t.Target("Button", t.root, {0, 0}, {100, 100});
                                    // Made after the button and larger on every side, so no point
                                    // of the button is left to tap.
                                    t.Box("Cover", t.root, {0, 0}, {300, 300});
                                    return go;
                                  },
                                  "the tap lands on UIRoot/Cover"},
                      Unreachable{"under a clear blocker over the screen",
                                  [](FingerTest& t) {
                                    GameObject* go = t.Target("Button", t.root, {0, 0}, {100, 100});
                                    // A size of zero with anchors at opposite corners fills the
                                    // whole canvas. Being invisible does not stop it from taking
                                    // the tap.
                                    GameObject* block = t.Box("Blocker", t.root, {0, 0}, {0, 0}, 0);
                                    RectTransform::Of(block)->SetAnchorMin({0, 0});
                                    RectTransform::Of(block)->SetAnchorMax({1, 1});
                                    return go;
                                  },
                                  "the tap lands on UIRoot/Blocker"}),
    testing_support::NamedCases{});

TEST_F(FingerTest, APartlyCoveredObjectIsTappedWhereItShows) {
  GameObject* go = Target("Button", root, {0, 0}, {200, 100});
  // The button spans x from -100 to 100 and the cover from -50 to 150, which leaves the strip from
  // -100 to -50. Aiming at the centre would hit the cover.
  Box("Cover", root, {50, 0}, {200, 200});  // over its centre and right half
  const auto aim = finger.AimAt(go);
  ASSERT_TRUE(aim) << aim.fault;
  EXPECT_TRUE(finger.TapOn(go));
  EXPECT_EQ(clicks, 1);
}

TEST_F(FingerTest, AClearHitAreaShowsThroughThePictureItCoversAndAPartWithItsOwnHandlerIsAnotherTarget) {
  // A slot: its frame and icon drawn by siblings, a clear button over them.
  GameObject* slot = fx.world().CreateGameObject("Slot", root);
  RectTransform::Of(slot)->SetSizeDelta({120, 120});
  Box("Frame", slot, {0, 0}, {120, 120});
  // Fully clear, like the refused case above, but the frame beneath it shows in the same place, so
  // a player has something to tap.
  GameObject* trigger = Target("Trigger", slot, {0, 0}, {120, 120}, 0);
  EXPECT_TRUE(finger.TapOn(trigger)) << finger.lastFault();
  EXPECT_EQ(clicks, 1);

  // A box whose centre holds a wheel with a handler of its own: the box is tapped beside it.
  int wheel = 0;
  GameObject* box = Target("Box", root, {0, 300}, {300, 120});
  // The wheel takes up the middle 60 x 80 of the box and would take a tap there for itself, so the
  // aim has to fall beside it.
  Box("Wheel", box, {0, 0}, {60, 80})->AddComponent<engine::Button>()->onClick.AddListener([&] { ++wheel; });
  EXPECT_TRUE(finger.TapOn(box)) << finger.lastFault();
  // Two, as the trigger's click above is in the same counter.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(wheel, 0);
}

TEST_F(FingerTest, AMaskThatHandsTapsOnIsSeenThroughWhereItDoes) {
  GameObject* left = Target("Left", root, {-150, 0}, {100, 100});
  GameObject* right = Target("Right", root, {150, 0}, {100, 100});
  GameObject* mask = Box("Hole", root, {0, 0}, {0, 0}, 0.6f);
  RectTransform::Of(mask)->SetAnchorMin({0, 0});
  RectTransform::Of(mask)->SetAnchorMax({1, 1});
  auto* hole = mask->AddComponent<HalfHole>();
  // The button's centre lies 150 units left of the middle, at about pixel 287 of 1080, in the half
  // that hands taps on. Its twin on the right, at about 793, is not.
  EXPECT_TRUE(finger.AimAt(left)) << "through the hole";
  const auto aim = finger.AimAt(right);
  EXPECT_FALSE(aim);
  EXPECT_NE(aim.fault.find("lands on UIRoot/Hole"), std::string::npos) << aim.fault;
  EXPECT_FALSE(finger.TapOn(right));
  // A refused tap is not sent at all, so even the object in the way receives nothing.
  EXPECT_EQ(hole->swallowed, 0);
}

TEST_F(FingerTest, PointsOutsideTheWindowAreRefusedAndKeysReachTheGame) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  auto& events = fx.world().Service<engine::EventSystem>();
  // The width and height themselves are already outside: the last valid pixels are w - 1 and h -
  // 1, as the corner taps further down confirm.
  for (Vector2 p : {Vector2{-1, 10}, Vector2{10, -1}, Vector2{w, 10}, Vector2{10, h}}) {
    EXPECT_FALSE(finger.Tap(p)) << p.x << "," << p.y;
    EXPECT_FALSE(finger.Press(p));
    // The drag starts inside and only its end lies outside. It is refused as a whole, before any
    // press, so no pointer is left held down.
    EXPECT_FALSE(finger.Drag({w / 2, h / 2}, p));
    EXPECT_FALSE(events.pointerHeld()) << "nothing was pressed";
  }
  EXPECT_TRUE(finger.Tap({0, 0}));
  EXPECT_TRUE(finger.Tap({w - 1, h - 1}));
  GameObject* go = Target("Button", root, {0, 0}, {100, 100});
  EXPECT_FALSE(finger.DragThrough(go, {{w / 2, h / 2}, {w + 50, h / 2}})) << "a drag that leaves the window";
  // The button sits around the middle of the screen, far from this corner, where no object takes
  // taps.
  EXPECT_FALSE(finger.TapAt(go, {5, 5})) << "a point that does not show it";
  EXPECT_NE(finger.lastFault().find("nothing takes a tap"), std::string::npos) << finger.lastFault();
  EXPECT_EQ(clicks, 0);

  struct Keys : engine::Behaviour {
    int escapes = 0;
    // Counts frames in which the key went down, so holding it over several frames would still add
    // just one.
    void Update() override { escapes += engine::Input::GetKeyDown(engine::KeyCode::Escape) ? 1 : 0; }
  };
  auto* keys = root->AddComponent<Keys>();
  fx.world().Step(1);
  // No Step follows, yet Update must have seen the key by the next line: the driver runs the
  // frames for it itself.
  finger.Key(engine::KeyCode::Escape);
  EXPECT_EQ(keys->escapes, 1);
}

}  // namespace
