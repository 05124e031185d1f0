// The swap-order games and the plug lock built in code: shadow projection, picks, the order of
// the shadow game's solve, the books' checks, looks and first-move chat, and plugs and sockets.
#include "tests/puzzles/lock_fixture.h"

#include "gamedata/data_mgr.h"
#include "phone/window_chat.h"
#include "puzzles/locks/lock_computer_connection.h"
#include "puzzles/locks/shadow_game1.h"
#include "ui/anim_components.h"
#include "ui/window_manager.h"

namespace {

using puzzles_testing::LockFixture;

// A pop-up that counts the closes asked of it.
class CountingPop : public PopBase {
 public:
  void Btn_Close() override { ++closes; }
  int closes = 0;
};

class SwapGamesTest : public LockFixture {
 protected:
  // A lock's start order, keys and chat ids are set before this call, because loading lays the
  // pieces out from them and, for a lock already saved as done, shows the solved look.
  static void Load(LockBase* lock) { lock->Init(std::vector<std::string>{}); }
  engine::RectTransform* Rect(LockBase* lock, const std::string& name) {
    return engine::RectTransform::Of(Element(name, lock->gameObject()->transform(), {20, 20}));
  }
  // The three places stand at x 0, 100 and 200, all at y 20 and depth 200. The start list is read
  // by place: {1, 0, 2} puts object 1 at place 0 and object 0 at place 1.
  ShadowGame1* Shadows(std::vector<int> start) {
    auto* lock = MakeLock<ShadowGame1>("M2_Shadows", 3);
    lock->m_Depth = 100;
    for (int p = 0; p < 3; ++p)
      lock->m_InitInfos.emplace_back(Rect(lock, "Object" + std::to_string(p)), Rect(lock, "Shadow" + std::to_string(p)),
                                     engine::Vector3{100.0f * p, 20, 200});
    lock->m_InitPos = std::move(start);
    return lock;
  }
  // Closing the window ends the chat, which lets a lock waiting on it go on, as the shadow game
  // does after its end chat. The assert leaves only this helper, not the calling test.
  void CloseChat() {
    ASSERT_TRUE(Window_Chat::isOpen);
    WindowManager::Instance()->FindWindow(WindowName::Window_Chat)->Close();
  }
};

TEST_F(SwapGamesTest, AShadowIsTheObjectsProjectionFromTheLight) {
  auto* lock = Shadows({0, 1, 2});
  lock->m_LightPos = {0, 0, 0};
  ShadowGameInfo1 info(Rect(lock, "Probe"), {}, {});
  info.m_Img->SetAnchoredPosition3D({50, 20, 200});
  // With the light at the origin and m_Depth 100, an object 200 deep is scaled by 100 / 200: x 50
  // becomes 25 and y 20 becomes 10.
  EXPECT_FLOAT_EQ(lock->CalPos2(info).x, 25);
  EXPECT_FLOAT_EQ(lock->CalPos2(info).y, 10);
  info.m_Img->SetAnchoredPosition3D({50, 20, 0});  // at the light's depth: dz taken as 1
  EXPECT_FLOAT_EQ(lock->CalPos2(info).x, 5000);
  EXPECT_FLOAT_EQ(lock->CalPos2(info).y, 2000);
}

TEST_F(SwapGamesTest, APickStaysOnASecondTapAndGoesWhenThePopUpHides) {
  auto* lock = Shadows({1, 0, 2});
  Load(lock);
  EXPECT_FLOAT_EQ(lock->m_InitInfos[1].m_Img->anchoredPosition().x, 0) << "object 1 starts at place 0";
  Press(lock, 0);
  Press(lock, 0);
  EXPECT_EQ(lock->lastClick, 0);
  // Hiding has to drop the pick: if place 0 were still picked, the press on place 2 below would
  // swap those two at once.
  lock->gameObject()->SetActive(false);
  lock->gameObject()->SetActive(true);
  EXPECT_EQ(lock->lastClick, -1);
  Press(lock, 2);
  Press(lock, 1);
  Advance(0.6);
  // Places 2 and 1 trade what they hold, so {1, 0, 2} becomes {1, 2, 0}, read as the object at
  // each place.
  EXPECT_EQ(lock->m_Indexs, (std::vector<int>{1, 2, 0}));
  EXPECT_FLOAT_EQ(lock->m_InitInfos[2].m_Img->anchoredPosition().x, 100) << "object 2 moved to place 1";
  EXPECT_EQ(lock->m_InitInfos[2].m_ImgsShadow->anchoredPosition(), lock->CalPos2(lock->m_InitInfos[2]))
      << "its shadow followed";
}

// The order under test is swap, animation, end chat, save. Swapping places 0 and 1 turns {1, 0, 2}
// into {0, 1, 2}, which solves it.
TEST_F(SwapGamesTest, TheShadowGameSavesOnlyAfterItsAnimationAndEndChat) {
  auto* lock = Shadows({1, 0, 2});
  auto* anim = Element("SolveAnim", lock->gameObject()->transform())->AddComponent<AnimBase>();
  lock->m_Anim = anim;
  lock->m_EndChat = "1_005";
  engine::GameObject* light = Element("Light", lock->gameObject()->transform());
  lock->m_AnimBeforeFalse.emplace_back(light);
  Load(lock);
  Press(lock, 0);
  Press(lock, 1);
  Advance(0.6);
  EXPECT_FALSE(light->activeSelf()) << "the animation starts";
  EXPECT_FALSE(DataMgr::IsDo("M2_Shadows"));
  anim->AnimEnd();
  EXPECT_FALSE(DataMgr::IsDo("M2_Shadows")) << "a reload now finds it unsolved";
  CloseChat();
  EXPECT_TRUE(DataMgr::IsDo("M2_Shadows"));
}

struct BooksFixture : SwapGamesTest {
  // Both lists are read by book: start[b] is the slot book b stands in and keys[b] the slot it
  // belongs in. Slots lie 100 apart, so slot 2 is at x 200, and each book has one label picture
  // per slot.
  SwitchBookGame* Books(const std::string& name, std::vector<int> start, std::vector<int> keys) {
    auto* lock = MakeLock<SwitchBookGame>(name, 3);
    for (int s = 0; s < 3; ++s) {
      engine::RectTransform* slot = Rect(lock, "Slot" + std::to_string(s));
      slot->SetAnchoredPosition({100.0f * s, 0});
      lock->InitPoss.emplace_back(slot);
      lock->m_BookKeyImg.emplace_back(MakeImage(lock->m_Triggers[static_cast<size_t>(s)]->gameObject(), "Label", 1));
      BookInfo1 info;
      for (int k = 0; k < 3; ++k) info.m_KeyImg.push_back(std::make_shared<engine::Sprite>());
      lock->m_BookInfos.push_back(info);
    }
    lock->m_InitIndex = std::move(start);
    lock->m_Keys = std::move(keys);
    lock->m_FirstMoveChat = "1_006";
    return lock;
  }
  static void Swap(SwitchBookGame* lock, int a, int b) {
    Press(lock, a);
    Press(lock, b);
  }
};

TEST_F(BooksFixture, BooksInOrderAtTheStartOpenOnlyAfterASwapLeavesThemInOrder) {
  // The watched key is set by hand so that the first swap opens no chat in this test.
  DataMgr::SaveDo("WatchChat1_006");
  auto* lock = Books("M2_Books", {0, 1, 2}, {0, 1, 2});
  Load(lock);
  EXPECT_FALSE(DataMgr::IsDo("M2_Books")) << "no check at load";
  Swap(lock, 0, 2);
  Advance(0.6);
  EXPECT_EQ(lock->m_MyKeys, (std::vector<int>{2, 1, 0}));
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(lock->m_Triggers[0]->gameObject())->anchoredPosition().x, 200);
  EXPECT_EQ(lock->m_BookKeyImg[0]->sprite, lock->m_BookInfos[0].m_KeyImg[2]) << "the label of its slot";
  Swap(lock, 2, 0);
  EXPECT_FALSE(DataMgr::IsDo("M2_Books")) << "only once the swap has ended";
  Advance(0.6);
  EXPECT_TRUE(DataMgr::IsDo("M2_Books"));
}

