// What each chapter's content holds as a whole, on the built content and the built tables:
// every clue row of the chapter is handed out by something its templates hold, and every
// inference and result row is reasoned from rows handed out; every paragraph id has one role
// (a scene's, a thread's or an ending's, or the clue board's end dialogue), named by one field
// of one object; and every field the game reads without a rule for an empty value is filled.
//
// A chapter's rows that do not hold yet stand in the known-gaps table; a row that has come to
// hold must leave it, so the table only shrinks.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/asset_bundle_manager.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/config_table.h"
#include "gamedata/game_data_manager.h"
#include "puzzles/lock_base.h"
#include "tests/support/game_fixture.h"

namespace {

using ui_testing::GameFixture;

// Rows of a chapter that do not hold yet: "clue ID", "inference ID", "result ID",
// "paragraph ID" (an id with two roles) or "field OBJECT.FIELD" (a field left empty).
struct Gap {
  int chapter;
  const char* row;
};
// Empty while every row holds.
const std::vector<Gap> kKnownGaps = {};

// Fields the game reads that have no rule for an empty value: the object's path in the root
// ("" for the root itself) and the field, or "content" for a close-up or scene that must
// show something besides its buttons.
struct ReadField {
  int chapter;
  const char* path;
  const char* field;
};
const ReadField kReadFields[] = {
    {1, "", "m_LimitChatID"},
    {1, "", "m_PhoneEndOp"},
    {1, "", "m_NoClosePhoneEndOp"},
    {1, "M1_1_Study", "m_MailName"},
    {1, "M1_2_Hall", "m_PhoneChatID"},
    {1, "M1_4_Corridor/Pop/M1_ElinePop", "content"},
    {1, "M1_6_Toilet/Pop/M1_ToiletWindowPop", "content"},
    {1, "M1_3_Garden/Pop/M1_RosePop", "content"},
    {1, "M1_5_Gazebo/Pop/M1_LatticePop", "content"},
    {1, "M1_8_Lab/Pop/M1_LabNotePop", "content"},
    {1, "M1_9_ArtRoom/Pop/M1_CatEyePop", "content"},
    {1, "M1_Cellar", "content"},
    {2, "", "m_LimitChatID"},
    {2, "", "m_PhoneEndOp"},
    {2, "", "m_NoClosePhoneEndOp"},
    {2, "M2_9_LivingRoom1/Pop/M2_TVPop", "content"},
    {2, "M2_13_Basement1/Pop/M2_TreeHolePop", "content"},
};

// The fields through which a chapter hands clues to the board: a solved lock's and a phone
// operation's.
const std::set<std::string> kClueFields = {"m_PhoneClues", "m_GetClues"};

class ChapterContentTest : public GameFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    const std::string n = std::to_string(chapter());
    LoadBundle("chapter" + n + "_prefabs");
    for (const char* name : chapter() == 1 ? std::vector<const char*>{"Mission1", "M1_Letter"}
                                           : std::vector<const char*>{"Mission2", "M2_Chart"}) {
      auto tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>("chapter" + n + "_prefabs", name);
      ASSERT_NE(tmpl, nullptr) << name;
      templates_.push_back(tmpl);
    }
    tables_ = GameDataManager::m_ConfigInferenceData.get();
    ASSERT_NE(tables_, nullptr);
  }
  int chapter() const { return GetParam(); }
  const engine::Json& root() const { return templates_.front()->json(); }
  bool Mine(const std::string& id) const { return ConfigTables::ChapterOfId(id) == chapter(); }

  // Every non-empty text under `j` held by one of `fields` (texts and lists of texts), or
  // every text at all when `fields` is empty.
  static void Collect(const engine::Json& j, const std::set<std::string>& fields, std::set<std::string>& out,
                      bool inField = false) {
    if (j.is_string()) {
      if ((inField || fields.empty()) && !j.get<std::string>().empty()) out.insert(j.get<std::string>());
    } else if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) Collect(*it, fields, out, inField || fields.contains(it.key()));
    } else if (j.is_array()) {
      for (const auto& v : j) Collect(v, fields, out, inField);
    }
  }
  std::set<std::string> InTemplates(const std::set<std::string>& fields) const {
    std::set<std::string> out;
    for (const auto& t : templates_) Collect(t->json(), fields, out);
    return out;
  }
  // Where each paragraph id is named: "object path: component.field" for every text of a
  // component (in lists and records too) that is a paragraph id.
  static void Namers(const engine::Json& node, const std::string& path,
                     std::map<std::string, std::set<std::string>>& out) {
    const std::string here = path.empty() ? node.value("name", "") : path + "/" + node.value("name", "");
    if (node.contains("components"))
      for (const auto& component : node["components"]) {
        if (!component.is_object()) continue;
        const std::string type = component.value("type", "");
        for (auto it = component.begin(); it != component.end(); ++it) {
          std::set<std::string> texts;
          Collect(*it, {}, texts);
          for (const std::string& text : texts)
            if (GameDataManager::GetChatData(text)) out[text].insert(here + ": " + type + "." + it.key());
        }
      }
    if (node.contains("children"))
      for (const auto& child : node["children"]) Namers(child, here, out);
  }
  // The template node at `path` below the root ("" = the root).
  const engine::Json* Node(const std::string& path) const {
    const engine::Json* node = &root();
    size_t from = 0;
    while (node && from < path.size()) {
      const size_t slash = path.find('/', from);
      const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
      const engine::Json* next = nullptr;
      if (node->contains("children"))
        for (const auto& child : (*node)["children"])
          if (child.value("name", "") == part) next = &child;
      node = next;
      from = slash == std::string::npos ? path.size() : slash + 1;
    }
    return node;
  }
  // The rows of this chapter that do not hold, as "kind ID" lines, against the known gaps.
  void ExpectOnlyKnownGaps(const std::string& kind, const std::set<std::string>& failing) {
    std::set<std::string> known;
    for (const Gap& g : kKnownGaps)
      if (g.chapter == chapter() && std::string(g.row).rfind(kind + " ", 0) == 0) known.insert(g.row);
    for (const std::string& row : failing)
      EXPECT_TRUE(known.contains(row)) << "chapter " << chapter() << ": " << row << " does not hold";
    for (const std::string& row : known)
      EXPECT_TRUE(failing.contains(row)) << "chapter " << chapter() << ": " << row
                                         << " holds now: take it out of the known gaps";
  }

  std::vector<std::shared_ptr<engine::Template>> templates_;
  Config_InferenceData* tables_ = nullptr;
};

