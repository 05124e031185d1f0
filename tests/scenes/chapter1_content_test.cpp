// The chapter-1 content: the root template and its bag pop-up load without a fault, every
// chapter-1 class sits in it once, every item, paragraph, text, hint and key it names is in
// its table, and the tutorial's holes lie on their targets.
#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>

#include "engine/media/material.h"
#include "foundation/asset_bundle_manager.h"
#include "gamedata/config_language_data.h"
#include "gamedata/language_manager.h"
#include "gamedata/tip_manager.h"
#include "puzzles/locks/bike_bell.h"
#include "puzzles/locks/phone_start.h"
#include "scenes/chapter1/m1_guide.h"
#include "scenes/window_main.h"
#include "ui/guide.h"
#include "tests/support/game_fixture.h"

namespace {

using ui_testing::GameFixture;

class Chapter1ContentTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    LoadBundle("chapter1_prefabs");
    LoadBundle("chapter1_textures");
    LoadBundle("chapter1_others");
  }
  void TearDown() override {
    quorvan::singleton_kit::ForgetInstances<M1Guide>();
    GameFixture::TearDown();
  }
  std::shared_ptr<engine::Template> Load(const std::string& name) {
    return AssetBundleManager::Instance()->LoadAsset<engine::Template>("chapter1_prefabs", name);
  }
  // Every value of the members named `fields` anywhere under `j`, texts and lists of texts.
  static void Collect(const engine::Json& j, const std::set<std::string>& fields, std::set<std::string>& out) {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (fields.contains(it.key())) {
          if (it->is_string() && !it->get<std::string>().empty()) out.insert(it->get<std::string>());
          if (it->is_array())
            for (const auto& v : *it)
              if (v.is_string() && !v.get<std::string>().empty()) out.insert(v.get<std::string>());
        }
        Collect(*it, fields, out);
      }
    } else if (j.is_array()) {
      for (const auto& v : j) Collect(v, fields, out);
    }
  }
  static size_t CountType(const engine::Json& j, const std::string& type) {
    size_t n = 0;
    if (j.is_object()) {
      if (j.contains("type") && j["type"] == type && j.contains("components") == false && !j.contains("ref")) ++n;
      for (auto it = j.begin(); it != j.end(); ++it) n += CountType(*it, type);
    } else if (j.is_array()) {
      for (const auto& v : j) n += CountType(v, type);
    }
    return n;
  }
  std::set<std::string> Named(const std::set<std::string>& fields) {
    std::set<std::string> out;
    for (const char* name : {"Mission1", "M1_Letter"}) Collect(Load(name)->json(), fields, out);
    return out;
  }
};

TEST_F(Chapter1ContentTest, TheTemplatesLoadWithoutAFault) {
  for (const char* name : {"Mission1", "M1_Letter"}) {
    auto tmpl = Load(name);
    ASSERT_NE(tmpl, nullptr) << name;
    EXPECT_TRUE(tmpl->faults().empty()) << name << ": " << (tmpl->faults().empty() ? "" : tmpl->faults().front());
  }
  engine::LogCapture log;
  engine::GameObject* root = Load("Mission1")->Instantiate(UIRoot::Instance()->m_MissionPanel.Get());
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Mission1")) << "instantiating reported a fault";
}

TEST_F(Chapter1ContentTest, EveryChapterOneClassIsPlacedOnce) {
  engine::Json both = engine::Json::array({Load("Mission1")->json(), Load("M1_Letter")->json()});
  for (const char* type : {"M1Guide",
                           "M1_1_MainPanel",
                           "M1_2_StairwayPanel",
                           "TablePop",
                           "M1_3_Panel",
                           "M1_4_Panel",
                           "M1_5_GazeboPanel",
                           "M1_6_ToiletPanel",
                           "M1_7_CompartmentPanel",
                           "M1_8_PhysicochemicalRoomPanel",
                           "M1_9_ArtClassRoomPanel",
                           "M1_10_HiddenRoomPanel",
                           "M1_14_ToiletGatePanel",
                           "M1EndOp",
                           "M1PhotoOp",
                           "M1DocOp",
                           "RadioPlayOp",
                           "BoxOperationItem",
                           "FaucetOperation",
                           "CatchBirdOperation",
                           "ScrewOp",
                           "FireOperation",
                           "PaintingMaigcCircle",
                           "PhonographPop",
                           "RadioPop",
                           "WaterDispenserPop",
                           "ArtRoomGate",
                           "ElinePop",
                           "PaintingBagPop",
                           "PhotoBagPop",
                           "ToiletWindowPop",
                           "CatEyePop",
                           "Computer",
                           "M1_LockBox"})
    EXPECT_EQ(CountType(both, type), 1u) << type;
}

