#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/ui/ui.h"
#include "tests/support/temp_world.h"
#include "tests/support/case_names.h"

namespace {

using engine::Camera;
using engine::Canvas;
using engine::CanvasScaler;
using engine::GameObject;
using engine::RectTransform;
using engine::RectTransformUtility;
using engine::Vector2;
using engine::Vector3;

// The interface root as the game builds it: a 640 x 1136 reference, matched on width, seen by
// a camera (perspective or orthographic) on a 1080 x 2340 screen.
struct RootCanvas {
  GameObject* go;
  Canvas* canvas;
  Camera* camera;
  RectTransform* rect;
};

RootCanvas MakeRoot(engine::World& w, engine::RenderMode mode, bool orthographic) {
  GameObject* camGo = w.CreateGameObject("UICamera");
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = orthographic;
  GameObject* go = w.CreateGameObject("UIRoot");
  auto* canvas = go->AddComponent<Canvas>();
  canvas->renderMode = mode;
  canvas->worldCamera = cam;
  canvas->planeDistance = 10;
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 1136};
  scaler->matchWidthOrHeight = 0;
  Canvas::ForceUpdateCanvases();
  return {go, canvas, cam, RectTransform::Of(go)};
}

struct ConversionCase {
  const char* what;
  engine::RenderMode mode;
  bool orthographic;
};
std::ostream& operator<<(std::ostream& os, const ConversionCase& c) { return os << c.what; }

class PointConversionTest : public ::testing::TestWithParam<ConversionCase> {
 protected:
  testing_support::WorldFixture fx;
};

TEST_P(PointConversionTest, ScreenPointsMapToCanvasUnitsAndBack) {
  const auto& c = GetParam();
  RootCanvas root = MakeRoot(fx.world(), c.mode, c.orthographic);
  EXPECT_FLOAT_EQ(root.canvas->scaleFactor(), 1080.0f / 640.0f);
  EXPECT_NEAR(root.rect->rect().width, 640, 1e-3);
  EXPECT_NEAR(root.rect->rect().height, 2340 / (1080.0f / 640.0f), 1e-3);
  const Camera* cam = root.canvas->eventCamera();
  EXPECT_EQ(cam != nullptr, c.mode == engine::RenderMode::ScreenSpaceCamera);

  struct P {
    Vector2 screen;
    Vector2 local;
  };
  const float k = 640.0f / 1080.0f;
  for (const P& p : {P{{540, 1170}, {0, 0}}, P{{240, 1270}, {-300 * k, 100 * k}}, P{{1080, 0}, {320, -1170 * k}},
                     P{{0, 2340}, {-320, 1170 * k}}}) {
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(root.rect, p.screen, cam, local)) << c.what;
    EXPECT_NEAR(local.x, p.local.x, 2e-2) << c.what;
    EXPECT_NEAR(local.y, p.local.y, 2e-2) << c.what;
    const Vector2 back = RectTransformUtility::WorldToScreenPoint(cam, root.rect->TransformPoint(local));
    EXPECT_NEAR(back.x, p.screen.x, 2e-2) << c.what;
    EXPECT_NEAR(back.y, p.screen.y, 2e-2) << c.what;
  }

  // An element with pivot (0, 0) and size 100 x 50: the centre lies 50 and 25 canvas units
  // right of and above its pivot.
  GameObject* el = fx.world().CreateGameObject("El", root.go);
  auto* rt = RectTransform::Of(el);
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({100, 50});
  rt->SetAnchoredPosition({30, 40});
  const Vector2 pivotScreen = RectTransformUtility::WorldToScreenPoint(cam, rt->position());
  Vector2 pivotLocal;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(root.rect, pivotScreen, cam, pivotLocal));
  const Vector2 centre =
      pivotLocal + Vector2{rt->rect().width * (0.5f - rt->pivot().x), rt->rect().height * (0.5f - rt->pivot().y)};
  EXPECT_NEAR(centre.x - pivotLocal.x, 50, 1e-3);
  EXPECT_NEAR(centre.y - pivotLocal.y, 25, 1e-3);
  EXPECT_NEAR(pivotLocal.x, 30, 2e-2);
  EXPECT_NEAR(pivotLocal.y, 40, 2e-2);
}