TEST_P(ChapterContentTest, EveryClueIsHandedOutAndEveryInferenceAndTheResultAreReasoned) {
  const std::set<std::string> handed = InTemplates(kClueFields);
  std::set<std::string> failing, clues, inferences, usedClues, usedInferences;
  for (const ClueInfo& clue : tables_->m_Clues) {
    if (!Mine(clue.ID)) continue;
    clues.insert(clue.ID);
    if (!handed.contains(clue.ID)) failing.insert("clue " + clue.ID);
  }
  ASSERT_FALSE(clues.empty()) << "chapter " << chapter() << " has no clue rows";
  // An inference is reasoned when each clue of its set is handed out; the result, when each
  // inference of its set is reasoned.
  std::set<std::string> reasoned;
  for (const InferenceInfo& inference : tables_->inferenceData) {
    if (!Mine(inference.ID)) continue;
    inferences.insert(inference.ID);
    EXPECT_GE(inference.Compound.size(), 2u) << "inference " << inference.ID << " is reasoned from two clues or more";
    bool all = !inference.Compound.empty();
    for (const std::string& id : inference.Compound) {
      EXPECT_TRUE(clues.contains(id)) << "inference " << inference.ID << " names " << id << ", no clue of the chapter";
      usedClues.insert(id);
      all = all && !failing.contains("clue " + id) && clues.contains(id);
    }
    if (all) reasoned.insert(inference.ID);
    else failing.insert("inference " + inference.ID);
  }
  const std::string resultId = "R" + std::to_string(chapter()) + "001";
  const ResultInfo* result = nullptr;
  for (const ResultInfo& r : tables_->m_Results)
    if (r.ID == resultId) result = &r;
  ASSERT_NE(result, nullptr) << "chapter " << chapter() << " has no result row " << resultId;
  bool all = result->Compound.size() >= 2;
  for (const std::string& id : result->Compound) {
    EXPECT_TRUE(inferences.contains(id)) << resultId << " names " << id << ", no inference of the chapter";
    usedInferences.insert(id);
    all = all && reasoned.contains(id);
  }
  if (!all) failing.insert("result " + resultId);
  // A whole mystery: every clue goes into an inference, every inference into the result.
  EXPECT_EQ(usedClues, clues) << "every clue of chapter " << chapter() << " reasons into an inference";
  EXPECT_EQ(usedInferences, inferences) << "every inference of chapter " << chapter() << " reasons into the result";
  for (const std::string& kind : {"clue", "inference", "result"}) {
    std::set<std::string> of;
    for (const std::string& row : failing)
      if (row.rfind(kind + " ", 0) == 0) of.insert(row);
    ExpectOnlyKnownGaps(kind, of);
  }
}

