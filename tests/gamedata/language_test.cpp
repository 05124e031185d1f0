// Localisation: the language index, text columns, missing texts, speakers of chat texts,
// the language switch and the texts that follow it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/graphic.h"
#include "foundation/event_center.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "foundation/text_count.h"
#include "tests/gamedata/table_fixture.h"

namespace gamedata_testing {
namespace {

using engine::LogLevel;
using engine::SystemLanguage;

// Row 151 fills all eight columns, so each index can be told apart by its text. The n_li row has
// only Ch and En, and only_ch only Ch, for the cases where the chosen column is empty.
constexpr const char* kTexts = R"({"languageText":[
  {"ID":"151","Ch":"是","En":"Yes","Ge":"Ja","Ru":"Да","Fr":"Oui","Ja":"はい","Rok":"예","Cht":"是的"},
  {"ID":"n_li","Ch":"李探长","En":"Inspector Li"},
  {"ID":"only_ch","Ch":"只有中文"}]})";
// Both rows name a speaker, but only "li" has a row in the role table; "ghost" is there for the
// lookup that finds none.
constexpr const char* kChat = R"({"chatTexts":[
  {"ID":"c1","Ch":"你好","En":"Hello","RoleID":"li","FaceType":"smile"},
  {"ID":"c2","Ch":"谁?","En":"Who?","RoleID":"ghost"}]})";
// The role holds a text ID, not a name, so a speaker's name takes two lookups: role li gives n_li,
// and n_li gives the text in the current language.
constexpr const char* kRoles = R"({"roleData":[{"ID":"li","NameID":"n_li","ImgID":"face_li"}]})";

class LanguageTest : public TableTest {
 protected:
  // The tables are only put in place here. Each test calls StartUp itself, so it can set the
  // device language first.
  void SetUp() override {
    TableTest::SetUp();
    tables["LanguageText"] = kTexts;
    tables["ChatTexts"] = kChat;
    tables["RoleData"] = kRoles;
  }
  // Start-up as the game does it: the saved state and tables, then localisation.
  void StartUp() {
    GameDataManager::Init();
    LanguageManager::Instance()->Init();
  }
};

TEST_F(LanguageTest, DeviceLanguageGivesTheIndex) {
  // Chinese and simplified Chinese share index 1, while traditional has its own, 8. A device
  // language without a column, such as Portuguese, falls back to English, 2.
  const struct {
    SystemLanguage language;
    int index;
  } cases[] = {{SystemLanguage::Chinese, 1},
               {SystemLanguage::ChineseSimplified, 1},
               {SystemLanguage::ChineseTraditional, 8},
               {SystemLanguage::German, 3},
               {SystemLanguage::Russian, 4},
               {SystemLanguage::French, 5},
               {SystemLanguage::Japanese, 6},
               {SystemLanguage::Korean, 7},
               {SystemLanguage::English, 2},
               {SystemLanguage::Portuguese, 2},
               {SystemLanguage::Unknown, 2}};
  for (const auto& c : cases) {
    SetDeviceLanguage(c.language);
    EXPECT_EQ(LanguageManager::GetNowLanguage(), c.index) << static_cast<int>(c.language);
  }
}

TEST_F(LanguageTest, FirstRunStoresTheDeviceLanguageOnce) {
  SetDeviceLanguage(SystemLanguage::ChineseSimplified);
  StartUp();
  // The default "-1" comes back when nothing is stored, so reading "1" shows that the start wrote
  // the setting.
  EXPECT_EQ(GameDataManager::GetSetttingData("Language", std::string("-1")), "1");

  // A later start on a device now set to Portuguese keeps the choice.
  GameDataManager::Clear();
  // The save folder stays in place here, so the next start finds the stored 1 and the Portuguese
  // device, which would give 2, has no say.
  world.Restart();
  FileManager::Init();
  SetDeviceLanguage(SystemLanguage::Portuguese);
  StartUp();
  EXPECT_EQ(DataMgr::Language(), 1);

  // A fresh install on that device stores English.
  GameDataManager::Clear();
  // Deleting the save folder is what makes this a fresh install; with it left there, the steps
  // below would find the stored 1 again.
  std::filesystem::remove_all(FileManager::savePath());
  world.Restart();
  FileManager::Init();
  SetDeviceLanguage(SystemLanguage::Portuguese);
  StartUp();
  EXPECT_EQ(GameDataManager::GetSetttingData("Language", std::string("-1")), "2");
}

