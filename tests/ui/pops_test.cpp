// The pop-up manager and the pop-up bases: the zoom toward the tapped point, the stack, the
// one bag pop-up, and the opening rule.
#include "engine/media/audio.h"
#include "tests/support/game_fixture.h"
#include "gamedata/data_mgr.h"
#include "puzzles/lock_base.h"
#include "scenes/mission_base.h"
#include "scenes/operation_base.h"
#include "scenes/window_main.h"
#include "ui/pop_base.h"

namespace {

using ui_testing::GameFixture;

// Bag pop-ups are made from these templates by name, so the packed name is what OpenBagPop takes.
// This one also sets a field of its component, where the others keep the defaults.
constexpr const char* kKeyPop = R"({"name": "KeyPop", "rect": {"size": [300, 300]},
  "components": [{"type": "Image"}, {"type": "BagPopBase", "m_ShowFg": false}]})";
constexpr const char* kDoorPop = R"({"name": "DoorPop", "rect": {"size": [300, 300]},
  "components": [{"type": "BagPopBase"}]})";
// This name and M1_SpareKey are also items of the bag table, which the deletion test needs, since
// a bag pop-up is tied to the item of its own name.
constexpr const char* kLetterPop = R"({"name": "M1_Letter", "rect": {"size": [300, 300]},
  "components": [{"type": "BagPopBase"}]})";
constexpr const char* kSpareKeyPop = R"({"name": "M1_SpareKey", "rect": {"size": [300, 300]},
  "components": [{"type": "BagPopBase"}]})";

// The offset is the screen centre minus the tap, held here within 160 sideways and 215 up or down.
// A tap at (240, 1270) is (300, -100) from the centre (540, 1170) and gives (160, -100); one at
// (440, 1370) gives (100, -200), which lies inside both limits and stays as it is.
TEST(PopZoom, OffsetTowardTheTapOnAPhoneScreen) {
  const engine::Vector2 screen{1080, 2340};
  struct Row {
    const char* what;
    engine::Vector2 tap, offset;
  };
  for (const Row& row :
       {Row{"centre", {540, 1170}, {0, 0}}, Row{"300 left, 100 above", {240, 1270}, {160, -100}},
        Row{"bottom right corner", {1080, 0}, {-160, 215}}, Row{"top left corner", {0, 2340}, {160, -215}},
        Row{"just inside", {440, 1370}, {100, -200}}}) {
    SCOPED_TRACE(row.what);
    const engine::Vector2 m = PopMgr::ZoomOffset(screen, row.tap);
    EXPECT_FLOAT_EQ(m.x, row.offset.x);
    EXPECT_FLOAT_EQ(m.y, row.offset.y);
  }
}

// Gives each test a chapter with one panel and a holder for its pop-ups. An open pop-up is moved
// out of the holder and a closed one goes back, so the holder shows where a pop-up belongs.
class PopsTest : public GameFixture {
 protected:
  // MakeChapterRoot also fills in panel, whose m_Touch the tests read to see whether the scene
  // below takes taps.
  void SetUp() override {
    GameFixture::SetUp();
    PackTemplates(
        "chapter1_prefabs",
        {{"KeyPop", kKeyPop}, {"DoorPop", kDoorPop}, {"M1_Letter", kLetterPop}, {"M1_SpareKey", kSpareKeyPop}});
    StartGame();
    LoadBundle("chapter1_prefabs");
    OpenChapterArchives();
    chapter = MakeChapterRoot(panel);
    popHolder = Element("Pop", chapter->transform());
  }
  // The pop-up starts initialised and closed, with nothing entered in the manager; it is
  // registered there only when a test opens it.
  PopBase* MakePop(const std::string& name, engine::Vector2 size = {400, 300}) {
    auto* pop = Element(name, popHolder->transform(), size)->AddComponent<PopBase>();
    pop->Init(std::vector<std::string>{});
    pop->Close();
    return pop;
  }
  // The zoom aims at the last tap, so a test that checks the zoom taps before it opens the pop-up.
  void TapAt(engine::Vector2 p) { engine::UiTestDriver(world()).Tap(p); }
  // It is the chapter that moves and scales, not the pop-up, so the zoom is read from the
  // chapter's transform.
  engine::RectTransform* zoom() { return engine::RectTransform::Of(chapter); }
  PopMgr& pops() { return *PopMgr::Instance(); }

