// The gameplay object base and the draggable elements on the real interface root.
#include "engine/tween/shortcuts.h"
#include "tests/support/game_fixture.h"
#include "ui/drag_base.h"
#include "ui/game_base.h"

namespace {

using ui_testing::GameFixture;

class GameBaseTest : public GameFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first and the game started next, because the root and its canvas
    // are read straight after.
    GameFixture::SetUp();
    StartGame();
    // Pointer input is in screen pixels while anchored positions are in canvas units. Multiplying
    // a distance in units by this factor gives the pixels to move the finger.
    scale = root().m_Canvas->scaleFactor();
  }
  // A raycast image on the top layer, in front of every window.
  engine::GameObject* Draggable(const std::string& name, engine::Vector2 size = {200, 100}) {
    engine::GameObject* go = Element(name, Layer(Depth::Top), size);
    // The image is what a pointer can hit; without it the drag would pass the element by.
    go->AddComponent<engine::Image>();
    return go;
  }
  engine::Vector2 ScreenOf(engine::GameObject* go) {
    engine::Vector2 p;
    engine::UiTestDriver::ScreenPointOf(go, p);
    return p;
  }
  float scale = 1;
};

TEST_F(GameBaseTest, TouchSwitchesAreSwitchesNotCounters) {
  auto* a = Element("A", Layer(Depth::Top))->AddComponent<GameBase>();
  auto* b = Element("B", Layer(Depth::Top))->AddComponent<GameBase>();
  // Both objects switch the same blocker on the root, and false turns it on. After two calls with
  // false, a counter would still block following a single true; here that one call clears it.
  a->SetCanTouch(false);
  b->SetCanTouch(false);
  EXPECT_TRUE(root().m_GameTouchGo->activeSelf());
  a->SetCanTouch(true);
  EXPECT_FALSE(root().m_GameTouchGo->activeSelf()) << "the last call wins";
  b->SetCanUITouch(false);
  EXPECT_TRUE(root().m_UITouchGo->activeSelf());
  b->SetCanUITouch(true);
  EXPECT_FALSE(root().m_UITouchGo->activeSelf());
}

TEST_F(GameBaseTest, HidingAFadingImageEndsItsFadeFirstAndEmptySlotsAreLoggedOnce) {
  auto* owner = Element("Owner", Layer(Depth::Top))->AddComponent<GameBase>();
  auto* image = Element("Pic", Layer(Depth::Top))->AddComponent<engine::Image>();
  GameBase::SetAlpha(image, 0);
  engine::DOFade(image, 1, 1);
  // The fade in is stopped partway, at 0.3 s of 1 s, so the jump to full alpha can be told from a
  // fade that had already finished.
  Advance(0.3);
  engine::LogCapture log;
  // Each empty slot logs one error, two in all, and does not keep the image beside it from being
  // handled. The false asks for a gradual fade, which is still visible after 0.5 s and over after
  // 1.1 s; the true given to ShowImages below takes effect at once.
  owner->HideImages({image, nullptr, nullptr}, false);
  EXPECT_FLOAT_EQ(image->color.a, 1) << "the fade in jumps to its end";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "HideImages Image is NULL--->Owner"));
  Advance(0.5);
  EXPECT_GT(image->color.a, 0.05f);
  Advance(0.6);
  EXPECT_FLOAT_EQ(image->color.a, 0);
  owner->ShowImages({image}, true);
  EXPECT_FLOAT_EQ(image->color.a, 1);

  engine::GameObject* target = Element("T", Layer(Depth::Top));
  // The empty slot comes first, so the target is switched off only if the loop goes on after
  // logging it.
  owner->ActiveObject({nullptr, target}, false);
  EXPECT_FALSE(target->activeSelf());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ActiveObject is NULL --->Owner  --->Type :False"));
  owner->RayCastImages({nullptr}, true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RayCastImages Image is NULL--->Owner --->Type :True"));
}

