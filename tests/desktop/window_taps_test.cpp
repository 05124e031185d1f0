// The first tap after something closes, as the window takes it: the finger pressed 0.3 s after
// the close and lifted a tenth of a second later, its press and release arriving as the window's
// own mouse events in frames of their own, the frames drawn into the window. For every kind of
// close (a close-up, a lock, the common dialog, a dialogue, the phone and a clue's details, a new
// clue's card, an inference's details, an item's panel, the hint book, the map, an item's big
// picture) the tap does what the same tap made a second after the close does; a panel that
// slides away is also tapped at once, where it is leaving. Every case runs at each size whose
// layout or scale differs: the phone's own 720x1280, a taller 720x1560 and a large 1440x2560.
#include <SDL.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/desktop/window.h"
#include "engine/ui/test_driver.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/data_mgr.h"
#include "menus/window_cw.h"
#include "phone/phone_chats_window.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "scenes/window_main.h"
#include "tests/scenes/chapter_fixture.h"
#include "phone/phone_clue.h"
#include "phone/phone_clue_window.h"
#include "ui/guide.h"
#include "ui/pop_mgr.h"

namespace {

class WindowTapsTest : public scenes_testing::ChapterFixture {
 public:
  using ChapterFixture::root;
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ChapterFixture::SetUp();
  }
  void TearDown() override {
    window_.reset();
    ChapterFixture::TearDown();
  }

  // Chapter 1 in its garden, its opening read, in a window of its own.
  void InTheGarden() {
    window_.reset();
    Restart(w_, h_);
    ResumeChapter(1, "M1_3_Garden");
    ReadWhatPlays();
    engine::desktop::WindowOptions options;
    options.driver = "dummy";
    options.width = w_;
    options.height = h_;
    options.logTaps = std::getenv("QUORVAN_LOG_TAPS") != nullptr;
    std::string error;
    window_ = engine::desktop::DesktopWindow::Open(world(), options, &error);
    ASSERT_NE(window_, nullptr) << error;
    Frames(1);
    ASSERT_EQ(PanelName(), "M1_3_Garden");
  }

  // Frames as the window runs them: its events, the game's frame, the drawing.
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      if (window_) window_->PollEvents();
      Step();
      if (window_) window_->Draw();
    }
  }
  void Mouse(Uint32 type, engine::Vector2 screen) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(screen.x);
    e.button.y = static_cast<Sint32>(h_ - screen.y);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // A finger's tap through the window: pressed, held a tenth of a second, released.
  void WindowTap(engine::Vector2 screen) {
    Mouse(SDL_MOUSEBUTTONDOWN, screen);
    Frames(0.1);
    Mouse(SDL_MOUSEBUTTONUP, screen);
    Frames(1.0 / 60);
  }

  engine::UiTestDriver Finger() {
    return engine::UiTestDriver(world(), [this] { Frames(1.0 / 60); });
  }
  engine::GameObject* At(const std::string& path) { return Now()->gameObject()->FindPath(path); }
  engine::GameObject* PhonePart(const std::string& path) {
    engine::Transform* t = Window_Phone::Instance()->gameObject()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  engine::GameObject* MapPart(const std::string& name) {
    WindowBase* map = WindowManager::Instance()->FindWindow(WindowName::Window_QuickMove);
    if (!map) return nullptr;
    engine::GameObject* found = nullptr;
    auto visit = [&](auto&& self, engine::GameObject* go) -> void {
      if (found) return;
      if (go->name() == name) found = go;
      for (engine::GameObject* child : go->children()) self(self, child);
    };
    visit(visit, map->gameObject());
    return found;
  }
  std::string PanelName() { return Now() && Now()->m_CurrentPanel ? Now()->m_CurrentPanel->name() : ""; }
  Window_Chat* Chat() {
    return dynamic_cast<Window_Chat*>(WindowManager::Instance()->FindWindow(WindowName::Window_Chat));
  }
  bool Talking() { return Chat() && Chat()->gameObject()->activeInHierarchy(); }
  void ReadWhatPlays() {
    for (int i = 0; i < 600 && Talking(); ++i) {
      Chat()->Btn_ContentClick();
      Frames(0.1);
    }
    Limit* limit = root().m_Limit.Get();
    if (!limit || !limit->gameObject()->activeInHierarchy()) return;
    if (PhoneChatsWindow* page = PhoneChatsWindow::Instance())
      for (std::string id = page->GetUncompleteChat(); !id.empty(); id = page->GetUncompleteChat())
        DataMgr::SaveDo("WatchAllChat" + id);
    limit->Hide();
  }
  // A set-up tap (not the one measured), then time for what it opens.
  void Tap(engine::GameObject* go, double after = 2) {
    ASSERT_NE(go, nullptr);
    bool aimed = false;
    for (int i = 0; i < 300 && !(aimed = bool(Finger().AimAt(go))); ++i) Frames(1.0 / 60);
    ASSERT_TRUE(aimed) << Finger().AimAt(go).fault;
    ASSERT_TRUE(Finger().TapOn(go));
    Frames(after);
  }
  // What the game shows: the panel, the close-up or lock open, the windows and the phone's page.
  std::string State() {
    std::string s = "panel " + PanelName();
    if (PopBase* pop = PopMgr::Instance()->OpenedBagPop.Get()) s += ", lock " + pop->name();
    if (!PopMgr::Instance()->ISInMainBg()) s += ", a close-up";
    for (WindowName w :
         {WindowName::Window_CW, WindowName::Window_Chat, WindowName::Window_QuickMove, WindowName::Window_Tips})
      if (WindowOpen(w)) s += ", window " + std::to_string(static_cast<int>(w));
    if (Window_Phone* phone = Window_Phone::Instance(); phone && phone->gameObject()->activeInHierarchy())
      s += ", the phone";
    if (engine::GameObject* page = Window_Phone::Instance() ? PhonePart("Screen/Clues/CluePage") : nullptr;
        page && page->activeInHierarchy())
      s += ", its clue page";
    if (engine::GameObject* detail = Window_Phone::Instance() ? PhonePart("Screen/Clues/ClueDetail") : nullptr;
        detail && detail->activeInHierarchy())
      s += ", a row's details";
    if (Window_Main* main = Window_Main::GetWindow()) {
      if (BagItem* item = main->m_SelectedItem(); item && item->m_Info())
        s += ", in hand " + item->m_Info()->m_ItemName;
      if (engine::GameObject* hint = main->gameObject()->FindChild("ItemHint"); hint && hint->activeInHierarchy())
        s += ", an item's panel";
    }
    if (PhoneClueWindow* board = PhoneClueWindow::Instance())
      s += ", " + std::to_string(board->m_ItemCount) + " in the bar, " + std::to_string(board->m_InItemCount) +
           " in the inference bar";
    return s;
  }

  int w_ = 720, h_ = 1280;
  std::unique_ptr<engine::desktop::DesktopWindow> window_;
};

