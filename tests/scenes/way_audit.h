#pragma once
// The gates walk: whether the ways forward read as they are, at every step of a road. Every
// arrow and door of the chapter to a room (a panel, or a scene over the panels) carries a plate
// "New" naming the room, shown exactly while that room has not been visited; the arrows and
// doors of the room shown are where a finger can reach them, and a shown plate lies on the
// screen. The map's places agree with the game: a place visited shows as open, one not yet
// visited but reachable (through the open ways from the rooms visited) says how to get there
// and shows no padlock, one behind a way still shut shows its padlock and what shuts it.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/templates/template.h"
#include "engine/ui/test_driver.h"
#include "foundation/asset_bundle_manager.h"
#include "gamedata/extension.h"
#include "gamedata/data_mgr.h"
#include "menus/window_quick_move.h"
#include "scenes/chapter1/m1_pops.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/mission_scene_base.h"
#include "ui/panel_base.h"
#include "phone/window_phone.h"
#include "ui/pop_mgr.h"
#include "ui/screen_ready.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace scenes_testing {

class WayAudit {
 public:
  explicit WayAudit(engine::World& world) : world_(world) {}
  ~WayAudit() {
    if (engine::GameObject* holder = holder_.Get()) engine::DestroyImmediate(holder);
  }

  void Look(const std::string& when) {
    MissionManager* missions = MissionManager::Instance();
    MissionBase* chapter = missions ? missions->m_MissionNow.Get() : nullptr;
    if (!chapter) return;
    when_ = when;
    chapter_ = chapter->Chapter();
    rooms_.clear();
    ways_.clear();
    for (const auto& [key, ref] : MissionManagerEx::Instance()->m_PanelDic)
      if (auto* panel = dynamic_cast<MPanelBase*>(ref.Get())) rooms_[panel->name()] = panel->gameObject();
    for (const auto& [key, ref] : MissionManagerEx::Instance()->missionSceneDic)
      if (MissionSceneBase* scene = ref.Get()) rooms_[scene->name()] = scene->gameObject();
    for (const auto& [name, room] : rooms_) CollectWays(name, room);
    for (const Way& way : ways_) CheckPlate(way);
    CheckScreen(chapter);
    CheckMap();
  }

  const std::vector<std::string>& faults() const { return faults_; }
  // The ways seen, "room/arrow -> room", over every look.
  const std::set<std::string>& waysSeen() const { return seen_; }
  // The map places looked at while not yet visited, "open" or "shut" with their name.
  const std::set<std::string>& placesSeen() const { return places_; }

 private:
  struct Way {
    std::string from;  // the room the arrow or door stands in
    engine::GameObject* go = nullptr;
    std::string to;    // the room it leads to
    bool open = true;  // a door whose lock is not yet solved leads nowhere yet
  };

  void Fault(const std::string& what) {
    const std::string line = what + " (" + when_ + ")";
    if (said_.insert(what).second) faults_.push_back(line);
  }

  std::string RoomOfNumber(int n) const {
    const std::string prefix = "M" + std::to_string(chapter_) + "_" + std::to_string(n) + "_";
    for (const auto& [name, room] : rooms_)
      if (name.rfind(prefix, 0) == 0) return name;
    return "";
  }

  // Shown, as far as its own room goes: every object from it up to the room is active (the room
  // itself need not be open).
  static bool ShownInRoom(const engine::GameObject* go, const engine::GameObject* room) {
    for (const engine::GameObject* g = go; g && g != room; g = g->parent())
      if (!g->activeSelf()) return false;
    return true;
  }

  void CollectWays(const std::string& from, engine::GameObject* room) {
    auto visit = [&](auto&& self, engine::GameObject* go) -> void {
      if (auto* button = go->GetComponent<engine::Button>())
        for (const engine::PersistentCall& call : button->onClick.persistentCalls()) {
          Way way{from, go, "", true};
          auto* target = dynamic_cast<engine::Component*>(call.target.Get());
          if (call.methodName == "Btn_NextMPanel") {
            if (const int* n = std::get_if<int>(&call.arg)) way.to = RoomOfNumber(*n);
          } else if (call.methodName == "OpenPanelByName") {
            if (const std::string* name = std::get_if<std::string>(&call.arg)) way.to = *name;
          } else if (call.methodName == "Btn_Open" && target) {
            if (auto* scene = dynamic_cast<MissionSceneBase*>(target)) way.to = scene->name();
            if (auto* gate = dynamic_cast<ArtRoomGate*>(target)) {
              way.to = RoomOfNumber(gate->m_NextPanel);
              for (const std::string& key : gate->m_Precondition) way.open = way.open && DataMgr::IsDo(key);
            }
          }
          if (!way.to.empty()) {
            ways_.push_back(way);
            break;
          }
        }
      for (engine::GameObject* child : go->children()) self(self, child);
    };
    visit(visit, room);
  }

