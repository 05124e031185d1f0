// The tutorial hole, the click limiter, the torch and the particle clip.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/material.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "tests/support/temp_world.h"
#include "ui/guide.h"
#include "ui/ui_links.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// A 640 x 1136 screen with an overlay canvas of the same size: local units are pixels
// around the centre (320, 568).
class MaskTest : public ::testing::Test {
 protected:
  MaskTest() : driver(fx.world()) {
    // The hooks are static and outlive a test. They are cleared before and after, since tests
    // store lambdas in them that capture the fixture or local variables, and those would dangle in
    // the next test.
    UiLinks::Reset();
    fx.world().facts().screenWidth = 640;
    fx.world().facts().screenHeight = 1136;
    root = fx.world().CreateGameObject("UIRoot");
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    // The reference size equals the screen size, which makes the canvas scale 1. The forced update
    // applies it before a box is placed or a tap is sent.
    scaler->referenceResolution = {640, 1136};
    engine::Canvas::ForceUpdateCanvases();
  }
  ~MaskTest() override { UiLinks::Reset(); }

  // Pass false for image when the box must not catch pointers, as for texts and scroll content;
  // otherwise it could take a tap meant for what lies beneath.
  GameObject* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size, bool image = true) {
    GameObject* go = fx.world().CreateGameObject(name, parent);
    auto* rt = RectTransform::Of(go);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    if (image) go->AddComponent<engine::Image>();
    return go;
  }
  GameObject* FullScreen(const char* name) {
    GameObject* go = Box(name, root, {0, 0}, {0, 0});
    auto* rt = RectTransform::Of(go);
    // Anchors at opposite corners with a zero size delta make the rectangle equal to its parent's,
    // so the mask covers the whole 640 x 1136 canvas.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    return go;
  }
  engine::Button* ButtonAt(const char* name, Vector2 pos, Vector2 size, int& counter) {
    auto* b = Box(name, root, pos, size)->AddComponent<engine::Button>();
    // The counter is captured by reference, so it has to live as long as the button; the fixtures
    // pass their own members.
    b->onClick.AddListener([&counter] { ++counter; });
    return b;
  }
  // Only the origin moves, from the centre to the lower left corner: (100, 200) becomes (420,
  // 768).
  static Vector2 Screen(Vector2 local) { return local + Vector2(320, 568); }

  testing_support::WorldFixture fx;
  engine::UiTestDriver driver;
  GameObject* root;
};

// ---- Guide ----

class GuideTest : public MaskTest {
 protected:
  GuideTest() {
    // The button reaches from 40 to 160 across and from 140 to 260 up, more than the hole of
    // radius 50. A tap just past the rim still lies over the button, so only the mask can keep it
    // away. It is made before the guide and so lies beneath it.
    target = ButtonAt("Target", {100, 200}, {120, 120}, clicks);
    GameObject* go = FullScreen("Guide");
    material = engine::Material::Create("Hole", "UI/Hole");
    go->GetComponent<engine::Image>()->material = material;
    GameObject* finger = Box("Finger", go, {0, 0}, {40, 40});
    // The finger is drawn over the hole, so it must not take the taps meant for the target. It
    // starts fully transparent to let a test see that a step makes it visible.
    finger->GetComponent<engine::Image>()->raycastTarget = false;
    finger->GetComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0);
    guide = go->AddComponent<Guide>();
    guide->m_FingerTrans = RectTransform::Of(finger);
    // Init runs once, and the guide is then hidden, so InitClick has to show it again by itself.
    guide->Init();
    go->SetActive(false);
  }
  // Type 0 asks for a tap and type 1 for a drag. The hole is always centred on the target at (100,
  // 200) with radius 50, and done counts how often the step's callback ran.
  void Step(int type) {
    guide->InitClick(
        {100, 200}, 50, "M1_Op", [this] { ++done; }, type);
  }
  engine::Button* target;
  Guide* guide;
  std::shared_ptr<engine::Material> material;
  int clicks = 0;
  int done = 0;
};