INSTANTIATE_TEST_SUITE_P(
    Canvases, PointConversionTest,
    ::testing::Values(ConversionCase{"overlay", engine::RenderMode::ScreenSpaceOverlay, false},
                      ConversionCase{"perspective camera", engine::RenderMode::ScreenSpaceCamera, false},
                      ConversionCase{"orthographic camera", engine::RenderMode::ScreenSpaceCamera, true}),
    testing_support::NamedCases{});

TEST(CanvasScalerTest, MatchBlendsWidthAndHeightInLogSpace) {
  testing_support::WorldFixture fx;
  GameObject* go = fx.world().CreateGameObject("C");
  go->AddComponent<Canvas>();
  auto* s = go->AddComponent<CanvasScaler>();
  s->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  s->referenceResolution = {640, 1136};
  struct Case {
    float match, w, h, factor;
  };
  for (const Case& c : {Case{0, 1080, 2340, 1.6875f}, Case{1, 1080, 2340, 2340 / 1136.0f},
                        Case{0.5f, 1280, 1136, std::sqrt(2.0f)}, Case{0, 640, 1136, 1}}) {
    s->matchWidthOrHeight = c.match;
    EXPECT_NEAR(s->ComputeScaleFactor(c.w, c.h), c.factor, 1e-5) << c.match << " " << c.w << "x" << c.h;
  }
}

TEST(RectTransformTest, AnchorsPivotsAndWorldCorners) {
  testing_support::WorldFixture fx;
  GameObject* parent = fx.world().CreateGameObject("P");
  auto* p = RectTransform::Of(parent);
  p->SetSizeDelta({400, 200});
  p->SetAnchoredPosition({1000, 500});
  GameObject* child = fx.world().CreateGameObject("C", parent);
  auto* c = RectTransform::Of(child);

  // Stretched with insets: 10 left, 20 right, 30 bottom, 40 top.
  c->SetAnchorMin({0, 0});
  c->SetAnchorMax({1, 1});
  c->SetOffsetMin({10, 30});
  c->SetOffsetMax({-20, -40});
  EXPECT_EQ(c->rect().size(), Vector2(370, 130));
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, 1000 - 200 + 10, 1e-3);
  EXPECT_NEAR(corners[0].y, 500 - 100 + 30, 1e-3);
  EXPECT_NEAR(corners[2].x, 1000 + 200 - 20, 1e-3);
  EXPECT_NEAR(corners[2].y, 500 + 100 - 40, 1e-3);

  // Top-left anchor, pivot at the top left: anchored (5, -5) puts the corner 5 in and 5 down.
  c->SetAnchorMin({0, 1});
  c->SetAnchorMax({0, 1});
  c->SetPivot({0, 1});
  c->SetSizeDelta({50, 20});
  c->SetAnchoredPosition({5, -5});
  c->GetWorldCorners(corners);
  EXPECT_NEAR(corners[1].x, 1000 - 200 + 5, 1e-3);
  EXPECT_NEAR(corners[1].y, 500 + 100 - 5, 1e-3);

  // Local position and anchored position describe the same place.
  c->SetLocalPosition({0, 0, 0});
  EXPECT_NEAR(c->anchoredPosition().x, 200, 1e-3);
  EXPECT_NEAR(c->anchoredPosition().y, -100, 1e-3);

  // Rotation and scale of the parent reach the corners.
  p->SetLocalEulerAngles({0, 0, 90});
  p->SetLocalScale({2, 2, 1});
  c->SetAnchoredPosition({0, 0});
  c->GetWorldCorners(corners);
  // The child's top-left corner sits at the parent's top-left, (-200, 100) locally.
  EXPECT_NEAR(corners[1].x, 1000 - 2 * 100, 1e-2);
  EXPECT_NEAR(corners[1].y, 500 - 2 * 200, 1e-2);
}

