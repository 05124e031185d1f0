#include "game/chapter_play.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/test_driver.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "menus/window_notice.h"
#include "menus/window_tips.h"
#include "phone/clue_detail.h"
#include "phone/detail_window.h"
#include "phone/phone_chat_sub.h"
#include "phone/phone_chats.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue.h"
#include "phone/phone_clue_window.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "puzzles/locks/bike_bell.h"
#include "puzzles/locks/lock_assembly.h"
#include "puzzles/locks/phone_start.h"
#include "scenes/chapter1/m1_guide.h"
#include "scenes/chapter1/m1_operations.h"
#include "scenes/chapter1/m1_panels.h"
#include "scenes/chapter2/m2_opening.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/guide.h"
#include "ui/logo_transition.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;
// Four strokes to and fro, a brush's width apart, over a 200-point square picture to wipe.
const std::vector<engine::Vector2> kWipeStrokes = {{-90, -75}, {90, -75}, {90, -25}, {-90, -25},
                                                   {-90, 25},  {90, 25},  {90, 75},  {-90, 75}};

// The chapter's keys a finished road leaves, and the tutorial's.
const std::vector<const char*> kRoadKeys = {"1_EnterStudy", "1_FindKey", "1_OpenDrawer", "1_CellarDoor",
                                           "1_LampLit", "1_OpenCellar", "1_Result", "M1_TakeNote",
                                           "1_TakeLamp", "M1_StartAnim", "M1_EndAnim", "First_M1"};
const std::vector<const char*> kRoad2Keys = {
    "2_ArriveHarbor", "2_LanternLit", "2_ClimbTower", "M2_Fuel", "M2_ParkLight", "M2_Bell", "M2_Window",
    "M2_TaskOp", "M2_Generator", "M2_Breaker", "M2_Circle", "M2_LightOn", "2_Result", "M2_Wreck", "2_OpenWarehouse",
    "Get_2_1", "Get_2_2", "Get_R2001", "M2_Inferred", "M2_Truth", "M2_StartAnim", "M2_EndAnim", "First_M2"};
const char* const kTutorialKeys[] = {"M1_PhoneMailGuide", "M1_Guide1", "M1_Guide2", "M1_Guide3", "M1_Guide4",
                                     "M1_Guide5", "M1_Guide6", "M1_ClueGuide", "M1_PhoneChatGuide",
                                     "M1_PhoneChatGuide2"};

MissionBase* Now() {
  MissionManager* m = MissionManager::Instance();
  return m ? m->m_MissionNow.Get() : nullptr;
}
}  // namespace

ChapterPlay::ChapterPlay(engine::World& world, std::function<void()> frame,
                           std::function<void(const std::string&)> say)
    : world_(world), frame_(std::move(frame)), say_(std::move(say)) {}

bool ChapterPlay::WindowOpen(int window) const {
  WindowManager* wm = WindowManager::Instance();
  WindowBase* w = wm ? wm->FindWindow(static_cast<WindowName>(window)) : nullptr;
  return w && w->gameObject()->activeInHierarchy();
}

std::string ChapterPlay::CurrentPanel() const {
  MissionBase* now = Now();
  PanelBase* panel = now ? now->m_CurrentPanel.Get() : nullptr;
  return panel && panel->IsOpen ? panel->name() : "";
}

bool ChapterPlay::TapObject(engine::GameObject* go) {
  engine::UiTestDriver driver(world_);
  return driver.TapOn(go);
}

bool ChapterPlay::TapPath(const std::string& path) { return TapObject(world_.Find(path)); }

bool ChapterPlay::TapInChapter(const std::string& path) {
  MissionBase* now = Now();
  // An item's panel just given lies over the scene: a finger closes it first.
  return now && CloseItemPanel() && TapObject(now->gameObject()->FindPath(path));
}

bool ChapterPlay::TapBagItem(const std::string& item) {
  Window_Main* main = Window_Main::GetWindow();
  BagItem* slot = main ? main->GetItemByName(item) : nullptr;
  if (!slot) return false;
  // The slot's button is its "Trigger" child.
  engine::GameObject* trigger = slot->gameObject()->FindChild("Trigger");
  return TapObject(trigger ? trigger : slot->gameObject());
}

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
    auto* rect = engine::RectTransform::Of(mask->gameObject());
    const engine::Vector3 world = rect->TransformPoint({mask->m_TargetPos.x, mask->m_TargetPos.y, 0});
    const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(nullptr, world);
    engine::UiTestDriver driver(world_);
    say_("  tutorial: " + std::string(mask->m_GuideType == 1 ? "drag" : "tap") + " in the hole of " +
         mask->m_OperationName);
    if (mask->m_GuideType == 1) driver.Drag(screen, {screen.x, screen.y - 150}, 6);
    else driver.Tap(screen);
    return true;
  }
  // A dialogue that a scene's chat component started leaves isOpen as it was: the window tells.
  if (Window_Chat::isOpen || WindowOpen(static_cast<int>(WindowName::Window_Chat))) {
    WindowManager* wm = WindowManager::Instance();
    WindowBase* chat = wm ? wm->FindWindow(WindowName::Window_Chat) : nullptr;
    if (chat) {
      engine::GameObject* area = chat->gameObject()->FindChild("ContentClick");
      engine::Vector2 p;
      if (auto* events = engine::EventSystem::current(); events && area && engine::UiTestDriver::ScreenPointOf(area, p)) {
        auto hits = events->RaycastAll(p);
        if (!hits.empty() && hits.front().gameObject.Get() != area) say_("  the dialogue is covered by " + hits.front().gameObject->name());
      }
      return TapObject(area);
    }
  }
  Window_Main* main = Window_Main::GetWindow();
  if (main && main->IsOpenItemHint() && main->m_SelectedItem() && main->m_SelectedItem()->m_Info()) {
    const std::string item = main->m_SelectedItem()->m_Info()->m_ItemName;
    const bool tapped = TapBagItem(item);
    say_("  the item hint of " + item + ": closed" + (tapped ? "" : " (no slot)") + (main->IsOpenItemHint() ? " (still open)" : ""));
    return tapped;
  }
  if (Window_Tips::isOpen) {
    say_("  the hint book: closed");
    return TapPath("Btn_TipsClose");
  }
  return false;
}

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

void ChapterPlay::Settle(double seconds) {
  WaitFor([] { return false; }, seconds);
}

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

bool ChapterPlay::OpeningPages() {
  Settle(3.2);
  for (int i = 0; i < 30 && WindowOpen(static_cast<int>(WindowName::Window_Transitions)); ++i) {
    TapPath("ClickArea");
    Settle(0.2);
  }
  return !WindowOpen(static_cast<int>(WindowName::Window_Transitions));
}

bool ChapterPlay::IntoTheChapter() {
  const int transitions = static_cast<int>(WindowName::Window_Transitions);
  const auto framesUntil = [&](const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      frame_();
    }
    return done();
  };
  if (!framesUntil([&] { return WindowOpen(transitions) || !CurrentPanel().empty(); }, 8)) {
    failed_ = "no opening";
    return false;
  }
  Frames(3.2);
  for (int taps = 0; WindowOpen(transitions) && taps < 20; ++taps) {
    TapPath("ClickArea");
    Frames(0.2);
  }
  if (!framesUntil([&] { return !CurrentPanel().empty(); }, 15)) {
    failed_ = "the opening never reached a panel";
    return false;
  }
  Frames(2.5);
  return true;
}

void ChapterPlay::Frames(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) frame_();
}