TEST_F(GuideTest, StepShowsTheHoleClosingInAndTheFingerPointing) {
  Step(0);
  EXPECT_TRUE(guide->gameObject()->activeSelf());
  // The guide must be the last sibling, since later siblings lie in front and get the pointer
  // first.
  EXPECT_EQ(guide->gameObject()->GetSiblingIndex(), static_cast<int>(root->childCount()) - 1);
  EXPECT_EQ(material->GetVector("_Center"), engine::Vector4(100, 200, 0, 0));
  // The hole starts with a radius of 1136, the height of this canvas, and shrinks to the step's 50
  // within 0.5 s.
  EXPECT_FLOAT_EQ(material->GetFloat("_Silder"), 1136);
  EXPECT_EQ(guide->m_FingerImage->color, engine::Color(1, 1, 1, 1));
  fx.world().Advance(0.5);
  EXPECT_NEAR(material->GetFloat("_Silder"), 50, 1e-3);
  // The finger's outer point lies 10 units right of and above the target. From there it swings to
  // the target and back, which the two checks below follow at 1.0 s and 1.5 s.
  const Vector2 near = guide->m_FingerTrans->anchoredPosition();
  EXPECT_NEAR(near.x, 110, 1.0);
  EXPECT_NEAR(near.y, 210, 1.0);
  // Then back and forth between there and the target, 0.5 s each way.
  fx.world().Advance(0.5);
  EXPECT_NEAR(guide->m_FingerTrans->anchoredPosition().x, 100, 1.0);
  fx.world().Advance(0.5);
  EXPECT_NEAR(guide->m_FingerTrans->anchoredPosition().x, 110, 1.0);
}

TEST_F(GuideTest, TapsInsideTheHoleIncludingItsRimReachTheTargetAndCompleteTheStep) {
  struct Case {
    Vector2 local;
    bool inside;
  };
  const Case cases[] = {
      {{100, 200}, true},     {{150, 200}, true},  {{100, 150}, true}, {{130, 240}, true},  // 30-40-50 on the rim
      {{150.5f, 200}, false}, {{100, 251}, false}, {{0, 0}, false},
  };
  for (const Case& c : cases) {
    // The loop reuses one guide, so the counters are reset for each case. After a miss the guide
    // is still open, and calling Step again has to restart it cleanly.
    clicks = done = 0;
    Step(0);
    driver.Tap(Screen(c.local));
    EXPECT_EQ(clicks, c.inside ? 1 : 0) << c.local.x << "," << c.local.y;
    EXPECT_EQ(done, c.inside ? 1 : 0);
    EXPECT_EQ(guide->gameObject()->activeSelf(), !c.inside);
  }
}

TEST_F(GuideTest, AScrollStepIgnoresTapsAndATapStepIgnoresDrags) {
  Step(1);
  driver.Tap(Screen({100, 200}));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(guide->gameObject()->activeSelf());

  Step(0);
  // The drag starts in the middle of the hole, so it is refused for being a drag and not for its
  // place.
  driver.Drag(Screen({100, 200}), Screen({100, 260}));
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(guide->gameObject()->activeSelf());
}

TEST_F(GuideTest, AScrollStepHandsTheDragToTheScrollViewBeneathAndCompletesAtItsEnd) {
  GameObject* view = Box("View", root, {100, 200}, {200, 200});
  // The view's own image is what lies beneath the hole (its content draws nothing).
  GameObject* content = Box("Content", view, {0, 0}, {200, 800}, false);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = RectTransform::Of(content);
  scroll->viewport = RectTransform::Of(view);
  scroll->horizontal = false;
  // The view was created after the guide and would lie in front of it, so the guide is moved to
  // the end again.
  guide->gameObject()->SetAsLastSibling();
  Step(1);
  driver.Press(Screen({100, 200}));
  driver.Move(Screen({100, 220}));
  driver.Move(Screen({100, 240}));
  // While the drag lasts, the guide holds on to the scroll view it found beneath the finger. The
  // release ends the drag, lets go of the view and completes the step.
  EXPECT_TRUE(guide->m_Scroll == scroll);
  driver.Release(Screen({100, 240}));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(guide->m_Scroll);
  EXPECT_FALSE(guide->gameObject()->activeSelf());
}