struct Case {
  const char* what;
  std::function<void(WindowTapsTest&)> open;   // opens what is closed
  std::function<void(WindowTapsTest&)> close;  // the tap or call that closes it
  // Where the measured tap lands: the object it is meant for.
  std::function<engine::GameObject*(WindowTapsTest&)> target;
  // What closes slides away (a phone panel): the tap is also made at once, while it leaves.
  bool slidesAway = false;
};

struct Size {
  int w, h;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
void PrintTo(const Size& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class WindowTapsCases : public WindowTapsTest, public ::testing::WithParamInterface<std::tuple<Case, Size>> {
 public:
  void SetUp() override {
    w_ = std::get<1>(GetParam()).w;
    h_ = std::get<1>(GetParam()).h;
    WindowTapsTest::SetUp();
  }
};

// The tap 0.3 s after the close does what the tap a second after it does; so does, after a slide
// away, the tap pressed at once and lifted while the panel still leaves.
TEST_P(WindowTapsCases, TheTapPointThreeSecondsAfterTheCloseDoesWhatItDoesASecondLater) {
  const Case& c = std::get<0>(GetParam());
  std::vector<double> delays = {1.0, 0.3};
  if (c.slidesAway) delays.push_back(0);
  std::vector<std::string> outcome(delays.size());
  engine::Vector2 at;
  for (size_t k = 0; k < delays.size(); ++k) {
    SCOPED_TRACE(delays[k]);
    InTheGarden();
    ASSERT_FALSE(HasFatalFailure());
    c.open(*this);
    ASSERT_FALSE(HasFatalFailure());
    engine::GameObject* target = c.target(*this);
    ASSERT_NE(target, nullptr);
    c.close(*this);
    ASSERT_FALSE(HasFatalFailure());
    Frames(delays[k]);
    // Where the player knows the object to be: where it rests a second after the close.
    if (k == 0) ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(target, at));
    WindowTap(at);
    Frames(3);
    outcome[k] = State();
  }
  for (size_t k = 1; k < delays.size(); ++k)
    EXPECT_EQ(outcome[k], outcome[0]) << "the tap " << delays[k] << " s after the close; a second after it gives "
                                      << outcome[0];
}

const Case kCases[] = {
    {"a close-up closed with its close mark, then the arrow",
     [](WindowTapsTest& t) { t.Tap(t.At("M1_3_Garden/Btn_Roses")); },
     [](WindowTapsTest& t) { t.Tap(t.root().m_Back->FindChild("Close"), 0); },
     [](WindowTapsTest& t) { return t.At("M1_3_Garden/Btn_Next"); }},
    {"a close-up closed with its close mark, then the lock box",
     [](WindowTapsTest& t) { t.Tap(t.At("M1_3_Garden/Btn_Roses")); },
     [](WindowTapsTest& t) { t.Tap(t.root().m_Back->FindChild("Close"), 0); },
     [](WindowTapsTest& t) { return t.At("M1_3_Garden/Btn_Lock"); }},
    {"a lock closed with the bag pop-up's close, then the arrow",
     [](WindowTapsTest& t) { t.Tap(t.At("M1_3_Garden/Btn_Lock")); },
     [](WindowTapsTest& t) { t.Tap(t.root().m_BagPopClose.Get(), 0); },
     [](WindowTapsTest& t) { return t.At("M1_3_Garden/Btn_Next"); }},
    {"the common dialog answered No, then the roses",
     [](WindowTapsTest& t) {
       Window_CW::OpenWindow()->ShowSkipGuide([] {});
       t.Frames(0.5);
     },
     [](WindowTapsTest& t) {
       t.Tap(WindowManager::Instance()->FindWindow(WindowName::Window_CW)->gameObject()->FindPath("Bg/YNGo/Btn_No"), 0);
     },
     [](WindowTapsTest& t) { return t.At("M1_3_Garden/Btn_Roses"); }},
    {"a dialogue's last line tapped, then the lock box",
     [](WindowTapsTest& t) {
       Window_Chat::StartChat("1_110", nullptr, false);
       t.Frames(1.5);
     },
     [](WindowTapsTest& t) {
       for (int i = 0; i < 20 && t.Talking(); ++i) {
         t.Chat()->Btn_ContentClick();
         if (t.Talking()) t.Frames(0.5);
       }
     },
     [](WindowTapsTest& t) { return t.At("M1_3_Garden/Btn_Lock"); }},
    {"the phone closed, then the arrow",
     [](WindowTapsTest& t) { t.Tap(Window_Main::GetWindow()->gameObject()->FindChild("PhoneBtn")); },
     [](WindowTapsTest& t) { t.Tap(t.PhonePart("Screen/Close"), 0); },
     [](WindowTapsTest& t) { return t.At("M1_3_Garden/Btn_Next"); }},
    {"a clue's details closed, then a card",
     [](WindowTapsTest& t) {
       for (const char* clue : {"1_1", "1_2"}) Window_Main::GetWindow()->GetPhoneClue(clue, true, false);
       t.Tap(Window_Main::GetWindow()->gameObject()->FindChild("PhoneBtn"));
       t.Tap(t.PhonePart("Screen/Clues/ClueTab"), 1);
       t.Tap(PhoneClueWindow::Instance()->m_ClueList[0]->gameObject()->FindChild("Detail"), 1);
       t.ReadWhatPlays();
     },
     [](WindowTapsTest& t) { t.Tap(t.PhonePart("Screen/Clues/ClueDetail/Back"), 0); },
     [](WindowTapsTest&) { return PhoneClueWindow::Instance()->m_ClueList[1]->m_Icon->gameObject(); }, true},
    {"an inference's details closed, then the other inference",
     [](WindowTapsTest& t) {
       for (const char* id : {"1_1", "1_2"}) PhoneClueWindow::Instance()->AddInference(id, true);
       t.Tap(Window_Main::GetWindow()->gameObject()->FindChild("PhoneBtn"));
       t.Tap(t.PhonePart("Screen/Clues/InferenceTab"), 1);
       t.Tap(PhoneClueWindow::Instance()->m_InferenceList[1]->gameObject()->FindChild("Detail"), 1);
       t.ReadWhatPlays();
     },
     [](WindowTapsTest& t) { t.Tap(t.PhonePart("Screen/Clues/ClueDetail/Back"), 0); },
     [](WindowTapsTest&) { return PhoneClueWindow::Instance()->m_InferenceList[0]->m_Icon->gameObject(); }},
    {"a clue's details closed, then the next card's details",
     [](WindowTapsTest& t) {
       for (const char* clue : {"1_1", "1_2"}) Window_Main::GetWindow()->GetPhoneClue(clue, true, false);
       t.Tap(Window_Main::GetWindow()->gameObject()->FindChild("PhoneBtn"));
       t.Tap(t.PhonePart("Screen/Clues/ClueTab"), 1);
       t.Tap(PhoneClueWindow::Instance()->m_ClueList[0]->gameObject()->FindChild("Detail"), 1);
       t.ReadWhatPlays();
     },
     [](WindowTapsTest& t) { t.Tap(t.PhonePart("Screen/Clues/ClueDetail/Back"), 0); },
     [](WindowTapsTest&) { return PhoneClueWindow::Instance()->m_ClueList[1]->gameObject()->FindChild("Detail"); },
     true},
    {"an inference's details closed, then the other inference's details",
     [](WindowTapsTest& t) {
       // Their end dialogues seen: the board stays in front after the close.
       for (const char* chat : {"1_006", "1_007"}) DataMgr::SaveDo(std::string("WatchChat") + chat);
       for (const char* id : {"1_1", "1_2"}) PhoneClueWindow::Instance()->AddInference(id, true);
       t.Tap(Window_Main::GetWindow()->gameObject()->FindChild("PhoneBtn"));
       t.Tap(t.PhonePart("Screen/Clues/InferenceTab"), 1);
       t.Tap(PhoneClueWindow::Instance()->m_InferenceList[1]->gameObject()->FindChild("Detail"), 1);
       t.ReadWhatPlays();
     },
     [](WindowTapsTest& t) { t.Tap(t.PhonePart("Screen/Clues/ClueDetail/Back"), 0); },
     [](WindowTapsTest&) { return PhoneClueWindow::Instance()->m_InferenceList[0]->gameObject()->FindChild("Detail"); },
     true},
    {"the clue page closed, then the inference tab",
     [](WindowTapsTest& t) {
       t.Tap(Window_Main::GetWindow()->gameObject()->FindChild("PhoneBtn"));
       t.Tap(t.PhonePart("Screen/Clues/ClueTab"), 1);
     },
     [](WindowTapsTest& t) { t.Tap(t.PhonePart("Screen/Clues/CluePage/Back"), 0); },
     [](WindowTapsTest& t) { return t.PhonePart("Screen/Clues/InferenceTab"); }, true},
    {"a new clue's card gone by itself, then the arrow", [](WindowTapsTest&) {},
     [](WindowTapsTest& t) {
       Window_Main::GetWindow()->GetPhoneClue("1_1", true, true);
       t.Frames(1.05);
     },
     [](WindowTapsTest& t) { return t.At("M1_3_Garden/Btn_Next"); }},
    {"an item's panel closed beside it, then the arrow",
     [](WindowTapsTest& t) {
       Window_Main::GetWindow()->GetItem("M1_SpareKey", true);
       t.Frames(1.5);
     },
     [](WindowTapsTest& t) { t.Tap(Window_Main::GetWindow()->gameObject()->FindPath("ItemHint/Panel/Close"), 0); },
     [](WindowTapsTest& t) { return t.At("M1_3_Garden/Btn_Next"); }},
    {"the room entered through the hall's arrow, then the lock box",
     [](WindowTapsTest& t) {
       t.Tap(t.At("M1_3_Garden/Btn_Back"), 3);
       t.ReadWhatPlays();
     },
     [](WindowTapsTest& t) {
       t.Tap(t.At("M1_2_Hall/Btn_Next"), 0);
       // Closed when the room behind the black goes and the garden takes its place.
       for (int i = 0; i < 180 && t.PanelName() != "M1_3_Garden"; ++i) t.Frames(1.0 / 60);
     },
     [](WindowTapsTest& t) { return t.At("M1_3_Garden/Btn_Lock"); }},
    {"the map closed with its move to the hall, then the arrow back",
     [](WindowTapsTest& t) {
       DataMgr::SaveDo("Mission1MapUnlock");
       DataMgr::SaveDo("M1_2_Hall");
       Window_Main::GetWindow()->Btn_OpenMap();
       t.Frames(1);
       t.Tap(t.MapPart("Place2"), 0.5);
     },
     [](WindowTapsTest& t) {
       t.Tap(t.MapPart("Btn_Move"), 0);
       for (int i = 0; i < 180 && t.PanelName() != "M1_2_Hall"; ++i) t.Frames(1.0 / 60);
     },
     [](WindowTapsTest& t) { return t.At("M1_2_Hall/Btn_Next"); }},
    {"the hint book closed, then the arrow",
     [](WindowTapsTest& t) { t.Tap(Window_Main::GetWindow()->gameObject()->FindChild("HintBtn")); },
     [](WindowTapsTest& t) {
       t.Tap(WindowManager::Instance()->FindWindow(WindowName::Window_Tips)->gameObject()->FindPath("Bg/Btn_TipsClose"),
             0);
     },
     [](WindowTapsTest& t) { return t.At("M1_3_Garden/Btn_Next"); }},
};

const Size kSizes[] = {{720, 1280}, {720, 1560}, {1440, 2560}};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Case, Size>>& info) {
  std::string name;
  bool up = true;
  for (const char* p = std::get<0>(info.param).what; *p; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (std::isalnum(ch)) {
      name += up ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
      up = false;
    } else {
      up = true;
    }
  }
  const Size& size = std::get<1>(info.param);
  return name + "At" + std::to_string(size.w) + "x" + std::to_string(size.h);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfClose, WindowTapsCases,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kSizes)), CaseName);

}  // namespace
