/*
 * Plays chapter 1 from the title to chapter 2's opening by tapping the running interface, and can
 * report the saved state as text. A road is a list of named steps that RunList runs in order,
 * stopping at the first failure. Steps tap through TapObject and wait through WaitFor, which steps
 * the game with frame_ and regularly calls Handle to clear tutorials, dialogues and open windows
 * out of the way. Each step starts from the state the one before it left, so their order matters.
 */
#include "scenes/chapter1/chapter1_play.h"

#include <sstream>

#include "engine/ui/event_system.h"
#include "engine/ui/test_driver.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "menus/window_tips.h"
#include "phone/phone_chat_sub.h"
#include "phone/phone_chats.h"
#include "phone/phone_chats_window.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "scenes/chapter1/m1_guide.h"
#include "scenes/chapter1/m1_operations.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/panel_base.h"
#include "ui/logo_transition.h"
#include "ui/pop_mgr.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {
// Time limits are turned into frame counts with this, not measured by a clock: they match game
// seconds only while frame_ steps the world by a sixtieth.
constexpr double kFrame = 1.0 / 60.0;

// The chapter's keys a finished road leaves, and the tutorial's.
const char* const kRoadKeys[] = {"1_EnterStudy", "1_FindKey", "1_OpenDrawer", "1_CellarDoor", "1_LampLit",
                                 "1_OpenCellar", "1_Result", "M1_TakeNote", "1_TakeLamp", "M1_StartAnim",
                                 "M1_EndAnim", "First_M1"};
// These are read from the settings, while the road's keys are read from the chapter's archive, so
// the two lists stay apart.
const char* const kTutorialKeys[] = {"M1_PhoneMailGuide", "M1_Guide1", "M1_Guide2", "M1_Guide3", "M1_Guide4",
                                     "M1_Guide5", "M1_Guide6", "M1_ClueGuide", "M1_PhoneChatGuide",
                                     "M1_PhoneChatGuide2"};

// Null without a manager or a current mission. Callers ask again after each wait instead of
// keeping the pointer, as the mission can change on the way.
MissionBase* Now() {
  MissionManager* m = MissionManager::Instance();
  return m ? m->m_MissionNow.Get() : nullptr;
}
}  // namespace

Chapter1Play::Chapter1Play(engine::World& world, std::function<void()> frame,
                           std::function<void(const std::string&)> say)
    : world_(world), frame_(std::move(frame)), say_(std::move(say)) {}

bool Chapter1Play::WindowOpen(int window) const {
  WindowManager* wm = WindowManager::Instance();
  WindowBase* w = wm ? wm->FindWindow(static_cast<WindowName>(window)) : nullptr;
  // A window that exists but is hidden, itself or through a parent, counts as closed.
  return w && w->gameObject()->activeInHierarchy();
}

// Empty when there is no mission, no panel, or the panel is not open, so waiting for a name also
// waits until that panel has opened.
std::string Chapter1Play::CurrentPanel() const {
  MissionBase* now = Now();
  PanelBase* panel = now ? now->m_CurrentPanel.Get() : nullptr;
  return panel && panel->IsOpen ? panel->name() : "";
}

bool Chapter1Play::TapObject(engine::GameObject* go) {
  engine::UiTestDriver driver(world_);
  return driver.TapOn(go);
}

bool Chapter1Play::TapPath(const std::string& path) { return TapObject(world_.Find(path)); }

bool Chapter1Play::TapInChapter(const std::string& path) {
  MissionBase* now = Now();
  return now && TapObject(now->gameObject()->FindPath(path));
}

bool Chapter1Play::TapBagItem(const std::string& item) {
  Window_Main* main = Window_Main::GetWindow();
  BagItem* slot = main ? main->GetItemByName(item) : nullptr;
  if (!slot) return false;
  // The slot's button is its "Trigger" child.
  engine::GameObject* trigger = slot->gameObject()->FindChild("Trigger");
  return TapObject(trigger ? trigger : slot->gameObject());
}