  engine::GameObject* chapter = nullptr;
  engine::GameObject* popHolder = nullptr;
  PanelBase* panel = nullptr;
};

// A gameplay object whose input is the tap on its own area, as the chat components are.
class TapCounter : public GameBase, public engine::IPointerClickHandler {
 public:
  // One override answers both bases: the handler interface, which a tap goes through, and the
  // virtual of GameBase.
  void OnPointerClick(engine::PointerEventData&) override { ++taps; }
  int taps = 0;
};

TEST_F(PopsTest, TouchBlockersSwallowTapsOnTheSceneAndInsideAnOpenPop) {
  WindowManager::Instance()->CloseWindow(WindowName::Window_Start, false);  // the scene in view
  engine::GameObject* lampGo = Element("Lamp", panel->gameObject()->transform(), {120, 120});
  lampGo->AddComponent<engine::Image>();
  auto* lamp = lampGo->AddComponent<TapCounter>();
  engine::UiTestDriver driver(world());
  // The result is asserted where the tap should arrive. Behind a blocker only the counter is
  // checked.
  ASSERT_TRUE(driver.TapOn(lampGo));
  EXPECT_EQ(lamp->taps, 1) << "an unblocked scene object takes the tap through its handler";
  GameBase* asBase = lamp;
  engine::PointerEventData e;
  // Called through a GameBase pointer, so the count rises only if the base's function is virtual
  // and overridden here.
  asBase->OnPointerClick(e);
  EXPECT_EQ(lamp->taps, 2) << "the handler is the base's virtual one";

  // The blockers belong to the whole screen, not to the object that sets them. Each is lifted
  // before the next is tried, so a swallowed tap can be put down to one blocker alone.
  lamp->SetCanTouch(false);
  driver.TapOn(lampGo);
  EXPECT_EQ(lamp->taps, 2) << "the scene blocker swallows it";
  lamp->SetCanTouch(true);
  lamp->SetCanUITouch(false);
  driver.TapOn(lampGo);
  EXPECT_EQ(lamp->taps, 2) << "the interface blocker swallows it too";
  lamp->SetCanUITouch(true);

  PopBase* pop = MakePop("PopA");
  engine::GameObject* knobGo = Element("Knob", pop->gameObject()->transform(), {120, 120});
  knobGo->AddComponent<engine::Image>();
  auto* knob = knobGo->AddComponent<TapCounter>();
  pops().OpenPop(pop);
  // Lets the opening fade and zoom finish; before that the pop-up isn't shown yet and its knob
  // can't be tapped.
  Advance(1.0);
  ASSERT_TRUE(pop->gameObject()->activeInHierarchy());
  ASSERT_TRUE(driver.TapOn(knobGo));
  EXPECT_EQ(knob->taps, 1) << "a tap inside the open pop-up reaches it";
  knob->SetCanUITouch(false);
  driver.TapOn(knobGo);
  EXPECT_EQ(knob->taps, 1) << "the interface blocker covers the open pop-up";
  knob->SetCanUITouch(true);
  driver.TapOn(knobGo);
  EXPECT_EQ(knob->taps, 2);
  // The count of 2 dates from before the pop-up opened, so no later tap fell through to the lamp.
  EXPECT_EQ(lamp->taps, 2) << "the scene under the pop-up took none of them";
}

