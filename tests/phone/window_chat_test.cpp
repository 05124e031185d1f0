// The dialogue window: speakers and their slots, the tap rules, the one pending end callback,
// the watched record, breaking off, the lock-out of a restarted dialogue and the skip caption.
#include <algorithm>
#include <vector>

#include "tests/phone/chat_fixture.h"
#include "foundation/log.h"
#include "phone/phone_setting.h"

namespace {

using phone_testing::ChatFixture;

// Reads one of the two speaker slots by index. Empty holders rest at x -200 for slot 0 and 200 for
// slot 1; a speaker who has entered stands at -40 or 40.
class WindowChatTest : public ChatFixture {
 protected:
  engine::RectTransform* Holder(size_t slot) { return chat()->m_ChPar[slot].Get(); }
  engine::Image* Portrait(size_t slot) { return chat()->m_ChImages[slot].Get(); }
  float HolderX(size_t slot) { return Holder(slot)->localPosition().x; }
  std::string SpriteOf(size_t slot) { return Portrait(slot)->sprite ? Portrait(slot)->sprite->name() : ""; }
  std::string NameOf(size_t slot) { return chat()->m_ChNameTexts[slot]->text; }
  float PlateWidth(size_t slot) { return chat()->m_ChNameBgTrans[slot]->sizeDelta().x; }
};

// Checked on every step rather than at the end, because a short exit and return between lines
// would leave the same final picture. A slot that exits shrinks below 1.0 on its way to 0.9.
TEST_F(WindowChatTest, OneSpeakerStaysInSlotZeroAndNothingExits) {
  ASSERT_TRUE(Window_Chat::StartChat("T_solo", nullptr, false));
  Step();
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    for (int i = 0; i < 30; ++i) {
      Step();
      EXPECT_GE(Portrait(0)->rectTransform()->localScale().x, 1.0f) << "slot 0 never shrinks away";
      EXPECT_FLOAT_EQ(HolderX(1), 200) << "slot 1 never moves";
    }
    EXPECT_NEAR(HolderX(0), -40, 1e-3f);
    EXPECT_FLOAT_EQ(Portrait(1)->color.a, 0);
    EXPECT_EQ(NameOf(0), LanguageManager::GetRoleName("li"));
    if (line < 2) NextLine();
  }
}