TEST_F(GuideTest, AScrollStepIsJudgedWhereTheFingerWentDownAndADragBegunOutsideSaysTheStepAgain) {
  GameObject* view = Box("View", root, {100, 200}, {300, 400});
  GameObject* content = Box("Content", view, {0, 0}, {300, 1200}, false);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = RectTransform::Of(content);
  scroll->viewport = RectTransform::Of(view);
  scroll->horizontal = false;
  // The prefix marks a text that went through the lookup, so a raw id shown by mistake would fail
  // the comparison.
  UiLinks::GetText = [](const std::string& id) { return "text:" + id; };
  auto* words = Box("Words", guide->gameObject(), {0, 0}, {300, 60}, false)->AddComponent<engine::Text>();
  guide->m_StepText = words;
  guide->gameObject()->SetAsLastSibling();
  struct Case {
    const char* what;
    Vector2 press, firstMove;
    bool handed;
  };
  // What counts is the press. The rim case goes down 45 from the centre and is handed on although
  // its first move lies 120 away. The last case goes down 80 below the centre and is refused
  // although its first move lands right on it.
  const Case cases[] = {
      {"a slow drag from the centre", {100, 200}, {100, 212}, true},
      // A quick drag's first move already lies beyond the hole (radius 50).
      {"a quick drag from the rim", {100, 245}, {100, 320}, true},
      {"a drag begun below the hole and moving into it", {100, 120}, {100, 200}, false},
  };
  for (const Case& c : cases) {
    done = 0;
    Step(1);
    // One second lets the opening animation and a pulse left from the previous case run out. The
    // scale is then set to 1, so growth measured later belongs to this drag.
    fx.world().Advance(1);
    words->rectTransform()->SetLocalScale({1, 1, 1});
    driver.Press(Screen(c.press));
    driver.Move(Screen(c.firstMove));
    driver.Move(Screen(c.firstMove + Vector2(0, 40)));
    // The pulse is sampled while the finger is still down, so the refusal has to show when the
    // drag begins and not at its release.
    fx.world().Advance(0.1);
    const float pulse = words->rectTransform()->localScale().x;
    driver.Release(Screen(c.firstMove + Vector2(0, 40)));
    EXPECT_EQ(done, c.handed ? 1 : 0) << c.what;
    EXPECT_EQ(guide->gameObject()->activeSelf(), !c.handed) << c.what;
    // Refused, the step's words pulse as they do for a tap the mask swallows.
    if (c.handed) EXPECT_FLOAT_EQ(pulse, 1) << c.what;
    else EXPECT_GT(pulse, 1.01f) << c.what;
    EXPECT_EQ(words->text, "text:GuideDrag") << c.what;
  }
}

TEST_F(GuideTest, AScrollStepWithoutAScrollViewBeneathDoesNotComplete) {
  Step(1);
  // Only the plain button lies beneath the hole here. With no scroll view to receive the drag, the
  // step stays open, so the player cannot pass it without scrolling something.
  driver.Drag(Screen({100, 200}), Screen({100, 260}));
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(guide->gameObject()->activeSelf());
}

TEST_F(GuideTest, EndHidesWithoutTheCallbackAndStopsTheFinger) {
  Step(0);
  fx.world().Advance(0.2);
  guide->End();
  EXPECT_FALSE(guide->gameObject()->activeSelf());
  EXPECT_EQ(done, 0);
  // The finger's back-and-forth movement has no end of its own, so End has to stop it along with
  // hiding the guide.
  EXPECT_FALSE(engine::Tweens::IsTweening(engine::TweenTarget(guide->m_FingerTrans.Get()), true));
}

TEST_F(GuideTest, TheSkipButtonShowsLanguageText120) {
  UiLinks::GetText = [](const std::string& id) { return "text:" + id; };
  auto* label = Box("Label", guide->gameObject(), {0, 0}, {10, 10}, false)->AddComponent<engine::Text>();
  // The label is attached after Init, so the text must be looked up when the step opens.
  guide->m_GuideBtnText = label;
  Step(0);
  EXPECT_EQ(label->text, "text:120");
}

