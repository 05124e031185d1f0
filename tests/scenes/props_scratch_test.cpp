// The scratch-to-reveal picture on a 100 x 100 fixture picture: the release test in both
// kinds, the painted shapes and the never-painted border, the restore of a done picture, the
// chapter-root method reached only through the registry, and the mends (a release ends the
// stroke whatever is selected, a picture without alpha never completes, Init prepares afresh).
#include "engine/ui/test_driver.h"
#include "scenes/props/uidetb.h"
#include "tests/scenes/props_support.h"
#include "tests/scenes/scene_fixture.h"

// A chapter root whose class offers one registered method and one plain member.
class ScratchTestRoot : public MissionBase {
 public:
  // Named like the key the tests give the picture, because a finished picture looks up the root's
  // method by that key.
  void M1_Scratch() { ++registeredCalls; }
  void M1_Unlisted() { ++unlistedCalls; }
  int registeredCalls = 0;
  int unlistedCalls = 0;
};
// M1_Unlisted is left out of the METHOD list on purpose. Listing it would break the test that
// counts on the lookup by name missing it.
QUORVAN_COMPONENT(ScratchTestRoot, MissionBase, METHOD(M1_Scratch));

namespace {

using props_testing::ScreenOf;

class ScratchTest : public scenes_testing::SceneFixture {
 public:
  // Builds a picture under the chapter root and prepares it. The key names the object, the saved
  // operation and the root method to look up, so it decides which stored state the picture finds.
  // The fields are filled before Init, which prepares the working texture from them.
  UIDETB* MakeScratch(const std::string& key, UIDETB::DrawType type,
                      UIDETB::DrawShape shape = UIDETB::DrawShape::Circle, int brush = 80) {
    engine::GameObject* go = Element(key, chapter->transform(), {100, 100});
    image = props_testing::PictureOn(go, 100, 100);
    auto* op = go->AddComponent<UIDETB>();
    op->m_OperationName = key;
    op->m_SelectItem.m_ItemName = "M1_Oil";
    op->m_DrawType = type;
    op->m_DrawShape = shape;
    op->m_BrushScale = brush;
    op->Init();
    op->Init();  // the wiring calls it twice
    return op;
  }
  void SelectOil() { Tap(Give("M1_Oil")); }
  // Working pixels whose alpha is above zero.
  static int Opaque(const UIDETB* op) {
    int n = 0;
    // Each comparison adds 0 or 1, so a faint pixel counts as much as a solid one.
    for (const auto& c : op->m_nowTex->GetPixels32()) n += c.a > 0;
    return n;
  }
  // Clears the alpha of the first `columns` columns, as strokes would.
  static void ClearColumns(UIDETB* op, int columns) {
    // On the 100 x 100 picture one column is one percent of the cover: 70 columns leave 3000 of
    // 10000 pixels.
    for (int x = 0; x < columns; ++x)
      for (int y = 0; y < op->m_nowTex->height(); ++y) op->m_nowTex->SetPixel(x, y, {0, 0, 0, 0});
  }
  // Local points are measured from the picture's centre, so {0, 0} is pixel (50, 50) and {30, 0}
  // is pixel (80, 50).
  engine::PointerEventData At(UIDETB* op, engine::Vector2 local) {
    engine::PointerEventData e;
    e.position = ScreenOf(engine::RectTransform::Of(op->gameObject()), local);
    return e;
  }
  // The event keeps its default position. Several tests call this with no press before it, to run
  // only the completion check that a release makes.
  void Release(UIDETB* op) {
    engine::PointerEventData e;
    op->OnPointerUp(e);
  }
  // The picture made last. Each MakeScratch call replaces it, so in a loop it belongs to the
  // current case.
  engine::Image* image = nullptr;
};

TEST_F(ScratchTest, EraserWithTheDefaultsCompletesAtEightyPercentScratchedOffButNotAtSeventy) {
  struct Case {
    int columnsCleared;
    bool completes;
  };
  for (Case c : {Case{70, false}, Case{80, true}}) {
    SCOPED_TRACE(c.columnsCleared);
    // Each case has its own key, so neither finds a state saved under the other's.
    UIDETB* op = MakeScratch("M1_Scratch" + std::to_string(c.columnsCleared), UIDETB::DrawType::Eraser);
    SelectOil();
    EXPECT_EQ(Opaque(op), 100 * 100) << "the cover starts whole";
    EXPECT_EQ(op->m_nowTex, image->material->GetTexture("_RendTex"));
    ClearColumns(op, c.columnsCleared);
    Release(op);
    EXPECT_EQ(op->m_Value() == 1, c.completes);
    EXPECT_EQ(op->enabled(), !c.completes) << "a done picture stops its per-frame work";
    EXPECT_EQ(image->raycastTarget, !c.completes);
    if (c.completes) {
      EXPECT_FLOAT_EQ(image->color.a, 0) << "the cover is gone";
    }
  }
}

TEST_F(ScratchTest, DrawStartsInvisibleAndCompletesAboveTheRateShowingThePicture) {
  UIDETB* op = MakeScratch("M1_Draw", UIDETB::DrawType::Draw);
  SelectOil();
  EXPECT_EQ(Opaque(op), 0) << "nothing shown before drawing";
  // Asks for 80 x 100 = 8000 of the 10000 pixels directly, in the picture's own colours, without
  // brush or pointer.
  for (int x = 0; x < 80; ++x)
    for (int y = 0; y < 100; ++y) op->Draw(x, y, op->m_regionTex->GetPixel(x, y));
  Release(op);
  EXPECT_EQ(op->m_Value(), 1);
  // The material changes from the working texture to the sprite's own, so the 20 columns never
  // drawn show as well.
  EXPECT_EQ(image->material->GetTexture("_RendTex"), image->sprite->texture()) << "fully revealed";
}

TEST_F(ScratchTest, ThePressPaintsTheShapeAndTheStrokePaintsSquaresAtTheFingerAndTheMidpoint) {
  struct Case {
    UIDETB::DrawShape shape;
    // The circle by its offsets i: 9 pixels for each i from -2 to 2, 7 for each of -3 and 3, 5 for
    // each of -4 and 4, none at -5 and 5, so 45 + 14 + 10 = 69.
    int pressed;  // pixels of a brush of radius 5 at the centre
  };
  // Radius 5: the circle keeps i*i + j*j < 25 (69 pixels), the diamond is the full 11 x 11 square.
  for (Case c : {Case{UIDETB::DrawShape::Circle, 69}, Case{UIDETB::DrawShape::Diamond, 121}}) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    // A brush scale of 10 gives the radius of 5. The Draw kind starts with no opaque pixel, so the
    // count after the press is exactly what the brush painted.
    UIDETB* op =
        MakeScratch("M1_Brush" + std::to_string(static_cast<int>(c.shape)), UIDETB::DrawType::Draw, c.shape, 10);
    SelectOil();
    engine::PointerEventData press = At(op, {0, 0});
    op->OnPointerDown(press);
    ASSERT_TRUE(op->m_isEnter);
    EXPECT_EQ(Opaque(op), c.pressed);

    // The finger moves 30 units right: squares at (80, 50) and at the midpoint (65, 50).
    engine::UiTestDriver input(world());
    input.Move(ScreenOf(engine::RectTransform::Of(op->gameObject()), {30, 0}));
    EXPECT_GT(op->m_nowTex->GetPixel32(80, 50).a, 0);
    EXPECT_GT(op->m_nowTex->GetPixel32(65, 50).a, 0);
    // This pixel is 5 left and 5 up from (80, 50). A circle would leave it out, since 25 + 25 is
    // not below 25.
    EXPECT_GT(op->m_nowTex->GetPixel32(75, 55).a, 0) << "a square's corner, whatever the press shape";
    // The squares span columns 60 to 70 and 75 to 85, which leaves 71 to 74 bare.
    EXPECT_EQ(op->m_nowTex->GetPixel32(72, 50).a, 0) << "between the two squares";
    Release(op);
  }
}

