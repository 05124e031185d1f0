// Scene operations: the restore at load, the tap's done test, the pipeline in both orders,
// the item step that changes nothing when a step fails, and delayed calls that die with
// their chapter.
#include "engine/media/animator.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "scenes/operation_base.h"
#include "tests/scenes/scene_fixture.h"

// The tap every kind follows, with no sounds.
class TapTestOp : public OperationBase {
 public:
  // Two empty strings stand where a kind would name its sounds. Tests that need the tap's own
  // checks come through here; the others call DoCompleteTween or CompleteTween directly and start
  // the pipeline without those checks.
  void OnPointerClick(engine::PointerEventData&) override { TapComplete("", ""); }
};
QUORVAN_COMPONENT(TapTestOp, OperationBase);

namespace {

using scenes_testing::SceneFixture;

class OperationTest : public SceneFixture {
 public:
  // The qualified call is needed: this method hides the base template of the same name, so a plain
  // MakeOp<TapTestOp> would find this non-template and not compile.
  TapTestOp* MakeOp(const std::string& key) { return SceneFixture::MakeOp<TapTestOp>(key); }
  engine::Image* MakeImage(const std::string& name, float alpha) {
    auto* image = Element(name, chapter->transform())->AddComponent<engine::Image>();
    GameBase::SetAlpha(image, alpha);
    return image;
  }
  // A tween sequence of one 0.5 s move to x = 100 on the operation's object.
  engine::RectTransform* AddTween(OperationBase* op) {
    // The step moves the operation's own object, so the returned transform is what a test reads to
    // see how far the sequence has come: x is 0 before it, between 0 and 100 while it runs, 100 at
    // its end.
    auto* anim = op->gameObject()->AddComponent<AnimationComponent>();
    AnimComInfo step;
    step.m_AnimType = AnimType::Move;
    step.m_Trans = engine::RectTransform::Of(op->gameObject());
    step.m_Value = {100, 0, 0};
    step.m_Time = 0.5f;
    anim->m_AnimInfos = {step};
    return engine::RectTransform::Of(op->gameObject());
  }
  // An engine animation of 1 s on a film object of its own.
  AnimBase* AddEngineAnim(OperationBase* op) {
    engine::GameObject* film = Element(op->name() + "Film", chapter->transform());
    // The film is switched off before it gets its components, and playAutomatically is off as
    // well, so that it does not run until the operation plays it.
    film->SetActive(false);
    auto clip = engine::AnimationClip::Create("Film", 1);
    // The event sits at 1 s, the full length of the clip, so the end is not reported before the
    // whole clip has run.
    clip->AddEvent(1, "AnimEnd");
    auto* legacy = film->AddComponent<engine::Animation>();
    legacy->clip = clip;
    legacy->playAutomatically = false;
    auto* base = film->AddComponent<AnimBase>();
    op->gameObject()->AddComponent<EngineAnimComponent>()->m_Anim = base;
    return base;
  }
  void TapOp(OperationBase* op) {
    engine::PointerEventData e;
    op->OnPointerClick(e);
  }
  float Alpha(engine::Image* image) { return image->color.a; }
};

// The fade image, the switched object and the tween each start in their undone state, so every
// check after Init can be met only by the restore. No time is advanced in between, which is what
// proves that it happens at once.
TEST_F(OperationTest, ADoneOperationIsRestoredAtOnceAndATapOnlyLogs) {
  TapTestOp* op = MakeOp("M1_OpenDrawer");
  engine::Image* closed = MakeImage("Closed", 1);
  engine::GameObject* open = Element("Open", chapter->transform());
  open->SetActive(false);
  op->m_HideImages = {closed};
  op->m_ObjActiveTrue = {open};
  engine::RectTransform* moved = AddTween(op);
  // The flag has to be written before Init, because Init is where the saved value is turned into
  // the scene's state.
  DataMgr::SaveDo("M1_OpenDrawer");
  op->Init();
  EXPECT_FLOAT_EQ(Alpha(closed), 0) << "no fade at load";
  EXPECT_TRUE(open->activeSelf());
  EXPECT_FLOAT_EQ(moved->anchoredPosition().x, 100) << "the sequence stands at its end";

  // Opened by force so that the info line of the tap reaches the capture below.
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  TapOp(op);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "已经完成了:M1_OpenDrawer"));
  EXPECT_FALSE(GameBlocked()) << "nothing runs";
}

