// The first tap after something closes does what it meets, once: after a close-up, a lock, a
// room's fade, the common dialog, a dialogue, the phone and its pages and the chapter's card, a
// tap made on the first frame the player sees what comes next reaches it and does one thing.
// A clue's card keeps the dialogue beneath from playing unseen, an advert that comes over the
// card leaves it its full second once it has gone, and the phone's reminder never keeps a
// solved lock from closing.
#include <functional>
#include <string>

#include "engine/ui/test_driver.h"
#include "gamedata/config_inference_data.h"
#include "menus/window_cw.h"
#include "menus/window_transitions.h"
#include "ui/transitions.h"
#include "phone/clue_detail.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue.h"
#include "phone/phone_clue_window.h"
#include "phone/select_clue_item.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "platform/ads/ad_manager.h"
#include "puzzles/lock_base.h"
#include "tests/scenes/chapter_fixture.h"
#include "ui/pop_mgr.h"

namespace {

using scenes_testing::ChapterFixture;

class TapAfterCloseTest : public ChapterFixture {
 protected:
  engine::UiTestDriver Finger() { return engine::UiTestDriver(world()); }
  engine::GameObject* At(const std::string& path) { return Now()->gameObject()->FindPath(path); }
  engine::GameObject* PhonePart(const std::string& path) {
    engine::Transform* t = Window_Phone::Instance()->gameObject()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  std::string Panel() { return Now() && Now()->m_CurrentPanel ? Now()->m_CurrentPanel->name() : ""; }
  Window_Chat* Chat() {
    return dynamic_cast<Window_Chat*>(WindowManager::Instance()->FindWindow(WindowName::Window_Chat));
  }
  // A dialogue shows (a watched-once paragraph leaves Window_Chat::isOpen as it is).
  bool Talking() { return Chat() && Chat()->gameObject()->activeInHierarchy(); }
  // Reads what plays, as a person does before going on, and a thread the phone's limiter
  // leads to.
  void ReadWhatPlays() {
    for (int i = 0; i < 600 && (Talking() || WindowOpen(WindowName::Window_CW)); ++i) {
      if (Talking()) Chat()->Btn_ContentClick();
      Advance(0.1);
    }
    Limit* limit = root().m_Limit.Get();
    if (!limit || !limit->gameObject()->activeInHierarchy()) return;
    if (PhoneChatsWindow* page = PhoneChatsWindow::Instance())
      for (std::string id = page->GetUncompleteChat(); !id.empty(); id = page->GetUncompleteChat())
        DataMgr::SaveDo("WatchAllChat" + id);
    limit->Hide();
  }
  // A tap on `go` once it can be tapped, then time for what it opens.
  void Tap(engine::GameObject* go, double after = 2) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(RunUntil([&] { return bool(Finger().AimAt(go)); }, 5)) << Finger().AimAt(go).fault;
    ASSERT_TRUE(Finger().TapOn(go));
    Advance(after);
  }
  // On the first frame a person sees `go` (its own picture, or one of its parts, in front at
  // its centre), one tap at its centre; false when it never shows.
  bool TapWhenSeen(engine::GameObject* go, double seconds = 5) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      engine::Vector2 p;
      engine::GameObject* seen = nullptr;
      if (go->activeInHierarchy() && engine::UiTestDriver::ScreenPointOf(go, p) && engine::UiTestDriver::OnScreen(p))
        seen = Finger().SeenAt(p);
      if (seen && (seen == go || seen->IsChildOf(go))) return Finger().Tap(p);
      Step();
    }
    return false;
  }
  // Chapter 1 in its garden, its opening read.
  void InTheGarden() {
    StartGame(720, 1280);
    ResumeChapter(1, "M1_3_Garden");
    ReadWhatPlays();
    ASSERT_EQ(Panel(), "M1_3_Garden");
  }
};

// What a tap after a close should do: the object tapped, and the one thing it does.
enum class Outcome { OnToTheCorridor, TheLockOpens };

struct Case {
  const char* what;
  // Opens what is then closed.
  std::function<void()> open;
  // The tap that closes it.
  std::function<void()> close;
  Outcome then;
};