bool ChapterPlay::ReadThread(const std::string& contact, const std::string& wanted, int answer) {
  Window_Main* main = Window_Main::GetWindow();
  Window_Phone* phone = Window_Phone::Instance();
  PhoneChatsWindow* page = PhoneChatsWindow::Instance();
  if (!main || !phone || !page) return false;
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
  auto shown = [&](const std::string& part) {
    engine::GameObject* go = phone->gameObject()->FindPath("Screen/Chats/Panel/" + part);
    return go && go->activeInHierarchy() ? go : nullptr;
  };
  const std::string thread = page->CurrentParagraph;
  say_("  the thread " + thread + " of " + contact);
  bool answered = false;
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

bool ChapterPlay::TapThroughDialogue(double seconds) {
  WindowManager* wm = WindowManager::Instance();
  WindowBase* chat = wm ? wm->FindWindow(WindowName::Window_Chat) : nullptr;
  for (int i = 0; i < static_cast<int>(seconds / 0.3) && Window_Chat::isOpen; ++i) {
    if (chat) TapObject(chat->gameObject()->FindChild("ContentClick"));
    Frames(0.3);
  }
  return !Window_Chat::isOpen;
}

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

bool ChapterPlay::ReasonBoard() {
  Window_Main* main = Window_Main::GetWindow();
  Window_Phone* phone = Window_Phone::Instance();
  PhoneClueWindow* board = PhoneClueWindow::Instance();
  if (!main || !phone || !board) return false;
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
    DetailWindow* reveal = DetailWindow::Instance();
    if (!reveal || !reveal->gameObject()->activeSelf()) return false;
    TapObject(part("Detail/Frame/CloseBtn2"));
    Frames(0.6);
    // An end operation of the chapter may play its paragraph over the board now.
    TapThroughDialogue(20);
    return DataMgr::IsDo(key);
  };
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

bool ChapterPlay::EnterPanel(int number, const std::string& name) {
  const std::string from = CurrentPanel();
  if (from.empty() || !TapInChapter(from + "/Btn_Next")) return false;
  (void)number;
  if (WaitFor([&] { return CurrentPanel() == name; }, 8)) return true;
  SayUnder(from + "/Btn_Next");
  return false;
}

bool ChapterPlay::RunSteps(const std::string& stopAtPanel) {
  const bool first = road_ == 1;
  auto panel = [this](int n, const char* name) {
    return Step{name, [this, n, name] { return EnterPanel(n, name) && (Settle(2.5), true); }};
  };
  auto go = [this](const std::string& from, const char* button, const std::string& to) {
    return Step{"by " + from + "'s " + button + " to " + to, [this, from, button, to] {
                  return GoTo(from + "/" + button, to) && Reach(from + "/" + button);
                }};
  };
  auto done = [this](const std::string& key, double seconds) {
    return WaitFor([key] { return DataMgr::IsDo(key); }, seconds);
  };
  // Taps the chapter's object at `path` and waits for the key it leaves.
  auto tap = [this, done](const std::string& path, const std::string& key) {
    WaitFor([&] { return !WindowOpen(static_cast<int>(WindowName::Window_CW)); }, 3);
    return TapInChapter(path) && done(key, 6) && Reach(path) && (Settle(1.5), true);
  };
  // Opens the close-up behind the button at `path`, waits for `key` (when named) and closes it.
  auto look = [this, done](const std::string& path, const std::string& pop, const std::string& key) {
    if (!TapInChapter(path) || !WaitFor([&] { return PopOpen(pop); }, 4)) return false;
    Settle(1.5);
    if (!key.empty() && !done(key, 4)) return false;
    return CloseByBackLayer() && Reach(path);
  };
  std::vector<Step> steps = {
      {"the title", [&] { return WaitFor([&] { return WindowOpen(static_cast<int>(WindowName::Window_Start)); }, 30); }},
      {"start", [&] {
         // The logo fades out over the title first; the start button may take a few tries.
         WaitFor([] { return !LogoTransition::m_LogoTransition; }, 15);
         for (int i = 0; i < 10; ++i) {
           TapPath("Btn_Start");
           if (WaitFor([&] { return WindowOpen(static_cast<int>(WindowName::Window_Transitions)); }, 1.5)) return true;
         }
         return false;
       }},
      {"the opening pages", [&] { return OpeningPages(); }},
      {"the film and the first panel", [&] { return WaitFor([&] { return CurrentPanel() == "M1_1_Study"; }, 30); }},
  };
  if (first) {
    steps.push_back({"the mail guide, the phone, and the drawer guide", [&] {
                       return WaitFor([&] { return PopOpen("M1_DrawerPop"); }, 20) && Reach("M1_1_Study/Drawer");
                     }});
  } else {
    steps.push_back({"the tutorial skipped at its skip button", [&] { return SkipTutorial(); }});
    steps.push_back({"the drawer opened", [&] {
                       return TapInChapter("M1_1_Study/Drawer") && WaitFor([&] { return PopOpen("M1_DrawerPop"); }, 4) &&
                              Reach("M1_1_Study/Drawer");
                     }});
  }
  steps.push_back({"the oil in the drawer", [&] {
                     Settle(1);
                     return TapPath("M1_Note") && (Settle(1.5), CloseByBackLayer()) && done("M1_TakeNote", 3) &&
                            Reach("M1_1_Study/Pop/M1_DrawerPop/M1_Note");
                   }});
  if (first) {
    steps.push_back({"the bag, the hint book, the lamp and the table's guides", [&] {
                       return WaitFor([&] { return PopOpen("M1_TablePop") && DataMgr::IsDo("1_TakeLamp"); }, 40) &&
                              Reach("M1_1_Study/M1_Lamp") && Reach("M1_1_Study/Btn_Table");
                     }});
  } else {
    steps.push_back({"the scratch cover wiped off with the oil", [&] {
                       MissionBase* now = Now();
                       engine::GameObject* cover = now ? now->gameObject()->FindPath("M1_1_Study/M1_ScratchCover") : nullptr;
                       if (!cover || !SelectBagItem("M1_Oil")) return false;
                       Settle(0.5);
                       return DragThrough(cover, kWipeStrokes) && done("M1_ScratchCover", 4) &&
                              Reach("M1_1_Study/M1_ScratchCover") && (Settle(1.5), true);
                     }});
    steps.push_back({"the lamp", [&] { return tap("M1_1_Study/M1_Lamp", "1_TakeLamp"); }});
    steps.push_back({"the table", [&] {
                       return TapInChapter("M1_1_Study/Btn_Table") && WaitFor([&] { return PopOpen("M1_TablePop"); }, 4) &&
                              Reach("M1_1_Study/Btn_Table");
                     }});
  }
  steps.push_back({first ? "the table, its paragraph, the clue guide and the key" : "the table, its paragraph and the key",
                   [&] {
                     Settle(4);
                     if (!DataMgr::IsDo("1_FindKey")) TapPath("M1_TableKey");
                     Settle(1.5);
                     CloseByBackLayer();
                     return done("1_FindKey", 3) && DataMgr::IsDo("1_EnterStudy") &&
                            Reach("M1_1_Study/Pop/M1_TablePop/M1_TableKey");
                   }});
  steps.push_back({"the lamp compounded with the oil", [&] {
                     Settle(1.5);
                     return Compound({"M1_Lamp", "M1_Oil"}, "M1_LitLamp");
                   }});
  steps.push_back({"the teacup on the table", [&] {
                     Settle(1);
                     if (!TapInChapter("M1_1_Study/Btn_Table") || !WaitFor([&] { return PopOpen("M1_TablePop"); }, 4))
                       return false;
                     Settle(1.5);
                     TapPath("M1_TableCup");
                     // Its clue card lies over the close-up for a while.
                     WaitFor([&] { return DataMgr::IsDo("1_TakeCup") && !WindowOpen(static_cast<int>(WindowName::Window_CW)); }, 6);
                     Settle(1);
                     return CloseByBackLayer() && DataMgr::IsDo("1_TakeCup") && Reach("M1_1_Study/Pop/M1_TablePop/M1_TableCup");
                   }});
  steps.push_back(panel(2, "M1_2_Hall"));
  if (first)
    steps.push_back({"the phone-chat guides", [&] {
                       return WaitFor([] { return GameDataManager::GetSetttingData("M1_PhoneChatGuide2", false); }, 20);
                     }});
  steps.push_back({first ? "the hall's thread read on the phone, the second answer taken"
                         : "the hall's thread read on the phone, the first answer taken",
                   [&] { return ReadThread("li", "1_002", first ? 1 : 0); }});
  steps.push_back({"the footprints", [&] { return tap("M1_2_Hall/M1_Footprints", "1_Footprints"); }});
  if (!first) {
    steps.push_back({"the code box opened with the spare key: the door plate lights", [&] {
                       return SelectBagItem("M1_SpareKey") && tap("M1_2_Hall/M1_CodeBox", "M1_CodeBox") &&
                              done("M1_Doorplate", 3) && Reach("M1_2_Hall/M1_Doorplate");
                     }});
    steps.push_back({"the hall's misted glass wiped clear", [&] { return tap("M1_2_Hall/M1_Glass", "M1_Glass"); }});
  }
  const Step coatKey = {"the spare key tried on the gardener's coat", [&] {
                          if (!SelectBagItem("M1_SpareKey")) return false;
                          if (tap("M1_2_Hall/M1_Coat", "1_CoatKey")) return true;
                          SayUnder("M1_2_Hall/M1_Coat");
                          return false;
                        }};
  // Road 2 leaves the coat for after the gardener has been asked too early.
  if (first) steps.push_back(coatKey);
  if (!first)
    steps.push_back({"the cellar", [&] {
                       if (!TapInChapter("M1_2_Hall/Btn_Scene") || !WaitFor([&] { return PopOpen("M1_Cellar"); }, 4))
                         return false;
                       Settle(1.5);
                       return TapInChapter("M1_Cellar/Btn_Back") && WaitFor([&] { return !PopOpen("M1_Cellar"); }, 4) &&
                              Reach("M1_2_Hall/Btn_Scene") && (Settle(1), true);
                     }});
  steps.push_back(panel(3, "M1_3_Garden"));
  steps.push_back({"the rose bed's stake: the lock's second digit", [&] {
                     return look("M1_3_Garden/Btn_Roses", "M1_RosePop", "");
                   }});
  if (!first)
    steps.push_back({"the telescope dragged along the garden wall", [&] {
                       MissionBase* now = Now();
                       engine::GameObject* scope = now ? now->gameObject()->FindPath("M1_3_Garden/Telescope") : nullptr;
                       auto* rect = scope ? engine::RectTransform::Of(scope) : nullptr;
                       if (!rect) return false;
                       const float from = rect->anchoredPosition().x;
                       return DragThrough(scope, {{0, 0}, {60, 0}}) && rect->anchoredPosition().x > from &&
                              Reach("M1_3_Garden/Telescope");
                     }});
  if (!first)
    steps.push_back({"the red rope: bare-handed its tip, then burnt through with the lit lamp", [&] {
                       if (!EmptyHand() || !TapInChapter("M1_3_Garden/Rope")) return false;
                       if (!WaitFor([&] { return TopTextShows("M1_Tip_Rope"); }, 2)) return false;
                       Settle(1.5);  // read before the lamp's name takes the top line
                       return SelectBagItem("M1_LitLamp") && tap("M1_3_Garden/Rope", "M1_Rope") && EmptyHand();
                     }});
  steps.push_back({"the garden's lock", [&] {
                     if (!TapInChapter("M1_3_Garden/Btn_Lock") || !WaitFor([&] { return PopOpen("M1_LockBox"); }, 3)) return false;
                     Settle(1);
                     engine::GameObject* lock = world_.Find("M1_LockBox");
                     if (!lock) return false;
                     for (int i = 0; i < 2; ++i) TapObject(lock->FindPath("Wheel0")), Settle(0.4);
                     for (int i = 0; i < 5; ++i) TapObject(lock->FindPath("Wheel1")), Settle(0.4);
                     if (!done("1_CellarDoor", 5) || !done("WatchChat1_110", 10)) return false;
                     Settle(2);
                     return CloseBagPop() && Reach("M1_3_Garden/Btn_Lock") && Reach("M1_3_Garden/Pop/M1_LockBox/LockChat");
                   }});
  // What the hall's lamps flash and its bell rings, for the study's school bag and music box.
  std::vector<int> colours, melody;
  if (first) {
    steps.push_back(go("M1_3_Garden", "Btn_Back", "M1_2_Hall"));
    steps.push_back({"the phone's lamps watched for a whole round", [&] {
                       colours = WatchLamps("M1_2_Hall/M1_PhoneStart/PhoneLight", 6);
                       return colours.size() == 6 && Reach("M1_2_Hall/M1_PhoneStart");
                     }});
    steps.push_back({"the bicycle bell rung: the music box's tune", [&] {
                       MissionBase* now = Now();
                       engine::GameObject* object = now ? now->gameObject()->FindPath("M1_2_Hall/M1_Bell") : nullptr;
                       auto* bell = object ? object->GetComponent<BikeBell>() : nullptr;
                       if (!bell || !bell->m_Parent || !TapObject(object)) return false;
                       // The notes the bell plays are the box's.
                       melody = bell->m_Parent->m_Key;
                       Settle(4);
                       return !melody.empty() && Reach("M1_2_Hall/M1_Bell");
                     }});
    steps.push_back(go("M1_2_Hall", "Btn_Back", "M1_1_Study"));
    steps.push_back({"the school bag opened at the lamps' colours", [&] {
                       std::vector<std::string> parts;
                       for (int c : colours) parts.push_back("Colour" + std::to_string(c));
                       return SolveLock("M1_1_Study/Btn_SchoolBag", "M1_SchoolBag", parts, "M1_SchoolBag");
                     }});
    steps.push_back({"the music box opened at the bell's tune", [&] {
                       std::vector<std::string> parts;
                       for (int note : melody) parts.push_back("Note" + std::to_string(note));
                       parts.push_back("Confirm");
                       return SolveLock("M1_1_Study/Btn_MusicBox", "M1_MusicBox", parts, "M1_MusicBox");
                     }});
    steps.push_back(go("M1_1_Study", "Btn_Next", "M1_2_Hall"));
    steps.push_back(go("M1_2_Hall", "Btn_Next", "M1_3_Garden"));
  }
  steps.push_back(panel(4, "M1_4_Corridor"));
  steps.push_back({first ? "the corridor's thread read on the phone, the second answer taken"
                         : "the corridor's thread read on the phone, the first answer taken",
                   [&] { return ReadThread("li", "1_msg", first ? 1 : 0) && Reach("M1_4_Corridor/Pop/M1_ElinePop"); }});
  if (first) {
    steps.push_back({"the painting and its first scare, before the letter is read", [&] {
                       return look("M1_4_Corridor/Btn_Painting", "M1_PaintingPop", "1_Scare0") &&
                              Reach("the painting's first scare");
                     }});
    steps.push_back(panel(5, "M1_5_Gazebo"));
    steps.push_back({"the gazebo's roof lattice", [&] { return look("M1_5_Gazebo/Btn_Lattice", "M1_LatticePop", ""); }});
    // A tap flips a tile and its four neighbours: the two corners light the lattice's shape.
    steps.push_back({"the gazebo's floor tiles lit in the lattice's shape", [&] {
                       return SolveLock("M1_5_Gazebo/Btn_Tiles", "M1_Tiles", {"Cell0", "Cell8"}, "M1_Tiles");
                     }});
    const std::pair<int, const char*> legs[] = {{6, "M1_6_Toilet"}, {14, "M1_14_ToiletGate"}, {8, "M1_8_Lab"}};
    for (const auto& [n, name] : legs) steps.push_back(panel(n, name));
    steps.push_back({"the lab notebook", [&] { return look("M1_8_Lab/Btn_LabNote", "M1_LabNotePop", ""); }});
    steps.push_back({"the cabinet's dials turned to the notebook's hands", [&] {
                       std::vector<std::string> parts;
                       const int hands[] = {2, 5, 7};
                       for (int d = 0; d < 3; ++d)
                         for (int i = 0; i < hands[d]; ++i) parts.push_back("Dial" + std::to_string(d));
                       return SolveLock("M1_8_Lab/Btn_Cabinet", "M1_Cabinet", parts, "M1_Cabinet");
                     }});
  } else {
    steps.push_back({"the notice board's close-up", [&] {
                       return look("M1_4_Corridor/Btn_Eline", "M1_ElinePop", "");
                     }});
    steps.push_back({"the letter photo, taken and looked at in the bag", [&] {
                       if (!TapInChapter("M1_4_Corridor/M1_Photo") ||
                           !WaitFor([] { return Window_Main::GetWindow() && Window_Main::GetWindow()->HasItem("M1_Letter"); }, 4))
                         return false;
                       Settle(1.5);
                       return TapBagItem("M1_Letter") && done("1_LetterRead", 4) && (Settle(1), CloseBagPop()) &&
                              Reach("M1_4_Corridor/M1_Photo");
                     }});
    steps.push_back({"the painting and its scare", [&] {
                       return look("M1_4_Corridor/Btn_Painting", "M1_PaintingPop", "1_Scare1") &&
                              Reach("the painting's second scare");
                     }});
    steps.push_back({"the art-room gate, straight into the art room", [&] {
                       Settle(1);
                       if (!TapInChapter("M1_4_Corridor/Btn_ArtGate")) return false;
                       if (!WaitFor([&] { return CurrentPanel() == "M1_9_ArtRoom"; }, 8)) {
                         SayUnder("M1_4_Corridor/Btn_ArtGate");
                         return false;
                       }
                       return
                              Reach("M1_4_Corridor/Btn_ArtGate") && (Settle(2.5), true);
                     }});
    steps.push_back({"the cat's eye", [&] { return look("M1_9_ArtRoom/Btn_CatEye", "M1_CatEyePop", "1_CatEye"); }});
    steps.push_back({"the easel: its paragraph and its tip, then the tip alone", [&] {
                       if (!tap("M1_9_ArtRoom/M1_Easel", "WatchChat1_111") || !DataMgr::IsDo("WatchM1_Tip_Easel")) return false;
                       Settle(3);
                       return TapInChapter("M1_9_ArtRoom/M1_Easel") &&
                              WaitFor([&] { return TopTextShows("M1_Tip_Easel"); }, 2) && !Window_Chat::isOpen;
                     }});
    steps.push_back({"the sketchbook's paragraph", [&] { return tap("M1_9_ArtRoom/M1_Sketchbook", "WatchChat1_112"); }});
    steps.push_back(go("M1_9_ArtRoom", "Btn_Back", "M1_8_Lab"));
    steps.push_back({"the screw", [&] { return tap("M1_8_Lab/M1_Screw", "1_Screw"); }});
    steps.push_back({"the medicine cabinet in the dark", [&] {
                       return tap("M1_8_Lab/M1_MedicineCabinet", "WatchChat1_103") && !DataMgr::IsDo("1_MedicineCabinet");
                     }});
  }
  steps.push_back({"the burner lit with the lamp", [&] {
                     if (!SelectBagItem("M1_LitLamp")) return false;
                     for (int i = 0; i < 3; ++i) TapInChapter("M1_8_Lab/M1_Fire"), Settle(0.5);
                     return done("1_LampLit", 4) && Reach("M1_8_Lab/M1_Fire");
                   }});
  if (!first) {
    steps.push_back({"the medicine cabinet by the burner's light", [&] {
                       return tap("M1_8_Lab/M1_MedicineCabinet", "1_MedicineCabinet") && DataMgr::IsDo("WatchChat1_104");
                     }});
    steps.push_back({"the charger plugged into the socket", [&] { return tap("M1_8_Lab/M1_Socket", "1_Socket"); }});
    steps.push_back({"the professor's phone charged: its message, and the bench put together", [&] {
                       return tap("M1_8_Lab/M1_ChargePhone", "1_PhoneCharge") && done("1_PhoneMessage", 10) &&
                              done("1_LabBench", 10) && Reach("M1_8_Lab/M1_ChargePhone/Message") &&
                              Reach("M1_8_Lab/M1_LabBench") && (Settle(3), true);
                     }});
  }
  if (first) {
    steps.push_back(panel(9, "M1_9_ArtRoom"));
    steps.push_back({"the paint jars picked in the painting's order", [&] {
                       return SolveLock("M1_9_ArtRoom/Btn_Jars", "M1_PaintJars", {"Jar2", "Jar0", "Jar3", "Jar1"},
                                        "M1_PaintJars");
                     }});
    steps.push_back(panel(10, "M1_10_HiddenRoom"));
  } else {
    steps.push_back(go("M1_8_Lab", "Btn_Back", "M1_14_ToiletGate"));
    steps.push_back({"the water dispenser's close-up", [&] {
                       return look("M1_14_ToiletGate/Btn_Water", "M1_WaterPop", "");
                     }});
    steps.push_back({"the dry basin, the lit lamp in hand", [&] {
                       return SelectBagItem("M1_LitLamp") && tap("M1_14_ToiletGate/M1_Basin", "WatchChat1_108") &&
                              !DataMgr::IsDo("1_Basin");
                     }});
    steps.push_back({"the dry basin, nothing in hand: its tip", [&] {
                       return EmptyHand() && TapInChapter("M1_14_ToiletGate/M1_Basin") &&
                              WaitFor([&] { return TopTextShows("M1_Tip_Basin"); }, 2) && !Window_Chat::isOpen &&
                              !DataMgr::IsDo("1_Basin") && Reach("the dry basin's tip, nothing in hand") &&
                              (Settle(1), true);
                     }});
    steps.push_back(go("M1_14_ToiletGate", "Btn_Back", "M1_6_Toilet"));
    steps.push_back({"the toilet's window", [&] {
                       return look("M1_6_Toilet/Btn_Window", "M1_ToiletWindowPop", "1_ToiletWindow");
                     }});
    steps.push_back(go("M1_6_Toilet", "Btn_Back", "M1_5_Gazebo"));
    steps.push_back({"the gardener asked before the coat is searched: not yet, then his tip", [&] {
                       if (!tap("M1_5_Gazebo/M1_Gardener", "WatchChat1_106") || DataMgr::IsDo("WatchChat1_107")) return false;
                       Settle(1.5);
                       return TapInChapter("M1_5_Gazebo/M1_Gardener") &&
                              WaitFor([&] { return TopTextShows("M1_Tip_Gardener0"); }, 2) && !Window_Chat::isOpen &&
                              !DataMgr::IsDo("1_Boots") && Reach("the gardener asked too early");
                     }});
    // Back to the hall for the coat, and out to the gazebo again.
    const std::pair<const char*, const char*> back[] = {
        {"M1_5_Gazebo", "M1_4_Corridor"}, {"M1_4_Corridor", "M1_3_Garden"}, {"M1_3_Garden", "M1_2_Hall"}};
    for (const auto& [from, to] : back) steps.push_back(go(from, "Btn_Back", to));
    steps.push_back(coatKey);
    for (auto it = std::rbegin(back); it != std::rend(back); ++it) steps.push_back(go(it->second, "Btn_Next", it->first));
    steps.push_back({"the bird caught with the teacup", [&] {
                       return SelectBagItem("M1_Teacup") && tap("M1_5_Gazebo/Touch2/M1_Bird", "1_Bird");
                     }});
    steps.push_back({"the gardener asked, his boots compared with the hall's prints", [&] {
                       return tap("M1_5_Gazebo/M1_Gardener", "WatchChat1_107") && done("1_Boots", 5);
                     }});
    steps.push_back({"the boots again, and the gardener again: their tips", [&] {
                       Settle(2);
                       if (!TapInChapter("M1_5_Gazebo/M1_Boots") || !WaitFor([&] { return TopTextShows("M1_Tip_Boots"); }, 2))
                         return false;
                       Settle(3);
                       return TapInChapter("M1_5_Gazebo/M1_Gardener") &&
                              WaitFor([&] { return TopTextShows("M1_Tip_Gardener"); }, 2) && !Window_Chat::isOpen &&
                              Reach("M1_5_Gazebo/M1_Boots");
                     }});
    steps.push_back(go("M1_5_Gazebo", "Btn_Next", "M1_6_Toilet"));
    steps.push_back({"the toilet's second paragraph", [&] {
                       MissionBase* now = Now();
                       engine::GameObject* go = now ? now->gameObject()->FindChild("M1_6_Toilet") : nullptr;
                       auto* toilet = go ? go->GetComponent<M1_6_ToiletPanel>() : nullptr;
                       return toilet && done("WatchChat" + toilet->m_SecondChatID, 10) && Reach("M1_6_Toilet's second paragraph");
                     }});
    steps.push_back(go("M1_6_Toilet", "Btn_Next", "M1_14_ToiletGate"));
    steps.push_back({"the faucet", [&] { return tap("M1_14_ToiletGate/M1_Faucet", "1_Faucet"); }});
    steps.push_back({"the basin with the water running", [&] {
                       return tap("M1_14_ToiletGate/M1_Basin", "1_Basin") && DataMgr::IsDo("WatchChat1_109");
                     }});
    steps.push_back(go("M1_14_ToiletGate", "Btn_Next", "M1_8_Lab"));
    steps.push_back(go("M1_8_Lab", "Btn_Next", "M1_9_ArtRoom"));
    steps.push_back(go("M1_9_ArtRoom", "Btn_Next", "M1_10_HiddenRoom"));
  }
  steps.push_back({"the box opened at its code", [&] {
                     const int code[] = {3, 1, 7, 2};
                     for (int w = 0; w < 4; ++w)
                       for (int i = 0; i < code[w]; ++i) TapInChapter("M1_10_HiddenRoom/M1_Box/Wheel" + std::to_string(w + 1));
                     TapInChapter("M1_10_HiddenRoom/M1_Box");
                     return done("1_OpenCellar", 4) && Reach("M1_10_HiddenRoom/M1_Box") && (Settle(1.5), true);
                   }});
  steps.push_back({"the letter in the box", [&] { return tap("M1_10_HiddenRoom/M1_BoxLetter", "1_Letter"); }});
  if (!first) {
    steps.push_back({"the doc", [&] { return tap("M1_10_HiddenRoom/M1_Doc", "1_Doc"); }});
    steps.push_back({"the radio", [&] { return tap("M1_10_HiddenRoom/M1_Radio", "1_Radio"); }});
    steps.push_back({"the radio's speaker close-up", [&] {
                       return look("M1_10_HiddenRoom/Btn_Radio", "M1_RadioPop", "");
                     }});
    steps.push_back({"the computer", [&] {
                       return TapInChapter("M1_10_HiddenRoom/M1_Computer") && Reach("M1_10_HiddenRoom/M1_Computer") &&
                              (Settle(1), true);
                     }});
    steps.push_back({"the phonograph", [&] {
                       return look("M1_10_HiddenRoom/Btn_Phonograph", "M1_PhonographPop", "");
                     }});
  }
  steps.push_back({"the clue board reasoned on the phone", [&] {
                     return ReasonBoard() && done("1_Truth", 5) && Reach("the clue board");
                   }});
  steps.push_back(panel(7, "M1_7_Compartment"));
  if (!first) {
    steps.push_back({"the magic circle wiped clear of its soot with the lit lamp", [&] {
                       MissionBase* now = Now();
                       engine::GameObject* circle =
                           now ? now->gameObject()->FindPath("M1_7_Compartment/M1_MagicCircle") : nullptr;
                       if (!circle || !SelectBagItem("M1_LitLamp")) return false;
                       Settle(0.5);
                       return DragThrough(circle, kWipeStrokes) && done("1_MagicCircle", 4) &&
                              Reach("M1_7_Compartment/M1_MagicCircle") && (Settle(1.5), true);
                     }});
    steps.push_back({"the camera zoomed in and out", [&] {
                       UIRoot* root = UIRoot::Instance();
                       engine::Transform* camera = root ? root->Camera2.Get() : nullptr;
                       if (!camera || !TapInChapter("M1_7_Compartment/Btn_ZoomIn")) return false;
                       const engine::Vector3 from = camera->localPosition();
                       Settle(1.5);
                       const bool moved = camera->localPosition().z != from.z;
                       if (!TapInChapter("M1_7_Compartment/Btn_ZoomOut")) return false;
                       Settle(1.5);
                       return moved && Reach("M1_7_Compartment/Btn_ZoomIn") && Reach("M1_7_Compartment/Btn_ZoomOut");
                     }});
  }
  // The endings, the replay dialog's No and chapter 2's opening.
  if (first) {
    steps.push_back({"the first ending", [&] { return EndChapter1(1); }});
  } else {
    steps.push_back({"the second ending", [&] { return EndChapter1(2); }});
    steps.push_back({"Yes at the replay dialog", [&] {
                       return ReplayYes("M1_7_Compartment") && Reach("Yes at chapter 1's replay dialog");
                     }});
    steps.push_back({"the hall's thread read again, the second answer taken", [&] { return ReadThread("li", "1_002", 1); }});
    steps.push_back({"the corridor's thread read again, the second answer taken",
                     [&] { return ReadThread("li", "1_msg", 1); }});
    steps.push_back({"the first ending, the answers chosen again", [&] { return EndChapter1(1); }});
  }
  steps.push_back({"No at the replay dialog", [&] { return TapPath("Btn_No"); }});
  steps.push_back({"chapter 2's opening", [&] {
                     return WaitFor([&] {
                       MissionBase* now = Now();
                       return now && now->m_MissionName == MissionName::Mission2 &&
                              WindowOpen(static_cast<int>(WindowName::Window_Transitions));
                     }, 30);
                   }});
  return RunList(steps, stopAtPanel);
}

bool ChapterPlay::TopTextShows(const std::string& id) const {
  UIRoot* root = UIRoot::Instance();
  LanguageManager* lang = LanguageManager::Instance();
  return root && root->m_TopText && lang && root->m_TopText->text == lang->GetText(id);
}

bool ChapterPlay::Reach(const std::string& object) {
  if (std::find(reached_.begin(), reached_.end(), object) == reached_.end()) reached_.push_back(object);
  return true;
}

bool ChapterPlay::SkipTutorial() {
  UIRoot* root = UIRoot::Instance();
  Guide* mask = root ? root->m_Guide.Get() : nullptr;
  if (!mask) return false;
  // Until the first mask shows, only the dialogue lines are tapped: the road's handler would tap
  // the mask's hole.
  for (int i = 0; i < 60 * 30 && !mask->gameObject()->activeInHierarchy(); ++i) {
    if (Window_Chat::isOpen && i % 20 == 19) TapThroughDialogue(0.3);
    frame_();
  }
  Frames(1);
  if (!TapObject(mask->gameObject()->FindChild("SkipBtn"))) return false;
  Frames(0.5);
  if (!TapPath("Btn_Yes")) return false;
  Frames(0.5);
  return !mask->gameObject()->activeInHierarchy() && GameDataManager::GetSetttingData("M1_Guide1", false) &&
         Reach("the tutorial's skip button");
}

bool ChapterPlay::SelectBagItem(const std::string& item) {
  Window_Main* main = Window_Main::GetWindow();
  if (!main) return false;
  for (int i = 0; i < 3; ++i) {
    BagItem* selected = main->m_SelectedItem();
    if (selected && selected->m_Info() && selected->m_Info()->m_ItemName == item && !main->IsOpenItemHint()) return true;
    // A second tap on the selected item opens its hint; a tap on it then closes it.
    if (!TapBagItem(item)) return false;
    Frames(0.5);
  }
  BagItem* selected = main->m_SelectedItem();
  say_("  " + item + (selected && selected->m_Info() ? " not selected: " + selected->m_Info()->m_ItemName : " not selected"));
  return false;
}

bool ChapterPlay::EmptyHand() {
  Window_Main* main = Window_Main::GetWindow();
  if (!main) return false;
  // A tap on the selected item opens its hint, the next closes it and lets the item go.
  for (int i = 0; i < 3; ++i) {
    BagItem* selected = main->m_SelectedItem();
    if (!main->IsSelectItem() && !main->IsOpenItemHint()) return true;
    if (!selected || !selected->m_Info() || !TapBagItem(selected->m_Info()->m_ItemName)) return false;
    Frames(0.5);
  }
  return !main->IsSelectItem() && !main->IsOpenItemHint();
}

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
  }, 60) && DataMgr::IsDo("WatchChat" + wanted) &&
         Reach(ending == 1 ? "chapter 1's first ending" : "chapter 1's second ending");
}

