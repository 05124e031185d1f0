// The game's screens drawn as a person sees them, into memory at 720x1280: every panel of
// both chapters, the phone's four pages, a lock, the dialogue window and the real-name form.
// None is one flat colour, none shows an internal name, and every text on them reads at 4.5:1
// or better against what lies behind it. The pictures are written to the build folder
// (QUORVAN_SHOT_DIR) to be looked at; they are never kept in the sources.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compliance/authentication_flow.h"
#include "compliance/pop_authentication.h"
#include "engine/desktop/renderer.h"
#include "engine/desktop/window.h"
#include "engine/ui/test_driver.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/config_language_data.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "menus/window_cw.h"
#include "menus/window_transitions.h"
#include "phone/phone_clue_window.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "scenes/bag_item.h"
#include "scenes/operation_base.h"
#include "scenes/window_main.h"
#include "tests/scenes/chapter_fixture.h"
#include "ui/guide.h"
#include "ui/pop_base.h"
#include "ui/ui_root.h"

namespace {

constexpr int kScreenW = 720, kScreenH = 1280;

class ScreensTest : public scenes_testing::ChapterFixture {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ChapterFixture::SetUp();
    engine::desktop::UiRenderer::SetPlaceholderLabel(
        [](const engine::Graphic& g) { return OperationBase::DisplayName(*g.gameObject()); });
    std::filesystem::create_directories(QUORVAN_SHOT_DIR);
  }
  void TearDown() override {
    canvas_.reset();
    engine::desktop::UiRenderer::SetPlaceholderLabel(nullptr);
    ChapterFixture::TearDown();
  }
  void Start() {
    StartGame(kScreenW, kScreenH);
    OpenCanvas();
  }
  // The canvas draws one world: a restart ends it, so the canvas goes first and a new one
  // follows the new world.
  void RestartWithCanvas() {
    canvas_.reset();
    Restart(kScreenW, kScreenH);
    OpenCanvas();
  }
  void OpenCanvas() {
    std::string error;
    canvas_ = engine::desktop::OffscreenCanvas::Create(world(), kScreenW, kScreenH, {}, &error);
    ASSERT_NE(canvas_, nullptr) << error;
  }

  // Draws the screen, saves it as `name`.png and checks what it shows. A chapter card is black
  // by design: it need only show some words.
  void Shot(const std::string& name, bool card = false) {
    SCOPED_TRACE(name);
    canvas_->Draw();
    // A picture first shown is decoded on the worker pool: the shot is the frame after, as a
    // person sees it.
    engine::WorkerPool::Instance().WaitIdle();
    canvas_->Draw();
    EXPECT_TRUE(canvas_->SavePng(std::string(QUORVAN_SHOT_DIR) + "/" + name + ".png"));
    // Not one flat colour: the commonest colour (in steps of 8) leaves some of the screen.
    std::map<uint32_t, int> counts;
    for (int y = 0; y < kScreenH; y += 4)
      for (int x = 0; x < kScreenW; x += 4) {
        const engine::Color32 c = canvas_->Pixel(x, y);
        ++counts[(uint32_t{c.r} >> 3) << 10 | (uint32_t{c.g} >> 3) << 5 | (c.b >> 3)];
      }
    int top = 0;
    for (const auto& [k, n] : counts) top = std::max(top, n);
    const int all = (kScreenW / 4) * (kScreenH / 4);
    if (card) {
      EXPECT_LT(top, all) << name << " shows no words";
    } else {
      EXPECT_LT(top, all * 97 / 100) << name << " is nearly one flat colour";
      EXPECT_GE(counts.size(), 3u) << name << " has fewer than three colours";
    }
    for (const std::string& text : DrawnTexts()) ADD_FAILURE() << name << " shows the internal name \"" << text << "\"";
    for (const std::string& text : FaintTexts()) ADD_FAILURE() << name << ": " << text;
  }

