// The whole chapter-2 root ("Mission2") on the built content: it reads without a fault,
// holds each chapter-2 class once, every paragraph, text, item and clue it names is in its
// table, and every key its conditions wait for is written by something of the chapter.
#include <algorithm>
#include <map>
#include <set>

#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "menus/window_quick_move.h"
#include "scenes/chapter2/m2_opening.h"
#include "scenes/chapter2/m2_panels.h"
#include "scenes/chapter2/m2_pops.h"
#include "scenes/mission_manager.h"
#include "foundation/asset_bundle_manager.h"
#include "puzzles/locks/m2_park_light.h"
#include "scenes/mission2.h"
#include "scenes/phone_operation.h"
#include "tests/support/game_fixture.h"

namespace {

// Builds one live copy of the chapter's root for each test and reads its fields. No test here
// plays the chapter; they compare what the content names with the tables and with itself.
class Chapter2ContentTest : public ui_testing::GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    // The chapter is set once the game has started and before its bundles are loaded and its root
    // is built.
    DataMgr::SetNowChapter(2);
    LoadBundle("chapter2_textures");
    LoadBundle("chapter2_prefabs");
    tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>("chapter2_prefabs", "Mission2");
    // A fatal failure in SetUp skips the test's body but still runs TearDown, which is why
    // TearDown checks copy before destroying it.
    ASSERT_NE(tmpl, nullptr);
    copy = tmpl->Instantiate();
    ASSERT_NE(copy, nullptr);
  }
  void TearDown() override {
    // Destroyed while the world still exists, before the base class tears it down.
    if (copy) world().DestroyImmediate(copy);
    GameFixture::TearDown();
  }
  template <class T>
  std::vector<T*> All() {
    // Asked for a base class such as MPanelBase or OperationBase, this is how the tests reach
    // every panel or operation of the chapter without naming each type.
    return copy->GetComponentsInChildren<T>(true);
  }
  template <class T>
  T* One() {
    // A wrong count is recorded as a failure but doesn't stop the test: with duplicates the first
    // is returned, with none null. Callers therefore check the pointer before using it.
    std::vector<T*> found = All<T>();
    EXPECT_EQ(found.size(), 1u) << typeid(T).name();
    return found.empty() ? nullptr : found.front();
  }

  std::shared_ptr<engine::Template> tmpl;
  engine::GameObject* copy = nullptr;
};

TEST_F(Chapter2ContentTest, TheRootReadsWithoutAFaultAndHoldsEveryChapterTwoClassOnce) {
  // The message asks again whether the list is empty because front() on an empty vector is
  // undefined.
  EXPECT_TRUE(tmpl->faults().empty()) << (tmpl->faults().empty() ? "" : tmpl->faults().front());
  One<M2StartCutPanel>();
  One<M2StartOp>();
  One<M2EndOp>();
  // The returned pointers are dropped on purpose: the count check inside One is the whole test.
  One<M2_1_Street1>(), One<M2_2_Street2>(), One<M2_3_Street3>(), One<M2_4_Street4>();
  One<M2_5_Park1>(), One<M2_6_Park2>(), One<M2_7_Park3>(), One<M2_8_Park4>();
  One<M2_9_LivingRoom1>(), One<M2_10_LivingRoom2>(), One<M2_11_StorageRoom1>(), One<M2_12_StorageRoom2>();
  One<M2_13_Basement1>(), One<M2_14_Basement2>(), One<M2_15_BookStore1>(), One<M2_16_BookStore2>();
  One<M2LightCtr>(), One<StartGeneratorOp>(), One<BellOp>(), One<M2_WindowEvent>(), One<M2_OldManOp>();
  One<M2PopTraffic>(), One<CarKeyBagPop>(), One<M2_TVPop>(), One<PopVentilatingDuct>();
  One<M2PopTreeHole>(), One<BookshelfPop>(), One<StatuePop>();
}