// Clears one obstacle per call, in order of priority: phone, tutorial hole, dialogue, item hint,
// hint book. Returns false when there was nothing to clear or the tap failed.
bool Chapter1Play::Handle() {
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
    auto* rect = engine::RectTransform::Of(mask->gameObject());
    // The hole's position is local to the mask's rectangle, so it goes through world space to
    // screen space before it can be tapped.
    const engine::Vector3 world = rect->TransformPoint({mask->m_TargetPos.x, mask->m_TargetPos.y, 0});
    const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(nullptr, world);
    engine::UiTestDriver driver(world_);
    say_("  tutorial: " + std::string(mask->m_GuideType == 1 ? "drag" : "tap") + " in the hole of " +
         mask->m_OperationName);
    // The drag starts in the hole and lowers y by 150: from (400, 500) it ends at (400, 350).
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
      if (auto* events = engine::EventSystem::current(); events && area && engine::UiTestDriver::ScreenPointOf(area, p)) {
        // Only reports: the area is tapped below either way, and the log names what lies on top if
        // the dialogue does not move on.
        auto hits = events->RaycastAll(p);
        if (!hits.empty() && hits.front().gameObject.Get() != area) say_("  the dialogue is covered by " + hits.front().gameObject->name());
      }
      return TapObject(area);
    }
  }
  Window_Main* main = Window_Main::GetWindow();
  // The hint is closed by tapping the selected slot again, so a selected item with its info is
  // needed here.
  if (main && main->IsOpenItemHint() && main->m_SelectedItem() && main->m_SelectedItem()->m_Info()) {
    say_("  the item hint: closed");
    return TapBagItem(main->m_SelectedItem()->m_Info()->m_ItemName);
  }
  if (Window_Tips::isOpen) {
    say_("  the hint book: closed");
    return TapPath("Btn_TipsClose");
  }
  return false;
}

bool Chapter1Play::WaitFor(const std::function<bool()>& done, double seconds) {
  // Handle runs on every twentieth pass, not on the first. A wait of 0.2 s is about 12 frames and
  // ends before any Handle; one of 0.5 s, about 30 frames, gets one.
  const int frames = static_cast<int>(seconds / kFrame);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    // A handled tap has stepped a frame itself; the pause lets a typed line finish.
    if (i % 20 == 19) Handle();
    frame_();
  }
  // Tested once more, so a condition met by the very last frame still counts.
  return done();
}

// The condition never holds, so the full time passes, with Handle clearing obstacles meanwhile.
// Use Frames where nothing may be tapped or closed.
void Chapter1Play::Settle(double seconds) {
  WaitFor([] { return false; }, seconds);
}

// Logs the objects a tap at this place would meet. Called after a tap that had no effect, to show
// what may have caught it.
void Chapter1Play::SayUnder(const std::string& path) {
  MissionBase* now = Now();
  engine::GameObject* go = now ? now->gameObject()->FindPath(path) : nullptr;
  engine::Vector2 p;
  auto* events = engine::EventSystem::current();
  if (!go || !events || !engine::UiTestDriver::ScreenPointOf(go, p)) return;
  std::string hits;
  for (const auto& h : events->RaycastAll(p)) hits += " " + (h.gameObject ? h.gameObject->name() : "?");
  say_("  under " + path + ":" + hits);
}

bool Chapter1Play::OpeningPages() {
  Settle(3.2);
  // The number of pages is not assumed: it taps until the window closes, 30 times at most, and the
  // return value tells whether it did.
  for (int i = 0; i < 30 && WindowOpen(static_cast<int>(WindowName::Window_Transitions)); ++i) {
    TapPath("ClickArea");
    Settle(0.2);
  }
  return !WindowOpen(static_cast<int>(WindowName::Window_Transitions));
}

// Steps the same frame count as WaitFor but without Handle, so whatever is open stays open.
void Chapter1Play::Frames(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) frame_();
}