TEST_F(PopsTest, TheFirstPopZoomsTowardTheTapBehindTheFadeAndTheLastZoomsBack) {
  PopBase* a = MakePop("PopA");
  // The tap lies 300 left of and 100 above the centre, so the chapter is to move by (160, -100)
  // once the sideways part is limited.
  TapAt({240, 1270});
  pops().OpenPop(a);
  EXPECT_TRUE(root().m_PopMask->enabled());
  EXPECT_FALSE(panel->m_Touch->enabled()) << "the scene below takes no taps";
  EXPECT_FALSE(a->gameObject()->activeSelf()) << "shown once the fade is black";
  // The pop-up is shown while the screen is black, which hides both the change of parent and the
  // start of the zoom. It is active by 0.6 s, and at 0.8 s the chapter stands at its full offset
  // and at scale 1.5.
  Advance(0.6);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->gameObject()->parent(), root().m_PopParent->gameObject());
  EXPECT_TRUE(root().m_Back->activeSelf());
  Advance(0.2);
  EXPECT_NEAR(zoom()->localPosition().x, 160, 1e-3f);
  EXPECT_NEAR(zoom()->localPosition().y, -100, 1e-3f);
  EXPECT_NEAR(zoom()->localScale().x, 1.5f, 1e-4f);

  PopBase* b = MakePop("PopB");
  // A tap on the centre gives a zero offset, so the position stays at 0 and only the scale has to
  // come back to 1.5.
  TapAt({540, 1170});
  pops().OpenPop(b);
  EXPECT_EQ(zoom()->anchoredPosition(), engine::Vector2(0, 0)) << "jumps back before the new move";
  Advance(0.8);
  EXPECT_NEAR(zoom()->localScale().x, 1.5f, 1e-4f);
  ASSERT_EQ(pops().m_OpenedPops.size(), 2u);

  // With another pop-up still open beneath, the top one closes at once and without a fade, even
  // though false was passed.
  pops().ClosePop(false);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_EQ(b->gameObject()->parent(), popHolder) << "back under its first parent";
  EXPECT_NEAR(zoom()->localScale().x, 1.5f, 1e-4f) << "one still open: the zoom stays";

  // This is the last one, so the close goes through the fade: still active at 0.3 s, gone at 0.5
  // s. Only then do the zoom, the scene's taps and the back button return to their first state.
  pops().ClosePop(false);
  Advance(0.3);
  EXPECT_TRUE(a->gameObject()->activeSelf()) << "closes once the 0.4 s fade is black";
  Advance(0.2);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  Advance(0.8);
  EXPECT_NEAR(zoom()->localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(zoom()->localPosition().x, 0, 1e-3f);
  EXPECT_TRUE(panel->m_Touch->enabled());
  EXPECT_FALSE(root().m_Back->activeSelf());
  EXPECT_FALSE(root().m_PopMask->gameObject()->activeSelf());
  EXPECT_TRUE(pops().ISInMainBg());
}

TEST_F(PopsTest, ClosingTheLastAtOnceSkipsTheFadeAndNoneOpenOnlyWarns) {
  PopBase* a = MakePop("PopA");
  pops().OpenPopNoAnim(a);
  EXPECT_TRUE(a->gameObject()->activeSelf()) << "no fade";
  // true asks for an immediate close: the pop-up is gone when the call returns and the mission
  // transition was never switched on.
  pops().ClosePop(true);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_FALSE(root()._MissionTransion->gameObject()->activeSelf());
  engine::LogCapture log;
  pops().ClosePop(false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "========没有可关闭的pop了==========="));
}