TEST_F(Chapter1ContentTest, EveryNameItUsesIsInItsTable) {
  for (const auto& item : Named({"m_GetItemNames", "m_DeleteItemNames", "m_NeedItem", "m_NeedItems", "m_ItemName"}))
    EXPECT_NE(GameDataManager::GetBagItemInfo(item), nullptr) << "item " << item;
  for (const auto& id :
       Named({"m_OpenChatID", "EndChatID", "m_End1", "m_End2", "m_ChatId", "m_SecondChatID", "m_BeforChat", "m_EndChat",
              "m_RemindID", "m_ReasoningFail", "m_ReasoningRepet", "m_PhoneChatID", "m_MailName"}))
    EXPECT_NE(GameDataManager::GetChatData(id), nullptr) << "paragraph " << id;
  const auto& language = LanguageManager::LanguageData();
  ASSERT_NE(language, nullptr);
  for (const auto& id : Named({"m_TipId", "m_TipsID", "m_TopTip", "m_MapNameID", "m_TextID"}))
    EXPECT_NE(language->FindText(id), nullptr) << "text " << id;
  for (const auto& id : Named({"TipID"}))
    EXPECT_NE(TipManager::Instance()->GetTipInfoByID(id), nullptr) << "hint " << id;
  // The keys the hint, analytics and advert tables follow are written by the chapter.
  const auto keys = Named({"m_OperationName", "m_OpreationName", "m_OpenOperation", "m_Precondition", "m_PreOp",
                           "m_PreOP", "m_NeedOp", "m_CheckOp", "OpName"});
  for (const char* key :
       {"1_EnterStudy", "1_FindKey", "1_OpenDrawer", "1_LampLit", "1_OpenCellar", "1_Result", "1_CellarDoor"})
    EXPECT_TRUE(keys.contains(key)) << "key " << key;
}

