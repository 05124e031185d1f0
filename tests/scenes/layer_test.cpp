// What lies over what on a chapter's screen: a room and everything of it below every window
// and close-up opened over it, one place title on the screen, and a close-up's zoom leaving the
// title where it stood, clear of the close cross, the map button and the bag. One table of
// the cases a player meets, each looked at on a tall phone. Then the interface's own layers in one
// order from the room to the toasts, and its notices, close-up frame, dialogue and buttons in
// their places on four shapes.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "menus/window_quick_move.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "scenes/mission_scene_base.h"
#include "scenes/scene_title.h"
#include "tests/scenes/chapter_fixture.h"
#include "tests/scenes/screen_boxes.h"
#include "tests/support/case_names.h"
#include "tests/support/sanitized.h"
#include "ui/pop_base.h"
#include "ui/pop_mgr.h"
#include "ui/ui_root.h"
#include "ui/pop_frame.h"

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

// ---- the interface's one stacking order and its places on every shape ------------------------

namespace {

using namespace scenes_testing::boxes;

struct Shape {
  int width, height;
};
std::ostream& operator<<(std::ostream& os, const Shape& s) { return os << s.width << "x" << s.height; }

// The interface's layers, back to front, as the root lays them out: the room (its effects and
// its title among it), the close-ups' backdrop and the close-ups, the bag pop-up, the notices
// and the banners, the windows (the main window's frame, the dialogue and the pop-up windows,
// the dialog on top), the middle text and the toasts.
const char* const kLayers[] = {"MissionPanel", "PopBack", "PopFit",  "BagPopMask", "BagPopFit",
                               "Top",          "Banners", "Windows", "Mid",        "Floating"};

class InterfaceLayerTest : public scenes_testing::ChapterFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    ChapterFixture::SetUp();
    StartGame(GetParam().width, GetParam().height);
  }
  Box ScreenRect() const { return {0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)}; }
  engine::GameObject* Main(const char* name) { return Window_Main::GetWindow()->gameObject()->FindChild(name); }
  // A notice long enough to take more than one line.
  static constexpr const char* kLongNotice = "M1_Tiles_Rule";
  engine::Image* NoticePlate() { return root().m_TopMaskBg.Get(); }
  // The controls and plates a notice must leave whole: the room's title plate, the gold bar, the
  // map button, the bag column and the close-up's close cross.
  std::vector<std::pair<std::string, Box>> KeptClear() {
    std::vector<std::pair<std::string, Box>> out;
    for (const char* name : {"Gold", "MapBtn", "Bag"})
      if (engine::GameObject* go = Main(name); go && go->activeInHierarchy()) out.emplace_back(name, ScreenBox(go));
    if (engine::GameObject* cross = root().m_Back->FindChild("Close"); cross && cross->activeInHierarchy())
      out.emplace_back("the close-up's cross", ScreenBox(cross));
    if (root().m_BagPopClose->activeInHierarchy())
      out.emplace_back("the bag pop-up's close", ScreenBox(root().m_BagPopClose.Get()));
    Walk(Now()->gameObject(), [&](engine::GameObject* go) {
      if (auto* title = go->GetComponent<SceneTitle>(); title && Drawn(go) && title->m_Plate)
        out.emplace_back("the title's plate", ScreenBox(title->m_Plate->gameObject()));
    });
    return out;
  }
  void ExpectClearOf(const std::string& what, const Box& b) {
    EXPECT_NEAR(b.Cut(ScreenRect()).Area(), b.Area(), 1.0f) << what << " lies off the screen" << Where(b, ScreenRect());
    for (const auto& [name, o] : KeptClear())
      EXPECT_LE(b.Cut(o).Area(), 1.0f) << what << " over " << name << Where(b, o);
  }
  // A text whose words all show in its rectangle.
  static void ExpectWhole(engine::Text* text, const std::string& what) {
    ASSERT_NE(text, nullptr);
    const float height = text->rectTransform()->rect().height;
    EXPECT_LE(text->preferredHeight(), height + 0.5f) << what << " \"" << text->text << "\" is cut";
  }
};

TEST_P(InterfaceLayerTest, TheLayersLieInOneOrderFromTheRoomToTheToasts) {
  engine::GameObject* top = root().gameObject();
  int last = -1;
  for (const char* name : kLayers) {
    engine::GameObject* layer = top->FindChild(name);
    ASSERT_NE(layer, nullptr) << name;
    const int at = layer->transform()->GetSiblingIndex();
    EXPECT_GT(at, last) << name << " lies behind the layer before it";
    last = at;
    // Nothing of a layer sorts itself out of its place.
    Walk(layer, [&](engine::GameObject* go) {
      if (auto* canvas = go->GetComponent<engine::Canvas>(); canvas && go != layer)
        EXPECT_FALSE(canvas->overrideSorting) << go->Path() << " sorts itself out of its layer";
    });
  }
}

