// The road tables read and checked before a road runs: a step's `then` parsed into its
// conditions, what makes each hold, a row's gesture and lock parts, every row of every table.
#include "game/chapter_play.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/number_text.h"
#include "game/chapter_play_parts.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "menus/window_notice.h"
#include "phone/window_chat.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

// The runner's shared pieces (chapter_play_parts.h).
using namespace chapter_play;

namespace {
// Why `arg` is not an argument of the kind, or "" when it is; `colon` says whether one was given.
std::string ArgFault(ArgKind kind, const std::string& arg, bool colon) {
  // An argument of two halves is cut at its first '=', and neither half may be empty: "=4" and
  // "code=" are both refused. Later '=' signs belong to the second half.
  auto pair = [&](const char* form) -> std::string {
    const size_t eq = arg.find('=');
    return eq == std::string::npos || eq == 0 || eq + 1 == arg.size() ? std::string("takes ") + form : "";
  };
  switch (kind) {
    // The colon is looked at, not the argument: "nopop:" leaves an empty argument just as "nopop"
    // does, yet it is refused.
    case ArgKind::None: return colon ? "takes no argument" : "";
    case ArgKind::Text: return arg.empty() ? "needs an argument" : "";
    case ArgKind::Number: {
      const auto n = Quorvan::Core::NumberText::Read<double>(arg, Quorvan::Core::NumberRule::Exact);
      return n && *n >= 0 ? "" : "takes a number of 0 or more, not \"" + arg + "\"";
    }
    case ArgKind::Window: return engine::EnumFromString<WindowName>(arg) ? "" : "names no window: \"" + arg + "\"";
    // The shape is checked first, then the count. "code=4" passes both; "code=x" has the shape,
    // but its right half falls back to -1 and is refused. A count of 0 is allowed.
    case ArgKind::Answer: {
      const std::string form = pair("NAME=N");
      return !form.empty() || Number(arg.substr(arg.find('=') + 1), -1) >= 0 ? form : "takes NAME=N, N a count";
    }
    case ArgKind::Shown: return pair("PATH=TEXTID");
    case ArgKind::Camera: return arg.empty() || arg == "camera" ? "" : "takes nothing or \"camera\"";
  }
  return "";
}

// "$name[i]": the answer and its entry.
bool ParseEntry(const std::string& ref, PartToken& out) {
  // For "$code[2]", `open` is 5 and `close` is 7, the last character, so the answer is "code" and
  // the index 2. An `open` below 2 would leave the name empty, as in "$[0]". With the first ']'
  // required to be last, `open` always lies before it and the lengths below cannot wrap.
  const size_t open = ref.find('['), close = ref.find(']');
  if (ref.size() < 2 || ref[0] != '$' || open == std::string::npos || close != ref.size() - 1 || open < 2) return false;
  out.answer = ref.substr(1, open - 1);
  out.index = Number(ref.substr(open + 1, close - open - 1), -1);
  // A refused index leaves `out.answer` already filled, so a caller must drop the token when this
  // returns false.
  return out.index >= 0;
}
}  // namespace