// The first role to speak owns slot 0 and the others share slot 1. So C replaces B in place, while
// A comes back to slot 0 with a new face. The speaker stands at scale 1.1 and the listener at 0.9.
TEST_F(WindowChatTest, SpeakersABCAExitTheirSlotBeforeTheNextEnters) {
  ASSERT_TRUE(Window_Chat::StartChat("T_abca", nullptr, false));
  Step();
  Advance(0.5);
  // A (li) entered slot 0.
  EXPECT_NEAR(HolderX(0), -40, 1e-3f);
  EXPECT_NEAR(Portrait(0)->rectTransform()->localScale().x, 1.1f, 1e-4f);
  EXPECT_EQ(SpriteOf(0), "face_li_serious");
  EXPECT_FLOAT_EQ(HolderX(1), 200);

  // One change of speaker: the slot that is left, the slot that is taken, the sprite expected
  // there and the x each holder ends at. exitsTo is checked only when the slots differ, since a
  // reused slot ends at the entering position.
  struct Row {
    const char* what;
    size_t exits, enters;
    const char* sprite;
    float exitsTo, entersTo;
  };
  for (const Row& row : {Row{"B: A leaves slot 0, B takes slot 1", 0, 1, "face_detective_", -200, 40},
                         Row{"C: B leaves slot 1, C takes it", 1, 1, "face_wang_nervous", 200, 40},
                         Row{"A again: C leaves slot 1, A returns to slot 0", 1, 0, "face_li_doubt", 200, -40}}) {
    SCOPED_TRACE(row.what);
    // Lets the current line finish typing and its lock-out pass, so the single tap below goes on
    // to the next line instead of completing this one.
    Advance(1.0);
    // Kept to show that the face is swapped only after the exit. For C this is B's face in the
    // same slot, which must not change while B is still moving out.
    const std::string before = SpriteOf(row.enters);
    Tap();
    Advance(0.15);
    // Halfway through the exit: the leaving slot moves out, the new speaker is not in yet.
    EXPECT_LT(Portrait(row.exits)->rectTransform()->localScale().x, 1.1f);
    EXPECT_EQ(SpriteOf(row.enters), before);
    Advance(0.5);
    // When one slot is both left and taken, as for B to C, it shrinks and grows back, so its final
    // scale is the speaker's 1.1 and not 0.9.
    EXPECT_NEAR(Portrait(row.exits)->rectTransform()->localScale().x, row.exits == row.enters ? 1.1f : 0.9f, 1e-4f);
    EXPECT_EQ(SpriteOf(row.enters), row.sprite);
    EXPECT_NEAR(Portrait(row.enters)->rectTransform()->localScale().x, 1.1f, 1e-4f);
    EXPECT_NEAR(HolderX(row.enters), row.entersTo, 1e-3f);
    if (row.exits != row.enters) {
      EXPECT_NEAR(HolderX(row.exits), row.exitsTo, 1e-3f);
      // Greyed lightly: the face steps back and keeps its colour.
      const engine::Color listening = Portrait(row.exits)->color;
      EXPECT_LT(listening.r, 1.0f) << "the one who spoke before is greyed";
      EXPECT_GT(listening.r, 0.7f) << "but not darkened into another skin";
      EXPECT_NEAR(listening.r, listening.g, 0.05f);
      EXPECT_NEAR(listening.g, listening.b, 0.05f);
      EXPECT_FLOAT_EQ(PlateWidth(row.exits), 0);
    }
    EXPECT_EQ(Portrait(row.enters)->color, engine::Color::white());
    const float nameWidth = chat()->m_ChNameTexts[row.enters]->preferredWidth();
    EXPECT_NEAR(PlateWidth(row.enters), nameWidth + 60, 1e-3f) << "the plate fits the name";
  }
}

// While a plate grows in, its name keeps its whole width from the plate's fixed edge: the
// plate uncovers it from there, never showing a middle cut off on both sides.
TEST_F(WindowChatTest, AGrowingNamePlateUncoversItsNameFromItsFixedEdge) {
  ASSERT_TRUE(Window_Chat::StartChat("T_abca", nullptr, false));
  // World x of the left and right edges, taken from two opposite corners, so plate and name can be
  // compared whatever their parents, pivots and anchors are.
  auto edges = [](engine::RectTransform* rt) {
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    return std::pair<float, float>{c[0].x, c[2].x};
  };
  for (size_t slot : {size_t{0}, size_t{1}}) {
    SCOPED_TRACE(slot);
    if (slot == 1) NextLine();  // B speaks in slot 1
    // Two steps are enough for the plate to have some width but not its full one; the two checks
    // below make sure the sample falls inside the growth.
    Step(2);
    engine::Text* name = chat()->m_ChNameTexts[slot].Get();
    const float full = name->preferredWidth() + 60;
    EXPECT_GT(PlateWidth(slot), 0);
    EXPECT_LT(PlateWidth(slot), full) << "the plate is still growing";
    const auto [plateLeft, plateRight] = edges(chat()->m_ChNameBgTrans[slot].Get());
    const auto [nameLeft, nameRight] = edges(name->rectTransform());
    // World units per local unit, measured on the plate itself. The name's expected width is
    // computed in local units and has to be converted before it is compared with world corners.
    const float scale = (plateRight - plateLeft) / PlateWidth(slot);
    EXPECT_NEAR(nameRight - nameLeft, full * scale, 0.01f) << "the name keeps its whole width";
    if (slot == 0) EXPECT_NEAR(nameLeft, plateLeft, 0.01f) << "from the plate's left edge";
    else EXPECT_NEAR(nameRight, plateRight, 0.01f) << "from the plate's right edge";
    Advance(0.5);
    EXPECT_NEAR(PlateWidth(slot), full, 1e-3f) << "grown, the plate holds the whole name";
  }
}