  static double Luminance(engine::Color32 c) {
    auto lin = [](uint8_t v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
  }
  static double Contrast(engine::Color32 a, engine::Color32 b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  }

  // The texts on the screen that read at less than 4.5:1 against what lies behind them. The
  // screen is drawn again without its texts; a text's strokes are the pixels it changed, its
  // contrast that of its strongest strokes against the same pixels without it. A text hidden
  // under something drawn over it (a dimmed room under a pop-up) changes nothing and passes.
  std::vector<std::string> FaintTexts() {
    // The texts in drawing order, and the dimming laid over the whole screen (the mask under a
    // pop-up or a dialog): a text drawn before such a dimming is not there to be read.
    std::vector<engine::Text*> texts;
    std::map<const engine::GameObject*, int> order;
    std::vector<const engine::GameObject*> dimmings;
    auto visit = [&](auto&& self, engine::GameObject* go) -> void {
      if (!go->activeInHierarchy()) return;
      order[go] = static_cast<int>(order.size());
      if (auto* t = go->GetComponent<engine::Text>();
          t && t->isActiveAndEnabled() && !t->text.empty() && t->drawnColor().a > 0.05f)
        texts.push_back(t);
      if (auto* img = go->GetComponent<engine::Image>();
          img && img->isActiveAndEnabled() && !img->sprite && img->drawnColor().a > 0.1f) {
        engine::Rect r;
        if (engine::UiTestDriver::ScreenRectOf(go, r) && r.x <= 1 && r.y <= 1 && r.xMax() >= kScreenW - 1 &&
            r.yMax() >= kScreenH - 1)
          dimmings.push_back(go);
      }
      for (engine::GameObject* c : go->children()) self(self, c);
    };
    for (engine::GameObject* r : world().roots()) visit(visit, r);
    auto dimmed = [&](const engine::GameObject* go) {
      for (const engine::GameObject* d : dimmings) {
        if (order[d] < order[go]) continue;
        bool above = false;  // a dimming the text lies inside is its own ground
        for (const engine::GameObject* p = go; p; p = p->parent()) above = above || p == d;
        if (!above) return true;
      }
      return false;
    };
    std::erase_if(texts, [&](engine::Text* t) { return dimmed(t->gameObject()); });
    std::vector<engine::Color32> with(static_cast<size_t>(kScreenW) * kScreenH), without(with.size());
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) with[static_cast<size_t>(y) * kScreenW + x] = canvas_->Pixel(x, y);
    std::vector<float> alphas;
    for (engine::Text* t : texts) alphas.push_back(std::exchange(t->color.a, 0.0f));
    canvas_->Draw();
    for (size_t i = 0; i < texts.size(); ++i) texts[i]->color.a = alphas[i];
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) without[static_cast<size_t>(y) * kScreenW + x] = canvas_->Pixel(x, y);
    canvas_->Draw();

