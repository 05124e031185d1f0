// The drag-assembled parts: the jigsaw's snap square, its saved pieces (C-locale texts, pieces
// placed from the bag, restarts), the tower's drops and stacking, and the rocker's code.
#include <clocale>
#include <locale>

#include "engine/core/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "tests/puzzles/lock_fixture.h"
#include "puzzles/locks/lock_assembly.h"
#include "tests/puzzles/sample_fixture.h"

namespace {

using puzzles_testing::HandDrag;
using puzzles_testing::LockFixture;
using puzzles_testing::SampleFixture;

// Makes C++ streams write a comma as decimal point without needing any locale installed on the
// machine.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

class LockJigsawTest : public LockFixture {
 protected:
  // Builds a jigsaw in code with its pieces in a row at y = -200: piece 1 at x = 0, piece 2 at x =
  // -100. They share the target (100, 100). Positions, images and controllers are set before Init,
  // because Init takes the start positions and loads what was saved. With needSetAll the pieces
  // start hidden, to be placed from the bag.
  LockJigsawBase* Jigsaw(const std::string& name, int pieces, bool needSetAll) {
    auto* lock = MakeLock<LockJigsawBase>(name, 0);
    lock->m_NeedSetAll = needSetAll;
    lock->m_PartName = "M1_SampleJigsaw_";
    for (int i = 0; i < pieces; ++i) {
      engine::GameObject* go = Element("Piece" + std::to_string(i + 1), lock->gameObject()->transform(), {100, 100});
      engine::RectTransform::Of(go)->SetAnchoredPosition({-100.0f * static_cast<float>(i), -200});
      auto* image = go->AddComponent<engine::Image>();
      if (needSetAll) Extension::InVisiable(image, false);
      auto* part = go->AddComponent<JigsawPart>();
      part->m_Controller = lock;
      part->m_RegionPos = {100, 100};
      lock->m_Parts.emplace_back(part);
    }
    lock->Init(std::vector<std::string>{});
    return lock;
  }
  // Puts the piece at the spot and ends the drag with an empty event, so the outcome rests on
  // where the piece stands and not on a pointer path.
  static void DropAt(JigsawPart* part, engine::Vector2 at) {
    engine::RectTransform::Of(part->gameObject())->SetAnchoredPosition(at);
    engine::PointerEventData e;
    part->OnEndDrag(e);
  }
  static engine::Vector2 PosOf(JigsawPart* part) {
    return engine::RectTransform::Of(part->gameObject())->anchoredPosition();
  }
  static float AlphaOf(JigsawPart* part) { return part->gameObject()->GetComponent<engine::Image>()->color.a; }
};

TEST_F(LockJigsawTest, APieceSnapsInsideASquareOfTwiceItsTolerance) {
  struct Row {
    engine::Vector2 at;
    bool snaps;
  };
  // Numbers the locks, because a solved lock is saved under its name and the next row would
  // otherwise load as solved.
  int n = 0;
  for (const Row& row :
       {Row{{110, 90}, true}, Row{{110.5f, 100}, false}, Row{{90, 110}, true}, Row{{100, 89.5f}, false}}) {
    SCOPED_TRACE(::testing::Message() << row.at.x << ", " << row.at.y);
    const std::string name = "M1_Jig" + std::to_string(n++);
    auto* lock = Jigsaw(name, 1, false);
    JigsawPart* part = lock->m_Parts[0].Get();
    // The target is (100, 100) and the tolerance 10, the edge included. At (110, 90) both axes are
    // off by exactly 10 and the piece snaps, though the straight distance is about 14.1, so each
    // axis is tested alone. At (110.5, 100) one axis is off by 10.5 and that is enough to refuse.
    DropAt(part, row.at);
    EXPECT_EQ(part->m_Complete(), row.snaps);
    EXPECT_EQ(DataMgr::IsDo(name), row.snaps) << "the only piece solves the lock";
    Advance(0.2);
    if (row.snaps) {
      EXPECT_EQ(PosOf(part), (engine::Vector2{100, 100}));
      EXPECT_FALSE(part->gameObject()->GetComponent<engine::Image>()->raycastTarget);
    } else {
      EXPECT_EQ(PosOf(part), row.at) << "left where it was dropped";
    }
  }
}

TEST_F(LockJigsawTest, SavedCoordinatesStayCLocaleTextUnderACommaDecimalLocale) {
  // Copied into a string at once, because a later setlocale call may overwrite the text this
  // pointer leads to.
  const std::string savedC = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_ALL, name)) break;
  // The C locale is changed above for printf-style formatting and the C++ one here for streams, so
  // both ways of writing a number are covered. The new locale object takes over the facet and
  // deletes it. If neither named C locale is installed, this half still applies.
  const std::locale savedCpp = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  auto* lock = Jigsaw("M1_JigLocale", 1, false);
  JigsawPart* part = lock->m_Parts[0].Get();
  DropAt(part, {110.5f, -20.25f});
  const std::string x = DataMgr::GetString(part->m_KeyName + "PosX", "");
  const std::string y = DataMgr::GetString(part->m_KeyName + "PosY", "");
  // Both locales are restored before the expectations, so a failing one cannot leave the comma to
  // later tests. The C locale goes last, because setting a named C++ global locale also changes it
  // and this call must have the final word.
  std::locale::global(savedCpp);
  std::setlocale(LC_ALL, savedC.c_str());
  EXPECT_EQ(x, "110.5");
  EXPECT_EQ(y, "-20.25");
}