TEST_F(ScratchTest, ColumnZeroRowZeroAndTheLastColumnAreNeverPainted) {
  // Scale 40 is a radius of 20, so a brush centred on a corner reaches well past the picture's
  // edges and must be cut there.
  UIDETB* op = MakeScratch("M1_Edge", UIDETB::DrawType::Draw, UIDETB::DrawShape::Diamond, 40);
  SelectOil();
  for (engine::Vector2 corner :
       {engine::Vector2{-50, -50}, engine::Vector2{49, -50}, engine::Vector2{-50, 49}, engine::Vector2{49, 49}}) {
    op->DrawDiamond(corner);
    op->DrawCircle(corner);
  }
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(op->m_nowTex->GetPixel32(0, i).a, 0) << "column 0, row " << i;
    EXPECT_EQ(op->m_nowTex->GetPixel32(99, i).a, 0) << "last column, row " << i;
    EXPECT_EQ(op->m_nowTex->GetPixel32(i, 0).a, 0) << "row 0, column " << i;
  }
  // Painted from the corner {-50, 49}, which is pixel (0, 99). The border is not symmetric: the
  // last column stays bare, the last row does not.
  EXPECT_GT(op->m_nowTex->GetPixel32(10, 99).a, 0) << "the last row can be painted";
  EXPECT_GT(op->m_nowTex->GetPixel32(1, 1).a, 0);
  EXPECT_GT(op->m_nowTex->GetPixel32(98, 1).a, 0);
}