// Both endings speak of the keeper found alive: he is there to be seen, behind the statue's
// door as either ending starts and by his lamp in the Sensibility ending, hidden until then.
TEST_F(Chapter2ContentTest, TheEndingsShowTheKeeperTheyTalkAbout) {
  M2EndOp* end = One<M2EndOp>();
  ASSERT_NE(end, nullptr);
  ASSERT_FALSE(end->m_EndShow.empty());
  ASSERT_FALSE(end->m_SensibilityShow.empty());
  for (const auto* list : {&end->m_EndShow, &end->m_SensibilityShow})
    for (const auto& shown : *list) {
      // Checked first because the list holds references, and an unset one would be dereferenced on
      // the next line.
      ASSERT_TRUE(shown);
      EXPECT_FALSE(shown->activeSelf()) << shown->name() << " waits for the ending";
    }
  // Their lines: the keeper speaks in both endings, under a portrait of his own.
  for (const std::string& paragraph : {end->m_SenseEnd, end->m_SensibilityEnd2}) {
    // Starts again for each paragraph, so a line of the keeper's in one ending can't stand in for
    // the other.
    bool keeper = false;
    for (const std::string& line : GameDataManager::GetChatData(paragraph)->ChatIDS)
      keeper = keeper || LanguageManager::GetChatRoleID(line) == "keeper";
    EXPECT_TRUE(keeper) << paragraph;
  }
  EXPECT_FALSE(LanguageManager::GetChatPortrait("2_031_03").empty());
}

// The map finds the player by the number in a panel's name: two panels of one number (the
// first street beside the pier) would put the pin on the other, and a panel the map lacks
// would never show.
TEST_F(Chapter2ContentTest, EveryPanelHasANumberOfItsOwnAndAPlaceOnTheMap) {
  std::map<int, std::string> numbers;
  for (MPanelBase* panel : All<MPanelBase>()) {
    const std::string& name = panel->gameObject()->name();
    // The number sits between the first two underscores: in a name like M2_10_Hall, a is 2 and b
    // is 5, so two characters are taken from position 3, giving 10. With no underscore at all, a +
    // 1 wraps to 0, the second search fails as well and the assertion below reports the name. Text
    // that isn't a number would make stoi throw.
    const size_t a = name.find('_'), b = name.find('_', a + 1);
    ASSERT_NE(b, std::string::npos) << name;
    const int number = std::stoi(name.substr(a + 1, b - a - 1));
    // emplace leaves an existing entry alone and returns it, so the message can name both panels
    // that claim the number.
    const auto [at, added] = numbers.emplace(number, name);
    EXPECT_TRUE(added) << name << " shares its number with " << at->second;
  }
  // A new panel needs this count raised, as well as a number of its own and a place on the map.
  EXPECT_EQ(numbers.size(), 19u);
  auto mapTemplate =
      AssetBundleManager::Instance()->LoadAsset<engine::Template>("chapter2_prefabs", "Mission2QuickMove");
  ASSERT_NE(mapTemplate, nullptr);
  engine::GameObject* map = mapTemplate->Instantiate();
  ASSERT_NE(map, nullptr);
  QuickMoveMap* places = map->GetComponent<QuickMoveMap>();
  ASSERT_NE(places, nullptr);
  std::set<int> onMap;
  for (const auto& place : places->m_UnlockInfo) {
    // One place can stand for several panels, so the numbers of all groups are joined before each
    // panel is looked up.
    for (int n : place.Placegroup) onMap.insert(n);
    EXPECT_TRUE(place.trans) << "place " << place.Index << " has its marker";
  }
  for (const auto& [number, name] : numbers) EXPECT_TRUE(onMap.count(number)) << name << " is no place of the map";
  // Every place its cover on the flag of its visit; a place behind a shut way one more, on the
  // flag that opens the way.
  for (const auto& place : places->m_UnlockInfo)
    EXPECT_TRUE(std::any_of(places->m_Locks.begin(), places->m_Locks.end(),
                            [&](const LockPanel& cover) { return cover.UnlockOp == place.Op; }))
        << "place " << place.Index << " has its cover";
  // More covers than places is fine, since a place behind a shut way has two; fewer would leave a
  // place without one.
  EXPECT_GE(places->m_Locks.size(), places->m_UnlockInfo.size());
  world().DestroyImmediate(map);
}