// Two readings of the same key are held apart here. IsDo and the rule conditions accept "2", while
// the restore and the tap's done test do not, so the operation can still be completed and its
// value then goes from "2" to "1".
TEST_F(OperationTest, AValueOfTwoCountsAsDoneForRulesButNotForTheTapOrTheRestore) {
  TapTestOp* op = MakeOp("M1_Lamp");
  engine::Image* dark = MakeImage("Dark", 1);
  op->m_HideImages = {dark};
  DataMgr::SaveDo("M1_Lamp", "2");
  op->Init();
  EXPECT_FLOAT_EQ(Alpha(dark), 1) << "shows its template state";
  EXPECT_TRUE(DataMgr::IsDo("M1_Lamp"));
  DeleteItem rule;
  rule.m_ItemName = "M1_Oil";
  rule.m_OperationCompletes = {op};
  EXPECT_TRUE(rule.ConditionsHold());

  TapOp(op);
  // Long enough for the zero-second call and the whole fade of the image, so alpha can be compared
  // with exactly 0.
  Advance(1.1);
  EXPECT_EQ(DataMgr::GetString("M1_Lamp", ""), "1") << "the tap completed it";
  EXPECT_FLOAT_EQ(Alpha(dark), 0) << "faded out";
}

// With no images, tweens, chats or items there is nothing to wait for, yet completion is still not
// immediate: until the next step the flag stays 0 and touch stays blocked. Code that calls
// CompleteTween must not expect the flag to be set on return.
TEST_F(OperationTest, TheEmptyOperationCompletesAfterOneZeroSecondCall) {
  TapTestOp* op = MakeOp("M1_Empty");
  op->Init();
  int events = 0, noSaveEvents = 0, callbacks = 0;
  op->m_CompleteCall.m_CallBackEvent.AddListener([&] { ++events; });
  op->m_NoSaveDataCompleteCall.m_CallBackEvent.AddListener([&] { ++noSaveEvents; });
  op->CompleteTween([&] {
    ++callbacks;
    EXPECT_EQ(op->m_Value(), 1) << "the callback runs after the flag is written";
  });
  EXPECT_EQ(op->m_Value(), 0);
  EXPECT_TRUE(GameBlocked());
  Step();
  EXPECT_EQ(op->m_Value(), 1);
  EXPECT_EQ(DataMgr::GetString("M1_Empty", ""), "1");
  EXPECT_EQ(events, 1);
  EXPECT_EQ(noSaveEvents, 1);
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(GameBlocked());
}

// The times are chosen around the 0.5 s move. After one step and 0.3 s it is under way, so x lies
// between 0 and 100 and the flag is still 0; another 0.3 s makes over 0.6 s, so the move has ended
// and the flag is written.
TEST_F(OperationTest, SwitchesFirstPlaysOnlyTheTweenSequenceAfterTheSwitches) {
  TapTestOp* op = MakeOp("M1_First");
  engine::Image* hide = MakeImage("Hide", 1);
  op->m_HideImages = {hide};
  op->isTweenFirstRun = true;
  engine::RectTransform* moved = AddTween(op);
  AnimBase* film = AddEngineAnim(op);
  op->Init();
  op->DoCompleteTween();
  EXPECT_TRUE(engine::Tweens::IsTweening(engine::TweenTarget(hide))) << "the switches start at once";
  Step();
  EXPECT_FALSE(film->isPlaying) << "the engine animation is left out";
  Advance(0.3);
  EXPECT_GT(moved->anchoredPosition().x, 0);
  EXPECT_LT(moved->anchoredPosition().x, 100);
  EXPECT_EQ(op->m_Value(), 0);
  Advance(0.3);
  EXPECT_FLOAT_EQ(moved->anchoredPosition().x, 100);
  EXPECT_EQ(op->m_Value(), 1);
}

