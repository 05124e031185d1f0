// The contract every lock shares: the look chosen at load, the solving sequence and its order,
// the bag deletions, the close after the end event, one wiring per trigger, the solving latch
// and the waits a lock owns.
#include "tests/puzzles/lock_fixture.h"

#include "gamedata/data_mgr.h"
#include "phone/phone_mail_window.h"
#include "ui/pop_mgr.h"

namespace {

using puzzles_testing::LockFixture;

// A kind whose trigger 0 is a right answer solved at once, and trigger 1 a right answer
// solved after a 0.5 s wait with the scene blocked.
class ProbeLock : public LockBase {
 public:
  void Btn_TriggerClick(int index) override {
    // Counted before any branch, so the number tells how many presses got through to the lock. A
    // press stopped by the latch or by the solved look leaves it unchanged.
    ++inputs;
    if (index == 0) {
      Latch();
      LockOpen();
    } else if (index == 1) {
      // The wait calls LockOpen through the lock itself, so a late solve runs the same sequence as
      // a direct one.
      DeferSolve(0.5f, Blocker::Scene, [this] { LockOpen(); });
    }
  }
  void LockOpen() override {
    ++opens;
    LockBase::LockOpen();
  }
  int inputs = 0;
  int opens = 0;
};

class LockContractTest : public LockFixture {
 protected:
  // Replaces the fixture's current lock but does not reset ends. A test that makes a second lock
  // clears the count itself.
  ProbeLock* Make(int triggers = 2) {
    lock = MakeLock<ProbeLock>("M1_ProbeLock", triggers);
    lock->EndEvent.AddListener([this] { ++ends; });
    return lock;
  }
  // Deliveries counted where the mail page is missing: each logs that it did not arrive.
  int Delivered(const engine::LogCapture& log) {
    // Works only after ForgetInstances has dropped the mail window: each attempt to deliver then
    // writes one such line, so the log counts attempts and not mails received.
    int n = 0;
    for (const auto& line : log.Lines())
      if (line.text.find("the mail 1_005 is not delivered") != std::string::npos) ++n;
    return n;
  }
  ProbeLock* lock = nullptr;
  int ends = 0;
};

TEST_F(LockContractTest, TheStoredFlagChoosesTheLookAtLoad) {
  struct Row {
    const char* what;
    const char* stored;  // null: absent
    bool solvedLook;
    bool value;
  };
  for (const Row& row :
       {Row{"absent", nullptr, false, false}, Row{"empty", "", false, false}, Row{"zero", "0", false, false},
        Row{"one", "1", true, true}, Row{"False: a text, not a number", "False", false, true}}) {
    SCOPED_TRACE(row.what);
    Make();
    // Each row saves under its own name, so a value stored for one row cannot decide the look of
    // the next. The name is set before Init, which reads it.
    lock->m_OpreationName = std::string("M1_ProbeLock_") + row.what;
    if (row.stored) DataMgr::SaveDo(lock->m_OpreationName, row.stored);
    lock->Init(std::vector<std::string>{});
    // The look and m_Value are two different readings of the same text. For "False" they disagree:
    // the lock loads unsolved while m_Value is true. Code that relies on one must not assume the
    // other.
    EXPECT_EQ(lock->m_LockOpend, row.solvedLook);
    EXPECT_EQ(lock->m_Value(), row.value);
    EXPECT_EQ(lock->m_Triggers[0]->raycastTarget, !row.solvedLook);
    Press(lock, 1);
    EXPECT_EQ(lock->inputs, row.solvedLook ? 0 : 1) << "a solved lock takes no input";
    // For an unsolved row the press above started the 0.5 s wait. Destroying the lock here ends
    // that wait before it can solve anything in the next row.
    engine::DestroyImmediate(lock->gameObject());
  }
}

TEST_F(LockContractTest, SolvedAtLoadShowsTheLookWithoutAnyEffect) {
  Make();
  engine::Image* hide = MakeImage(lock->gameObject(), "Hide", 1);
  engine::Image* show = MakeImage(lock->gameObject(), "Show", 0);
  engine::GameObject* on = Element("On", lock->gameObject()->transform());
  on->SetActive(false);
  lock->m_HideImages = {hide};
  lock->m_ShowImages = {show};
  lock->m_ObjActiveTrue = {on};
  lock->m_soundName = "sound_101";
  lock->m_PhoneMails = {"1_005"};
  lock->m_DeleteItemNames = {"M1_Letter"};
  Give("M1_Letter");
  // Stored as solved before Init, so Init takes the path that only shows the solved look. The
  // sound, the mail and the deletion are all configured above, which makes their absence below
  // meaningful.
  DataMgr::SaveDo("M1_ProbeLock");
  // Clears what the setup may have played, so the count covers Init alone.
  audio().ClearLog();
  quorvan::singleton_kit::ForgetInstances<PhoneMailWindow>();
  engine::LogCapture log;
  lock->Init(std::vector<std::string>{});
  // No time has passed since Init: a lock solved earlier shows its end state at once, where a
  // fresh solve would fade.
  EXPECT_FLOAT_EQ(hide->color.a, 0);
  EXPECT_FLOAT_EQ(show->color.a, 1);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_TRUE(lock->m_LockOpend);
  EXPECT_EQ(Plays("sound_101"), 0u);
  EXPECT_EQ(Delivered(log), 0);
  EXPECT_TRUE(GameDataManager::HaveBagItem("M1_Letter"));
  EXPECT_EQ(ends, 0);
}

TEST_F(LockContractTest, LockOpenRunsEveryEffectInOrderAndClosesAfterTheEndEvent) {
  Make();
  engine::Image* hide = MakeImage(lock->gameObject(), "Hide", 1);
  engine::Image* show = MakeImage(lock->gameObject(), "Show", 0);
  engine::Image* vis = MakeImage(lock->gameObject(), "Vis", 0);
  engine::Image* invis = MakeImage(lock->gameObject(), "Invis", 1);
  engine::Image* rayOn = MakeImage(lock->gameObject(), "RayOn", 1);
  rayOn->raycastTarget = false;
  engine::GameObject* on = Element("On", lock->gameObject()->transform());
  engine::GameObject* off = Element("Off", lock->gameObject()->transform());
  on->SetActive(false);
  lock->m_HideImages = {hide};
  lock->m_ShowImages = {show};
  lock->m_VisiableImages = {vis};
  lock->m_InVisiableImages = {invis};
  lock->m_RayCastTrueImages = {rayOn};
  lock->m_ObjActiveTrue = {on};
  lock->m_ObjActiveFalse = {off};
  lock->m_soundName = "sound_101";
  lock->m_PhoneMails = {"1_005"};
  // The second name is not in the bag. It must not stop the deletion of the first or the steps
  // that follow.
  lock->m_DeleteItemNames = {"M1_Letter", "M1_NotHeld"};
  lock->m_CompleteClose = true;
  // Sets up the phone's mission so that the mail can arrive here; this test checks the delivery
  // itself and not the log.
  bag->m_Phone.As<Window_Phone>()->InitMissisonInfo("1001", "");
  Give("M1_Letter");
  lock->Init(std::vector<std::string>{});
  // The close can only be seen when something is open, so a pop-up is opened first and asserted.
  pops().OpenBagPop("M1_Letter");
  ASSERT_TRUE(pops().OpenedBagPop);
  bool savedAtEnd = false, openAtEnd = false;
  // Records the state from inside the event. Afterwards it would be too late to tell whether the
  // flag was saved before the event or whether the pop-up was still open during it.
  lock->EndEvent.AddListener([&] {
    savedAtEnd = DataMgr::IsDo("M1_ProbeLock");
    openAtEnd = static_cast<bool>(pops().OpenedBagPop);
  });
  Press(lock, 0);
  EXPECT_EQ(Plays("sound_101"), 1u);
  EXPECT_EQ(DataMgr::GetString("M1_ProbeLock", ""), "1");
  EXPECT_FALSE(GameDataManager::HaveBagItem("M1_Letter"));
  EXPECT_FALSE(lock->m_Triggers[0]->raycastTarget);
  // Two kinds of image change differ in time: the visible and invisible lists switch at once,
  // while the hide and show lists fade over a second and are read at the end.
  EXPECT_FLOAT_EQ(vis->color.a, 1);
  EXPECT_FLOAT_EQ(invis->color.a, 0);
  EXPECT_TRUE(rayOn->raycastTarget);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(GameDataManager::HasMailByName("1_005"));
  EXPECT_TRUE(savedAtEnd);
  EXPECT_TRUE(openAtEnd) << "the end event runs before the close";
  EXPECT_EQ(ends, 1);
  EXPECT_GT(hide->color.a, 0.5f) << "fades over a second";
  // The close waits one frame, so that listeners of the end event still find the pop-up they
  // belong to.
  Step();
  EXPECT_FALSE(pops().OpenedBagPop) << "closed one frame later";
  Advance(1.1);
  EXPECT_FLOAT_EQ(hide->color.a, 0);
  EXPECT_FLOAT_EQ(show->color.a, 1);
}

TEST_F(LockContractTest, ALimitedDeletionTestsOnlyItsKeys) {
  struct Row {
    const char* what;
    std::vector<std::string> keys;
    bool deleted;
  };
  DataMgr::SaveDo("M1_DoneA");
  for (const Row& row : {Row{"no keys", {}, true}, Row{"all done", {"M1_DoneA"}, true},
                         Row{"one undone", {"M1_DoneA", "M1_Undone"}, false}}) {
    SCOPED_TRACE(row.what);
    Make();
    Give("M1_Letter");
    DeleteItem entry;
    entry.m_ItemName = "M1_Letter";
    // An empty list asks for nothing and so lets the deletion through. With two keys both must be
    // done: M1_DoneA is saved before the loop, M1_Undone is not.
    entry.m_KeyCompletes = row.keys;
    entry.m_OperationCompletes = {nullptr};  // not consulted
    lock->m_DeleteItemLimit = {entry};
    lock->LockOpen();
    EXPECT_EQ(GameDataManager::HaveBagItem("M1_Letter"), !row.deleted);
    // The last row keeps its item. Removing it here means that each row starts with an empty hand,
    // whatever the row before it did.
    bag->DeleteItem("M1_Letter");
    engine::DestroyImmediate(lock->gameObject());
  }
}

TEST_F(LockContractTest, IgnoreChargeDeleteKeepsTheBagItem) {
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    Make();
    auto* op = MakeOp("M1_InsideOp");
    op->Setm_Value(1);
    lock->m_Operations = {op};
    lock->IgnoreChargeDelete = ignore;
    // The one operation of the lock is already done, so everything asked for is fulfilled and the
    // flag alone decides whether the lock marks its item for deletion.
    lock->ChargeDelete();
    EXPECT_EQ(lock->m_IsDelete, !ignore);
    engine::DestroyImmediate(lock->gameObject());
    engine::DestroyImmediate(op->gameObject());
  }
}