TEST_F(LockJigsawTest, APlacedPieceReloadsWhereItWasDroppedAndUnplacedOnesStayHidden) {
  auto* lock = Jigsaw("M1_JigBag", 2, true);
  JigsawPart* second = lock->m_Parts[1].Get();
  EXPECT_FLOAT_EQ(AlphaOf(second), 0);
  Tap(Give("M1_Oil"));
  lock->Btn_SetPart();
  EXPECT_TRUE(GameDataManager::HaveBagItem("M1_Oil")) << "another item places nothing";
  bag->UseItem(false);
  // The bag item is named after the part name plus the piece's number counted from 1, so this one
  // belongs to m_Parts[1].
  Tap(Give("M1_SampleJigsaw_2"));
  lock->Btn_SetPart();
  EXPECT_FALSE(GameDataManager::HaveBagItem("M1_SampleJigsaw_2"));
  // The placed piece fades in over about a second; its alpha and its touch are read after that.
  Advance(1.1);
  EXPECT_FLOAT_EQ(AlphaOf(second), 1);
  EXPECT_TRUE(second->gameObject()->GetComponent<engine::Image>()->raycastTarget);
  // Far outside the snap square, so the piece stays loose and only its position is saved.
  DropAt(second, {30, 40});

  // The start positions are the template's, taken at the first Init only.
  lock->Init(std::vector<std::string>{});
  // The piece now stands at (30, 40). If a second Init took that as the start, a restart would
  // send the piece to the last drop and not to its template place.
  EXPECT_EQ(lock->m_InitPos[1], (engine::Vector2{-100, -200}));
  EXPECT_EQ(PosOf(second), (engine::Vector2{30, 40}));

  engine::DestroyImmediate(lock->gameObject());
  // The same name finds the same saved data. The new pieces are built at their template places, so
  // (30, 40) and the full alpha can only come from what was saved.
  auto* again = Jigsaw("M1_JigBag", 2, true);
  EXPECT_EQ(PosOf(again->m_Parts[1].Get()), (engine::Vector2{30, 40}));
  EXPECT_FLOAT_EQ(AlphaOf(again->m_Parts[1].Get()), 1);
  EXPECT_FLOAT_EQ(AlphaOf(again->m_Parts[0].Get()), 0) << "not placed from the bag";

  again->ReStart();
  EXPECT_EQ(PosOf(again->m_Parts[1].Get()), (engine::Vector2{-100, -200}));
  // A restart takes back the position but not the placing: the bag item is already used up, so
  // hiding the piece again would leave no way to bring it back.
  EXPECT_FLOAT_EQ(AlphaOf(again->m_Parts[1].Get()), 1);
  EXPECT_FLOAT_EQ(AlphaOf(again->m_Parts[0].Get()), 0) << "a restart keeps unplaced pieces hidden";
  EXPECT_FALSE(again->m_Parts[0]->gameObject()->GetComponent<engine::Image>()->raycastTarget);
}

class LockTowerTest : public SampleFixture {};

TEST_F(LockTowerTest, ADiscDroppedOnItsOwnColumnStaysItsTopAndPlayStacksAsTheSolvedLook) {
  Open("Sample_LockHanoiTowerBase");
  engine::GameObject* disc1 = Find("Col0/Disc1");
  DragOnto(disc1, Find("Col0"));
  EXPECT_EQ(disc1->parent()->name(), "Col0");
  // Child 0 of a column is its top disc, and only the top takes touches. A disc dropped on its own
  // column has to return to index 0, or the disc beneath it would become the one that can be
  // dragged.
  EXPECT_EQ(disc1->transform()->GetSiblingIndex(), 0);
  EXPECT_TRUE(disc1->GetComponent<engine::Image>()->raycastTarget);
  EXPECT_FALSE(Find("Col0/Disc0")->GetComponent<engine::Image>()->raycastTarget);
  DragOnto(disc1, Find("Col1"));
  EXPECT_TRUE(Find("Col0/Disc0")->GetComponent<engine::Image>()->raycastTarget) << "the new top";
  // With the small disc parked on Col1, these two drops finish the shortest solution for two
  // discs, three moves in all. The last drop must put Disc1 above Disc0, at child 0, as in the
  // solved look.
  DragOnto(Find("Col0/Disc0"), Find("Col2"));
  DragOnto(disc1, Find("Col2"));
  ASSERT_TRUE(DataMgr::IsDo("Sample_LockHanoiTowerBase"));
  engine::GameObject* col = Find("Col2");
  EXPECT_EQ(col->children()[0]->name(), "Disc1");
  EXPECT_EQ(col->children()[1]->name(), "Disc0");
}