// Timeline: the film runs from 0 to 1 s and the move takes the next 0.5 s. The check at 0.5 s
// falls in the middle of the film; at 1.1 s the film is over and the move has run for about 0.1 s.
TEST_F(OperationTest, AnimationsFirstPlayTheEngineAnimationThenTheTweensThenTheSwitches) {
  TapTestOp* op = MakeOp("M1_Anim");
  engine::GameObject* shown = Element("Shown", chapter->transform());
  shown->SetActive(false);
  engine::GameObject* before = Element("Before", chapter->transform());
  before->SetActive(false);
  op->m_ObjActiveTrue = {shown};
  op->m_AnimBeforAction.m_ObjActiveTrue = {before};
  engine::RectTransform* moved = AddTween(op);
  AnimBase* film = AddEngineAnim(op);
  op->Init();
  op->DoCompleteTween();
  EXPECT_TRUE(before->activeSelf()) << "switched before the animations";
  EXPECT_TRUE(film->isPlaying);
  EXPECT_TRUE(UIBlocked()) << "the engine animation blocks the interface";
  Advance(0.5);
  EXPECT_FLOAT_EQ(moved->anchoredPosition().x, 0) << "the tweens wait for the engine animation";
  EXPECT_FALSE(shown->activeSelf());
  Advance(0.6);
  EXPECT_FALSE(film->isPlaying);
  EXPECT_GT(moved->anchoredPosition().x, 0);
  EXPECT_FALSE(shown->activeSelf()) << "the switches wait for the tweens";
  // Stepping frame by frame stops on the very frame of the switches, so the flag can still be seen
  // at 0 before the last call. The limit of 60 keeps a pipeline that never gets there from hanging
  // the test; the assertion then reports it.
  for (int i = 0; i < 60 && !shown->activeSelf(); ++i) Step();
  ASSERT_TRUE(shown->activeSelf());
  EXPECT_FLOAT_EQ(moved->anchoredPosition().x, 100);
  EXPECT_EQ(op->m_Value(), 0) << "one 0 s call after the switches";
  Step();
  EXPECT_EQ(op->m_Value(), 1);
  EXPECT_FALSE(GameBlocked());
  EXPECT_FALSE(UIBlocked());
}

TEST_F(OperationTest, ChatsBeforeAndAfterAreRecordedAndAMissingOneGoesOnAtOnce) {
  TapTestOp* op = MakeOp("M1_Talk");
  engine::GameObject* shown = Element("Shown", chapter->transform());
  shown->SetActive(false);
  op->m_ObjActiveTrue = {shown};
  op->m_BeforChat = "1_001";
  op->m_EndChat = "no_such_paragraph";
  op->Init();
  op->DoCompleteTween();
  ASSERT_TRUE(Window_Chat::isOpen);
  EXPECT_FALSE(shown->activeSelf()) << "the scene waits for the chat";
  // Closing the window drives the pipeline on by itself: the chat is recorded under "WatchChat"
  // plus its id and the switches are made inside this call, with no step in between.
  WindowManager::Instance()->FindWindow(WindowName::Window_Chat)->Close();
  EXPECT_TRUE(DataMgr::IsDo("WatchChat1_001"));
  EXPECT_TRUE(shown->activeSelf());
  Step();
  EXPECT_EQ(root().m_TopText->text, "没有对话_ID:no_such_paragraph");
  EXPECT_EQ(op->m_Value(), 1) << "a missing paragraph goes on at once";
}

// The bag starts with the oil and the teacup. The deletion list takes the oil, m_IsUseDelete takes
// the teacup, and the two new items are left in list order. The teacup was never selected, which
// shows that DoCompleteTween does not ask for the selection as a tap does.
TEST_F(OperationTest, CompletingGivesAndTakesItemsAndResetsTheOtherKey) {
  Give("M1_Oil");
  Give("M1_Teacup");
  TapTestOp* op = MakeOp("M1_Fill");
  op->m_GetItemNames = {"M1_SpareKey", "M1_Note"};
  op->m_DeleteItemNames = {"M1_Oil"};
  op->m_SelectItem.m_ItemName = "M1_Teacup";
  op->m_SelectItem.m_IsUseDelete = true;
  op->m_DeleteOperationName = "M1_Other";
  DataMgr::SaveDo("M1_Other");
  op->Init();
  op->DoCompleteTween();
  Step();
  EXPECT_EQ(op->m_Value(), 1);
  // The other operation's key is set back to "0", not removed.
  EXPECT_EQ(DataMgr::GetString("M1_Other", ""), "0");
  EXPECT_EQ(GameDataManager::GetArcBagItems(), (std::vector<std::string>{"M1_SpareKey", "M1_Note"}));
  EXPECT_EQ(bag->m_SelectedItem(), bag->GetItemByName("M1_SpareKey")) << "a Normal item given with its hint";
}

