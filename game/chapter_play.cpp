// Playing a chapter as a person does, by its road tables: the runner (a table's rows, one step
// and its outcome, the way into the chapter) and the reports of the state a failed step leaves.
// The rest of it is in the files beside: chapter_play_check.cpp (the rows read and checked before
// a road runs), chapter_play_gestures.cpp (taps, drags, the bag, a lock's parts),
// chapter_play_screen.cpp (waiting, answering what blocks, reading the screen),
// chapter_play_phone.cpp (threads, dialogue, details, the tutorial) and chapter_play_board.cpp
// (the reasoning board).
#include "game/chapter_play.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "engine/ui/test_driver.h"
#include "foundation/number_text.h"
#include "game/chapter_play_parts.h"
#include "gamedata/chapter_archives.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/template_data.h"
#include "menus/window_tips.h"
#include "phone/phone_chats.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue_window.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "scenes/chapter1/m1_guide.h"
#include "scenes/chapter2/m2_opening.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

// The runner's shared pieces (chapter_play_parts.h).
using namespace chapter_play;

namespace chapter_play {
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
}  // namespace chapter_play

namespace {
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

// The archive T as its save file holds it now (empty when there is none): read for a report
// only, so the game's own archives, and what they keep to write back, stay as they are.
template <class T>
T OnDisk(const std::string& fileName) {
  const std::string text = FileManager::ReadFile(fileName);
  if (text.empty()) return T{};
  return Quorvan::Core::JsonUtil::FromJson<T>(text, fileName).value_or(T{});
}
}  // namespace

ChapterPlay::ChapterPlay(engine::World& world, std::function<void()> frame, std::function<void(const std::string&)> say)
    : world_(world), say_(std::move(say)) {
  // Once the world is asked to quit no frame runs: every wait of the road runs out at once, and
  // the step it was in stops it.
  frame_ = [&world, f = std::move(frame)] {
    if (!world.quitRequested()) f();
  };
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