TEST_P(ChapterContentTest, EveryParagraphIdHasOneRole) {
  // The paragraphs the templates play: every text of theirs that is a paragraph id, and the
  // paragraphs their threads go on to.
  std::set<std::string> scene;
  std::vector<std::string> todo;
  for (const std::string& text : InTemplates({}))
    if (GameDataManager::GetChatData(text)) todo.push_back(text);
  while (!todo.empty()) {
    const std::string id = todo.back();
    todo.pop_back();
    if (!scene.insert(id).second) continue;
    if (const Config_ChatDataInfo* row = GameDataManager::GetChatData(id))
      for (const std::string& next : row->NextID) todo.push_back(next);
  }
  // The clue board's end dialogues, each its row's own.
  std::map<std::string, std::string> board;
  auto end = [&](const std::string& row, const std::string& chat) {
    if (chat.empty()) return;
    EXPECT_NE(GameDataManager::GetChatData(chat), nullptr) << row << "'s end dialogue " << chat;
    auto [it, added] = board.emplace(chat, row);
    EXPECT_TRUE(added) << chat << " ends both " << it->second << " and " << row;
  };
  for (const ClueInfo& r : tables_->m_Clues)
    if (Mine(r.ID)) end("clue " + r.ID, r.EndChat);
  for (const InferenceInfo& r : tables_->inferenceData)
    if (Mine(r.ID)) end("inference " + r.ID, r.EndChat);
  // The result's id carries its chapter after the "R": "R" + chapter + "001".
  for (const ResultInfo& r : tables_->m_Results)
    if (r.ID == "R" + std::to_string(chapter()) + "001") end("result " + r.ID, r.EndChat);
  std::set<std::string> failing;
  for (const auto& [chat, row] : board)
    if (scene.contains(chat)) failing.insert("paragraph " + chat);
  // A paragraph is named by one field of one object: two would share its "seen" state.
  std::map<std::string, std::set<std::string>> namers;
  for (const auto& t : templates_) Namers(t->json(), "", namers);
  for (const auto& [chat, where] : namers) {
    if (where.size() < 2) continue;
    std::string list;
    for (const std::string& w : where) list += " " + w;
    ADD_FAILURE() << "paragraph " << chat << " is named by" << list;
    failing.insert("paragraph " + chat);
  }
  ExpectOnlyKnownGaps("paragraph", failing);
}

TEST_P(ChapterContentTest, NoFieldTheGameReadsIsLeftEmpty) {
  std::set<std::string> failing;
  for (const ReadField& f : kReadFields) {
    if (f.chapter != chapter()) continue;
    const std::string name = std::string(*f.path ? f.path : root().value("name", "").c_str()) + "." + f.field;
    const engine::Json* node = Node(f.path);
    ASSERT_NE(node, nullptr) << "no object " << f.path;
    bool filled = false;
    if (std::string(f.field) == "content") {
      // Something to see besides the buttons that leave: a picture or a text.
      if (node->contains("children"))
        for (const auto& child : (*node)["children"]) {
          if (child.value("name", "").rfind("Btn_", 0) == 0 || !child.contains("components")) continue;
          for (const auto& component : child["components"])
            filled = filled || component.value("type", "") == "Image" || component.value("type", "") == "Text";
        }
    } else {
      bool found = false;
      if (node->contains("components"))
        for (const auto& component : (*node)["components"])
          if (component.contains(f.field)) {
            found = true;
            const engine::Json& v = component[f.field];
            filled = (v.is_string() && !v.get<std::string>().empty()) || (v.is_array() && !v.empty());
          }
      EXPECT_TRUE(found) << "no component of " << f.path << " holds " << f.field;
    }
    if (!filled) failing.insert("field " + name);
  }
  ExpectOnlyKnownGaps("field", failing);
}

// A label names what may be picked up; an object drawn by its own picture that hands no item
// needs none. These texts say what the picture shows rather than name it, and stay.
const std::set<std::string> kPictureCaptions = {"M1_Label_Eline", "M1_Label_ToiletWindow", "M2_Label_TrafficSeen",
                                                "M2_Label_DuctOpen", "M2_Label_Dark"};