TEST_F(Chapter2ContentTest, TheCutIsWholeAndItsLegsReachRegisteredPanels) {
  M2StartOp* cut = One<M2StartOp>();
  ASSERT_NE(cut, nullptr);
  EXPECT_GE(cut->m_StartCutChats.size(), 2u);
  // The two lists run in parallel: each paragraph of the cut has the panel index that goes with
  // it.
  EXPECT_EQ(cut->m_MpanelIndex.size(), cut->m_StartCutChats.size());
  EXPECT_TRUE(cut->m_1panel);
  EXPECT_TRUE(cut->m_Mission);
  M2StartCutPanel* start = One<M2StartCutPanel>();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->m_CutOp.Get(), cut);
  // The chapter's first entry moves to the first panel whose name holds "M2_1".
  std::string first;
  // Takes the first match in the order All returns, and a plain search for "M2_1" also matches
  // names that go on to M2_10 or M2_16. The cut's panel must therefore come before all of these in
  // the root, and moving it changes where the chapter begins.
  for (MPanelBase* panel : All<MPanelBase>())
    if (first.empty() && panel->gameObject()->name().find("M2_1") != std::string::npos)
      first = panel->gameObject()->name();
  EXPECT_EQ(first, start->gameObject()->name());
  M2EndOp* end = One<M2EndOp>();
  ASSERT_NE(end, nullptr);
  EXPECT_FALSE(end->m_PreOp.empty());
  EXPECT_TRUE(end->m_SensibiltyMpanel);
}

