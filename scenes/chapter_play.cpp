/*
 * Plays the chapters through the interface as a player would, by finding objects, tapping them and
 * stepping frames until a flag, panel or window shows the result. The roads are lists of named
 * steps that RunList runs in order, stopping at the first that fails and reporting what may be in
 * the way. WaitFor is the usual clock: it steps frames and regularly lets Handle clear tutorials,
 * dialogue and hints, while Frames only steps. Steps share their state through the game's own
 * managers and saved flags, so each list relies on its order and on where the previous one left
 * the game. SavedState prints the stored progress of a chapter as text.
 */
#include "scenes/chapter_play.h"

#include <sstream>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/test_driver.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "menus/window_notice.h"
#include "menus/window_tips.h"
#include "phone/phone_chat_sub.h"
#include "phone/phone_chats.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue.h"
#include "phone/phone_clue_window.h"
#include "phone/clue_detail.h"
#include "phone/detail_window.h"
#include "gamedata/config_inference_data.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "scenes/chapter1/m1_guide.h"
#include "scenes/chapter1/m1_operations.h"
#include "scenes/chapter2/m2_opening.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/panel_base.h"
#include "ui/logo_transition.h"
#include "ui/pop_mgr.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {
// Seconds in this code are counted in calls of frame_, not in real time: a wait of 3 seconds is
// about 180 calls, however long they take.
constexpr double kFrame = 1.0 / 60.0;

// The chapter's keys a finished road leaves, and the tutorial's.
const std::vector<const char*> kRoadKeys = {"1_EnterStudy", "1_FindKey", "1_OpenDrawer", "1_CellarDoor",
                                           "1_LampLit", "1_OpenCellar", "1_Result", "M1_TakeNote",
                                           "1_TakeLamp", "M1_StartAnim", "M1_EndAnim", "First_M1"};
const std::vector<const char*> kRoad2Keys = {
    "2_ArriveHarbor", "2_LanternLit", "2_ClimbTower", "M2_Fuel", "M2_ParkLight", "M2_Bell", "M2_Window",
    "M2_TaskOp", "M2_Generator", "M2_Breaker", "M2_Circle", "M2_LightOn", "2_Result", "M2_StartAnim", "M2_EndAnim",
    "First_M2"};
const char* const kTutorialKeys[] = {"M1_PhoneMailGuide", "M1_Guide1", "M1_Guide2", "M1_Guide3", "M1_Guide4",
                                     "M1_Guide5", "M1_Guide6", "M1_ClueGuide", "M1_PhoneChatGuide",
                                     "M1_PhoneChatGuide2"};

// Null while there is no manager or no current mission, so callers test the result before using
// it.
MissionBase* Now() {
  MissionManager* m = MissionManager::Instance();
  return m ? m->m_MissionNow.Get() : nullptr;
}
}  // namespace

// The frame callback must advance the game by one frame, because the waits count its calls and
// nothing else moves the game between taps. The say callback receives the progress and failure
// lines.
ChapterPlay::ChapterPlay(engine::World& world, std::function<void()> frame,
                           std::function<void(const std::string&)> say)
    : world_(world), frame_(std::move(frame)), say_(std::move(say)) {}

// Takes the number of a WindowName, so callers cast the enum. A window that exists but is inactive
// in the hierarchy counts as closed.
bool ChapterPlay::WindowOpen(int window) const {
  WindowManager* wm = WindowManager::Instance();
  WindowBase* w = wm ? wm->FindWindow(static_cast<WindowName>(window)) : nullptr;
  return w && w->gameObject()->activeInHierarchy();
}

// Gives an empty name when there is no mission, no panel, or a panel not yet open. Waiting for a
// name therefore also waits until that panel reports itself open.
std::string ChapterPlay::CurrentPanel() const {
  MissionBase* now = Now();
  PanelBase* panel = now ? now->m_CurrentPanel.Get() : nullptr;
  return panel && panel->IsOpen ? panel->name() : "";
}

// The object may be null here, because TapPath and TapInChapter pass on their lookup results
// without testing them.
bool ChapterPlay::TapObject(engine::GameObject* go) {
  engine::UiTestDriver driver(world_);
  return driver.TapOn(go);
}

bool ChapterPlay::TapPath(const std::string& path) { return TapObject(world_.Find(path)); }

// The path starts at the current mission's object, so an object of the same name elsewhere in the
// world is not picked, as it could be with TapPath.
bool ChapterPlay::TapInChapter(const std::string& path) {
  MissionBase* now = Now();
  return now && TapObject(now->gameObject()->FindPath(path));
}

bool ChapterPlay::TapBagItem(const std::string& item) {
  Window_Main* main = Window_Main::GetWindow();
  BagItem* slot = main ? main->GetItemByName(item) : nullptr;
  if (!slot) return false;
  // The slot's button is its "Trigger" child.
  engine::GameObject* trigger = slot->gameObject()->FindChild("Trigger");
  return TapObject(trigger ? trigger : slot->gameObject());
}

// Selects the items in the order given, presses the compound button, then accepts the result if a
// Take button is showing. Success is judged by the bag within 4 seconds: the made item must be
// there and the spent one gone; an empty spent leaves out the second test.
bool ChapterPlay::Compound(std::initializer_list<const char*> items, const std::string& made,
                           const std::string& spent) {
  for (const char* item : items) {
    if (!TapBagItem(item)) return false;
    Settle(1);
  }
  if (!TapPath("CompoundBtn")) return false;
  Settle(2);
  if (engine::GameObject* take = world_.Find("Take"); take && take->activeInHierarchy()) TapObject(take);
  return WaitFor([&] {
    Window_Main* main = Window_Main::GetWindow();
    return main && main->HasItem(made) && (spent.empty() || !main->HasItem(spent));
  }, 4);
}