bool ChapterPlay::ReplayYes(const std::string& panel) {
  if (!TapPath("Btn_Yes")) return false;
  return WaitFor([&] {
    return !WindowOpen(static_cast<int>(WindowName::Window_CW)) && CurrentPanel() == panel &&
           DataMgr::GetBool("IsReSelect", false);
  }, 5) && (Settle(1), true);
}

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

bool ChapterPlay::RunChapter2Opening(int stopInCutParagraph) {
  // The cut's paragraph the dialogue window plays now, -1 when none of the cut plays.
  auto cutParagraph = [] {
    MissionBase* now = Now();
    engine::GameObject* go = now ? now->gameObject()->FindChild("M2_StartCut") : nullptr;
    M2StartOp* cut = go ? go->GetComponent<M2StartOp>() : nullptr;
    WindowManager* wm = WindowManager::Instance();
    auto* chat = wm ? dynamic_cast<Window_Chat*>(wm->FindWindow(WindowName::Window_Chat)) : nullptr;
    if (!cut || !chat || !Window_Chat::isOpen) return -1;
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
                     return GameDataManager::HasMailByName("2_mail") && ReadThread("zhou", "2_002", road_ == 2 ? 1 : 0);
                   }});
  return RunList(steps, "");
}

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

bool ChapterPlay::CloseItemPanel() {
  Window_Main* main = Window_Main::GetWindow();
  if (!main || !main->IsOpenItemHint()) return true;
  // A tap beside an item's panel closes only the panel: a finger closes it before walking on.
  engine::GameObject* beside = main->gameObject()->FindPath("ItemHint/Outside");
  auto* events = engine::EventSystem::current();
  if (!beside || !events) return false;
  // A point of the shade no panel, button or bag lies over.
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  for (engine::Vector2 p : {engine::Vector2{w * 0.06f, h * 0.2f}, {w * 0.06f, h * 0.5f}, {w * 0.5f, h * 0.12f}}) {
    const auto hits = events->RaycastAll(p);
    if (hits.empty() || hits.front().gameObject.Get() != beside) continue;
    engine::UiTestDriver(world_).Tap(p);
    Settle(0.3);
    return !main->IsOpenItemHint();
  }
  return false;
}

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