TEST_F(Chapter2ContentTest, EveryParagraphTextAndItemItNamesIsInItsTable) {
  // Names are gathered into one set per table first and looked up at the end, so an ID used in
  // many places is reported once.
  std::set<std::string> paragraphs, texts, items, clues;
  // An empty field means that nothing is named there, so it is skipped and not looked up as a
  // missing entry.
  auto add = [](std::set<std::string>& into, const std::string& id) {
    if (!id.empty()) into.insert(id);
  };
  for (OperationBase* op : All<OperationBase>()) {
    add(paragraphs, op->m_BeforChat), add(paragraphs, op->m_EndChat);
    add(items, op->m_SelectItem.m_ItemName);
    add(texts, op->m_SelectItem.m_NoSelectItemTextID), add(texts, op->m_SelectItem.m_FailedTopTextId);
    add(paragraphs, op->m_SelectItem.m_NoSelectItemChatID), add(paragraphs, op->m_SelectItem.m_FailedChatID);
    for (const auto& name : op->m_GetItemNames) add(items, name);
  }
  for (PhoneOperation* op : All<PhoneOperation>()) {
    for (const auto& id : op->m_GetClues) add(clues, id);
    // Mails and phone threads go in with the paragraphs because they are looked up through the
    // same GetChatData.
    for (const auto* list : {&op->m_GetMail, &op->m_GetPhoneChat})
      for (const auto& id : *list) add(paragraphs, id);
    add(paragraphs, op->m_RemindChatID);
  }
  for (LockBase* lock : All<LockBase>()) {
    for (const auto* list : {&lock->m_PhoneChats, &lock->m_PhoneMails})
      for (const auto& id : *list) add(paragraphs, id);
    for (const auto& id : lock->m_PhoneClues) add(clues, id);
  }
  for (MPanelBase* panel : All<MPanelBase>())
    for (const auto& id : panel->m_OpenChatID) add(paragraphs, id);
  // One inside the condition reports a missing or doubled class and still lets the rest of the
  // collection go on.
  if (M2StartOp* cut = One<M2StartOp>()) {
    for (const auto& id : cut->m_StartCutChats) add(paragraphs, id);
    add(paragraphs, cut->m_PhoneChat), add(paragraphs, cut->m_MailID), add(paragraphs, cut->m_RemindID);
  }
  if (M2EndOp* end = One<M2EndOp>())
    for (const auto* id :
         {&end->m_PreUncompleteChatID, &end->m_SenseEnd, &end->m_SensibilityEnd1, &end->m_SensibilityEnd2})
      add(paragraphs, *id);
  if (M2_5_Park1* park = One<M2_5_Park1>())
    add(paragraphs, park->m_LampstandardChatID), add(paragraphs, park->m_Lampstandard2ChatID);
  if (M2_8_Park4* view = One<M2_8_Park4>()) add(paragraphs, view->m_CatChatID);
  if (M2_1_Street1* street = One<M2_1_Street1>()) add(paragraphs, street->m_MailID);
  if (M2LightCtr* light = One<M2LightCtr>()) add(paragraphs, light->m_FirstChat), add(texts, light->m_FailTips);
  if (StartGeneratorOp* gen = One<StartGeneratorOp>()) add(texts, gen->m_TipId), add(texts, gen->m_TipId2);
  if (BellOp* bell = One<BellOp>()) add(paragraphs, bell->m_FalseChatID), add(items, bell->m_FalseItem);
  if (M2_WindowEvent* w = One<M2_WindowEvent>()) {
    for (const auto* list : {&w->m_ChatID1, &w->m_ChatID2, &w->m_ChatID3}) {
      // Each of the window's three lists must hold exactly two paragraphs, whatever their IDs.
      EXPECT_EQ(list->size(), 2u);
      for (const auto& id : *list) add(paragraphs, id);
    }
    add(paragraphs, w->m_UncompleteChatID), add(texts, w->m_UncompleteTips);
  }
  if (M2_OldManOp* man = One<M2_OldManOp>()) {
    add(paragraphs, man->m_FailChatID), add(texts, man->m_FailTopTips);
    for (const auto& task : man->m_Tasks) EXPECT_TRUE(task) << "every task is an operation of the chapter";
  }
  if (CarKeyBagPop* keys = One<CarKeyBagPop>()) {
    add(paragraphs, keys->m_FailChat);
    // There may be more keys than triggers, but no trigger may be left without one.
    EXPECT_GE(keys->m_ExOp.size(), keys->m_Trigger.size());
  }
  if (M2PopTreeHole* hole = One<M2PopTreeHole>()) add(paragraphs, hole->m_ChatID);
  if (BookshelfPop* shelf = One<BookshelfPop>()) {
    add(paragraphs, shelf->m_LightChat);
    // Fatal, unlike most checks here: with too few lit sprites the test ends before the table
    // lookups below.
    ASSERT_GE(shelf->m_LightSpr.size(), shelf->m_LightImg.size());
    for (const auto& sprite : shelf->m_LightSpr) EXPECT_NE(sprite, nullptr) << "a lit picture of the bookshelf";
  }

  // A floor against an empty pass: if the collection above found nothing, the loops below would
  // have nothing to check and would succeed.
  EXPECT_GE(paragraphs.size(), 8u);
  for (const auto& id : paragraphs) EXPECT_NE(GameDataManager::GetChatData(id), nullptr) << "paragraph " << id;
  // A text is taken as missing when GetText hands back the ID it was given, so a text identical to
  // its own ID would fail here too.
  for (const auto& id : texts) EXPECT_NE(LanguageManager::Instance()->GetText(id), id) << "text " << id;
  for (const auto& name : items) EXPECT_NE(GameDataManager::GetItemInfo(name), nullptr) << "item " << name;
  EXPECT_GE(clues.size(), 3u);
  for (const auto& id : clues) EXPECT_NE(GameDataManager::GetClueInfo(id), nullptr) << "clue " << id;
}