TEST_F(GuideTest, TheStepSaysWhatToDoAndASwallowedTapSaysWhereToTap) {
  UiLinks::GetText = [](const std::string& id) { return "text:" + id; };
  auto* words = Box("Words", guide->gameObject(), {0, 0}, {300, 60}, false)->AddComponent<engine::Text>();
  // The words start hidden so that the step has to switch them on itself.
  words->gameObject()->SetActive(false);
  guide->m_StepText = words;
  Step(0);
  EXPECT_TRUE(words->gameObject()->activeSelf());
  EXPECT_EQ(words->text, "text:GuideTap");
  // Clear of the hole: the words' rectangle does not reach into it.
  const Vector2 at = words->rectTransform()->anchoredPosition();
  // 50 is the radius of the hole and 30 is half the height of the words. A vertical distance above
  // 80 from the hole's centre keeps the two apart.
  EXPECT_GT(std::abs(at.y - 200), 50 + 30) << "the words lie beside the hole";

  driver.Tap(Screen({0, 0}));  // outside the hole
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(words->text, "text:GuideOutside");
  EXPECT_TRUE(guide->gameObject()->activeSelf());

  Step(1);
  EXPECT_EQ(words->text, "text:GuideDrag");
  // This tap is inside the hole but the wrong gesture, so the words go on asking for a drag and do
  // not say that the tap fell outside.
  driver.Tap(Screen({100, 200}));  // a tap where a drag is wanted
  EXPECT_EQ(words->text, "text:GuideDrag");
}

// On a plate of their own the words read over any room: the plate comes with them, holds their
// lines and lies beside the hole in their place.
TEST_F(GuideTest, TheStepsWordsStandOnTheirPlateBesideTheHole) {
  UiLinks::GetText = [](const std::string& id) { return "text:" + id; };
  engine::GameObject* plate = Box("Plate", guide->gameObject(), {0, 0}, {320, 60}, false);
  plate->SetActive(false);
  auto* words = Box("Words", plate, {0, 0}, {0, 0}, false)->AddComponent<engine::Text>();
  auto* box = engine::RectTransform::Of(words->gameObject());
  box->SetAnchorMin({0, 0});
  box->SetAnchorMax({1, 1});
  // Stretched anchors with a size delta of -20 leave a margin of 10 on each side: 300 x 40 for the
  // words on a plate of 320 x 60.
  box->SetSizeDelta({-20, -20});
  guide->m_StepText = words;
  guide->m_StepPlate = engine::RectTransform::Of(plate);
  Step(0);
  EXPECT_TRUE(plate->activeSelf());
  EXPECT_EQ(words->text, "text:GuideTap");
  EXPECT_GE(box->rect().height, words->preferredHeight()) << "the plate holds the words' lines";
  const Vector2 at = engine::RectTransform::Of(plate)->anchoredPosition();
  // Half the height is read from the plate itself, as the step may resize the plate to hold the
  // lines.
  EXPECT_GT(std::abs(at.y - 200), 50 + engine::RectTransform::Of(plate)->rect().height * 0.5f)
      << "the plate lies beside the hole";
  // Only the plate may be moved beside the hole. Its child follows, and moving the words as well
  // would push them off it.
  EXPECT_FLOAT_EQ(box->anchoredPosition().y, 0) << "the words stay on their plate";
}

TEST_F(GuideTest, AStepWithWordsOfItsOwnSaysThemAndOneWithoutSaysThoseOfItsKind) {
  // The language has the drawer step's words only; a missing text comes back as its id.
  UiLinks::GetText = [](const std::string& id) {
    // An id that comes back unchanged counts as missing. Guide_Missing therefore falls back to the
    // words of its kind, GuideTap, which this lookup also lacks and which thus appears without the
    // prefix.
    return id == "Guide_Drawer" || id == "Guide_Bag" ? "text:" + id : id;
  };
  auto* words = Box("Words", guide->gameObject(), {0, 0}, {300, 60}, false)->AddComponent<engine::Text>();
  guide->m_StepText = words;
  struct Case {
    std::string id;
    int type;
    std::string shown, afterOutsideTap;
  } cases[] = {
      {"Guide_Drawer", 0, "text:Guide_Drawer", "GuideOutside"},
      {"Guide_Missing", 0, "GuideTap", "GuideOutside"},
      {"", 1, "GuideDrag", "GuideDrag"},
      {"Guide_Bag", 1, "text:Guide_Bag", "text:Guide_Bag"},
  };
  for (const Case& c : cases) {
    // The id is set before the step opens, since the words are chosen then. After a tap outside, a
    // tap step changes to GuideOutside, while a drag step repeats the words it already shows.
    guide->m_StepTextID = c.id;
    Step(c.type);
    EXPECT_EQ(words->text, c.shown) << c.id;
    driver.Tap(Screen({0, 0}));  // outside the hole
    EXPECT_EQ(words->text, c.afterOutsideTap) << c.id;
  }
}