// Follows one two-line paragraph through each meaning a tap can have. Order matters: typing is
// completed first, then the lock-out swallows a tap, and only then does a tap advance. Only taps
// that advance or close play the button sound.
TEST_F(WindowChatTest, TapsCompleteTypingThenWaitOutTheLockOutThenAdvanceAndCloseOnTheLast) {
  ASSERT_TRUE(Window_Chat::StartChat("T_long", nullptr, false));
  // Taken before the first line is up (the frame's input comes before its routines).
  Tap();
  // m_NowIndex is already one past the line on screen: 1 while the first line shows, 2 while the
  // second does.
  ASSERT_EQ(chat()->m_NowIndex, 1);
  ASSERT_TRUE(chat()->m_IsTypeWord) << "the early tap completed nothing";
  const std::string full = LanguageManager::GetChatText("T_long");
  EXPECT_NE(Content(), full);

  Tap();
  EXPECT_EQ(Content(), full) << "a tap while typing shows the whole line";
  EXPECT_FALSE(chat()->m_IsTypeWord);
  EXPECT_EQ(ButtonSounds(), 0u) << "and plays no sound";
  EXPECT_EQ(chat()->m_NowIndex, 1);

  Tap();
  EXPECT_EQ(chat()->m_NowIndex, 1) << "within 0.35 s of the line's start taps are ignored";
  EXPECT_EQ(ButtonSounds(), 0u);

  // The lock-out runs from the start of the line, not from the end of typing, so completing the
  // text early doesn't shorten it.
  Advance(0.35);
  Tap();
  EXPECT_EQ(ButtonSounds(), 1u);
  EXPECT_EQ(chat()->m_NowIndex, 2) << "the next line";
  EXPECT_TRUE(Shown());

  NextLine();
  EXPECT_EQ(ButtonSounds(), 2u);
  EXPECT_FALSE(Shown()) << "a tap on the last line closes";
  EXPECT_FALSE(Window_Chat::isOpen);
}

// At 0.05 s per unit, 20 units take 1.0 s, while ten code points would take 0.5 s. The first check
// at 0.75 s lies between the two, and the second at 1.1 s lies past both.
TEST_F(WindowChatTest, TypingLastsPerWordSpeedTimesTheUtf16Length) {
  // Ten characters outside the basic plane: 20 UTF-16 units, 1 s at 0.05 s each.
  AddLine("T_wide", "li", "", "😀😀😀😀😀😀😀😀😀😀");
  AddParagraph("T_wide", {"T_wide"});
  ASSERT_TRUE(Window_Chat::StartChat("T_wide", nullptr, false));
  Step();
  Advance(0.75);
  EXPECT_TRUE(chat()->m_IsTypeWord) << "counted in code points it would be done by now";
  Advance(0.35);
  EXPECT_FALSE(chat()->m_IsTypeWord);
  EXPECT_EQ(Content(), "😀😀😀😀😀😀😀😀😀😀");
}

TEST_F(WindowChatTest, TheContinueMarkShowsOnlyOnceATapWouldGoOn) {
  ASSERT_TRUE(Window_Chat::StartChat("T_two", nullptr, false));
  Step();
  auto* mark = chat()->m_CursorTrans->gameObject()->GetComponent<engine::Image>();
  ASSERT_TRUE(mark);
  Step();
  EXPECT_TRUE(chat()->m_IsTypeWord);
  EXPECT_FALSE(mark->enabled()) << "hidden while the line types";
  Tap();  // completes the typing
  EXPECT_FALSE(chat()->m_IsTypeWord);
  // Compared with TouchEnable rather than a fixed value: completing the text does not end the
  // lock-out, and the mark has to follow the lock-out.
  EXPECT_EQ(mark->enabled(), chat()->TouchEnable) << "and while taps still wait";
  // Longer than the 0.35 s lock-out, so taps are accepted by now however little time the steps
  // above took.
  Advance(0.4);
  EXPECT_TRUE(chat()->TouchEnable);
  EXPECT_TRUE(mark->enabled()) << "shown once a tap goes on";
  NextLine();
  Step();
  EXPECT_FALSE(mark->enabled()) << "hidden again for the next line";
}

