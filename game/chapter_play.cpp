// Playing a chapter as a person does, by its road tables. Sections, in file order (each opens
// with a "// ----" line):
//   helpers                              Now, Split, Number, Seconds, OnDisk, ParsePartToken
//   conditions and the check             ChapterPlay::ConditionKinds, ParseOutcome, Holds, AllHold,
//                                        CheckRows, CheckTable, CheckRoads
//   the runner                           RunChapter2Opening, RunTable, Resolve, TapWhenShown,
//                                        DoGesture, DoStep
//   waiting and answering                WindowOpen, CurrentPanel, AnswerWhatBlocks, WaitFor,
//                                        Settle, NoteReached, IntoTheChapter
//   the bag                              TapBagItem, Hold, EmptyHand, Compound
//   touches inside locks and drags       TapLockParts, DragThrough, DragOnto
//   what the screen and the sounds tell  Legible, ShownOn, ReadMarks
//   the phone                            ReadThread, TapThroughDialogue, ReadDetail, ReasonBoard,
//                                        SkipTutorial
//   the state                            WhatBlocks, SavedState
#include "game/chapter_play.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/test_driver.h"
#include "foundation/number_text.h"
#include "gamedata/chapter_archives.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "gamedata/template_data.h"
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
#include "scenes/chapter1/m1_guide.h"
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

// ---- helpers ------------------------------------------------------------------------------

namespace {
constexpr double kFrame = 1.0 / 60.0;
// A step's time unless its table sets one.
constexpr double kStepSeconds = 20;

// The chapter's keys a finished road leaves, and the tutorial's.
const std::vector<const char*> kRoadKeys = {"1_EnterStudy", "1_FindKey",    "1_OpenDrawer", "1_CellarDoor",
                                            "1_LampLit",    "1_OpenCellar", "1_Result",     "M1_TakeNote",
                                            "1_TakeLamp",   "M1_StartAnim", "M1_EndAnim",   "First_M1"};
const std::vector<const char*> kRoad2Keys = {
    "2_ArriveHarbor", "2_LanternLit", "2_ClimbTower",    "M2_Fuel",    "M2_ParkLight", "M2_Bell",
    "M2_Window",      "M2_TaskOp",    "M2_Generator",    "M2_Breaker", "M2_Circle",    "M2_LightOn",
    "2_Result",       "M2_Wreck",     "2_OpenWarehouse", "Get_2_1",    "Get_2_2",      "Get_R2001",
    "M2_Inferred",    "M2_Truth",     "M2_StartAnim",    "M2_EndAnim", "First_M2"};
const char* const kTutorialKeys[] = {"M1_PhoneMailGuide", "M1_Guide1",         "M1_Guide2", "M1_Guide3",
                                     "M1_Guide4",         "M1_Guide5",         "M1_Guide6", "M1_ClueGuide",
                                     "M1_PhoneChatGuide", "M1_PhoneChatGuide2"};

// Four strokes to and fro, a brush's width apart, over a 200-point square picture to wipe.
const std::vector<engine::Vector2> kWipe = {{-90, -75}, {90, -75}, {90, -25}, {-90, -25},
                                            {-90, 25},  {90, 25},  {90, 75},  {-90, 75}};
// Along the garden wall.
const std::vector<engine::Vector2> kTelescope = {{0, 0}, {60, 0}};
// The clock's hour hand from twelve (taken below the minute hand's tip) round to eight:
// points at 50 and 80 units from the dial's centre, at 90, 160 and 225 degrees.
const std::vector<engine::Vector2> kEight = {{0, 50}, {-75.18f, 27.36f}, {-56.57f, -56.57f}};

MissionBase* Now() {
  MissionManager* m = MissionManager::Instance();
  return m ? m->m_MissionNow.Get() : nullptr;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) {
    const size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
    if (a != std::string::npos) out.push_back(part.substr(a, b - a + 1));
  }
  return out;
}

int Number(const std::string& text, int fallback) {
  const auto n = Quorvan::Core::NumberText::Read<int32_t>(text, Quorvan::Core::NumberRule::Exact);
  return n ? *n : fallback;
}

double Seconds(const std::string& text, double fallback) {
  const auto n = Quorvan::Core::NumberText::Read<double>(text, Quorvan::Core::NumberRule::Exact);
  return n && *n >= 0 ? *n : fallback;
}

bool Shows(engine::GameObject* go) { return go && go->activeInHierarchy(); }

// The archive T as its save file holds it now (empty when there is none): read for a report
// only, so the game's own archives, and what they keep to write back, stay as they are.
template <class T>
T OnDisk(const std::string& fileName) {
  const std::string text = FileManager::ReadFile(fileName);
  if (text.empty()) return T{};
  return Quorvan::Core::JsonUtil::FromJson<T>(text, fileName).value_or(T{});
}

// One token of a row's lock parts (the lock parts' table in chapter_roads.h).
struct PartToken {
  enum class Kind { Once, Times, TimesRead, UntilShows, PerEntry };
  Kind kind = Kind::Once;
  std::string part;    // the part, or the start of the parts' names (PerEntry)
  int times = 1;       // Times
  std::string answer;  // TimesRead, UntilShows, PerEntry: the answer read before
  int index = -1;      // TimesRead, UntilShows: its entry
};

// "$name[i]": the answer and its entry.
bool ParseEntry(const std::string& ref, PartToken& out) {
  const size_t open = ref.find('['), close = ref.find(']');
  if (ref.size() < 2 || ref[0] != '$' || open == std::string::npos || close != ref.size() - 1 || open < 2) return false;
  out.answer = ref.substr(1, open - 1);
  out.index = Number(ref.substr(open + 1, close - open - 1), -1);
  return out.index >= 0;
}

std::optional<PartToken> ParsePartToken(const std::string& token, std::string& why) {
  PartToken t;
  const size_t dollar = token.find('$'), star = token.find('*'), equals = token.find('=');
  auto refuse = [&](const std::string& what) -> std::optional<PartToken> {
    why = what + " in " + token;
    return std::nullopt;
  };
  if (star != std::string::npos) {
    t.part = token.substr(0, star);
    const std::string count = token.substr(star + 1);
    if (!count.empty() && count[0] == '$') {
      t.kind = PartToken::Kind::TimesRead;
      if (!ParseEntry(count, t)) return refuse("no answer's entry");
    } else {
      t.kind = PartToken::Kind::Times;
      t.times = Number(count, -1);
      if (t.times < 0) return refuse("no count");
    }
  } else if (equals != std::string::npos) {
    t.kind = PartToken::Kind::UntilShows;
    t.part = token.substr(0, equals);
    if (!ParseEntry(token.substr(equals + 1), t)) return refuse("no answer's entry");
  } else if (dollar != std::string::npos) {
    t.kind = PartToken::Kind::PerEntry;
    t.part = token.substr(0, dollar);
    t.answer = token.substr(dollar + 1);
    if (t.answer.empty()) return refuse("no answer named");
  } else {
    t.part = token;
  }
  if (t.part.empty()) return refuse("no part named");
  return t;
}
}  // namespace

// ---- conditions and the check -------------------------------------------------------------

