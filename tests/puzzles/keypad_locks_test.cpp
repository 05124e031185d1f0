// Keypad locks built in code: slots and backspace, the checks at the fourth digit or the
// confirm key, the wrong-code answers and their owned clears, the prerequisite gates, the
// bookshop's drawn key letters and the music box's melody.
#include <set>

#include "tests/puzzles/code_lock_fixture.h"

#include "engine/core/random.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "phone/window_chat.h"
#include "ui/window_manager.h"
#include "puzzles/locks/lock_music_box.h"
#include "puzzles/locks/lock_phone.h"

namespace {

using puzzles_testing::CodeLockFixture;

// Builds keypad locks in code, works them by key index and reads back the typed code, the display
// slots, the touch block and the done key. Each test sets a lock's fields first and then calls
// Load, since loading is what prepares the lock from them; after that it presses keys and moves
// time forward to pass the delayed clears and openings. The bookshop and music box fixtures derive
// from this one and add their own builders. Digits sit at keys 0 to 9, and what key 10 and key 11
// do depends on the kind of lock.
class KeypadLocksTest : public CodeLockFixture {
 protected:
  // A pad of ten digit keys and `tail` further keys, with four display slots.
  template <class T>
  T* Pad(const std::string& name, std::vector<int> code, int tail) {
    // The further keys start at index 10: backspace on LockPhone, confirm on LockPhone2 and
    // LockComputer, where 11 is backspace.
    T* lock = MakeLock<T>(name, 10 + tail);
    lock->m_Key = std::move(code);
    // The slots are made only for a lock class that has m_Texts, so the template also compiles for
    // one without a display.
    if constexpr (requires { lock->m_Texts; })
      for (int i = 0; i < 4; ++i)
        lock->m_Texts.push_back(Element("Slot" + std::to_string(i), lock->gameObject()->transform())
                                    ->template AddComponent<engine::Text>());
    return lock;
  }
  // Copies the shown strings, so a test can compare the whole display at once.
  template <class T>
  static std::vector<std::string> Slots(T* lock) {
    std::vector<std::string> out;
    for (const auto& t : lock->m_Texts) out.push_back(t->text);
    return out;
  }
};

TEST_F(KeypadLocksTest, BackspaceAtSlotZeroEmptiesSlotZeroAndStaysThere) {
  auto* lock = Pad<LockPhone>("M1_Phone", {1, 2, 3, 4}, 1);
  Load(lock);
  Press(lock, 10);  // backspace with nothing typed
  EXPECT_EQ(lock->CurrentIndex, 0);
  Taps(lock, {7});
  EXPECT_EQ(Slots(lock), (std::vector<std::string>{"7", "", "", ""}));
  // The first backspace takes away the 7 and returns to slot zero; the second finds nothing and
  // must not push the index below 0.
  Press(lock, 10);
  Press(lock, 10);
  EXPECT_EQ(lock->CurrentIndex, 0);
  // -1 marks a place with no digit, since 0 is itself a digit.
  EXPECT_EQ(lock->m_MyKey, (std::vector<int>{-1, -1, -1, -1}));
  EXPECT_EQ(Slots(lock), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(KeypadLocksTest, AWrongPhoneCodeRecoloursBlocksAndClearsAfterTheWaitEvenWithThePopUpClosed) {
  auto* lock = Pad<LockPhone>("M1_Phone", {1, 2, 3, 4}, 1);
  lock->IsChangeColor = true;
  lock->m_ChangeColor = engine::Color(1, 0, 0, 1);
  Load(lock);
  // No confirm key is needed: the fourth digit sets off the check, and only the last one is wrong
  // here.
  Taps(lock, {1, 2, 3, 5});
  EXPECT_EQ(lock->m_Texts[3]->color, engine::Color(1, 0, 0, 1));
  EXPECT_TRUE(UIBlocked());
  EXPECT_FALSE(lock->m_Triggers[0]->raycastTarget);
  // The clear must not depend on the lock's object staying active, or touch would stay blocked for
  // the whole game.
  lock->gameObject()->SetActive(false);  // the pop-up closes mid-clear
  Advance(1.05);
  EXPECT_FALSE(UIBlocked()) << "the clear ran and gave touch back";
  EXPECT_EQ(lock->CurrentIndex, 0);
  EXPECT_EQ(Slots(lock), (std::vector<std::string>{"", "", "", ""}));
  EXPECT_TRUE(lock->m_Triggers[0]->raycastTarget);
  EXPECT_FALSE(DataMgr::IsDo("M1_Phone"));
}

TEST_F(KeypadLocksTest, ADestroyedPhoneMidClearLeavesNoBlockedTouch) {
  auto* lock = Pad<LockPhone>("M1_Phone", {1, 2, 3, 4}, 1);
  Load(lock);
  Taps(lock, {0, 0, 0, 0});
  ASSERT_TRUE(UIBlocked());
  // The block has to go with the lock at once, without waiting for the clear to fall due.
  engine::DestroyImmediate(lock->gameObject());
  EXPECT_FALSE(UIBlocked());
  // Runs past the time of the clear, so anything still pending from the destroyed lock would show
  // up here.
  Advance(1.2);
  EXPECT_FALSE(UIBlocked());
}

TEST_F(KeypadLocksTest, OnceTheFourthDigitIsRightTheKeysDoNothingAndTheLockOpensOnce) {
  auto* lock = Pad<LockPhone>("M1_Phone", {1, 2, 3, 4}, 1);
  // Counts openings, so a second one set off by the extra presses would be seen.
  int opens = 0;
  lock->EndEvent.AddListener([&opens] { ++opens; });
  Load(lock);
  Taps(lock, {1, 2, 3, 4});
  Advance(0.2);
  EXPECT_FALSE(UIBlocked()) << "input is not blocked during the wait";
  // Pressed during the wait before opening. Neither the extra digit nor the backspace may alter
  // the accepted code.
  Taps(lock, {4});
  Press(lock, 10);
  EXPECT_EQ(lock->m_MyKey, (std::vector<int>{1, 2, 3, 4}));
  // Makes 0.6 s since the last digit, enough for the lock to open.
  Advance(0.4);
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(DataMgr::IsDo("M1_Phone"));
}

TEST_F(KeypadLocksTest, PrerequisitesGateTheDigitsWithTheirChat) {
  auto* phone = Pad<LockPhone>("M1_Phone", {1, 2, 3, 4}, 1);
  // The phone names one required key, while the door below takes a list of them.
  phone->m_NeedOp = "M1_Need";
  phone->m_ChatID = "1_001";
  auto* door = Pad<LockArtRoomHiddenDoor>("M1_Door", {1, 2, 3, 4}, 1);
  door->m_PreOp = {"M1_DoorPre"};
  door->m_ChatID = "1_001";
  Load(phone);
  Load(door);
  for (LockPhone* lock : {static_cast<LockPhone*>(phone), static_cast<LockPhone*>(door)}) {
    SCOPED_TRACE(lock->m_OpreationName);
    Press(lock, 5);
    EXPECT_EQ(lock->CurrentIndex, 0) << "ignored";
    EXPECT_TRUE(Window_Chat::isOpen) << "the gate's chat";
    // Closed between the two locks, so the door's chat has to be opened by its own gate.
    WindowManager::Instance()->CloseWindow(WindowName::Window_Chat, false);
    EXPECT_FALSE(Window_Chat::isOpen);
  }
  // The locks are not loaded again after this, so the gate must look at the saved keys at each
  // press.
  DataMgr::SaveDo("M1_Need");
  DataMgr::SaveDo("M1_DoorPre");
  Press(phone, 5);
  Press(door, 5);
  EXPECT_EQ(phone->CurrentIndex, 1);
  EXPECT_EQ(door->CurrentIndex, 1);
}

TEST_F(KeypadLocksTest, ThePhone2ConfirmWithThreeDigitsKeepsThemAndTheNextDigitsOverwriteFromSlotZero) {
  auto* lock = Pad<LockPhone2>("M1_Phone2", {1, 2, 3, 4}, 2);
  Load(lock);
  Taps(lock, {1, 2, 3});
  Press(lock, 10);  // confirm
  // Only the position and the display start over. The old digits stay until new ones are typed
  // over them, which is why the next entry needs all four.
  EXPECT_EQ(lock->m_MyKey, (std::vector<int>{1, 2, 3, -1})) << "kept in memory";
  EXPECT_EQ(lock->CurrentIndex, 0);
  EXPECT_EQ(Slots(lock), (std::vector<std::string>{"", "", "", ""}));
  Taps(lock, {1, 2, 3, 4});
  Press(lock, 10);
  // Checked with no time passed: this kind has no wait before it saves.
  EXPECT_TRUE(DataMgr::IsDo("M1_Phone2")) << "solved at once";
}

TEST_F(KeypadLocksTest, ThePhone2WithColourKeepsTheWrongCodeShownForOneSecond) {
  auto* lock = Pad<LockPhone2>("M1_Phone2", {1, 2, 3, 4}, 2);
  lock->IsChangeColor = true;
  lock->m_ChangeColor = engine::Color(1, 0, 0, 1);
  // Blue is set before Load and differs from the red of a wrong code, so the later check can tell
  // a restored colour from a default one.
  lock->m_Texts[0]->color = engine::Color(0, 0, 1, 1);
  Load(lock);
  Taps(lock, {4, 3, 2, 1});
  Press(lock, 10);
  EXPECT_EQ(lock->m_Texts[0]->color, engine::Color(1, 0, 0, 1));
  // Unlike LockPhone, which blocks touch while a wrong code is shown.
  EXPECT_FALSE(UIBlocked()) << "no touch block";
  Advance(1.05);
  EXPECT_EQ(lock->m_Texts[0]->color, engine::Color(0, 0, 1, 1)) << "back to the slot's own colour";
  EXPECT_EQ(Slots(lock)[0], "");
}

TEST_F(KeypadLocksTest, TheComputerIgnoresAFifthDigitAndBackspaceThenEmptiesTheFourthSlot) {
  // Runs the same steps on both kinds through a LockComputer pointer; they differ only in what the
  // slots show.
  for (bool document : {false, true}) {
    SCOPED_TRACE(document ? "document" : "computer");
    LockComputer* lock =
        document ? Pad<LockDocument>("M1_Doc", {1, 2, 3, 4}, 2) : Pad<LockComputer>("M1_Pc", {1, 2, 3, 4}, 2);
    Load(lock);
    Taps(lock, {1, 2, 3, 4, 5});
    EXPECT_EQ(lock->m_MyKey, (std::vector<int>{1, 2, 3, 4}));
    // The document masks the display, while m_MyKey above holds the real digits for both kinds.
    EXPECT_EQ(Slots(lock)[3], document ? "●" : "4");
    Press(lock, 11);  // backspace
    EXPECT_EQ(Slots(lock)[3], "");
    // After four digits the index is past the last slot, so backspace steps back to 3 and empties
    // that slot; typing 4 again completes the code.
    EXPECT_EQ(lock->CurrentIndex, 3);
    Taps(lock, {4});
    Press(lock, 10);
    EXPECT_TRUE(DataMgr::IsDo(lock->m_OpreationName));
  }
}

TEST_F(KeypadLocksTest, TheDocumentHidesItsPasswordBoxWhenItCloses) {
  auto* lock = Pad<LockDocument>("M1_Doc", {1, 2, 3, 4}, 2);
  // Given to the lock before Load, like the other fields.
  lock->m_PasswordBox = Element("Box", lock->gameObject()->transform());
  Load(lock);
  lock->Close();
  EXPECT_FALSE(lock->m_PasswordBox->activeSelf());
}

TEST_F(KeypadLocksTest, ConfirmingSymbolsWithoutADisplayResetsAFailureToTheFirstPlace) {
  // Keys 0 to 3 are the symbols and key 4 confirms. Made without Pad, so no slots are attached.
  auto* lock = MakeLock<LockTextWithConfirm>("M1_Symbols", 5);
  lock->m_Key = {3, 0, 1, 2};
  Load(lock);
  // One symbol short, so confirming must fail and send typing back to the first place.
  Taps(lock, {3, 0, 1});
  Press(lock, 4);
  EXPECT_EQ(lock->CurrentIndex, 0);
  Taps(lock, {3, 0, 1, 2, 0});  // the fifth is ignored
  EXPECT_EQ(lock->m_MyKey, (std::vector<int>{3, 0, 1, 2}));
  Press(lock, 4);
  EXPECT_TRUE(DataMgr::IsDo("M1_Symbols"));
}

class BookStoreTest : public KeypadLocksTest {
 protected:
  // `word` is the pool from which the key caps are drawn. The code is BADE, so a test that types
  // it needs a pool and a number of keys that bring out all four letters.
  LockBookStoreComputer* Make(const std::string& word, int keys) {
    auto* lock = MakeLock<LockBookStoreComputer>("M2_Books", keys);
    for (char c : word) lock->m_SelectWord.push_back(c);
    lock->m_Key = {'B', 'A', 'D', 'E'};
    for (int i = 0; i < 4; ++i)
      lock->m_Texts.push_back(
          Element("Slot" + std::to_string(i), lock->gameObject()->transform())->AddComponent<engine::Text>());
    // Each cap's text hangs under its own trigger, in the same order, so cap i names key i.
    for (int i = 0; i < keys; ++i)
      lock->m_ButtonTexts.push_back(
          Element("Cap" + std::to_string(i), lock->m_Triggers[static_cast<size_t>(i)]->gameObject()->transform())
              ->AddComponent<engine::Text>());
    return lock;
  }
  static std::vector<std::string> Caps(LockBookStoreComputer* lock) {
    std::vector<std::string> out;
    for (const auto& t : lock->m_ButtonTexts) out.push_back(t->text);
    return out;
  }
  // Finds the key that bears a letter after the draw, or -1 if none does; callers should ask only
  // for letters that were drawn.
  static int KeyOf(LockBookStoreComputer* lock, char letter) {
    for (size_t i = 0; i < lock->m_ButtonTexts.size(); ++i)
      if (lock->m_ButtonTexts[i]->text == std::string(1, letter)) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(BookStoreTest, SixKeysBearSixDifferentLettersInANewOrderAtEachLoad) {
  auto* lock = Make("ABCDEFGH", 6);
  std::set<std::vector<std::string>> orders;
  // Fixed seeds keep the draws repeatable. The same lock is loaded three times, so a load must
  // replace the old caps rather than add to them.
  for (uint32_t seed : {1u, 2u, 3u}) {
    engine::Random::InitState(seed);
    Load(lock);
    const auto caps = Caps(lock);
    // Six distinct strings from six keys also rules out two blank caps.
    EXPECT_EQ(std::set<std::string>(caps.begin(), caps.end()).size(), 6u) << "no letter twice";
    orders.insert(caps);
  }
  // Asks only for two different orders among the three, since a shuffle may repeat one.
  EXPECT_GT(orders.size(), 1u) << "a new order at each load";
}

TEST_F(BookStoreTest, TheCodeIsTypedWithTheDrawnCapsAndAWrongOneClearsAfterTheWait) {
  // Four letters for four keys: all of them are drawn, whatever the order, so the code can be
  // typed.
  auto* lock = Make("ABDE", 4);
  Load(lock);
  for (char c : std::string("BADA")) Press(lock, KeyOf(lock, c));
  // The keys are switched off during the wait, but touch elsewhere is not blocked.
  EXPECT_FALSE(lock->m_Triggers[0]->raycastTarget);
  EXPECT_FALSE(UIBlocked());
  Advance(1.05);
  EXPECT_EQ(lock->CurrentIndex, 0);
  EXPECT_TRUE(lock->m_Triggers[0]->raycastTarget);
  for (char c : std::string("BADE")) Press(lock, KeyOf(lock, c));
  // Still waiting at 0.4 s; the key is saved by 0.6 s.
  Advance(0.4);
  EXPECT_FALSE(DataMgr::IsDo("M2_Books"));
  Advance(0.2);
  EXPECT_TRUE(DataMgr::IsDo("M2_Books"));
}

TEST_F(BookStoreTest, FewerLettersThanKeysIsLoggedAndTheKeysWithoutOneDoNothing) {
  auto* lock = Make("AB", 4);
  // Has to exist before Load, because the fault is logged while the keys are being filled.
  engine::LogCapture log;
  Load(lock);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "m_SelectWord shorter than the keys"));
  const auto caps = Caps(lock);
  EXPECT_EQ(caps[2], "");
  EXPECT_EQ(caps[3], "");
  // A blank key must not take up a place in the code, so the index stays at 0 until a lettered key
  // is pressed.
  Press(lock, 2);
  Press(lock, 3);
  EXPECT_EQ(lock->CurrentIndex, 0);
  Press(lock, 0);
  EXPECT_EQ(lock->CurrentIndex, 1);
}

class MusicBoxTest : public KeypadLocksTest {
 protected:
  // Keys 0 to 3 play the notes and key 4 confirms. The melody is not set here because Load draws
  // it into m_Key, so tests read it only after loading. Both lights start fully transparent.
  LockMusicBox* Make() {
    auto* box = MakeLock<LockMusicBox>("M1_Box", 5);
    box->m_SoundNames = {"sound_101", "sound_102", "sound_149", "sound_156"};
    box->m_UnlockPre = "M1_BoxPre";
    box->m_FalseLight = MakeImage(box->gameObject(), "False", 0);
    box->m_TrueLight = MakeImage(box->gameObject(), "True", 0);
    return box;
  }
};

TEST_F(MusicBoxTest, TheRightMelodyBeforeTheUnlockKeyFlashesTheFailureLight) {
  auto* box = Make();
  Load(box);
  // Stops here if no melody was drawn, since an empty one would make the taps below meaningless.
  ASSERT_EQ(box->m_Key.size(), 4u);
  Taps(box, box->m_Key);
  Press(box, 4);
  EXPECT_TRUE(UIBlocked());
  // The light is near full at 0.4 s, and by 0.85 s the flash is over and touch is given back.
  Advance(0.4);
  EXPECT_GT(box->m_FalseLight->color.a, 0.9f);
  EXPECT_EQ(box->m_TrueLight->color.a, 0);
  Advance(0.45);
  EXPECT_FALSE(UIBlocked());
  EXPECT_FALSE(DataMgr::IsDo("M1_Box"));
  EXPECT_EQ(box->CurrentIndex, 0);
}

TEST_F(MusicBoxTest, WithTheUnlockKeyTheMelodyOpensAfterTheTrueLightAndOnlyFourNotesCount) {
  // Saved first, which is the one difference in setup from the failing test above.
  DataMgr::SaveDo("M1_BoxPre");
  auto* box = Make();
  Load(box);
  std::vector<int> notes = box->m_Key;
  // Chosen to differ from the first note, for example 3 gives 0, so a fifth note that wrapped
  // round onto the first place would change m_MyKey.
  notes.push_back((box->m_Key[0] + 1) % 4);  // a fifth note plays but is not taken
  Taps(box, notes);
  EXPECT_EQ(box->m_MyKey, box->m_Key);
  Press(box, 4);
  Advance(0.4);
  EXPECT_GT(box->m_TrueLight->color.a, 0.9f);
  Advance(0.45);
  EXPECT_TRUE(DataMgr::IsDo("M1_Box")) << "no end chat: the sequence at once";
  EXPECT_FALSE(UIBlocked());
}

TEST_F(MusicBoxTest, TheEntryRowShowsTheNotesTypedAndEmptiesWhenTypingStartsOver) {
  auto* box = Make();
  // Names go by key index: pressing 3 and then 0 shows fa, do.
  box->m_NoteNames = {"do", "re", "mi", "fa"};
  for (int i = 0; i < 4; ++i)
    box->m_EntryMarks.push_back(
        Element("Mark" + std::to_string(i), box->gameObject()->transform())->AddComponent<engine::Text>());
  auto marks = [box] {
    std::vector<std::string> shown;
    for (auto& m : box->m_EntryMarks) shown.push_back(m->text);
    return shown;
  };
  Load(box);
  // An underscore stands for a place not yet filled.
  EXPECT_EQ(marks(), (std::vector<std::string>{"_", "_", "_", "_"}));
  Taps(box, {3, 0});
  EXPECT_EQ(marks(), (std::vector<std::string>{"fa", "do", "_", "_"}));
  Press(box, 4);  // too short: wrong, and typing starts over
  EXPECT_EQ(marks(), (std::vector<std::string>{"_", "_", "_", "_"}));
  // Waits out the failure flash, which blocks touch, before typing again.
  Advance(0.85);
  // The repeated 1 must fill two places, so the row shows re twice.
  Taps(box, {1, 1, 2, 3, 0});  // the fifth note is not taken
  EXPECT_EQ(marks(), (std::vector<std::string>{"re", "re", "mi", "fa"}));
  box->Btn_ReStart();
  EXPECT_EQ(marks(), (std::vector<std::string>{"_", "_", "_", "_"}));
}

// A new melody replaces the old one on each load; as with the key caps, only two of the three need
// to differ.
TEST_F(MusicBoxTest, EachLoadDrawsANewMelodyAndASolvedBoxDrawsOneTooForTheBell) {
  auto* box = Make();
  std::set<std::vector<int>> melodies;
  for (uint32_t seed : {4u, 5u, 6u}) {
    engine::Random::InitState(seed);
    Load(box);
    melodies.insert(box->m_Key);
  }
  EXPECT_GT(melodies.size(), 1u);
  DataMgr::SaveDo("M1_Box");
  // Emptied so that the four notes found afterwards can only come from the load of the solved box.
  box->m_Key.clear();
  Load(box);
  EXPECT_TRUE(box->m_LockOpend);
  EXPECT_EQ(box->m_Key.size(), 4u);
}

}  // namespace
