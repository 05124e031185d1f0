#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/support/temp_world.h"

namespace uitest {

// Follows the finger inside a box of its parent's local space, keeping the grab offset.
class Dragger : public engine::Behaviour,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
 public:
  engine::Vector2 m_Min{-9999, -9999};
  engine::Vector2 m_Max{9999, 9999};
  engine::Vector2 m_Offset;
  int begins = 0, drags = 0, ends = 0;

  engine::Vector2 Local(const engine::PointerEventData& e) {
    auto* parent = engine::RectTransform::Cast(engine::RectTransform::Of(gameObject())->parent());
    engine::Vector2 p;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, e.position, e.pressEventCamera(), p);
    return p;
  }
  void OnBeginDrag(engine::PointerEventData& e) override {
    ++begins;
    m_Offset = engine::RectTransform::Of(gameObject())->anchoredPosition() - Local(e);
  }
  void OnDrag(engine::PointerEventData& e) override {
    ++drags;
    engine::Vector2 p = Local(e) + m_Offset;
    p.x = engine::Mathf::Clamp(p.x, m_Min.x, m_Max.x);
    p.y = engine::Mathf::Clamp(p.y, m_Min.y, m_Max.y);
    engine::RectTransform::Of(gameObject())->SetAnchoredPosition(p);
  }
  void OnEndDrag(engine::PointerEventData&) override { ++ends; }
};

}  // namespace uitest

QUORVAN_COMPONENT(uitest::Dragger, engine::Behaviour, FIELD(m_Min), FIELD(m_Max));

namespace {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Vector2;

class PointerTest : public ::testing::Test {
 protected:
  PointerTest() : driver(fx.world()) {
    // An overlay canvas of 640 x 1386.67 units on the 1080 x 2340 screen.
    root = fx.world().CreateGameObject("UIRoot");
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {640, 1136};
  }
  GameObject* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size, bool image = true) {
    GameObject* go = fx.world().CreateGameObject(name, parent);
    auto* rt = RectTransform::Of(go);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    if (image) go->AddComponent<Image>();
    return go;
  }
  Button* ButtonAt(const char* name, GameObject* parent, Vector2 pos, Vector2 size, int& counter) {
    GameObject* go = Box(name, parent, pos, size);
    auto* b = go->AddComponent<Button>();
    b->onClick.AddListener([&counter] { ++counter; });
    return b;
  }

  testing_support::WorldFixture fx;
  engine::UiTestDriver driver;
  GameObject* root;
  const Vector2 centre{540, 1170};
};

TEST_F(PointerTest, TapReachesTheFrontMostTargetOnly) {
  int back = 0, front = 0;
  ButtonAt("Back", root, {0, 0}, {200, 200}, back);
  ButtonAt("Front", root, {50, 0}, {200, 200}, front);

  driver.Tap(centre);  // inside both: the later sibling is in front
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);

  driver.Tap(centre + Vector2{-150, 0});  // only the back one is under the finger there
  EXPECT_EQ(back, 1);
  EXPECT_EQ(front, 1);

  // A finger aims where the back one shows: its centre lies under the front one.
  EXPECT_TRUE(driver.TapOn("Back"));
  EXPECT_EQ(back, 2);
  EXPECT_EQ(front, 1);
}

TEST_F(PointerTest, CanvasSortingOrderBeatsSiblingOrder) {
  int low = 0, high = 0;
  GameObject* top = fx.world().CreateGameObject("Top", root);
  RectTransform::Of(top);
  auto* topCanvas = top->AddComponent<engine::Canvas>();
  topCanvas->overrideSorting = true;
  topCanvas->sortingOrder = 5;
  ButtonAt("High", top, {0, 0}, {100, 100}, high);
  ButtonAt("Low", root, {0, 0}, {100, 100}, low);  // later sibling, but lower sorting
  driver.Tap(centre);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);
}