TEST_F(GuideTest, AScrollStepsFingerShowsTheDragUpward) {
  Step(1);
  fx.world().Advance(0.45);
  const Vector2 mid = guide->m_FingerTrans->anchoredPosition();
  EXPECT_NEAR(mid.x, 100, 1.0);
  EXPECT_GT(mid.y, 230) << "halfway up the drag";
  // At 0.95 s in all the finger is lower than at the halfway point: it has started over from the
  // hole, so the picture stays that of an upward drag.
  fx.world().Advance(0.5);
  EXPECT_LT(guide->m_FingerTrans->anchoredPosition().y, mid.y) << "and from the hole again";
}

// ---- Limit ----

class LimitTest : public MaskTest {
 protected:
  LimitTest() {
    // The phone button covers -303 to -153 across and -430 to -370 up. It is made before the
    // limiter, so it lies beneath it.
    phone = ButtonAt("PhoneBtn", {-228, -400}, {150, 60}, clicks);
    limit = FullScreen("Limit")->AddComponent<Limit>();
    limit->Init();
    limit->gameObject()->SetActive(false);
    // The chat's finish callback is kept rather than run, which lets a test look at the state
    // during the chat and end it when it chooses.
    UiLinks::StartChat = [this](const std::string& id, std::function<void()> finished, bool save) {
      chats.push_back(id);
      saves.push_back(save);
      pending = std::move(finished);
    };
  }
  void Start() {
    // 75 and 30 are half extents, so the open rectangle matches the 150 x 60 phone button exactly.
    limit->InitClick({-228, -400}, 75, 30, "Chat_Remind", [this] { ++acts; });
  }
  engine::Button* phone;
  Limit* limit;
  int clicks = 0, acts = 0;
  std::vector<std::string> chats;
  std::vector<bool> saves;
  std::function<void()> pending;
};

TEST_F(LimitTest, TapsInsideTheRectangleIncludingItsEdgePassAndComplete) {
  // The points are the centre, the middles of the right, left, top and bottom edges, and the upper
  // right corner. For example, -228 + 75 = -153 is the right edge and still counts as inside.
  const Vector2 inside[] = {{-228, -400}, {-153, -400}, {-303, -400}, {-228, -370}, {-228, -430}, {-153, -370}};
  for (Vector2 p : inside) {
    clicks = acts = 0;
    Start();
    driver.Tap(Screen(p));
    EXPECT_EQ(clicks, 1) << p.x << "," << p.y;
    EXPECT_EQ(acts, 1);
    EXPECT_FALSE(limit->gameObject()->activeSelf());
  }
  EXPECT_TRUE(chats.empty());
}

TEST_F(LimitTest, ATapOutsideHidesItPlaysTheReminderAndShowsItAgainAfterTheChat) {
  Start();
  // The tap lies half a unit past the right edge at -153, the nearest miss on that side.
  driver.Tap(Screen({-152.5f, -400}));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(limit->gameObject()->activeSelf());
  ASSERT_EQ(chats, std::vector<std::string>{"Chat_Remind"});
  EXPECT_TRUE(saves[0]);
  // Calling an empty std::function throws, so the test stops here if no callback was handed over.
  ASSERT_TRUE(pending);
  pending();
  EXPECT_TRUE(limit->gameObject()->activeSelf());
  // Finishing the chat has to bring back the same target, extents and action without another
  // InitClick from the caller.
  EXPECT_EQ(limit->m_TargetPos, Vector2(-228, -400));
  EXPECT_FLOAT_EQ(limit->m_width, 75);
  EXPECT_FLOAT_EQ(limit->m_height, 30);
  // The same action is still there.
  driver.Tap(Screen({-228, -400}));
  EXPECT_EQ(acts, 1);
}