// Goes through the phone by taps: phone button, chats tab, the contact's head, the first thread.
// `answer` counts from zero, so 1 taps Branch1, the second choice. True needs the answer tapped,
// the thread watched to its end and the phone closed; a thread read earlier therefore gives false,
// as the loop never runs.
bool Chapter1Play::ReadThread(const std::string& contact, int answer) {
  Window_Main* main = Window_Main::GetWindow();
  Window_Phone* phone = Window_Phone::Instance();
  PhoneChatsWindow* page = PhoneChatsWindow::Instance();
  if (!main || !phone || !page) return false;
  // Gives Handle a last chance to clear leftovers before the phone opens.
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
  if (row->m_Subs.empty() || !row->m_Subs[0] || !TapObject(row->m_Subs[0]->gameObject())) return false;
  Frames(1);
  auto shown = [&](const std::string& part) {
    // Looked up anew on each call and tested for being active, since a hidden part can still be
    // found by its path.
    engine::GameObject* go = phone->gameObject()->FindPath("Screen/Chats/Panel/" + part);
    return go && go->activeInHierarchy() ? go : nullptr;
  };
  // Copied here, so the loop and the final test ask about the same thread even if the page moves
  // to another.
  const std::string thread = page->CurrentParagraph;
  say_("  the thread " + thread + " of " + contact);
  bool answered = false;
  for (int i = 0; i < 40 && !DataMgr::IsDo("WatchAllChat" + thread); ++i) {
    // Follows the page's own pace with half a second to spare. With an interval of 1 s, the 40
    // rounds allow 60 s in all.
    Frames(page->m_IntervalTime + 0.5);
    // Answers only once; a failed tap leaves `answered` false, and the next round tries again.
    // When no answer is due, Next is tapped if it shows.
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

bool Chapter1Play::EnterPanel(int number, const std::string& name) {
  // Kept from before the tap, because the button's path starts with the old panel and SayUnder
  // needs it again after a failure.
  const std::string from = CurrentPanel();
  if (from.empty() || !TapInChapter(from + "/Btn_Next")) return false;
  (void)number;
  // Success is judged by the panel that opens, not by the tap, so a button leading elsewhere fails
  // after 8 s.
  if (WaitFor([&] { return CurrentPanel() == name; }, 8)) return true;
  SayUnder(from + "/Btn_Next");
  return false;
}

bool Chapter1Play::RunSteps(const std::string& stopAtPanel) {
  auto popOpen = [this](const char* name) {
    engine::GameObject* go = world_.Find(name);
    return go && go->activeInHierarchy();
  };
  // The close-up's back layer lies behind it over the whole screen: tapped in a corner.
  auto closePop = [this] {
    engine::UiTestDriver driver(world_);
    driver.Tap({12, 12});
    Settle(1);
    // Without a manager no close-up can be open, which counts as closed.
    PopMgr* pops = PopMgr::Instance();
    return !pops || pops->ISInMainBg();
  };
  auto panel = [this, stopAtPanel](int n, const char* name) {
    // The step runs after this lambda has returned, so n and name are captured by copy. The comma
    // drops Settle's lack of a result and yields true; the 2.5 s let Handle deal with whatever the
    // new panel starts.
    return Step{name, [this, n, name] { return EnterPanel(n, name) && (Settle(2.5), true); }};
  };
  // These steps capture the local lambdas by reference, so the list must be run before this
  // function returns and not be stored.
  const std::vector<Step> steps = {
      {"the title", [&] { return WaitFor([&] { return WindowOpen(static_cast<int>(WindowName::Window_Start)); }, 30); }},
      {"start", [&] {
         // The logo fades out over the title first; the start button may take a few tries.
         WaitFor([] { return !LogoTransition::m_LogoTransition; }, 15);
         // Ten tries of up to 1.5 s each: about 15 s before the step gives up.
         for (int i = 0; i < 10; ++i) {
           TapPath("Btn_Start");
           if (WaitFor([&] { return WindowOpen(static_cast<int>(WindowName::Window_Transitions)); }, 1.5)) return true;
         }
         return false;
       }},
      {"the opening pages", [&] { return OpeningPages(); }},
      {"the film and the first panel", [&] { return WaitFor([&] { return CurrentPanel() == "M1_1_Study"; }, 30); }},
      {"the mail guide, the phone, and the drawer guide", [&] {
         // No taps are made here: the Handle calls inside WaitFor go through the guides until the
         // drawer's close-up opens.
         return WaitFor([&] { return popOpen("M1_DrawerPop"); }, 20);
       }},
      {"the oil in the drawer", [&] {
         Settle(1);
         // The close-up is shut before the key is waited for, and both must succeed; the commas
         // only put the pauses between the taps.
         return TapPath("M1_Note") && (Settle(1.5), closePop()) &&
                WaitFor([] { return DataMgr::IsDo("M1_TakeNote"); }, 3);
       }},
      {"the bag, the hint book, the lamp and the table's guides", [&] {
         return WaitFor([&] { return popOpen("M1_TablePop") && DataMgr::IsDo("1_TakeLamp"); }, 40);
       }},
      {"the table, its paragraph and the clue guide", [&] {
         Settle(4);
         // A guide may already have had the key taken, in which case it is not tapped again. The
         // tap's result is ignored; the two keys below decide.
         if (!DataMgr::IsDo("1_FindKey")) TapPath("M1_TableKey");
         Settle(1.5);
         closePop();
         return WaitFor([] { return DataMgr::IsDo("1_FindKey") && DataMgr::IsDo("1_EnterStudy"); }, 3);
       }},
      {"the lamp compounded with the oil", [&] {
         Settle(1.5);
         // The order matters: the lamp first, as the main item, then the oil as its ingredient.
         if (!TapBagItem("M1_Lamp")) return false;
         Settle(1);
         if (!TapBagItem("M1_Oil")) return false;
         Settle(1);
         if (!TapPath("CompoundBtn")) return false;
         // The result panel opens at 1.05 s and the animation ends at 1.35 s, so after 2 s its
         // button is there. The lamp's result enters the bag only when that button is tapped.
         Settle(2);
         if (engine::GameObject* take = world_.Find("Take"); take && take->activeInHierarchy()) TapObject(take);
         return WaitFor([] {
           Window_Main* main = Window_Main::GetWindow();
           return main && main->HasItem("M1_LitLamp");
         }, 4);
       }},
      panel(2, "M1_2_Hall"),
      panel(3, "M1_3_Garden"),
      {"the garden's lock", [&] {
         if (!TapInChapter("M1_3_Garden/Btn_Lock") || !WaitFor([&] { return popOpen("M1_LockBox"); }, 3)) return false;
         Settle(1);
         engine::GameObject* lock = world_.Find("M1_LockBox");
         if (!lock) return false;
         // Turns Wheel0 by two taps and Wheel1 by five, 0.4 s apart. The counts are relative, so
         // the lock must not have been turned before.
         for (int i = 0; i < 2; ++i) TapObject(lock->FindPath("Wheel0")), Settle(0.4);
         for (int i = 0; i < 5; ++i) TapObject(lock->FindPath("Wheel1")), Settle(0.4);
         if (!WaitFor([] { return DataMgr::IsDo("1_CellarDoor"); }, 5)) return false;
         Settle(2);
         // The lock is a bag pop-up: its own close button.
         if (engine::GameObject* close = world_.Find("BagPopClose"); close && close->activeInHierarchy())
           TapObject(close);
         Settle(1);
         engine::GameObject* mask = world_.Find("BagPopMask");
         // A missing mask counts as closed too; an active one fails the step here, before the next
         // panel's button is tried.
         return !mask || !mask->activeInHierarchy();
       }},
      panel(4, "M1_4_Corridor"),
      {"the corridor's thread read on the phone, the second answer taken", [&] { return ReadThread("li", 1); }},
      panel(5, "M1_5_Gazebo"),
      panel(6, "M1_6_Toilet"),
      panel(14, "M1_14_ToiletGate"),
      panel(8, "M1_8_Lab"),
      {"the burner lit with the lamp", [&] {
         // The lamp is selected first, for use on the burner. The three taps there are not checked
         // one by one; the key alone decides.
         if (!TapBagItem("M1_LitLamp")) return false;
         Settle(0.5);
         for (int i = 0; i < 3; ++i) TapInChapter("M1_8_Lab/M1_Fire"), Settle(0.5);
         return WaitFor([] { return DataMgr::IsDo("1_LampLit"); }, 4);
       }},
      panel(9, "M1_9_ArtRoom"),
      panel(10, "M1_10_HiddenRoom"),
      {"the box opened at its code", [&] {
         const int code[] = {3, 1, 7, 2};
         // The array counts from 0 but the wheels from 1: w = 2 taps Wheel3 seven times. As with
         // the lock, the counts assume untouched wheels. The tap on the box itself comes last,
         // after all 13 turns.
         for (int w = 0; w < 4; ++w)
           for (int i = 0; i < code[w]; ++i) TapInChapter("M1_10_HiddenRoom/M1_Box/Wheel" + std::to_string(w + 1));
         TapInChapter("M1_10_HiddenRoom/M1_Box");
         return WaitFor([] { return DataMgr::IsDo("1_OpenCellar"); }, 4);
       }},
      panel(7, "M1_7_Compartment"),
      {"the ending", [&] {
         Settle(2);
         if (!TapInChapter("M1_7_Compartment/M1_End")) return false;
         // The answer on the phone raised Sense over Sensibility: the first ending.
         MissionBase* now = Now();
         engine::GameObject* end = now ? now->gameObject()->FindPath("M1_7_Compartment/M1_End") : nullptr;
         M1EndOp* op = end ? end->GetComponent<M1EndOp>() : nullptr;
         // Checked right after the tap, so a wrong ending fails here with its chat's name instead
         // of passing through the dialogue unnoticed.
         if (!op || op->m_EndChat != op->m_End1) {
           say_("  the ending is not m_End1: " + (op ? op->m_EndChat : std::string("no end operation")));
           return false;
         }
         // Either sign shows that the tap took effect; without one in 3 s, the log lists what lies
         // over the object.
         if (!WaitFor([] { return DataMgr::IsDo("1_Result") || Window_Chat::isOpen; }, 3)) {
           SayUnder("M1_7_Compartment/M1_End");
           return false;
         }
         // Handle taps through the ending's dialogue meanwhile. The window alone is not enough:
         // Btn_No must exist for the next step to tap it.
         return WaitFor([&] {
           WindowManager* wm = WindowManager::Instance();
           WindowBase* cw = wm ? wm->FindWindow(WindowName::Window_CW) : nullptr;
           return cw && cw->gameObject()->activeInHierarchy() && world_.Find("Btn_No");
         }, 60);
       }},
      {"No at the replay dialog", [&] { return TapPath("Btn_No"); }},
      {"chapter 2's opening", [&] {
         // Both are required, as RunChapter2Opening goes on from here by tapping through that
         // window's pages.
         return WaitFor([&] {
           MissionBase* now = Now();
           return now && now->m_MissionName == MissionName::Mission2 &&
                  WindowOpen(static_cast<int>(WindowName::Window_Transitions));
         }, 30);
       }},
  };
  return RunList(steps, stopAtPanel);
}

// Runs the steps in order and stops at the first that returns false, keeping its name in failed_
// and logging what Blocking finds.
bool Chapter1Play::RunList(const std::vector<Step>& steps, const std::string& stopAtPanel) {
  int n = 0;
  for (const Step& step : steps) {
    ++n;
    say_("step " + std::to_string(n) + ": " + step.name);
    if (!step.act()) {
      failed_ = step.name;
      say_("step " + std::to_string(n) + " could not be done: " + step.name + " (" + Blocking() + ")");
      return false;
    }
    // Tested only after a whole step, so a panel's settling time has passed by then. An empty name
    // plays the list to its end.
    if (!stopAtPanel.empty() && CurrentPanel() == stopAtPanel) return true;
  }
  return true;
}

// Only reads state, for the failure message. A step stuck behind the phone gives, for example,
// "panel M1_3_Garden, the phone open".
std::string Chapter1Play::Blocking() const {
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
  return out;
}

bool Chapter1Play::Run() { return RunSteps(""); }

// Continues where Run ends, with chapter 2's opening window showing; it does not start from the
// title.
bool Chapter1Play::RunChapter2Opening() {
  const std::vector<Step> steps = {
      {"chapter 2's opening pages", [&] { return OpeningPages(); }},
      {"the film and the cut's first panel", [&] { return WaitFor([&] { return CurrentPanel() == "M2_1_Pier"; }, 30); }},
      {"the cut across its panels", [&] {
         // The dialogue lines are tapped on the way; the last leg ends on the lighthouse.
         return WaitFor([] { return DataMgr::IsDo("M2_StartCut"); }, 60) && CurrentPanel() == "M2_2_Lighthouse";
       }},
      {"the cut's mail and thread", [&] {
         Settle(1.5);
         // The mail is tested first, so without it the phone is not opened at all. Answer 0 is the
         // first choice.
         return GameDataManager::HasMailByName("2_mail") && ReadThread("zhou", 0);
       }},
  };
  return RunList(steps, "");
}

bool Chapter1Play::RunUntilPanel(const std::string& panel) { return RunSteps(panel); }

std::string Chapter1Play::SavedState() const {
  // Chapter 1's archive, whichever chapter is open now.
  GameDataManager::GetMissionDatas(1);
  std::ostringstream out;
  out << "keys:";
  // The order is fixed and an unset key is still listed, with nothing after its equals sign, so a
  // missing one shows at a glance.
  for (const char* key : kRoadKeys) out << ' ' << key << '=' << GameDataManager::GetData(key, "");
  out << "\nbag:";
  for (const auto& item : GameDataManager::GetArcBagItems()) out << ' ' << item;
  out << "\nmeters: Sense=" << GameDataManager::GetSumSense()
      << " Sensibility=" << GameDataManager::GetSumSensibility();
  out << "\ntutorial:";
  for (const char* key : kTutorialKeys) out << ' ' << key << '=' << GameDataManager::GetSetttingData(key, "");
  out << "\nsettings: CompletedChapter1=" << GameDataManager::GetSetttingData("CompletedChapter1", "")
      << " UnlockChapter1=" << GameDataManager::GetSetttingData("UnlockChapter1", "")
      << " NowChapter=" << DataMgr::NowChapter() << " exit scene=" << DataMgr::ExitSceneName();
  return out.str();
}