namespace {
// What a condition's argument must be; the up-front check reads it so.
enum class ArgKind {
  None,    // no argument: "nopop"
  Text,    // any text but the empty one: "done:KEY"
  Number,  // a number of 0 or more: "within:30"
  Window,  // a WindowName: "window:Window_CW"
  Answer,  // NAME=N: "answer:tag=1"
  Shown,   // PATH=TEXTID: "shows:Text=130"
  Camera,  // nothing, or "camera": "moved", "moved:camera"
};

// Why `arg` is not an argument of the kind, or "" when it is; `colon` says whether one was given.
std::string ArgFault(ArgKind kind, const std::string& arg, bool colon) {
  auto pair = [&](const char* form) -> std::string {
    const size_t eq = arg.find('=');
    return eq == std::string::npos || eq == 0 || eq + 1 == arg.size() ? std::string("takes ") + form : "";
  };
  switch (kind) {
    case ArgKind::None: return colon ? "takes no argument" : "";
    case ArgKind::Text: return arg.empty() ? "needs an argument" : "";
    case ArgKind::Number: {
      const auto n = Quorvan::Core::NumberText::Read<double>(arg, Quorvan::Core::NumberRule::Exact);
      return n && *n >= 0 ? "" : "takes a number of 0 or more, not \"" + arg + "\"";
    }
    case ArgKind::Window: return engine::EnumFromString<WindowName>(arg) ? "" : "names no window: \"" + arg + "\"";
    case ArgKind::Answer: {
      const std::string form = pair("NAME=N");
      return !form.empty() || Number(arg.substr(arg.find('=') + 1), -1) >= 0 ? form : "takes NAME=N, N a count";
    }
    case ArgKind::Shown: return pair("PATH=TEXTID");
    case ArgKind::Camera: return arg.empty() || arg == "camera" ? "" : "takes nothing or \"camera\"";
  }
  return "";
}
}  // namespace

// A condition of a step's `then` (the table of conditions in chapter_roads.h): its name, its
// argument's kind, and what makes it hold; the step options hold nothing.
struct ChapterPlay::ConditionKind {
  const char* name;
  ArgKind arg;
  bool (*holds)(const ChapterPlay& play, const Outcome& outcome, const std::string& arg);
};

struct ChapterPlay::Condition {
  const ConditionKind* kind = nullptr;
  std::string arg;
  bool negate = false;
};

// What must follow a step, parsed from its `then`, and what the step's object and the camera
// were before it (for "moved").
struct ChapterPlay::Outcome {
  std::vector<Condition> all;
  std::vector<std::string> reach;
  double within = kStepSeconds;
  double settle = -1;  // unset: the gesture's own
  engine::GameObject* object = nullptr;
  engine::Vector3 objectAt, cameraAt;
};

const std::vector<ChapterPlay::ConditionKind>& ChapterPlay::ConditionKinds() {
  using A = ArgKind;
  using P = const ChapterPlay&;
  using O = const Outcome&;
  using S = const std::string&;
  static const std::vector<ConditionKind> kinds = {
      {"done", A::Text, [](P, O, S a) { return DataMgr::IsDo(a); }},
      {"seen", A::Text, [](P, O, S a) { return DataMgr::IsDo("WatchChat" + a); }},
      {"item", A::Text,
       [](P, O, S a) {
         Window_Main* main = Window_Main::GetWindow();
         return main && main->HasItem(a);
       }},
      {"mail", A::Text, [](P, O, S a) { return GameDataManager::HasMailByName(a); }},
      {"setting", A::Text, [](P, O, S a) { return GameDataManager::GetSetttingData(a, false); }},
      {"flag", A::Text, [](P, O, S a) { return DataMgr::GetBool(a, false); }},
      {"open", A::Text, [](P p, O, S a) { return Shows(p.Resolve(a)); }},
      {"gone", A::Text,
       [](P, O, S a) {
         MissionBase* now = Now();
         engine::GameObject* go = now ? now->gameObject()->FindPath(a) : nullptr;
         return go && !go->activeSelf();
       }},
      {"panel", A::Text, [](P p, O, S a) { return p.CurrentPanel() == a; }},
      {"window", A::Window,
       [](P p, O, S a) {
         const auto w = engine::EnumFromString<WindowName>(a);
         return w && p.WindowOpen(static_cast<int>(*w));
       }},
      {"tip", A::Text, [](P p, O, S a) { return p.TopTextShows(a); }},
      {"shows", A::Shown,
       [](P p, O, S a) {
         const size_t eq = a.find('=');
         engine::GameObject* go = p.Resolve(a.substr(0, eq));
         auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
         LanguageManager* lang = LanguageManager::Instance();
         return text && lang && text->text == lang->GetText(a.substr(eq + 1));
       }},
      {"chapter", A::Number,
       [](P, O, S a) {
         MissionBase* now = Now();
         return now && static_cast<int>(now->m_MissionName) == Number(a, 0);
       }},
      {"nowchapter", A::Number, [](P, O, S a) { return DataMgr::NowChapter() == Number(a, 0); }},
      {"nopop", A::None, [](P, O, S) { return !PopMgr::Instance() || PopMgr::Instance()->ISInMainBg(); }},
      {"nobag", A::None, [](P p, O, S) { return !Shows(p.world_.Find("BagPopMask")); }},
      {"nodialogue", A::None, [](P, O, S) { return !Window_Chat::isOpen; }},
      {"notice", A::Text,
       [](P, O, S a) {
         WindowManager* wm = WindowManager::Instance();
         auto* page = wm ? dynamic_cast<Window_Notice*>(wm->FindWindow(WindowName::Window_Notice)) : nullptr;
         engine::Text* text = page ? page->m_NoticeText.Get() : nullptr;
         LanguageManager* lang = LanguageManager::Instance();
         return text && lang && text->text == lang->GetText(a);
       }},
      {"moved", A::Camera,
       [](P, O then, S a) {
         if (a == "camera") {
           UIRoot* root = UIRoot::Instance();
           engine::Transform* camera = root ? root->Camera2.Get() : nullptr;
           return camera && camera->localPosition() != then.cameraAt;
         }
         return then.object && then.object->transform()->localPosition() != then.objectAt;
       }},
      {"answer", A::Answer,
       [](P p, O, S a) {
         const size_t eq = a.find('=');
         auto it = p.answers_.find(a.substr(0, eq));
         return it != p.answers_.end() && static_cast<int>(it->second.size()) == Number(a.substr(eq + 1), -1);
       }},
      // The step options.
      {"reach", A::Text, nullptr},
      {"within", A::Number, nullptr},
      {"settle", A::Number, nullptr},
  };
  return kinds;
}

ChapterPlay::Outcome ChapterPlay::ParseOutcome(const std::string& text, std::vector<std::string>* faults) {
  Outcome outcome;
  const auto& kinds = ConditionKinds();
  auto fault = [&](const std::string& what) {
    if (faults) faults->push_back(what);
  };
  for (const std::string& part : Split(text, ';')) {
    const size_t colon = part.find(':');
    std::string name = part.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : part.substr(colon + 1);
    const bool negate = !name.empty() && name[0] == '!';
    if (negate) name.erase(0, 1);
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const ConditionKind& k) { return name == k.name; });
    if (kind == kinds.end()) {
      fault("unknown condition \"" + name + "\"");
      continue;
    }
    if (const std::string bad = ArgFault(kind->arg, arg, colon != std::string::npos); !bad.empty()) {
      fault(name + " " + bad);
      continue;
    }
    if (!kind->holds && negate) fault("the step option " + name + " cannot be negated");
    if (name == "reach") outcome.reach.push_back(arg);
    else if (name == "within") outcome.within = Seconds(arg, kStepSeconds);
    else if (name == "settle") outcome.settle = Seconds(arg, 1);
    else outcome.all.push_back({&*kind, arg, negate});
  }
  return outcome;
}

