// The window manager: made once, initialised once, opened on every open; closing, deleting,
// the main window, and the faults of templates.
#include "tests/support/game_fixture.h"
#include "scenes/window_main.h"

namespace {

using ui_testing::GameFixture;

// Counts calls of Init and Open, passing each on to WindowBase first so that the window otherwise
// behaves like a plain one.
class CountingWindow : public WindowBase {
 public:
  void Init(WindowName Name) override {
    WindowBase::Init(Name);
    ++inits;
  }
  void Open() override {
    WindowBase::Open();
    ++opens;
  }
  int inits = 0;
  int opens = 0;
};
// Registers the class under its name, which lets a template's "type" field create it.
QUORVAN_COMPONENT(CountingWindow, WindowBase);

std::shared_ptr<engine::Template> Parse(const std::string& name, const std::string& json) {
  return engine::Template::Parse(name, json);
}

class WindowsTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    wm = WindowManager::Instance();
  }
  // As a member it exists before SetUp runs, so it also catches what StartGame logs.
  engine::LogCapture startLog;  // from before the start, which preloads the windows
  WindowManager* wm = nullptr;
};

TEST_F(WindowsTest, ThePreloadCachesEveryTemplateTheBundleHas) {
  EXPECT_FALSE(startLog.Contains(engine::LogLevel::Error, "[Window_Phone]"))
      << "the phone, part of the main window, is not asked for";
  for (const char* name : {"Window_Start", "Window_Chat", "Window_Main", "Window_Review", "Window_Map"})
    EXPECT_TRUE(wm->HasTemplate(name)) << name;
  EXPECT_FALSE(wm->HasTemplate("Window_None"));
  // The name is already cached by the preload, so AddTemplate returns false.
  EXPECT_FALSE(wm->AddTemplate("Window_Start", Parse("Window_Start", R"({"name": "Other"})")))
      << "a second arrival of a name adds nothing";
}

// Names beyond the game's windows, whose templates only the tests give.
constexpr WindowName kTestWindow = static_cast<WindowName>(14);
// No template is ever added for this value, while the one for kNoClass holds an Image and no
// window class.
constexpr WindowName kNoTemplate = static_cast<WindowName>(15);
constexpr WindowName kNoClass = static_cast<WindowName>(16);

TEST_F(WindowsTest, OpeningTwiceMakesOneWindowInitialisedOnceAndBringsItToTheFront) {
  // The value has no enumerator, so the template is stored under the number's text, "14".
  wm->AddTemplate("14",
                  Parse("14", R"({"name": "Counting", "components": [{"type": "CountingWindow", "m_Depth": "Mid"}]})"));
  auto* w = wm->OpenWindow<CountingWindow>(kTestWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->gameObject()->parent(), Layer(Depth::Mid)->gameObject());
  EXPECT_EQ(w->m_WindowName, kTestWindow);
  // A later sibling in the same layer takes index 1, in front of the window at 0. Opening the
  // window again must move it from 0 to 1.
  engine::GameObject* other = Element("Other", Layer(Depth::Mid));
  EXPECT_EQ(other->GetSiblingIndex(), 1);
  EXPECT_EQ(wm->OpenWindow<CountingWindow>(kTestWindow), w);
  EXPECT_EQ(w->inits, 1);
  EXPECT_EQ(w->opens, 2);
  EXPECT_EQ(w->gameObject()->GetSiblingIndex(), 1) << "in front of its layer again";

  // With false the window is just hidden: its object and its entry stay, so the next open shows
  // the same window without a second Init.
  wm->CloseWindow(kTestWindow, false);
  EXPECT_FALSE(w->gameObject()->activeSelf());
  EXPECT_EQ(wm->GetWindow<CountingWindow>(kTestWindow), w) << "a hidden window is still found";
  EXPECT_EQ(wm->OpenWindow<CountingWindow>(kTestWindow), w);
  EXPECT_EQ(w->inits, 1);
  EXPECT_TRUE(w->gameObject()->activeSelf());
}