TEST_F(Chapter1ContentTest, TheTutorialHolesLieOnTheirTargets) {
  engine::GameObject* root = Load("Mission1")->Instantiate(UIRoot::Instance()->m_MissionPanel.Get());
  auto* main = Window_Main::OpenWindow();
  ASSERT_NE(main, nullptr);
  Step();
  auto* guide = root->GetComponentInChildren<M1Guide>(true);
  ASSERT_NE(guide, nullptr);
  auto* mask = engine::RectTransform::Of(UIRoot::Instance()->m_Guide->gameObject());
  struct Hole {
    const M1Guide::GuideData* data;
    size_t step;
    engine::GameObject* target;
  };
  auto find = [&](engine::GameObject* from, const char* path) {
    engine::GameObject* go = from->FindPath(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
  };
  const Hole holes[] = {
      {&guide->m_Guids1, 0, find(root, "M1_1_Study/Drawer")},
      {&guide->m_Guids5, 0, find(root, "M1_1_Study/M1_Lamp")},
      {&guide->m_Guids6, 0, find(root, "M1_1_Study/Btn_Table")},
      // The bag column: its first slot for the pick, the column itself for the drag.
      {&guide->m_Guids2, 0, find(main->gameObject(), "Bag")},
      {&guide->m_Guids3, 0, find(main->gameObject(), "Bag")},
      {&guide->m_Guids4, 0, find(main->gameObject(), "HintBtn")},
      {&guide->m_PhoneMailGuids, 0, find(main->gameObject(), "PhoneBtn")},
      {&guide->m_PhoneChatGuids, 0, find(main->gameObject(), "PhoneBtn")},
      // The second chat guide comes with the phone open: its chat tab.
      {&guide->m_PhoneChatGuids2, 1, find(main->gameObject(), "PhoneRect/Window_Phone/Screen/Tabs/Tab1")},
  };
  // The phone as it stands once slid in.
  engine::RectTransform::Of(main->gameObject()->FindChild("PhoneRect"))->SetAnchoredPosition({0, 0});
  // The positions are points of the reference screen (the mask's local space there has its
  // origin at the screen's centre); the mask shows each hole where its target lies on this one.
  Guide* holeMask = UIRoot::Instance()->m_Guide.Get();
  ASSERT_NE(holeMask, nullptr);
  for (const Hole& h : holes) {
    ASSERT_NE(h.target, nullptr);
    ASSERT_LT(h.step, h.data->m_Pos.size()) << h.data->OperationName;
    engine::Vector2 pos = h.data->m_Pos[h.step];
    const engine::Rect onReference =
        engine::RectTransformUtility::RectOnRootOfSize(engine::RectTransform::Of(h.target), {640, 1136});
    EXPECT_TRUE(onReference.Contains(pos)) << h.data->OperationName << " on the reference screen";
    holeMask->InitClick(pos, h.data->m_Rad[h.step], h.data->OperationName, nullptr, h.data->m_Type[h.step]);
    engine::Vector2 centre = GameBase::UIPointConvert(h.target->transform(), mask);
    engine::Vector2 size = engine::RectTransform::Of(h.target)->sizeDelta();
    pos = holeMask->m_TargetPos;
    EXPECT_LE(std::abs(pos.x - centre.x), size.x / 2) << h.data->OperationName;
    EXPECT_LE(std::abs(pos.y - centre.y), size.y / 2) << h.data->OperationName;
    // The whole ring shows: none of it is cut by the screen's edges.
    const engine::Rect screen = mask->rect();
    const float r = h.data->m_Rad[h.step];
    EXPECT_GE(pos.x - r, screen.x) << h.data->OperationName << " at the left edge";
    EXPECT_LE(pos.x + r, screen.xMax()) << h.data->OperationName << " at the right edge";
    EXPECT_GE(pos.y - r, screen.y) << h.data->OperationName << " at the bottom";
    EXPECT_LE(pos.y + r, screen.yMax()) << h.data->OperationName << " at the top";
    holeMask->End();
  }
  // Every step says in words what it wants, in Chinese and in English.
  const auto& language = LanguageManager::LanguageData();
  ASSERT_NE(language, nullptr);
  for (const M1Guide::GuideData* g :
       {&guide->m_Guids1, &guide->m_Guids2, &guide->m_Guids3, &guide->m_Guids4, &guide->m_Guids5, &guide->m_Guids6,
        &guide->m_PhoneMailGuids, &guide->m_PhoneChatGuids, &guide->m_PhoneChatGuids2, &guide->m_ClueGuids})
    for (size_t at = 0; at < g->m_Pos.size(); ++at) {
      if (at < g->Delay.size() && g->Delay[at] != 0) continue;  // a wait shows nothing
      const auto* row = language->FindText(M1Guide::StepTextID(*g, at));
      ASSERT_NE(row, nullptr) << M1Guide::StepTextID(*g, at);
      EXPECT_FALSE(row->Ch.empty()) << M1Guide::StepTextID(*g, at);
      EXPECT_FALSE(row->En.empty()) << M1Guide::StepTextID(*g, at);
      EXPECT_NE(row->Ch, row->En) << M1Guide::StepTextID(*g, at);
    }
  // Only a starting wait lifts the blocker the stairway leaves on.
  ASSERT_FALSE(guide->m_PhoneChatGuids2.Delay.empty());
  EXPECT_GT(guide->m_PhoneChatGuids2.Delay.front(), 0);
}

// The music box is solved by ear or by the tune the hall's bell writes out: every key sounds a
// note of its own, the bell names as many notes as the box has keys, and the box has no bell of
// its own to give the tune away a second time.
TEST_F(Chapter1ContentTest, TheMusicBoxsKeysSoundApartAndTheBellsWriteTheTuneOut) {
  engine::GameObject* root = Load("Mission1")->Instantiate(UIRoot::Instance()->m_MissionPanel.Get());
  auto* box = root->FindPath("M1_1_Study/Pop/M1_MusicBox")->GetComponent<LockMusicBox>();
  ASSERT_NE(box, nullptr);
  std::set<std::vector<unsigned char>> sounds;
  for (const std::string& name : box->m_SoundNames) {
    auto clip = AssetBundleManager::GetAudioClip(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_FALSE(clip->encoded().empty()) << name;
    EXPECT_TRUE(sounds.insert(clip->encoded()).second) << name << " sounds like another key";
  }
  EXPECT_EQ(root->FindPath("M1_1_Study/Pop/M1_MusicBox")->GetComponentInChildren<BikeBell>(true), nullptr)
      << "the tune comes from the hall's bell alone";
  for (const char* path : {"M1_2_Hall/M1_Bell"}) {
    auto* bell = root->FindPath(path)->GetComponent<BikeBell>();
    ASSERT_NE(bell, nullptr) << path;
    EXPECT_EQ(bell->m_NoteMarks.size(), static_cast<size_t>(box->m_KeyLength)) << path;
    EXPECT_EQ(bell->m_NoteNames.size(), box->m_SoundNames.size()) << path;
    for (const auto& mark : bell->m_NoteMarks) EXPECT_NE(mark.Get(), nullptr) << path;
  }
  auto* lamps = root->FindPath("M1_2_Hall/M1_PhoneStart/PhoneLight")->GetComponent<PhoneLight>();
  ASSERT_NE(lamps, nullptr);
  EXPECT_EQ(lamps->m_StepMarks.size(), 6u) << "a mark for every place of the school bag's code";
}

// Chinese texts take Chinese punctuation: an ASCII comma, colon, question or exclamation mark
// or semicolon between Chinese words reads as a typing slip (digits around a colon are a time).
TEST_F(Chapter1ContentTest, TheChineseTextsOfTheTablesUseChinesePunctuation) {
  const auto& language = LanguageManager::LanguageData();
  ASSERT_NE(language, nullptr);
  auto check = [](const std::vector<LanguageInfo>& rows, const char* table) {
    for (const LanguageInfo& row : rows)
      for (const std::string* text : {&row.Ch, &row.Cht}) {
        const bool chinese = std::any_of(text->begin(), text->end(), [](char c) { return (c & 0x80) != 0; });
        if (!chinese) continue;
        for (size_t i = 0; i < text->size(); ++i) {
          const char c = (*text)[i];
          if (std::string_view(",:?!;").find(c) == std::string_view::npos) continue;
          const bool digits = i > 0 && i + 1 < text->size() &&
                              std::isdigit(static_cast<unsigned char>((*text)[i - 1])) &&
                              std::isdigit(static_cast<unsigned char>((*text)[i + 1]));
          EXPECT_TRUE(digits) << table << " " << row.ID << ": \"" << *text << "\"";
        }
      }
  };
  check(language->languageText, "LanguageText");
  check(language->m_ChatTexts, "ChatTexts");
}

TEST_F(Chapter1ContentTest, TheRopeAndTheCurtainBurnThroughMaterialsOfTheirOwn) {
  // One burnt away must leave the other whole: the rope burns in the garden long before the
  // curtain is shown.
  engine::GameObject* root = Load("Mission1")->Instantiate(UIRoot::Instance()->m_MissionPanel.Get());
  auto material = [&](const char* path) -> engine::Material* {
    engine::GameObject* go = root->FindPath(path);
    auto* image = go ? go->GetComponent<engine::Image>() : nullptr;
    EXPECT_NE(image, nullptr) << path;
    return image ? image->material.get() : nullptr;
  };
  engine::Material* rope = material("M1_3_Garden/Rope");
  engine::Material* curtain = material("M1_7_Compartment/M1_End/Curtain");
  ASSERT_NE(rope, nullptr);
  ASSERT_NE(curtain, nullptr);
  EXPECT_NE(rope, curtain);
  EXPECT_TRUE(rope->HasProperty("_CutoffHeight"));
  EXPECT_TRUE(curtain->HasProperty("_CutoffHeight"));
}

}  // namespace