bool ChapterPlay::Holds(const Outcome& outcome, const Condition& c) const {
  return c.kind->holds(*this, outcome, c.arg) != c.negate;
}

bool ChapterPlay::AllHold(const Outcome& outcome) const {
  return std::all_of(outcome.all.begin(), outcome.all.end(), [&](const Condition& c) { return Holds(outcome, c); });
}

namespace {
// What a gesture takes: an object, an argument (`with`), both, or neither.
struct GestureUse {
  Gesture gesture;
  const char* name;
  bool object;
  bool with;  // Hand's `with` may be empty (the hand emptied)
};
constexpr GestureUse kGestureUses[] = {
    {Gesture::Wait, "Wait", false, false},
    {Gesture::Tap, "Tap", true, false},
    {Gesture::TapIf, "TapIf", true, false},
    {Gesture::TapUntil, "TapUntil", true, true},
    {Gesture::Use, "Use", true, true},
    {Gesture::Hand, "Hand", false, false},
    {Gesture::Bag, "Bag", true, false},
    {Gesture::Parts, "Parts", true, true},
    {Gesture::Drag, "Drag", true, true},
    {Gesture::DragOnto, "DragOnto", true, true},
    {Gesture::Compound, "Compound", false, true},
    {Gesture::Thread, "Thread", true, true},
    {Gesture::Board, "Board", false, false},
    {Gesture::Read, "Read", true, true},
    {Gesture::Marks, "Marks", true, true},
    {Gesture::Skip, "Skip", false, false},
    {Gesture::Close, "Close", false, false},
    {Gesture::CloseBag, "CloseBag", false, false},
};

}  // namespace

std::vector<std::string> ChapterPlay::CheckRows(const std::string& name, const std::vector<RoadStep>& steps,
                                                AnswersRead& read) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < steps.size(); ++i) {
    const RoadStep& step = steps[i];
    auto fault = [&](const std::string& what) {
      faults.push_back(name + ", row " + std::to_string(i + 1) + " (\"" + step.says + "\"): " + what);
    };
    std::vector<int> roads;
    if (step.road == 0) roads = {1, 2};
    else if (step.road == 1 || step.road == 2) roads = {step.road};
    else fault("no road " + std::to_string(step.road) + " (0 both, 1 or 2)");
    if (step.says.empty()) fault("says nothing");
    const auto use = std::find_if(std::begin(kGestureUses), std::end(kGestureUses),
                                  [&](const GestureUse& u) { return u.gesture == step.gesture; });
    if (use == std::end(kGestureUses)) {
      fault("an unknown gesture");
      continue;
    }
    const std::string gesture = use->name;
    if (use->object && step.object.empty()) fault(gesture + " needs an object");
    if (!use->object && !step.object.empty()) fault(gesture + " takes no object (\"" + step.object + "\")");
    if (use->with && step.with.empty()) fault(gesture + " needs its argument");
    if (!use->with && step.gesture != Gesture::Hand && !step.with.empty())
      fault(gesture + " takes no argument (\"" + step.with + "\")");
    auto needAnswer = [&](const std::string& answer, const std::string& where) {
      std::string unread;
      for (int road : roads)
        if (!read[road].contains(answer)) unread += (unread.empty() ? "" : " or ") + std::to_string(road);
      if (!unread.empty())
        fault(where + " enters the answer \"" + answer + "\", which no earlier row of road " + unread + " reads");
    };
    switch (step.gesture) {
      case Gesture::TapUntil:
        if (Seconds(step.with, -1) <= 0)
          fault("TapUntil takes the seconds between its taps, not \"" + step.with + "\"");
        break;
      case Gesture::Drag:
        if (!ChapterPlay::Stroke(step.with)) fault("no stroke \"" + step.with + "\"");
        break;
      case Gesture::Thread: {
        const size_t slash = step.object.find('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == step.object.size())
          fault("a thread is \"contact/thread\", not \"" + step.object + "\"");
        break;
      }
      case Gesture::Parts:
        for (const std::string& token : Split(step.with, ' ')) {
          std::string why;
          const auto part = ParsePartToken(token, why);
          if (!part) fault(why);
          else if (!part->answer.empty()) needAnswer(part->answer, "the lock part " + token);
        }
        break;
      case Gesture::Read:
      case Gesture::Marks:
        for (int road : roads) read[road].insert(step.with);
        break;
      default: break;
    }
    std::vector<std::string> then;
    ParseOutcome(step.then, &then);
    for (const std::string& f : then) fault(f);
    for (const std::string& part : Split(step.then, ';'))
      if (part.rfind("answer:", 0) == 0) needAnswer(part.substr(7, part.find('=') - 7), "the condition " + part);
  }
  return faults;
}

std::vector<std::string> ChapterPlay::CheckTable(const std::string& name, const std::vector<RoadStep>& steps) {
  AnswersRead read;
  return CheckRows(name, steps, read);
}

std::vector<std::string> ChapterPlay::CheckRoads() {
  // The tables in the order a run takes them: an answer read in one is there in the next.
  AnswersRead read;
  std::vector<std::string> faults;
  for (const auto& [name, table] :
       {std::pair<const char*, const std::vector<RoadStep>*>{"chapter 1's road", &chapter_roads::Chapter1()},
        {"chapter 2's opening", &chapter_roads::Chapter2Opening()},
        {"chapter 2's road", &chapter_roads::Chapter2()},
        {"the road from the title", &chapter_roads::FromTheTitle()}}) {
    auto more = CheckRows(name, *table, read);
    faults.insert(faults.end(), more.begin(), more.end());
  }
  return faults;
}

// ---- the runner ---------------------------------------------------------------------------

ChapterPlay::ChapterPlay(engine::World& world, std::function<void()> frame, std::function<void(const std::string&)> say)
    : world_(world), say_(std::move(say)) {
  // Once the world is asked to quit no frame runs: every wait of the road runs out at once, and
  // the step it was in stops it.
  frame_ = [&world, f = std::move(frame)] {
    if (!world.quitRequested()) f();
  };
}

const std::vector<engine::Vector2>* ChapterPlay::Stroke(const std::string& name) {
  if (name == "wipe") return &kWipe;
  if (name == "telescope") return &kTelescope;
  if (name == "eight") return &kEight;
  return nullptr;
}

bool ChapterPlay::Run() { return RunTable(chapter_roads::Chapter1(), ""); }
bool ChapterPlay::RunFromTheTitle() { return RunTable(chapter_roads::FromTheTitle(), ""); }
bool ChapterPlay::RunUntilPanel(const std::string& panel) { return RunTable(chapter_roads::Chapter1(), panel); }
bool ChapterPlay::RunChapter2() { return RunTable(chapter_roads::Chapter2(), ""); }