TEST_F(WindowChatTest, CloseResetsTheWindowAndStopsTheCursor) {
  ASSERT_TRUE(Window_Chat::StartChat("T_two", nullptr, false));
  Step();
  Advance(0.3);
  const float y = chat()->m_CursorTrans->anchoredPosition().y;
  Advance(0.1);
  // Two samples 0.1 s apart prove that the cursor was moving, without which the check for a
  // stopped cursor at the end would mean nothing.
  EXPECT_NE(chat()->m_CursorTrans->anchoredPosition().y, y) << "the cursor bobs while the dialogue runs";
  TapThrough();
  const float stopped = chat()->m_CursorTrans->anchoredPosition().y;
  for (size_t slot = 0; slot < 2; ++slot) {
    EXPECT_FLOAT_EQ(Portrait(slot)->color.a, 0);
    EXPECT_EQ(Portrait(slot)->sprite, nullptr);
    EXPECT_EQ(NameOf(slot), "");
    EXPECT_FLOAT_EQ(PlateWidth(slot), 0);
  }
  EXPECT_EQ(Holder(0)->anchoredPosition(), engine::Vector2(-200, -330));
  EXPECT_EQ(Holder(1)->anchoredPosition(), engine::Vector2(200, -330));
  EXPECT_EQ(Content(), "");
  // The closed window is shown again without a dialogue. A cursor tween that had merely been
  // hidden with its window could go on bobbing here; a paused one stays where it stopped.
  chat()->gameObject()->SetActive(true);
  Advance(0.3);
  EXPECT_FLOAT_EQ(chat()->m_CursorTrans->anchoredPosition().y, stopped) << "paused";
}

// A dialogue over an open close-up or bag pop-up leaves its skip the one close-like control.
TEST_F(WindowChatTest, TheCloseUpsCloseMarksStepOutOfSightWhileADialoguePlays) {
  // Collected before the dialogue starts, with inactive objects included, so the same graphics can
  // be checked during and after it. It is their enabled flag that changes.
  std::vector<engine::Graphic*> marks;
  for (engine::GameObject* mark : root().m_Back->children())
    for (engine::Graphic* g : mark->GetComponentsInChildren<engine::Graphic>(true)) marks.push_back(g);
  for (engine::Graphic* g : root().m_BagPopClose->GetComponentsInChildren<engine::Graphic>(true)) marks.push_back(g);
  // Guards against an empty list, for which both loops below would pass without checking anything.
  ASSERT_GE(marks.size(), 2u);
  ASSERT_TRUE(Window_Chat::StartChat("T_two", nullptr, false));
  Step();
  for (engine::Graphic* g : marks) EXPECT_FALSE(g->enabled()) << g->gameObject()->Path() << " while it plays";
  TapThrough();
  for (engine::Graphic* g : marks) EXPECT_TRUE(g->enabled()) << g->gameObject()->Path() << " after it";
}

// ---- the end callback ----

TEST_F(WindowChatTest, AMissingIdRunsItsCallbackAtOnceAndLeavesThePendingOne) {
  int pending = 0, missing = 0;
  ASSERT_TRUE(Window_Chat::StartChat(
      "T_two", [&] { ++pending; }, false));
  for (const char* id : {"", "NoSuchParagraph"}) {
    SCOPED_TRACE(id);
    // A fresh capture for each id, so the warning of the first round can't satisfy the check in
    // the second.
    engine::LogCapture log;
    missing = 0;
    EXPECT_EQ(Window_Chat::StartChat(
                  id, [&] { ++missing; }, true),
              nullptr);
    EXPECT_EQ(missing, 1) << "before StartChat returns";
    const auto warnings = log.Texts(engine::LogLevel::Warning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), std::string("=====没有对话ID=====:") + id), warnings.end())
        << "the empty id too";
    // An empty id is a paragraph the table lacks like any other: the caption shows it.
    EXPECT_EQ(root().m_TopText->text, std::string("没有对话_ID:") + id);
    EXPECT_TRUE(Window_Chat::isOpen) << "the running dialogue goes on";
  }
  EXPECT_EQ(Window_Chat::StartChat("NoSuchParagraph", nullptr, true), nullptr) << "no callback is fine too";
  TapThrough();
  EXPECT_EQ(pending, 1);
  // The counter is reset in each round, so 1 is the last round's call: finishing the running
  // dialogue did not call the missing one's callback again.
  EXPECT_EQ(missing, 1);
  EXPECT_FALSE(Watched("NoSuchParagraph"));
}

