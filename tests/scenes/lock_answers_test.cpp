// The chapters' puzzles as a player meets them: each shows its rule while it is live and hides
// it once solved, marks each entry, clears a part-entered one, says when a try is wrong (or
// why it does nothing yet), and opens on the right entry. One row per lock of the chapter
// templates that answers its entries in its own way, tapped by finger in the opened chapter.
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gamedata/language_manager.h"
#include "phone/window_chat.h"
#include "puzzles/locks/lock_click_img.h"
#include "puzzles/locks/lock_music_box.h"
#include "puzzles/locks/lock_round_box.h"
#include "puzzles/locks/lock_school_bag.h"
#include "puzzles/locks/m2_park_light.h"
#include "tests/scenes/chapter_fixture.h"

namespace {

using scenes_testing::ChapterFixture;

// A step: a part of the lock to tap ("Colour2"), "=Item" to take that item into the bag and
// select it, "-" to drop the selection.
using Steps = std::function<std::vector<std::string>(LockBase&)>;

struct LockCase {
  const char* what;
  int chapter;
  const char* scene;              // the panel the chapter resumes at
  std::vector<const char*> done;  // keys set before the chapter opens
  const char* opener;             // the panel's object that opens the lock
  const char* lock;               // the lock's path in the chapter root
  const char* rule;               // the text id of its rule line
  // What the entry shows now ("" where the lock keeps no marks).
  std::function<std::string(LockBase&)> marks;
  std::vector<std::string> partial;  // a part entry, the marks it leaves and its top text
  std::string partialMarks;
  const char* partialTip;
  std::string clear;  // the clear button ("" none), then the marks it leaves
  std::string clearedMarks;
  Steps wrong;                               // a full try that is wrong, or that cannot open yet
  double judged;                             // seconds the lock takes to answer it
  const char* wrongTip;                      // the top text it shows
  std::string afterWrongMarks;               // the marks once that try is answered
  std::vector<const char*> keysBeforeRight;  // keys set before the right entry
  Steps right;
  const char* doneKey;
  const char* solvedTip;  // the top text a tap on the solved look shows ("" none)
};

std::string Alpha(const std::vector<engine::Ref<engine::Image>>& lights) {
  std::string s;
  for (const auto& l : lights) s += l && l->color.a > 0.5f ? 'o' : '.';
  return s;
}

std::string Texts(const std::vector<engine::Ref<engine::Text>>& texts) {
  std::string s;
  for (size_t i = 0; i < texts.size(); ++i) s += (i ? " " : "") + (texts[i] ? texts[i]->text : std::string("?"));
  return s;
}

template <class T>
T& As(LockBase& lock) {
  return dynamic_cast<T&>(lock);
}

const std::vector<LockCase>& Cases() {
  static const std::vector<LockCase> cases = {
      {"the study's school bag: six colours from the hall phone's lamps",
       1,
       "M1_1_Study",
       {},
       "M1_1_Study/Btn_SchoolBag",
       "M1_1_Study/Pop/M1_SchoolBag",
       "M1_SchoolBag_Rule",
       [](LockBase& l) { return Alpha(As<LockSchoolBag>(l).m_Lights); },
       {"Colour0", "Colour1"},
       "oo....",
       "",
       "RestartButton",
       "......",
       [](LockBase& l) {
         // Each place one colour past the code's.
         std::vector<std::string> taps;
         for (int c : *As<LockSchoolBag>(l).m_Key) taps.push_back("Colour" + std::to_string((c + 1) % 6));
         return taps;
       },
       0.7,
       "M1_SchoolBag_Wrong",
       "......",
       {},
       [](LockBase& l) {
         std::vector<std::string> taps;
         for (int c : *As<LockSchoolBag>(l).m_Key) taps.push_back("Colour" + std::to_string(c));
         return taps;
       },
       "M1_SchoolBag",
       "M1_SchoolBag_Inside"},
      {"the study's music box: the bell's four notes, then Yes",
       1,
       "M1_1_Study",
       {"1_EnterStudy"},
       "M1_1_Study/Btn_MusicBox",
       "M1_1_Study/Pop/M1_MusicBox",
       "M1_MusicBox_Rule",
       [](LockBase& l) { return Texts(As<LockMusicBox>(l).m_EntryMarks); },
       {"Note0", "Note1"},
       "哆 来 _ _",  // the notes named in the player's language
       "",
       "RestartButton",
       "_ _ _ _",
       [](LockBase& l) {
         std::vector<std::string> taps;
         for (int n : As<LockMusicBox>(l).m_Key) taps.push_back("Note" + std::to_string((n + 1) % 4));
         taps.push_back("Confirm");
         return taps;
       },
       0.2,
       "M1_MusicBox_Wrong",
       "_ _ _ _",
       {},
       [](LockBase& l) {
         std::vector<std::string> taps;
         for (int n : As<LockMusicBox>(l).m_Key) taps.push_back("Note" + std::to_string(n));
         taps.push_back("Confirm");
         return taps;
       },
       "M1_MusicBox",
       "M1_MusicBox_Inside"},
      {"the music box confirmed short of four notes",
       1,
       "M1_1_Study",
       {"1_EnterStudy"},
       "M1_1_Study/Btn_MusicBox",
       "M1_1_Study/Pop/M1_MusicBox",
       "M1_MusicBox_Rule",
       [](LockBase& l) { return Texts(As<LockMusicBox>(l).m_EntryMarks); },
       {"Note3"},
       "发 _ _ _",
       "",
       "",
       "发 _ _ _",
       [](LockBase&) { return std::vector<std::string>{"Confirm"}; },
       0.2,
       "M1_MusicBox_Short",
       "_ _ _ _",
       {},
       nullptr,
       "",
       ""},
      {"the art room's paint jars: the painting plate's order, each pick numbered",
       1,
       "M1_9_ArtRoom",
       {},
       "M1_9_ArtRoom/Btn_Jars",
       "M1_9_ArtRoom/Pop/M1_PaintJars",
       "M1_PaintJars_Rule",
       [](LockBase& l) { return Texts(As<LockClickImg>(l).m_OrderMarks); },
       {"Jar3", "Jar1"},
       " 2  1",
       "",
       "RestartButton",
       "   ",
       [](LockBase&) {
         return std::vector<std::string>{"Jar0", "Jar1", "Jar2", "Jar3"};
       },
       0.3,
       "M1_PaintJars_Wrong",
       "   ",
       {},
       [](LockBase&) {
         return std::vector<std::string>{"Jar2", "Jar0", "Jar3", "Jar1"};
       },
       "M1_PaintJars",
       ""},
      {"the park's lamp box: every lamp lit before the lighthouse is",
       2,
       "M2_5_Park1",
       {"First_M2", "M2_StartAnim", "2_ArriveHarbor"},
       "M2_5_Park1/Btn_Lamps",
       "M2_5_Park1/Pop/M2_ParkLight",
       "M2_ParkLight_Rule",
       [](LockBase& l) {
         std::string s;
         for (int k : As<M2ParkLight>(l).MyKey) s += std::to_string(k);
         return s;
       },
       {"M2_LampSwitchB"},
       "011",
       "",
       "RestartButton",
       "000",
       [](LockBase&) {
         return std::vector<std::string>{"M2_LampSwitchA", "M2_LampSwitchC"};
       },
       0.3,
       "M2_ParkLight_NotYet",
       "111",
       {"2_LanternLit"},
       [](LockBase&) {
         return std::vector<std::string>{"M2_LampSwitchA", "M2_LampSwitchC"};
       },
       "M2_ParkLight",
       ""},
      {"the living room's frame: nothing in hand, then the wrong item",
       2,
       "M2_10_LivingRoom2",
       {"First_M2", "M2_StartAnim", "2_ArriveHarbor"},
       "M2_10_LivingRoom2/Btn_Frame",
       "M2_10_LivingRoom2/Pop/M2_Frame",
       "M2_Frame_Rule",
       nullptr,
       {"-", "Slot0"},
       "",
       "M2_Frame_Null",
       "",
       "",
       [](LockBase&) {
         return std::vector<std::string>{"=M2_Crowbar", "Slot0"};
       },
       0.1,
       "M2_Frame_Wrong",
       "",
       {},
       [](LockBase&) {
         return std::vector<std::string>{"=M2_Photo", "Slot0"};
       },
       "M2_Frame",
       ""},
      {"the storage room's sea chest: the bar pushed short, then the rings held",
       2,
       "M2_11_StorageRoom1",
       {"First_M2", "M2_StartAnim", "2_ArriveHarbor"},
       "M2_11_StorageRoom1/Btn_SeaChest",
       "M2_11_StorageRoom1/Pop/M2_SeaChest",
       "M2_SeaChest_Rule",
       [](LockBase& l) {
         std::string s;
         for (int k : As<LockRoundBox>(l).m_MyKey) s += std::to_string(k);
         return s + "|" + std::to_string(As<LockRoundBox>(l).DeepIndex.at(0));
       },
       {"Ring1", "Ring2"},
       "011|0",
       "",
       "ReStartButton",
       "000|0",
       // Ring 2 lined up, ring 1 not: the bar passes one ring and then holds the rings.
       [](LockBase&) {
         return std::vector<std::string>{"Ring2", "BarButton"};
       },
       0.2,
       "M2_SeaChest_Short",
       "001|1",
       {},
       [](LockBase&) {
         return std::vector<std::string>{"Ring1", "Ring1", "Ring2", "BarButton"};
       },
       "M2_SeaChest",
       ""},
  };
  return cases;
}

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.what; }