bool ChapterPlay::RunChapter2Opening(int stopInCutParagraph) {
  const auto& opening = chapter_roads::Chapter2Opening();
  if (stopInCutParagraph < 0) return RunTable(opening, "");
  // The pages and the film, then only frames: the cut's paragraph is left open.
  if (!RunTable({opening[0], opening[1]}, "")) return false;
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
  say_("step " + std::to_string(++number_) + ": the cut up to its paragraph " + std::to_string(stopInCutParagraph));
  for (int i = 0; i < 60 * 60 && cutParagraph() != stopInCutParagraph; ++i) {
    if (i % 20 == 19 && cutParagraph() != stopInCutParagraph) AnswerWhatBlocks();
    frame_();
  }
  if (cutParagraph() == stopInCutParagraph) return true;
  failed_ = "the cut up to the paragraph it stops in";
  return false;
}

bool ChapterPlay::RunTable(const std::vector<RoadStep>& steps, const std::string& stopAtPanel) {
  // Every row of every table is checked before the first step: a bad row fails here, naming
  // itself, rather than when the road reaches it.
  if (!checked_) {
    checked_ = true;
    const std::vector<std::string> faults = CheckRoads();
    for (const std::string& f : faults) say_("the road tables: " + f);
    if (!faults.empty()) {
      failed_ = "the road tables: " + faults.front();
      return false;
    }
  }
  for (const RoadStep& step : steps) {
    if (step.road != 0 && step.road != road_) continue;
    const int n = ++number_;
    if (stopped()) {
      failed_ = step.says;
      say_("step " + std::to_string(n) + " not begun: the road was told to stop");
      return false;
    }
    say_("step " + std::to_string(n) + ": " + step.says);
    why_.clear();
    if (!DoStep(step)) {
      failed_ = step.says;
      if (stopped()) say_("step " + std::to_string(n) + " stopped: the road was told to stop");
      else
        say_("step " + std::to_string(n) + " could not be done: " + step.says + " (" +
             (why_.empty() ? "" : why_ + "; ") + WhatBlocks() + ")");
      return false;
    }
    if (stepDone_) stepDone_(n, step.says);
    if (!stopAtPanel.empty() && CurrentPanel() == stopAtPanel) return true;
  }
  return true;
}

engine::GameObject* ChapterPlay::Resolve(const std::string& path) const {
  if (path.empty()) return nullptr;
  MissionBase* now = Now();
  if (now)
    if (engine::GameObject* go = now->gameObject()->FindPath(path); go && go->activeInHierarchy()) return go;
  // A close-up shows under the interface root while it is open: found by its own name there.
  if (const size_t pop = path.find("/Pop/"); pop != std::string::npos) {
    const std::string rest = path.substr(pop + 5);
    const size_t slash = rest.find('/');
    engine::GameObject* holder = world_.Find(rest.substr(0, slash));
    if (holder && slash == std::string::npos) return holder;
    if (holder)
      if (engine::GameObject* go = holder->FindPath(rest.substr(slash + 1)); go && go->activeInHierarchy()) return go;
  }
  // A bag pop-up's or a window's part: under the active object of the path's first name, as
  // its template names it or as its copy is named.
  if (const size_t slash = path.find('/'); slash != std::string::npos) {
    const std::string first = path.substr(0, slash);
    for (const std::string& name : {first, first + "(Clone)"})
      if (engine::GameObject* holder = world_.Find(name))
        if (engine::GameObject* go = holder->FindPath(path.substr(slash + 1)); go && go->activeInHierarchy()) return go;
  }
  return world_.Find(path);
}

bool ChapterPlay::TapWhenShown(const std::function<engine::GameObject*()>& find, double seconds, bool answer,
                               const std::function<bool()>& enough) {
  engine::UiTestDriver finger(world_, frame_);
  const int frames = std::max(1, static_cast<int>(seconds / kFrame));
  for (int i = 0; i <= frames; ++i) {
    if (enough && enough()) return true;
    engine::GameObject* go = find();
    const engine::UiTestDriver::Aim aim = go ? finger.AimAt(go) : engine::UiTestDriver::Aim{};
    if (aim) return finger.Tap(aim.point);
    why_ = go ? aim.fault : "nothing of the name shows";
    if (i == frames) break;
    if (answer && i % 20 == 19) AnswerWhatBlocks();
    frame_();
  }
  return false;
}

bool ChapterPlay::TapWhenShown(engine::GameObject* go, double seconds, bool answer) {
  engine::Ref<engine::GameObject> ref(go);
  return TapWhenShown([ref] { return ref.Get(); }, seconds, answer);
}

bool ChapterPlay::DoGesture(const RoadStep& step, const Outcome& then, double& settle) {
  const std::string& object = step.object;
  const std::string& with = step.with;
  auto find = [this, object] { return Resolve(object); };
  bool ok = true;
  switch (step.gesture) {
    case Gesture::Wait: settle = 0; break;
    case Gesture::Tap: ok = TapWhenShown(find, then.within); break;
    case Gesture::TapIf: ok = TapWhenShown(find, then.within, true, [&] { return AllHold(then); }); break;
    case Gesture::TapUntil: {
      const double gap = Seconds(with, 1.5);
      ok = false;
      for (double spent = 0; spent < then.within && !ok; spent += gap) {
        if (AllHold(then)) {
          ok = true;
          break;
        }
        engine::GameObject* go = find();
        engine::UiTestDriver finger(world_, frame_);
        if (const auto aim = go ? finger.AimAt(go) : engine::UiTestDriver::Aim{}) finger.Tap(aim.point);
        else why_ = go ? aim.fault : "nothing named " + object + " shows";
        Settle(gap);
      }
      ok = ok || AllHold(then);
      settle = 0;
      break;
    }
    case Gesture::Use: ok = Hold(with) && TapWhenShown(find, then.within); break;
    case Gesture::Hand:
      ok = with.empty() ? EmptyHand() : Hold(with);
      settle = 0.3;
      break;
    case Gesture::Bag: ok = TapBagItem(object); break;
    case Gesture::Parts: ok = TapLockParts(then.object, with); break;
    case Gesture::Drag: {
      const auto* stroke = Stroke(with);
      ok = stroke && WaitFor([&] { return Resolve(object) != nullptr; }, then.within) &&
           DragThrough(Resolve(object), *stroke);
      if (!stroke) why_ = "no stroke " + with;
      break;
    }
    case Gesture::DragOnto: ok = DragOnto(Resolve(object), Resolve(with)); break;
    case Gesture::Compound: ok = Compound(with); break;
    case Gesture::Thread:
      ok = ReadThread(object, with);
      settle = 0;
      break;
    case Gesture::Board:
      ok = ReasonBoard();
      settle = 0;
      break;
    case Gesture::Read: {
      auto* text = then.object ? then.object->GetComponent<engine::Text>() : nullptr;
      if (!text) {
        why_ = object + " holds no text";
        ok = false;
        break;
      }
      if (!Legible(then.object, why_)) {
        ok = false;
        break;
      }
      std::vector<std::string>& digits = answers_[with];
      digits.clear();
      for (char ch : text->VisibleText())
        if (ch >= '0' && ch <= '9') digits.emplace_back(1, ch);
      std::string shown;
      for (const std::string& d : digits) shown += d;
      say_("  read " + shown + " on " + object);
      settle = 0;
      break;
    }
    case Gesture::Marks: {
      std::vector<std::string> marks = ReadMarks(object, then.within);
      ok = !marks.empty();
      std::string shown;
      for (const std::string& m : marks) shown += " " + m;
      if (ok) say_("  read on " + object + "0..:" + shown);
      answers_[with] = std::move(marks);
      settle = 0;
      break;
    }
    case Gesture::Skip: ok = SkipTutorial(); break;
    case Gesture::Close: {
      UIRoot* root = UIRoot::Instance();
      engine::GameObject* back = root ? root->m_Back.Get() : nullptr;
      ok = TapWhenShown(back, then.within);
      break;
    }
    case Gesture::CloseBag: ok = TapWhenShown([this] { return world_.Find("BagPopClose"); }, then.within); break;
  }
  return ok;
}