// Clears one obstacle per call and returns true from the branches that always tap. The order
// matters: phone, tutorial hole, dialogue, item hint, hint book. Because an open phone comes first
// and gets closed, code that works inside the phone must step with Frames and not with Settle or
// WaitFor.
bool ChapterPlay::Handle() {
  UIRoot* root = UIRoot::Instance();
  if (!root) return false;
  // An open phone is closed first: a hole's tap would reach whatever of it lies beneath.
  Window_Phone* phone = Window_Phone::Instance();
  if (phone && phone->IsOpen && phone->gameObject()->FindPath("Screen/Close")) {
    say_("  the phone: closed");
    return TapObject(phone->gameObject()->FindPath("Screen/Close"));
  }
  Guide* mask = root->m_Guide.Get();
  // Holes pass the tap to what lies beneath: wait until the opening's cover has lifted.
  engine::Image* cover = root->m_Transition.Get();
  const bool covered = cover && cover->gameObject()->activeInHierarchy();
  if (mask && mask->gameObject()->activeInHierarchy() && !covered) {
    // The target position is in the mask's own coordinates, so it is taken to world and then to
    // screen coordinates before the driver can use it.
    auto* rect = engine::RectTransform::Of(mask->gameObject());
    const engine::Vector3 world = rect->TransformPoint({mask->m_TargetPos.x, mask->m_TargetPos.y, 0});
    const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(nullptr, world);
    engine::UiTestDriver driver(world_);
    say_("  tutorial: " + std::string(mask->m_GuideType == 1 ? "drag" : "tap") + " in the hole of " +
         mask->m_OperationName);
    // Guide type 1 needs a drag, other types a tap. The drag keeps x and lowers y by 150: from
    // (400, 500) it ends at (400, 350).
    if (mask->m_GuideType == 1) driver.Drag(screen, {screen.x, screen.y - 150}, 6);
    else driver.Tap(screen);
    return true;
  }
  if (Window_Chat::isOpen) {
    WindowManager* wm = WindowManager::Instance();
    WindowBase* chat = wm ? wm->FindWindow(WindowName::Window_Chat) : nullptr;
    if (chat) {
      engine::GameObject* area = chat->gameObject()->FindChild("ContentClick");
      engine::Vector2 p;
      // The raycast is only for the report. If something other than the click area is hit first
      // its name is printed, and the tap is tried all the same.
      if (auto* events = engine::EventSystem::current(); events && area && engine::UiTestDriver::ScreenPointOf(area, p)) {
        auto hits = events->RaycastAll(p);
        if (!hits.empty() && hits.front().gameObject.Get() != area) say_("  the dialogue is covered by " + hits.front().gameObject->name());
      }
      return TapObject(area);
    }
  }
  Window_Main* main = Window_Main::GetWindow();
  if (main && main->IsOpenItemHint() && main->m_SelectedItem() && main->m_SelectedItem()->m_Info()) {
    say_("  the item hint: closed");
    // The hint is closed by tapping the selected item once more, so its name is taken from the
    // selection.
    return TapBagItem(main->m_SelectedItem()->m_Info()->m_ItemName);
  }
  if (Window_Tips::isOpen) {
    say_("  the hint book: closed");
    return TapPath("Btn_TipsClose");
  }
  return false;
}

// Tests done before each frame and once more after the last, so a result that arrives on the final
// frame still counts. Handle runs on every 20th frame: a 4 second wait is about 240 frames with
// some 12 calls of it. Because done is called many times, it should only look and not act. A wait
// shorter than 20 frames, such as 0.2 seconds, does not reach Handle at all.
bool ChapterPlay::WaitFor(const std::function<bool()>& done, double seconds) {
  const int frames = static_cast<int>(seconds / kFrame);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    // A handled tap has stepped a frame itself; the pause lets a typed line finish.
    if (i % 20 == 19) Handle();
    frame_();
  }
  return done();
}

// The condition is never true, so the full time passes, with Handle free to tap whatever it finds.
// Use Frames where such taps would disturb the step.
void ChapterPlay::Settle(double seconds) {
  WaitFor([] { return false; }, seconds);
}

// Lists what a tap at this object would meet, in raycast order, to explain why a door or button
// did not react. It changes nothing and stays silent if the object has no screen point.
void ChapterPlay::SayUnder(const std::string& path) {
  MissionBase* now = Now();
  engine::GameObject* go = now ? now->gameObject()->FindPath(path) : nullptr;
  engine::Vector2 p;
  auto* events = engine::EventSystem::current();
  if (!go || !events || !engine::UiTestDriver::ScreenPointOf(go, p)) return;
  std::string hits;
  for (const auto& h : events->RaycastAll(p)) hits += " " + (h.gameObject ? h.gameObject->name() : "?");
  say_("  under " + path + ":" + hits);
}

// Gives the pages 3.2 seconds to appear, then taps up to 30 times with 0.2 seconds between, about
// 6 seconds at most. The loop ends early when the window closes. Single taps may miss; only the
// closed window at the end decides.
bool ChapterPlay::OpeningPages() {
  Settle(3.2);
  for (int i = 0; i < 30 && WindowOpen(static_cast<int>(WindowName::Window_Transitions)); ++i) {
    TapPath("ClickArea");
    Settle(0.2);
  }
  return !WindowOpen(static_cast<int>(WindowName::Window_Transitions));
}

// Steps the game without calling Handle, so the phone stays open and no dialogue is tapped on.
void ChapterPlay::Frames(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) frame_();
}

