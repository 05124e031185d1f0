#pragma once
// Whether every object a person sees on the screen in front answers a tap: at a point where
// its picture shows in front, a tap must reach something that, in the game's state now and
// with nothing in hand, gives the player an answer (opens, moves, says a line, plays a chat,
// reacts to a drag). Objects drawn as part of the background are listed, each with its reason.
//
// The rules of the operation kinds follow their tap rules: a done operation is silent (its
// done test logs only), an item use with nothing in hand answers only with a tip or chat of its
// own, a check answers its failed conditions only with its fail chat or tip, a pop-up that
// refuses to open answers only with its top text. A solved lock's parts are silent until the
// lock is closed (a solved lock ignores input), so they are not asked.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/test_driver.h"
#include "gamedata/data_mgr.h"
#include "phone/component_charge_chat.h"
#include "puzzles/lock_base.h"
#include "scenes/button_check.h"
#include "scenes/mission_manager.h"
#include "scenes/mission_scene_base.h"
#include "scenes/operation_base.h"
#include "scenes/operation_check.h"
#include "scenes/operation_item.h"
#include "scenes/operation_multi.h"
#include "scenes/window_main.h"
#include "ui/panel_base.h"
#include "ui/pop_base.h"
#include "ui/pop_mgr.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace scenes_testing {

// An object drawn as part of the background: the end of its path below the chapter's root
// (or below a bag pop-up's root), and why it takes no tap.
struct Background {
  const char* path;
  const char* why;
};

// Pictures of the chapters drawn as part of their scene: they take no tap, each for its reason.
inline const std::vector<Background>& ChapterBackground() {
  static const std::vector<Background> list = {
      {"M1_3_Garden/HotAir", "the heat haze shimmering over the garden, over the whole view"},
      {"M1_3_Garden/Ultraviolet/Glow", "the glow of the ultraviolet lamp, which answers itself"},
      {"M1_PaintingPop/Anim", "the painting's scare, a flash that shows for a moment"},
      {"M2_TreeHolePop/Lit", "the lantern's light in the tree hole, over the hole"},
      {"M2_Pages/Piece1", "a torn half laid on its outline: it stays put while the other half is laid"},
      {"M2_Pages/Piece2", "a torn half laid on its outline: it stays put while the other half is laid"},
      {"Rule", "a lock's rule, a line to read on its plate beside the lock's own parts"},
  };
  return list;
}

// A thing drawn into a picture (a room's background, a close-up's own picture) that a person
// takes for an object: the picture, what it is, and where its drawing puts it, as a share of
// the picture's width and height from its top left corner. Kept beside the drawings of
// tools/draw_pictures.py: a tap there must answer (a clear hit area with a line of its own).
struct DrawnThing {
  const char* picture;
  const char* what;
  float x, y;
};