// Unlike closing, BreakOff drops the callback instead of running it and records nothing. Both
// dialogues count into the same variable, so a callback left over from the first would make the
// final count 2 instead of 1.
TEST_F(WindowChatTest, BreakingOffHidesTheDialogueWithoutRecordOrCallback) {
  int finished = 0;
  ASSERT_TRUE(Window_Chat::StartChat(
      "T_two", [&] { ++finished; }, true));
  Step();
  chat()->BreakOff();
  EXPECT_FALSE(Window_Chat::isOpen);
  EXPECT_FALSE(chat()->gameObject()->activeSelf());
  EXPECT_EQ(Content(), "");
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(Watched("T_two")) << "left unfinished, it plays again next time";
  ASSERT_TRUE(Window_Chat::StartChat(
      "T_one", [&] { ++finished; }, true));
  Step();
  TapThrough();
  EXPECT_EQ(finished, 1) << "the next dialogue has its own callback";
  EXPECT_TRUE(Watched("T_one"));
}

// A start while another dialogue runs replaces it outright: the first callback is dropped, not run
// early, and the first paragraph stays unwatched.
TEST_F(WindowChatTest, TwoStartsInARowRunOnlyTheSecondCallbackOnceAndRecordOnlyTheSecond) {
  int first = 0, second = 0;
  Window_Chat::StartChat(
      "T_one", [&] { ++first; }, true);
  Step();
  Window_Chat::StartChat(
      "T_two", [&] { ++second; }, true);
  Step();
  EXPECT_EQ(chat()->m_NowIndex, 1) << "restarted at line 0 of the new paragraph";
  EXPECT_EQ(chat()->m_ParagraphId, "T_two");
  TapThrough();
  // Extra time in case something left from the first dialogue still runs after the second has
  // closed.
  Advance(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(Watched("T_one")) << "the interrupted dialogue is not recorded";
  EXPECT_TRUE(Watched("T_two"));
}

// No step lies between the two starts, so both ask for a first line in the same frame. If the
// first start's routine survived, it would show a line too and the index would reach 2.
TEST_F(WindowChatTest, TwoStartsInOneFrameShowTheSecondFromItsFirstLine) {
  Window_Chat::StartChat("T_abca", nullptr, false);
  Window_Chat::StartChat("T_two", nullptr, false);
  Step(2);
  EXPECT_EQ(chat()->m_NowIndex, 1) << "one first line, not two";
  Advance(0.5);
  EXPECT_EQ(Content(), LanguageManager::GetChatText("T_li"));
}

// The closing window has to let go of its callback before running it. Clearing it afterwards would
// wipe the one the inner StartChat has just set, and inner would stay 0; the same goes for isOpen.
TEST_F(WindowChatTest, ADialogueStartedInsideAFinishCallbackKeepsItsOwn) {
  int inner = 0;
  Window_Chat::StartChat(
      "T_one",
      [&] {
        Window_Chat::StartChat(
            "T_two", [&] { ++inner; }, true);
      },
      true);
  Step();
  NextLine();
  EXPECT_TRUE(Watched("T_one"));
  EXPECT_TRUE(Window_Chat::isOpen) << "the second dialogue runs";
  Step();
  EXPECT_TRUE(Shown());
  TapThrough();
  EXPECT_EQ(inner, 1);
  EXPECT_FALSE(Window_Chat::isOpen);
}

// The order of calls decides: StartChat replaces what was pending, so 0 is never pushed, while a
// later SetFinishCallBack is appended, giving 1 then 2. Passing null adds nothing and doesn't
// clear the others.
TEST_F(WindowChatTest, SetFinishCallBackAddsToThePendingOne) {
  std::vector<int> order;
  Window_Chat::SetFinishCallBack([&] { order.push_back(0); });
  Window_Chat::StartChat(
      "T_one", [&] { order.push_back(1); }, false);
  Window_Chat::SetFinishCallBack([&] { order.push_back(2); });
  Window_Chat::SetFinishCallBack(nullptr);
  TapThrough();
  EXPECT_EQ(order, (std::vector<int>{1, 2})) << "StartChat replaced the first; the added one runs after";
}

// The paragraph exists, so StartChat returns the window, unlike for a missing id. It still
// finishes inside the call: the callback has run, the record is written and a content fault is
// logged before the return.
TEST_F(WindowChatTest, AParagraphWithoutLinesEndsAtOnceAsIfPlayed) {
  int called = 0;
  engine::LogCapture log;
  EXPECT_NE(Window_Chat::StartChat(
                "T_empty", [&] { ++called; }, true),
            nullptr);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(Window_Chat::isOpen);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(Watched("T_empty"));
  EXPECT_TRUE(log.HasFault(FaultKind::Content, "Window_Chat", "T_empty has no lines"));
  Advance(1);
  EXPECT_EQ(called, 1) << "once";
}

TEST_F(WindowChatTest, ALineWithoutATextRowShowsEmptyInItsSlot) {
  engine::LogCapture log;
  ASSERT_TRUE(Window_Chat::StartChat("T_norow", nullptr, false));
  Step();
  Advance(0.5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "T_missing"));
  EXPECT_EQ(Content(), "");
  EXPECT_EQ(NameOf(0), "") << "line 0 is slot 0";
  EXPECT_FLOAT_EQ(PlateWidth(0), 0);
  EXPECT_FLOAT_EQ(Portrait(0)->color.a, 0);
  NextLine();
  Advance(0.6);
  EXPECT_EQ(NameOf(1), LanguageManager::GetRoleName("li")) << "li is not the first role: slot 1";
  NextLine();
  Advance(0.6);
  EXPECT_EQ(NameOf(0), "") << "the empty role is the first role again: slot 0";
  EXPECT_EQ(Content(), "");
  TapThrough();
}