bool ChapterPlay::DoStep(const RoadStep& step) {
  Outcome then = ParseOutcome(step.then, nullptr);
  then.object = Resolve(step.object);
  if (then.object) then.objectAt = then.object->transform()->localPosition();
  if (UIRoot* root = UIRoot::Instance(); root && root->Camera2) then.cameraAt = root->Camera2->localPosition();
  double settle = 1;
  if (!DoGesture(step, then, settle)) return false;
  switch (step.gesture) {
    case Gesture::Tap:
    case Gesture::TapIf:
    case Gesture::TapUntil:
    case Gesture::Use:
    case Gesture::Drag: NoteReached(step.object); break;
    default: break;
  }
  for (const std::string& r : then.reach) NoteReached(r);
  if (!WaitFor([&] { return AllHold(then); }, then.within)) {
    std::string missing;
    for (const Condition& c : then.all)
      if (!Holds(then, c))
        missing += (missing.empty() ? "" : ", ") + std::string(c.negate ? "!" : "") + c.kind->name + ":" + c.arg;
    why_ = (why_.empty() ? "" : why_ + "; ") + "still missing " + missing;
    return false;
  }
  // A panel entered by a tap: its own fade and its opening paragraph come before the next touch.
  for (const Condition& c : then.all)
    if (std::string(c.kind->name) == "panel" && !c.negate && step.gesture != Gesture::Wait)
      settle = std::max(settle, 2.5);
  Settle(then.settle >= 0 ? then.settle : settle);
  return true;
}

// ---- waiting and answering ----------------------------------------------------------------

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

bool ChapterPlay::AnswerWhatBlocks() {
  UIRoot* root = UIRoot::Instance();
  if (!root) return false;
  engine::UiTestDriver finger(world_, frame_);
  // An open phone is closed first: a hole's tap would reach whatever of it lies beneath.
  Window_Phone* phone = Window_Phone::Instance();
  if (phone && phone->IsOpen && phone->gameObject()->FindPath("Screen/Close")) {
    say_("  the phone: closed");
    return finger.TapOn(phone->gameObject()->FindPath("Screen/Close"));
  }
  Guide* mask = root->m_Guide.Get();
  // Holes pass the tap to what lies beneath: wait until the opening's cover has lifted.
  engine::Image* cover = root->m_Transition.Get();
  const bool covered = cover && cover->gameObject()->activeInHierarchy();
  if (mask && mask->gameObject()->activeInHierarchy() && !covered) {
    auto* rect = engine::RectTransform::Of(mask->gameObject());
    const engine::Vector3 world = rect->TransformPoint({mask->m_TargetPos.x, mask->m_TargetPos.y, 0});
    const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(nullptr, world);
    say_("  tutorial: " + std::string(mask->m_GuideType == 1 ? "drag" : "tap") + " in the hole of " +
         mask->m_OperationName);
    // The lit circle is what a person sees and touches; the mask hands the tap on from there.
    const bool done = mask->m_GuideType == 1 ? finger.Drag(screen, {screen.x, screen.y - 150}, 6) : finger.Tap(screen);
    if (!done) say_("  " + finger.lastFault());
    return done;
  }
  // A dialogue that a scene's chat component started leaves isOpen as it was: the window tells.
  if (Window_Chat::isOpen || WindowOpen(static_cast<int>(WindowName::Window_Chat))) {
    WindowManager* wm = WindowManager::Instance();
    WindowBase* chat = wm ? wm->FindWindow(WindowName::Window_Chat) : nullptr;
    if (chat) {
      // Under a cover (a fade, a clue's card) the finger waits for it to lift.
      const auto aim = finger.AimAt(chat->gameObject()->FindChild("ContentClick"));
      if (aim) return finger.Tap(aim.point);
      why_ = "the dialogue cannot be tapped: " + aim.fault;
    }
  }
  Window_Main* main = Window_Main::GetWindow();
  if (main && main->IsOpenItemHint()) {
    const bool closed = CloseItemPanel();
    say_(std::string("  the item's panel: closed by a tap beside it") + (closed ? "" : " (still open: " + why_ + ")"));
    return closed;
  }
  if (Window_Tips::isOpen) {
    say_("  the hint book: closed");
    return finger.TapOn("Btn_TipsClose");
  }
  return false;
}

bool ChapterPlay::WaitFor(const std::function<bool()>& done, double seconds) {
  const int frames = static_cast<int>(seconds / kFrame);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    // A handled tap has stepped a frame itself; the pause lets a typed line finish.
    if (i % 20 == 19) AnswerWhatBlocks();
    frame_();
  }
  return done();
}

void ChapterPlay::Settle(double seconds) {
  WaitFor([] { return false; }, seconds);
}

void ChapterPlay::Frames(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) frame_();
}

bool ChapterPlay::TopTextShows(const std::string& id) const {
  UIRoot* root = UIRoot::Instance();
  LanguageManager* lang = LanguageManager::Instance();
  return root && root->m_TopText && lang && root->m_TopText->text == lang->GetText(id);
}

void ChapterPlay::NoteReached(const std::string& object) {
  if (object.empty()) return;
  if (std::find(reached_.begin(), reached_.end(), object) == reached_.end()) reached_.push_back(object);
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
  for (int taps = 0; WindowOpen(transitions) && taps < 40; ++taps) {
    TapWhenShown([this] { return world_.Find("ClickArea"); }, 0.2, false);
    Frames(0.2);
  }
  if (!framesUntil([&] { return !CurrentPanel().empty(); }, 15)) {
    failed_ = "the opening never reached a panel";
    return false;
  }
  Frames(2.5);
  return true;
}

// ---- the bag ------------------------------------------------------------------------------

bool ChapterPlay::TapBagItem(const std::string& item, bool answer) {
  // The slot's button is its "Trigger" child.
  return TapWhenShown(
      [item]() -> engine::GameObject* {
        Window_Main* main = Window_Main::GetWindow();
        BagItem* slot = main ? main->GetItemByName(item) : nullptr;
        if (!slot) return nullptr;
        engine::GameObject* trigger = slot->gameObject()->FindChild("Trigger");
        return trigger ? trigger : slot->gameObject();
      },
      5, answer);
}