TEST_F(LanguageTest, TheStartStoresTheDevicesIndexOnAFirstRunOnlyAndNeverRewritesAStoredOne) {
  // A fresh install stores the device's index, whatever texts the game has in it; a stored
  // index stays as it is on every later start, a language without texts of its own included.
  const struct {
    SystemLanguage device;
    int stored;  // before the start; -1 for a fresh install
    int started;
  } cases[] = {{SystemLanguage::German, -1, 3},
               {SystemLanguage::Japanese, -1, 6},
               {SystemLanguage::Korean, -1, 7},
               {SystemLanguage::ChineseTraditional, -1, 8},
               {SystemLanguage::ChineseSimplified, -1, 1},
               {SystemLanguage::Portuguese, -1, 2},
               {SystemLanguage::ChineseSimplified, 6, 6},
               {SystemLanguage::German, 3, 3},
               {SystemLanguage::German, 8, 8},
               {SystemLanguage::English, 1, 1},
               {SystemLanguage::English, 5, 5}};
  for (const auto& c : cases) {
    // One number tells the rows apart: the device alone would not do, as German comes three times,
    // nor the stored index, as -1 comes six times.
    SCOPED_TRACE(static_cast<int>(c.device) * 100 + c.stored);
    GameDataManager::Clear();
    std::filesystem::remove_all(FileManager::savePath());
    world.Restart();
    FileManager::Init();
    SetDeviceLanguage(c.device);
    GameDataManager::Init();
    // The stored index has to go in between the two Init calls: after the saved state is loaded,
    // and before localisation looks for it. For -1 nothing is written, so the store stays empty.
    if (c.stored != -1) DataMgr::SetLanguage(c.stored);
    // Drops what the set-up logged, so that the loop below judges only the warnings of
    // localisation's own Init.
    log.Clear();
    LanguageManager::Instance()->Init();
    EXPECT_EQ(DataMgr::Language(), c.started);
    EXPECT_EQ(GameDataManager::GetSetttingData("Language", std::string("-1")), std::to_string(c.started));
    for (const std::string& line : log.Texts(LogLevel::Warning))
      EXPECT_EQ(line.find("language"), std::string::npos) << "a stored language is no fault: " << line;
  }
}

TEST_F(LanguageTest, TextColumnFollowsTheChosenIndex) {
  StartUp();
  // Indices 1 to 8 pick Ch, En, Ge, Ru, Fr, Ja, Rok and Cht in that order. The "Ja" expected for 3
  // is the German word from Ge, not the Japanese column. Indices outside that range (-1, 0 and 9)
  // read English.
  const struct {
    int index;
    const char* text;
  } cases[] = {{1, "是"}, {2, "Yes"},  {3, "Ja"},   {4, "Да"},  {5, "Oui"}, {6, "はい"},
               {7, "예"}, {8, "是的"}, {-1, "Yes"}, {0, "Yes"}, {9, "Yes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    DataMgr::SetLanguage(c.index);
    EXPECT_EQ(LanguageManager::Instance()->GetText("151"), c.text);
  }
  // A language the row leaves empty shows the empty text, not another language.
  DataMgr::SetLanguage(2);
  // The row exists but has no En, so the result is empty; the ID is shown only when the whole row
  // is missing.
  EXPECT_EQ(LanguageManager::GetText1("only_ch"), "");
}

TEST_F(LanguageTest, MissingTextShowsItsId) {
  StartUp();
  log.Clear();
  EXPECT_EQ(LanguageManager::Instance()->GetText("999"), "999");
  // The whole list is compared, so this also proves that the lookup warns exactly once.
  EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"ID = \"999\" 没有普通多语言"});
  log.Clear();
  // An empty ID counts as nothing to show: it gives the empty text without a warning, unlike an
  // unknown one.
  EXPECT_EQ(LanguageManager::Instance()->GetText(""), "");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  EXPECT_EQ(LanguageManager::GetLanguageText(nullptr), "");
}