// A notice said on a close-up is about it: the player closing the close-up (its close mark, a
// lock's close) puts it away, behind the fade as at once. The room's notice said before it
// opened keeps its 3 s, and so does a line said as it closes itself (a lock's "opened", an
// operation that closes it in the moment it says its line).
TEST_F(PopsTest, ThePlayerClosingACloseUpPutsAwayTheNoticeSaidOnItButNotTheRoomsOwn) {
  PopBase* car = MakePop("M2_Car");
  root().ShowTop("535");
  pops().OpenPopNoAnim(car);
  // The step puts time between the notice and the close, so the two don't fall in the same moment.
  // What saves this notice is only that it was said before the close-up opened.
  Step();
  root().Btn_ClosePop();
  EXPECT_TRUE(root().m_TopText->enabled()) << "said in the room before the close-up opened";
  // Lets the close and its fade finish before the same pop-up is opened again.
  Advance(1);
  pops().OpenPopNoAnim(car);
  root().ShowTop("535");
  // Without this step the notice would count as said in the moment of closing and would stay, as
  // the case further down shows.
  Step();
  root().Btn_ClosePop();
  EXPECT_FALSE(root().m_TopText->enabled()) << "said on the close-up: gone as its close starts";
  EXPECT_FALSE(root().m_TopMaskBg->enabled());
  Advance(1);
  pops().OpenPopNoAnim(car);
  root().ShowTop("535");
  Step();
  // Closing through the manager is how a close-up closes itself; only the button handlers of
  // root() put a notice away.
  pops().ClosePop(car, true);
  EXPECT_TRUE(root().m_TopText->enabled()) << "it closed itself";
  // Outlasts the 3 s of the notice, so the next case starts with none on the screen.
  Advance(3.1);
  pops().OpenPopNoAnim(car);
  root().ShowTop("535");
  // No step lies between the notice and this close, and that alone makes the outcome differ from
  // the earlier close with the same button.
  root().Btn_ClosePop();
  EXPECT_TRUE(root().m_TopText->enabled()) << "said in the moment it closes";
  Advance(3.1);
  pops().OpenBagPop("KeyPop");
  root().ShowTop("535");
  Step();
  // Bag pop-ups have a close button of their own, which must follow the same rule.
  root().Btn_CloseBagPop();
  EXPECT_FALSE(root().m_TopText->enabled()) << "said on the lock";
}

TEST_F(PopsTest, APopOpenedUnderATakenNameReplacesTheOtherInTheStack) {
  PopBase* a = MakePop("PopA");
  PopBase* b = MakePop("PopB");
  // The second argument is the name the pop-up is registered under, in place of its object's name.
  pops().OpenPopNoAnim(a, "Drawer");
  engine::LogCapture log;
  // The older pop-up is closed and leaves the stack. If it stayed there, the stack would hold two
  // entries for one name in m_PopDic, and a close by name could reach only one of them.
  pops().OpenPopNoAnim(b, "Drawer");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "有相同名称的PopBase: Drawer"));
  ASSERT_EQ(pops().m_OpenedPops.size(), 1u);
  EXPECT_EQ(pops().m_OpenedPops[0], b);
  EXPECT_EQ(pops().m_PopDic["Drawer"], b);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  pops().ClosePop(true);
  EXPECT_FALSE(b->gameObject()->activeSelf()) << "the newcomer is the one a close reaches";
  EXPECT_TRUE(pops().ISInMainBg());
}

TEST_F(PopsTest, APopOpenedUnderItsOwnNameAgainIsRegisteredAgain) {
  PopBase* a = MakePop("PopA");
  pops().OpenPopNoAnim(a, "Drawer");
  // Closing must take the name out of m_PopDic as well; a leftover entry would make the next
  // opening look like a clash with itself.
  pops().ClosePop(a, true);
  EXPECT_TRUE(pops().m_PopDic.empty());
  pops().OpenPopNoAnim(a, "Drawer");
  EXPECT_EQ(pops().m_OpenedPops.size(), 1u);
}