TEST_F(LockContractTest, ThreeInitsWireOneListenerPerTrigger) {
  Make();
  // Init can run more than once on the same lock, so it has to leave one listener behind and not
  // add another each time. One press must reach the lock once.
  for (int i = 0; i < 3; ++i) lock->Init(std::vector<std::string>{});
  Press(lock, 1);
  EXPECT_EQ(lock->inputs, 1);
}

TEST_F(LockContractTest, ATriggerWithoutAButtonIsLoggedOnceNamingTheLock) {
  Make(1);
  engine::GameObject* bare = Element("Bare", lock->gameObject()->transform());
  // Adds a second trigger that has an image but no button, next to the proper one from Make(1).
  // Init has to report it and go on wiring the rest.
  lock->m_Triggers.push_back(bare->AddComponent<engine::Image>());
  engine::LogCapture log;
  lock->Init(std::vector<std::string>{});
  // The second Init meets the same trigger again and must stay silent, or each reopening would add
  // another error to the log.
  lock->Init(std::vector<std::string>{});
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "M1_ProbeLock"));
  Press(lock, 0);
  EXPECT_EQ(lock->inputs, 1) << "the others still work";
}

TEST_F(LockContractTest, DuringAWaitInputIsDeadAndASecondAnswerOrASkipSolvesOnce) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skip" : "second answer");
    Make();
    quorvan::singleton_kit::ForgetInstances<PhoneMailWindow>();
    lock->m_PhoneMails = {"1_005"};
    lock->Init(std::vector<std::string>{});
    engine::LogCapture log;
    // Starts the 0.5 s wait. From here the scene is blocked and the lock latched, but nothing is
    // saved until the wait ends.
    Press(lock, 1);
    EXPECT_TRUE(GameBlocked());
    EXPECT_FALSE(DataMgr::IsDo("M1_ProbeLock"));
    Press(lock, 1);
    Press(lock, 0);
    EXPECT_EQ(lock->inputs, 1) << "latched";
    // A direct call is not stopped by the latch and solves right away. The wait that is still
    // running must then not solve again, so the end event and the mail come once in both rounds.
    if (skip) lock->LockOpen();  // the skip's callback during the wait
    Advance(0.6);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Delivered(log), 1);
    EXPECT_TRUE(DataMgr::IsDo("M1_ProbeLock"));
    EXPECT_FALSE(GameBlocked());
    // Both rounds use the same lock name. Without the reset the second lock would load as solved
    // and take no press, and ends would carry over from the first round.
    DataMgr::SaveDo("M1_ProbeLock", "0");
    ends = 0;
    engine::DestroyImmediate(lock->gameObject());
  }
}