class LockRockerTest : public LockFixture {
 protected:
  // Builds a rocker with one knob. The grid, the start cell and the cell distance are set before
  // Init, which checks them. A distance of 100 is the default, so the pushes of 60 in the table
  // ask for one cell.
  LockRockerBase* Rocker(const std::string& name, const std::string& key, int rows, int cols, int row, int col,
                         int distance = 100) {
    auto* lock = MakeLock<LockRockerBase>(name, 0);
    engine::GameObject* go = Element("Knob", lock->gameObject()->transform(), {80, 80});
    go->AddComponent<engine::Image>();
    auto* knob = go->AddComponent<RockerPart>();
    knob->m_Lock = lock;
    knob->m_RowCount = rows;
    knob->m_ColCount = cols;
    knob->m_NowRowIndex = row;
    knob->m_NowColIndex = col;
    knob->m_OffsetDis = distance;
    lock->m_Rocker = knob;
    lock->m_Key = key;
    lock->Init(std::vector<std::string>{});
    return lock;
  }
  void Push(LockRockerBase* lock, engine::Vector2 by) {
    // The drag is followed by a wait, so the knob has reached its cell before the next push
    // starts.
    HandDrag(lock->m_Rocker.Get(), by);
    Advance(0.3);
  }
};

TEST_F(LockRockerTest, TheKnobSpellsItsCellsAndAFullWrongEntryStartsOver) {
  const engine::Vector2 up{0, 60}, down{0, -60}, left{-60, 0}, right{60, 0};
  struct Row {
    const char* what;
    int rows, cols, row, col;
    std::string key;
    std::vector<engine::Vector2> pushes;
    bool opens;
    std::string entry;
  };
  // A cell's digit is its column plus the column count times its row, both from 0. From (1, 1) on
  // three columns, up gives 1, right 2, down 5 and left 4. Up then left spells 10, as long as the
  // code 14 but wrong, so the entry is cleared. On two rows of three, right and down reach 1 + 3 x
  // 1 = 4; multiplying by the rows would give 3.
  const std::vector<Row> rows = {
      {"1254 from the centre", 3, 3, 1, 1, "1254", {up, right, down, left}, true, "1254"},
      {"up then down", 3, 3, 1, 1, "14", {up, down}, true, "14"},
      {"up then left is not the code", 3, 3, 1, 1, "14", {up, left}, false, ""},
      {"a push inside the dead zone enters nothing", 3, 3, 1, 1, "14", {{0, 10}}, false, ""},
      {"two rows of three: column + columns x row", 2, 3, 0, 0, "14", {right, down}, true, "14"},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string name = "M1_Rocker" + std::to_string(n++);
    auto* lock = Rocker(name, row.key, row.rows, row.cols, row.row, row.col);
    for (engine::Vector2 by : row.pushes) Push(lock, by);
    EXPECT_EQ(DataMgr::IsDo(name), row.opens);
    EXPECT_EQ(lock->m_MyKey, row.entry);
    RockerPart* knob = lock->m_Rocker.Get();
    if (!row.opens) {
      EXPECT_EQ(knob->m_NowRowIndex, row.row) << "back on the start cell";
      EXPECT_NEAR(engine::RectTransform::Of(knob->gameObject())->anchoredPosition().x, 0, 0.01f);
      EXPECT_TRUE(knob->m_Trigger->raycastTarget);
    } else {
      EXPECT_FALSE(knob->m_Trigger->raycastTarget) << "an opened rocker stays without clicks";
    }
  }
}

TEST_F(LockRockerTest, AKnobWithoutACellDistanceSaysSoAndStays) {
  // The capture starts before the lock is built, since the fault is reported while Init runs.
  engine::LogCapture log;
  auto* lock = Rocker("M1_RockerFlat", "1", 3, 3, 1, 1, 0);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "RockerPart", "m_OffsetDis below 1"));
  // With a usable distance this push would go from (1, 1) to digit 1, which is the whole key. The
  // empty entry shows that the knob never left its cell.
  Push(lock, {0, 60});
  EXPECT_EQ(engine::RectTransform::Of(lock->m_Rocker->gameObject())->anchoredPosition(), (engine::Vector2{0, 0}));
  EXPECT_EQ(lock->m_MyKey, "");
}

}  // namespace