TEST_F(PopsTest, TheBagPopIsMadeOnceOpenedWithoutZoomAndKeptForReuse) {
  // The first opening makes the pop-up from its template and keeps it in m_BagPopDic; later
  // openings take it from there.
  pops().OpenBagPop("KeyPop");
  auto* key = dynamic_cast<BagPopBase*>(pops().OpenedBagPop.Get());
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->gameObject()->name(), "KeyPop");
  EXPECT_EQ(key->m_BagItemName(), "KeyPop");
  EXPECT_EQ(key->gameObject()->parent(), root().m_BagPopParent->gameObject());
  EXPECT_TRUE(key->gameObject()->activeSelf());
  EXPECT_TRUE(root().m_BagPopClose->activeSelf());
  EXPECT_TRUE(root().m_BagPopMask->gameObject()->activeSelf());
  EXPECT_FALSE(panel->m_Touch->enabled());
  Step();
  // One step into the animation the holder is still well below full size; 0.6 s later it has
  // reached 1. The chapter stays at scale 1, since bag pop-ups never zoom it.
  EXPECT_LT(root().m_BagPopScaleTrans->localScale().x, 0.9f) << "scales in";
  Advance(0.6);
  EXPECT_NEAR(root().m_BagPopScaleTrans->localScale().x, 1, 1e-4f);
  EXPECT_NEAR(zoom()->localScale().x, 1, 1e-4f) << "no zoom";

  // The object count would show a second copy even if OpenedBagPop still pointed to the first.
  const size_t objects = world().ObjectCount();
  pops().OpenBagPop("KeyPop");
  EXPECT_EQ(pops().OpenedBagPop, key) << "already open: nothing happens";
  EXPECT_EQ(world().ObjectCount(), objects);

  engine::LogCapture log;
  // A name without a template logs an error and must leave no entry behind, or a later opening
  // would find a pop-up that doesn't exist.
  pops().OpenBagPop("NoSuchPop");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoSuchPop"));
  EXPECT_EQ(pops().m_BagPopDic.count("NoSuchPop"), 0u);

  // Only one bag pop-up is open at a time, so opening another closes the current one but keeps it
  // for reuse.
  pops().OpenBagPop("DoorPop");
  EXPECT_FALSE(key->gameObject()->activeSelf()) << "the first closes for the second";
  ASSERT_TRUE(pops().OpenedBagPop);
  EXPECT_EQ(pops().OpenedBagPop->gameObject()->name(), "DoorPop");

  pops().CloseBagPop();
  EXPECT_FALSE(pops().OpenedBagPop);
  EXPECT_FALSE(root().m_BagPopClose->activeSelf());
  EXPECT_FALSE(root().m_BagPopMask->gameObject()->activeSelf());
  EXPECT_TRUE(panel->m_Touch->enabled());

  pops().OpenBagPop("KeyPop");
  EXPECT_EQ(pops().OpenedBagPop, key) << "reused";
  pops().CloseBagPop();
  // CloseAllPop also empties the store of kept bag pop-ups, so the same name is built anew
  // afterwards.
  pops().CloseAllPop();
  pops().OpenBagPop("KeyPop");
  EXPECT_NE(pops().OpenedBagPop, key) << "forgotten by CloseAllPop: a new one";
  // Destroying a name that was never opened must simply do nothing.
  pops().DestroyBagPop("NeverOpened");
}

TEST_F(PopsTest, ClosingABagPopWithoutAMainWindowIsLoggedAndSkipped) {
  // The item is saved straight into the bag data, so it exists although no Window_Main was opened.
  GameDataManager::SaveGetBagData("KeyPop");
  pops().OpenBagPop("KeyPop");
  engine::LogCapture log;
  // Whether to delete the item is settled at closing and needs the main window; without it the
  // close logs a fault and the item stays in the bag.
  pops().CloseBagPop();
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "BagPopBase", "no main window"));
  EXPECT_TRUE(GameDataManager::HaveBagItem("KeyPop"));
}