// An image without a sprite would draw as a plain block, so the slot is kept at alpha 0; name and
// dialogue work as usual.
TEST_F(WindowChatTest, AMissingPortraitLeavesTheSlotTransparent) {
  ASSERT_TRUE(Window_Chat::StartChat("T_noface", nullptr, false));
  Step();
  Advance(0.5);
  EXPECT_EQ(Portrait(0)->sprite, nullptr);
  EXPECT_FLOAT_EQ(Portrait(0)->color.a, 0);
  EXPECT_EQ(NameOf(0), LanguageManager::GetRoleName("li")) << "the name still shows";
  TapThrough();
}

// ---- the watched record ----

TEST_F(WindowChatTest, ASavedDialogueIsAWatchedFlagOfTheOpenChapter) {
  // The third argument asks for the record. It is written when the dialogue finishes, not when it
  // starts, and with false it is not written at all.
  Window_Chat::StartChat("T_one", nullptr, true);
  EXPECT_FALSE(Watched("T_one"));
  TapThrough();
  EXPECT_TRUE(Watched("T_one"));
  Window_Chat::StartChat("T_two", nullptr, false);
  TapThrough();
  EXPECT_FALSE(Watched("T_two"));
}

// For a missing or empty id it returns false without the warning StartChat logs. When it does
// play, the window shows while isOpen stays false, and the pending callback is left as it was.
TEST_F(WindowChatTest, ChargeStartChatPlaysUnwatchedParagraphsOnlyAndLeavesTheCallbackAndIsOpen) {
  int pending = 0;
  Window_Chat::SetFinishCallBack([&] { ++pending; });
  engine::LogCapture log;
  EXPECT_FALSE(Window_Chat::ChargeStartChat("NoSuchParagraph", true));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "=====没有对话ID====="));
  EXPECT_FALSE(Window_Chat::ChargeStartChat("", true));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_TRUE(Window_Chat::ChargeStartChat("T_two", false)) << "unsaved: plays every time";
    EXPECT_FALSE(Window_Chat::isOpen);
    // Round 0 expects 0 here, as the callback is still waiting, and 1 after the taps. Round 1
    // expects 1 both before and after, because the callback was used up and the new start did not
    // set another.
    EXPECT_EQ(pending, round);
    TapThrough();
    EXPECT_FALSE(Watched("T_two"));
    // Neither set nor cleared by it: the one pending runs when the window closes, once.
    EXPECT_EQ(pending, 1);
  }

  EXPECT_TRUE(Window_Chat::ChargeStartChat("T_one", true));
  TapThrough();
  EXPECT_TRUE(Watched("T_one")) << "a dialogue it started is recorded too";
  // Returns false now because the paragraph has been watched, so a caller can tell that nothing
  // was started.
  EXPECT_FALSE(Window_Chat::ChargeStartChat("T_one", true));
  EXPECT_FALSE(Shown());
}

