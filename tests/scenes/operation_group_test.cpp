// Operation groups: completing on the last member, the restore when every member was done,
// no members, and the check that dies with its chapter.
#include "gamedata/game_data_manager.h"
#include "puzzles/lock_base.h"
#include "scenes/operation_base.h"
#include "scenes/operation_group.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using scenes_testing::SceneFixture;

// Builds one group with two operations, a lock and a door that starts hidden, then drives it
// through On_Complete and Init. Tests write the members' save keys straight to DataMgr, so the
// group learns of them only when it next checks. On_Complete starts a short delayed check, and the
// clock must be advanced before its result can be read; Init checks at once. A completion shows in
// the group's own key, in the door becoming active and, in play, in the event counter.
class OperationGroupTest : public SceneFixture {
 public:
  void SetUp() override {
    // The base goes first: the elements below hang under the chapter that it provides.
    SceneFixture::SetUp();
    a = MakeOp("M1_SwitchA");
    b = MakeOp("M1_SwitchB");
    lock = Element("Lock", chapter->transform())->AddComponent<LockBase>();
    lock->m_OpreationName = "M1_Lock";
    door = Element("Door", chapter->transform());
    // Hidden at the start, so an active door can only mean that the group applied its
    // m_ObjActiveTrue list.
    door->SetActive(false);
    group = Element("DoorGroup", chapter->transform())->AddComponent<OperationGroup>();
    group->m_OperationName = "M1_DoorGroup";
    group->m_OperationBase = {a, b};
    group->m_LockBase = {lock};
    group->m_ObjActiveTrue = {door};
    group->m_CompleteCall.m_CallBackEvent.AddListener([this] { ++events; });
  }

  OperationBase* a = nullptr;
  OperationBase* b = nullptr;
  LockBase* lock = nullptr;
  engine::GameObject* door = nullptr;
  OperationGroup* group = nullptr;
  int events = 0;
};

TEST_F(OperationGroupTest, TheLastMemberCompletesTheGroupAFifthOfATenthLater) {
  Give("M1_Oil");
  group->m_DeleteItemNames = {"M1_Oil", "M1_Teacup"};  // the missing one is ignored
  auto* anim = group->gameObject()->AddComponent<AnimationComponent>();
  AnimComInfo step;
  step.m_AnimType = AnimType::Scale;
  step.m_Trans = engine::RectTransform::Of(group->gameObject());
  step.m_Value = {2, 2, 1};
  // Half a second of scaling separates the moment the key is written from the moment the switches
  // and the event come, so the test can look in between.
  step.m_Time = 0.5f;
  anim->m_AnimInfos = {step};
  DataMgr::SaveDo("M1_SwitchA");
  DataMgr::SaveDo("M1_Lock");
  group->Init();
  EXPECT_TRUE(group->canCall);
  EXPECT_FALSE(door->activeSelf());

  group->On_Complete();
  // Five times the 0.02 s wait, so the check has run by now and found M1_SwitchB undone.
  Advance(0.1);
  EXPECT_FALSE(DataMgr::IsDo("M1_DoorGroup")) << "a member is still pending";
  EXPECT_TRUE(bag->HasItem("M1_Oil"));

  DataMgr::SaveDo("M1_SwitchB");
  group->On_Complete();
  // One step is shorter than the wait, so the key is still unwritten; the 0.05 s that follow carry
  // the clock past it.
  Step();
  EXPECT_FALSE(DataMgr::IsDo("M1_DoorGroup"));
  Advance(0.05);
  EXPECT_TRUE(DataMgr::IsDo("M1_DoorGroup")) << "written before the pipeline";
  EXPECT_FALSE(bag->HasItem("M1_Oil"));
  EXPECT_TRUE(GameBlocked());
  EXPECT_EQ(events, 0);
  Advance(0.3);
  EXPECT_TRUE(GameBlocked()) << "blocked while the sequence plays";
  // About 0.75 s have passed since the call, more than the 0.02 s wait plus the 0.5 s sequence.
  Advance(0.4);
  EXPECT_TRUE(door->activeSelf()) << "the switches after the sequence";
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(GameBlocked());

  // No test of its own key: every call that finds the members done completes again.
  group->On_Complete();
  Advance(0.7);
  EXPECT_EQ(events, 2);
}

TEST_F(OperationGroupTest, LoadedWithEveryMemberDoneItIsCompleteAtOnceAndNeverFiresItsEvent) {
  DataMgr::SaveDo("M1_SwitchA");
  DataMgr::SaveDo("M1_SwitchB");
  DataMgr::SaveDo("M1_Lock");
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  group->Init();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "DoorGroup的Group"));
  EXPECT_FALSE(group->canCall);
  EXPECT_TRUE(door->activeSelf());
  EXPECT_TRUE(DataMgr::IsDo("M1_DoorGroup")) << "its key is written at load";
  EXPECT_EQ(events, 0);
  group->On_Complete();
  Advance(0.2);
  EXPECT_EQ(events, 0) << "a replayed completion fires nothing";
  EXPECT_FALSE(GameBlocked());
}

TEST_F(OperationGroupTest, AGroupWithoutMembersIsCompleteAtLoad) {
  // With both lists empty no member is left undone, so Init takes the same path as with all
  // members done.
  group->m_OperationBase.clear();
  group->m_LockBase.clear();
  group->Init();
  EXPECT_FALSE(group->canCall);
  EXPECT_TRUE(door->activeSelf());
  EXPECT_TRUE(DataMgr::IsDo("M1_DoorGroup"));
}

TEST_F(OperationGroupTest, EveryMissingMemberIsLoggedAtEveryInitAndSkipped) {
  group->m_OperationBase.push_back(engine::Ref<OperationBase>());
  group->m_OperationBase.push_back(engine::Ref<OperationBase>());
  group->m_LockBase.push_back(LockRef());
  engine::LogCapture log;
  // Compares level and whole text, so other errors in the capture are not counted. The capture
  // spans both passes, hence the expected totals: 2 then 4 for operations, 1 then 2 for the lock.
  auto count = [&](const std::string& line) {
    size_t n = 0;
    for (const auto& l : log.Lines()) n += l.level == engine::LogLevel::Error && l.text == line;
    return n;
  };
  for (int init = 1; init <= 2; ++init) {
    SCOPED_TRACE(init);
    group->Init();
    EXPECT_EQ(count("OperationGroup DoorGroup: a member operation is missing"), 2u * init) << "each, each time";
    EXPECT_EQ(count("OperationGroup DoorGroup: a member lock is missing"), 1u * init);
    EXPECT_TRUE(group->canCall);
  }
}

TEST_F(OperationGroupTest, AChapterClosedWhileTheGroupsCheckWaitsWritesNothingIntoTheNext) {
  group->Init();
  // The next chapter's archive holds the members' keys: a check that outlived its chapter
  // would complete into it.
  GameDataManager::GetMissionDatas(2);
  DataMgr::SaveDo("M1_SwitchA");
  DataMgr::SaveDo("M1_SwitchB");
  DataMgr::SaveDo("M1_Lock");
  group->On_Complete();
  // Destroyed while the 0.02 s check is still pending; the pointer is then cleared because its
  // object is gone.
  engine::DestroyImmediate(chapter);
  chapter = nullptr;
  Advance(0.2);
  EXPECT_FALSE(DataMgr::IsDo("M1_DoorGroup"));
  EXPECT_FALSE(GameBlocked());
}

}  // namespace