TEST_F(LanguageTest, ChatTextsResolveTheirSpeaker) {
  StartUp();
  DataMgr::SetLanguage(2);
  // Filled with "x" so that an output the call leaves untouched fails the checks.
  std::string name = "x", role = "x", image = "x", face = "x";

  EXPECT_EQ(LanguageManager::GetChatText("c1", name, role, image, face), "Hello");
  EXPECT_EQ(name, "Inspector Li");
  EXPECT_EQ(role, "li");
  EXPECT_EQ(image, "face_li");
  EXPECT_EQ(face, "smile");

  // A role without a row: no name, no portrait.
  EXPECT_EQ(LanguageManager::GetChatText("c2", name, role, image, face), "Who?");
  // The variables still hold the values of c1, so the empty ones prove that the call clears them.
  // The role ID is still handed out, as it comes from the chat row itself.
  EXPECT_EQ(name, "");
  EXPECT_EQ(role, "ghost");
  EXPECT_EQ(image, "");
  EXPECT_EQ(face, "");

  // No row: everything empty.
  EXPECT_EQ(LanguageManager::GetChatText("c9", name, role), "");
  EXPECT_EQ(name, "");
  // This held "ghost" from the call before, so it shows that a missing chat row clears the outputs
  // too.
  EXPECT_EQ(role, "");
  EXPECT_TRUE(Warned("ID = \"c9\" 没有对话多语言"));

  EXPECT_EQ(LanguageManager::GetChatRoleID("c1"), "li");
  EXPECT_EQ(LanguageManager::GetChatRoleID("c9"), "");
  EXPECT_EQ(LanguageManager::GetRoleName("li"), "Inspector Li");
  // Asked for directly, an unknown role's name falls back to its ID, whereas GetChatText leaves
  // the name empty.
  EXPECT_EQ(LanguageManager::GetRoleName("ghost"), "ghost");

  // Tables not loaded: an error and the empty text.
  LanguageManager::SetLanguageData(nullptr);
  log.Clear();
  EXPECT_EQ(LanguageManager::GetChatText("c1"), "");
  EXPECT_TRUE(Errored("----------ChatTexts 配置表未初始化!"));
  EXPECT_EQ(LanguageManager::GetChatRoleID("c1"), "");
}

TEST_F(LanguageTest, FixedTextIdsAndSettingTexts) {
  StartUp();
  DataMgr::SetLanguage(2);
  EXPECT_EQ(TextIdText(TextID::Language), "100");
  EXPECT_EQ(TextIdText(TextID::TipTitle), "116");
  EXPECT_EQ(TextIdText(TextID::ApriseContent), "216");

  auto* go = engine::GameObject::Create("label");
  auto* text = go->AddComponent<engine::Text>();
  // BtnYes must stand for ID 151, the only row here whose English text is "Yes".
  Extension::SetText(text, TextID::BtnYes);
  EXPECT_EQ(text->text, "Yes");
  Extension::SetText(text, "nothing_here");
  EXPECT_EQ(text->text, "nothing_here");
  EXPECT_EQ(Extension::ToLanguage("151"), "Yes");
}