// After each kind of close, the first tap on what shows next, made on the first frame a person
// sees it, does that one thing: the garden's right arrow takes the player on to the corridor
// once, the lock box opens its lock once.
TEST_F(TapAfterCloseTest, TheTapOnTheFirstFrameWhatComesNextShowsDoesItsOneThingAfterEachKindOfClose) {
  InTheGarden();
  if (HasFatalFailure()) return;
  auto roses = [this] { Tap(At("M1_3_Garden/Btn_Roses")); };
  auto closeMark = [this] { Tap(root().m_Back->FindChild("Close"), 0); };
  // The dialogue's lines tapped, the last tap closing it.
  auto readToTheEnd = [this] {
    for (int i = 0; i < 20 && Talking(); ++i) {
      Chat()->Btn_ContentClick();
      if (Talking()) Advance(0.5);
    }
  };
  const Case cases[] = {
      {"a close-up closed with its close mark, then the lock box", roses, closeMark, Outcome::TheLockOpens},
      {"a close-up closed with its close mark, then the arrow", roses, closeMark, Outcome::OnToTheCorridor},
      {"a lock closed with the bag pop-up's close", [this] { Tap(At("M1_3_Garden/Btn_Lock")); },
       [this] { Tap(root().m_BagPopClose.Get(), 0); }, Outcome::OnToTheCorridor},
      {"the room entered through the hall's arrow",
       [this] {
         Tap(At("M1_3_Garden/Btn_Back"), 3);
         ReadWhatPlays();
       },
       [this] { Tap(At("M1_2_Hall/Btn_Next"), 0); }, Outcome::TheLockOpens},
      {"the common dialog answered No",
       [this] {
         Window_CW::OpenWindow()->ShowSkipGuide([] {});
         Advance(0.5);
       },
       [this] {
         Tap(WindowManager::Instance()->FindWindow(WindowName::Window_CW)->gameObject()->FindPath("Bg/YNGo/Btn_No"), 0);
       },
       Outcome::OnToTheCorridor},
      {"a dialogue's last line tapped",
       [this] {
         Window_Chat::StartChat("1_110", nullptr, false);
         Advance(1.5);
       },
       readToTheEnd, Outcome::OnToTheCorridor},
      {"an operation's closing paragraph read to its end",
       [this] {
         At("M1_AllClues")->GetComponent<OperationBase>()->DoCompleteTween();
         Advance(1.5);
       },
       readToTheEnd, Outcome::TheLockOpens},
      {"the phone closed", [this] { Tap(Window_Main::GetWindow()->gameObject()->FindChild("PhoneBtn")); },
       [this] { Tap(PhonePart("Screen/Close"), 0); }, Outcome::TheLockOpens},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    ASSERT_FALSE(HasFatalFailure());
    c.close();
    ASSERT_FALSE(HasFatalFailure());
    const bool arrow = c.then == Outcome::OnToTheCorridor;
    ASSERT_TRUE(TapWhenSeen(At(arrow ? "M1_3_Garden/Btn_Next" : "M1_3_Garden/Btn_Lock"))) << "it never showed";
    int changes = 0, opened = 0;
    std::string was = Panel();
    bool lockShown = false;
    for (int i = 0; i < 4 * 60; ++i) {
      Step();
      if (Panel() != was) ++changes, was = Panel();
      const bool shown = PopMgr::Instance()->OpenedBagPop != nullptr;
      if (shown && !lockShown) ++opened;
      lockShown = shown;
    }
    if (arrow) {
      EXPECT_EQ(Panel(), "M1_4_Corridor") << "the tap reached the arrow";
      EXPECT_EQ(changes, 1) << "and moved on once";
      EXPECT_EQ(opened, 0);
    } else {
      EXPECT_EQ(opened, 1) << "the tap opened the lock, once";
      EXPECT_EQ(changes, 0);
      EXPECT_EQ(Panel(), "M1_3_Garden");
    }
    EXPECT_TRUE(PopMgr::Instance()->ISInMainBg()) << "no close-up opened again";
    // Back in the garden, nothing open, for the next case.
    if (PopMgr::Instance()->OpenedBagPop) PopMgr::Instance()->CloseBagPop();
    ReadWhatPlays();
    if (Panel() != "M1_3_Garden") {
      Now()->OpenPanelByName("M1_3_Garden");
      Advance(3);
      ReadWhatPlays();
    }
    Advance(1);
    ASSERT_EQ(Panel(), "M1_3_Garden");
  }
}