// Mend: the item step checks every step first, so a failing one changes nothing and a retry
// gives every item once.
TEST_F(OperationTest, TheSecondOfThreeDeletionsMissingLeavesBagAndKeyUntouched) {
  Give("M1_Oil");
  Give("M1_Lamp");
  TapTestOp* op = MakeOp("M1_Mix");
  op->m_GetItemNames = {"M1_LitLamp"};
  // The missing item stands between two that are present. Deleting as it goes would already have
  // taken the oil when the spare key fails, so this order is what shows that nothing is touched
  // until all is checked.
  op->m_DeleteItemNames = {"M1_Oil", "M1_SpareKey", "M1_Lamp"};
  op->Init();
  int noSave = 0;
  op->m_NoSaveDataCompleteCall.m_CallBackEvent.AddListener([&] { ++noSave; });
  engine::LogCapture log;
  op->DoCompleteTween();
  Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有对应要删除的道具:M1_SpareKey"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "获得||删除道具失败! 当前操作不保存!"));
  // This event fires on a failed item step too, so a listener cannot take it as a sign that the
  // operation was saved.
  EXPECT_EQ(noSave, 1);
  EXPECT_EQ(op->m_Value(), 0);
  EXPECT_FALSE(GameBlocked()) << "touch released after a failure";
  EXPECT_EQ(GameDataManager::GetArcBagItems(), (std::vector<std::string>{"M1_Oil", "M1_Lamp"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"M1_Oil", "M1_Lamp", "", "", "", ""}));

  Give("M1_SpareKey");
  // The same operation is completed again without another Init, so a failed round must leave it
  // ready to run. All three items are now there and go, and the lit lamp comes in once.
  op->DoCompleteTween();
  Step();
  EXPECT_EQ(op->m_Value(), 1);
  EXPECT_EQ(GameDataManager::GetArcBagItems(), std::vector<std::string>{"M1_LitLamp"}) << "given once";
}

TEST_F(OperationTest, AnItemToGetThatTheTableLacksChangesNothing) {
  Give("M1_Oil");
  TapTestOp* op = MakeOp("M1_Bad");
  // The valid item comes first, so a note in the bag afterwards would mean that giving began
  // before the whole list was checked.
  op->m_GetItemNames = {"M1_Note", "Item9_Unknown"};
  op->m_DeleteItemNames = {"M1_Oil"};
  op->Init();
  engine::LogCapture log;
  op->DoCompleteTween();
  Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有对应要获得的道具:Item9_Unknown"));
  EXPECT_EQ(op->m_Value(), 0);
  EXPECT_EQ(GameDataManager::GetArcBagItems(), std::vector<std::string>{"M1_Oil"});
}

TEST_F(OperationTest, ARuleRepeatedInTheListsCountsEachDeletion) {
  Give("M1_Oil");
  TapTestOp* op = MakeOp("M1_Twice");
  // Each entry looked at alone would pass, since the bag does hold an oil. Counted together the
  // list needs two and the bag has one, so the step fails and the oil stays.
  op->m_DeleteItemNames = {"M1_Oil", "M1_Oil"};
  op->Init();
  op->DoCompleteTween();
  Step();
  EXPECT_EQ(op->m_Value(), 0) << "one oil cannot be deleted twice";
  EXPECT_TRUE(bag->HasItem("M1_Oil"));
}

// A rule whose conditions hold but whose item is gone fails the completion, every time.
TEST_F(OperationTest, ARuleWhoseItemIsGoneFailsEveryCompletionWithAnError) {
  Give("M1_Teacup");
  TapTestOp* op = MakeOp("M1_Rule");
  DeleteItem gone;
  gone.m_ItemName = "M1_Oil";
  gone.m_KeyCompletes = {"M1_Key"};
  DeleteItem present;
  present.m_ItemName = "M1_Teacup";
  present.m_KeyCompletes = {"M1_Key"};
  DeleteItem notYet;
  notYet.m_ItemName = "M1_Teacup";
  notYet.m_KeyCompletes = {"M1_NotDone"};
  // With M1_Key done, the first rule applies and fails for want of the oil. The second applies and
  // could take the teacup, but must not once another step fails. The third does not apply, as its
  // key is not done.
  op->m_DeleteItems = {gone, present, notYet};
  op->m_SelectItem.m_ItemName = "M1_Lamp";
  op->m_SelectItem.m_IsUseDelete = true;  // not in the bag: ignored
  DataMgr::SaveDo("M1_Key");
  op->Init();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // A new capture for each round, so the errors of the first cannot satisfy the checks of the
    // second.
    engine::LogCapture log;
    op->DoCompleteTween();
    Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有对应要删除的道具:M1_Oil"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "获得||删除道具失败! 当前操作不保存!"));
    EXPECT_EQ(op->m_Value(), 0) << "nothing saved";
    EXPECT_TRUE(bag->HasItem("M1_Teacup")) << "a failing step changes nothing in the bag";
    EXPECT_FALSE(GameBlocked()) << "touch is given back";
  }
}