// The road can be walked: every key a condition waits for is one the chapter writes (an
// operation's or a lock's key, a car-key button's flag, the third street's presence flag or a
// close-up's opening key).
TEST_F(Chapter2ContentTest, EveryKeyAConditionWaitsForIsWrittenByTheChapter) {
  // Builds two sides and compares them: the keys something in the chapter can write, and the keys
  // its conditions wait for. A new kind of writer has to be added to the first part, or the keys
  // it writes will be reported as unwritten.
  std::set<std::string> written;
  for (OperationBase* op : All<OperationBase>()) written.insert(op->m_OperationName);
  for (LockBase* lock : All<LockBase>()) written.insert(lock->m_OpreationName);
  // A close-up can have several opening keys, and all of them count as written.
  for (PopBase* pop : All<PopBase>()) written.insert(pop->m_OpenOperation.begin(), pop->m_OpenOperation.end());
  for (CarKeyBagPop* keys : All<CarKeyBagPop>()) written.insert(keys->m_ExOp.begin(), keys->m_ExOp.end());
  for (M2_3_Street3* street : All<M2_3_Street3>()) written.insert(street->m_StayOp);
  // The clue board's reasoning writes the finds of the chapter's tables.
  for (const char* key : {"Get_2_1", "Get_2_2", "Get_R2001", "GetMission2AllClue", "GetMission2AllInference"})
    written.insert(key);

  // A list of pairs and not a set, so that two conditions waiting for one key are both named if it
  // is missing.
  std::vector<std::pair<std::string, std::string>> waited;  // (who waits, key)
  auto wait = [&](const char* who, const std::string& key) { waited.emplace_back(who, key); };
  auto waitAll = [&](const char* who, const std::vector<std::string>& keys) {
    for (const auto& key : keys) wait(who, key);
  };
  Mission2* root = copy->GetComponent<Mission2>();
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(root->m_CircleEvent);
  // waitAll adds nothing for an empty list, so a list that must not be empty needs a check of its
  // own.
  EXPECT_FALSE(root->m_GDQOP.empty());
  waitAll("the circle", root->m_GDQOP);
  for (const auto* list : {&root->m_PhoneEndOp, &root->m_NoClosePhoneEndOp})
    for (const PhoneEndOp& end : *list) {
      // Each entry pairs the key it waits for with the operation that answers it; the key joins
      // the others and the operation must be set.
      wait("a phone end operation", end.PreOpName);
      EXPECT_TRUE(end.EndOp) << "the end operation after " << end.PreOpName;
    }
  // Fails if either list is empty, not only when both are.
  EXPECT_FALSE(root->m_PhoneEndOp.empty() || root->m_NoClosePhoneEndOp.empty());
  EXPECT_NE(GameDataManager::GetChatData(root->m_LimitChatID), nullptr) << "the phone's reminder";
  // From here on All is used in place of One: the number of copies is checked by another test, and
  // a class with no copy simply adds no keys.
  for (auto* x : All<M2LightCtr>()) waitAll("the light switch", x->m_PreOp);
  for (auto* x : All<StartGeneratorOp>()) waitAll("the generator", x->m_NeedOp), wait("its fuel", x->m_NeedGasoline);
  for (auto* x : All<M2_WindowEvent>()) wait("the window", x->m_CatEvent);
  for (auto* x : All<CarKeyBagPop>()) waitAll("the car", x->m_LimitOp);
  for (auto* x : All<M2PopTraffic>()) waitAll("the traffic close-up", x->m_OpenOpPreCondition);
  for (auto* x : All<PopVentilatingDuct>()) waitAll("the duct", x->m_EndPreOps);
  for (auto* x : All<M2PopTreeHole>()) wait("the tree hole", x->m_PreOp);
  for (auto* x : All<BookshelfPop>()) wait("the bookshelf", x->m_LightOpName);
  for (auto* x : All<StatuePop>()) waitAll("the statue", x->m_PreOp);
  for (auto* x : All<M2EndOp>()) wait("the end", x->m_PreOp);
  for (auto* x : All<M2ParkLight>()) wait("the park's lamp box", x->m_PreOp);
  for (auto* x : All<M2_5_Park1>())
    wait("the cat", x->m_CatEvent), wait("the first lamp paragraph", x->m_LampstandardPre),
        wait("the second lamp paragraph", x->m_Lampstandard2Pre);
  for (auto* x : All<M2_8_Park4>()) wait("the cat's paragraph", x->m_CatPreOp);
  for (auto* x : All<M2_9_LivingRoom1>()) wait("the doll", x->m_DollPreOp), waitAll("the task", x->m_TaskPreOp);
  for (auto* x : All<M2_11_StorageRoom1>()) waitAll("the box", x->m_BoxPreOp);
  for (auto* x : All<M2_14_Basement2>()) wait("the generator's sound", x->m_PreOp);
  // Guards the loop below against passing because few conditions were found: at least 20 must have
  // been gathered, counting repeats.
  EXPECT_GE(waited.size(), 20u);
  for (const auto& [who, key] : waited) {
    // Checked apart from the lookup: an operation with no name puts an empty string into the
    // written set, and an empty key would then be found there.
    EXPECT_FALSE(key.empty()) << who << " waits for an empty key";
    EXPECT_TRUE(written.count(key)) << who << " waits for " << key << ", which nothing of the chapter writes";
  }
}

}  // namespace