// Raycasts answer front first in exactly the reverse of the order drawing uses.
TEST_F(PointerTest, RaycastsRunFrontToBackInTheDrawingOrder) {
  struct Layer {
    const char* name;
    bool override;
    int order;
  };
  for (const Layer& l : {Layer{"Sorted9", true, 9}, Layer{"Plain", false, 40}, Layer{"Sorted2", true, 2}}) {
    GameObject* go = fx.world().CreateGameObject(l.name, root);
    RectTransform::Of(go);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->overrideSorting = l.override;
    canvas->sortingOrder = l.order;
    Box((std::string(l.name) + "/A").c_str(), go, {0, 0}, {300, 300});
    Box((std::string(l.name) + "/B").c_str(), go, {10, 0}, {300, 300});
  }
  Box("Free", root, {0, 0}, {300, 300});
  auto* events = fx.world().FindService<engine::EventSystem>();
  ASSERT_NE(events, nullptr);
  const auto hits = events->RaycastAll(centre);
  ASSERT_EQ(hits.size(), 7u);
  std::vector<engine::CanvasDrawOrder> orders;
  for (const auto& h : hits) {
    auto* image = h.gameObject->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    orders.push_back(engine::CanvasDrawOrder::Of(*image->canvas(), h.depth));
  }
  for (size_t i = 1; i < orders.size(); ++i)
    EXPECT_TRUE(engine::CanvasDrawOrder::Behind(orders[i], orders[i - 1]))
        << "hit " << i << " is drawn behind hit " << i - 1;
  EXPECT_EQ(hits.front().gameObject->name(), "Sorted9/B");
  EXPECT_EQ(hits[4].gameObject->name(), "Free") << "a canvas that does not sort on its own draws with the root";
  EXPECT_EQ(hits.back().gameObject->name(), "Plain/A");
}