  // A room visited: a panel's opening done, a scene's door once taken.
  bool Visited(const std::string& room) const {
    auto it = rooms_.find(room);
    if (it == rooms_.end()) return false;
    if (auto* panel = it->second->GetComponent<MPanelBase>()) return DataMgr::IsDo(panel->m_OperationName);
    return DataMgr::IsDo(room + "Visited");
  }

  static std::string PlaceKeyOf(engine::GameObject* room) {
    engine::GameObject* place = room ? room->FindChild("Place") : nullptr;
    auto* text = place ? place->GetComponent<LanguageText>() : nullptr;
    return text ? text->m_LanguageKey : "";
  }

  void CheckPlate(const Way& way) {
    const std::string name = way.from + "/" + way.go->name() + " -> " + way.to;
    seen_.insert(name);
    engine::GameObject* plate = way.go->FindChild("New");
    if (!plate) {
      // Two ways of one room to the same room (the art room's passage and its arrow) carry one
      // plate between them, so the screen names the room once.
      const bool named = std::any_of(ways_.begin(), ways_.end(), [&](const Way& other) {
        return other.go != way.go && other.from == way.from && other.to == way.to && other.go->FindChild("New");
      });
      if (!named) Fault(name + ": no plate saying where it leads");
      return;
    }
    const bool fresh = !Visited(way.to);
    if (plate->activeSelf() != fresh)
      Fault(name + ": its plate " + (fresh ? "is hidden though the room is new" : "still says new"));
    engine::GameObject* label = plate->FindChild("Name");
    auto* text = label ? label->GetComponent<LanguageText>() : nullptr;
    const std::string want = PlaceKeyOf(rooms_[way.to]);
    if (!text || text->m_LanguageKey != want)
      Fault(name + ": its plate names " + (text ? text->m_LanguageKey : "nothing") + ", not " + want);
  }

  // The room shown: its arrows and doors can be reached by a finger, their plates lie on the
  // screen.
  void CheckScreen(MissionBase* chapter) {
    PanelBase* current = chapter->m_CurrentPanel.Get();
    if (!current || !current->IsOpen || !RoomInFront()) return;
    // A view zoomed in (the compartment's) shows its own zoom control instead of the arrows.
    if (const engine::Vector3 k = current->gameObject()->transform()->localScale(); std::abs(k.x - 1) > 0.01f) return;
    MissionSceneBase* over = MissionManager::Instance()->NowOpenScene.Get();
    const std::string shown = over && over->IsOpen ? over->name() : current->name();
    engine::UiTestDriver finger(world_);
    std::map<std::string, int> plates;  // the plates shown, by the room they name
    for (const Way& way : ways_) {
      if (way.from != shown || !way.go->activeInHierarchy()) continue;
      const std::string name = way.from + "/" + way.go->name();
      if (engine::GameObject* plate = way.go->FindChild("New");
          plate && plate->activeInHierarchy() && ++plates[way.to] == 2)
        Fault(way.from + ": two plates name " + way.to);
      if (engine::UiTestDriver::Aim aim = finger.AimAt(way.go); !aim) Fault(name + " cannot be reached: " + aim.fault);
      engine::GameObject* plate = way.go->FindChild("New");
      engine::Rect r;
      if (plate && plate->activeInHierarchy() && engine::UiTestDriver::ScreenRectOf(plate, r)) {
        const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        if (r.xMin() < -1 || r.yMin() < -1 || r.xMax() > w + 1 || r.yMax() > h + 1)
          Fault(name + ": its plate runs off the screen");
        // The plate stands at the way it names, as an arrow's does, not floating off it.
        engine::Rect at;
        if (engine::UiTestDriver::ScreenRectOf(way.go, at)) {
          const float gap = std::max({r.yMin() - at.yMax(), at.yMin() - r.yMax(), 0.0f});
          const bool across = r.xMin() < at.xMax() && at.xMin() < r.xMax();
          if (gap > r.height / 2 || !across) Fault(name + ": its plate stands off the way it names");
        }
      }
    }
  }