// Opens the phone, picks the contact's row and the wanted thread, reads it through with the given
// branch, and closes the phone. The result is true only if a branch was tapped, the thread is
// stored as fully read and the phone is closed, so a thread without a choice would not pass.
bool ChapterPlay::ReadThread(const std::string& contact, const std::string& wanted, int answer) {
  Window_Main* main = Window_Main::GetWindow();
  Window_Phone* phone = Window_Phone::Instance();
  PhoneChatsWindow* page = PhoneChatsWindow::Instance();
  if (!main || !phone || !page) return false;
  // The last wait in which Handle may run: it clears leftover dialogue or hints before the phone
  // is opened.
  Settle(1);
  // Only frames from here on: the road's handler would close the phone.
  if (!TapObject(main->gameObject()->FindPath("PhoneBtn"))) return false;
  Frames(1);
  if (!phone->IsOpen || !TapObject(phone->gameObject()->FindPath("Screen/Tabs/Tab1"))) return false;
  Frames(0.5);
  PhoneChats* row = nullptr;
  for (const auto& [id, chats] : page->m_BigChats)
    if (id == contact) row = chats.Get();
  if (!row || !TapObject(row->gameObject()->FindPath("Head"))) return false;
  Frames(0.5);
  PhoneChatSub* sub = nullptr;
  for (const auto& s : row->m_Subs)
    if (s && s->m_ChatID == wanted) sub = s.Get();
  if (!sub || !TapObject(sub->gameObject())) return false;
  Frames(1);
  // Returns the part only while it is visible, since branches and the next button can exist in the
  // panel without being shown.
  auto shown = [&](const std::string& part) {
    engine::GameObject* go = phone->gameObject()->FindPath("Screen/Chats/Panel/" + part);
    return go && go->activeInHierarchy() ? go : nullptr;
  };
  // Taken from the page and not from wanted, because the flag tested below is built from the
  // paragraph the page is really playing.
  const std::string thread = page->CurrentParagraph;
  say_("  the thread " + thread + " of " + contact);
  bool answered = false;
  // At most 40 rounds, each waiting out the page's own message interval plus half a second. A
  // round taps the chosen branch if it is showing and no answer was given yet, otherwise the next
  // button.
  for (int i = 0; i < 40 && !DataMgr::IsDo("WatchAllChat" + thread); ++i) {
    Frames(page->m_IntervalTime + 0.5);
    if (engine::GameObject* branch = shown("Branch" + std::to_string(answer)); branch && !answered) {
      say_("  answer " + std::to_string(answer));
      answered = TapObject(branch);
    } else if (engine::GameObject* next = shown("Next")) {
      TapObject(next);
    }
  }
  Frames(1);
  if (engine::GameObject* back = shown("Back")) TapObject(back), Frames(0.5);
  TapObject(phone->gameObject()->FindPath("Screen/Close"));
  Frames(1);
  say_("  Sense " + std::to_string(GameDataManager::GetSumSense()) + ", Sensibility " +
       std::to_string(GameDataManager::GetSumSensibility()));
  return answered && DataMgr::IsDo("WatchAllChat" + thread) && !phone->IsOpen;
}

// Taps the dialogue on every 0.3 seconds, so 20 seconds allow 66 taps. It steps with Frames
// because callers may have the phone open. If no dialogue is open it returns true at once.
bool ChapterPlay::TapThroughDialogue(double seconds) {
  WindowManager* wm = WindowManager::Instance();
  WindowBase* chat = wm ? wm->FindWindow(WindowName::Window_Chat) : nullptr;
  for (int i = 0; i < static_cast<int>(seconds / 0.3) && Window_Chat::isOpen; ++i) {
    if (chat) TapObject(chat->gameObject()->FindChild("ContentClick"));
    Frames(0.3);
  }
  return !Window_Chat::isOpen;
}

// Opens one detail panel from its trigger and goes back again. A panel that does not appear within
// half a second is a failure, and so is one still shown at the end.
bool ChapterPlay::ReadDetail(engine::GameObject* trigger) {
  PhoneClueWindow* board = PhoneClueWindow::Instance();
  if (!board || !TapObject(trigger)) return false;
  Frames(0.5);
  ClueDetail* detail = board->m_clueDetail.Get();
  if (!detail || !detail->IsShown()) return false;
  TapObject(detail->gameObject()->FindChild("Back"));
  Frames(0.6);
  // The end dialogue, when one is due, starts as the panel closes.
  TapThroughDialogue(20);
  Frames(0.5);
  return !detail->IsShown();
}

// Solves the clue board in the order it demands: read the clues, combine them into inferences,
// read those, combine them into the result, read the result. Each stage needs the cards the one
// before it produced. Finds already stored are skipped, so a partly solved board can be continued.
bool ChapterPlay::ReasonBoard() {
  Window_Main* main = Window_Main::GetWindow();
  Window_Phone* phone = Window_Phone::Instance();
  PhoneClueWindow* board = PhoneClueWindow::Instance();
  if (!main || !phone || !board) return false;
  // A card window may still cover the phone button. The outcome of the wait is not tested, as the
  // tap on the button below shows whether the way is free.
  WaitFor([&] { return !WindowOpen(static_cast<int>(WindowName::Window_CW)); }, 3);
  Settle(1);
  // Only frames and the board's own taps from here on: the road's handler would close the phone.
  if (!TapObject(main->gameObject()->FindPath("PhoneBtn"))) return false;
  Frames(1);
  auto part = [&](const std::string& path) { return phone->gameObject()->FindPath(path); };
  if (!phone->IsOpen || !TapObject(part("Screen/Tabs/Tab0"))) return false;
  Frames(0.5);
  auto cardOf = [](const std::vector<engine::Ref<PhoneClue>>& cards, const std::string& id) -> PhoneClue* {
    for (const auto& c : cards)
      if (c && c->Id() == id) return c.Get();
    return nullptr;
  };
  // The reveal popup of a find, closed by its button; the find is committed then.
  auto closeReveal = [&](const std::string& key) {
    // Reads the flag only after the popup was closed, because the find is not stored before that.
    // No popup means the chosen cards gave no find.
    DetailWindow* reveal = DetailWindow::Instance();
    if (!reveal || !reveal->gameObject()->activeSelf()) return false;
    TapObject(part("Detail/Frame/CloseBtn2"));
    Frames(0.6);
    return DataMgr::IsDo(key);
  };
  // Taps the icon of each card in the order of ids and stops at the first one missing, naming it,
  // so that no combination is tried with an incomplete selection.
  auto select = [&](const std::vector<engine::Ref<PhoneClue>>& cards, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
      PhoneClue* card = cardOf(cards, id);
      if (!card || !TapObject(card->gameObject()->FindChild("Icon"))) {
        say_("  no card " + id + " on the board");
        return false;
      }
      Frames(0.4);
    }
    return true;
  };
  if (!TapObject(part("Screen/Clues/ClueTab"))) return false;
  Frames(0.5);
  // Loops over a copy, because reading a detail steps the game and the board's own list may change
  // while the loop runs.
  for (const auto& card : std::vector<engine::Ref<PhoneClue>>(board->m_ClueList))
    if (card && !ReadDetail(card->gameObject()->FindChild("Detail"))) return false;
  for (InferenceInfo* inference : board->m_InferenceCheckList) {
    if (!inference || DataMgr::IsDo("Get_" + inference->ID)) continue;
    if (!select(board->m_ClueList, inference->Compound)) return false;
    TapObject(part("Screen/Clues/CluePage/Reason"));
    Frames(0.6);
    if (!closeReveal("Get_" + inference->ID)) {
      say_("  the inference " + inference->ID + " was not reasoned");
      return false;
    }
    say_("  reasoned the inference " + inference->ID);
  }
  TapObject(part("Screen/Clues/CluePage/Back"));
  Frames(0.6);
  if (!TapObject(part("Screen/Clues/InferenceTab"))) return false;
  Frames(0.5);
  for (const auto& card : std::vector<engine::Ref<PhoneClue>>(board->m_InferenceList))
    if (card && !ReadDetail(card->gameObject()->FindChild("Detail"))) return false;
  ResultInfo* result = board->m_ResultCheck;
  if (!result) return false;
  // The result is combined from inference cards, not from clues, and only if it is not stored yet;
  // its detail is read below in either case.
  if (!DataMgr::IsDo("Get_" + result->ID)) {
    if (!select(board->m_InferenceList, result->Compound)) return false;
    TapObject(part("Screen/Clues/InferencePage/Reason"));
    Frames(0.6);
    if (!closeReveal("Get_" + result->ID)) {
      say_("  the result " + result->ID + " was not reasoned");
      return false;
    }
    say_("  reasoned the result " + result->ID);
  }
  TapObject(part("Screen/Clues/InferencePage/Back"));
  Frames(0.6);
  if (!ReadDetail(part("Screen/Clues/ResultBtn"))) return false;
  TapObject(part("Screen/Close"));
  Frames(1);
  // Closing the phone may play the end operations' paragraphs.
  TapThroughDialogue(20);
  return !phone->IsOpen;
}