TEST_F(PopsTest, ABagPopDeletesItsItemOnlyOnceEveryOperationInsideIsDone) {
  // Bag pop-ups bear the names of their items: two items of the bag table.
  Window_Main* bag = WindowManager::Instance()->OpenWindow<Window_Main>(WindowName::Window_Main);
  ASSERT_NE(bag, nullptr);
  // The items are put into the bag through the window, so that both the saved data and the
  // window's own list hold them and the end of the test can check both.
  ASSERT_NE(bag->GetItemId("M1_Letter", false, true), nullptr);
  ASSERT_NE(bag->GetItemId("M1_SpareKey", false, true), nullptr);
  pops().OpenBagPop("M1_SpareKey");
  pops().CloseBagPop();
  EXPECT_TRUE(GameDataManager::HaveBagItem("M1_SpareKey")) << "no operations: never deleted";

  pops().OpenBagPop("M1_Letter");
  auto* key = dynamic_cast<BagPopBase*>(pops().OpenedBagPop.Get());
  auto* op = Element("Turn", key->gameObject()->transform())->AddComponent<OperationBase>();
  op->m_OperationName = "M1_TurnKey";
  // The template carries no operations, so one is attached by hand. The pop-up is kept after
  // closing, so the list is still there at the next opening.
  key->m_Operations = {op};
  pops().CloseBagPop();
  EXPECT_TRUE(GameDataManager::HaveBagItem("M1_Letter"));
  EXPECT_FALSE(key->m_IsDelete);

  // The operation is now done, but nothing is deleted yet; the item goes with the next close of
  // its pop-up.
  DataMgr::SaveDo("M1_TurnKey");
  // The raw pointer must not be used after the close below, since the pop-up is destroyed with its
  // item; the Ref tells whether that happened.
  engine::Ref<BagPopBase> ref(key);
  pops().OpenBagPop("M1_Letter");
  pops().CloseBagPop();
  // The destruction takes effect with a step, so the Ref is checked only after it.
  Step();
  EXPECT_FALSE(GameDataManager::HaveBagItem("M1_Letter"));
  EXPECT_FALSE(bag->HasItem("M1_Letter"));
  EXPECT_FALSE(ref) << "destroyed with its item";
  EXPECT_EQ(pops().m_BagPopDic.count("M1_Letter"), 0u);
}