bool ChapterPlay::Hold(const std::string& item) {
  Window_Main* main = Window_Main::GetWindow();
  if (!main) return false;
  for (int i = 0; i < 4; ++i) {
    BagItem* selected = main->m_SelectedItem();
    const bool held = selected && selected->m_Info() && selected->m_Info()->m_ItemName == item;
    if (held && !main->IsOpenItemHint()) return true;
    // The panel of the item just taken, or opened by a second tap, lies over the scene: a tap
    // beside it closes it and leaves the item in hand.
    if (main->IsOpenItemHint()) {
      if (!CloseItemPanel()) return false;
      continue;
    }
    if (!TapBagItem(item)) return false;
    Frames(0.5);
  }
  BagItem* selected = main->m_SelectedItem();
  why_ = item + (selected && selected->m_Info() ? " not selected: " + selected->m_Info()->m_ItemName : " not selected");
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

bool ChapterPlay::CloseItemPanel() {
  Window_Main* main = Window_Main::GetWindow();
  if (!main || !main->IsOpenItemHint()) return true;
  // The shade around the panel: a finger touches it where it shows, beside the panel.
  engine::GameObject* beside = main->gameObject()->FindPath("ItemHint/Outside");
  if (!beside || !TapWhenShown(beside, 3, false)) {
    if (!beside) why_ = "the item's panel has no shade beside it";
    return false;
  }
  Frames(0.3);
  return !main->IsOpenItemHint();
}

bool ChapterPlay::Compound(const std::string& items) {
  for (const std::string& item : Split(items, ' ')) {
    if (!TapBagItem(item)) return false;
    Settle(1);
  }
  if (!TapWhenShown([this] { return world_.Find("CompoundBtn"); }, 5)) return false;
  Settle(2);
  if (Shows(world_.Find("Take"))) TapWhenShown([this] { return world_.Find("Take"); }, 3);
  return true;
}

// ---- touches inside locks and drags -------------------------------------------------------

bool ChapterPlay::TapLockParts(engine::GameObject* container, const std::string& parts) {
  if (!container) {
    why_ = "the lock is not open";
    return false;
  }
  engine::Ref<engine::GameObject> holder(container);
  // Entry i of an answer read before, empty when there is none.
  auto entry = [this](const PartToken& token) -> std::string {
    auto it = answers_.find(token.answer);
    return it != answers_.end() && token.index >= 0 && token.index < static_cast<int>(it->second.size())
               ? it->second[static_cast<size_t>(token.index)]
               : "";
  };
  // Each tap: the part, and for a part turned to a value, what it must show once turned.
  struct Touch {
    std::string part, until;
  };
  std::vector<Touch> taps;
  for (const std::string& text : Split(parts, ' ')) {
    const std::optional<PartToken> token = ParsePartToken(text, why_);
    if (!token) return false;
    switch (token->kind) {
      case PartToken::Kind::Once: taps.push_back({token->part, ""}); break;
      case PartToken::Kind::Times:
      case PartToken::Kind::TimesRead: {
        const int n = token->kind == PartToken::Kind::Times ? token->times : Number(entry(*token), -1);
        if (n < 0) {
          why_ = "no count read for " + text;
          return false;
        }
        for (int i = 0; i < n; ++i) taps.push_back({token->part, ""});
        break;
      }
      case PartToken::Kind::UntilShows: {
        const std::string value = entry(*token);
        if (value.empty()) {
          why_ = "nothing read for " + text;
          return false;
        }
        taps.push_back({token->part, value});
        break;
      }
      case PartToken::Kind::PerEntry: {
        const std::string& prefix = token->part;
        auto it = answers_.find(token->answer);
        if (it == answers_.end() || it->second.empty()) {
          why_ = "nothing read for " + text;
          return false;
        }
        for (const std::string& value : it->second) {
          if (Number(value, -1) >= 0) {
            taps.push_back({prefix + value, ""});
            continue;
          }
          // The part that shows what was read: the key labelled with the note, the button of
          // the colour (the same picture).
          std::string match;
          for (int k = 0; match.empty(); ++k) {
            engine::GameObject* part = container->FindPath(prefix + std::to_string(k));
            if (!part) break;
            if (part->activeInHierarchy() && ShownOn(part) == value) match = prefix + std::to_string(k);
          }
          if (match.empty()) {
            why_ = "no part " + prefix + "<n> of the lock shows " + value;
            return false;
          }
          taps.push_back({match, ""});
        }
        break;
      }
    }
  }
  auto find = [holder](const std::string& part) {
    return [holder, part]() -> engine::GameObject* {
      engine::GameObject* go = holder.Get();
      engine::GameObject* p = go ? go->FindPath(part) : nullptr;
      return p && p->activeInHierarchy() ? p : nullptr;
    };
  };
  for (const Touch& t : taps) {
    if (t.until.empty()) {
      if (!TapWhenShown(find(t.part), 5)) {
        why_ = t.part + ": " + why_;
        return false;
      }
      Frames(0.4);
      continue;
    }
    // A wheel is turned until it shows its value (ten values: never more than nine turns),
    // or until what its last turn opened lies over it.
    std::string shown = ShownOn(find(t.part)());
    if (shown.empty()) {
      why_ = t.part + " cannot be read: " + why_;
      return false;
    }
    for (int turn = 0; turn < 12 && !shown.empty() && shown != t.until; ++turn) {
      if (!TapWhenShown(find(t.part), 5)) {
        why_ = t.part + ": " + why_;
        return false;
      }
      Frames(0.4);
      shown = ShownOn(find(t.part)());
    }
    if (!shown.empty() && shown != t.until) {
      why_ = t.part + " shows " + shown + ", never " + t.until;
      return false;
    }
  }
  return true;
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
  std::vector<engine::Vector2> path;
  for (engine::Vector2 p : points) path.push_back(screen(p));
  // The drag begins once the pointer is past the threshold, and the grip is taken there: the
  // pointer leads by that much, and ends as far beyond the last point.
  auto along = [](engine::Vector2 from, engine::Vector2 to) {
    const engine::Vector2 d = to - from;
    const float n = std::sqrt(d.x * d.x + d.y * d.y);
    return n > 0 ? engine::Vector2{d.x / n, d.y / n} : engine::Vector2{0, 0};
  };
  const float lead =
      static_cast<float>(engine::EventSystem::current() ? engine::EventSystem::current()->pixelDragThreshold : 10) + 1;
  std::vector<engine::Vector2> moves{path.front()};
  const engine::Vector2 first = along(path[0], path[1]);
  moves.push_back(path.front() + engine::Vector2{first.x * lead, first.y * lead});
  for (size_t i = 1; i < path.size(); ++i)
    for (int k = 1; k <= 4; ++k) moves.push_back(engine::Vector2::LerpUnclamped(path[i - 1], path[i], k / 4.0f));
  const engine::Vector2 last = along(path[path.size() - 2], path.back());
  moves.push_back(path.back() + engine::Vector2{last.x * lead, last.y * lead});
  engine::UiTestDriver finger(world_, frame_);
  if (!finger.DragThrough(space, moves)) {
    why_ = finger.lastFault();
    return false;
  }
  Frames(0.4);
  return true;
}

bool ChapterPlay::DragOnto(engine::GameObject* piece, engine::GameObject* target) {
  engine::UiTestDriver finger(world_, frame_);
  engine::Rect to;
  const auto aim = piece ? finger.AimAt(piece) : engine::UiTestDriver::Aim{};
  if (!aim || !target || !engine::UiTestDriver::ScreenRectOf(target, to)) {
    why_ = piece ? (aim ? "nothing to lay it on" : aim.fault) : "no piece";
    return false;
  }
  // Held where it was taken: the piece's centre comes onto the target's.
  engine::Rect from;
  engine::UiTestDriver::ScreenRectOf(piece, from);
  const engine::Vector2 grip = aim.point - from.center();
  std::vector<engine::Vector2> moves{aim.point};
  const engine::Vector2 end = to.center() + grip;
  const engine::Vector2 d = end - aim.point;
  const float n = std::sqrt(d.x * d.x + d.y * d.y);
  const float lead =
      static_cast<float>(engine::EventSystem::current() ? engine::EventSystem::current()->pixelDragThreshold : 10) + 1;
  const engine::Vector2 dir = n > 0 ? engine::Vector2{d.x / n, d.y / n} : engine::Vector2{0, 0};
  moves.push_back(aim.point + engine::Vector2{dir.x * lead, dir.y * lead});
  for (int k = 1; k <= 8; ++k) moves.push_back(engine::Vector2::LerpUnclamped(aim.point, end, k / 8.0f));
  moves.push_back(end + engine::Vector2{dir.x * lead, dir.y * lead});
  if (!finger.DragThrough(piece, moves)) {
    why_ = finger.lastFault();
    return false;
  }
  Frames(0.4);
  return true;
}

// ---- what the screen and the sounds tell ---------------------------------------------------

bool ChapterPlay::Legible(engine::GameObject* go, std::string& why) const {
  if (!go) {
    why = "nothing to read";
    return false;
  }
  engine::UiTestDriver finger(world_);
  const auto aim = finger.AimAt(go);
  if (aim) return true;
  // A text or a mark takes no taps of its own: it is read where it is drawn on the screen
  // with nothing but the picture it is written on in front of it.
  if (aim.fault.find("not on top") == std::string::npos) {
    why = aim.fault;
    return false;
  }
  const auto hits = world_.Service<engine::EventSystem>().RaycastAll(aim.point);
  const engine::GameObject* front = hits.empty() ? nullptr : hits.front().gameObject.Get();
  if (front && front != go && !go->IsChildOf(front)) {
    why = aim.fault;
    return false;
  }
  return true;
}

std::string ChapterPlay::ShownOn(engine::GameObject* go) const {
  if (!go || !go->activeInHierarchy()) return "";
  std::string why;
  // Words first: its own text, else the first of its parts that writes something.
  engine::Text* text = go->GetComponent<engine::Text>();
  if (!text || text->VisibleText().empty())
    for (engine::GameObject* child : go->children())
      if (auto* t = child->GetComponent<engine::Text>(); t && child->activeInHierarchy() && !t->VisibleText().empty()) {
        text = t;
        break;
      }
  if (text && !text->VisibleText().empty()) return Legible(text->gameObject(), why) ? text->VisibleText() : "";
  auto* image = go->GetComponent<engine::Image>();
  if (image && image->sprite && image->drawnColor().a > 0.9f && Legible(go, why)) return image->sprite->name();
  return "";
}

std::vector<std::string> ChapterPlay::ReadMarks(const std::string& prefix, double seconds) {
  // Read once every mark shows and nothing has changed for a second: a mark still being
  // written (a lamp's colour fading in, a note yet to ring) is not read half-way.
  constexpr double kStill = 1;
  std::vector<std::string> last;
  double still = 0;
  const int frames = static_cast<int>(seconds / kFrame);
  for (int i = 0; i < frames; ++i) {
    std::vector<std::string> now;
    bool all = true;
    for (int k = 0;; ++k) {
      engine::GameObject* mark = Resolve(prefix + std::to_string(k));
      if (!mark) break;
      now.push_back(ShownOn(mark));
      if (now.back().empty()) {
        all = false;
        Legible(mark, why_);
      }
    }
    if (now.empty()) why_ = "no mark " + prefix + "0 shows";
    still = all && !now.empty() && now == last ? still + kFrame : 0;
    if (still >= kStill) return now;
    last = std::move(now);
    if (i % 20 == 19) AnswerWhatBlocks();
    frame_();
  }
  if (why_.empty()) why_ = "the marks " + prefix + "0.. never all showed for a second";
  return {};
}

// ---- the phone ----------------------------------------------------------------------------

bool ChapterPlay::ReadThread(const std::string& contactAndThread, const std::string& branch) {
  const size_t slash = contactAndThread.find('/');
  const std::string contact = contactAndThread.substr(0, slash), wanted = contactAndThread.substr(slash + 1);
  Window_Main* main = Window_Main::GetWindow();
  Window_Phone* phone = Window_Phone::Instance();
  PhoneChatsWindow* page = PhoneChatsWindow::Instance();
  if (!main || !phone || !page) return false;
  Settle(1);
  // Only frames from here on: the road's handler would close the phone.
  if (!TapWhenShown(main->gameObject()->FindPath("PhoneBtn"), 5, false)) return false;
  Frames(1);
  if (!phone->IsOpen || !TapWhenShown(phone->gameObject()->FindPath("Screen/Tabs/Tab1"), 3, false)) return false;
  Frames(0.5);
  PhoneChats* row = nullptr;
  for (const auto& [id, chats] : page->m_BigChats)
    if (id == contact) row = chats.Get();
  if (!row || !TapWhenShown(row->gameObject()->FindPath("Head"), 3, false)) return false;
  Frames(0.5);
  PhoneChatSub* sub = nullptr;
  for (const auto& s : row->m_Subs)
    if (s && s->m_ChatID == wanted) sub = s.Get();
  if (!sub || !TapWhenShown(sub->gameObject(), 3, false)) return false;
  Frames(1);
  auto shown = [&](const std::string& part) {
    engine::GameObject* go = phone->gameObject()->FindPath("Screen/Chats/Panel/" + part);
    return go && go->activeInHierarchy() ? go : nullptr;
  };
  const std::string thread = page->CurrentParagraph;
  say_("  the thread " + thread + " of " + contact);
  bool answered = false;
  engine::UiTestDriver finger(world_, frame_);
  for (int i = 0; i < 40 && !DataMgr::IsDo("WatchAllChat" + thread); ++i) {
    Frames(page->m_IntervalTime + 0.5);
    if (engine::GameObject* answer = shown(branch); answer && !answered) {
      say_("  answer " + branch);
      answered = finger.TapOn(answer);
      if (!answered) why_ = finger.lastFault();
    } else if (engine::GameObject* next = shown("Next")) {
      if (!finger.TapOn(next)) why_ = finger.lastFault();
    }
  }
  Frames(1);
  if (engine::GameObject* back = shown("Back")) TapWhenShown(back, 2, false), Frames(0.5);
  TapWhenShown(phone->gameObject()->FindPath("Screen/Close"), 3, false);
  Frames(1);
  say_("  Sense " + std::to_string(GameDataManager::GetSumSense()) + ", Sensibility " +
       std::to_string(GameDataManager::GetSumSensibility()));
  return answered && DataMgr::IsDo("WatchAllChat" + thread) && !phone->IsOpen;
}

bool ChapterPlay::TapThroughDialogue(double seconds) {
  WindowManager* wm = WindowManager::Instance();
  WindowBase* chat = wm ? wm->FindWindow(WindowName::Window_Chat) : nullptr;
  engine::UiTestDriver finger(world_, frame_);
  for (int i = 0; i < static_cast<int>(seconds / 0.3) && Window_Chat::isOpen; ++i) {
    if (chat && !finger.TapOn(chat->gameObject()->FindChild("ContentClick"))) why_ = finger.lastFault();
    Frames(0.3);
  }
  return !Window_Chat::isOpen;
}

bool ChapterPlay::ReadDetail(engine::GameObject* trigger) {
  PhoneClueWindow* board = PhoneClueWindow::Instance();
  if (!board || !TapWhenShown(trigger, 3, false)) return false;
  Frames(0.5);
  ClueDetail* detail = board->m_clueDetail.Get();
  if (!detail || !detail->IsShown()) return false;
  TapWhenShown(detail->gameObject()->FindChild("Back"), 3, false);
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
  auto tap = [&](engine::GameObject* go) { return TapWhenShown(go, 3, false); };
  auto part = [&](const std::string& path) { return phone->gameObject()->FindPath(path); };
  if (!tap(main->gameObject()->FindPath("PhoneBtn"))) return false;
  Frames(1);
  if (!phone->IsOpen || !tap(part("Screen/Tabs/Tab0"))) return false;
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
    tap(part("Detail/Frame/CloseBtn2"));
    Frames(0.6);
    // An end operation of the chapter may play its paragraph over the board now.
    TapThroughDialogue(20);
    return DataMgr::IsDo(key);
  };
  // The cards an inference is reasoned from are those its row names.
  auto select = [&](const std::vector<engine::Ref<PhoneClue>>& cards, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
      PhoneClue* card = cardOf(cards, id);
      if (!card || !tap(card->gameObject()->FindChild("Icon"))) {
        say_("  no card " + id + " to tap on the board" + (why_.empty() ? "" : ": " + why_));
        return false;
      }
      Frames(0.4);
    }
    return true;
  };
  if (!tap(part("Screen/Clues/ClueTab"))) return false;
  Frames(0.5);
  for (const auto& card : std::vector<engine::Ref<PhoneClue>>(board->m_ClueList))
    if (card && !ReadDetail(card->gameObject()->FindChild("Detail"))) return false;
  for (InferenceInfo* inference : board->m_InferenceCheckList) {
    if (!inference || DataMgr::IsDo("Get_" + inference->ID)) continue;
    if (!select(board->m_ClueList, inference->Compound)) return false;
    tap(part("Screen/Clues/CluePage/Reason"));
    Frames(0.6);
    if (!closeReveal("Get_" + inference->ID)) {
      say_("  the inference " + inference->ID + " was not reasoned");
      return false;
    }
    say_("  reasoned the inference " + inference->ID);
  }
  tap(part("Screen/Clues/CluePage/Back"));
  Frames(0.6);
  if (!tap(part("Screen/Clues/InferenceTab"))) return false;
  Frames(0.5);
  for (const auto& card : std::vector<engine::Ref<PhoneClue>>(board->m_InferenceList))
    if (card && !ReadDetail(card->gameObject()->FindChild("Detail"))) return false;
  ResultInfo* result = board->m_ResultCheck;
  if (!result) return false;
  if (!DataMgr::IsDo("Get_" + result->ID)) {
    if (!select(board->m_InferenceList, result->Compound)) return false;
    tap(part("Screen/Clues/InferencePage/Reason"));
    Frames(0.6);
    if (!closeReveal("Get_" + result->ID)) {
      say_("  the result " + result->ID + " was not reasoned");
      return false;
    }
    say_("  reasoned the result " + result->ID);
  }
  tap(part("Screen/Clues/InferencePage/Back"));
  Frames(0.6);
  if (!ReadDetail(part("Screen/Clues/ResultBtn"))) return false;
  tap(part("Screen/Close"));
  Frames(1);
  // Closing the phone may play the end operations' paragraphs.
  TapThroughDialogue(20);
  return !phone->IsOpen;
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
  if (!TapWhenShown(mask->gameObject()->FindChild("SkipBtn"), 3, false)) return false;
  Frames(0.5);
  if (!TapWhenShown([this] { return world_.Find("Btn_Yes"); }, 3, false)) return false;
  Frames(0.5);
  return !mask->gameObject()->activeInHierarchy();
}