// Goes forward from whatever panel is open by its Btn_Next. If the expected panel is not open
// within 8 seconds, the objects under the button are printed to show what took the tap.
bool ChapterPlay::EnterPanel(int number, const std::string& name) {
  const std::string from = CurrentPanel();
  if (from.empty() || !TapInChapter(from + "/Btn_Next")) return false;
  (void)number;
  if (WaitFor([&] { return CurrentPanel() == name; }, 8)) return true;
  SayUnder(from + "/Btn_Next");
  return false;
}

// Builds the whole road of chapter 1, from the title to the opening of chapter 2, and runs it. The
// lambdas capture by reference, which holds because RunList finishes before this function returns.
bool ChapterPlay::RunSteps(const std::string& stopAtPanel) {
  auto panel = [this](int n, const char* name) {
    // The number and name are copied, since the step runs after this helper has returned. The
    // comma expression lets the new panel settle for 2.5 seconds and then yields true, as Settle
    // has no result.
    return Step{name, [this, n, name] { return EnterPanel(n, name) && (Settle(2.5), true); }};
  };
  std::vector<Step> steps = {
      {"the title", [&] { return WaitFor([&] { return WindowOpen(static_cast<int>(WindowName::Window_Start)); }, 30); }},
      {"start", [&] {
         // The logo fades out over the title first; the start button may take a few tries.
         WaitFor([] { return !LogoTransition::m_LogoTransition; }, 15);
         // Ten tries of 1.5 seconds each, so the title gets up to 15 seconds to react to the start
         // button.
         for (int i = 0; i < 10; ++i) {
           TapPath("Btn_Start");
           if (WaitFor([&] { return WindowOpen(static_cast<int>(WindowName::Window_Transitions)); }, 1.5)) return true;
         }
         return false;
       }},
      {"the opening pages", [&] { return OpeningPages(); }},
      {"the film and the first panel", [&] { return WaitFor([&] { return CurrentPanel() == "M1_1_Study"; }, 30); }},
      {"the mail guide, the phone, and the drawer guide", [&] {
         return WaitFor([&] { return PopOpen("M1_DrawerPop"); }, 20);
       }},
      {"the oil in the drawer", [&] {
         Settle(1);
         return TapPath("M1_Note") && (Settle(1.5), CloseByBackLayer()) &&
                WaitFor([] { return DataMgr::IsDo("M1_TakeNote"); }, 3);
       }},
      {"the bag, the hint book, the lamp and the table's guides", [&] {
         return WaitFor([&] { return PopOpen("M1_TablePop") && DataMgr::IsDo("1_TakeLamp"); }, 40);
       }},
      {"the table, its paragraph and the clue guide", [&] {
         Settle(4);
         // The tutorial may already have had the key taken by Handle's tap in its hole, so the key
         // is tapped only while its flag is missing. The flags at the end decide, not the result
         // of closing.
         if (!DataMgr::IsDo("1_FindKey")) TapPath("M1_TableKey");
         Settle(1.5);
         CloseByBackLayer();
         return WaitFor([] { return DataMgr::IsDo("1_FindKey") && DataMgr::IsDo("1_EnterStudy"); }, 3);
       }},
      {"the lamp compounded with the oil", [&] {
         Settle(1.5);
         return Compound({"M1_Lamp", "M1_Oil"}, "M1_LitLamp");
       }},
      panel(2, "M1_2_Hall"),
      panel(3, "M1_3_Garden"),
      {"the garden's lock", [&] {
         if (!TapInChapter("M1_3_Garden/Btn_Lock") || !WaitFor([&] { return PopOpen("M1_LockBox"); }, 3)) return false;
         Settle(1);
         engine::GameObject* lock = world_.Find("M1_LockBox");
         if (!lock) return false;
         // Two taps turn Wheel0 and five turn Wheel1. The comma keeps the pause of 0.4 seconds
         // inside each loop, so every turn has time before the next tap.
         for (int i = 0; i < 2; ++i) TapObject(lock->FindPath("Wheel0")), Settle(0.4);
         for (int i = 0; i < 5; ++i) TapObject(lock->FindPath("Wheel1")), Settle(0.4);
         if (!WaitFor([] { return DataMgr::IsDo("1_CellarDoor"); }, 5)) return false;
         Settle(2);
         // The lock is a bag pop-up: its own close button.
         if (engine::GameObject* close = world_.Find("BagPopClose"); close && close->activeInHierarchy())
           TapObject(close);
         Settle(1);
         engine::GameObject* mask = world_.Find("BagPopMask");
         return !mask || !mask->activeInHierarchy();
       }},
      panel(4, "M1_4_Corridor"),
      {road_ == 1 ? "the corridor's thread read on the phone, the second answer taken"
                  : "the corridor's thread read on the phone, the first answer taken",
       [&] { return ReadThread("li", "1_msg", road_ == 1 ? 1 : 0); }},
      panel(5, "M1_5_Gazebo"),
      panel(6, "M1_6_Toilet"),
      panel(14, "M1_14_ToiletGate"),
      panel(8, "M1_8_Lab"),
      {"the burner lit with the lamp", [&] {
         if (!TapBagItem("M1_LitLamp")) return false;
         Settle(0.5);
         for (int i = 0; i < 3; ++i) TapInChapter("M1_8_Lab/M1_Fire"), Settle(0.5);
         return WaitFor([] { return DataMgr::IsDo("1_LampLit"); }, 4);
       }},
      panel(9, "M1_9_ArtRoom"),
      panel(10, "M1_10_HiddenRoom"),
      {"the box opened at its code", [&] {
         const int code[] = {3, 1, 7, 2};
         // Each number is a count of taps, and wheel names start at 1: w = 0 taps Wheel1 three
         // times, w = 3 taps Wheel4 twice. The box itself is tapped afterwards to try the code.
         for (int w = 0; w < 4; ++w)
           for (int i = 0; i < code[w]; ++i) TapInChapter("M1_10_HiddenRoom/M1_Box/Wheel" + std::to_string(w + 1));
         TapInChapter("M1_10_HiddenRoom/M1_Box");
         return WaitFor([] { return DataMgr::IsDo("1_OpenCellar"); }, 4);
       }},
      panel(7, "M1_7_Compartment"),
      {"No at the replay dialog", [&] { return TapPath("Btn_No"); }},
      {"chapter 2's opening", [&] {
         return WaitFor([&] {
           MissionBase* now = Now();
           return now && now->m_MissionName == MissionName::Mission2 &&
                  WindowOpen(static_cast<int>(WindowName::Window_Transitions));
         }, 30);
       }},
  };
  // The endings of the road, before the replay dialog's No and chapter 2's opening.
  std::vector<Step> ends;
  // Road 1 goes straight to the first ending with the second answer. The other road reaches the
  // second ending with the first answer, replays, reads the thread again with the second answer
  // and then reaches the first ending.
  if (road_ == 1) {
    ends.push_back({"the first ending", [&] { return EndChapter1(1); }});
  } else {
    ends.push_back({"the second ending", [&] { return EndChapter1(2); }});
    ends.push_back({"Yes at the replay dialog", [&] { return ReplayYes(); }});
    ends.push_back({"the corridor's thread read again, the second answer taken",
                    [&] { return ReadThread("li", "1_msg", 1); }});
    ends.push_back({"the first ending, the answers chosen again", [&] { return EndChapter1(1); }});
  }
  // Inserted before the last two steps, the replay dialog's No and chapter 2's opening. The offset
  // counts from the end, so adding a step after those two would move the endings to the wrong
  // place.
  steps.insert(steps.end() - 2, ends.begin(), ends.end());
  return RunList(steps, stopAtPanel);
}