inline const std::vector<DrawnThing>& ChapterDrawnThings() {
  // In the drawings' own units: a room is drawn on 640 x 1136, a close-up on 500 x 500.
  auto room = [](const char* picture, const char* what, float x, float y) {
    return DrawnThing{picture, what, x / 640.0f, y / 1136.0f};
  };
  auto closeUp = [](const char* picture, const char* what, float x, float y) {
    return DrawnThing{picture, what, x / 500.0f, y / 500.0f};
  };
  static const std::vector<DrawnThing> list = {
      room("m1_study", "the study's broken window", 320, 300),
      room("m1_compartment", "the sealed curtain, before the truth is found", 290, 378),
      room("m1_hall", "the hall's painting", 320, 220),
      room("m1_toilet", "the washroom's mirror", 150, 445),
      room("m1_toilet", "its soap on the shelf", 150, 552),
      room("m1_toilet", "its basin", 150, 700),
      room("m1_toilet", "its towel", 20, 630),
      room("m1_toilet", "its bin", 256, 786),
      room("m1_toilet", "the open stall", 356, 620),
      room("m1_toilet", "the shut stall", 460, 620),
      room("m1_toilet", "the floor drain", 200, 980),
      room("m1_toilet", "the mop and bucket", 370, 890),
      closeUp("m1_noticeboard_pop", "the notice board's timetable", 74, 95),
      closeUp("m1_noticeboard_pop", "its notices and flyer", 431, 120),
      closeUp("m1_noticeboard_pop", "its lost-and-found card", 72, 238),
      closeUp("m1_roses_pop", "the roses to count", 205, 180),
      closeUp("m1_roses_pop", "the stake by them", 62, 255),
      closeUp("m1_radio_pop", "the radio close", 250, 250),
      closeUp("m1_phonograph_pop", "the phonograph close", 250, 250),
      closeUp("m1_artgate_pop", "the art room's locked door", 250, 250),
      closeUp("m1_dispenser_pop", "the dispenser's empty bottle", 250, 110),
      closeUp("m1_dispenser_pop", "the tag on its tap", 307, 322),
      closeUp("m1_dispenser_pop", "its plug on the floor", 410, 428),
      closeUp("m2_drawer_open", "the pier drawer's rope", 140, 150),
      closeUp("m2_drawer_open", "its tin of lamp oil and the tin's label", 365, 140),
      closeUp("m2_drawer_open", "its oilcloth", 355, 357),
      closeUp("m2_drawer_open", "its boat hook", 145, 372),
      closeUp("m2_drawer_open", "the drawer's name card", 250, 461),
      room("m2_street1", "the street lamp", 60, 600),
      room("m2_street2", "the street lamp", 140, 600),
      room("m2_street3", "the street lamp", 220, 600),
      room("m2_street4", "the street lamp", 100, 650),
      room("m2_park1", "the park bench", 80, 895),
      room("m2_park2", "the park bench", 80, 895),
      room("m2_park2", "the park lamp", 450, 700),
      room("m2_park3", "the park bench", 80, 895),
      room("m2_park3", "the park lamp", 450, 700),
      room("m2_park4", "the cottage's gable window", 270, 310),
      room("m2_park4", "its chimney", 422, 250),
      room("m2_park4", "the shrubs along its front", 200, 752),
      room("m2_park4", "its door and handle", 70, 700),
      room("m2_park4", "its porch lamp", 60, 514),
      room("m2_cliff", "the moon", 140, 160),
      room("m2_cliff", "the reef's rocks", 470, 720),
      room("m2_cliff", "the cliff's edge", 150, 760),
      room("m2_lighthouse", "the spiral stair and its rope", 450, 560),
      room("m2_lighthouse", "the upper shelf", 100, 388),
      room("m2_lighthouse", "the lower shelf", 100, 528),
      room("m2_lamproom", "the desk's drawer", 400, 892),
      room("m2_lamproom", "the ladder's hatch", 125, 975),
  };
  return list;
}

class AnswerAudit {
 public:
  AnswerAudit(engine::World& world, std::vector<Background> background,
              std::vector<DrawnThing> drawn = ChapterDrawnThings())
      : world_(world), background_(std::move(background)), drawn_(std::move(drawn)) {}

  // Looks at the screen in front now (the open lock or close-up, else the chapter's scene or
  // panel), unless a window covers it; `when` names the moment for the report.
  void Look(const std::string& when) {
    engine::GameObject* screen = Screen();
    if (!screen || Covered()) return;
    const std::string state = StateOf(screen);
    if (!looked_.insert(state).second) return;
    engine::UiTestDriver finger(world_);
    Walk(screen, screen, finger, when);
  }

  // Every silent object found, "path: why (when)", in the order found.
  const std::vector<std::string>& silent() const { return silent_; }
  // The listed objects seen at least once.
  const std::set<std::string>& backgroundSeen() const { return backgroundSeen_; }
  // The pictures with drawn things that were looked at, at least once.
  const std::set<std::string>& picturesSeen() const { return picturesSeen_; }
  int screensLooked() const { return static_cast<int>(looked_.size()); }