TEST_F(LanguageTest, AFittedTextIsWholeOrCutWithAnEllipsisAfterAWholeCharacter) {
  auto* go = engine::GameObject::Create("line");
  auto* text = go->AddComponent<engine::Text>();
  text->fontSize = 18;
  text->rectTransform()->SetSizeDelta({290, 48});
  const struct {
    const char* what;
    std::string value;
    bool whole;
  } cases[] = {{"a short line", "航线改了。", true},
               {"two lines", "灯塔是被人故意弄灭的，守塔人被调开了。", true},
               {"too long for two lines", std::string(200, 'w'), false},
               {"Chinese too long",
                "高船长调开守塔人，让大副换掉保险丝、改掉航线，故意触礁骗取保险，又把守塔人关在旧书店的后面。", false},
               {"empty", "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Extension::SetTextFitting(text, c.value);
    // Half a unit above the label's height of 48 is allowed for rounding in the measured height.
    EXPECT_LE(text->preferredHeight(), 48.5f);
    if (c.whole) {
      EXPECT_EQ(text->text, c.value);
      continue;
    }
    const std::string ellipsis = "…";
    // This must stop the test on failure: the subtraction below is unsigned and would wrap for a
    // text shorter than the ellipsis. Sizes are in bytes, and the ellipsis takes three in UTF-8.
    ASSERT_GT(text->text.size(), ellipsis.size());
    EXPECT_EQ(text->text.substr(text->text.size() - ellipsis.size()), ellipsis);
    const std::string kept = text->text.substr(0, text->text.size() - ellipsis.size());
    EXPECT_EQ(c.value.compare(0, kept.size(), kept), 0) << "a start of the text";
    EXPECT_EQ(TextCount::FirstCodePoints(kept, TextCount::CodePoints(kept)), kept) << "no character cut in two";
    // Without a lower bound, a cut that kept a single character would pass all the checks above.
    EXPECT_GT(TextCount::CodePoints(kept), 4u) << "as much as fits";
  }
}

TEST_F(LanguageTest, LanguageTextFollowsTheLanguageSwitch) {
  StartUp();
  DataMgr::SetLanguage(2);
  auto* go = engine::GameObject::Create("title");
  auto* text = go->AddComponent<engine::Text>();
  auto* label = go->AddComponent<LanguageText>();
  label->m_LanguageKey = "151";
  auto* missing = engine::GameObject::Create("missing")->AddComponent<engine::Text>();
  auto* missingLabel = missing->gameObject()->AddComponent<LanguageText>();
  missingLabel->m_LanguageKey = "nokey";
  // The keys are set before this first step, after which both labels must show their text, the
  // unknown key as itself.
  world.world().Step();
  EXPECT_EQ(text->text, "Yes");
  EXPECT_EQ(missing->text, "nokey");

  LanguageManager::Instance()->ChangeLanguage(3);
  EXPECT_EQ(DataMgr::Language(), 3);
  // No step runs between the switch and this check, so the label has to be refreshed within
  // ChangeLanguage itself.
  EXPECT_EQ(text->text, "Ja");

  // A destroyed label stops listening.
  world.world().DestroyImmediate(go);
  world.world().Step();
  const size_t listeners = Q_SDK::EventCenter::ListenerCount(LanguageManager::RefreshLanguageEvent);
  // The listener left is the label with the unknown key, whose object still exists. The switch
  // below must therefore reach that one alone.
  EXPECT_EQ(listeners, 1u);
  LanguageManager::Instance()->ChangeLanguage(1);
  EXPECT_EQ(missing->text, "nokey");
}

TEST_F(LanguageTest, VisibilityChangesFinishRunningFadesFirst) {
  auto* image = engine::GameObject::Create("picture")->AddComponent<engine::Image>();
  // The three colour channels differ, so a fade that touched more than alpha would show in the
  // check of red below.
  image->color = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
  Extension::Hide(image, 0.5f);
  // 0.1 of the fade's 0.5 seconds: far enough for alpha to have dropped, with most of the fade
  // still to come.
  world.world().Advance(0.1);
  EXPECT_LT(image->color.a, 1.0f);
  // Showing at once ends the fade first, so the fade cannot take the picture away later.
  Extension::Visiable(image, false);
  // Longer than the 0.4 seconds the fade had left, so one still running would have brought alpha
  // to 0 by now.
  world.world().Advance(1.0);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  EXPECT_FLOAT_EQ(image->color.r, 0.2f);
  EXPECT_FALSE(image->raycastTarget);

  Extension::Show(image, true);
  EXPECT_TRUE(image->raycastTarget);
  Extension::InVisiable(image);
  // The same check the other way round: a fade-in left running by Show would raise alpha again
  // during this second.
  world.world().Advance(1.0);
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);

  auto* text = engine::GameObject::Create("caption")->AddComponent<engine::Text>();
  Extension::Hide(text);
  // Hide is called without a duration here, so the wait has to outlast its default one.
  world.world().Advance(1.1);
  EXPECT_FLOAT_EQ(text->color.a, 0.0f);
  Extension::PasswordRight(text);
  world.world().Advance(0.6);
  EXPECT_EQ(text->text, "✓");
}

}  // namespace
}  // namespace gamedata_testing