TEST(TransformTest, ReparentKeepsWorldOrLocalValues) {
  testing_support::WorldFixture fx;
  GameObject* a = fx.world().CreateGameObject("A");
  a->transform()->SetPosition({10, 0, 0});
  a->transform()->SetLocalScale({2, 2, 2});
  GameObject* b = fx.world().CreateGameObject("B");
  b->transform()->SetPosition({3, 4, 5});
  b->transform()->SetParent(a->transform(), true);
  EXPECT_NEAR(b->transform()->position().x, 3, 1e-5);
  EXPECT_NEAR(b->transform()->localPosition().x, -3.5f, 1e-5);
  EXPECT_NEAR(b->transform()->lossyScale().x, 1, 1e-5);
  b->transform()->SetParent(nullptr, false);
  EXPECT_NEAR(b->transform()->position().x, -3.5f, 1e-5);
}

TEST(TextTest, PreferredSizesComeFromTheMetricAndTheMetricCanBeReplaced) {
  testing_support::WorldFixture fx;
  GameObject* go = fx.world().CreateGameObject("T");
  auto* t = go->AddComponent<engine::Text>();
  t->fontSize = 20;
  t->text = "ab<color=#ff0000>cd</color>\n中文";
  EXPECT_EQ(t->VisibleText(), "abcd\n中文");
  EXPECT_FLOAT_EQ(t->preferredWidth(), 40);  // four half-width letters, two full-width ones
  engine::RectTransform::Of(go)->SetSizeDelta({1000, 10});
  EXPECT_FLOAT_EQ(t->preferredHeight(), 2 * 24);
  // Wrapping at the rectangle's width.
  t->text = "aaaa bbbb";
  engine::RectTransform::Of(go)->SetSizeDelta({50, 10});
  EXPECT_EQ(t->Lines(50).size(), 2u);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 2 * 24);

  struct Wide : engine::FontMetric {
    float Advance(char32_t, int size, engine::FontStyle) const override { return static_cast<float>(size); }
    float LineHeight(int size, engine::FontStyle) const override { return size * 2.0f; }
  };
  engine::SetFontMetric(std::make_shared<Wide>());
  t->text = "abc";
  EXPECT_FLOAT_EQ(t->preferredWidth(), 60);
  engine::SetFontMetric(nullptr);
  EXPECT_FLOAT_EQ(t->preferredWidth(), 30);
}

TEST(TextTest, ChineseLinesNeverStartWithClosingPunctuationNorEndWithAnOpeningBracket) {
  testing_support::WorldFixture fx;
  auto* t = fx.world().CreateGameObject("T")->AddComponent<engine::Text>();
  t->fontSize = 20;  // full-width characters are 20 wide: four to a line of 80
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"一二三四五六七八", {"一二三四", "五六七八"}},          // no punctuation: a plain break
      {"一二三四。五六", {"一二三", "四。五六"}},              // the full stop takes the last character along
      {"一二三」。四", {"一二", "三」。四"}},                  // a run of closing marks moves as one
      {"一二三「四五六", {"一二三", "「四五六"}},              // an opening bracket goes down with its word
      {"。。。。。。", {"。。。。", "。。"}},                  // nothing better: the old break
      {"一二。三四五六", {"一二。", "三四五六"}},              // a sentence ending near the edge ends the line
      {"一二三四五六。七八", {"一二三四", "五六。", "七八"}},  // each line looks for its own
      {"一二。」三四", {"一二。」", "三四"}},                  // not where a closing mark would start the next
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t->text = c.text;
    EXPECT_EQ(t->Lines(80), c.lines);
  }
}