    std::vector<std::string> out;
    for (engine::Text* t : texts) {
      engine::Rect r;
      if (!engine::UiTestDriver::ScreenRectOf(t->gameObject(), r)) continue;
      // Overflowing words spill past the rectangle: look a little round it.
      const int x0 = std::max(0, static_cast<int>(r.x) - 8), x1 = std::min(kScreenW, static_cast<int>(r.xMax()) + 8);
      const int y0 = std::max(0, kScreenH - static_cast<int>(r.yMax()) - 8),
                y1 = std::min(kScreenH, kScreenH - static_cast<int>(r.y) + 8);
      struct Stroke {
        int change;       // how much the text changed the pixel
        double contrast;  // the pixel with the text against it without
        int cover;        // how far the pixel is from the text's own colour laid on the ground
      };
      const engine::Color c = t->drawnColor();
      std::vector<Stroke> strokes;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const engine::Color32 a = with[static_cast<size_t>(y) * kScreenW + x],
                                b = without[static_cast<size_t>(y) * kScreenW + x];
          const int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
          if (d <= 24) continue;
          auto laid = [&](float text, uint8_t ground) { return text * 255 * c.a + ground * (1 - c.a); };
          const int cover = static_cast<int>(std::abs(a.r - laid(c.r, b.r)) + std::abs(a.g - laid(c.g, b.g)) +
                                             std::abs(a.b - laid(c.b, b.b)));
          strokes.push_back({d, Contrast(a, b), cover});
        }
      if (strokes.size() < 12) continue;
      // The strongest third of the changed pixels are the strokes' middles; a fifth of those
      // may fall where the ground is uneven.
      std::sort(strokes.begin(), strokes.end(), [](auto& l, auto& r) { return l.change > r.change; });
      strokes.resize(strokes.size() / 3);
      // When even the middles nearest the text's own colour are far from it, something is drawn
      // over the text (the dimming under a dialog): that text is not there to be read.
      std::vector<int> covers;
      for (const Stroke& k : strokes) covers.push_back(k.cover);
      std::sort(covers.begin(), covers.end());
      if (covers[covers.size() / 20] > 30) continue;
      std::vector<double> ratios;
      for (const Stroke& k : strokes) ratios.push_back(k.contrast);
      std::sort(ratios.begin(), ratios.end());
      const double ratio = ratios[ratios.size() / 5];
      if (ratio < 4.5) {
        char figure[16];
        std::snprintf(figure, sizeof figure, "%.1f", ratio);
        out.push_back("\"" + t->text + "\" (on " + t->gameObject()->Path() + ") reads at " + figure + ":1");
      }
    }
    return out;
  }

  // The drawn texts that are an object's name or a language id shown in place of its text.
  std::vector<std::string> DrawnTexts() {
    std::set<std::string> names;
    std::vector<engine::Text*> texts;
    auto visit = [&](auto&& self, engine::GameObject* go) -> void {
      names.insert(go->name());
      if (go->activeInHierarchy())
        if (auto* t = go->GetComponent<engine::Text>(); t && t->isActiveAndEnabled() && t->drawnColor().a > 0.05f)
          texts.push_back(t);
      for (engine::GameObject* c : go->children()) self(self, c);
    };
    for (engine::GameObject* r : world().roots()) visit(visit, r);
    const auto& language = LanguageManager::LanguageData();
    std::vector<std::string> out;
    for (engine::Text* t : texts) {
      const std::string& s = t->text;
      if (s.size() < 2) continue;  // a sign ("X") is no name
      const LanguageInfo* row = language ? language->FindText(s) : nullptr;
      const bool id = row && LanguageManager::GetLanguageText(row) != s;
      if (names.contains(s) || id) out.push_back(s + " (on " + t->gameObject()->Path() + ")");
    }
    return out;
  }

  std::unique_ptr<engine::desktop::OffscreenCanvas> canvas_;
};

TEST_F(ScreensTest, EveryPanelOfBothChaptersShowsDrawnContent) {
  Start();
  for (int chapter : {1, 2}) {
    ResumeChapter(chapter, chapter == 1 ? "M1_1_Study" : "M2_1_Pier");
    MissionBase* mission = Now();
    ASSERT_NE(mission, nullptr);
    std::vector<std::string> panels;
    for (engine::GameObject* c : mission->gameObject()->children())
      if (c->GetComponent<PanelBase>()) panels.push_back(c->name());
    ASSERT_FALSE(panels.empty());
    for (const std::string& panel : panels) {
      mission->OpenPanelByNameNoAnim(panel);
      if (PanelBase* open = Panel(panel)) mission->m_CurrentPanel = open;
      Advance(0.5);
      Shot("panel_" + panel);
    }
    if (chapter == 1) RestartWithCanvas();
  }
}

// Every close-up of the chapters as it opens over its room, its captions readable too.
TEST_F(ScreensTest, EveryCloseUpOfBothChaptersShowsDrawnContent) {
  Start();
  for (int chapter : {1, 2}) {
    ResumeChapter(chapter, chapter == 1 ? "M1_1_Study" : "M2_1_Pier");
    MissionBase* mission = Now();
    ASSERT_NE(mission, nullptr);
    std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> pops;  // (its panel, the pop-up)
    for (engine::GameObject* panel : mission->gameObject()->children()) {
      auto visit = [&](auto&& self, engine::GameObject* go) -> void {
        if (go->GetComponent<PopBase>()) pops.push_back({panel->name(), engine::Ref<engine::GameObject>(go)});
        for (engine::GameObject* c : go->children()) self(self, c);
      };
      if (engine::GameObject* holder = panel->FindChild("Pop"))
        for (engine::GameObject* c : holder->children()) visit(visit, c);
    }
    ASSERT_GT(pops.size(), 10u);
    for (const auto& [panel, ref] : pops) {
      mission->OpenPanelByNameNoAnim(panel);
      if (PanelBase* open = Panel(panel)) mission->m_CurrentPanel = open;
      Advance(0.5);
      // The room's opening paragraph ends first: the close-up is looked at on its own.
      if (auto* chat = WindowManager::Instance()->FindWindow(WindowName::Window_Chat); chat && Window_Chat::isOpen)
        chat->Close();
      Advance(0.3);
      engine::GameObject* go = ref.Get();
      PopBase* pop = go ? go->GetComponent<PopBase>() : nullptr;
      ASSERT_NE(pop, nullptr) << panel;
      pop->Btn_OpenNoAnim();
      Advance(0.2);  // before an opening paragraph comes over it
      // A line the opening plays at once (the painting's scare) is read and closed first.
      if (auto* chat = WindowManager::Instance()->FindWindow(WindowName::Window_Chat); chat && Window_Chat::isOpen) {
        chat->Close();
        Advance(0.3);
      }
      if (go->activeInHierarchy()) Shot("closeup_" + go->name());
      pop->Btn_CloseNow();
      Advance(0.3);
    }
    if (chapter == 1) RestartWithCanvas();
  }
}

