// What lies over what on a chapter's screen: a room and everything of it below every window
// and close-up opened over it, one place title on the screen, and a close-up's zoom leaving the
// title where it stood, clear of the close cross, the map button and the bag. One table of
// the cases a player meets, each looked at on a tall phone.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "menus/window_quick_move.h"
#include "phone/window_phone.h"
#include "scenes/mission_scene_base.h"
#include "scenes/scene_title.h"
#include "tests/scenes/chapter_fixture.h"
#include "tests/scenes/screen_boxes.h"
#include "tests/support/case_names.h"
#include "ui/pop_base.h"
#include "ui/pop_mgr.h"

namespace {

using namespace scenes_testing::boxes;

enum class Over { Window, CloseUp, Scene };

struct LayerCase {
  const char* name;
  int chapter;
  const char* panel;
  Over over;
  // The window's name, the close-up's object or the scene's object.
  const char* what;
  // The one place title a person sees once it is open.
  const char* title;
};
std::ostream& operator<<(std::ostream& os, const LayerCase& c) { return os << c.name; }

// Drawing order of every graphic in the world, back to front, by the engine's one rule.
struct DrawOrder {
  std::vector<std::pair<engine::Graphic*, engine::CanvasDrawOrder>> graphics;
  explicit DrawOrder(engine::World& world) {
    int depth = 0;
    auto visit = [&](auto&& self, engine::GameObject* go) -> void {
      if (!go->activeInHierarchy()) return;
      for (engine::Component* c : go->components())
        if (auto* g = dynamic_cast<engine::Graphic*>(c); g && g->isActiveAndEnabled() && g->canvas())
          graphics.emplace_back(g, engine::CanvasDrawOrder::Of(*g->canvas(), depth));
      ++depth;
      for (engine::GameObject* child : go->children()) self(self, child);
    };
    for (engine::GameObject* root : world.roots()) visit(visit, root);
  }
  static bool Under(const engine::GameObject* go, const engine::GameObject* top) {
    for (const engine::GameObject* g = go; g; g = g->parent())
      if (g == top) return true;
    return false;
  }
  // The frontmost drawn graphic under `top` and the backmost one under `over`; empty when
  // everything of `top` lies behind everything of `over`.
  std::string InFront(const engine::GameObject* top, const engine::GameObject* over) const {
    const engine::CanvasDrawOrder* front = nullptr;
    const engine::CanvasDrawOrder* back = nullptr;
    engine::Graphic *frontG = nullptr, *backG = nullptr;
    for (const auto& [g, order] : graphics) {
      if (!Drawn(g->gameObject())) continue;
      if (Under(g->gameObject(), top) && !Under(g->gameObject(), over) &&
          (!front || engine::CanvasDrawOrder::Behind(*front, order)))
        front = &order, frontG = g;
      if (Under(g->gameObject(), over) && (!back || engine::CanvasDrawOrder::Behind(order, *back)))
        back = &order, backG = g;
    }
    if (!front || !back || engine::CanvasDrawOrder::Behind(*front, *back)) return "";
    return frontG->gameObject()->Path() + " is drawn in front of " + backG->gameObject()->Path();
  }
  // The drawn graphics under `top` but not under `besides` that lie in front of `target` and
  // overlap `area` on the screen.
  template <typename BoxOf>
  std::vector<std::string> Covering(const engine::Graphic* target, const Box& area, const engine::GameObject* top,
                                    const engine::GameObject* besides, BoxOf boxOf) const {
    const engine::CanvasDrawOrder* at = nullptr;
    for (const auto& [g, order] : graphics)
      if (g == target) at = &order;
    std::vector<std::string> out;
    if (!at) return out;
    for (const auto& [g, order] : graphics) {
      if (g == target || !Drawn(g->gameObject()) || !Under(g->gameObject(), top) || Under(g->gameObject(), besides))
        continue;
      if (engine::CanvasDrawOrder::Behind(*at, order) && area.Cut(boxOf(g->gameObject())).Area() > 1.0f)
        out.push_back(g->gameObject()->Path());
    }
    return out;
  }
};

class LayerTest : public scenes_testing::ChapterFixture, public ::testing::WithParamInterface<LayerCase> {
 protected:
  static constexpr int kWidth = 720, kHeight = 1560;