bool ChapterPlay::Take(const std::string& name, const std::string& item) {
  if (!TapPath(name)) return false;
  return WaitFor([&] {
    Window_Main* main = Window_Main::GetWindow();
    return main && main->HasItem(item);
  }, 4) && (Settle(1.5), true);
}

bool ChapterPlay::CloseBagPop() {
  if (engine::GameObject* close = world_.Find("BagPopClose"); close && close->activeInHierarchy()) TapObject(close);
  Settle(1);
  engine::GameObject* mask = world_.Find("BagPopMask");
  return !mask || !mask->activeInHierarchy();
}

bool ChapterPlay::DragThrough(engine::GameObject* space, const std::vector<engine::Vector2>& points) {
  if (!space || points.size() < 2) return false;
  engine::Canvas::ForceUpdateCanvases();
  // The canvas's event camera maps the interface onto the screen.
  engine::Camera* camera = nullptr;
  for (engine::GameObject* g = space; g && !camera; g = g->parent())
    if (auto* canvas = g->GetComponent<engine::Canvas>(); canvas && canvas->isActiveAndEnabled())
      camera = canvas->eventCamera();
  auto screen = [&](engine::Vector2 p) {
    return engine::RectTransformUtility::WorldToScreenPoint(camera, space->transform()->TransformPoint({p.x, p.y, 0}));
  };
  engine::UiTestDriver driver(world_);
  // The drag begins once the pointer is past the threshold, and the grip is taken there: the
  // pointer leads by that much, and ends as far beyond the last point.
  auto along = [](engine::Vector2 from, engine::Vector2 to) {
    const engine::Vector2 d = to - from;
    const float n = std::sqrt(d.x * d.x + d.y * d.y);
    return n > 0 ? engine::Vector2{d.x / n, d.y / n} : engine::Vector2{0, 0};
  };
  const float lead = static_cast<float>(engine::EventSystem::current() ? engine::EventSystem::current()->pixelDragThreshold : 10) + 1;
  const engine::Vector2 start = screen(points.front());
  const engine::Vector2 first = along(start, screen(points[1]));
  driver.Press(start);
  driver.Move(start + engine::Vector2{first.x * lead, first.y * lead});
  for (size_t i = 1; i < points.size(); ++i) {
    const engine::Vector2 from = points[i - 1], to = points[i];
    for (int k = 1; k <= 4; ++k) driver.Move(screen(engine::Vector2::LerpUnclamped(from, to, k / 4.0f)));
  }
  const engine::Vector2 last = along(screen(points[points.size() - 2]), screen(points.back()));
  const engine::Vector2 end = screen(points.back()) + engine::Vector2{last.x * lead, last.y * lead};
  driver.Move(end);
  driver.Release(end);
  Frames(0.4);
  return true;
}