TEST_F(ScreensTest, ThePhonePagesALockAndTheDialogueWindowShowDrawnContent) {
  Start();
  ResumeChapter(1, "M1_3_Garden");
  MissionBase* mission = Now();
  ASSERT_NE(mission, nullptr);

  auto* main = WindowManager::Instance()->FindWindow(WindowName::Window_Main);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(main->gameObject()->FindChild("PhoneBtn")));
  Advance(1);
  Window_Phone* phone = Window_Phone::Instance();
  ASSERT_TRUE(phone && phone->IsOpen);
  const std::pair<const char*, void (Window_Phone::*)(int)> pages[] = {
      {"phone_clues", &Window_Phone::Btn_SurveryMenu},
      {"phone_chats", &Window_Phone::Btn_ChatsMenu},
      {"phone_mails", &Window_Phone::Btn_MailMenu},
      {"phone_settings", &Window_Phone::Btn_SettingMenu}};
  for (const auto& [name, open] : pages) {
    (phone->*open)(0);
    Advance(0.5);
    Shot(name);
  }
  // The clue board: the clue page of the first tab.
  phone->Btn_SurveryMenu(0);
  Advance(0.3);
  ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(phone->m_PhoneClueWindow->gameObject()->FindChild("ClueTab")));
  Advance(0.8);
  Shot("phone_clue_board");
  phone->ClosePhone();
  Advance(1);

  // A lock: the garden's code box.
  engine::GameObject* box = mission->gameObject()->FindPath("M1_3_Garden/Pop/M1_LockBox");
  ASSERT_NE(box, nullptr);
  auto* pop = box->GetComponent<PopBase>();
  ASSERT_NE(pop, nullptr);
  pop->Btn_OpenNoAnim();
  Advance(0.5);
  Shot("lock_M1_LockBox");
  pop->Btn_CloseNow();
  Advance(0.3);

  Window_Chat* chat = Window_Chat::StartChat("1_001", nullptr, false);
  ASSERT_NE(chat, nullptr);
  Advance(2);
  Shot("dialogue");
  // The next speakers, each with a name plate.
  for (int line = 2; line <= 3; ++line) {
    for (int i = 0; i < 2; ++i) {
      engine::UiTestDriver(world()).TapOn(chat->gameObject()->FindChild("ContentClick"));
      Advance(1.5);
    }
    Shot("dialogue_" + std::to_string(line));
  }
}

// A note in the bag, tapped: its big picture shows the words written on its lines and a close
// cross that a finger reaches, which closes it.
TEST_F(ScreensTest, ANotesBigPictureShowsItsWordsAndACloseCross) {
  Start();
  ResumeChapter(1, "M1_1_Study");
  auto* main = dynamic_cast<Window_Main*>(WindowManager::Instance()->FindWindow(WindowName::Window_Main));
  ASSERT_NE(main, nullptr);
  BagItem* slot = main->GetItem("M1_Note", false);
  ASSERT_NE(slot, nullptr);
  Advance(1);
  engine::UiTestDriver finger(world());
  ASSERT_TRUE(finger.TapOn(slot->m_Trigger->gameObject())) << finger.lastFault();
  Advance(0.5);
  engine::GameObject* icon = main->gameObject()->FindChild("CSIcon");
  ASSERT_TRUE(icon && icon->activeInHierarchy()) << "the note's big picture";
  auto* words = icon->FindChild("Words")->GetComponent<engine::Text>();
  EXPECT_EQ(words->text, LanguageManager::GetText1("M1_Note_Words"));
  EXPECT_FALSE(words->text.empty());
  Shot("note_big_picture");
  engine::GameObject* close = main->gameObject()->FindPath("CSBg/Close");
  ASSERT_TRUE(close && finger.TapOn(close)) << finger.lastFault();
  Advance(0.5);
  EXPECT_FALSE(icon->activeInHierarchy()) << "the cross closed it";
}