// Taps the end object and compares the chat it chose with the field for the wanted ending. Then it
// waits for the dialogue to start, and up to 60 seconds for the replay dialog, while Handle taps
// the lines on. The chat must also be stored as watched.
bool ChapterPlay::EndChapter1(int ending) {
  Settle(2);
  if (!TapInChapter("M1_7_Compartment/M1_End")) return false;
  MissionBase* now = Now();
  engine::GameObject* end = now ? now->gameObject()->FindPath("M1_7_Compartment/M1_End") : nullptr;
  M1EndOp* op = end ? end->GetComponent<M1EndOp>() : nullptr;
  const std::string wanted = op ? (ending == 1 ? op->m_End1 : op->m_End2) : std::string();
  if (!op || wanted.empty() || op->m_EndChat != wanted) {
    say_("  the ending is not m_End" + std::to_string(ending) + ": " +
         (op ? op->m_EndChat : std::string("no end operation")));
    return false;
  }
  say_("  the ending " + wanted + " (Sense " + std::to_string(GameDataManager::GetSumSense()) + ", Sensibility " +
       std::to_string(GameDataManager::GetSumSensibility()) + ")");
  if (!WaitFor([] { return DataMgr::IsDo("1_Result") || Window_Chat::isOpen; }, 3)) {
    SayUnder("M1_7_Compartment/M1_End");
    return false;
  }
  return WaitFor([&] {
    WindowManager* wm = WindowManager::Instance();
    WindowBase* cw = wm ? wm->FindWindow(WindowName::Window_CW) : nullptr;
    return cw && cw->gameObject()->activeInHierarchy() && world_.Find("Btn_No");
  }, 60) && DataMgr::IsDo("WatchChat" + wanted);
}

// The replay has begun once the dialog's window is gone, the compartment is open again and
// IsReSelect is set. All three are needed, because the panel's name alone is the same before and
// after the tap.
bool ChapterPlay::ReplayYes() {
  if (!TapPath("Btn_Yes")) return false;
  return WaitFor([&] {
    return !WindowOpen(static_cast<int>(WindowName::Window_CW)) && CurrentPanel() == "M1_7_Compartment" &&
           DataMgr::GetBool("IsReSelect", false);
  }, 5) && (Settle(1), true);
}

// Step numbers start at 1 for each list. The stop panel is looked at only after a step succeeds,
// so a panel passed in the middle of a step does not stop the run. If the name is never met, the
// whole list runs and the result is true.
bool ChapterPlay::RunList(const std::vector<Step>& steps, const std::string& stopAtPanel) {
  int n = 0;
  for (const Step& step : steps) {
    ++n;
    say_("step " + std::to_string(n) + ": " + step.name);
    if (!step.act()) {
      failed_ = step.name;
      say_("step " + std::to_string(n) + " could not be done: " + step.name + " (" + Blocking() + ")");
      return false;
    }
    if (!stopAtPanel.empty() && CurrentPanel() == stopAtPanel) return true;
  }
  return true;
}