TEST_F(WindowsTest, DeletingForgetsWindowAndTemplateAndTheNextOpenMakesANewOne) {
  engine::LogCapture log;
  Window_Chat* first = wm->OpenWindow<Window_Chat>(WindowName::Window_Chat);
  ASSERT_NE(first, nullptr);
  // The reference turns empty once the window is destroyed; the raw pointer would dangle and could
  // not be tested.
  engine::Ref<Window_Chat> ref(first);
  wm->CloseWindow(WindowName::Window_Chat, true);
  // Gives the destruction a frame to take effect before the reference is checked.
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(wm->HasTemplate("Window_Chat"));
  EXPECT_EQ(wm->FindWindow(WindowName::Window_Chat), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "销毁了 Window_Chat(Clone)") || !Log::ForceOpenLog())
      << "logged when information lines print";
  // Deleting dropped the template too, so this open has to fetch it again. The new pointer is not
  // compared with the old one, whose address may be reused.
  Window_Chat* second = wm->OpenWindow<Window_Chat>(WindowName::Window_Chat);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(wm->HasTemplate("Window_Chat"));
}

TEST_F(WindowsTest, NamesWithoutAWindowWarnAndChangeNothing) {
  engine::LogCapture log;
  // The preload cached this window's template, but a template alone does not count as an open
  // window.
  EXPECT_EQ(wm->GetWindow(WindowName::Window_Review), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "不存在已打开窗口：Window_Review"));
  wm->CloseWindow(WindowName::Window_Review, true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "不存在可关闭窗口：Window_Review"));
  wm->CloseMainWindow();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "不存在主窗口窗口："));
}

TEST_F(WindowsTest, ClosingTheMainWindowDestroysItAndLeavesNoMainOrPhoneEntry) {
  Window_Main* main = wm->OpenWindow<Window_Main>(WindowName::Window_Main);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Window_Main::GetWindow(), main);
  engine::Ref<Window_Main> ref(main);
  engine::LogCapture log;
  wm->CloseMainWindow();
  Step();
  EXPECT_FALSE(ref);
  // Closing the main window also tries to close the phone. None was opened here, so that part
  // warns and the main window still goes.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "不存在手机窗口："));
  EXPECT_EQ(wm->FindWindow(WindowName::Window_Main), nullptr);
  EXPECT_EQ(wm->FindWindow(WindowName::Window_Phone), nullptr);
  EXPECT_FALSE(wm->HasTemplate("Window_Main"));
}

// Both rows must fail in the same way: null, an error in the log, no entry and no new object.
TEST_F(WindowsTest, TemplateFaultsGiveNullWithAnErrorAndRegisterNothing) {
  struct Row {
    const char* what;
    WindowName name;
    std::shared_ptr<engine::Template> tmpl;
  };
  const std::vector<Row> rows = {
      {"missing template", kNoTemplate, nullptr},
      {"no window class", kNoClass, Parse("16", R"({"name": "NoClass", "components": [{"type": "Image"}]})")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The row without a template adds nothing, which is the fault it tests.
    if (row.tmpl) wm->AddTemplate(engine::EnumToString(row.name), row.tmpl);
    engine::LogCapture log;
    // Counted after the template is added and compared without a step in between, so an object
    // made before the fault was found must be gone when OpenWindow returns.
    const size_t before = world().ObjectCount();
    EXPECT_EQ(wm->OpenWindow(row.name), nullptr);
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(wm->FindWindow(row.name), nullptr);
    EXPECT_EQ(world().ObjectCount(), before) << "no object left behind";
  }
  engine::LogCapture log;
  // The title window is open under this name but has another class; the typed open gives null, not
  // a pointer of the wrong type, and logs a program fault.
  EXPECT_EQ(wm->OpenWindow<Window_Chat>(WindowName::Window_Start), nullptr) << "the title is no dialogue window";
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "WindowManager", "Window_Start"));
}

}  // namespace