// The notices and the toasts read on whatever lies behind them, a bright room or a close-up:
// each stands on a solid plate of its own (the contrast check of every shot looks at them).
TEST_F(ScreensTest, NoticesAndToastsReadOverTheRoomsAndTheirCloseUps) {
  Start();
  for (const char* panel : {"M1_1_Study", "M1_6_Toilet", "M1_9_ArtRoom"}) {
    ResumeChapter(1, panel);
    if (auto* chat = WindowManager::Instance()->FindWindow(WindowName::Window_Chat); chat && Window_Chat::isOpen)
      chat->Close();
    root().ShowTop("M1_Tiles_Rule");
    root().ShowFloatingText(TextID::RewardGold, true);
    Advance(0.1);
    Shot(std::string("notice_") + panel);
  }
  // Over a close-up, in front of its frame.
  engine::GameObject* table = Now()->gameObject()->FindPath("M1_1_Study/Pop/M1_TablePop");
  ASSERT_NE(table, nullptr);
  Now()->OpenPanelByNameNoAnim("M1_1_Study");
  Advance(0.3);
  table->GetComponent<PopBase>()->Btn_OpenNoAnim();
  root().ShowTop("M1_Tiles_Rule");
  root().ShowFloatingText(std::string("+2"), true);
  Advance(0.1);
  Shot("notice_over_a_close_up");
}

// The lines a tap shows in the top banner (an object's line of its own, a tip, a lock's
// refusal) fit the banner's two lines in the real font, in Chinese and in English: the banner
// grows with its words, but its slot under the room's title holds two lines, and a longer one
// would reach over what lies below.
TEST_F(ScreensTest, EveryTopLineOfBothChaptersFitsItsBanner) {
  Start();
  engine::Text* top = UIRoot::Instance()->m_TopText.Get();
  ASSERT_NE(top, nullptr);
  const float lineHeight = engine::CurrentFontMetric().LineHeight(top->fontSize, top->fontStyle);
  struct {
    float width, height;
  } box{top->rectTransform()->rect().width, 2 * lineHeight};
  ASSERT_GT(box.width, 0);
  const std::string kept = top->text;
  auto isTopLine = [](const std::string& id) {
    for (const char* prefix : {"M1_Say_", "M2_Say_", "M1_Tip_", "M2_Tip_"})
      if (id.rfind(prefix, 0) == 0) return true;
    for (const char* suffix : {"_Wrong", "_Short", "_Inside", "_NotYet", "_Null", "_Held"})
      if (id.size() > std::string(suffix).size() &&
          id.compare(id.size() - std::string(suffix).size(), std::string::npos, suffix) == 0)
        return true;
    return false;
  };
  int looked = 0;
  for (const LanguageInfo& row : LanguageManager::LanguageData()->languageText) {
    if (!isTopLine(row.ID)) continue;
    ++looked;
    for (const std::string* text : {&row.Ch, &row.En}) {
      top->text = *text;
      const size_t lines = top->Lines(box.width).size();
      EXPECT_LE(static_cast<float>(lines) * lineHeight, box.height + 0.5f)
          << row.ID << ": \"" << *text << "\" takes " << lines << " lines";
    }
  }
  top->text = kept;
  EXPECT_GT(looked, 100) << "the chapters' top lines were found";
}