TEST_F(OperationTest, TheItemTestShowsTheTipForAMissingOrAWrongItem) {
  TapTestOp* op = MakeOp("M1_Door");
  op->m_SelectItem.m_ItemName = "M1_SpareKey";
  op->m_SelectItem.m_NoSelectItemTextID = "tip_none";
  op->m_SelectItem.m_FailedTopTextId = "tip_wrong";
  op->Init();
  BagItem* key = Give("M1_SpareKey");
  BagItem* oil = Give("M1_Oil");

  // Both items are in the bag but none is selected, so the tap answers with the tip for no
  // selection. With the oil selected it gives the other tip, and neither tap leaves touch blocked.
  TapOp(op);
  EXPECT_EQ(root().m_TopText->text, "tip_none");
  Tap(oil);
  TapOp(op);
  EXPECT_EQ(root().m_TopText->text, "tip_wrong");
  EXPECT_FALSE(GameBlocked());
  Tap(key);
  EXPECT_TRUE(op->IsItemSelect(false));
  TapOp(op);
  EXPECT_TRUE(GameBlocked()) << "the right item runs the pipeline";
  Step();
  EXPECT_EQ(op->m_Value(), 1);
}

// ---- delayed calls die with their chapter ----

TEST_F(OperationTest, AChapterClosedWhileTheZeroSecondCallWaitsWritesNothingIntoTheNext) {
  TapTestOp* op = MakeOp("M1_Pending");
  op->m_GetItemNames = {"M1_Oil"};
  op->Init();
  op->DoCompleteTween();
  // The chapter closes and the next one opens before the call's frame comes.
  engine::DestroyImmediate(chapter);
  chapter = nullptr;
  // The next chapter's data must be current before time moves on; a call that outlived its chapter
  // would then write its flag and its oil there, where the checks look. The last check loads
  // chapter 1 again to see that the flag did not land there either.
  GameDataManager::GetMissionDatas(2);
  DataMgr::SetNowChapter(2);
  Advance(0.5);
  EXPECT_FALSE(DataMgr::HaveKey("M1_Pending"));
  EXPECT_TRUE(GameDataManager::GetArcBagItems().empty());
  GameDataManager::GetMissionDatas(1);
  EXPECT_FALSE(DataMgr::HaveKey("M1_Pending"));
}

TEST_F(OperationTest, ADelayedCallOfAGameplayObjectIsDroppedWithIt) {
  GameBase* obj = Element("Obj", chapter->transform())->AddComponent<GameBase>();
  int ran = 0;
  obj->DelayStart(0.2f, [&] { ++ran; });
  engine::Destroy(obj->gameObject());
  Advance(0.5);
  EXPECT_EQ(ran, 0);
  // The counterpart: the same delay on an object that stays alive does run. Both calls share one
  // counter, so a final 1 also shows that the dropped call did not come late.
  GameBase* other = Element("Other", root().m_MissionPanel.Get())->AddComponent<GameBase>();
  other->DelayStart(0.2f, [&] { ++ran; });
  Advance(0.5);
  EXPECT_EQ(ran, 1);
}

}  // namespace

namespace {

// The name is looked up in order: the first given item that has a text, then the object's own name
// as a text id, then nothing. For Shelf, NoSuchItem has no text and is passed over, so M1_Oil
// names it.
TEST_F(OperationTest, APictureLessObjectIsNamedByItsItemOrItsOwnTextAndNeverByItsObjectName) {
  struct Case {
    const char* object;
    std::vector<std::string> gives;
    bool onChild;       // the picture is a child of the operation's object
    const char* shows;  // the language text's id, or "" for nothing
  };
  const Case cases[] = {
      {"M1_Lamp", {"M1_Lamp"}, false, "M1_Lamp"},           // the item it gives
      {"Shelf", {"NoSuchItem", "M1_Oil"}, true, "M1_Oil"},  // the first item with a text
      {"M1_End", {}, false, "M1_End"},                      // the table names the object itself
      {"Bell", {}, false, ""},                              // no text: nothing, not "Bell"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    auto* op = Element(c.object, chapter->transform())->AddComponent<OperationBase>();
    op->m_GetItemNames = c.gives;
    // When the picture is a child, DisplayName has to find the operation on its parent.
    engine::GameObject* picture = c.onChild ? Element("Picture", op->gameObject()->transform()) : op->gameObject();
    const std::string expected = *c.shows ? LanguageManager::Instance()->GetText(c.shows) : std::string();
    // Opened after the expected text is fetched, so that a warning from that lookup is not counted
    // against DisplayName.
    engine::LogCapture log;
    EXPECT_EQ(OperationBase::DisplayName(*picture), expected);
    // Guards the cases where object name and text id are the same, such as M1_Lamp: the result
    // must be the text, not the id handed back.
    EXPECT_NE(OperationBase::DisplayName(*picture), c.object);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "asked every frame, it logs nothing";
  }
  EXPECT_EQ(OperationBase::DisplayName(*Element("Plain", chapter->transform())), "") << "no operation, no name";
}

}  // namespace