TEST_F(PointerTest, CanvasGroupRules) {
  int clicks = 0;
  Button* button = ButtonAt("Btn", root, {0, 0}, {200, 200}, clicks);
  GameObject* blocker = Box("Blocker", root, {0, 0}, {640, 1400});
  auto* group = blocker->AddComponent<engine::CanvasGroup>();

  driver.Tap(centre);  // the blocker lies above and takes the tap, without a handler
  EXPECT_EQ(clicks, 0);

  group->blocksRaycasts = false;  // lets taps through to what lies beneath
  driver.Tap(centre);
  EXPECT_EQ(clicks, 1);

  // A group that is not interactable keeps its buttons from clicking.
  auto* own = button->gameObject()->AddComponent<engine::CanvasGroup>();
  own->interactable = false;
  driver.Tap(centre);
  EXPECT_EQ(clicks, 1);
  own->interactable = true;
  button->interactable = false;
  driver.Tap(centre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ClicksBubbleToTheNearestHandler) {
  int clicks = 0;
  GameObject* btn = ButtonAt("Btn", root, {0, 0}, {300, 300}, clicks)->gameObject();
  Box("Label", btn, {0, 0}, {100, 40});
  driver.Tap(centre);  // the label is hit, the button above it handles
  EXPECT_EQ(clicks, 1);
  // A press that moves beyond the drag threshold onto a handler-less drag is still a click
  // only when it stays on the button.
  driver.Press(centre);
  driver.Release(centre + Vector2{500, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, RaycastAllIsFrontFirstAndAClickCanBeExecutedOnOneObject) {
  int parentClicks = 0, maskClicks = 0;
  GameObject* panel = ButtonAt("Panel", root, {0, 0}, {400, 400}, parentClicks)->gameObject();
  GameObject* below = Box("Below", panel, {0, 0}, {100, 100});
  GameObject* mask = ButtonAt("Mask", root, {0, 0}, {640, 1400}, maskClicks)->gameObject();
  (void)mask;

  auto hits = engine::EventSystem::current()->RaycastAll(centre);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject.Get()->name(), "Mask");
  EXPECT_EQ(hits[1].gameObject.Get(), below);
  EXPECT_EQ(hits[2].gameObject.Get(), panel);
  EXPECT_GT(hits[0].depth, hits[1].depth);

  // Passing the tap to the second hit reaches that object only: "Below" has no handler, and
  // its parent panel does not hear it.
  engine::PointerEventData e;
  e.position = centre;
  EXPECT_FALSE(engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
      hits[1].gameObject.Get(), e, engine::ExecuteEvents::pointerClickHandler));
  EXPECT_EQ(parentClicks, 0);
  EXPECT_TRUE(engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(hits[2].gameObject.Get(), e,
                                                                           engine::ExecuteEvents::pointerClickHandler));
  EXPECT_EQ(parentClicks, 1);
  EXPECT_EQ(maskClicks, 0);
}

TEST_F(PointerTest, TapPositionsArePixelsFromTheBottomLeft) {
  // The zoom toward a tap: the offset from the screen centre, clamped to 160 across and 215
  // up and down.
  struct Case {
    Vector2 tap;
    Vector2 offset;
  };
  for (const Case& c : {Case{{540, 1170}, {0, 0}}, Case{{240, 1270}, {160, -100}}, Case{{1079, 0}, {-160, 215}}}) {
    driver.Tap(c.tap);
    const engine::Vector3 p = engine::Input::mousePosition();
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const Vector2 d{w * 0.5f - p.x, h * 0.5f - p.y};
    const Vector2 m{engine::Mathf::Clamp(d.x, -160.0f, 160.0f), engine::Mathf::Clamp(d.y, -215.0f, 215.0f)};
    EXPECT_EQ(m, c.offset) << c.tap.x << "," << c.tap.y;
  }
}

TEST_F(PointerTest, DragMovesInTheParentsSpaceAndStaysInsideItsBox) {
  GameObject* board = Box("Board", root, {0, 0}, {600, 600}, false);
  GameObject* piece = Box("Piece", board, {0, 0}, {80, 80});
  auto* d = piece->AddComponent<uitest::Dragger>();
  d->m_Min = {-100, 0};
  d->m_Max = {100, 0};
  auto* rt = RectTransform::Of(piece);
  const float px = 1080.0f / 640.0f;  // pixels per canvas unit

  // Grabbed 30 units right of its pivot: the drag begins once the finger has moved 10 pixels,
  // and from then on the element keeps the distance it had to the finger.
  const Vector2 grab = centre + Vector2{30 * px, 0};
  driver.Press(grab);
  driver.Move(grab + Vector2{10, 0});
  EXPECT_EQ(d->begins, 1);
  EXPECT_NEAR(rt->anchoredPosition().x, 0, 1e-3);  // no jump to the finger
  driver.Move(grab + Vector2{-60 * px, 40 * px});
  driver.Release(grab + Vector2{-60 * px, 40 * px});
  EXPECT_EQ(d->ends, 1);
  EXPECT_EQ(d->drags, 2);
  EXPECT_NEAR(rt->anchoredPosition().x, -60 - 10 / px, 1e-2);
  EXPECT_NEAR(rt->anchoredPosition().y, 0, 1e-4);  // only horizontal

  // Far beyond the box, to the window's edges: held at its edge.
  EXPECT_TRUE(driver.DragOn("Piece", {380 * px, 300 * px}));
  EXPECT_NEAR(rt->anchoredPosition().x, 100, 1e-3);
  EXPECT_TRUE(driver.DragOn("Piece", {-250 * px, 0}));
  EXPECT_NEAR(rt->anchoredPosition().x, -100, 1e-3);
}

TEST_F(PointerTest, EnterExitAndTouchRelease) {
  struct Hover : engine::Behaviour, engine::IPointerEnterHandler, engine::IPointerExitHandler {
    int enters = 0, exits = 0;
    void OnPointerEnter(engine::PointerEventData&) override { ++enters; }
    void OnPointerExit(engine::PointerEventData&) override { ++exits; }
  };
  GameObject* box = Box("Hover", root, {0, 0}, {100, 100});
  auto* h = box->AddComponent<Hover>();
  driver.Press(centre);
  EXPECT_EQ(h->enters, 1);
  driver.Move(centre + Vector2{10, 0});
  EXPECT_EQ(h->enters, 1);
  driver.Release(centre);
  EXPECT_EQ(h->exits, 1);  // a lifted finger leaves
}

TEST_F(PointerTest, ScreenSpaceCameraCanvasTakesTapsThroughItsCamera) {
  root->SetActive(false);
  GameObject* camGo = fx.world().CreateGameObject("Cam");
  camGo->transform()->SetPosition({0, 0, -50});
  auto* cam = camGo->AddComponent<engine::Camera>();
  GameObject* ui = fx.world().CreateGameObject("UI");
  auto* canvas = ui->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  int clicks = 0;
  ButtonAt("Btn", ui, {200, 300}, {100, 100}, clicks);
  driver.Tap(centre + Vector2{200, 300});
  EXPECT_EQ(clicks, 1);
  driver.Tap(centre);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