TEST_F(LimitTest, AnUnfinishedThreadFoundByThePhoneCheckKeepsTheLimiter) {
  bool unfinished = true;
  // A true result means that a thread is still unfinished. The tap reaches the button in either
  // case; the result decides only whether the limiter completes.
  UiLinks::CheckChatEnd = [&] { return unfinished; };
  Start();
  driver.Tap(Screen({-228, -400}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(acts, 0);
  EXPECT_TRUE(limit->gameObject()->activeSelf());
  unfinished = false;
  driver.Tap(Screen({-228, -400}));
  EXPECT_EQ(acts, 1);
  EXPECT_FALSE(limit->gameObject()->activeSelf());
}

// The tutorial's mask over the click limiter, both open on the phone button (the mail guide
// while a thread waits): the tap goes down through both to the button once, and each completes.
TEST_F(LimitTest, UnderTheTutorialMaskTheTapPassesThroughBothToTheButtonOnce) {
  GameObject* go = FullScreen("Guide");
  go->GetComponent<engine::Image>()->material = engine::Material::Create("Hole", "UI/Hole");
  auto* guide = go->AddComponent<Guide>();
  guide->Init();
  int stepped = 0;
  Start();
  // The guide is opened last and so lies on top. It passes the tap to the limiter, which passes it
  // on to the button. A count of one shows that the two do not each click the button on their own.
  guide->InitClick(
      {-228, -400}, 80, "M1_PhoneMailGuide", [&] { ++stepped; }, 0);
  driver.Tap(Screen({-228, -400}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(acts, 1);
  EXPECT_EQ(stepped, 1);
  EXPECT_FALSE(limit->gameObject()->activeSelf());
}

TEST_F(LimitTest, NothingBeneathPassesNothingAndDoesNotComplete) {
  // With the button hidden, nothing that takes a raycast lies under the rectangle. A tap in the
  // right place is then not enough to complete the limiter.
  phone->gameObject()->SetActive(false);
  Start();
  driver.Tap(Screen({-228, -400}));
  EXPECT_EQ(acts, 0);
  EXPECT_TRUE(limit->gameObject()->activeSelf());
}

TEST_F(LimitTest, TheClickRunsOnTheObjectBeneathOnlyNotOnItsParents) {
  int parentClicks = 0;
  GameObject* parent = Box("Holder", root, {0, 0}, {10, 10}, false);
  parent->AddComponent<engine::Button>()->onClick.AddListener([&] { ++parentClicks; });
  // The image takes the hit but has no click handler, while its parent has a button. Passing the
  // click up the hierarchy would press that button, which must not happen.
  GameObject* plain = Box("Plain", parent, {-228, -400}, {150, 60});
  (void)plain;
  phone->gameObject()->SetActive(false);
  // The holder was made after the limiter and would lie in front of it, so the limiter is brought
  // forward again.
  limit->gameObject()->SetAsLastSibling();
  Start();
  driver.Tap(Screen({-228, -400}));
  EXPECT_EQ(parentClicks, 0);
  // The limiter completes because some object was hit beneath it, even though nothing there
  // reacted to the click.
  EXPECT_EQ(acts, 1);
}

// ---- the torch ----

class TorchTest : public MaskTest {
 protected:
  TorchTest() {
    // The button reaches 300 units each way, so every tested point lies over it, and a tap that
    // does not arrive was held back by the mask.
    button = ButtonAt("Drawer", {0, 0}, {600, 600}, clicks);
    GameObject* go = FullScreen("LightMask");
    GameObject* handle = Box("Handle", go, {0, 0}, {60, 60});
    handle->GetComponent<engine::Image>()->raycastTarget = false;
    mask = go->AddComponent<VX::LightMask>();
    mask->m_FingerTrans = RectTransform::Of(handle);
    UiLinks::ShowTop = [this](const std::string& id) { tops.push_back(id); };
    // The hook claims a tap only for the object chosen in operation. Left at null, it matches
    // nothing and the tap is reported as not handled.
    UiLinks::TapOperationItem = [this](GameObject* g, engine::PointerEventData&) {
      if (g != operation) return false;
      ++operationTaps;
      return true;
    };
  }
  engine::Button* button;
  VX::LightMask* mask;
  GameObject* operation = nullptr;
  int clicks = 0, operationTaps = 0;
  std::vector<std::string> tops;
};

TEST_F(TorchTest, InitFindsItsRectanglesOnceWhenCreated) {
  // The fixture does not call Init on the mask, so adding the component to an active object must
  // have done it.
  EXPECT_TRUE(mask->m_Init);
  EXPECT_EQ(mask->m_trans(), RectTransform::Of(mask->gameObject()));
  EXPECT_EQ(mask->m_parent(), RectTransform::Of(root));
}

TEST_F(TorchTest, TapsWithinTheClickScopeIncludingItsEdgeReachTheButtonOthersShowTheTip) {
  struct Case {
    Vector2 local;
    bool reaches;
  };
  // The scope is a circle of radius 240. (144, 192) lies exactly on it, as 20736 + 36864 = 57600 =
  // 240 squared. (200, 200) is about 283 away and refused, though neither coordinate exceeds 240.
  const Case cases[] = {{{0, 0}, true},     {{240, 0}, true},  {{0, -240}, true},
                        {{144, 192}, true}, {{241, 0}, false}, {{200, 200}, false}};
  for (const Case& c : cases) {
    clicks = 0;
    tops.clear();
    // An accepted tap sets this flag, so it is cleared to keep one case from vouching for the
    // next.
    mask->isOperation = false;
    driver.Tap(Screen(c.local));
    EXPECT_EQ(clicks, c.reaches ? 1 : 0) << c.local.x << "," << c.local.y;
    EXPECT_EQ(mask->isOperation, c.reaches);
    EXPECT_EQ(tops, c.reaches ? std::vector<std::string>{} : std::vector<std::string>{"TopTips_6131"});
    // The position is stored for refused taps as well as accepted ones.
    EXPECT_EQ(mask->m_NowPos, c.local);
  }
}

TEST_F(TorchTest, AHitWithBothAButtonAndAnOperationItemTriggersTheButtonOnly) {
  // One object now answers to both checks. The button has to win, and the operation hook must not
  // count a second reaction to the same tap.
  operation = button->gameObject();
  driver.Tap(Screen({10, 10}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(operationTaps, 0);
}

TEST_F(TorchTest, AnOperationItemWithoutAButtonGetsTheTap) {
  // A disabled button counts as none, but its image still takes the hit, so the tap goes on to the
  // operation hook.
  button->SetEnabled(false);
  operation = button->gameObject();
  driver.Tap(Screen({10, 10}));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(operationTaps, 1);
  EXPECT_TRUE(mask->isOperation);
}

TEST_F(MaskTest, TheTorchLightFollowsTheDragAndStaysInsideItsBox) {
  GameObject* go = FullScreen("MoveLight");
  // The object is inactive while it is wired up, so activation finds the mask, the handle and the
  // limits already in place.
  go->SetActive(false);
  auto material = engine::Material::Create("Hole", "UI/Hole");
  go->GetComponent<engine::Image>()->material = material;
  GameObject* handle = Box("Handle", go, {0, 0}, {60, 60});
  handle->GetComponent<engine::Image>()->raycastTarget = false;
  GameObject* beam = Box("Beam", go, {0, 0}, {60, 60});
  beam->GetComponent<engine::Image>()->raycastTarget = false;
  auto* light = go->AddComponent<VX::MoveLight>();
  light->m_Mask = go->GetComponent<engine::Image>();
  light->m_FingerTrans = RectTransform::Of(handle);
  light->m_Light = RectTransform::Of(beam);
  light->m_InitPos = {20, 30};
  light->m_Min = {-100, -100};
  light->m_Max = {100, 100};
  go->SetActive(true);
  fx.world().Step();
  EXPECT_EQ(light->m_FingerTrans->anchoredPosition(), Vector2(20, 30));
  EXPECT_EQ(material->GetVector("_Center"), engine::Vector4(20, 30, 0, 0));
  EXPECT_NEAR(material->GetFloat("_Silder"), 240, 1e-4);
  EXPECT_TRUE(light->m_LightRotate.IsPlaying());

  driver.Drag(Screen({20, 30}), Screen({60, -50}));
  EXPECT_EQ(light->m_FingerTrans->anchoredPosition(), Vector2(60, -50));
  // The target (300, -400) lies outside the box and is held at (100, -100). The hole's centre has
  // to use the held position too, or the light would part from its handle.
  driver.Drag(Screen({60, -50}), Screen({300, -400}));
  EXPECT_EQ(light->m_FingerTrans->anchoredPosition(), Vector2(100, -100));
  EXPECT_EQ(material->GetVector("_Center"), engine::Vector4(100, -100, 0, 0));
}

TEST_F(MaskTest, TheParticleClipIsTheRectanglesWorldCorners) {
  GameObject* go = Box("Clip", root, {40, -60}, {200, 100}, false);
  auto material = engine::Material::Create("Particles", "UI/ParticleClip");
  auto* clip = go->AddComponent<ParticleMask>();
  clip->m_Material = material;
  clip->Init();
  engine::Vector3 corners[4];
  RectTransform::Of(go)->GetWorldCorners(corners);
  // Corner 0 is the lower left and corner 2 the upper right, so these two alone give the minimum
  // and maximum of the clip box.
  EXPECT_FLOAT_EQ(material->GetFloat("_MinX"), corners[0].x);
  EXPECT_FLOAT_EQ(material->GetFloat("_MinY"), corners[0].y);
  EXPECT_FLOAT_EQ(material->GetFloat("_MaxX"), corners[2].x);
  EXPECT_FLOAT_EQ(material->GetFloat("_MaxY"), corners[2].y);
  EXPECT_LT(corners[0].x, corners[2].x);
  // A new size writes the new box.
  RectTransform::Of(go)->SetSizeDelta({300, 100});
  // The corners are read again after the resize. The material has to match them without a second
  // call to Init.
  RectTransform::Of(go)->GetWorldCorners(corners);
  EXPECT_FLOAT_EQ(material->GetFloat("_MaxX"), corners[2].x);
}

}  // namespace

// ---- the interface root's own masks, in the started game ----

#include "tests/support/game_fixture.h"

namespace {

// These checks use the masks that come with the started game's own root, where the references must
// already be connected, unlike the hand-built ones above.
class RootMasksTest : public ui_testing::GameFixture {};

TEST_F(RootMasksTest, TheRootsGuideHasItsHoleMaterialFingerAndSkipLabel) {
  StartGame(640, 1136);
  auto* guide = dynamic_cast<Guide*>(root().m_Guide.Get());
  // The pointers that are used further down are asserted, so a missing one ends the test instead
  // of crashing it; the others are only expected.
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(guide->m_Material);
  EXPECT_TRUE(guide->m_FingerTrans);
  EXPECT_TRUE(guide->m_FingerImage);
  ASSERT_TRUE(guide->m_GuideBtnText);
  auto* limit = dynamic_cast<Limit*>(root().m_Limit.Get());
  ASSERT_NE(limit, nullptr);
  EXPECT_TRUE(limit->m_Trans);

  int done = 0;
  guide->InitClick(
      {0, 0}, 80, "M1_Start", [&] { ++done; }, 0);
  EXPECT_FALSE(guide->m_GuideBtnText->text.empty());
  EXPECT_EQ(guide->m_Material->GetVector("_Center"), engine::Vector4(0, 0, 0, 0));
  // 0.6 s is a little more than the 0.5 s the hole takes to close, so the radius must have settled
  // at 80.
  Advance(0.6);
  EXPECT_NEAR(guide->m_Material->GetFloat("_Silder"), 80, 1e-3);
  EXPECT_TRUE(guide->gameObject()->activeInHierarchy());
  guide->End();
  EXPECT_EQ(done, 0);
}

}  // namespace