// Every line of the chapters' dialogues and mails fits the dialogue's text box in the real
// font, in Chinese and in English.
TEST_F(ScreensTest, EveryDialogueLineOfBothChaptersFitsTheDialogueBox) {
  Start();
  Window_Chat* chat = Window_Chat::StartChat("1_001", nullptr, false);
  ASSERT_NE(chat, nullptr);
  Advance(1);
  engine::Text* content = chat->m_ContentText.Get();
  ASSERT_NE(content, nullptr);
  const engine::Rect box = content->rectTransform()->rect();
  ASSERT_GT(box.width, 0);
  const float lineHeight = engine::CurrentFontMetric().LineHeight(content->fontSize, content->fontStyle);
  const std::string kept = content->text;
  int looked = 0;
  for (const LanguageInfo& row : LanguageManager::LanguageData()->m_ChatTexts) {
    if (row.ID.rfind("1_", 0) != 0 && row.ID.rfind("2_", 0) != 0) continue;
    ++looked;
    for (const std::string* text : {&row.Ch, &row.En}) {
      content->text = *text;
      const size_t lines = content->Lines(box.width).size();
      EXPECT_LE(static_cast<float>(lines) * lineHeight, box.height + 0.5f)
          << row.ID << ": \"" << *text << "\" takes " << lines << " lines";
    }
  }
  content->text = kept;
  EXPECT_GT(looked, 100) << "the chapters' lines were found";
}

TEST_F(ScreensTest, AConfirmDialogTheTutorialsStepsAndAChapterCardShowDrawnContent) {
  Start();
  ResumeChapter(1, "M1_1_Study");
  Window_CW* dialog = Window_CW::OpenWindow();
  ASSERT_NE(dialog, nullptr);
  dialog->ShowSkipGuide([] {});
  Advance(0.5);
  Shot("dialog_confirm");
  dialog->Btn_CWCancel();
  Advance(0.5);

  Guide* guide = root().m_Guide.Get();
  ASSERT_NE(guide, nullptr);
  guide->m_StepTextID = "Guide_M1_Guide1_0";  // the step's own words
  guide->InitClick({0, 0}, 90, "Shot", nullptr, 0);
  Advance(0.6);
  Shot("guide_tap");
  guide->m_StepTextID.clear();
  guide->InitClick({260, -100}, 70, "Shot", nullptr, 1);
  Advance(0.4);
  Shot("guide_drag");
  guide->End();
  Advance(0.2);

  Window_Transitions* card = Window_Transitions::OpenWindow();
  ASSERT_NE(card, nullptr);
  card->ShowStartTransitions("Mission1StartTransitions", [] {});
  Advance(3.5);
  Shot("card_waiting", true);
  card->Btn_Click();
  Advance(3);
  Shot("card_page", true);
}

// (The developer's scene map lists the panels by their names, as it should: it is no person's screen.)
TEST_F(ScreensTest, TheStoreTheNoticePageTheHintBookAndTheQuickMoveMapShowDrawnContent) {
  Start();
  ResumeChapter(1, "M1_1_Study");
  const std::pair<const char*, WindowName> windows[] = {{"window_store", WindowName::Window_Store},
                                                        {"window_notice", WindowName::Window_Notice},
                                                        {"window_tips", WindowName::Window_Tips},
                                                        {"window_quickmove", WindowName::Window_QuickMove}};
  for (const auto& [name, window] : windows) {
    ASSERT_NE(WindowManager::Instance()->OpenWindow<WindowBase>(window), nullptr) << name;
    Advance(0.8);
    Shot(name);
    WindowManager::Instance()->CloseWindow(window);
    Advance(0.5);
  }
}

TEST_F(ScreensTest, TheRealNameFormShowsItsFieldsAndWhatIsTyped) {
  Start();
  engine::Settings::SetString("IsAgreement", "1");
  Authentication_Flow::Init(nullptr);
  Authentication_Flow::ShowAuthenticationPop([] {}, true);
  Pop_Authentication* form = Pop_Authentication::instance.Get();
  ASSERT_NE(form, nullptr);
  Advance(0.5);
  Shot("realname_form");
  ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(form->Inpt_Name->gameObject()));
  engine::EventSystem::current()->QueueTextInput(engine::TextInput::Typed, "赵小云");
  Step();
  Shot("realname_form_typed");
  // The typed name is drawn: ink inside the name field where the placeholder was.
  EXPECT_EQ(form->Inpt_Name->textComponent->text, "赵小云");
  Authentication_Flow::ResetStatics();
}

}  // namespace