namespace chapter_play {
// Reads one touch of a lock. "key" is a plain tap, "key*3" three taps, "key*$code[1]" as many taps
// as entry 1 of the answer says, "wheel=$code[0]" turns the part until it shows entry 0, and
// "key$code" makes one tap per entry. CheckRows and TapLockParts both parse through here, so a new
// form must be handled in both. `why` is written only on refusal.
std::optional<PartToken> ParsePartToken(const std::string& token, std::string& why) {
  PartToken t;
  const size_t dollar = token.find('$'), star = token.find('*'), equals = token.find('=');
  auto refuse = [&](const std::string& what) -> std::optional<PartToken> {
    why = what + " in " + token;
    return std::nullopt;
  };
  // '*' and '=' are tried before a bare '$', because their right halves may hold a '$' too: tested
  // the other way round, "key*$code[1]" would be taken for one tap per entry.
  if (star != std::string::npos) {
    t.part = token.substr(0, star);
    const std::string count = token.substr(star + 1);
    if (!count.empty() && count[0] == '$') {
      t.kind = PartToken::Kind::TimesRead;
      if (!ParseEntry(count, t)) return refuse("no answer's entry");
    } else {
      t.kind = PartToken::Kind::Times;
      t.times = Number(count, -1);
      // Zero is a valid count: "key*0" parses, and TapLockParts then adds no tap for it.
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
  // Tested last, for all the forms at once: "*3" has a good count but nothing before the star, and
  // is refused here.
  if (t.part.empty()) return refuse("no part named");
  return t;
}
}  // namespace chapter_play

const std::vector<ChapterPlay::ConditionKind>& ChapterPlay::ConditionKinds() {
  using A = ArgKind;
  using P = const ChapterPlay&;
  using O = const Outcome&;
  using S = const std::string&;
  // Static because each parsed Condition keeps a pointer to its entry, which must outlive the
  // outcome. An entry without a test is an option of the step, not something to wait for.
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
         // Holds only for an object that is found and switched off itself. With no mission, or a
         // path that leads nowhere, it is false, so a misspelt path does not pass for something
         // gone.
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
         // The whole text must equal the language's string, so a label that adds anything around
         // it does not match.
         const size_t eq = a.find('=');
         engine::GameObject* go = p.Resolve(a.substr(0, eq));
         auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
         LanguageManager* lang = LanguageManager::Instance();
         return text && lang && text->text == lang->GetText(a.substr(eq + 1));
       }},
      {"chapter", A::Number,
       [](P, O, S a) {
         // Asks the mission now on stage, while "nowchapter" below asks the saved data; the two
         // are separate sources.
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
         // Both forms compare with a position stored in the outcome. ParseOutcome does not fill
         // these in, so they must be set before the gesture for the comparison to mean anything.
         // Any difference counts as moved, in whichever direction.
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
         // An answer not read yet is not found, so even "code=0" fails until an entry named "code"
         // exists. For "code=4" the answer must hold exactly four entries.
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

// Turns "!open:Door;within:5;settle:0.5" into one negated condition, a limit of 5 seconds and a
// pause of 0.5. A part with an unknown name or a bad argument is left out of the outcome and the
// rest still parsed; `faults` may be null, and then nothing is reported.
ChapterPlay::Outcome ChapterPlay::ParseOutcome(const std::string& text, std::vector<std::string>* faults) {
  Outcome outcome;
  const auto& kinds = ConditionKinds();
  auto fault = [&](const std::string& what) {
    if (faults) faults->push_back(what);
  };
  for (const std::string& part : Split(text, ';')) {
    const size_t colon = part.find(':');
    // Only the first colon divides the part, so an argument may contain more of them. Without a
    // colon the whole part is the name.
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
    // Options are picked out by name before the rest become conditions. A new option in the table
    // needs its own branch here, or it would land in `all` and Holds would call a test that is not
    // there. Repeated "reach" parts add up; for "within" and "settle" the last one wins.
    if (name == "reach") outcome.reach.push_back(arg);
    else if (name == "within") outcome.within = Seconds(arg, kStepSeconds);
    else if (name == "settle") outcome.settle = Seconds(arg, 1);
    else outcome.all.push_back({&*kind, arg, negate});
  }
  return outcome;
}

bool ChapterPlay::Holds(const Outcome& outcome, const Condition& c) const {
  // The inequality does the negating: for "!nodialogue" during a dialogue the test gives false,
  // `negate` is true, and the two differ, so the condition holds.
  return c.kind->holds(*this, outcome, c.arg) != c.negate;
}

bool ChapterPlay::AllHold(const Outcome& outcome) const {
  // With no conditions this is true at once. TapUntil asks it before each tap, so such a row ends
  // without tapping.
  return std::all_of(outcome.all.begin(), outcome.all.end(), [&](const Condition& c) { return Holds(outcome, c); });
}

namespace {
// What a gesture takes: an object, an argument (`with`), both, or neither.
struct GestureUse {
  Gesture gesture;
  const char* name;
  // True means the row must name an object, false that it must leave it empty.
  bool object;
  bool with;  // Hand's `with` may be empty (the hand emptied)
};
// These flags must agree with what DoGesture reads for each gesture. One that is absent here is
// reported as unknown, and the rest of its row goes unchecked.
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

// Collects every fault it finds instead of stopping at the first. `read` holds, per road, the
// answers taken by the rows so far; it is both used and extended here, so rows must come in
// running order.
std::vector<std::string> ChapterPlay::CheckRows(const std::string& name, const std::vector<RoadStep>& steps,
                                                AnswersRead& read) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < steps.size(); ++i) {
    const RoadStep& step = steps[i];
    auto fault = [&](const std::string& what) {
      faults.push_back(name + ", row " + std::to_string(i + 1) + " (\"" + step.says + "\"): " + what);
    };
    // A bad road number leaves this empty: the row then records no answer, and the answers it
    // enters are not looked up.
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
    // Each road the row runs on must have read the answer. If a row for both roads enters one that
    // only road 1 has read, the fault names road 2.
    auto needAnswer = [&](const std::string& answer, const std::string& where) {
      std::string unread;
      for (int road : roads)
        if (!read[road].contains(answer)) unread += (unread.empty() ? "" : " or ") + std::to_string(road);
      if (!unread.empty())
        fault(where + " enters the answer \"" + answer + "\", which no earlier row of road " + unread + " reads");
    };
    switch (step.gesture) {
      case Gesture::TapUntil:
        // The gap is what moves TapUntil's loop towards its time limit, so it must be above zero.
        // Text that is no number falls back to -1 and fails the same test.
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
          // Plain taps and fixed counts name no answer and need no lookup. Whether the entry
          // itself exists is known only once the answer has been read, so TapLockParts tests that
          // during the run.
          if (!part) fault(why);
          else if (!part->answer.empty()) needAnswer(part->answer, "the lock part " + token);
        }
        break;
      case Gesture::Read:
      case Gesture::Marks:
        // Recorded before the row's own `then` is checked, so a reading row may itself wait for
        // "answer:code=4".
        for (int road : roads) read[road].insert(step.with);
        break;
      default: break;
    }
    std::vector<std::string> then;
    // Parsed for its faults alone; the outcome is dropped.
    ParseOutcome(step.then, &then);
    for (const std::string& f : then) fault(f);
    for (const std::string& part : Split(step.then, ';'))
      if (part.rfind("answer:", 0) == 0) needAnswer(part.substr(7, part.find('=') - 7), "the condition " + part);
  }
  return faults;
}

std::vector<std::string> ChapterPlay::CheckTable(const std::string& name, const std::vector<RoadStep>& steps) {
  // Starts with no answers read, so a table checked alone must read each answer it enters.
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
    // The same `read` goes through all four calls; a fresh one per table would report answers
    // carried over from an earlier table.
    auto more = CheckRows(name, *table, read);
    faults.insert(faults.end(), more.begin(), more.end());
  }
  // Empty when no row of the four tables has a fault.
  return faults;
}