  // The place titles a person sees: drawn, on the screen.
  std::vector<engine::Text*> ShownTitles() {
    std::vector<engine::Text*> out;
    Walk(Now()->gameObject(), [&](engine::GameObject* go) {
      if (!go->GetComponent<SceneTitle>()) return;
      auto* text = go->GetComponent<engine::Text>();
      if (text && Drawn(go)) out.push_back(text);
    });
    return out;
  }
  // The part of a title's box its words take (they are centred in it).
  static Box Words(engine::Text* text) {
    const Box b = ScreenBox(text->gameObject());
    const float scale = (b.x1 - b.x0) / std::max(1.0f, text->rectTransform()->rect().width);
    const float half = text->preferredWidth() * scale * 0.5f, mid = (b.x0 + b.x1) * 0.5f;
    return {mid - half, b.y0, mid + half, b.y1};
  }
};

TEST_P(LayerTest, TheRoomLiesBelowWhatOpensOverItAndShowsOneTitleOutsideTheZoom) {
  const LayerCase& c = GetParam();
  StartGame(kWidth, kHeight);
  if (c.chapter == 2) {
    GameDataManager::GetMissionDatas(2);
    DataMgr::SaveDo("2_ArriveHarbor");
  }
  ResumeChapter(c.chapter, c.panel);
  MissionBase* mission = Now();
  ASSERT_NE(mission, nullptr);
  mission->OpenPanelByNameNoAnim(c.panel);
  PanelBase* panel = Panel(c.panel);
  ASSERT_NE(panel, nullptr);
  mission->m_CurrentPanel = panel;
  Advance(1);
  std::vector<engine::Text*> titles = ShownTitles();
  ASSERT_EQ(titles.size(), 1u) << "the panel's own title, alone";
  const Box before = Words(titles.front());

  engine::GameObject* opened = nullptr;
  switch (c.over) {
    case Over::Window: {
      const std::string name = c.what;
      if (name == "Window_Phone") {
        Window_Main::GetWindow()->Btn_Phone();
        Advance(2);
        opened = Window_Phone::Instance() ? Window_Phone::Instance()->gameObject() : nullptr;
      } else {
        WindowBase* w = WindowManager::Instance()->OpenWindow(engine::EnumFromString<WindowName>(name).value());
        Advance(1.5);
        opened = w ? w->gameObject() : nullptr;
      }
      break;
    }
    case Over::CloseUp: {
      engine::GameObject* go = panel->gameObject()->FindPath(std::string("Pop/") + c.what);
      ASSERT_NE(go, nullptr) << c.what;
      go->GetComponent<PopBase>()->Btn_Open();
      Advance(1.5);
      opened = go;
      break;
    }
    case Over::Scene: {
      engine::GameObject* go = mission->gameObject()->FindChild(c.what);
      ASSERT_NE(go, nullptr) << c.what;
      go->GetComponent<MissionSceneBase>()->Btn_Open();
      // The scene's title alone from the moment it is in, its picture or not.
      Step(1);
      for (int frame = 0; frame < 150; ++frame, Step(1))
        if (go->activeInHierarchy()) {
          titles = ShownTitles();
          ASSERT_EQ(titles.size(), 1u) << "frame " << frame << " of the opening";
        }
      opened = go;
      break;
    }
  }
  ASSERT_TRUE(opened && opened->activeInHierarchy()) << c.what << " did not open";

  // Nothing of the room is drawn over what opened over it (a scene is part of the chapter).
  if (c.over != Over::Scene) {
    const DrawOrder order(world());
    EXPECT_EQ(order.InFront(mission->gameObject(), opened), "");
  }

  titles = ShownTitles();
  ASSERT_EQ(titles.size(), 1u) << "one place title on the screen";
  EXPECT_EQ(titles.front()->VisibleText(), c.title);
  if (c.over != Over::CloseUp) return;

  // The close-up's zoom leaves the title where it stood, clear of the controls over it.
  ASSERT_GT(mission->gameObject()->transform()->localScale().x, 1.2f) << "the chapter zoomed towards the close-up";
  const Box words = Words(titles.front());
  EXPECT_NEAR(words.x0, before.x0, 1.0f);
  EXPECT_NEAR(words.y0, before.y0, 1.0f);
  EXPECT_NEAR(words.x1, before.x1, 1.0f);
  EXPECT_NEAR(words.y1, before.y1, 1.0f);
  std::vector<engine::GameObject*> controls{root().m_Back->FindChild("Close")};
  for (const char* name : {"MapBtn", "Bag", "Gold"})
    controls.push_back(Window_Main::GetWindow()->gameObject()->FindChild(name));
  // Its plate too: a short title's words leave room where the plate still shows.
  engine::Image* plate = titles.front()->GetComponent<SceneTitle>()->m_Plate.Get();
  ASSERT_NE(plate, nullptr);
  ASSERT_TRUE(Drawn(plate->gameObject())) << "the title's plate shows";
  const Box plateBox = ScreenBox(plate->gameObject());
  for (engine::GameObject* control : controls) {
    if (!control || !control->activeInHierarchy()) continue;
    const Box b = ScreenBox(control);
    EXPECT_LE(words.Cut(b).Area(), 1.0f) << "the title under " << control->name() << Where(words, b);
    EXPECT_LE(plateBox.Cut(b).Area(), 1.0f) << "the title's plate under " << control->name() << Where(plateBox, b);
  }
  // The room's objects the zoom carries up pass under the title, never over its words.
  const DrawOrder order(world());
  for (const std::string& path : order.Covering(titles.front(), words, mission->gameObject(), opened,
                                                [](engine::GameObject* go) { return ScreenBox(go); }))
    ADD_FAILURE() << path << " is drawn over the title's words";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerTest,
    ::testing::Values(
        LayerCase{"the_quick_move_map_over_the_second_bookshop", 2, "M2_16_BookStore2", Over::Window,
                  "Window_QuickMove", "书店二"},
        LayerCase{"the_quick_move_map_over_the_first_park", 2, "M2_5_Park1", Over::Window, "Window_QuickMove",
                  "公园一"},
        LayerCase{"the_phone_over_the_hall", 1, "M1_2_Hall", Over::Window, "Window_Phone", "门厅"},
        LayerCase{"the_hint_book_over_the_study", 1, "M1_1_Study", Over::Window, "Window_Tips", "书房"},
        LayerCase{"the_cellar_over_the_hall", 1, "M1_2_Hall", Over::Scene, "M1_Cellar", "地窖"},
        LayerCase{"the_lamp_room_over_the_lighthouse", 2, "M2_2_Lighthouse", Over::Scene, "M2_Lamproom", "灯室"},
        LayerCase{"the_gazebo_s_lattice_close_up", 1, "M1_5_Gazebo", Over::CloseUp, "M1_LatticePop", "凉亭"},
        LayerCase{"the_art_room_s_cat_s_eye_close_up", 1, "M1_9_ArtRoom", Over::CloseUp, "M1_CatEyePop", "美术教室"},
        LayerCase{"the_toilet_s_window_close_up", 1, "M1_6_Toilet", Over::CloseUp, "M1_ToiletWindowPop", "洗手间"},
        LayerCase{"the_study_s_table_close_up", 1, "M1_1_Study", Over::CloseUp, "M1_TablePop", "书房"},
        LayerCase{"the_second_storeroom_s_duct_close_up", 2, "M2_12_StorageRoom2", Over::CloseUp, "M2_DuctPop",
                  "储藏室二"}),
    testing_support::NamedCases{});

}  // namespace