TEST(TextTest, AParagraphEndsOnMoreThanAWordCutFromItsLastLine) {
  testing_support::WorldFixture fx;
  auto* t = fx.world().CreateGameObject("T")->AddComponent<engine::Text>();
  t->fontSize = 20;  // six full-width characters to a line of 120, twelve half-width
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"一二三四五六七八九十一二三。", {"一二三四五六", "七八九十", "一二三。"}},  // "三。" alone takes two more
      {"一二三四五六七八。\n一", {"一二三四五", "六七八。", "一"}},                // each paragraph's own end
      {"一二三四五六七八九十一。二三", {"一二三四五六", "七八九十一。", "二三"}},  // a short sentence of its own
      {"一二三四五六七八九十一「二", {"一二三四五六", "七八九十", "一「二"}},      // no opening mark left at the end
      {"一二三四五六七。", {"一二三四", "五六七。"}},                              // two of four, not six and one
      {"一二三四五六七八九十一二三四五六七八", {"一二三四五六", "七八九十一二", "三四五六七八"}},
      {"abcdefghij kl", {"abcdefghij", "kl"}},  // words cut at spaces keep their lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t->text = c.text;
    EXPECT_EQ(t->Lines(120), c.lines);
  }
}

// A rectangle laid out for a reference box shows it whole on a parent of any shape: scaled by
// the factor at which the box fits, stretched over the parent in those units, so what is placed
// from its centre keeps its place in the box and what is anchored to an edge keeps that edge.
struct FitCase {
  Vector2 parent;
  float factor;
  const char* shape;
};
std::ostream& operator<<(std::ostream& os, const FitCase& c) { return os << c.shape; }

class ScaleToFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScaleToFitTest, TheReferenceBoxFitsWholeAndEdgeAnchorsKeepTheirEdges) {
  const FitCase& c = GetParam();
  testing_support::WorldFixture fx;
  GameObject* parent = fx.world().CreateGameObject("Screen");
  auto* pr = RectTransform::Of(parent);
  pr->SetSizeDelta(c.parent);
  GameObject* holder = fx.world().CreateGameObject("Holder", parent);
  auto* fit = holder->AddComponent<engine::ScaleToFit>();
  fit->referenceSize = {640, 1136};
  GameObject* object = fx.world().CreateGameObject("Object", holder);  // placed from the centre
  auto* obj = RectTransform::Of(object);
  obj->SetAnchoredPosition({100, -400});
  obj->SetSizeDelta({40, 40});
  GameObject* arrow = fx.world().CreateGameObject("Arrow", holder);  // at the foot
  auto* ar = RectTransform::Of(arrow);
  ar->SetAnchorMin({0.5f, 0});
  ar->SetAnchorMax({0.5f, 0});
  ar->SetAnchoredPosition({0, 38});
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(pr);
  auto* hr = RectTransform::Of(holder);
  EXPECT_NEAR(fit->FactorFor(c.parent), c.factor, 1e-4f);
  EXPECT_NEAR(hr->localScale().x, c.factor, 1e-4f);
  // The holder covers the parent exactly.
  EXPECT_NEAR(hr->rect().width * c.factor, c.parent.x, 0.01f);
  EXPECT_NEAR(hr->rect().height * c.factor, c.parent.y, 0.01f);
  // The object where the box puts it, scaled with it; the arrow 38 scaled units over the foot.
  const Vector3 at = pr->InverseTransformPoint(obj->position());
  EXPECT_NEAR(at.x, 100 * c.factor, 0.01f);
  EXPECT_NEAR(at.y, -400 * c.factor, 0.01f);
  EXPECT_NEAR(pr->InverseTransformPoint(ar->position()).y, -c.parent.y / 2 + 38 * c.factor, 0.01f);
  // Laid out afresh for another root size, the same rules give the same places.
  const engine::Rect box = RectTransformUtility::RectOnRootOfSize(obj, c.parent);
  EXPECT_NEAR(box.x + box.width / 2, at.x, 0.01f);
  EXPECT_NEAR(box.width, 40 * c.factor, 0.01f);
  const engine::Rect onReference = RectTransformUtility::RectOnRootOfSize(obj, {640, 1136});
  EXPECT_NEAR(onReference.x + onReference.width / 2, 100, 0.01f);
  EXPECT_NEAR(onReference.y + onReference.height / 2, -400, 0.01f);
}