 private:
  static MissionBase* Now() {
    return MissionManager::Instance() ? MissionManager::Instance()->m_MissionNow.Get() : nullptr;
  }

  engine::GameObject* Screen() const {
    PopMgr* pops = PopMgr::Instance();
    if (PopBase* bag = pops->OpenedBagPop.Get(); bag && bag->gameObject()->activeInHierarchy())
      return bag->gameObject();
    for (auto it = pops->m_OpenedPops.rbegin(); it != pops->m_OpenedPops.rend(); ++it)
      if (PopBase* pop = it->Get(); pop && pop->gameObject()->activeInHierarchy()) return pop->gameObject();
    MissionBase* now = Now();
    if (!now) return nullptr;
    for (engine::GameObject* c : now->gameObject()->children())
      if (c->activeInHierarchy() && c->GetComponent<MissionSceneBase>()) return c;
    return now->m_CurrentPanel ? now->m_CurrentPanel->gameObject() : nullptr;
  }

  // A window in front of the scene: a dialogue, the common dialog, the phone, the hint book...
  bool Covered() const {
    for (WindowName w : {WindowName::Window_Chat, WindowName::Window_CW, WindowName::Window_Tips,
                         WindowName::Window_Store, WindowName::Window_Transitions, WindowName::Window_Map,
                         WindowName::Window_QuickMove, WindowName::Window_Notice})
      if (WindowBase* window = WindowManager::Instance()->FindWindow(w);
          window && window->gameObject()->activeInHierarchy())
        return true;
    if (Window_Main* main = Window_Main::GetWindow())
      if (WindowBase* phone = main->m_Phone.Get(); phone && phone->gameObject()->activeInHierarchy()) return true;
    UIRoot* root = UIRoot::Instance();
    return root->m_Transition->gameObject()->activeInHierarchy() ||
           root->m_SkipAnimMgr->gameObject()->activeInHierarchy();
  }

  // What the screen shows that a tap's answer depends on: the objects drawn and the keys of
  // the operations on them.
  static std::string StateOf(engine::GameObject* screen) {
    std::string s = screen->Path();
    auto visit = [&](auto&& self, engine::GameObject* go) -> void {
      if (!go->activeInHierarchy()) return;
      s += "|" + go->name();
      for (engine::Component* c : go->components()) {
        if (auto* op = dynamic_cast<OperationBase*>(c)) s += ":" + std::to_string(op->m_Value());
        if (auto* check = dynamic_cast<ButtonCheck*>(c)) s += check->IsSuccess() ? ":y" : ":n";
        if (auto* image = dynamic_cast<engine::Image*>(c)) s += image->raycastTarget ? "+" : "-";
      }
      for (engine::GameObject* k : go->children()) self(self, k);
    };
    visit(visit, screen);
    if (Window_Main* main = Window_Main::GetWindow())
      for (const std::string& item : GameDataManager::GetArcBagItems()) s += "#" + item, (void)main;
    return s;
  }

  // A picture a person takes for a thing: an image drawn with a picture of its own, not the
  // screen's backdrop.
  static bool Distinct(engine::GameObject* go, engine::GameObject* screen) {
    auto* image = go->GetComponent<engine::Image>();
    if (!image || !image->isActiveAndEnabled() || !image->sprite || image->drawnColor().a < 0.5f) return false;
    if (go == screen || go->name() == "Bg") return false;
    // What the backdrop shows of itself beyond the reference box on a screen of another shape.
    if (go->GetComponent<engine::ShownInsideParent>() && go->parent() &&
        (go->parent() == screen || go->parent()->name() == "Bg"))
      return false;
    engine::Rect r;
    if (!engine::UiTestDriver::ScreenRectOf(go, r)) return false;
    const float screenArea = static_cast<float>(engine::Screen::width()) * static_cast<float>(engine::Screen::height());
    return r.width * r.height < 0.5f * screenArea;
  }