TEST_F(GameBaseTest, PointConversionGivesTheCentreWhateverThePivot) {
  engine::GameObject* go = Element("Corner", Layer(Depth::Top), {100, 50});
  auto* rt = engine::RectTransform::Of(go);
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({40, -70});
  engine::RectTransform* canvasRect = engine::RectTransform::Of(root().gameObject());
  // With the pivot in the lower left corner, the centre of a 100 x 50 element lies 50 to the right
  // of this point and 25 above it.
  const engine::Vector3 pivotLocal = canvasRect->InverseTransformPoint(rt->position());
  const engine::Vector2 centre = GameBase::UIPointConvert(rt);
  EXPECT_NEAR(centre.x, pivotLocal.x + 50, 1e-2f);
  EXPECT_NEAR(centre.y, pivotLocal.y + 25, 1e-2f);
  engine::GameObject* centred = Element("Centred", Layer(Depth::Top), {100, 50});
  // The centre of the first element is (40 + 50, -70 + 25) = (90, -45). This one is placed there
  // by its middle, so both conversions must give the same point.
  engine::RectTransform::Of(centred)->SetAnchoredPosition({90, -45});
  const engine::Vector2 same = GameBase::UIPointConvert(engine::RectTransform::Of(centred));
  EXPECT_NEAR(same.x, centre.x, 1e-2f);
  EXPECT_NEAR(same.y, centre.y, 1e-2f);
}

TEST_F(GameBaseTest, DragBaseKeepsTheGrabOffsetAndStaysInItsBox) {
  engine::GameObject* go = Draggable("Piece");
  auto* drag = go->AddComponent<DragBase>();
  auto* rt = engine::RectTransform::Of(go);
  engine::UiTestDriver input(world());
  const engine::Vector2 grab = ScreenOf(go) + engine::Vector2(30 * scale, 0);
  // The drag begins past the threshold, straight up; from there the element keeps its
  // distance to the finger.
  input.Press(grab);
  // The offset to the finger is taken when the drag begins, after this 12-pixel move, so the move
  // itself does not shift the piece and its y stays 0. The later moves carry it 200 units to the
  // right.
  input.Move(grab + engine::Vector2(0, 12));
  input.Move(grab + engine::Vector2(100 * scale, 12));
  input.Move(grab + engine::Vector2(200 * scale, 12));
  input.Release(grab + engine::Vector2(200 * scale, 12));
  EXPECT_NEAR(rt->anchoredPosition().x, 200, 0.5f) << "the 30-unit grab offset is kept";
  EXPECT_NEAR(rt->anchoredPosition().y, 0, 0.5f);
  EXPECT_EQ(drag->m_NowPos, rt->anchoredPosition());

  // Equal lower and upper y values lock the vertical axis. From x = 200 the drag of -500 would
  // reach -300 and is held at -100; the 300 units upward are held at 0.
  drag->m_Min = {-100, 0};
  drag->m_Max = {100, 0};
  const engine::Vector2 from = ScreenOf(go);
  input.Drag(from, from + engine::Vector2(-500 * scale, 300 * scale), 5);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, -100);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 0);
}

TEST_F(GameBaseTest, DragBtnJumpsToTheFingerAndReportsWhereItWas) {
  engine::GameObject* go = Draggable("Rod");
  auto* btn = go->AddComponent<DragBtn>();
  auto* rt = engine::RectTransform::Of(go);
  rt->SetAnchoredPosition({20, 10});
  std::vector<engine::Vector2> begins;
  int drags = 0, ends = 0;
  btn->OnBeginDragEvent.AddListener([&](engine::Vector2 p) { begins.push_back(p); });
  btn->OnDragEvent.AddListener([&](engine::PointerEventData&) { ++drags; });
  btn->onEndDrageEvent.AddListener([&](engine::PointerEventData&) { ++ends; });
  engine::UiTestDriver input(world());
  // The finger goes down 60 units right of the pivot at (20, 10), that is at (80, 10), and ends
  // 100 units higher. As the pivot jumps to the finger, the button ends at (80, 110).
  const engine::Vector2 grab = ScreenOf(go) + engine::Vector2(60 * scale, 0);
  input.Drag(grab, grab + engine::Vector2(0, 100 * scale), 4);
  ASSERT_EQ(begins.size(), 1u);
  // The begin event carries the position from before the jump, so a listener can still learn where
  // the button came from.
  EXPECT_EQ(begins[0], engine::Vector2(20, 10));
  EXPECT_GE(drags, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(rt->anchoredPosition().x, 80, 0.5f) << "the pivot goes under the finger";
  EXPECT_NEAR(rt->anchoredPosition().y, 110, 0.5f);
}

}  // namespace