// The pictures a room has beyond its reference box, one on each side, each shown only on a
// screen whose shape uncovers some of it; a shape that uncovers none draws none of them.
TEST_P(ScaleToFitTest, APictureBeyondTheBoxShowsOnlyWhereTheScreenUncoversIt) {
  const FitCase& c = GetParam();
  testing_support::WorldFixture fx;
  GameObject* parent = fx.world().CreateGameObject("Screen");
  auto* pr = RectTransform::Of(parent);
  pr->SetSizeDelta(c.parent);
  GameObject* holder = fx.world().CreateGameObject("Holder", parent);
  holder->AddComponent<engine::ScaleToFit>()->referenceSize = {640, 1136};
  struct Side {
    const char* name;
    Vector2 pos, size;
    engine::Image* image = nullptr;
  };
  Side sides[] = {{"Above", {0, 568 + 90}, {640, 180}},
                  {"Below", {0, -568 - 90}, {640, 180}},
                  {"Left", {-320 - 60, 0}, {120, 1136}},
                  {"Right", {320 + 60, 0}, {120, 1136}}};
  for (Side& s : sides) {
    GameObject* go = fx.world().CreateGameObject(s.name, holder);
    auto* rt = RectTransform::Of(go);
    rt->SetAnchoredPosition(s.pos);
    rt->SetSizeDelta(s.size);
    s.image = go->AddComponent<engine::Image>();
    s.image->SetEnabled(false);
    go->AddComponent<engine::ShownInsideParent>();
  }
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(pr);
  const Vector2 seen = RectTransform::Of(holder)->rect().size();
  const bool taller = seen.y > 1136.5f, wider = seen.x > 640.5f;
  EXPECT_EQ(sides[0].image->enabled(), taller) << "above";
  EXPECT_EQ(sides[1].image->enabled(), taller) << "below";
  EXPECT_EQ(sides[2].image->enabled(), wider) << "left";
  EXPECT_EQ(sides[3].image->enabled(), wider) << "right";
  // Back on the reference shape, each goes out again.
  pr->SetSizeDelta({640, 1136});
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(pr);
  for (const Side& s : sides) EXPECT_FALSE(s.image->enabled()) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScaleToFitTest,
                         ::testing::Values(FitCase{{640, 1136}, 1.0f, "reference"},
                                           FitCase{{640, 1386.6667f}, 1.0f, "tall_720x1560"},
                                           FitCase{{640, 853.3333f}, 0.7511737f, "wide_1536x2048"},
                                           FitCase{{1136, 1136}, 1.0f, "square_wider_than_tall_box"}),
                         testing_support::NamedCases{});

TEST(LayoutTest, VerticalGroupWithFitterStacksChildren) {
  testing_support::WorldFixture fx;
  GameObject* list = fx.world().CreateGameObject("List");
  auto* lr = RectTransform::Of(list);
  lr->SetPivot({0.5f, 1});
  auto* group = list->AddComponent<engine::VerticalLayoutGroup>();
  group->padding = {10, 10, 5, 5};
  group->spacing = 4;
  group->childForceExpandHeight = false;
  auto* fitter = list->AddComponent<engine::ContentSizeFitter>();
  fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  for (float h : {30.0f, 50.0f}) {
    GameObject* item = fx.world().CreateGameObject("Item", list);
    RectTransform::Of(item);
    auto* le = item->AddComponent<engine::LayoutElement>();
    le->preferredHeight = h;
  }
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(lr);
  EXPECT_FLOAT_EQ(lr->rect().height, 5 + 30 + 4 + 50 + 5);
  auto* first = RectTransform::Of(list->GetChild(0));
  auto* second = RectTransform::Of(list->GetChild(1));
  EXPECT_FLOAT_EQ(first->rect().width, 100 - 20);
  EXPECT_FLOAT_EQ(first->anchoredPosition().y, -5 - 15);
  EXPECT_FLOAT_EQ(second->anchoredPosition().y, -5 - 30 - 4 - 25);
}

}  // namespace