TEST_F(ScratchTest, AReloadedDonePictureShowsItsFinishedLookAndRunsNothing) {
  auto* root = chapter->AddComponent<ScratchTestRoot>();
  MissionManager::Instance()->m_MissionNow = root;
  // Saved before Init, which must find the picture already done.
  DataMgr::SaveDo("M1_Scratch");
  engine::GameObject* go = Element("M1_Scratch", chapter->transform(), {100, 100});
  image = props_testing::PictureOn(go, 100, 100);
  auto* op = go->AddComponent<UIDETB>();
  op->m_OperationName = "M1_Scratch";
  op->m_SelectItem.m_ItemName = "M1_Oil";
  // The item use, the gift, the chat and the root method are all set up, so that running the
  // ending again would show in one of the checks below.
  op->m_SelectItem.m_IsUseDelete = true;
  op->m_GetItemNames = {"M1_Teacup"};
  op->m_EndChat = "1_1001";
  SelectOil();
  op->Init();
  op->Init();
  // Gives anything started late a few frames to show itself before the checks.
  Step(5);
  EXPECT_FALSE(op->enabled());
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_FLOAT_EQ(image->color.a, 0);
  EXPECT_EQ(root->registeredCalls, 0) << "no root method";
  EXPECT_EQ(bag->GetItemByName("M1_Teacup"), nullptr) << "no item given";
  EXPECT_NE(bag->GetItemByName("M1_Oil"), nullptr) << "none used";
  EXPECT_FALSE(UIBlocked()) << "no chat, no pipeline";
}

TEST_F(ScratchTest, TheRootMethodIsReachedByNameOnlyWhenTheRootsClassRegistersIt) {
  auto* root = chapter->AddComponent<ScratchTestRoot>();
  MissionManager::Instance()->m_MissionNow = root;
  for (const char* key : {"M1_Scratch", "M1_Unlisted"}) {
    UIDETB* op = MakeScratch(key, UIDETB::DrawType::Eraser);
    SelectOil();
    ClearColumns(op, 100);
    Release(op);
    // Completion does not depend on the method: the picture with the unlisted key is done too.
    EXPECT_EQ(op->m_Value(), 1) << key;
  }
  EXPECT_EQ(root->registeredCalls, 1);
  EXPECT_EQ(root->unlistedCalls, 0) << "an unregistered member is never looked up";
}

TEST_F(ScratchTest, AReleaseEndsTheStrokeEvenWithAnotherItemSelected) {
  UIDETB* op = MakeScratch("M1_Scratch", UIDETB::DrawType::Eraser, UIDETB::DrawShape::Circle, 10);
  BagItem* oil = Give("M1_Oil");
  Tap(oil);
  engine::PointerEventData press = At(op, {0, 0});
  op->OnPointerDown(press);
  ASSERT_TRUE(op->m_isEnter);
  Tap(Give("M1_Teacup"));  // another item now
  ASSERT_FALSE(bag->IsSelect("M1_Oil"));
  Release(op);
  EXPECT_FALSE(op->m_isEnter);
  // Counted after the release, since the press has already scratched a spot at the centre.
  const int before = Opaque(op);
  // A stroke still running would scratch around pixel (80, 80) and lower the count.
  engine::UiTestDriver(world()).Move(ScreenOf(engine::RectTransform::Of(op->gameObject()), {30, 30}));
  EXPECT_EQ(Opaque(op), before) << "no painting with no finger down";
}

TEST_F(ScratchTest, APictureWithoutAlphaLogsAtPreparationAndNeverCompletes) {
  engine::GameObject* go = Element("M1_Clear", chapter->transform(), {100, 100});
  // With a fill alpha of 0 the picture's alpha adds up to nothing, so there is no whole to measure
  // a scratched share against.
  image = props_testing::PictureOn(go, 100, 100, {1, 1, 1, 0});
  auto* op = go->AddComponent<UIDETB>();
  op->m_OperationName = "M1_Clear";
  op->m_SelectItem.m_ItemName = "M1_Oil";
  engine::LogCapture log;
  // Called once here, unlike in MakeScratch, so the single error belongs to a single preparation.
  op->Init();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  SelectOil();
  Release(op);
  EXPECT_EQ(op->m_Value(), 0);
  EXPECT_TRUE(op->enabled());
}

TEST_F(ScratchTest, InitPreparesAfreshEachTime) {
  UIDETB* op = MakeScratch("M1_Scratch", UIDETB::DrawType::Eraser);
  ClearColumns(op, 50);
  auto first = op->m_nowTex;
  // Stands for a stroke cut off halfway, which the next Init must end.
  op->m_isEnter = true;
  op->Init();
  EXPECT_NE(op->m_nowTex, first);
  EXPECT_EQ(Opaque(op), 100 * 100) << "a whole cover again";
  EXPECT_FALSE(op->m_isEnter);
  // The sum of the alpha of 10000 pixels at 1 each. This is the third Init, so a sum carried over
  // between calls would be larger.
  EXPECT_FLOAT_EQ(op->m_maxAlpha, 100 * 100);
  EXPECT_EQ(image->material->GetTexture("_RendTex"), op->m_nowTex);
}

}  // namespace
