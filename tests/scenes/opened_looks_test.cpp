// What a person sees of an object once it was opened: the room's picture of it and its
// close-up agree with what happened, in the play that opened it, on coming back to it and
// after a restart from the saves. Each case names the keys that must hold before, the keys
// the opening leaves, the room's object and what shows at its centre once it is open, and a
// part of the close-up and what shows there.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/test_driver.h"
#include "phone/window_chat.h"
#include "ui/pop_mgr.h"
#include "puzzles/lock_base.h"
#include "scenes/operation_base.h"
#include "scenes/window_main.h"
#include "tests/scenes/chapter_fixture.h"
#include "tests/support/case_names.h"

namespace {

using scenes_testing::ChapterFixture;

struct OpenedCase {
  const char* what;
  int chapter;
  const char* room;
  std::vector<const char*> before;  // what the road has done before
  std::vector<const char*> saved;   // what the opening saves
  const char* object;               // the room's object, tapped for its close-up
  const char* opener;               // the lock, operation or part that opens it (in its close-up, or the room's
                                    // own operation that an item's use completes); "" when the tap does
  const char* roomSeen;             // what shows at the object's centre once open; "" when it is gone
  const char* closeUp;              // a part of the close-up; "" when none is checked
  const char* closeUpSeen;          // what shows at that part's centre once open
};
std::ostream& operator<<(std::ostream& os, const OpenedCase& c) { return os << c.what; }

const OpenedCase kOpenedCases[] = {
    {"the study's drawer",
     1,
     "M1_1_Study",
     {},
     {"M1_OpenDrawer", "1_OpenDrawer"},
     "M1_1_Study/Drawer",
     "",
     "M1_1_Study/Drawer/Opened",
     "",
     ""},
    {"the study's music box",
     1,
     "M1_1_Study",
     {"1_EnterStudy"},
     {"M1_MusicBox"},
     "M1_1_Study/Btn_MusicBox",
     "M1_1_Study/Pop/M1_MusicBox",
     "M1_1_Study/Btn_MusicBox/Opened",
     "M1_1_Study/Pop/M1_MusicBox/Solved",
     "M1_1_Study/Pop/M1_MusicBox/Solved"},
    {"the study's school bag",
     1,
     "M1_1_Study",
     {},
     {"M1_SchoolBag"},
     "M1_1_Study/Btn_SchoolBag",
     "M1_1_Study/Pop/M1_SchoolBag",
     "M1_1_Study/Btn_SchoolBag/Opened",
     "M1_1_Study/Pop/M1_SchoolBag/Solved",
     "M1_1_Study/Pop/M1_SchoolBag/Solved"},
    {"the garden's chest",
     1,
     "M1_3_Garden",
     {},
     {"1_CellarDoor"},
     "M1_3_Garden/Btn_Lock",
     "M1_3_Garden/Pop/M1_LockBox",
     "M1_3_Garden/Btn_Lock/Opened",
     "M1_3_Garden/Pop/M1_LockBox/Solved",
     "M1_3_Garden/Pop/M1_LockBox/Solved"},
    {"the storeroom's vent",
     2,
     "M2_12_StorageRoom2",
     {"2_ArriveHarbor"},
     {"M2_DuctScrew", "M2_DuctEnd"},
     "M2_12_StorageRoom2/Btn_Duct",
     "M2_12_StorageRoom2/Pop/M2_DuctPop/M2_DuctScrew",
     "M2_12_StorageRoom2/Btn_Duct/Opened",
     "M2_12_StorageRoom2/Pop/M2_DuctPop/M2_DuctEnd",
     "M2_12_StorageRoom2/Pop/M2_DuctPop/M2_DuctEnd"},
    {"the storeroom's vent, left before its close-up closed",
     2,
     "M2_12_StorageRoom2",
     {"2_ArriveHarbor"},
     {"M2_DuctScrew"},
     "M2_12_StorageRoom2/Btn_Duct",
     "M2_12_StorageRoom2/Pop/M2_DuctPop/M2_DuctScrew",
     "M2_12_StorageRoom2/Btn_Duct/Opened",
     "M2_12_StorageRoom2/Pop/M2_DuctPop/M2_DuctEnd",
     "M2_12_StorageRoom2/Pop/M2_DuctPop/M2_DuctEnd"},
    {"the lab's cabinet",
     1,
     "M1_8_Lab",
     {},
     {"M1_Cabinet"},
     "M1_8_Lab/Btn_Cabinet",
     "M1_8_Lab/Pop/M1_Cabinet",
     "M1_8_Lab/Btn_Cabinet/Opened",
     "M1_8_Lab/Pop/M1_Cabinet/Solved",
     "M1_8_Lab/Pop/M1_Cabinet/Solved"},
    {"the hall's code box",
     1,
     "M1_2_Hall",
     {},
     {"M1_CodeBox"},
     "M1_2_Hall/M1_CodeBox",
     "M1_2_Hall/M1_CodeBox",
     "M1_2_Hall/M1_CodeBox/Open",
     "",
     ""},
    {"the hidden room's box",
     1,
     "M1_10_HiddenRoom",
     {},
     {"1_OpenCellar"},
     "M1_10_HiddenRoom/M1_Box/Open",
     "M1_10_HiddenRoom/M1_Box",
     "M1_10_HiddenRoom/M1_Box/Open",
     "",
     ""},
    {"the pier's chest",
     2,
     "M2_1_Pier",
     {"2_ArriveHarbor"},
     {"M2_OpenDrawer"},
     "M2_1_Pier/Drawer",
     "",
     "M2_1_Pier/Drawer/Opened",
     "",
     ""},
    {"the mate's boat's locker",
     2,
     "M2_1_Pier",
     {"2_ArriveHarbor"},
     {"M2_BoatLocker"},
     "M2_1_Pier/M2_Boat/LockerOpen",
     "M2_1_Pier/M2_Boat/M2_BoatLocker",
     "M2_1_Pier/M2_Boat/LockerOpen",
     "",
     ""},
    {"the storage room's wooden boxes",
     2,
     "M2_11_StorageRoom1",
     {"2_ArriveHarbor", "M2_TakeCrowbar"},
     {"2_OpenWarehouse"},
     "M2_11_StorageRoom1/M2_BoxOp/Opened",
     "M2_11_StorageRoom1/M2_BoxOp",
     "M2_11_StorageRoom1/M2_BoxOp/Opened",
     "",
     ""},
    {"the storage room's sea chest",
     2,
     "M2_11_StorageRoom1",
     {"2_ArriveHarbor"},
     {"M2_SeaChest"},
     "M2_11_StorageRoom1/Btn_SeaChest",
     "M2_11_StorageRoom1/Pop/M2_SeaChest",
     "M2_11_StorageRoom1/Btn_SeaChest/Opened",
     "M2_11_StorageRoom1/Pop/M2_SeaChest/Solved",
     "M2_11_StorageRoom1/Pop/M2_SeaChest/Solved"},
    {"the car's boot",
     2,
     "M2_19_Street3",
     {"2_ArriveHarbor", "M2_InStreet3", "2_ClimbTower"},
     {"M2_CarTrunk"},
     "M2_19_Street3/Btn_Car",
     "M2_19_Street3/Pop/M2_CarKeyPop/M2_CarTrunk",
     "M2_19_Street3/Btn_Car",
     "M2_19_Street3/Pop/M2_CarKeyPop/M2_CarTrunk",
     "M2_19_Street3/Pop/M2_CarKeyPop/M2_CarTrunk/Opened"},
    {"the bookshop's torn page",
     2,
     "M2_16_BookStore2",
     {"2_ArriveHarbor", "M2_Clock"},
     {"M2_Pages", "M2_PagesPiece1Complete", "M2_PagesPiece2Complete", "M2_PagesRead"},
     "M2_16_BookStore2/Btn_Pages",
     "M2_16_BookStore2/Pop/M2_Pages",
     "",
     "",
     ""},
};

class OpenedLooksTest : public ChapterFixture, public ::testing::WithParamInterface<OpenedCase> {
 protected:
  engine::GameObject* At(const char* path) { return Now()->gameObject()->FindPath(path); }
  // What a person sees at the centre of `go` (a close-up moves under the interface's root
  // while it shows, so objects are compared, not paths).
  engine::GameObject* SeenAtCentreOf(engine::GameObject* go) {
    engine::Vector2 point;
    if (!go || !engine::UiTestDriver::ScreenPointOf(go, point)) return nullptr;
    return engine::UiTestDriver(world()).SeenAt(point);
  }
  static std::string Name(engine::GameObject* go) {
    std::string name;
    for (engine::GameObject* g = go; g; g = g->parent()) name = g->name() + (name.empty() ? "" : "/" + name);
    return go ? name : "nothing";
  }
  static PopBase* CloseUpOf(engine::GameObject* part) {
    PopBase* pop = nullptr;
    for (engine::GameObject* g = part; g && !pop; g = g->parent()) pop = g->GetComponent<PopBase>();
    return pop;
  }
  void Resume(const OpenedCase& c, const std::vector<const char*>& keys) {
    GameDataManager::GetMissionDatas(c.chapter);
    DataMgr::SetNowChapter(c.chapter);
    for (const char* key : keys) DataMgr::SaveDo(key);
    ResumeChapter(c.chapter, c.room);
    Advance(1);
    ReadDialogues();
  }
  // Every dialogue the step started, read to its end as the player's taps end it.
  // An item a dialogue gives shows its card, which the player closes to go on.
  void ReadDialogues() {
    for (int i = 0; i < 20; ++i) {
      auto* chat = dynamic_cast<Window_Chat*>(WindowManager::Instance()->FindWindow(WindowName::Window_Chat));
      if (!chat || !chat->gameObject()->activeInHierarchy()) break;
      chat->Close();
      Advance(1);
    }
    if (Window_Main* main = Window_Main::GetWindow(); main && main->IsOpenItemHint()) {
      main->CloseWindowItemHint();
      Advance(0.5);
    }
  }
  void Close(PopBase* pop) {
    if (pop) pop->Btn_Close();
    Advance(1.5);
  }
  // The room, then the close-up opened by a tap, then the room again.
  void CheckRoomAndCloseUp(const OpenedCase& c) {
    engine::GameObject* object = At(c.object);
    ASSERT_NE(object, nullptr) << c.object;
    if (*c.roomSeen == '\0') {
      EXPECT_FALSE(object->activeSelf()) << c.object << " is still in the room";
      return;
    }
    engine::GameObject* roomSeen = At(c.roomSeen);
    ASSERT_NE(roomSeen, nullptr) << c.roomSeen;
    EXPECT_EQ(Name(SeenAtCentreOf(object)), Name(roomSeen)) << "in the room";
    if (*c.closeUp == '\0') return;
    engine::GameObject* part = At(c.closeUp);
    engine::GameObject* partSeen = At(c.closeUpSeen);
    ASSERT_TRUE(part && partSeen) << c.closeUp;
    engine::UiTestDriver input(world());
    ASSERT_TRUE(input.TapOn(object)) << input.lastFault();
    Advance(1);
    EXPECT_EQ(Name(SeenAtCentreOf(part)), Name(partSeen)) << "in the close-up";
    Close(CloseUpOf(part));
    EXPECT_EQ(Name(SeenAtCentreOf(object)), Name(roomSeen)) << "in the room, once the close-up closed";
  }
};

TEST_P(OpenedLooksTest, AnObjectOpenedInPlayShowsOpenInItsRoomAndItsCloseUp) {
  const OpenedCase& c = GetParam();
  StartGame();
  Resume(c, c.before);
  engine::GameObject* object = At(c.object);
  ASSERT_NE(object, nullptr) << c.object;
  if (*c.opener == '\0') {
    // The tap itself opens it: the close-up shows it open.
    engine::UiTestDriver input(world());
    ASSERT_TRUE(input.TapOn(object)) << input.lastFault();
    Advance(1);
    PopMgr::Instance()->ClosePop(false);
    Advance(1.5);
  } else if (engine::GameObject* own = At(c.opener); own && !CloseUpOf(own)) {
    // The room's own operation, done as the item's use on it does.
    auto* op = own->GetComponent<OperationBase>();
    ASSERT_NE(op, nullptr) << c.opener << " is no operation";
    op->DoCompleteTween();
    Advance(2);
    ReadDialogues();
  } else {
    engine::GameObject* opener = At(c.opener);
    ASSERT_NE(opener, nullptr) << c.opener;
    PopBase* pop = CloseUpOf(opener);
    ASSERT_NE(pop, nullptr) << c.opener << " lies in no close-up";
    engine::UiTestDriver input(world());
    ASSERT_TRUE(input.TapOn(object)) << input.lastFault();
    Advance(1);
    // Solved as its skip solves it, done as its item use does, or opened by a tap on it.
    if (auto* lock = opener->GetComponent<LockBase>()) lock->LockOpen();
    else if (auto* op = opener->GetComponent<OperationBase>()) op->DoCompleteTween();
    else ASSERT_TRUE(input.TapOn(opener)) << input.lastFault();
    Advance(2);
    ReadDialogues();
    Close(pop);
    ReadDialogues();
  }
  Advance(2);
  ReadDialogues();
  for (const char* key : c.saved) EXPECT_TRUE(DataMgr::IsDo(key)) << key;
  CheckRoomAndCloseUp(c);
}

TEST_P(OpenedLooksTest, AnOpenedObjectShowsOpenAgainAfterARestartFromTheSaves) {
  const OpenedCase& c = GetParam();
  StartGame();
  std::vector<const char*> keys = c.before;
  keys.insert(keys.end(), c.saved.begin(), c.saved.end());
  Resume(c, keys);
  CheckRoomAndCloseUp(c);
  Restart();
  Resume(c, {});
  CheckRoomAndCloseUp(c);
}

// The vent's close-up does not wait for its closing to show the screws' work: the grille
// shows open while the close-up is still up.
class OpenedWhileSeenTest : public OpenedLooksTest {};

TEST_F(OpenedWhileSeenTest, TheVentShowsOpenInItsCloseUpAsSoonAsItsScrewsAreOut) {
  const OpenedCase& c = *std::find_if(std::begin(kOpenedCases), std::end(kOpenedCases), [](const OpenedCase& k) {
    return std::string(k.what) == "the storeroom's vent";
  });
  StartGame();
  Resume(c, c.before);
  // Found before the close-up opens: it moves under the interface's root while it shows.
  engine::GameObject* screws = At(c.opener);
  engine::GameObject* grille = At(c.closeUp);
  ASSERT_TRUE(screws && grille);
  engine::UiTestDriver input(world());
  ASSERT_TRUE(input.TapOn(At(c.object))) << input.lastFault();
  Advance(1);
  PopBase* pop = CloseUpOf(screws);
  ASSERT_TRUE(pop && pop->gameObject()->activeInHierarchy());
  screws->GetComponent<OperationBase>()->DoCompleteTween();
  Advance(2);
  ReadDialogues();
  EXPECT_TRUE(pop->gameObject()->activeInHierarchy()) << "the close-up is still up";
  EXPECT_TRUE(DataMgr::IsDo("M2_DuctEnd"));
  EXPECT_EQ(Name(SeenAtCentreOf(grille)), Name(grille)) << "the open grille shows";
  Close(pop);
  ReadDialogues();
  CheckRoomAndCloseUp(c);
}

INSTANTIATE_TEST_SUITE_P(Objects, OpenedLooksTest, ::testing::ValuesIn(kOpenedCases), testing_support::NamedCases{});

}  // namespace