  std::string Listed(engine::GameObject* go) const {
    const std::string path = go->Path();
    for (const Background& b : background_) {
      const std::string end = std::string("/") + b.path;
      if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0) return b.path;
    }
    return "";
  }

  void Walk(engine::GameObject* go, engine::GameObject* screen, engine::UiTestDriver& finger, const std::string& when) {
    if (!go->activeInHierarchy()) return;
    // A solved lock ignores input until it is closed.
    if (auto* lock = go->GetComponent<LockBase>(); lock && lock->InputLocked()) return;
    if (Distinct(go, screen)) Ask(go, finger, when);
    AskDrawn(go, finger, when);
    std::vector<engine::GameObject*> kids(go->children().begin(), go->children().end());
    for (engine::GameObject* k : kids) Walk(k, screen, finger, when);
  }

  void Ask(engine::GameObject* go, engine::UiTestDriver& finger, const std::string& when) {
    engine::Rect r;
    engine::UiTestDriver::ScreenRectOf(go, r);
    const engine::Rect window{0, 0, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())};
    bool seen = false;
    std::string why;
    for (auto [fx, fy] : {std::pair{0.5f, 0.5f}, {0.3f, 0.3f}, {0.7f, 0.3f}, {0.3f, 0.7f}, {0.7f, 0.7f}}) {
      const engine::Vector2 p{r.xMin() + r.width * fx, r.yMin() + r.height * fy};
      if (!window.Contains(p)) continue;
      engine::GameObject* shown = finger.SeenAt(p);
      if (!shown || !(shown == go || shown->IsChildOf(go))) continue;
      seen = true;
      // Wherever a person sees it, a tap answers.
      if (std::string silent = Silence(TargetAt(p)); !silent.empty()) {
        why = silent;
        break;
      }
    }
    if (!seen || why.empty()) return;
    if (std::string listed = Listed(go); !listed.empty()) {
      backgroundSeen_.insert(listed);
      return;
    }
    std::string entry = go->Path();
    const size_t cut = entry.find("(Clone)/");
    if (cut != std::string::npos) entry = entry.substr(entry.find('/', cut + 8) + 1);
    if (std::none_of(silent_.begin(), silent_.end(),
                     [&](const std::string& s) { return s.rfind(entry + ":", 0) == 0; }))
      silent_.push_back(entry + ": " + why + " (" + when + ")");
  }

  // The things drawn into the picture `go` shows: where the picture itself is seen at one of
  // them, a tap there must answer. Where an object of its own is drawn over the thing, that
  // object answers for itself.
  void AskDrawn(engine::GameObject* go, engine::UiTestDriver& finger, const std::string& when) {
    auto* image = go->GetComponent<engine::Image>();
    if (!image || !image->isActiveAndEnabled() || !image->sprite) return;
    const std::string picture = image->sprite->name();
    engine::Rect onScreen;
    if (!engine::UiTestDriver::ScreenRectOf(go, onScreen)) return;
    const engine::Rect local = image->rectTransform()->rect();
    const engine::Rect drawn = image->PictureRect();
    if (local.width <= 0 || local.height <= 0) return;
    const engine::Rect window{0, 0, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())};
    for (const DrawnThing& thing : drawn_) {
      if (picture != thing.picture) continue;
      picturesSeen_.insert(picture);
      const float lx = drawn.x + thing.x * drawn.width, ly = drawn.y + (1.0f - thing.y) * drawn.height;
      const engine::Vector2 p{onScreen.x + (lx - local.x) / local.width * onScreen.width,
                              onScreen.y + (ly - local.y) / local.height * onScreen.height};
      if (!window.Contains(p) || finger.SeenAt(p) != go) continue;
      const std::string silent = Silence(TargetAt(p));
      if (silent.empty()) continue;
      const std::string entry = picture + ": " + thing.what;
      if (std::none_of(silent_.begin(), silent_.end(),
                       [&](const std::string& s) { return s.rfind(entry + ":", 0) == 0; }))
        silent_.push_back(entry + ": " + silent + " (" + when + ")");
    }
  }

  // The object a tap at `p` goes to, as the event system chooses it.
  engine::GameObject* TargetAt(engine::Vector2 p) const {
    for (const engine::RaycastResult& hit : world_.Service<engine::EventSystem>().RaycastAll(p)) {
      engine::GameObject* go = hit.gameObject.Get();
      if (!go) continue;
      bool passes = false;
      for (engine::Component* c : go->components())
        if (auto* through = dynamic_cast<const engine::ITapPassThrough*>(c);
            through && engine::ExecuteEvents::ShouldSend(c) && through->PassesTapAt(p))
          passes = true;
      if (passes) continue;
      if (auto* down = engine::ExecuteEvents::GetEventHandler<engine::IPointerDownHandler>(go)) return down;
      if (auto* drag = engine::ExecuteEvents::GetEventHandler<engine::IDragHandler>(go)) return drag;
      return engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(go);
    }
    return nullptr;
  }

  static std::string KindOf(const engine::Component* c) {
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().TypeOf(*c);
    return type ? type->name() : "";
  }
  static bool InBag(const std::string& item) {
    const auto bag = GameDataManager::GetArcBagItems();
    return std::find(bag.begin(), bag.end(), item) != bag.end();
  }
  // The item test with nothing in hand: passes, or shows its own tip or chat.
  static bool ItemTestAnswers(const OperationBase& op) {
    const OperSelectItem& s = op.m_SelectItem;
    return s.m_ItemName.empty() || !s.m_NoSelectItemTextID.empty() || !s.m_NoSelectItemChatID.empty();
  }

  // "" when a tap that goes to `target` answers now, with nothing in hand; else why not.
  static std::string Silence(engine::GameObject* target) {
    if (!target) return "the tap lands on nothing that takes it";
    std::string why;
    for (engine::Component* c : target->components()) {
      if (!engine::ExecuteEvents::ShouldSend(c)) continue;
      const std::string silent = SilenceOf(c);
      if (silent.empty()) return "";
      if (silent != "-") why = silent;
    }
    return why.empty() ? "the tap lands on " + target->name() + ", which does nothing with it" : why;
  }

  // "" when the component answers, "-" when it takes no taps, else why it is silent.
  static std::string SilenceOf(engine::Component* c) {
    if (auto* button = dynamic_cast<engine::Button*>(c)) {
      if (!button->IsInteractable()) return "its button is switched off";
      if (button->onClick.listenerCount() > 0) return "";
      bool answers = false;
      for (const engine::PersistentCall& call : button->onClick.persistentCalls()) {
        auto* pop = dynamic_cast<PopBase*>(call.target.Get());
        // A refusing close-up answers only with its top text (a kind of its own may do more).
        if (pop && (call.methodName == "Btn_Open" || call.methodName == "Btn_OpenNoAnim") && !pop->CanOpen() &&
            pop->m_TopTip.empty() && KindOf(pop) != "ArtRoomGate")
          continue;  // the close-up refuses, saying nothing
        answers = true;
      }
      return answers ? "" : "its button's close-up refuses to open and says nothing";
    }
    if (auto* check = dynamic_cast<ButtonCheck*>(c)) {
      const bool ok = check->IsSuccess();
      const bool says = ok ? !(check->m_FirstChatId.empty() && check->m_NextTopTipId.empty())
                           : !(check->m_FalseChatId.empty() && check->m_FalseTopTipId.empty());
      return says ? "" : "its check has no line for this state";
    }
    if (auto* charge = dynamic_cast<ComponentChargeChat*>(c))
      return DataMgr::IsDo("WatchChat" + charge->m_ParagraphId) ? "its paragraph was read and it says nothing more"
                                                                : "";
    if (auto* op = dynamic_cast<OperationBase*>(c)) return SilenceOfOperation(*op);
    if (dynamic_cast<engine::IPointerClickHandler*>(c) || dynamic_cast<engine::IPointerDownHandler*>(c) ||
        dynamic_cast<engine::IDragHandler*>(c))
      return "";  // a handler of its own: a lock's part, a drag, a chat component
    return "-";
  }

  static std::string SilenceOfOperation(OperationBase& op) {
    const std::string kind = KindOf(&op);
    if (kind == "OperationBase" || kind == "Doorplate") return "an operation with no tap rule (completed by events)";
    // A picture to wipe answers a press with the wrong hand by its tip.
    if (kind == "UIDETB" || kind == "PaintingMaigcCircle")
      return op.m_SelectItem.m_FailedTopTextId.empty() ? "it wants an item and says nothing without one" : "";
    // A check answers failed conditions before its done test.
    if (auto* check = dynamic_cast<OperationCheck*>(&op); check && !check->ConditionsHold()) {
      const bool says =
          !check->m_FailChat.empty() ||
          (dynamic_cast<OperationCheck2*>(check) && !static_cast<OperationCheck2*>(check)->m_FailTips.empty()) ||
          (dynamic_cast<OperationCheck3*>(check) && !static_cast<OperationCheck3*>(check)->m_FailTip.empty());
      return says ? "" : "its conditions fail and it has no line for that";
    }
    // Kinds without a done test: their item test decides every time.
    const bool doneTest = kind != "OperationMultiSelect" && kind != "BoxPassword" && kind != "BikeBell";
    if (doneTest && op.m_Value() == 1) return "done, and its done test says nothing";
    // A kind of the chapters' own answers a pending tap its own way (the bird flies, the bell rings).
    static const std::set<std::string> kItemRule = {
        "OperationItem",    "OperationItemNoPop",   "OperationItemTip",    "OperationSound", "PhoneOperation",
        "StreetAdPhoneOp",  "OperationConnect",     "Mission1PhoneCharge", "ScrewOp",        "OperationItem2",
        "OperationItemKai", "OperationMultiSelect", "OperationItemGroup",  "OperationCheck", "OperationCheck2",
        "OperationCheck3",  "FireOperation",        "BoxPassword"};
    if (!kItemRule.contains(kind)) return "";
    if (auto* two = dynamic_cast<OperationItem2*>(&op)) {
      for (const std::string& item : two->m_NeedItems)
        if (!InBag(item))
          return two->m_FailChatId.empty() && two->m_FailTopTips.empty()
                     ? "an item it needs is missing, and it says nothing"
                     : "";
    }
    if (auto* kai = dynamic_cast<OperationItemKai*>(&op))
      for (const std::string& item : kai->m_NeedItemName)
        if (!InBag(item)) return "an item it needs is missing, and it says nothing";
    if (auto* multi = dynamic_cast<OperationMultiSelect*>(&op)) {
      if (multi->m_SelectItemNames.empty()) return "";
      const OperSelectItem& s = op.m_SelectItem;
      return s.m_NoSelectItemTextID.empty() && s.m_NoSelectItemChatID.empty()
                 ? "it wants an item and says nothing without one"
                 : "";
    }
    if (auto* group = dynamic_cast<OperationItemGroup*>(&op)) {
      for (const auto& use : group->m_Operations)
        if (use && use->m_Value() != 1 && ItemTestAnswers(*use)) return "";
      return "no use of it answers with nothing in hand";
    }
    return ItemTestAnswers(op) ? "" : "it wants an item and says nothing without one";
  }

  engine::World& world_;
  std::vector<Background> background_;
  std::vector<DrawnThing> drawn_;
  std::set<std::string> picturesSeen_;
  std::set<std::string> looked_;
  std::vector<std::string> silent_;
  std::set<std::string> backgroundSeen_;
};

}  // namespace scenes_testing