TEST_P(ChapterContentTest, NoObjectWithItsOwnPictureCarriesANameLabelUnlessItIsPickedUp) {
  auto components = [](const engine::Json& node) {
    return node.contains("components") ? node["components"] : engine::Json::array();
  };
  std::function<void(const engine::Json&, const std::string&)> walk = [&](const engine::Json& node,
                                                                          const std::string& path) {
    const std::string here = path + "/" + node.value("name", "");
    bool pictured = false, pickup = false;
    for (const auto& c : components(node)) {
      // A button's plate is no picture of a thing: its label says what the button does.
      pictured = pictured || (c.value("type", "") == "Image" && c.contains("sprite") &&
                              !c["sprite"].value("asset", "").starts_with("textures/ui_plate_"));
      pickup = pickup || (c.contains("m_GetItemNames") && !c["m_GetItemNames"].empty());
    }
    if (!node.contains("children")) return;
    for (const auto& child : node["children"]) {
      if (pictured && !pickup)
        for (const auto& c : components(child))
          if (const std::string key = c.value("m_LanguageKey", ""); c.value("type", "") == "LanguageText" &&
                                                                    key.find("_Label_") != std::string::npos &&
                                                                    !kPictureCaptions.contains(key))
            ADD_FAILURE() << here << " is drawn by its own picture but labelled " << key;
      walk(child, here);
    }
  };
  for (const auto& t : templates_) walk(t->json(), "");
}

// What a room may draw after its title (the plate, then its words): its close-ups, and in the
// compartment the close view of the curtain's hem with the buttons that come with it, which
// stand in for the room while the camera is zoomed in.
const std::set<std::string> kOverTheTitle = {"Place", "Pop"};
const std::set<std::string> kOverTheTitleIn = {"M1_7_Compartment/CloseView", "M1_7_Compartment/Btn_ZoomIn",
                                               "M1_7_Compartment/Btn_ZoomOut", "M1_7_Compartment/Btn_Back",
                                               "M1_7_Compartment/Btn_StepBack"};

// A room's title is the last of its pictures: an object drawn after it covers the title's words
// wherever the two meet (a door the statue's close-up carries up over the plate).
TEST_P(ChapterContentTest, NothingOfARoomIsDrawnAfterItsTitleButItsCloseUps) {
  std::function<void(const engine::Json&)> walk = [&](const engine::Json& node) {
    if (!node.contains("children")) return;
    bool afterTitle = false;
    for (const auto& child : node["children"]) {
      const std::string name = child.value("name", "");
      if (afterTitle && !kOverTheTitle.contains(name) && !kOverTheTitleIn.contains(node.value("name", "") + "/" + name))
        ADD_FAILURE() << node.value("name", "") << "/" << name << " is drawn after the room's title";
      afterTitle = afterTitle || name == "PlacePlate";
      walk(child);
    }
  };
  for (const auto& t : templates_) walk(t->json());
}

// A solved lock offers no skip and shows that it is solved: every lock with a skip button
// switches the button off and a "Solved" mark on among its solve's switches (so both hold at
// once and after a reload).
TEST_P(ChapterContentTest, EverySolvedLockPutsItsSkipButtonAwayAndShowsItsMark) {
  const std::string n = std::to_string(chapter());
  LoadBundle("chapter" + n + "_textures");
  LoadBundle("chapter" + n + "_others");
  size_t skips = 0;
  auto walk = [&](auto&& self, const engine::Json& node, const std::string& path) -> void {
    if (!node.is_object()) return;
    for (const auto& c : node.value("components", engine::Json::array())) {
      if (c.value("type", "") != "ComponentSkip" || !c.contains("m_Lock")) continue;
      ++skips;
      const std::string lockPath = c["m_Lock"].value("ref", "");
      engine::GameObject* lock = templates_.front()->Instantiate(UIRoot::Instance()->m_MissionPanel.Get());
      ASSERT_NE(lock, nullptr);
      auto* base = lock->FindPath(lockPath)->GetComponent<LockBase>();
      ASSERT_NE(base, nullptr) << lockPath;
      engine::GameObject* button = lock->FindPath(path);
      const bool hidden = std::any_of(base->m_ObjActiveFalse.begin(), base->m_ObjActiveFalse.end(),
                                      [&](const auto& ref) { return ref.Get() == button; });
      EXPECT_TRUE(hidden) << path << " stays on the solved lock " << lockPath;
      const bool marked = std::any_of(base->m_ObjActiveTrue.begin(), base->m_ObjActiveTrue.end(),
                                      [](const auto& ref) { return ref.Get() && ref.Get()->name() == "Solved"; });
      EXPECT_TRUE(marked) << "the solved lock " << lockPath << " shows no mark";
      engine::DestroyImmediate(lock);
    }
    for (const auto& child : node.value("children", engine::Json::array()))
      self(self, child, (path.empty() ? "" : path + "/") + child.value("name", ""));
  };
  walk(walk, root(), "");
  EXPECT_GT(skips, 0u);
}

INSTANTIATE_TEST_SUITE_P(Chapters, ChapterContentTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Chapter" + std::to_string(info.param);
                         });

}  // namespace