TEST_F(BooksFixture, TheFirstMoveChatPlaysOnceAlsoAcrossAReload) {
  auto* lock = Books("M2_Books", {1, 0, 2}, {0, 1, 2});
  Load(lock);
  // Swapping books 0 and 2 gives {2, 0, 1} and, the second time, {1, 0, 2} again. Neither is the
  // key, so the lock stays unsolved and can still be played after the reload.
  Swap(lock, 0, 2);
  Advance(0.6);
  CloseChat();
  Swap(lock, 0, 2);
  Advance(0.6);
  EXPECT_FALSE(Window_Chat::isOpen);
  // Destroying the lock drops whatever it remembers, so only the saved watched key can keep the
  // chat from playing again.
  engine::DestroyImmediate(lock->gameObject());
  lock = Books("M2_Books", {1, 0, 2}, {0, 1, 2});
  Load(lock);
  Swap(lock, 0, 2);
  Advance(0.6);
  EXPECT_FALSE(Window_Chat::isOpen) << "watched in an earlier load";
}

TEST_F(BooksFixture, AnEmptyFirstMoveChatPlaysNothingAndTheSwapStillSolves) {
  auto* lock = Books("M2_Books", {1, 0, 2}, {0, 1, 2});
  lock->m_FirstMoveChat = "";
  Load(lock);
  engine::LogCapture log;
  Swap(lock, 0, 1);
  Advance(0.6);
  EXPECT_FALSE(Window_Chat::isOpen);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "没有对话ID"));
  EXPECT_FALSE(DataMgr::IsDo("WatchChat")) << "no key made of an empty id";
  EXPECT_TRUE(DataMgr::IsDo("M2_Books")) << "the check after the swap goes on";
}