class LockAnswersTest : public ChapterFixture, public ::testing::WithParamInterface<LockCase> {
 protected:
  std::string Top() { return root().m_TopText && root().m_TopText->enabled() ? root().m_TopText->text : ""; }
  static std::string T(const char* id) { return LanguageManager::GetText1(id); }
  void CloseChats() {
    for (int i = 0; i < 20 && Window_Chat::isOpen; ++i) {
      if (auto* chat = WindowManager::Instance()->GetWindow<Window_Chat>(WindowName::Window_Chat)) chat->Close();
      Advance(0.5);
    }
  }
  // Taps each step's part of the lock with a finger, 0.3 s apart.
  void Play(engine::GameObject* lock, const std::vector<std::string>& steps) {
    Window_Main* bag = Window_Main::GetWindow();
    ASSERT_NE(bag, nullptr);
    engine::UiTestDriver finger(world());
    for (const std::string& step : steps) {
      SCOPED_TRACE(step);
      if (step == "-") {
        bag->UnSelect(nullptr);
      } else if (step[0] == '=') {
        BagItem* item = bag->GetItemByName(step.substr(1));
        if (!item) item = bag->GetItemId(step.substr(1), false, true);
        ASSERT_NE(item, nullptr);
        if (bag->m_SelectedItem() != item) item->Btn_ItemClick();
        Advance(0.5);
        ASSERT_EQ(bag->m_SelectedItem(), item);
      } else {
        engine::GameObject* part = lock->FindPath(step);
        ASSERT_NE(part, nullptr);
        ASSERT_TRUE(finger.TapOn(part)) << finger.lastFault();
      }
      Advance(0.3);
    }
  }
};