bool ChapterPlay::TapLockParts(const std::string& lock, const std::vector<std::string>& parts, double gap) {
  engine::GameObject* go = world_.Find(lock);
  for (const std::string& part : parts) {
    if (!go || !TapObject(go->FindPath(part))) return false;
    Frames(gap);
  }
  return true;
}

bool ChapterPlay::SolveLock(const std::string& button, const std::string& lock, const std::vector<std::string>& parts,
                            const std::string& key) {
  WaitFor([&] { return !WindowOpen(static_cast<int>(WindowName::Window_CW)); }, 3);
  if (!TapInChapter(button) || !WaitFor([&] { return PopOpen(lock); }, 4)) return false;
  Settle(1);
  if (!TapLockParts(lock, parts) || !WaitFor([&] { return DataMgr::IsDo(key); }, 6)) return false;
  Settle(1.5);
  return CloseBagPop() && Reach(button);
}

std::vector<int> ChapterPlay::WatchLamps(const std::string& lamps, size_t count) {
  MissionBase* chapter = Now();
  engine::GameObject* go = chapter ? chapter->gameObject()->FindPath(lamps) : nullptr;
  auto* lights = go ? go->GetComponent<PhoneLight>() : nullptr;
  std::vector<int> seen;
  if (!lights) return seen;
  // The loop rests longer between its rounds than between two lamps: a round is read from
  // the first lamp after such a rest.
  constexpr double kRest = 1.2;
  double dark = 0;
  bool reading = false;
  int lit = -1;
  for (int i = 0; i < static_cast<int>(40 / kFrame) && seen.size() < count; ++i) {
    int shown = -1;
    for (size_t k = 0; k < lights->m_LightImgs.size(); ++k)
      if (engine::Image* lamp = lights->m_LightImgs[k].Get(); lamp && lamp->color.a > 0.9f) shown = static_cast<int>(k);
    if (shown < 0) {
      dark += kFrame;
    } else {
      if (lit < 0) {
        if (dark > kRest) reading = true;
        if (reading) seen.push_back(shown);
      }
      dark = 0;
    }
    lit = shown;
    frame_();
  }
  return seen;
}