TEST_F(BooksFixture, TheSolvedLookShowsEachBookInItsTargetSlotWithThatSlotsLabel) {
  DataMgr::SaveDo("M2_Shelf");
  // The key {2, 0, 1} is not its own inverse, so mixing up book and slot would show: book 0
  // belongs in slot 2, at x 200 with its third label, while the inverse would put it in slot 1.
  auto* lock = Books("M2_Shelf", {0, 1, 2}, {2, 0, 1});
  Load(lock);
  EXPECT_TRUE(lock->m_LockOpend);
  for (int b = 0; b < 3; ++b) {
    const int slot = lock->m_Keys[static_cast<size_t>(b)];
    EXPECT_FLOAT_EQ(
        engine::RectTransform::Of(lock->m_Triggers[static_cast<size_t>(b)]->gameObject())->anchoredPosition().x,
        100.0f * slot);
    EXPECT_EQ(lock->m_BookKeyImg[static_cast<size_t>(b)]->sprite,
              lock->m_BookInfos[static_cast<size_t>(b)].m_KeyImg[static_cast<size_t>(slot)]);
  }
}

TEST_F(SwapGamesTest, PlugsGoOnlyIntoTheirSocketsAndTheStepAfterTheSolveClosesAnOpenPopUpOnly) {
  for (bool popOpen : {true, false}) {
    SCOPED_TRACE(popOpen);
    // The done key of the first pass is still saved during the second, so each pass needs a lock
    // name of its own.
    const std::string name = popOpen ? "M2_Plugs" : "M2_PlugsClosed";
    auto* lock = MakeLock<LockComputerConnection>(name, 2);
    for (int j = 0; j < 2; ++j) {
      lock->m_Socket.emplace_back(MakeTrigger(lock->gameObject(), "Socket" + std::to_string(j)));
      auto* inserted = MakeImage(lock->gameObject(), "Inserted" + std::to_string(j), 1);
      inserted->gameObject()->SetActive(false);
      lock->m_Inserted.emplace_back(inserted);
    }
    // Plug 0 fits socket 1 and plug 1 fits socket 0, so the socket with the plug's own number is
    // the wrong one.
    lock->m_Key = {1, 0};
    engine::GameObject* popGo = Element("Parent", popHolder->transform());
    auto* pop = popGo->AddComponent<CountingPop>();
    popGo->SetActive(popOpen);
    lock->m_ParPop = pop;
    lock->m_CompleteOperations.emplace_back(MakeOp(name + "Op"));
    Load(lock);
    engine::Transform* plug0 = lock->m_Triggers[0]->gameObject()->transform();
    Press(lock, 0);
    Advance(0.2);
    EXPECT_FLOAT_EQ(plug0->localScale().x, 1.3f);
    Press(lock, 0);
    EXPECT_EQ(lock->CurrentIndex, -1) << "a second tap deselects";
    EXPECT_FLOAT_EQ(plug0->localScale().x, 1);
    Press(lock, 0);
    lock->m_Socket[0]->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(lock->CurrentIndex, 0) << "a wrong socket keeps the plug selected";
    lock->m_Socket[1]->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(plug0->gameObject()->activeSelf());
    // Plug 0 went into socket 1, yet picture 0 shows: the inserted pictures go by plug, not by
    // socket.
    EXPECT_TRUE(lock->m_Inserted[0]->gameObject()->activeSelf());
    Press(lock, 1);
    lock->m_Socket[0]->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(DataMgr::IsDo(name));
    EXPECT_EQ(pop->closes, 0);
    Advance(1.05);
    EXPECT_EQ(pop->closes, popOpen ? 1 : 0);
    Advance(1.0);
    EXPECT_TRUE(DataMgr::IsDo(name + "Op")) << "the operations complete either way";
  }
}

}  // namespace