TEST_F(PopsTest, OpeningRuleFollowsTheListedOperationsLocksAndKeys) {
  auto* undoneOp = Element("OpA", chapter->transform())->AddComponent<OperationBase>();
  undoneOp->m_OperationName = "M1_Undone";
  auto* doneOp = Element("OpB", chapter->transform())->AddComponent<OperationBase>();
  doneOp->m_OperationName = "M1_Done";
  auto* doneLock = Element("Lock", chapter->transform())->AddComponent<LockBase>();
  doneLock->m_OpreationName = "M1_LockDone";
  // A plain GameBase has no state that could be undone, so it can never keep a pop-up available.
  auto* neither = Element("Plain", chapter->transform())->AddComponent<GameBase>();
  DataMgr::SaveDo("M1_Done");
  DataMgr::SaveDo("M1_LockDone");

  struct Row {
    const char* what;
    std::vector<engine::Ref<GameBase>> ops;
    std::vector<std::string> keys;
    std::string tip;
    bool opens;
  };
  // A pop-up is refused once everything it lists is done, for then nothing is left to do in it.
  // One undone entry opens it, as with undoneOp next to doneLock, and so does listing nothing at
  // all. No row fills both lists, so their combination isn't covered.
  const std::vector<Row> rows = {
      {"an undone operation and a done lock", {undoneOp, doneLock}, {}, "tipA", true},
      {"both done", {doneOp, doneLock}, {}, "tipA", false},
      {"both done, no tip", {doneOp, doneLock}, {}, "", false},
      {"neither an operation nor a lock counts as done", {neither}, {}, "tipA", false},
      {"an empty key keeps it available", {}, {"", "M1_Done"}, "tipA", true},
      {"every key done", {}, {"M1_Done"}, "tipA", false},
      {"nothing listed", {}, {}, "tipA", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PopBase* pop = MakePop("Pop");
    pop->m_PreconditionOp = row.ops;
    pop->m_Precondition = row.keys;
    pop->m_TopTip = row.tip;
    // Clears what an earlier row may have shown, so a visible tip can only come from this row's
    // CanOpen().
    root().m_TopText->SetEnabled(false);
    root().m_TopText->SetText("");
    EXPECT_EQ(pop->CanOpen(), row.opens);
    const bool tipShown = root().m_TopText->enabled();
    // The tip belongs to a refusal: a pop-up that opens shows none even if it has one, and a
    // refusal without a tip stays silent.
    EXPECT_EQ(tipShown, !row.opens && !row.tip.empty());
    if (tipShown) {
      EXPECT_EQ(root().m_TopText->text, "tipA");
    }
    // Removed at once, because the next row makes another pop-up under the same name.
    engine::DestroyImmediate(pop->gameObject());
  }
}

TEST_F(PopsTest, OpeningRecordsItsKeysAndPlaysItsDialogueUntilTheLastIsWatched) {
  PopBase* pop = MakePop("Poster");
  // The key is saved as the pop-up opens, before its dialogue starts.
  pop->m_OpenOperation = {"M1_SawPoster"};
  // The first id is the one that plays; whether it plays again on a later opening hangs on the
  // last id.
  pop->m_OpenChatID = {"1_001", "1_002"};
  pop->Btn_OpenNoAnim();
  EXPECT_TRUE(DataMgr::IsDo("M1_SawPoster"));
  EXPECT_FALSE(Window_Chat::isOpen);
  Advance(0.35);
  ASSERT_TRUE(Window_Chat::isOpen) << "the dialogue starts 0.3 s after the opening";
  auto* chat = WindowManager::Instance()->FindWindow(WindowName::Window_Chat);
  EXPECT_EQ(dynamic_cast<Window_Chat*>(chat)->m_ParagraphId, "1_001");
  dynamic_cast<Window_Chat*>(chat)->Close();
  EXPECT_FALSE(Window_Chat::isOpen);
  // The key of a watched dialogue is "WatchChat" followed by its id, so 1_001 gives
  // WatchChat1_001.
  EXPECT_TRUE(DataMgr::IsDo("WatchChat1_001"));
  pops().ClosePop(true);

  // 1_001 has been watched, but 1_002 has not, so the dialogue starts again.
  pop->Btn_OpenNoAnim();
  Advance(0.35);
  EXPECT_TRUE(Window_Chat::isOpen) << "plays again while the last id is unseen";
  // chat was found before the first close and is used again here, so the test relies on the window
  // being kept and reopened, not made anew.
  dynamic_cast<Window_Chat*>(chat)->Close();
  pops().ClosePop(true);

  // Marks the last id as watched without playing it; that alone stops the dialogue.
  DataMgr::SaveDo("WatchChat1_002");
  pop->Btn_OpenNoAnim();
  Advance(0.35);
  EXPECT_FALSE(Window_Chat::isOpen);
}

TEST_F(PopsTest, ADialogueMissingFromTheTableRunsItsCallbackAtOnce) {
  GameBase* obj = Element("Obj", chapter->transform())->AddComponent<GameBase>();
  int called = 0;
  engine::LogCapture log;
  // The callback must run even though no dialogue can start, or whatever waits for the end of the
  // dialogue would wait for ever. It has run once by the time the call returns null.
  EXPECT_EQ(obj->StartChat(
                "no_such_paragraph", [&] { ++called; }, true),
            nullptr);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "=====没有对话ID=====:no_such_paragraph"));
  EXPECT_EQ(root().m_TopText->text, "没有对话_ID:no_such_paragraph");
}

}  // namespace