// ---- the state ----------------------------------------------------------------------------

std::string ChapterPlay::WhatBlocks() const {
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

std::string ChapterPlay::SavedState(int chapter) const {
  // That chapter's archives and the settings, each read from its file into an archive of the
  // report's own: what a write could not store shows as missing, as the next start finds it.
  const std::string mission = "Mission" + std::to_string(chapter);
  const auto keys = OnDisk<Archive_MissionData>(mission);
  const auto bag = OnDisk<Archive_BagData>(mission + "Bag");
  const auto chats = OnDisk<Archive_PhoneChatData>(mission + "PhoneChats");
  const auto mails = OnDisk<Archive_MailData>(mission + "Mail");
  const auto board = OnDisk<Archive_ClueData>(mission + "Clues");
  const auto settings = OnDisk<Archive_SettingData>("TQ_Setting");
  auto key = [&](const char* k) { return keys.GetData(k, "").value_or(""); };
  auto setting = [&](const std::string& k) { return settings.GetData(k, "").value_or(""); };
  std::ostringstream out;
  out << "keys:";
  for (const char* k : chapter == 2 ? kRoad2Keys : kRoadKeys) out << ' ' << k << '=' << key(k);
  out << "\nbag:";
  for (const auto& item : bag.GetBagItems()) out << ' ' << item;
  out << "\nmeters: Sense=" << chats.GetSumSense() << " Sensibility=" << chats.GetSumSensibility();
  // The mails, each with its state (0 unopened, 1 opened).
  out << "\nmails:";
  for (const auto& [id, state] : mails.GetAllMailData()) out << ' ' << id << '=' << state;
  // The clue board: each clue and inference with its state (0 unread, 1 read), and the result.
  // Clues and inferences share their ids, so each family has its own line.
  out << "\nboard clues:";
  for (const auto& [id, state] : board.GetClueItems()) out << ' ' << id << '=' << state;
  out << "\nboard inferences:";
  for (const auto& [id, state] : board.GetInferenceItems()) out << ' ' << id << '=' << state;
  const std::string result = "R" + std::to_string(chapter) + "001";
  out << "\nboard result:";
  if (board.HaveResultData(result)) out << ' ' << result << '=' << (board.ResultIsDo(result) ? 1 : 0);
  if (chapter == 1) {
    out << "\ntutorial:";
    for (const char* k : kTutorialKeys) out << ' ' << k << '=' << setting(k);
  }
  const std::string n = std::to_string(chapter);
  const auto nowChapter =
      Quorvan::Core::NumberText::Read<int32_t>(setting("NowChapter"), Quorvan::Core::kSavedNumber).value_or(1);
  out << "\nsettings: CompletedChapter" << n << '=' << setting("CompletedChapter" + n) << " UnlockChapter" << n << '='
      << setting("UnlockChapter" + n) << " NowChapter=" << nowChapter << " exit scene=" << key("ExitSceneName");
  return out.str();
}