// Gathers everything that could swallow a tap, for the failure line: open windows, a running
// guide, touch blocks and a panel with its touch off. It only reads, so it can be called at any
// point.
std::string ChapterPlay::Blocking() const {
  std::string out = "panel " + CurrentPanel();
  Window_Phone* phone = Window_Phone::Instance();
  if (phone && phone->IsOpen) out += ", the phone open";
  if (Window_Tips::isOpen) out += ", the hint book open";
  if (Window_Chat::isOpen) out += ", a dialogue open";
  Window_Main* main = Window_Main::GetWindow();
  if (main && main->IsOpenItemHint()) out += ", the item hint open";
  if (PopMgr* pops = PopMgr::Instance(); pops && !pops->ISInMainBg()) out += ", a close-up open";
  if (M1Guide* guide = M1Guide::Instance(); guide && guide->isGuide())
    out += ", guide " + guide->CurrentGuide.OperationName + " running";
  UIRoot* root = UIRoot::Instance();
  if (root && root->m_UITouchGo && root->m_UITouchGo->activeSelf()) out += ", interface touch blocked";
  if (root && root->m_GameTouchGo && root->m_GameTouchGo->activeSelf()) out += ", scene touch blocked";
  MissionBase* now = Now();
  PanelBase* panel = now ? now->m_CurrentPanel.Get() : nullptr;
  if (panel && panel->m_Touch && !panel->m_Touch->enabled()) out += ", the panel's touch off";
  return out;
}

bool ChapterPlay::Run() { return RunSteps(""); }

// Continues from chapter 2's first opening page. A value of 0 or more stops with that paragraph of
// the cut still open; a negative value plays the cut to its end and reads the mail and thread that
// follow.
bool ChapterPlay::RunChapter2Opening(int stopInCutParagraph) {
  // The cut's paragraph the dialogue window plays now, -1 when none of the cut plays.
  auto cutParagraph = [] {
    MissionBase* now = Now();
    engine::GameObject* go = now ? now->gameObject()->FindChild("M2_StartCut") : nullptr;
    M2StartOp* cut = go ? go->GetComponent<M2StartOp>() : nullptr;
    WindowManager* wm = WindowManager::Instance();
    auto* chat = wm ? dynamic_cast<Window_Chat*>(wm->FindWindow(WindowName::Window_Chat)) : nullptr;
    if (!cut || !chat || !Window_Chat::isOpen) return -1;
    // The id and the cut's own index must both match, so a paragraph id listed twice is still told
    // apart. The result is 2 only if entry 2 is playing and m_NowIndex is 2.
    for (size_t i = 0; i < cut->m_StartCutChats.size(); ++i)
      if (cut->m_StartCutChats[i] == chat->m_ParagraphId && static_cast<int>(i) == cut->m_NowIndex)
        return static_cast<int>(i);
    return -1;
  };
  std::vector<Step> steps = {
      {"chapter 2's opening pages", [&] { return OpeningPages(); }},
      {"the film and the cut's first panel", [&] { return WaitFor([&] { return CurrentPanel() == "M2_1_Pier"; }, 30); }},
  };
  if (stopInCutParagraph >= 0) {
    steps.push_back({"the cut up to the paragraph it stops in", [&, cutParagraph] {
                       // Only frames: the paragraph is left open.
                       for (int i = 0; i < 60 * 60 && cutParagraph() != stopInCutParagraph; ++i) {
                         // Handle would tap the open dialogue on, so it must not run once the
                         // wanted paragraph is showing. The loop is limited to 3600 frames, about
                         // a minute.
                         if (i % 20 == 19 && cutParagraph() != stopInCutParagraph) Handle();
                         frame_();
                       }
                       return cutParagraph() == stopInCutParagraph;
                     }});
    return RunList(steps, "");
  }
  steps.push_back({"the cut across its panels", [&] {
                     // The dialogue lines are tapped on the way; the last leg ends on the lighthouse.
                     return WaitFor([] { return DataMgr::IsDo("2_ArriveHarbor"); }, 60) &&
                            CurrentPanel() == "M2_2_Lighthouse";
                   }});
  steps.push_back({"the cut's mail and thread", [&] {
                     Settle(1.5);
                     return GameDataManager::HasMailByName("2_mail") && ReadThread("zhou", "2_002", 0);
                   }});
  return RunList(steps, "");
}

// Returns true if no close-up is left open, which also holds when none was open before the tap.
bool ChapterPlay::CloseByBackLayer() {
  // The close-up's back layer lies behind it over the whole screen: tapped in a corner.
  engine::UiTestDriver driver(world_);
  driver.Tap({12, 12});
  Settle(1);
  PopMgr* pops = PopMgr::Instance();
  return !pops || pops->ISInMainBg();
}

bool ChapterPlay::PopOpen(const std::string& name) const {
  engine::GameObject* go = world_.Find(name);
  return go && go->activeInHierarchy();
}

// Like EnterPanel but for any door, given by its full path under the mission, so it can also go
// back or sideways. The wait after arrival lets the new panel finish opening before the next step
// taps in it.
bool ChapterPlay::GoTo(const std::string& path, const std::string& panel) {
  // A clue's card lies over the panel for a second: the door is tapped once it has gone.
  WaitFor([&] { return !WindowOpen(static_cast<int>(WindowName::Window_CW)); }, 3);
  if (!TapInChapter(path)) return false;
  if (!WaitFor([&] { return CurrentPanel() == panel; }, 8)) {
    SayUnder(path);
    return false;
  }
  Settle(2.5);
  return true;
}

// The first name is the object in the scene, the second the item it becomes in the bag. Only the
// bag proves the tap worked, so a tap that lands without giving the item fails after 4 seconds.
bool ChapterPlay::Take(const std::string& name, const std::string& item) {
  if (!TapPath(name)) return false;
  return WaitFor([&] {
    Window_Main* main = Window_Main::GetWindow();
    return main && main->HasItem(item);
  }, 4) && (Settle(1.5), true);
}