TEST_F(LockContractTest, AClosedPopUpStillSolvesAndADestroyedLockRunsNothing) {
  Make();
  lock->Init(std::vector<std::string>{});
  Press(lock, 1);
  // Hiding the lock's object during the wait must not stop it. The right answer was already given,
  // and a lost wait would also leave the scene blocked.
  lock->gameObject()->SetActive(false);
  Advance(0.6);
  EXPECT_TRUE(DataMgr::IsDo("M1_ProbeLock")) << "the wait belongs to the lock, not to its being shown";
  EXPECT_FALSE(GameBlocked());

  DataMgr::SaveDo("M1_ProbeLock", "0");
  ends = 0;
  Make();
  lock->Init(std::vector<std::string>{});
  Press(lock, 1);
  ASSERT_TRUE(GameBlocked());
  engine::DestroyImmediate(lock->gameObject());
  // Checked before any time passes: the block has to go with the lock itself, since the callback
  // that would have lifted it never runs.
  EXPECT_FALSE(GameBlocked()) << "the destroyed lock lifts its blocker";
  Advance(0.6);
  EXPECT_FALSE(DataMgr::IsDo("M1_ProbeLock"));
  EXPECT_EQ(ends, 0);
}

// A touch block is held per owner: the blocker is up while any owner holds it, and a
// release gives back only the releaser's own hold.
TEST_F(LockContractTest, TouchBlocksAreHeldPerOwnerAndAReleaseFreesOnlyItsOwn) {
  // A second owner of touch blocks beside the lock. The test takes and gives back holds of both in
  // turn and checks that the blocker stays up until the last one is gone.
  auto* panel = Element("Panel", chapter->transform())->AddComponent<GameBase>();
  Make();
  lock->Init(std::vector<std::string>{});

  // The lock's wait holds the scene; the game's own block and release around it leave it held.
  Press(lock, 1);
  ASSERT_TRUE(GameBlocked());
  panel->SetCanTouch(false);
  // The panel gives back only the hold it took one line earlier. A plain on-off switch would
  // unblock the scene here while the lock is still waiting.
  panel->SetCanTouch(true);
  EXPECT_TRUE(GameBlocked()) << "the lock still waits";
  Advance(0.6);
  EXPECT_FALSE(GameBlocked());

  // The game blocks; a lock's release of what it never held frees nothing.
  DataMgr::SaveDo("M1_ProbeLock", "0");
  Make();
  lock->Init(std::vector<std::string>{});
  panel->SetCanTouch(false);
  panel->SetCanUITouch(false);
  // This lock holds nothing yet, so its two releases must have no effect on the panel's holds.
  lock->ReleaseBlocker(LockBase::Blocker::Scene);
  lock->ReleaseBlocker(LockBase::Blocker::UI);
  EXPECT_TRUE(GameBlocked());
  EXPECT_TRUE(UIBlocked());
  // Nor does the lock's own hold, given back, or the lock going away.
  lock->HoldBlocker(LockBase::Blocker::UI);
  // Holds of one owner are counted. Two holds and one release leave one, so the UI stays blocked
  // after the panel lets go and comes free only with the second release.
  lock->HoldBlocker(LockBase::Blocker::UI);
  lock->ReleaseBlocker(LockBase::Blocker::UI);
  panel->SetCanUITouch(true);
  EXPECT_TRUE(UIBlocked()) << "the lock holds once more";
  lock->ReleaseBlocker(LockBase::Blocker::UI);
  EXPECT_FALSE(UIBlocked());
  lock->HoldBlocker(LockBase::Blocker::Scene);
  // Destruction gives back the lock's own scene hold and nothing more, so the panel's hold from
  // before still blocks until the panel releases it.
  engine::DestroyImmediate(lock->gameObject());
  EXPECT_TRUE(GameBlocked()) << "the game's block outlives the lock";
  panel->SetCanTouch(true);
  EXPECT_FALSE(GameBlocked());
}

TEST_F(LockContractTest, ADirectLockOpenRepeatsTheSequence) {
  Make();
  quorvan::singleton_kit::ForgetInstances<PhoneMailWindow>();
  lock->m_PhoneMails = {"1_005"};
  engine::LogCapture log;
  // Called directly, LockOpen has no guard of its own against a repeat: two calls give two end
  // events and two deliveries. A caller that must solve only once has to go through Latch or
  // DeferSolve.
  lock->LockOpen();
  lock->LockOpen();
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(Delivered(log), 2);
}

}  // namespace