bool ChapterPlay::RunChapter2() {
  const bool second = road_ == 2;
  auto go = [this](const std::string& from, const char* button, const std::string& to) {
    return Step{"on to " + to, [this, from, button, to] { return GoTo(from + "/" + button, to); }};
  };
  auto done = [this](const char* key, double seconds) {
    return WaitFor([key] { return DataMgr::IsDo(key); }, seconds);
  };
  auto seen = [this](const char* paragraph, double seconds) {
    return WaitFor([paragraph] { return DataMgr::IsDo(std::string("WatchChat") + paragraph); }, seconds);
  };
  // Opens the close-up `pop` by the chapter's button at `button`, once what a pick-up showed
  // (the item's card) has been put away: a tap that closes it would close the close-up too.
  auto open = [this](const std::string& button, const std::string& pop) {
    Settle(1.5);
    return TapInChapter(button) && WaitFor([&] { return PopOpen(pop); }, 3) && (Settle(1), true);
  };
  // `item` selected in the bag (once), then the object at `path` of the chapter (or of the world) tapped.
  auto use = [this](const std::string& item, const std::string& path) {
    Window_Main* main = Window_Main::GetWindow();
    BagItem* selected = main ? main->m_SelectedItem() : nullptr;
    const bool already = selected && selected->m_Info() && selected->m_Info()->m_ItemName == item;
    if (!already && !TapBagItem(item)) return false;
    Settle(0.5);
    // A close-up's part is looked up under the close-up's name (a bag pop-up leaves the panel).
    const size_t slash = path.find('/');
    engine::GameObject* pop = slash == std::string::npos ? nullptr : world_.Find(path.substr(0, slash));
    if (pop && pop->activeInHierarchy()) return TapObject(pop->FindPath(path.substr(slash + 1)));
    return TapInChapter(path) || TapPath(path);
  };
  auto topText = [this](const char* id) { return TopTextShows(id); };
  auto in = [this](const std::string& pop, const std::string& path) {
    engine::GameObject* go = world_.Find(pop);
    return go ? go->FindPath(path) : nullptr;
  };
  auto drag = [this](engine::GameObject* space, const std::vector<engine::Vector2>& points) {
    return DragThrough(space, points);
  };
  auto polar = [](float radius, float degrees) {
    const float r = degrees / 57.29578f;
    return engine::Vector2{radius * std::cos(r), radius * std::sin(r)};
  };
  // Taps the named parts of the open lock `lock` in turn.
  auto taps = [this](const std::string& lock, std::initializer_list<const char*> parts) {
    return TapLockParts(lock, std::vector<std::string>(parts.begin(), parts.end()));
  };
  // The panels from the first street to the bookstore, in the order their buttons join them.
  static const char* const kWalk[] = {"M2_1_Street1",       "M2_2_Street2",       "M2_3_Street3",     "M2_4_Street4",
                                      "M2_5_Park1",         "M2_6_Park2",         "M2_7_Park3",       "M2_8_Park4",
                                      "M2_9_LivingRoom1",   "M2_10_LivingRoom2",  "M2_11_StorageRoom1",
                                      "M2_12_StorageRoom2", "M2_13_Basement1",    "M2_14_Basement2",  "M2_15_BookStore1",
                                      "M2_16_BookStore2"};
  std::vector<Step> steps;
  auto add = [&](Step step) { steps.push_back(std::move(step)); };
  auto walk = [&](int from, int to) {
    const int dir = from < to ? 1 : -1;
    for (int i = from; i != to; i += dir) add(go(kWalk[i], dir > 0 ? "Btn_Next" : "Btn_Back", kWalk[i + dir]));
  };
  auto lampBox = [&](int answer, bool firstParagraph) {
    add({"the park's lamp box", [&] {
           if (!open("M2_5_Park1/Btn_Lamps", "M2_ParkLight")) return false;
           for (const char* lamp : {"M2_LampSwitchA", "M2_LampSwitchC"}) {
             if (!TapPath(lamp)) return false;
             Frames(0.5);
           }
           return done("M2_ParkLight", 3);
         }});
    add({answer == 0 ? "the lamp box's thread read on the phone, the first answer taken"
                     : "the lamp box's thread read on the phone, the second answer taken",
         [this, answer] { return ReadThread("zhou", "2_msg", answer); }});
    add({firstParagraph ? "the lamp box closed, its paragraph" : "the lamp box closed", [&, firstParagraph] {
           return CloseBagPop() && (!firstParagraph || seen("2_013", 10));
         }});
  };
  auto carFuel = [&] {
    add({"the car opened with its key: the fuel", [&] {
           return open("M2_3_Street3/Btn_Car", "M2_CarKeyPop") && TapPath("M2_FuelCap") && done("M2_Fuel", 2) &&
                  CloseBagPop();
         }});
  };
  auto generator = [&] {
    add({"the generator started with the car's fuel", [&] {
           return TapInChapter("M2_14_Basement2/M2_PullRod") && done("M2_Generator", 5) && (Settle(3.5), true);
         }});
  };

  add({"the wick and the matches in the lighthouse", [&] {
         Settle(1);
         return Take("M2_WickOnShelf", "M2_Wick") && Take("M2_MatchesOnShelf", "M2_Matches");
       }});
  if (second)
    add({"a bare match tried in the dark lamp room", [&] {
           if (!TapInChapter("M2_2_Lighthouse/Btn_Scene") || !WaitFor([&] { return PopOpen("M2_Lamproom"); }, 4))
             return false;
           Settle(1.5);
           if (!use("M2_Matches", "M2_LampDark") || !WaitFor([&] { return topText("M2_Tip_Unlit"); }, 2) ||
               DataMgr::IsDo("2_LanternLit"))
             return false;
           return TapInChapter("M2_Lamproom/Btn_Back") && WaitFor([&] { return !PopOpen("M2_Lamproom"); }, 4);
         }});
  add(go("M2_2_Lighthouse", "Btn_Back", "M2_1_Pier"));
  add({"the lantern in the pier's drawer", [&] {
         return open("M2_1_Pier/Drawer", "M2_DrawerPop") && Take("M2_LanternInDrawer", "M2_Lantern") && CloseByBackLayer();
       }});
  add({"the lantern compounded with the wick and the matches", [&] {
         return Compound({"M2_Lantern", "M2_Wick", "M2_Matches"}, "M2_Light", "M2_Wick");
       }});
  add(go("M2_1_Pier", "Btn_Next", "M2_2_Lighthouse"));
  add({"the lamp room lit with the lantern", [&] {
         if (!TapInChapter("M2_2_Lighthouse/Btn_Scene") || !WaitFor([&] { return PopOpen("M2_Lamproom"); }, 4))
           return false;
         Settle(1.5);
         return use("M2_Light", "M2_LampDark") && done("2_LanternLit", 4);
       }});
  add({"the control box: the fuse and the first mate's car key", [&] {
         Settle(1.5);
         return TapPath("M2_ControlBox") && done("2_ClimbTower", 20) && (Settle(2), true);
       }});
  if (second)
    add({"the logbook read by lantern light", [&] {
           return Take("M2_LogbookOnDesk", "M2_Logbook") && done("M2_TakeLogbook", 2);
         }});
  add({"the lamp room left", [&] {
         return TapInChapter("M2_Lamproom/Btn_Back") && WaitFor([&] { return !PopOpen("M2_Lamproom"); }, 4);
       }});
  add(go("M2_2_Lighthouse", "Btn_Next", "M2_3_Cliff"));
  add({"the ship on the reef: the redrawn course", [&] {
         return TapInChapter("M2_3_Cliff/M2_Wreck") && done("M2_Wreck", 10);
       }});
  add(go("M2_3_Cliff", "Btn_Back", "M2_2_Lighthouse"));
  add(go("M2_2_Lighthouse", "Btn_Back", "M2_1_Pier"));
  if (second) {
    add({"the first mate's boat: its rope untied, its locker opened with his key ring", [&] {
           if (!TapInChapter("M2_1_Pier/M2_Boat") || !done("M2_BoatRope", 5)) return false;
           Settle(1);
           return use("M2_CarKey", "M2_1_Pier/M2_Boat") && done("M2_Boat", 8) &&
                  WaitFor([] { return Window_Main::GetWindow() && Window_Main::GetWindow()->HasItem("M2_Chart"); }, 3);
         }});
    add({"the chart read in its bag pop-up", [&] {
           Settle(1.5);
           if (!TapBagItem("M2_Chart") || !WaitFor([&] { return PopOpen("M2_Chart"); }, 3)) return false;
           Settle(1);
           return TapObject(in("M2_Chart", "Course")) && done("M2_ChartCourse", 5) && (Settle(1), CloseBagPop());
         }});
  }
  add(go("M2_1_Pier", "Btn_Street", "M2_1_Street1"));
  add({"the mail of the first street", [&] { return WaitFor([] { return GameDataManager::HasMailByName("2_mail2"); }, 3); }});
  add(go("M2_1_Street1", "Btn_Next", "M2_2_Street2"));
  if (second)
    add({"the traffic light's close-up: the first mate's car last night", [&] {
           return open("M2_2_Street2/Btn_Traffic", "M2_TrafficPop") && done("M2_TrafficSeen", 5) && CloseByBackLayer();
         }});
  add(go("M2_2_Street2", "Btn_Next", "M2_3_Street3"));
  if (second)
    add({"the car's trunk opened, its fuel left for later", [&] {
           return open("M2_3_Street3/Btn_Car", "M2_CarKeyPop") && TapPath("M2_CarTrunk") && done("M2_CarTrunk", 2) &&
                  CloseBagPop();
         }});
  else
    carFuel();
  add(go("M2_3_Street3", "Btn_Next", "M2_4_Street4"));
  if (second) {
    add({"the insurer's poster, and the fuse and the logbook handed to Officer Li", [&] {
           if (!TapInChapter("M2_4_Street4/M2_Poster") || !done("M2_Poster", 5) || !seen("2_050", 5)) return false;
           Settle(1);
           if (!use("M2_Fuse", "M2_4_Street4/M2_PoliceCar") || !done("M2_GiveFuse", 5)) return false;
           Settle(1);
           return use("M2_Logbook", "M2_4_Street4/M2_PoliceCar") && done("M2_Evidence", 5);
         }});
    add({"the chart leaves the bag with the evidence", [&] {
           Settle(1);
           if (!TapBagItem("M2_Chart") || !WaitFor([&] { return PopOpen("M2_Chart"); }, 3)) return false;
           Settle(1);
           return CloseBagPop() &&
                  WaitFor([] { return Window_Main::GetWindow() && !Window_Main::GetWindow()->HasItem("M2_Chart"); }, 3);
         }});
  }
  add(go("M2_4_Street4", "Btn_Next", "M2_5_Park1"));
  if (!second) lampBox(0, true);
  walk(4, 5);
  if (second)
    add({"the park's town map slid together (its small finished map beside it)", [&] {
           return open("M2_6_Park2/Btn_Map", "M2_ParkMap") && taps("M2_ParkMap", {"Tile2", "Tile4", "Tile1", "Tile2"}) &&
                  done("M2_ParkMap", 3) && seen("2_060", 8) && CloseBagPop();
         }});
  walk(5, 7);
  if (second)
    add({"the bell refuses the burnt fuse", [&] {
           if (!use("M2_Fuse", "M2_8_Park4/M2_Bell") || !seen("2_020", 8) || DataMgr::IsDo("M2_Bell")) return false;
           Settle(1);
           // Another item in hand, so that the bell may ring.
           return TapBagItem("M2_Light") && (Settle(0.5), true);
         }});
  add({"the window, and the bell", [&] {
         if (!TapInChapter("M2_8_Park4/M2_Window") || !seen("2_015", 10)) return false;
         Settle(1);
         return TapInChapter("M2_8_Park4/M2_Bell") && done("M2_Bell", 10) && (Settle(1), true);
       }});
  if (second) {
    add(go("M2_8_Park4", "Btn_Back", "M2_7_Park3"));
    add(go("M2_7_Park3", "Btn_Next", "M2_8_Park4"));
    add({"the park's cat paragraph: only paw prints left", [&] { return seen("2_021", 8) && done("M2_CatOp", 3); }});
  }
  add({"the window again", [&] { return TapInChapter("M2_8_Park4/M2_Window") && done("M2_Window", 10); }});
  add(go("M2_8_Park4", "Btn_Next", "M2_9_LivingRoom1"));
  add({"the old man's witness", [&] { return done("M2_TaskOp", 20); }});
  if (second) {
    add({"the old man asked before the power is back", [&] {
           Settle(1);
           return TapInChapter("M2_9_LivingRoom1/M2_OldMan") && seen("2_023", 8) && !DataMgr::IsDo("M2_OldMan");
         }});
    add({"the television's news", [&] {
           return open("M2_9_LivingRoom1/Btn_TV", "M2_TVPop") && TapPath("M2_TVKnob") && done("M2_TVNews", 8) &&
                  CloseByBackLayer();
         }});
  }
  walk(8, 10);
  add({"the crowbar, and the wooden box prised open: the insurance", [&] {
         return Take("M2_CrowbarByDoor", "M2_Crowbar") && TapInChapter("M2_11_StorageRoom1/Btn_Box") &&
                done("2_OpenWarehouse", 10);
       }});
  if (second)
    add({"the keeper's sea chest: each ring turned until its notch is at the bar, the bar pushed in", [&] {
           return open("M2_11_StorageRoom1/Btn_SeaChest", "M2_SeaChest") &&
                  taps("M2_SeaChest", {"Ring1", "Ring1", "Ring2", "BarButton"}) && done("M2_SeaChest", 3) &&
                  seen("2_062", 8) && CloseBagPop();
         }});
  add(go("M2_11_StorageRoom1", "Btn_Next", "M2_12_StorageRoom2"));
  if (second)
    add({"the duct's screw turned with the car key, the duct opened", [&] {
           return open("M2_12_StorageRoom2/Btn_Duct", "M2_DuctPop") && use("M2_CarKey", "M2_DuctScrew") &&
                  done("M2_DuctScrew", 5) && CloseByBackLayer() && done("M2_DuctEnd", 5);
         }});
  add(go("M2_12_StorageRoom2", "Btn_Next", "M2_13_Basement1"));
  if (second)
    add({"the tree hole, and the glove seen by lantern light", [&] {
           return open("M2_13_Basement1/Btn_TreeHole", "M2_TreeHolePop") && seen("2_025", 8) && TapPath("M2_Glove") &&
                  done("M2_Glove", 8) && CloseByBackLayer();
         }});
  add(go("M2_13_Basement1", "Btn_Next", "M2_14_Basement2"));
  if (second) {
    add({"the generator pulled without fuel", [&] {
           return TapInChapter("M2_14_Basement2/M2_PullRod") && WaitFor([&] { return topText("M2_Tip_Fuel"); }, 3) &&
                  !DataMgr::IsDo("M2_Generator") && (Settle(1), true);
         }});
    walk(13, 9);
    add({"the old photo hung in the empty frame", [&] {
           return open("M2_10_LivingRoom2/Btn_Frame", "M2_Frame") &&
                  use("M2_Photo", "M2_Frame/Slot0") && done("M2_Frame", 3) && seen("2_061", 8) &&
                  CloseBagPop();
         }});
    walk(9, 4);
    add({"the cat has left the park", [&] {
           engine::GameObject* cat = Now() ? Now()->gameObject()->FindPath("M2_5_Park1/Cat") : nullptr;
           return cat && !cat->activeSelf();
         }});
    walk(4, 2);
    carFuel();
    walk(2, 13);
  }
  generator();
  add(go("M2_14_Basement2", "Btn_Next", "M2_15_BookStore1"));
  if (second)
    add({"the light switch before the breaker: its error mark and paragraph", [&] {
           return TapInChapter("M2_15_BookStore1/M2_LightSwitch") && seen("2_027", 8) && !DataMgr::IsDo("M2_LightOn") &&
                  (Settle(1), true);
         }});
  add({"the breaker, then the light", [&] {
         if (!TapInChapter("M2_15_BookStore1/M2_Breaker") || !done("M2_Circle", 10)) return false;
         Settle(1);
         return TapInChapter("M2_15_BookStore1/M2_LightSwitch") && done("M2_LightOn", 10);
       }});
  add(go("M2_15_BookStore1", "Btn_Next", "M2_16_BookStore2"));
  if (second)
    add({"the statue looked at before the note", [&] {
           return open("M2_16_BookStore2/Btn_Statue", "M2_StatuePop") && TapObject(in("M2_StatuePop", "Btn_Check")) &&
                  (Settle(1), PopOpen("M2_StatuePop")) && CloseByBackLayer();
         }});
  add({"the lit bookshelf and the note behind it", [&] {
         if (!open("M2_16_BookStore2/Btn_Shelf", "M2_BookshelfPop") || !seen("2_028", 10)) return false;
         Settle(1);
         return TapPath("M2_HiddenNote") && done("2_Result", 20) && (Settle(2), CloseByBackLayer());
       }});
  if (second) {
    add({"the statue after the note: it closes by itself", [&] {
           return open("M2_16_BookStore2/Btn_Statue", "M2_StatuePop") && TapObject(in("M2_StatuePop", "Btn_Check")) &&
                  WaitFor([&] { return !PopOpen("M2_StatuePop"); }, 3);
         }});
    add({"the stopped clock set to the note's hour, eight", [&] {
           // The hour hand lies on the minute hand at twelve; it is taken below the minute hand's tip.
           return open("M2_16_BookStore2/Btn_Clock", "M2_Clock") &&
                  drag(in("M2_Clock", "Dial"), {polar(50, 90), polar(80, 160), polar(80, 225)}) &&
                  done("M2_Clock", 3) && seen("2_063", 8) && CloseBagPop();
         }});
    add({"the torn page pieced together on its outline", [&] {
           if (!open("M2_16_BookStore2/Btn_Pages", "M2_Pages")) return false;
           engine::GameObject* lock = world_.Find("M2_Pages");
           for (const char* piece : {"Piece1", "Piece2"}) {
             auto* rect = lock ? engine::RectTransform::Of(lock->FindChild(piece)) : nullptr;
             auto* part = lock ? lock->FindChild(piece)->GetComponent<JigsawPart>() : nullptr;
             if (!rect || !part || !drag(lock, {rect->anchoredPosition(), part->m_RegionPos})) return false;
           }
           return done("M2_Pages", 3) && seen("2_064", 8) && CloseBagPop();
         }});
  }
  add({"the clue board reasoned on the phone: both inferences and the truth", [&] {
         return ReasonBoard() && done("M2_Truth", 10);
       }});
  if (second) {
    walk(15, 8);
    add({"the doll lit now the power is back, and the old man's whole story", [&] {
           return done("M2_DollOp", 5) && TapInChapter("M2_9_LivingRoom1/M2_OldMan") && seen("2_024", 10);
         }});
    walk(8, 4);
    add({"the second lamp paragraph, the first counted as seen", [&] {
           return seen("2_014", 8) && DataMgr::IsDo("WatchChat2_013");
         }});
    lampBox(1, false);
    walk(4, 15);
  }
  // The end operation tapped: the ending the meters choose plays, then the replay dialog.
  auto ending = [&](const std::string& name) {
    add({name, [this] {
           Settle(1);
           if (!TapInChapter("M2_16_BookStore2/M2_End")) return false;
           MissionBase* now = Now();
           engine::GameObject* end = now ? now->gameObject()->FindPath("M2_16_BookStore2/M2_End") : nullptr;
           M2EndOp* op = end ? end->GetComponent<M2EndOp>() : nullptr;
           WindowManager* wm = WindowManager::Instance();
           auto* chat = wm ? dynamic_cast<Window_Chat*>(wm->FindWindow(WindowName::Window_Chat)) : nullptr;
           if (!op || !chat || !Window_Chat::isOpen) return false;
           const bool sense = GameDataManager::GetSumSensibility() < GameDataManager::GetSumSense();
           const std::string& expected = sense ? op->m_SenseEnd : op->m_SensibilityEnd1;
           say_(std::string("  the ") + (sense ? "Sense" : "Sensibility") + " ending: " + chat->m_ParagraphId);
           if (chat->m_ParagraphId != expected) return false;
           return WaitFor([&] {
             WindowBase* cw = wm->FindWindow(WindowName::Window_CW);
             return cw && cw->gameObject()->activeInHierarchy() && world_.Find("Btn_No");
           }, 60);
         }});
  };
  ending("the ending the meters choose");
  if (second) {
    // The replay: both threads read again from their start, the first answers taken this time.
    add({"Yes at the replay dialog", [&] { return ReplayYes("M2_16_BookStore2"); }});
    add({"the cut's thread read again, the first answer taken", [&] { return ReadThread("zhou", "2_002", 0); }});
    add({"the lamp box's thread read again, the first answer taken", [&] { return ReadThread("zhou", "2_msg", 0); }});
    ending("the ending the answers chosen again choose");
  }
  add({"No at the replay dialog", [&] { return TapPath("Btn_No"); }});
  add({"the notice page", [&] {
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
         return WaitFor([&] {
           Window_Notice* page = findNotice();
           engine::Text* text = page ? page->m_NoticeText.Get() : nullptr;
           return text && text->text == expected;
         }, 10);
       }});
  return RunList(steps, "");
}