// Bag pop-ups have their own close button and mask, so CloseByBackLayer does not serve here. A
// missing close button is no failure by itself; the inactive mask decides.
bool ChapterPlay::CloseBagPop() {
  if (engine::GameObject* close = world_.Find("BagPopClose"); close && close->activeInHierarchy()) TapObject(close);
  Settle(1);
  engine::GameObject* mask = world_.Find("BagPopMask");
  return !mask || !mask->activeInHierarchy();
}

// Plays chapter 2 from the lighthouse, where RunChapter2Opening ends, to the notice page after the
// ending. Several steps use items or flags from earlier ones, such as the car's fuel for the
// generator, so the order must be kept.
bool ChapterPlay::RunChapter2() {
  auto go = [this](const std::string& from, const char* button, const std::string& to) {
    return Step{"on to " + to, [this, from, button, to] { return GoTo(from + "/" + button, to); }};
  };
  auto done = [this](const char* key, double seconds) {
    return WaitFor([key] { return DataMgr::IsDo(key); }, seconds);
  };
  std::vector<Step> steps = {
      {"the wick and the matches in the lighthouse", [&] {
         Settle(1);
         return Take("M2_WickOnShelf", "M2_Wick") && Take("M2_MatchesOnShelf", "M2_Matches");
       }},
      go("M2_2_Lighthouse", "Btn_Back", "M2_1_Pier"),
      {"the lantern in the pier's drawer", [&] {
         if (!TapInChapter("M2_1_Pier/Drawer") || !WaitFor([&] { return PopOpen("M2_DrawerPop"); }, 3)) return false;
         Settle(1);
         return Take("M2_LanternInDrawer", "M2_Lantern") && CloseByBackLayer();
       }},
      {"the lantern compounded with the wick and the matches", [&] {
         // The wick is named as spent, so the step also waits until it has left the bag and not
         // only until the lit lantern is there.
         return Compound({"M2_Lantern", "M2_Wick", "M2_Matches"}, "M2_Light", "M2_Wick");
       }},
      go("M2_1_Pier", "Btn_Next", "M2_2_Lighthouse"),
      {"the lamp room lit with the lantern", [&] {
         if (!TapInChapter("M2_2_Lighthouse/Btn_Scene") || !WaitFor([&] { return PopOpen("M2_Lamproom"); }, 4))
           return false;
         Settle(1.5);
         if (!TapBagItem("M2_Light")) return false;
         Settle(0.5);
         return TapPath("M2_LampDark") && done("2_LanternLit", 4);
       }},
      {"the control box: the fuse and the first mate's car key", [&] {
         Settle(1.5);
         if (!TapPath("M2_ControlBox") || !done("2_ClimbTower", 20)) return false;
         Settle(2);
         return TapInChapter("M2_Lamproom/Btn_Back") && WaitFor([&] { return !PopOpen("M2_Lamproom"); }, 4);
       }},
      go("M2_2_Lighthouse", "Btn_Back", "M2_1_Pier"),
      go("M2_1_Pier", "Btn_Street", "M2_1_Street1"),
      {"the mail of the first street", [&] { return WaitFor([] { return GameDataManager::HasMailByName("2_mail2"); }, 3); }},
      go("M2_1_Street1", "Btn_Next", "M2_2_Street2"),
      go("M2_2_Street2", "Btn_Next", "M2_3_Street3"),
      {"the car opened with its key: the fuel", [&] {
         if (!TapInChapter("M2_3_Street3/Btn_Car") || !WaitFor([&] { return PopOpen("M2_CarKeyPop"); }, 3)) return false;
         Settle(1);
         return TapPath("M2_FuelCap") && done("M2_Fuel", 2) && CloseBagPop();
       }},
      go("M2_3_Street3", "Btn_Next", "M2_4_Street4"),
      go("M2_4_Street4", "Btn_Next", "M2_5_Park1"),
      {"the park's lamp box", [&] {
         if (!TapInChapter("M2_5_Park1/Btn_Lamps") || !WaitFor([&] { return PopOpen("M2_ParkLight"); }, 3)) return false;
         Settle(1);
         // Steps with Frames between the switches, so Handle cannot tap anything else before both
         // are set.
         for (const char* lamp : {"M2_LampSwitchA", "M2_LampSwitchC"}) {
           if (!TapPath(lamp)) return false;
           Frames(0.5);
         }
         return done("M2_ParkLight", 3);
       }},
      {"the lamp box's thread read on the phone, the first answer taken", [&] { return ReadThread("zhou", "2_msg", 0); }},
      {"the lamp box closed, its paragraph", [&] {
         return CloseBagPop() && WaitFor([] { return DataMgr::IsDo("WatchChat2_013"); }, 10);
       }},
      go("M2_5_Park1", "Btn_Next", "M2_6_Park2"),
      go("M2_6_Park2", "Btn_Next", "M2_7_Park3"),
      go("M2_7_Park3", "Btn_Next", "M2_8_Park4"),
      {"the window, the bell, and the window again", [&] {
         // The window needs two taps with the bell between them: the first only plays a paragraph,
         // and the second completes the window's operation after the bell is done.
         if (!TapInChapter("M2_8_Park4/M2_Window") || !WaitFor([] { return DataMgr::IsDo("WatchChat2_015"); }, 10))
           return false;
         Settle(1);
         if (!TapInChapter("M2_8_Park4/M2_Bell") || !done("M2_Bell", 10)) return false;
         Settle(1);
         return TapInChapter("M2_8_Park4/M2_Window") && done("M2_Window", 10);
       }},
      go("M2_8_Park4", "Btn_Next", "M2_9_LivingRoom1"),
      {"the old man's witness", [&] { return done("M2_TaskOp", 20); }},
      go("M2_9_LivingRoom1", "Btn_Next", "M2_10_LivingRoom2"),
      go("M2_10_LivingRoom2", "Btn_Next", "M2_11_StorageRoom1"),
      go("M2_11_StorageRoom1", "Btn_Next", "M2_12_StorageRoom2"),
      go("M2_12_StorageRoom2", "Btn_Next", "M2_13_Basement1"),
      go("M2_13_Basement1", "Btn_Next", "M2_14_Basement2"),
      {"the generator started with the car's fuel", [&] {
         // After the flag, 3.5 seconds pass because the generator holds the interface for 3
         // seconds before its loop starts. Going on sooner would tap the next door while touch is
         // still held.
         return TapInChapter("M2_14_Basement2/M2_PullRod") && done("M2_Generator", 5) && (Settle(3.5), true);
       }},
      go("M2_14_Basement2", "Btn_Next", "M2_15_BookStore1"),
      {"the breaker, then the light", [&] {
         // The breaker comes first, since a light switch pressed before its conditions hold only
         // shows its error mark.
         if (!TapInChapter("M2_15_BookStore1/M2_Breaker") || !done("M2_Circle", 10)) return false;
         Settle(1);
         return TapInChapter("M2_15_BookStore1/M2_LightSwitch") && done("M2_LightOn", 10);
       }},
      go("M2_15_BookStore1", "Btn_Next", "M2_16_BookStore2"),
      {"the lit bookshelf and the note behind it", [&] {
         if (!TapInChapter("M2_16_BookStore2/Btn_Shelf") || !WaitFor([&] { return PopOpen("M2_BookshelfPop"); }, 3))
           return false;
         // Opening the lit bookshelf starts a paragraph, which must be over before the note is
         // tapped, or the dialogue would take the tap.
         if (!WaitFor([] { return DataMgr::IsDo("WatchChat2_028"); }, 10)) return false;
         Settle(1);
         return TapPath("M2_HiddenNote") && done("2_Result", 20) && (Settle(2), CloseByBackLayer());
       }},
      {"the ending the meters choose", [&] {
         Settle(1);
         if (!TapInChapter("M2_16_BookStore2/M2_End")) return false;
         MissionBase* now = Now();
         engine::GameObject* end = now ? now->gameObject()->FindPath("M2_16_BookStore2/M2_End") : nullptr;
         M2EndOp* op = end ? end->GetComponent<M2EndOp>() : nullptr;
         WindowManager* wm = WindowManager::Instance();
         auto* chat = wm ? dynamic_cast<Window_Chat*>(wm->FindWindow(WindowName::Window_Chat)) : nullptr;
         if (!op || !chat || !Window_Chat::isOpen) return false;
         // Sense must be strictly greater to win. With 3 against 3 the Sensibility ending is
         // expected, with 4 against 3 the Sense ending.
         const bool sense = GameDataManager::GetSumSensibility() < GameDataManager::GetSumSense();
         const std::string& expected = sense ? op->m_SenseEnd : op->m_SensibilityEnd1;
         say_(std::string("  the ") + (sense ? "Sense" : "Sensibility") + " ending: " + chat->m_ParagraphId);
         if (chat->m_ParagraphId != expected) return false;
         return WaitFor([&] {
           WindowBase* cw = wm->FindWindow(WindowName::Window_CW);
           return cw && cw->gameObject()->activeInHierarchy() && world_.Find("Btn_No");
         }, 60);
       }},
      {"No at the replay dialog", [&] { return TapPath("Btn_No"); }},
      {"the notice page", [&] {
         WindowManager* wm = WindowManager::Instance();
         auto findNotice = [wm] {
           return wm ? dynamic_cast<Window_Notice*>(wm->FindWindow(WindowName::Window_Notice)) : nullptr;
         };
         if (!WaitFor([&] { return findNotice() && WindowOpen(static_cast<int>(WindowName::Window_Notice)) &&
                                   DataMgr::NowChapter() == 3; }, 10))
           return false;
         // The notice types the text of the coming chapter ("130") in full.
         LanguageManager* lang = LanguageManager::Instance();
         const std::string expected = lang ? lang->GetText("130") : "130";
         // The text appears bit by bit, so the comparison is repeated for up to 10 seconds until
         // the page holds the whole string.
         return WaitFor([&] {
           Window_Notice* page = findNotice();
           engine::Text* text = page ? page->m_NoticeText.Get() : nullptr;
           return text && text->text == expected;
         }, 10);
       }},
  };
  return RunList(steps, "");
}