TEST_P(LockAnswersTest, ShowsItsRuleMarksClearsAnswersAndOpens) {
  const LockCase& c = GetParam();
  StartGame();
  // The keys of a chapter already under way, in its archive, before it opens.
  GameDataManager::GetMissionDatas(c.chapter);
  DataMgr::SetNowChapter(c.chapter);
  for (const char* key : c.done) DataMgr::SaveDo(key);
  ResumeChapter(c.chapter, c.scene);
  engine::GameObject* lockGo = Now()->gameObject()->FindPath(c.lock);
  ASSERT_NE(lockGo, nullptr);
  auto* lock = lockGo->GetComponent<LockBase>();
  ASSERT_NE(lock, nullptr);
  engine::UiTestDriver finger(world());
  ASSERT_TRUE(finger.TapOn(Now()->gameObject()->FindPath(c.opener))) << finger.lastFault();
  Advance(1);
  ASSERT_TRUE(lockGo->activeInHierarchy()) << "the lock opened";
  CloseChats();

  // The rule, in the player's language, while the lock is live.
  engine::GameObject* rule = lockGo->FindPath("Rule");
  ASSERT_NE(rule, nullptr);
  ASSERT_TRUE(rule->activeInHierarchy());
  EXPECT_EQ(rule->FindPath("Label")->GetComponent<engine::Text>()->text, T(c.rule));
  EXPECT_NE(T(c.rule), c.rule) << "the rule has a text row";

  auto marks = [&] { return c.marks ? c.marks(*lock) : std::string(); };
  Play(lockGo, c.partial);
  Advance(0.4);
  EXPECT_EQ(marks(), c.partialMarks) << "each entry is marked";
  if (*c.partialTip) EXPECT_EQ(Top(), T(c.partialTip));
  if (!c.clear.empty()) {
    Play(lockGo, {c.clear});
    Advance(0.4);
    EXPECT_EQ(marks(), c.clearedMarks) << "the clear empties the entry";
  }

  std::vector<std::string> wrong = c.wrong(*lock);
  Play(lockGo, wrong);
  Advance(c.judged);
  EXPECT_EQ(Top(), T(c.wrongTip)) << "the wrong try is answered";
  EXPECT_FALSE(DataMgr::IsDo(lock->m_OpreationName));
  Advance(1.5);
  EXPECT_EQ(marks(), c.afterWrongMarks);
  if (!c.right) return;

  for (const char* key : c.keysBeforeRight) DataMgr::SaveDo(key);
  if (!c.clear.empty()) Play(lockGo, {c.clear});
  Advance(0.5);
  Play(lockGo, c.right(*lock));
  for (int i = 0; i < 10 && !DataMgr::IsDo(c.doneKey); ++i) {
    Advance(0.5);
    CloseChats();
  }
  EXPECT_TRUE(DataMgr::IsDo(c.doneKey)) << "the right entry opens it";
  CloseChats();
  Advance(1.5);
  EXPECT_FALSE(rule->activeSelf()) << "the rule goes with the live puzzle";
  if (engine::GameObject* restart = lockGo->FindPath(c.clear.empty() ? "RestartButton" : c.clear))
    EXPECT_FALSE(restart->activeSelf()) << "a clear button has nothing left to clear";
  if (*c.solvedTip) {
    ASSERT_TRUE(finger.TapOn(lockGo->FindPath("Solved"))) << finger.lastFault();
    Advance(0.2);
    EXPECT_EQ(Top(), T(c.solvedTip)) << "the opened look says what lies in it";
  }
}