bool ChapterPlay::RunUntilPanel(const std::string& panel) { return RunSteps(panel); }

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
  // The mails, each with its state (0 unopened, 1 opened).
  out << "\nmails:";
  if (const auto* mails = GameDataManager::GetArcMailData())
    for (const auto& [id, state] : *mails) out << ' ' << id << '=' << state;
  // The clue board: each clue and inference with its state (0 unread, 1 read), and the result.
  // Clues and inferences share their ids, so each family has its own line.
  out << "\nboard clues:";
  if (const auto* clues = GameDataManager::GetArcClues())
    for (const auto& [id, state] : *clues) out << ' ' << id << '=' << state;
  out << "\nboard inferences:";
  if (const auto* inferences = GameDataManager::GetArcInference())
    for (const auto& [id, state] : *inferences) out << ' ' << id << '=' << state;
  const std::string result = "R" + std::to_string(chapter) + "001";
  out << "\nboard result:";
  if (GameDataManager::HaveResult(result)) out << ' ' << result << '=' << (GameDataManager::ResultIsDo(result) ? 1 : 0);
  if (chapter == 1) {
    out << "\ntutorial:";
    for (const char* key : kTutorialKeys) out << ' ' << key << '=' << GameDataManager::GetSetttingData(key, "");
  }
  const std::string n = std::to_string(chapter);
  out << "\nsettings: CompletedChapter" << n << '=' << GameDataManager::GetSetttingData("CompletedChapter" + n, "")
      << " UnlockChapter" << n << '=' << GameDataManager::GetSetttingData("UnlockChapter" + n, "")
      << " NowChapter=" << DataMgr::NowChapter() << " exit scene=" << DataMgr::ExitSceneName();
  return out.str();
}