bool ChapterPlay::RunUntilPanel(const std::string& panel) { return RunSteps(panel); }

// Loads the chosen chapter's data into the data manager before reading, although the method itself
// is const. Chapter 2 prints its own key list, other numbers print that of chapter 1. A key
// without a stored value appears as its name and an equals sign with nothing after it.
std::string ChapterPlay::SavedState(int chapter) const {
  // That chapter's archives, whichever chapter is open now.
  GameDataManager::GetMissionDatas(chapter);
  const auto& keys = chapter == 2 ? kRoad2Keys : kRoadKeys;
  std::ostringstream out;
  out << "keys:";
  for (const char* key : keys) out << ' ' << key << '=' << GameDataManager::GetData(key, "");
  out << "\nbag:";
  for (const auto& item : GameDataManager::GetArcBagItems()) out << ' ' << item;
  out << "\nmeters: Sense=" << GameDataManager::GetSumSense()
      << " Sensibility=" << GameDataManager::GetSumSensibility();
  // The clue board: each clue and inference with its state (0 unread, 1 read), and the result.
  out << "\nboard:";
  if (const auto* clues = GameDataManager::GetArcClues())
    for (const auto& [id, state] : *clues) out << ' ' << id << '=' << state;
  if (const auto* inferences = GameDataManager::GetArcInference())
    for (const auto& [id, state] : *inferences) out << ' ' << id << '=' << state;
  // The result's id is built from the chapter number, so chapter 2 looks for R2001. It is printed
  // only when it has been found.
  const std::string result = "R" + std::to_string(chapter) + "001";
  if (GameDataManager::HaveResult(result)) out << ' ' << result;
  if (chapter == 1) {
    out << "\ntutorial:";
    // Tutorial flags are read from the settings and not from the chapter's data, and are printed
    // for chapter 1 only.
    for (const char* key : kTutorialKeys) out << ' ' << key << '=' << GameDataManager::GetSetttingData(key, "");
  }
  const std::string n = std::to_string(chapter);
  out << "\nsettings: CompletedChapter" << n << '=' << GameDataManager::GetSetttingData("CompletedChapter" + n, "")
      << " UnlockChapter" << n << '=' << GameDataManager::GetSetttingData("UnlockChapter" + n, "")
      << " NowChapter=" << DataMgr::NowChapter() << " exit scene=" << DataMgr::ExitSceneName();
  return out.str();
}