// On the phone's clue board: a card put into the bar and its slot tapped the moment its
// picture shows over it takes it out again; two cards tapped one right after the other both
// go in; a clue's details closed with their back button and a card tapped at once goes in;
// the clue page closed with its back button and the inference tab tapped at once opens it.
TEST_F(TapAfterCloseTest, OnTheClueBoardTheTapAfterEachSubPanelOrFlightReachesWhatItMeets) {
  InTheGarden();
  if (HasFatalFailure()) return;
  for (const char* clue : {"1_1", "1_2"}) Window_Main::GetWindow()->GetPhoneClue(clue, true, false);
  Tap(Window_Main::GetWindow()->gameObject()->FindChild("PhoneBtn"));
  Tap(PhonePart("Screen/Clues/ClueTab"), 1);
  PhoneClueWindow* board = PhoneClueWindow::Instance();
  ASSERT_EQ(board->m_ClueList.size(), 2u);
  PhoneClue* first = board->m_ClueList[0].Get();
  PhoneClue* second = board->m_ClueList[1].Get();

  // The card flies into the bar; the slot is tapped once its picture shows over it.
  ASSERT_TRUE(Finger().TapOn(first->m_Icon->gameObject()));
  SelectClueItem* slot = board->m_CompoundList[0].Get();
  engine::Vector2 at;
  ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(slot->gameObject(), at));
  auto cardShown = [&] {
    auto* picture = Finger().SeenAt(at) ? Finger().SeenAt(at)->GetComponent<engine::Image>() : nullptr;
    return picture && picture->sprite && picture->sprite == first->m_Icon->sprite;
  };
  ASSERT_TRUE(RunUntil(cardShown, 1)) << "the card's picture never showed over its slot";
  ASSERT_TRUE(Finger().Tap(at));
  Advance(1);
  EXPECT_EQ(board->m_ItemCount, 0) << "the slot's tap took the card out";
  EXPECT_FALSE(first->IsSelect);

  // Two cards, the second tapped while the first flies.
  ASSERT_TRUE(Finger().TapOn(first->m_Icon->gameObject()));
  Advance(0.1);
  ASSERT_TRUE(TapWhenSeen(second->m_Icon->gameObject()));
  Advance(1);
  EXPECT_EQ(board->m_ItemCount, 2) << "both went into the bar";
  EXPECT_TRUE(first->IsSelect && second->IsSelect);
  for (PhoneClue* card : {first, second}) Tap(card->m_Icon->gameObject(), 0.5);
  ASSERT_EQ(board->m_ItemCount, 0);

  // The first's details read and closed; the other card at once.
  Tap(first->gameObject()->FindChild("Detail"), 1);
  ReadWhatPlays();
  ASSERT_TRUE(Finger().TapOn(PhonePart("Screen/Clues/ClueDetail/Back")));
  ASSERT_TRUE(TapWhenSeen(second->m_Icon->gameObject()));
  Advance(1);
  ReadWhatPlays();
  EXPECT_EQ(board->m_ItemCount, 1) << "the other card went into the bar";
  EXPECT_TRUE(second->IsSelect);

  // The clue page closed; the inference tab at once.
  ASSERT_TRUE(Finger().TapOn(PhonePart("Screen/Clues/CluePage/Back")));
  ASSERT_TRUE(TapWhenSeen(PhonePart("Screen/Clues/InferenceTab")));
  Advance(1);
  EXPECT_TRUE(PhonePart("Screen/Clues/InferencePage")->activeSelf()) << "the inference page opened";
  EXPECT_FALSE(PhonePart("Screen/Clues/CluePage")->activeSelf());
}

// The chapter's card fades in over 3 s: a tap on it as soon as it shows is not lost, and types
// its first page once, when the fade has cleared.
TEST_F(TapAfterCloseTest, TheChapterCardTappedAsSoonAsItShowsTypesItsFirstPageOnce) {
  StartGame(720, 1280);
  ASSERT_TRUE(Finger().TapOn("Btn_Start"));
  auto* card = dynamic_cast<Window_Transitions*>(WindowManager::Instance()->FindWindow(WindowName::Window_Transitions));
  ASSERT_TRUE(RunUntil(
      [&] {
        card = dynamic_cast<Window_Transitions*>(WindowManager::Instance()->FindWindow(WindowName::Window_Transitions));
        return card && card->m_CurrentTransitions;
      },
      10));
  engine::GameObject* picture = card->m_Container->GetChild(0)->gameObject();
  ASSERT_TRUE(TapWhenSeen(picture)) << "the card never showed";
  EXPECT_TRUE(root().m_Transition->gameObject()->activeSelf()) << "tapped while the black still clears";
  ASSERT_TRUE(RunUntil([&] { return !root().m_Transition->gameObject()->activeSelf(); }, 4));
  Advance(0.5);
  EXPECT_EQ(card->m_Index, 1) << "the tap typed the first page, once";

  // The card tapped to its end; a tap on the black screen as it begins to clear is for no one,
  // and is not handed to the film that comes (its tap would ask whether to skip it).
  for (int i = 0; i < 20 && !root().m_Transition->gameObject()->activeSelf(); ++i) {
    ASSERT_TRUE(Finger().Tap({360, 640}));
    RunUntil([&] { return root().m_Transition->gameObject()->activeSelf(); }, 1.5);
  }
  ASSERT_TRUE(RunUntil([&] { return !WindowOpen(WindowName::Window_Transitions); }, 3)) << "the card ended";
  ASSERT_GT(root().m_Transition->drawnColor().a, 0.9f) << "still black";
  ASSERT_TRUE(Finger().Tap({360, 640}));
  Advance(4);
  EXPECT_FALSE(WindowOpen(WindowName::Window_CW)) << "no question whether to skip the film";
}