INSTANTIATE_TEST_SUITE_P(ChapterLocks, LockAnswersTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LockCase>& info) {
                           return std::string("Case") + std::to_string(info.index);
                         });

// Every lock and mini-game the chapters hold says its rule: a line of its own ("Rule", or the
// town map's "Hint") whose text has a Chinese and an English row, hidden with the live puzzle
// once it is solved (the town map's hint stays with its finished picture).
class LockRulesTest : public ui_testing::GameFixture {};

// A member of a template object, or nothing.
const engine::Json& Items(const engine::Json& j, const char* key) {
  static const engine::Json none = engine::Json::array();
  return j.is_object() && j.contains(key) && j[key].is_array() ? j[key] : none;
}
std::string Str(const engine::Json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

TEST_F(LockRulesTest, EveryChapterLockShowsARuleWithItsTexts) {
  StartGame();
  const auto& texts = LanguageManager::LanguageData();
  ASSERT_TRUE(texts);
  size_t locks = 0;
  for (const char* chapter : {"chapter1_prefabs", "chapter2_prefabs"}) {
    LoadBundle(chapter);
    const std::string root = chapter[7] == '1' ? "Mission1" : "Mission2";
    auto tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>(chapter, root);
    ASSERT_NE(tmpl, nullptr) << chapter;
    // Walks the template, with each object's path from the root.
    std::function<void(const engine::Json&, const std::string&)> walk = [&](const engine::Json& n,
                                                                            const std::string& path) {
      for (const auto& comp : Items(n, "components")) {
        if (!comp.is_object() || !comp.contains("m_OpreationName")) continue;
        ++locks;
        SCOPED_TRACE(path);
        const engine::Json* rule = nullptr;
        for (const auto& child : Items(n, "children"))
          if (Str(child, "name") == "Rule" || Str(child, "name") == "Hint") rule = &child;
        ASSERT_NE(rule, nullptr) << "a rule line";
        std::string key;
        std::function<void(const engine::Json&)> find = [&](const engine::Json& j) {
          for (const auto& c : Items(j, "components"))
            if (Str(c, "type") == "LanguageText") key = Str(c, "m_LanguageKey");
          for (const auto& ch : Items(j, "children")) find(ch);
        };
        find(*rule);
        const LanguageInfo* row = texts->GetText(key);
        ASSERT_NE(row, nullptr) << "the rule's text " << key;
        EXPECT_FALSE(row->Ch.empty()) << key;
        EXPECT_FALSE(row->En.empty()) << key;
        if (Str(*rule, "name") == "Rule") {
          bool hidden = false;
          for (const auto& ref : Items(comp, "m_ObjActiveFalse")) hidden = hidden || Str(ref, "ref") == path + "/Rule";
          EXPECT_TRUE(hidden) << "hidden once solved";
        }
      }
      for (const auto& child : Items(n, "children")) {
        const std::string name = Str(child, "name");
        walk(child, path.empty() ? name : path + "/" + name);
      }
    };
    walk(tmpl->json(), "");
  }
  EXPECT_EQ(locks, 12u) << "the chapters' locks and mini-games";
}

}  // namespace