  // Nothing in front of the room at rest: no close-up, lock, dialogue, dialog, tutorial mask or
  // reminder, no fade or zoom under way.
  static bool RoomInFront() {
    PopMgr* pops = PopMgr::Instance();
    if (!pops->ISInMainBg() || pops->OpenedBagPop) return false;
    for (WindowName w : {WindowName::Window_Chat, WindowName::Window_CW, WindowName::Window_QuickMove,
                         WindowName::Window_Tips, WindowName::Window_Transitions}) {
      WindowBase* window = WindowManager::Instance()->FindWindow(w);
      if (window && window->gameObject()->activeInHierarchy()) return false;
    }
    UIRoot* root = UIRoot::Instance();
    for (engine::GameObject* layer :
         {root->m_Guide ? root->m_Guide->gameObject() : nullptr, root->m_Limit ? root->m_Limit->gameObject() : nullptr,
          root->m_UITouchGo.Get(), root->m_GameTouchGo.Get()})
      if (layer && layer->activeInHierarchy()) return false;
    if (Window_Phone* phone = Window_Phone::Instance(); phone && phone->gameObject()->activeInHierarchy()) return false;
    return ScreenReady::TransitionsAtRest();
  }

  // The rooms a player can walk to now: from those visited, through the ways shown and open;
  // the chapter's first room always.
  std::set<std::string> Reachable() const {
    std::set<std::string> reach;
    if (const std::string first = RoomOfNumber(1); !first.empty()) reach.insert(first);
    for (const auto& [name, room] : rooms_)
      if (Visited(name)) reach.insert(name);
    for (bool grew = true; grew;) {
      grew = false;
      for (const Way& way : ways_)
        if (reach.count(way.from) && way.open && ShownInRoom(way.go, rooms_.at(way.from)) &&
            reach.insert(way.to).second)
          grew = true;
    }
    return reach;
  }

  void CheckMap() {
    if (chapter_ != mapChapter_) {
      if (engine::GameObject* holder = holder_.Get()) engine::DestroyImmediate(holder);
      map_ = nullptr;
      mapChapter_ = chapter_;
      const std::string name = "Mission" + std::to_string(chapter_) + "QuickMove";
      auto tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>(
          MissionManager::LoadNowChapterAsset("prefabs"), name);
      if (!tmpl) {
        Fault("no map " + name);
        return;
      }
      engine::GameObject* holder = engine::GameObject::Create("WayAuditMap", nullptr);
      holder->SetActive(false);
      holder_ = holder;
      engine::GameObject* go = tmpl->Instantiate(holder->transform());
      map_ = go ? go->GetComponent<QuickMoveMap>() : nullptr;
    }
    QuickMoveMap* map = map_.Get();
    if (!map) return;
    map->RefreMap();
    const std::set<std::string> reach = Reachable();
    engine::GameObject* root = map->gameObject();
    for (size_t i = 0; i < map->m_UnlockInfo.size(); ++i) {
      const QuickMoveUnlockInfo& place = map->m_UnlockInfo[i];
      const std::string room = RoomOfNumber(place.Index);
      engine::GameObject* tile = root->FindChild("Place" + std::to_string(i + 1));
      if (room.empty() || !tile) {
        Fault("map place " + std::to_string(place.Index) + " has no room or tile");
        continue;
      }
      auto shown = [&](const std::string& path) {
        engine::Transform* t = tile->transform()->Find(path);
        return t && ShownInRoom(t->gameObject(), tile);
      };
      const bool visited = DataMgr::IsDo(place.Op);
      const bool way = shown("Closed/Word") || shown("Closed/Way/Word");
      const bool shut = shown("Closed/Shut");
      if (visited) {
        if (shown("Closed")) Fault("map: " + room + " visited but drawn as not");
        continue;
      }
      const bool open = reach.count(room) > 0;
      places_.insert((open ? "open " : "shut ") + room);
      if (open && (shut || !way))
        Fault("map: " + room + " can be walked to but " + (shut ? "shows a padlock" : "says no way"));
      if (!open && !shut) Fault("map: " + room + " lies behind a shut way but shows no padlock");
    }
  }

  engine::World& world_;
  std::string when_;
  int chapter_ = 0;
  std::map<std::string, engine::GameObject*> rooms_;
  std::vector<Way> ways_;
  std::vector<std::string> faults_;
  std::set<std::string> said_;
  std::set<std::string> seen_;
  std::set<std::string> places_;
  int mapChapter_ = 0;
  engine::Ref<engine::GameObject> holder_;
  engine::Ref<QuickMoveMap> map_;
};

}  // namespace scenes_testing