// A lock solved in the garden gives a clue, whose card comes up over the lock's paragraph: the
// paragraph waits for the card to go, and the tap that meets the card's end leaves its line
// to be read.
TEST_F(TapAfterCloseTest, ADialogueBeneathAClueCardWaitsForItAndOneTapDoesNotBothEndTheCardAndTheLine) {
  InTheGarden();
  if (HasFatalFailure()) return;
  Tap(At("M1_3_Garden/Btn_Lock"));
  auto* lock = PopMgr::Instance()->OpenedBagPop->GetComponent<LockBase>();
  ASSERT_NE(lock, nullptr);
  lock->LockOpen();
  engine::GameObject* card = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        WindowBase* cw = WindowManager::Instance()->FindWindow(WindowName::Window_CW);
        card = cw && cw->gameObject()->activeInHierarchy() ? cw->gameObject() : nullptr;
        return card && Talking();
      },
      5))
      << "the clue's card and the lock's paragraph";
  Window_Chat* chat = Chat();
  EXPECT_FALSE(chat->m_IsBegin) << "no line is typed under the card";
  // The player taps the card just as it goes.
  ASSERT_TRUE(RunUntil([&] { return !card->activeInHierarchy(); }, 3));
  ASSERT_TRUE(TapWhenSeen(chat->m_ContentText->gameObject(), 2)) << "the line never showed";
  Advance(0.2);
  EXPECT_TRUE(Talking()) << "the tap did not end the line unread";
  EXPECT_EQ(chat->m_NowIndex, 1);
  EXPECT_FALSE(DataMgr::IsDo("WatchChat1_110"));
}

// A condition's advert comes over the card of the clue its step gave: once the advert has gone,
// the card stays its whole second before its picture flies to the phone.
TEST_F(TapAfterCloseTest, AnAdvertThatCameOverAClueCardLeavesItItsWholeSecondOnceGone) {
  InTheGarden();
  if (HasFatalFailure()) return;
  Advance(4);  // the placements load
  ASSERT_TRUE(AdManager::Instance()->IsInterAdOk(Q_SDK::ADTYPE::A_Auto));
  const int closedBefore = AdManager::ClosedAdverts();
  Window_Main::GetWindow()->GetPhoneClue("1_2", true, true);
  DataMgr::SaveDo("M1_Tiles");  // a key a condition advert waits for
  ASSERT_TRUE(DataMgr::IsDo("M1_Tiles_AD")) << "the advert was asked for";
  WindowBase* cw = WindowManager::Instance()->FindWindow(WindowName::Window_CW);
  ASSERT_TRUE(cw && cw->gameObject()->activeInHierarchy());
  // In the window the game waits under the advert; its first frame after carries a third of a second.
  world().Step(1, 1.0 / 3);
  ASSERT_TRUE(RunUntil([&] { return AdManager::ClosedAdverts() != closedBefore; }, 1)) << "the advert closed";
  Advance(0.95);
  EXPECT_TRUE(cw->gameObject()->activeInHierarchy()) << "the card shows a whole second after the advert";
  EXPECT_TRUE(RunUntil([&] { return !cw->gameObject()->activeInHierarchy(); }, 1.2)) << "and then goes";
}

// The phone's reminder, up because a message came while the lock was being solved, lets the
// lock's close button close the lock and stays for the phone; other taps still remind.
TEST_F(TapAfterCloseTest, ThePhonesReminderNeverKeepsASolvedLockFromClosing) {
  InTheGarden();
  if (HasFatalFailure()) return;
  Tap(At("M1_3_Garden/Btn_Lock"));
  PopBase* lock = PopMgr::Instance()->OpenedBagPop.Get();
  ASSERT_NE(lock, nullptr);
  lock->GetComponent<LockBase>()->LockOpen();
  Advance(3);
  ReadWhatPlays();
  root().StartLimit({-228, -400}, 75, 30, "1_012", nullptr);
  Advance(0.2);
  Limit* limit = root().m_Limit.Get();
  ASSERT_TRUE(limit->gameObject()->activeInHierarchy());
  ASSERT_TRUE(Finger().TapOn(root().m_BagPopClose.Get())) << Finger().lastFault();
  Advance(0.5);
  EXPECT_FALSE(PopMgr::Instance()->OpenedBagPop) << "the lock closed";
  EXPECT_FALSE(Talking()) << "without the reminder";
  EXPECT_TRUE(limit->gameObject()->activeInHierarchy()) << "the reminder still leads to the phone";
  // A tap on the room still reminds.
  ASSERT_TRUE(Finger().Tap({200, 700}));
  Advance(0.5);
  EXPECT_TRUE(Talking() && Chat()->m_ParagraphId == "1_012") << "the reminder";
  ReadWhatPlays();
  limit->Hide();
}

}  // namespace