TEST_F(WindowChatTest, ClosingAWindowWithNoDialogueOnlyHidesIt) {
  int called = 0;
  Window_Chat::StartChat(
      "T_one", [&] { ++called; }, true);
  TapThrough();
  ASSERT_EQ(called, 1);
  chat()->gameObject()->SetActive(true);
  // Resets the watched flag by hand, so that a second record made by the close below would show
  // up.
  DataMgr::SaveDo("WatchChatT_one", "0");
  WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(Watched("T_one")) << "nothing recorded twice";
}

// isOpen and the finish callback are static and outlive the window object, so its destruction has
// to clear both. Otherwise the game would believe a dialogue is still running, and a later close
// could call into a finished scene.
TEST_F(WindowChatTest, AWindowDestroyedMidDialogueLeavesNoDialogueOpenAndCallsNothingBack) {
  int called = 0;
  Window_Chat::StartChat(
      "T_two", [&] { ++called; }, true);
  Step();
  engine::DestroyImmediate(chat()->gameObject());
  EXPECT_FALSE(Window_Chat::isOpen);
  EXPECT_FALSE(Window_Chat::m_FinishedCallBack);
  Advance(1);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(Watched("T_two"));
}

// Counted from the first start: the second comes at about 0.2 s, the first tap at 0.4 s and the
// last at 0.6 s. The old line's enable is due at 0.35 s and the new one's at 0.55 s, so only a
// leftover enable could let the first tap through.
TEST_F(WindowChatTest, ARestartWithinTheLockOutKeepsItsOwn) {
  Window_Chat::StartChat("T_two", nullptr, false);
  Step();
  Advance(0.2);
  Window_Chat::StartChat("T_one", nullptr, false);
  Step();
  // The first line's enable falls due now; the new line's only 0.35 s after it started.
  Advance(0.2);
  // Typing must be over, or the tap would only complete the text and prove nothing about the
  // lock-out.
  ASSERT_FALSE(chat()->m_IsTypeWord);
  Tap();
  EXPECT_TRUE(Shown()) << "still locked out";
  EXPECT_EQ(ButtonSounds(), 0u);
  Advance(0.2);
  Tap();
  EXPECT_FALSE(Shown()) << "its own lock-out has passed";
}

// Picks a language other than the current one, so the caption has to change. The event is raised
// by hand after the language is set, because listeners read the new language when it fires.
TEST_F(WindowChatTest, TheSkipCaptionFollowsTheLanguageEvent) {
  Window_Chat::StartChat("T_one", nullptr, false);
  ASSERT_TRUE(chat()->m_BtnText);
  EXPECT_EQ(chat()->m_BtnText->text, LanguageManager::Instance()->GetText("120"));
  const int other = LanguageManager::CurrentLanguage() == 2 ? 1 : 2;
  DataMgr::SetLanguage(other);
  PhoneSetting::ChangeLanguageEvent.Invoke();
  EXPECT_EQ(chat()->m_BtnText->text, other == 2 ? "Skip" : "跳过");
  TapThrough();
}

TEST_F(WindowChatTest, StartingHidesTheBanner) {
  // Logging is forced on so that the line can be captured, and switched off again because the
  // setting is static and would carry over into later tests.
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  Window_Chat::StartChat("T_one", nullptr, false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "====隐藏 底部横条广告===="));
  Log::SetForceOpenLog(false);
  TapThrough();
}

}  // namespace