// A notice stands on a solid plate of its own in a slot of its own: under the room's title,
// over a close-up, clear of every control, its words whole; a toast on a solid plate too; a
// window that opens puts the room's notice away.
TEST_P(InterfaceLayerTest, NoticesAndToastsStandOnSolidPlatesInSlotsOfTheirOwn) {
  ResumeChapter(1, "M1_1_Study");
  PanelBase* study = Panel("M1_1_Study");
  ASSERT_NE(study, nullptr);
  study->gameObject()->FindPath("Pop/M1_TablePop")->GetComponent<PopBase>()->Btn_Open();
  Advance(1.5);
  root().ShowTop(kLongNotice);
  root().ShowFloatingText(std::string("+2"), true);
  // The toast rises and fades from there as its rule has it.
  engine::Image* toast = root().m_FloatingBg.Get();
  EXPECT_NE(toast->sprite, nullptr) << "the toast stands on a plate";
  EXPECT_GE(toast->color.a, 0.999f) << "the toast's plate is solid when it shows";
  Advance(0.2);
  engine::Image* plate = NoticePlate();
  ASSERT_TRUE(plate->isActiveAndEnabled());
  EXPECT_GE(plate->drawnColor().a, 0.999f) << "the notice's plate is solid";
  ExpectClearOf("the notice", ScreenBox(plate->gameObject()));
  ExpectWhole(root().m_TopText.Get(), "the notice");

  // In front of the open close-up, behind the windows.
  engine::GameObject* pop = root().m_PopParent->gameObject();
  EXPECT_GT(root().gameObject()->FindChild("Top")->transform()->GetSiblingIndex(),
            pop->parent()->parent()->transform()->GetSiblingIndex());

  // A window opened over the room leaves none of its notices standing over the window.
  root().m_Back->GetComponent<engine::Button>()->onClick.Invoke();
  Advance(1.5);
  root().ShowTop(kLongNotice);
  WindowManager::Instance()->OpenWindow(WindowName::Window_Tips);
  Advance(0.5);
  EXPECT_FALSE(plate->isActiveAndEnabled()) << "the study's notice stays over the hint book";
}

// Every close-up stands in the one frame, laid round it, clear of the bag column; its close
// cross stands in the top right corner above the bag column on every shape.
TEST_P(InterfaceLayerTest, EveryCloseUpStandsInTheOneFrameAndItsCrossAboveTheBag) {
  ResumeChapter(1, "M1_1_Study");
  const Box bag = ScreenBox(Main("Bag"));
  // A close-up on its card and a lock on its body.
  for (const auto& [panel, path] :
       {std::pair{"M1_1_Study", "Pop/M1_TablePop"}, std::pair{"M1_3_Garden", "Pop/M1_LockBox"}}) {
    SCOPED_TRACE(path);
    Now()->OpenPanelByNameNoAnim(panel);
    Now()->m_CurrentPanel = Panel(panel);
    Advance(0.5);
    engine::GameObject* go = Panel(panel)->gameObject()->FindPath(path);
    ASSERT_NE(go, nullptr);
    go->GetComponent<PopBase>()->Btn_Open();
    Advance(1.5);
    ASSERT_TRUE(go->activeInHierarchy());
    // The frame beside the holder the close-up opened in (a scene close-up's, the bag pop-up's).
    engine::GameObject* frame = nullptr;
    for (engine::GameObject* c : go->parent()->parent()->children())
      if (c->GetComponent<PopFrame>()) frame = c;
    ASSERT_NE(frame, nullptr) << "no frame beside " << go->parent()->Path();
    ASSERT_TRUE(Drawn(frame)) << "the frame shows round the close-up";
    const Box f = ScreenBox(frame), c = ScreenBox(go);
    EXPECT_TRUE(f.x0 < c.x0 && f.y0 < c.y0 && f.x1 > c.x1 && f.y1 > c.y1) << "the frame lies round it" << Where(f, c);
    EXPECT_LE(f.x1, bag.x0 + 1.0f) << "the frame reaches under the bag column" << Where(f, bag);
    // Its close: the scene close-ups' cross in the top right corner above the bag column, the
    // bag pop-up's at its own top right corner; neither under the bag column.
    const bool bagPop = PopMgr::Instance()->OpenedBagPop.Get() != nullptr;
    engine::GameObject* cross = bagPop ? root().m_BagPopClose.Get() : root().m_Back->FindChild("Close");
    const Box x = ScreenBox(cross);
    EXPECT_LE(x.Cut(bag).Area(), 1.0f) << "the close lies under the bag column" << Where(x, bag);
    EXPECT_NEAR(x.Cut(ScreenRect()).Area(), x.Area(), 1.0f) << "the close lies off the screen";
    if (!bagPop) EXPECT_GE(x.y0, bag.y1 - 1.0f) << "the close cross stands above the bag column";
    if (bagPop) PopMgr::Instance()->CloseBagPop();
    else root().m_Back->GetComponent<engine::Button>()->onClick.Invoke();
    Advance(1.5);
    EXPECT_FALSE(Drawn(frame)) << "the frame goes with the close-up";
  }
}

