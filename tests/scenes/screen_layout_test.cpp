// Every template of the game opens without a template warning, and at five screens no
// tappable object of a chapter's panels and close-ups lies under what the main window keeps
// on top of them (the bag column, the gold bar, the map, phone and hint buttons) or under a
// lock's skip button.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/text_asset.h"
#include "engine/media/sprite.h"
#include "engine/core/files.h"
#include "engine/templates/template.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/lock_sandbox.h"
#include "menus/component_skip.h"
#include "menus/window_quick_move.h"
#include "menus/window_cw.h"
#include "phone/window_chat.h"
#include "ui/pop_mgr.h"
#include "tests/scenes/chapter_fixture.h"
#include "ui/pop_base.h"
#include "phone/phone_chats_window.h"
#include "scenes/mission_scene_base.h"
#include "ui/guide.h"
#include "tests/support/case_names.h"
#include "tests/support/sanitized.h"
#include "tests/scenes/answer_audit.h"
#include "tests/scenes/screen_boxes.h"

namespace {

using scenes_testing::ChapterFixture;
using namespace scenes_testing::boxes;
namespace fs = std::filesystem;

// The close-ups and locks of a panel: what its "Pop" holders hold.
std::vector<engine::Ref<PopBase>> CloseUpsOf(engine::GameObject* panel) {
  std::vector<engine::Ref<PopBase>> pops;
  auto visit = [&](auto&& self, engine::GameObject* go) -> void {
    if (go->name() == "Pop")
      for (engine::GameObject* p : go->children())
        if (auto* pop = p->GetComponent<PopBase>()) pops.emplace_back(pop);
    for (engine::GameObject* c : go->children()) self(self, c);
  };
  visit(visit, panel);
  return pops;
}

// Objects of the chapters that are still to be moved out from under the overlays, by name.
// Each entry is a fault to mend; an entry no longer covered fails the test, so the table only
// shrinks.
const std::set<std::string>& KnownOffenders() {
  static const std::set<std::string> names = {};
  return names;
}

// The templates a packed bundle holds, read before the game loads it (a loaded bundle cannot
// be opened twice).
std::vector<std::string> TemplatesOf(const fs::path& assets, const std::string& bundle) {
  std::vector<std::string> out;
  auto b = engine::AssetBundle::LoadFromFile((assets / "Android" / bundle).string());
  if (!b) return out;
  for (const std::string& name : b->GetAllAssetNames())
    if (std::dynamic_pointer_cast<engine::Template>(b->LoadAssetObject(name))) out.push_back(name);
  b->Unload(true);
  std::sort(out.begin(), out.end());
  return out;
}

struct Screen {
  int width, height;
};
std::ostream& operator<<(std::ostream& os, const Screen& s) { return os << s.width << "x" << s.height; }

class ScreenLayoutTest : public ChapterFixture, public ::testing::WithParamInterface<Screen> {
 protected:
  // What the main window and an open lock keep in front of a chapter, on screen.
  std::vector<std::pair<std::string, Box>> Overlays() {
    std::vector<std::pair<std::string, Box>> out;
    auto* main = WindowManager::Instance()->FindWindow(WindowName::Window_Main);
    if (main && main->gameObject()->activeInHierarchy())
      for (const char* name : {"Bag", "Gold", "MapBtn", "PhoneBtn", "HintBtn"})
        if (engine::GameObject* go = main->gameObject()->FindChild(name); go && go->activeInHierarchy())
          out.emplace_back(name, ScreenBox(go));
    return out;
  }
  // Every tappable object under `top` that an overlay covers, as "path (overlay)".
  std::vector<std::string> Covered(engine::GameObject* top, const std::vector<std::pair<std::string, Box>>& overlays) {
    std::vector<std::string> found;
    const float screen = static_cast<float>(GetParam().width) * static_cast<float>(GetParam().height);
    const Box whole{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    std::vector<std::pair<std::string, Box>> all = overlays;
    // A lock's skip button lies over the lock (not over the lock's own root, which holds it).
    std::vector<engine::GameObject*> skips;
    Walk(top, [&](engine::GameObject* go) {
      if (go->GetComponent<ComponentSkip>()) skips.push_back(go);
    });
    auto holds = [](const engine::GameObject* outer, const engine::GameObject* inner) {
      for (const engine::GameObject* g = inner; g; g = g->parent())
        if (g == outer) return true;
      return false;
    };
    Walk(top, [&](engine::GameObject* go) {
      if (!(pictures_ ? Drawn(go) : engine::TakesTouch(go)) || go->GetComponent<ComponentSkip>()) return;
      // What a background shows beyond the reference box is background, as the box's picture is.
      if (go->GetComponent<engine::ShownInsideParent>()) return;
      const Box b = ScreenBox(go).Cut(whole);
      // Taps anywhere (a close-up's backdrop) and objects off screen are no one's target.
      if (b.Area() <= 1 || b.Area() > 0.5f * screen) return;
      std::vector<std::pair<std::string, Box>> over = all;
      for (engine::GameObject* skip : skips)
        if (!holds(go, skip) && !holds(skip, go)) over.emplace_back(skip->name(), ScreenBox(skip));
      for (const auto& [name, o] : over) {
        if (name == go->name()) continue;
        // A sliver of rounding is no cover.
        if (b.Cut(o).Area() <= std::max(16.0f, 0.02f * b.Area())) continue;
        if (KnownOffenders().contains(go->name())) stillCovered_.insert(go->name());
        else found.push_back(go->Path() + " (" + name + ")" + Where(b, o));
      }
    });
    return found;
  }
  // Opens each panel of the open chapter and each close-up of it, and collects what is covered.
  std::vector<std::string> CheckChapter(int chapter) {
    std::vector<std::string> faults;
    ResumeChapter(chapter, chapter == 1 ? "M1_1_Study" : "M2_1_Pier");
    MissionBase* mission = Now();
    if (!mission) return {"chapter " + std::to_string(chapter) + " did not open"};
    std::vector<std::string> panels;
    for (engine::GameObject* c : mission->gameObject()->children())
      if (c->GetComponent<PanelBase>()) panels.push_back(c->name());
    for (const std::string& panel : panels) {
      mission->OpenPanelByNameNoAnim(panel);
      PanelBase* open = Panel(panel);
      if (open) mission->m_CurrentPanel = open;  // as the walk between panels leaves it
      Advance(0.5);
      if (!open || !open->gameObject()->activeInHierarchy()) {
        faults.push_back(panel + " did not open");
        continue;
      }
      // An entry's close view is a moment of its own: the panel is looked at once stepped back.
      TapThroughWhatPlays();
      if (engine::GameObject* back = open->gameObject()->FindChild("Btn_StepBack")) {
        RunUntil([&] { return back->activeInHierarchy(); }, 3);
        engine::UiTestDriver finger(world());
        if (back->activeInHierarchy() && !finger.TapOn(back)) faults.push_back(panel + ": " + finger.lastFault());
        Advance(2);
      }
      for (std::string& f : Covered(open->gameObject(), Overlays())) faults.push_back(std::move(f));
      // Its close-ups, one at a time.
      const std::vector<engine::Ref<PopBase>> pops = CloseUpsOf(open->gameObject());
      for (auto& ref : pops) {
        PopBase* pop = ref.Get();
        if (!pop) continue;
        pop->Btn_OpenNoAnim();
        Advance(0.3);
        if (pop->gameObject()->activeInHierarchy()) {
          for (std::string& f : Covered(pop->gameObject(), Overlays())) faults.push_back(std::move(f));
          if (pictures_)
            if (std::string f = FrameFault(pop); !f.empty()) faults.push_back(pop->gameObject()->Path() + ": " + f);
        }
        pop->Btn_CloseNow();
        Advance(0.1);
      }
    }
    return faults;
  }
  // The open close-up's frame whole on the screen and clear of the overlays: a frame cut by the
  // screen's edge or run under the bag reads as a close-up that does not fit.
  std::string FrameFault(PopBase* pop) {
    // A lock stands in the bag pop-up's holder, a scene close-up in the scene pop-ups' one.
    const bool bagPop = pop->gameObject()->parent() == root().m_BagPopParent->gameObject();
    engine::GameObject* frame = bagPop ? root().m_BagPopScaleTrans->gameObject()->FindChild("BagPopFrame")
                                       : root().m_PopScaleTrans->gameObject()->FindChild("PopFrame");
    if (!frame || !Drawn(frame)) return "no frame drawn";
    const Box b = ScreenBox(frame);
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    const Box whole{0, 0, w, h};
    if (b.x0 < -0.5f || b.y0 < -0.5f || b.x1 > w + 0.5f || b.y1 > h + 0.5f)
      return "frame cut by the screen's edge" + Where(b, whole);
    for (const auto& [name, o] : Overlays())
      if (b.Cut(o).Area() > 16.0f) return "frame under " + name + Where(b, o);
    return "";
  }
  // Reads the dialogues and cards an entry plays, as a person does before looking for the way
  // on, and a thread the phone's limiter leads to (the limiter lets only the phone button be
  // tapped until it is read).
  void TapThroughWhatPlays() {
    auto* chat = dynamic_cast<Window_Chat*>(WindowManager::Instance()->FindWindow(WindowName::Window_Chat));
    for (int i = 0; i < 400 && (Window_Chat::isOpen || WindowOpen(WindowName::Window_CW)); ++i) {
      if (Window_Chat::isOpen && chat) chat->Btn_ContentClick();
      Advance(0.1);
    }
    Limit* limit = root().m_Limit.Get();
    if (!limit || !limit->gameObject()->activeInHierarchy()) return;
    if (PhoneChatsWindow* page = PhoneChatsWindow::Instance())
      for (std::string id = page->GetUncompleteChat(); !id.empty(); id = page->GetUncompleteChat())
        DataMgr::SaveDo("WatchAllChat" + id);
    limit->Hide();
  }
  // Starts the game at the case's size and runs `check` on each chapter in turn: no faults.
  void ExpectEveryChapter(const std::function<std::vector<std::string>(int)>& check, const char* what) {
    StartGame(GetParam().width, GetParam().height);
    for (int chapter : {1, 2}) {
      SCOPED_TRACE("chapter " + std::to_string(chapter));
      const std::vector<std::string> faults = check(chapter);
      std::string all;
      for (const std::string& f : faults) all += "\n  " + f;
      EXPECT_TRUE(faults.empty()) << faults.size() << " " << what << " at " << GetParam().width << "x"
                                  << GetParam().height << ":" << all;
      if (chapter == 1) Restart(GetParam().width, GetParam().height);
    }
  }
  std::set<std::string> stillCovered_;
  // Looks at every picture drawn, not only what takes taps.
  bool pictures_ = false;
};

TEST_P(ScreenLayoutTest, NoTappableObjectOfAChapterLiesUnderAnOverlay) {
  ExpectEveryChapter([this](int chapter) { return CheckChapter(chapter); }, "covered");
  for (const std::string& name : KnownOffenders())
    EXPECT_TRUE(stillCovered_.contains(name)) << name << " is no longer covered: take it out of the known offenders";
}

// What the bag column, the gold bar and the buttons keep in front hides no part of a chapter a
// person should see: no close-up and no object of a scene runs under them.
TEST_P(ScreenLayoutTest, NoPictureOfAChapterRunsUnderAnOverlay) {
  pictures_ = true;
  ExpectEveryChapter([this](int chapter) { return CheckChapter(chapter); }, "under an overlay");
}

TEST_P(ScreenLayoutTest, NoTappableObjectOfALockSampleLiesUnderAnOverlayOrItsSkipButton) {
  std::vector<std::string> samples;
  for (const std::string& name : TemplatesOf(dir_.path() / "assets", "prefabs"))
    if (name.rfind("Sample_", 0) == 0) samples.push_back(name);
  ASSERT_GT(samples.size(), 50u);
  StartGame(GetParam().width, GetParam().height);
  // The sandbox sets up a chapter around the first; the others open as the game opens a
  // bag pop-up, each closing the one before.
  LockSandbox sandbox(world(), samples.front());
  ASSERT_TRUE(RunUntil([&] { return sandbox.state() == LockSandbox::State::Open; }, 10)) << samples.front();
  std::vector<std::string> faults;
  for (const std::string& name : samples) {
    PopMgr::Instance()->OpenBagPop(name);
    Advance(0.6);
    PopBase* pop = PopMgr::Instance()->OpenedBagPop.Get();
    if (!pop || pop->gameObject()->name() != name) {
      faults.push_back(name + " did not open");
      continue;
    }
    for (std::string& f : Covered(pop->gameObject(), Overlays())) faults.push_back(std::move(f));
  }
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " covered at " << GetParam().width << "x" << GetParam().height << ":"
                              << all;
}

TEST_P(ScreenLayoutTest, TheDialogSitsCentredAndTheNamePlatesInsideTheScreen) {
  StartGame(GetParam().width, GetParam().height);
  Window_CW* dialog = Window_CW::OpenWindow();
  ASSERT_NE(dialog, nullptr);
  dialog->ShowSkipGuide([] {});
  Advance(0.5);
  const Box bg = ScreenBox(dialog->gameObject()->FindChild("Bg"));
  EXPECT_NEAR((bg.x0 + bg.x1) * 0.5f, GetParam().width * 0.5f, 1.0f) << "centred across";
  EXPECT_NEAR((bg.y0 + bg.y1) * 0.5f, GetParam().height * 0.5f, 1.0f) << "and up and down";
  dialog->Btn_CWCancel();
  Advance(0.5);

  // A dialogue of two speakers: whatever a plate shows lies on the screen.
  ResumeChapter(1, "M1_3_Garden");
  Window_Chat* chat = Window_Chat::StartChat("1_001", nullptr, false);
  ASSERT_NE(chat, nullptr);
  const Box screen{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
  for (int line = 0; line < 4; ++line) {
    Advance(2);
    for (const char* plate : {"Box/NamePlate0", "Box/NamePlate1"}) {
      engine::GameObject* go = chat->gameObject()->FindPath(plate);
      ASSERT_NE(go, nullptr) << plate;
      // A plate grows from nothing and shrinks back: its name must not show past its edges.
      EXPECT_NE(go->GetComponent<engine::Mask>(), nullptr) << plate << " clips its name";
      const Box b = ScreenBox(go);
      if (b.Area() <= 1) continue;
      EXPECT_NEAR(b.Cut(screen).Area(), b.Area(), 1.0f) << plate << " at line " << line;
    }
    chat->Btn_ContentClick();
    Advance(0.2);
    chat->Btn_ContentClick();
  }
}

TEST_P(ScreenLayoutTest, TheItemHintPanelLiesClearOfTheBagColumn) {
  // The panel opens beside the bag while the item's slot stays in view and tappable.
  StartGame(GetParam().width, GetParam().height);
  ResumeChapter(1, "M1_1_Study");
  auto* main = WindowManager::Instance()->FindWindow(WindowName::Window_Main);
  ASSERT_NE(main, nullptr);
  engine::GameObject* hint = main->gameObject()->FindPath("ItemHint/Panel");
  engine::GameObject* bag = main->gameObject()->FindChild("Bag");
  ASSERT_NE(hint, nullptr);
  ASSERT_NE(bag, nullptr);
  main->gameObject()->FindChild("ItemHint")->SetActive(true);
  Advance(0.1);
  const Box h = ScreenBox(hint), b = ScreenBox(bag);
  EXPECT_LE(h.x1, b.x0) << "the panel ends at " << h.x1 << ", the bag starts at " << b.x0;
  EXPECT_GE(h.x0, 0.0f);
}

// The phone's chat list starts a margin below the Sensibility and Sense meters, so a bubble
// scrolled under its top edge is not pressed against them, and at each height it takes it ends
// above the Next button or the two answers offered below it.
TEST_P(ScreenLayoutTest, TheChatListKeepsAMarginBelowTheMetersAndEndsAboveItsButtons) {
  StartGame(GetParam().width, GetParam().height);
  ResumeChapter(1, "M1_1_Study");
  auto* main = WindowManager::Instance()->FindWindow(WindowName::Window_Main);
  ASSERT_NE(main, nullptr);
  engine::GameObject* panel = main->gameObject()->FindPath("PhoneRect/Window_Phone/Screen/Chats/Panel");
  ASSERT_NE(panel, nullptr);
  engine::GameObject* list = panel->FindChild("Scroll");
  ASSERT_NE(list, nullptr);
  auto gap = [](const Box& a, const Box& b) { return std::max(a.y0 - b.y1, b.y0 - a.y1); };
  auto* rect = engine::RectTransform::Of(list);
  const engine::Vector2 size = rect->sizeDelta();
  const float unit = (ScreenBox(list).x1 - ScreenBox(list).x0) / size.x;  // screen pixels per layout unit
  for (const char* meter :
       {"SensibilityCaption", "SensibilityBarBg", "SensibilityBarText", "SenseCaption", "SenseBarBg", "SenseBarText"}) {
    engine::GameObject* go = panel->FindChild(meter);
    ASSERT_NE(go, nullptr) << meter;
    EXPECT_GE(gap(ScreenBox(go), ScreenBox(list)), 16 * unit) << meter << " presses on the list's top";
    EXPECT_GE(gap(ScreenBox(go), ScreenBox(panel->FindChild("Back"))), 0.0f) << meter << " under the Back button";
  }
  const std::pair<float, std::vector<const char*>> heights[] = {{500, {"Next"}}, {430, {"Branch0", "Branch1"}}};
  for (const auto& [height, below] : heights) {
    rect->SetSizeDelta({size.x, height});
    for (const char* button : below)
      EXPECT_GE(gap(ScreenBox(list), ScreenBox(panel->FindChild(button))), 0.0f)
          << "the list " << height << " high runs under " << button;
  }
  rect->SetSizeDelta(size);
}

// Once the paint jars slide the art room's wall open, its corner passage stands whole on the
// screen, in from its edge and clear of the bag and the buttons, and one plate names the hidden
// room, at the passage (the arrow to the same room carries none).
TEST_P(ScreenLayoutTest, TheArtRoomsOpenedPassageStandsWholeOnTheScreenUnderOnePlate) {
  StartGame(GetParam().width, GetParam().height);
  ResumeChapter(1, "M1_9_ArtRoom");
  engine::GameObject* room = Now()->gameObject()->FindChild("M1_9_ArtRoom");
  ASSERT_NE(room, nullptr);
  engine::GameObject* passage = room->FindChild("Passage");
  ASSERT_NE(passage, nullptr);
  for (const char* way : {"Btn_Next", "Passage"}) room->FindChild(way)->SetActive(true);  // as the jars leave them
  Advance(0.1);
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  const Box p = ScreenBox(passage);
  EXPECT_GE(p.x0, 0.005f * w) << "the passage starts at " << p.x0 << ", cut by the screen's edge";
  EXPECT_GE(p.y0, 0.0f);
  EXPECT_LE(p.y1, h);
  std::vector<engine::GameObject*> plates;
  Walk(room, [&](engine::GameObject* go) {
    auto* name = go->name() == "New" && go->activeInHierarchy() ? go->FindChild("Name") : nullptr;
    auto* text = name ? name->GetComponent<LanguageText>() : nullptr;
    if (text && text->m_LanguageKey == "Place_HiddenRoom") plates.push_back(go);
  });
  ASSERT_EQ(plates.size(), 1u) << "plates naming the hidden room";
  EXPECT_EQ(plates[0]->parent(), passage) << "the plate stands at the passage";
  const Box plate = ScreenBox(plates[0]);
  EXPECT_GE(plate.x0, 0.0f);
  EXPECT_LE(plate.y1, h);
  for (const auto& [name, o] : Overlays()) {
    EXPECT_LE(p.Cut(o).Area(), 16.0f) << "the passage runs under " << name << Where(p, o);
    EXPECT_LE(plate.Cut(o).Area(), 16.0f) << "its plate runs under " << name << Where(plate, o);
  }
}

// The map opens whole on the screen, between the top bar and the phone and hint buttons, which
// stay whole beside it instead of being cut by its edge; in both chapters.
TEST_P(ScreenLayoutTest, TheMapLiesOnTheScreenClearOfTheBarsAndButtons) {
  StartGame(GetParam().width, GetParam().height);
  const Box screen{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
  for (int chapter : {1, 2}) {
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    if (chapter == 2) Restart(GetParam().width, GetParam().height);
    ResumeChapter(chapter, chapter == 1 ? "M1_1_Study" : "M2_1_Pier");
    auto* map = WindowManager::Instance()->OpenWindow<Window_QuickMove>(WindowName::Window_QuickMove);
    ASSERT_NE(map, nullptr);
    Advance(0.5);
    engine::GameObject* bg = map->gameObject()->FindChild("Bg");
    ASSERT_NE(bg, nullptr);
    const Box m = ScreenBox(bg);
    EXPECT_NEAR(m.Cut(screen).Area(), m.Area(), 1.0f) << "the map runs off the screen" << Where(m, screen);
    EXPECT_NEAR((m.x0 + m.x1) / 2, screen.x1 / 2, 1.0f) << "the map stands in the middle across";
    auto* main = WindowManager::Instance()->FindWindow(WindowName::Window_Main);
    ASSERT_NE(main, nullptr);
    for (const char* name : {"Gold", "MapBtn", "PhoneBtn", "HintBtn"}) {
      engine::GameObject* go = main->gameObject()->FindChild(name);
      ASSERT_NE(go, nullptr) << name;
      const Box b = ScreenBox(go);
      EXPECT_LE(b.Cut(m).Area(), 0.0f) << name << " under the map" << Where(b, m);
    }
    // Its places stay big enough to tap.
    EXPECT_GE(bg->transform()->localScale().x, 0.8f) << "the map is made too small";
    map->Close();
    Advance(0.5);
  }
}

// ---- a way out of every screen ---------------------------------------------------------------

// What a person takes for a way out: an arrow on to another place or back, a back, close or
// step-back button, a close-up's backdrop.
bool WayOut(const engine::GameObject* go) {
  const std::string& n = go->name();
  for (const char* word : {"Back", "Next", "Street", "Close"})
    if (n.find(word) != std::string::npos) return true;
  return false;
}

class WayOutTest : public ScreenLayoutTest {
 protected:
  // "" when a way out under one of `scopes` shows on top where a finger can touch it, else the
  // fault, with what each way out there lacks.
  // A screen that holds the touch for a while (a sound, a fade) is waited for, as a person waits.
  std::string NoWayOut(const std::string& what, const std::vector<engine::GameObject*>& scopes) {
    engine::UiTestDriver finger(world());
    std::string tried;
    for (int wait = 0; wait < 50; ++wait) {
      tried.clear();
      bool found = false;
      for (engine::GameObject* scope : scopes) {
        if (!scope) continue;
        Walk(scope, [&](engine::GameObject* go) {
          if (found || !WayOut(go) || !engine::TakesTouch(go)) return;
          const auto aim = finger.AimAt(go);
          if (aim) found = true;
          else tried += "\n      " + aim.fault;
        });
      }
      if (found) return "";
      Advance(0.1);
      TapThroughWhatPlays();
    }
    return what + ": no way out on the screen" + (tried.empty() ? std::string(" (none at all)") : tried);
  }
  engine::GameObject* Backdrop() { return root().m_Back.Get(); }
  engine::GameObject* BagClose() { return world().Find("BagPopClose"); }

  // Enters each panel of the open chapter as its arrows do, then each of its close-ups and
  // locks and the chapter's own scenes, and collects the screens without a way out.
  std::vector<std::string> CheckChapter(int chapter) {
    std::vector<std::string> faults;
    // Chapter 2 is entered after its opening cut, as every visit after the first is.
    if (chapter == 2) {
      GameDataManager::GetMissionDatas(2);
      DataMgr::SaveDo("2_ArriveHarbor");
    }
    ResumeChapter(chapter, chapter == 1 ? "M1_1_Study" : "M2_1_Pier");
    MissionBase* mission = Now();
    if (!mission) return {"chapter " + std::to_string(chapter) + " did not open"};
    // On the way, every object each screen shows must answer a tap (or be drawn as background).
    scenes_testing::AnswerAudit audit(world(), scenes_testing::ChapterBackground());
    std::vector<std::string> panels;
    std::vector<engine::Ref<MissionSceneBase>> scenes;
    for (engine::GameObject* c : mission->gameObject()->children()) {
      if (c->GetComponent<PanelBase>()) panels.push_back(c->name());
      if (auto* scene = c->GetComponent<MissionSceneBase>()) scenes.emplace_back(scene);
    }
    for (const std::string& panel : panels) {
      mission->OpenPanelByName(panel);
      PanelBase* open = Panel(panel);
      if (open) mission->m_CurrentPanel = open;  // as the walk between panels leaves it
      // Long enough for an entry's own zoom and the fade.
      Advance(3);
      TapThroughWhatPlays();
      if (!open || !open->gameObject()->activeInHierarchy()) {
        faults.push_back(panel + " did not open");
        continue;
      }
      if (std::string f = NoWayOut(panel + " as it is entered", {open->gameObject()}); !f.empty()) faults.push_back(f);
      audit.Look(panel);
      // A way out of an entry's close view leads to the panel itself.
      if (engine::GameObject* back = open->gameObject()->FindChild("Btn_StepBack"); back && back->activeInHierarchy()) {
        engine::UiTestDriver(world()).TapOn(back);
        Advance(2);
        TapThroughWhatPlays();
        if (std::string f = NoWayOut(panel + " stepped back from", {open->gameObject()}); !f.empty())
          faults.push_back(f);
        audit.Look(panel + " stepped back from");
      }
      const std::vector<engine::Ref<PopBase>> pops = CloseUpsOf(open->gameObject());
      for (auto& ref : pops) {
        PopBase* pop = ref.Get();
        if (!pop) continue;
        const std::string name = pop->gameObject()->name();
        pop->Btn_Open();
        Advance(1.5);
        TapThroughWhatPlays();
        if (pop->gameObject()->activeInHierarchy()) {
          if (std::string f = NoWayOut(panel + "'s " + name, {pop->gameObject(), Backdrop(), BagClose()}); !f.empty())
            faults.push_back(f);
          audit.Look(panel + "'s " + name);
        }
        // Closed as its way out closes it, the chapter's zoom towards it undone.
        if (PopMgr::Instance()->OpenedBagPop) PopMgr::Instance()->CloseBagPop();
        if (!PopMgr::Instance()->ISInMainBg()) pop->Btn_Close();
        Advance(1.5);
        TapThroughWhatPlays();
      }
    }
    for (auto& ref : scenes) {
      MissionSceneBase* scene = ref.Get();
      if (!scene) continue;
      scene->Btn_Open();
      Advance(2);
      TapThroughWhatPlays();
      if (scene->gameObject()->activeInHierarchy()) {
        if (std::string f = NoWayOut(scene->gameObject()->name(), {scene->gameObject()}); !f.empty())
          faults.push_back(f);
        audit.Look(scene->gameObject()->name());
        scene->Close();
        Advance(1);
      }
    }
    // The windows a chapter opens over itself: the phone, the hint book and the store.
    Window_Main* main = Window_Main::GetWindow();
    if (main) {
      main->Btn_Phone();
      Advance(2);
      if (Window_Phone::Instance() && Window_Phone::Instance()->IsOpen) {
        if (std::string f = NoWayOut("the phone", {Window_Phone::Instance()->gameObject()}); !f.empty())
          faults.push_back(f);
        Window_Phone::Instance()->ClosePhone();
        Advance(2);
      } else {
        faults.push_back("the phone did not open");
      }
    }
    for (const std::string& silent : audit.silent()) faults.push_back("answers no tap: " + silent);
    // Every picture with drawn things of this chapter was looked at on the way.
    const std::string prefix = "m" + std::to_string(chapter) + "_";
    for (const scenes_testing::DrawnThing& thing : scenes_testing::ChapterDrawnThings())
      if (std::string(thing.picture).rfind(prefix, 0) == 0 && !audit.picturesSeen().contains(thing.picture))
        faults.push_back(std::string("never looked at: ") + thing.picture + "'s " + thing.what);
    for (WindowName w : {WindowName::Window_Tips, WindowName::Window_Store}) {
      WindowBase* window = WindowManager::Instance()->OpenWindow(w);
      Advance(1.5);
      if (window && window->gameObject()->activeInHierarchy()) {
        if (std::string f = NoWayOut(engine::EnumToString(w), {window->gameObject()}); !f.empty()) faults.push_back(f);
        window->Close();
        Advance(1);
      } else {
        faults.push_back(engine::EnumToString(w) + " did not open");
      }
    }
    return faults;
  }
};

// On the same walk every object a panel, close-up, lock or scene shows answers a tap, in the
// state a chapter opens in (the played roads ask the same in the states they pass through).
TEST_P(WayOutTest, EveryPanelCloseUpLockAndWindowOfBothChaptersHasAWayOutOnTheScreen) {
  ExpectEveryChapter([this](int chapter) { return CheckChapter(chapter); }, "without a way out or silent");
}

const std::vector<Screen> kScreens = testing_support::ShapesToPlay<Screen>(
    {{720, 1280}, {1080, 1920}, {720, 1560}, {1080, 2340}, {1536, 2048}}, {720, 1560}, {1536, 2048});

INSTANTIATE_TEST_SUITE_P(Screens, WayOutTest, ::testing::ValuesIn(kScreens), testing_support::NamedCases{});

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest, ::testing::ValuesIn(kScreens), testing_support::NamedCases{});

// ---- rooms that keep their shape ---------------------------------------------------------------

// The phone shapes a room is looked at on, and the reference screen the rooms are drawn for.
const Screen kReference{640, 1136};
const Screen kPhoneShapes[] = {{720, 1280}, {720, 1560}, {1080, 2340}, {1080, 1920}, {1536, 2048}};

// Where an object lies on its room's background: its rectangle on screen in the background
// picture's own units, 0 to 1 from its bottom left corner.
struct OnPicture {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class RoomShapeTest : public ScreenLayoutTest {
 protected:
  // The picture a panel or scene is drawn on: its own image, or its child "Bg".
  static engine::Image* BackgroundOf(engine::GameObject* screen) {
    if (auto* own = screen->GetComponent<engine::Image>(); own && own->sprite) return own;
    engine::GameObject* bg = screen->FindChild("Bg");
    return bg ? bg->GetComponent<engine::Image>() : nullptr;
  }
  // The background picture's rectangle on screen, in pixels.
  static Box PictureBox(engine::Image* bg) {
    const engine::Rect r = bg->PictureRect();
    engine::RectTransform* rt = bg->rectTransform();
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    engine::Camera* cam = CameraOf(bg->gameObject());
    for (engine::Vector2 c : {engine::Vector2{r.x, r.y}, engine::Vector2{r.xMax(), r.yMax()}}) {
      const engine::Vector2 s =
          engine::RectTransformUtility::WorldToScreenPoint(cam, rt->TransformPoint({c.x, c.y, 0}));
      b.x0 = std::min(b.x0, s.x), b.x1 = std::max(b.x1, s.x), b.y0 = std::min(b.y0, s.y), b.y1 = std::max(b.y1, s.y);
    }
    return b;
  }
  // Whether the object belongs to the room's picture, not to what stands against the screen's
  // edges: every rectangle from it up to its screen is placed from its parent's centre, or
  // stretched over a parent that is, and none is the screen-wide background or an overlay over it.
  static bool OfTheRoom(engine::GameObject* go, engine::GameObject* screen) {
    for (engine::GameObject* g = go; g && g != screen; g = g->parent()) {
      auto* rt = engine::RectTransform::Cast(g->transform());
      if (!rt) return false;
      const engine::Vector2 a = rt->anchorMin(), b = rt->anchorMax();
      const bool centred = a == b && a == engine::Vector2{0.5f, 0.5f};
      const bool stretched = a == engine::Vector2{0, 0} && b == engine::Vector2{1, 1};
      if (!centred && !stretched) return false;
      // Stretched over the screen itself: the background, or a layer as wide as the screen.
      if (stretched && g->parent() == screen && !g->children().empty() && g->GetComponent<engine::Graphic>() == nullptr)
        continue;
      if (stretched && g->parent() == screen) return false;
    }
    return go != screen;
  }
  // Every object of the room drawn or taking taps, by path, on its background.
  std::map<std::string, OnPicture> Measure(engine::GameObject* screen, std::string& fault) {
    std::map<std::string, OnPicture> out;
    engine::Image* bg = BackgroundOf(screen);
    if (!bg) {
      fault = screen->name() + ": no background picture";
      return out;
    }
    const Box pic = PictureBox(bg);
    const float w = pic.x1 - pic.x0, h = pic.y1 - pic.y0;
    if (w <= 0 || h <= 0) {
      fault = screen->name() + ": its background has no size";
      return out;
    }
    Walk(screen, [&](engine::GameObject* go) {
      if (go->name() == "Pop" || go == bg->gameObject() || !OfTheRoom(go, screen)) return;
      if (!Drawn(go) && !engine::TakesTouch(go)) return;
      const Box b = ScreenBox(go);
      out[go->Path()] = OnPicture{(b.x0 - pic.x0) / w, (b.y0 - pic.y0) / h, (b.x1 - pic.x0) / w, (b.y1 - pic.y0) / h};
    });
    return out;
  }
  // The room as a person sees it at a screen size: the background filling the width (or, on
  // a screen wider than the reference, the height) in the picture's own shape, and the
  // faults of what lies elsewhere on it than on the reference screen.
  void Look(engine::GameObject* screen, const Screen& size, const std::map<std::string, OnPicture>& reference,
            std::vector<std::string>& faults) {
    world().facts().screenWidth = size.width;
    world().facts().screenHeight = size.height;
    Step(2);
    std::string fault;
    const std::map<std::string, OnPicture> now = Measure(screen, fault);
    std::ostringstream at;
    at << screen->name() << " at " << size;
    if (!fault.empty()) {
      faults.push_back(at.str() + ": " + fault);
      return;
    }
    engine::Image* bg = BackgroundOf(screen);
    const Box pic = PictureBox(bg);
    const engine::Rect sr = bg->sprite->rect();
    const float drawnAspect = (pic.x1 - pic.x0) / (pic.y1 - pic.y0), aspect = sr.width / sr.height;
    if (std::fabs(drawnAspect / aspect - 1) > 0.01f)
      faults.push_back(at.str() + ": the background is stretched (" + std::to_string(drawnAspect) + " for " +
                       std::to_string(aspect) + ")");
    const bool narrow = static_cast<float>(size.width) / static_cast<float>(size.height) <= aspect + 1e-4f;
    const float across = narrow ? pic.x1 - pic.x0 : pic.y1 - pic.y0;
    const float screenSide = static_cast<float>(narrow ? size.width : size.height);
    if (std::fabs(across - screenSide) > 1.5f)
      faults.push_back(at.str() + ": the background does not fill the screen's " + (narrow ? "width" : "height"));
    for (const auto& [path, ref] : reference) {
      auto it = now.find(path);
      if (it == now.end()) {
        faults.push_back(at.str() + ": " + path + " is gone");
        continue;
      }
      const OnPicture& p = it->second;
      // A pixel of the reference screen.
      const float tol = 1.5f / static_cast<float>(kReference.height);
      if (std::fabs(p.x0 - ref.x0) > tol || std::fabs(p.x1 - ref.x1) > tol || std::fabs(p.y0 - ref.y0) > tol ||
          std::fabs(p.y1 - ref.y1) > tol) {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      ": x %.3f..%.3f y %.3f..%.3f of the picture, on the reference %.3f..%.3f y %.3f..%.3f", p.x0,
                      p.x1, p.y0, p.y1, ref.x0, ref.x1, ref.y0, ref.y1);
        faults.push_back(at.str() + ": " + path + " left its place" + buf);
      }
    }
  }
};

// A room's background and its objects scale as one picture: at every phone shape each object
// lies where it lies on the reference screen, in the background's own units, and the background
// fills the screen's width (the height on a wider screen) without being stretched. The game is
// started on the reference screen and each panel and scene looked at on every shape in turn,
// as a window resized to it shows it.
TEST_F(RoomShapeTest, EveryObjectKeepsItsPlaceOnItsRoomAtEveryPhoneShape) {
  StartGame(kReference.width, kReference.height);
  std::vector<std::string> faults;
  size_t looked = 0, objects = 0;
  for (int chapter : {1, 2}) {
    if (chapter == 2) {
      GameDataManager::GetMissionDatas(2);
      DataMgr::SaveDo("2_ArriveHarbor");
    }
    ResumeChapter(chapter, chapter == 1 ? "M1_1_Study" : "M2_1_Pier");
    MissionBase* mission = Now();
    ASSERT_NE(mission, nullptr);
    std::vector<engine::Ref<engine::GameObject>> screens;
    for (engine::GameObject* c : mission->gameObject()->children())
      if (c->GetComponent<PanelBase>() || c->GetComponent<MissionSceneBase>()) screens.emplace_back(c);
    for (auto& ref : screens) {
      engine::GameObject* screen = ref.Get();
      if (!screen) continue;
      if (auto* panel = screen->GetComponent<PanelBase>()) {
        mission->OpenPanelByNameNoAnim(screen->name());
        mission->m_CurrentPanel = panel;
      } else {
        screen->GetComponent<MissionSceneBase>()->Btn_OpenNoAnim(nullptr);
      }
      Advance(0.5);
      TapThroughWhatPlays();
      if (!screen->activeInHierarchy()) {
        faults.push_back(screen->name() + " did not open");
        continue;
      }
      // An entry's close view is a moment of its own: the room is looked at stepped back.
      if (engine::GameObject* back = screen->FindChild("Btn_StepBack")) {
        RunUntil([&] { return back->activeInHierarchy(); }, 3);
        engine::UiTestDriver finger(world());
        if (back->activeInHierarchy() && !finger.TapOn(back))
          faults.push_back(screen->name() + ": " + finger.lastFault());
        Advance(2);
      }
      world().facts().screenWidth = kReference.width;
      world().facts().screenHeight = kReference.height;
      Step(2);
      std::string fault;
      const std::map<std::string, OnPicture> reference = Measure(screen, fault);
      if (!fault.empty()) faults.push_back(fault);
      objects += reference.size();
      for (const Screen& size : kPhoneShapes) Look(screen, size, reference, faults);
      world().facts().screenWidth = kReference.width;
      world().facts().screenHeight = kReference.height;
      if (auto* scene = screen->GetComponent<MissionSceneBase>()) scene->Close();
      ++looked;
    }
    if (chapter == 1) Restart(kReference.width, kReference.height);
  }
  EXPECT_GT(looked, 30u) << "every panel and scene of both chapters";
  EXPECT_GT(objects, 100u) << "the objects of the rooms";
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all;
}

// ---- template warnings -----------------------------------------------------------------------

class TemplateWarningTest : public ChapterFixture {};

TEST_F(TemplateWarningTest, EveryTemplateOfTheGameInstantiatesWithoutATemplateWarning) {
  std::map<std::string, std::vector<std::string>> bundles;
  for (const char* b : {"prefabs", "chapter1_prefabs", "chapter2_prefabs"})
    bundles[b] = TemplatesOf(dir_.path() / "assets", b);
  ASSERT_FALSE(bundles["prefabs"].empty());
  ASSERT_FALSE(bundles["chapter1_prefabs"].empty());
  ASSERT_FALSE(bundles["chapter2_prefabs"].empty());
  StartGame(720, 1280);
  for (int chapter : {1, 2})
    for (const char* part : {"_prefabs", "_textures", "_others"})
      LoadBundle("chapter" + std::to_string(chapter) + part);
  std::vector<std::string> resources;
  for (const auto& e : fs::recursive_directory_iterator(dir_.path() / "resources")) {
    if (e.path().extension() != ".json") continue;
    // Only object trees: settings objects and tables share the extension.
    const engine::Json j = engine::Json::parse(engine::files::ReadAll(e.path()).value_or(""), nullptr, false);
    if (!j.is_object() || !j.contains("name") || !(j.contains("components") || j.contains("children"))) continue;
    const std::string rel = fs::relative(e.path(), dir_.path() / "resources").replace_extension().string();
    if (engine::Resources::Load<engine::Template>(rel)) resources.push_back(rel);
  }
  ASSERT_FALSE(resources.empty());

  std::vector<std::string> faults;
  auto check = [&](const std::string& what, const std::shared_ptr<engine::Template>& tmpl) {
    if (!tmpl) {
      faults.push_back(what + ": does not load");
      return;
    }
    for (const std::string& f : tmpl->faults()) faults.push_back(what + ": " + f);
    engine::LogCapture log;
    engine::GameObject* copy = engine::Instantiate(tmpl, Layer(Depth::Top));
    for (const auto& line : log.Lines())
      if (line.level == engine::LogLevel::Warning &&
          (line.text.rfind("Template ", 0) == 0 || line.text.rfind("Instantiate:", 0) == 0))
        faults.push_back(what + ": " + line.text);
    if (copy) engine::DestroyImmediate(copy);
  };
  for (const auto& [bundle, names] : bundles)
    for (const std::string& name : names)
      check(bundle + "/" + name, AssetBundleManager::Instance()->LoadAsset<engine::Template>(bundle, name));
  for (const std::string& path : resources) check(path, engine::Resources::Load<engine::Template>(path));
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " template faults:" << all;
}

// A picture drawn beyond its box is packed with its four bands: wherever a template shows it,
// the bands stand round it, or a taller or wider screen shows the picture's edge drawn on.
TEST_F(TemplateWarningTest, EveryPictureDrawnBeyondItsBoxHasItsFourBandsWhereverItIsShown) {
  StartGame(720, 1280);
  std::vector<std::pair<std::string, std::string>> templates;  // bundle, template
  for (const char* b : {"prefabs", "chapter1_prefabs", "chapter2_prefabs"})
    for (const std::string& name : TemplatesOf(dir_.path() / "assets", b)) templates.emplace_back(b, name);
  for (int chapter : {1, 2})
    for (const char* part : {"_prefabs", "_textures", "_others"})
      LoadBundle("chapter" + std::to_string(chapter) + part);
  auto* bundles = AssetBundleManager::Instance();
  auto drawnBeyond = [&](const std::string& sprite) {
    for (const char* b : {"chapter1_textures", "chapter2_textures"})
      if (auto loaded = engine::AssetBundle::FindLoaded(b); loaded && loaded->Contains(sprite + "_left")) return true;
    return false;
  };
  const char* kBands[] = {"_above", "_below", "_left", "_right"};
  std::vector<std::string> faults;
  size_t shown = 0;
  for (const auto& [bundle, name] : templates) {
    auto tmpl = bundles->LoadAsset<engine::Template>(bundle, name);
    engine::GameObject* copy = tmpl ? engine::Instantiate(tmpl, Layer(Depth::Top)) : nullptr;
    if (!copy) continue;
    for (engine::Image* image : copy->GetComponentsInChildren<engine::Image>(true)) {
      if (!image->sprite) continue;
      const std::string sprite = image->sprite->name();
      if (sprite.find("_above") != std::string::npos || sprite.find("_below") != std::string::npos ||
          sprite.find("_left") != std::string::npos || sprite.find("_right") != std::string::npos ||
          !drawnBeyond(sprite))
        continue;
      ++shown;
      for (const char* band : kBands) {
        bool found = false;
        for (engine::GameObject* child : image->gameObject()->children()) {
          auto* picture = child->GetComponent<engine::Image>();
          if (picture && picture->sprite && picture->sprite->name() == sprite + band &&
              child->GetComponent<engine::ShownInsideParent>())
            found = true;
        }
        if (!found) faults.push_back(bundle + "/" + name + " " + image->gameObject()->name() + ": no " + band);
      }
    }
    engine::DestroyImmediate(copy);
  }
  EXPECT_GT(shown, 40u) << "the rooms, the films' scenes, the cards";
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " bands missing:" << all;
}

// A room draws its children in their order: its things first, then its title plate and title,
// then its close-ups' holder last, so nothing of the room covers the title or a close-up.
TEST_F(TemplateWarningTest, EveryRoomDrawsItsThingsBelowItsTitleAndItsCloseUpsAboveAll) {
  StartGame(720, 1280);
  std::vector<std::string> faults;
  size_t rooms = 0;
  for (int chapter : {1, 2}) {
    const std::string bundle = "chapter" + std::to_string(chapter) + "_prefabs";
    LoadBundle(bundle);
    auto tmpl =
        AssetBundleManager::Instance()->LoadAsset<engine::Template>(bundle, "Mission" + std::to_string(chapter));
    engine::GameObject* copy = tmpl ? engine::Instantiate(tmpl, Layer(Depth::Top)) : nullptr;
    ASSERT_NE(copy, nullptr) << bundle;
    std::function<void(engine::GameObject*)> look = [&](engine::GameObject* go) {
      const auto& kids = go->children();
      auto plate = std::find_if(kids.begin(), kids.end(), [](auto* c) { return c->name() == "PlacePlate"; });
      if (plate != kids.end()) {
        ++rooms;
        for (auto it = plate + 1; it != kids.end(); ++it) {
          const std::string& name = (*it)->name();
          if (name == "Place") continue;
          if (name == "Pop" && it + 1 == kids.end()) continue;
          faults.push_back(go->name() + "/" + name + (name == "Pop" ? " is not last" : " is drawn over the title"));
        }
      }
      for (engine::GameObject* c : kids) look(c);
    };
    look(copy);
    engine::DestroyImmediate(copy);
  }
  EXPECT_GT(rooms, 25u) << "the rooms of both chapters";
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " out of order:" << all;
}

// The quick-move window puts its pins at the markers' local positions: each marker lies in the
// map's own space, just above its place, or the pins would stand somewhere else.
TEST_F(TemplateWarningTest, EachQuickMoveMarkerStandsJustAboveItsPlace) {
  StartGame(720, 1280);
  for (int chapter : {1, 2}) {
    const std::string bundle = "chapter" + std::to_string(chapter) + "_prefabs";
    LoadBundle(bundle);
    auto tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>(
        bundle, "Mission" + std::to_string(chapter) + "QuickMove");
    ASSERT_NE(tmpl, nullptr) << bundle;
    engine::GameObject* map = engine::Instantiate(tmpl, Layer(Depth::Top));
    auto* quick = map ? map->GetComponent<QuickMoveMap>() : nullptr;
    ASSERT_NE(quick, nullptr);
    // Every place a player reaches: chapter 1's ten panels, chapter 2's nineteen.
    ASSERT_EQ(quick->m_UnlockInfo.size(), chapter == 1 ? 10u : 19u);
    for (size_t i = 0; i < quick->m_UnlockInfo.size(); ++i) {
      engine::RectTransform* marker = quick->m_UnlockInfo[i].trans.Get();
      engine::GameObject* place = map->FindChild("Place" + std::to_string(i + 1));
      ASSERT_TRUE(marker && place) << i;
      const engine::Vector3 at = marker->localPosition();
      const engine::Vector2 middle = engine::RectTransform::Of(place)->anchoredPosition();
      EXPECT_NEAR(at.x, middle.x, 1) << bundle << " place " << i + 1;
      EXPECT_GT(at.y, middle.y) << bundle << " place " << i + 1;
      EXPECT_LT(at.y, middle.y + 120) << bundle << " place " << i + 1;
    }
    engine::DestroyImmediate(map);
  }
}

// ---- named pictures --------------------------------------------------------------------------

// Pictures that tables and the code name by text (templates name theirs as asset references,
// which the test above checks): each must be a sprite of the bundle it is read from.
class NamedPictureTest : public ChapterFixture {};

TEST_F(NamedPictureTest, EveryPictureATableOrTheCodeNamesIsASpriteTheBuildPacks) {
  const fs::path android = dir_.path() / "assets" / "Android";
  std::map<std::string, std::shared_ptr<engine::AssetBundle>> bundles;
  auto bundle = [&](const std::string& name) -> engine::AssetBundle* {
    auto& b = bundles[name];
    if (!b) b = engine::AssetBundle::LoadFromFile((android / name).string());
    return b.get();
  };
  auto table = [&](const std::string& name) {
    engine::AssetBundle* data = bundle("gamedatas");
    auto text = data ? std::dynamic_pointer_cast<engine::TextAsset>(data->LoadAssetObject(name)) : nullptr;
    std::vector<engine::Json> rows;
    if (!text) return rows;
    const engine::Json doc = engine::Json::parse(std::string(text->text()), nullptr, false);
    if (doc.is_object())
      for (const auto& [key, list] : doc.items())
        if (list.is_array())
          for (const auto& row : list)
            if (row.is_object()) rows.push_back(row);
    return rows;
  };
  auto text = [](const engine::Json& row, const char* column) {
    return row.contains(column) && row[column].is_string() ? row[column].get<std::string>() : std::string();
  };
  // A row's chapter: its id's number before the first "_" ("1_i02" is chapter 1's).
  auto chapterTextures = [&](const engine::Json& row) {
    const std::string id = text(row, "ID");
    return "chapter" + id.substr(0, id.find('_')) + "_textures";
  };

  std::vector<std::pair<std::string, std::string>> wanted;  // bundle, sprite
  for (const char* name : {"BagItem", "ClueData", "InferenceData", "TipConfig"})
    for (const engine::Json& row : table(name))
      for (const char* column : {"PicName", "BigPicName"})
        if (!text(row, column).empty()) wanted.emplace_back(chapterTextures(row), text(row, column));
  for (const engine::Json& row : table("ResultData")) wanted.emplace_back("textures", text(row, "PicName"));
  // Portraits: a speaker's picture and face; contact heads; pictures sent in a chat.
  std::map<std::string, std::string> pictureOf;
  for (const engine::Json& row : table("RoleData")) {
    pictureOf[text(row, "ID")] = text(row, "ImgID");
    wanted.emplace_back("textures", "m" + text(row, "ID") + "icon");
  }
  const std::vector<engine::Json> lines = table("ChatTexts");
  for (const engine::Json& row : lines) {
    const std::string picture = pictureOf[text(row, "RoleID")];
    if (!picture.empty()) wanted.emplace_back("textures", picture + "_" + text(row, "FaceType"));
    for (const char* language : {"Ch", "En"})
      if (text(row, language).find('_') != std::string::npos) wanted.emplace_back("textures", text(row, language));
  }
  for (const char* name : {"Review_Pic1", "Review_Pic2", "开关按钮On", "开关按钮Off"})
    wanted.emplace_back("textures", name);
  for (const char* name :
       {"楼梯口_0006_绿格子亮", "楼梯口_0007_绿格子", "楼梯口_0004_黄格子亮", "楼梯口_0005_黄格子", "楼梯口_0007_红叉"})
    wanted.emplace_back("chapter1_textures", name);
  ASSERT_GT(lines.size(), 50u) << "the chat texts load";
  ASSERT_GT(wanted.size(), 100u);

  std::set<std::string> missing;
  for (const auto& [where, name] : wanted) {
    engine::AssetBundle* b = bundle(where);
    if (!b || !b->LoadAsset<engine::Sprite>(name)) missing.insert(where + "/" + name);
  }
  std::string all;
  for (const std::string& m : missing) all += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << missing.size() << " named pictures the build does not pack:" << all;
  for (auto& [name, b] : bundles)
    if (b) b->Unload(true);
}

}  // namespace