// The dialogue stands on an opaque box at the foot of the screen, its portraits on the box
// (no gap between them on a tall screen) and clear of the bag column, and every line of the
// paragraph shows whole.
TEST_P(InterfaceLayerTest, TheDialogueStandsOnAnOpaqueBoxWithItsPortraitsOnIt) {
  ResumeChapter(1, "M1_1_Study");
  Window_Chat* chat = Window_Chat::StartChat("1_001", nullptr, false);
  ASSERT_NE(chat, nullptr);
  engine::GameObject* box = chat->gameObject()->FindChild("Box");
  ASSERT_NE(box, nullptr);
  EXPECT_GE(box->GetComponent<engine::Image>()->color.a, 0.999f) << "the box is opaque";
  const Box b = ScreenBox(box), bag = ScreenBox(Main("Bag"));
  EXPECT_NEAR(b.y0, 0.0f, 1.0f) << "the box stands at the screen's foot";
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    Advance(2.5);
    ExpectWhole(chat->m_ContentText.Get(), "the line");
    for (const auto& image : chat->m_ChImages) {
      if (!image || image->drawnColor().a < 0.5f || !image->sprite) continue;
      const Box p = ScreenBox(image->gameObject());
      EXPECT_LE(p.y0, b.y1) << "a gap between the portrait and the box" << Where(p, b);
      EXPECT_LE(p.x1, bag.x0 + 1.0f) << "the portrait over the bag column" << Where(p, bag);
    }
    chat->Btn_ContentClick();
  }
}

// The line saying an item left the bag is read beside the bag column, whole on the screen and
// on its solid plate, never under the column; a new top notice replaces it while it still rises.
TEST_P(InterfaceLayerTest, TheLineOfAnItemGoneEndsShortOfTheBagAndANewNoticeReplacesIt) {
  ResumeChapter(1, "M1_1_Study");
  ItemInfo gone;
  gone.m_ItemName = "M1_OldBook";
  Window_Main::SayGone(gone);
  Advance(0.2);
  engine::Image* plate = root().m_FloatingBg.Get();
  ASSERT_NE(plate, nullptr);
  EXPECT_GE(plate->color.a, 0.99f) << "solid while it is read";
  const Box b = ScreenBox(plate->gameObject()), bag = ScreenBox(Main("Bag"));
  EXPECT_LE(b.x1, bag.x0) << "the line runs under the bag column" << Where(b, bag);
  EXPECT_NEAR(b.Cut(ScreenRect()).Area(), b.Area(), 1.0f) << "the line lies off the screen" << Where(b, ScreenRect());
  ExpectWhole(root().m_FloatingText.Get(), "the line");
  root().ShowTop("535");
  Advance(0.1);
  EXPECT_NEAR(plate->color.a, 0.0f, 1e-3f) << "the old line is gone under the new notice";
  EXPECT_NEAR(root().m_FloatingText->color.a, 0.0f, 1e-3f);
}

// The phone and hint buttons keep their places against the screen's edges as the bag does: the
// hint button under the bag column, the phone button as far from the left edge.
TEST_P(InterfaceLayerTest, ThePhoneAndHintButtonsKeepTheirPlacesAgainstTheBag) {
  ResumeChapter(1, "M1_1_Study");
  const Box bag = ScreenBox(Main("Bag")), hint = ScreenBox(Main("HintBtn")), phone = ScreenBox(Main("PhoneBtn"));
  const float mid = (hint.x0 + hint.x1) * 0.5f;
  EXPECT_TRUE(mid > bag.x0 && mid < bag.x1) << "the hint button under the bag column" << Where(hint, bag);
  EXPECT_NEAR(phone.x0, static_cast<float>(GetParam().width) - hint.x1, 1.0f)
      << "the two buttons as far from the edges";
}

const std::vector<Shape> kShapes = testing_support::ShapesToPlay<Shape>(
    {{720, 1280}, {720, 1560}, {1440, 2560}, {1536, 2048}}, {720, 1560}, {1536, 2048});

INSTANTIATE_TEST_SUITE_P(Shapes, InterfaceLayerTest, ::testing::ValuesIn(kShapes), testing_support::NamedCases{});

}  // namespace
