// Operations that deliver to the phone: the delivery sound, the remind chats, the street
// advert's closing chat, the phone bag pop-up, and nothing delivered when the items fail.
#include "gamedata/game_data_manager.h"
#include "phone/phone_mail_window.h"
#include "scenes/phone_bag_pop.h"
#include "scenes/phone_operation.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using scenes_testing::SceneFixture;

// Checks phone operations by setting their fields, initialising them, tapping them through a bare
// click event and stepping frames. The results are read back from the operation's value, the log
// of one-shot sounds and the stored clues, mails and chat keys. The sound log and the saved data
// outlive a loop pass, so the loops clear the log, vary the operation's key or put back what they
// gave. The last test follows the bag pop-up instead, from its initialisation to the item it
// removes on closing.
class PhoneOperationsTest : public SceneFixture {
 public:
  // The log is cleared last, so sounds made while the scene and the phone are set up never enter
  // the counts.
  void SetUp() override {
    SceneFixture::SetUp();
    bag->m_Phone.As<Window_Phone>()->InitMissisonInfo("1001", "");
    audio().ClearLog();
  }
  engine::AudioSystem& audio() { return world().Service<engine::AudioSystem>(); }
  // Counts from the last ClearLog, so an exact expectation holds only if the log was emptied just
  // before the tap under test.
  size_t Played(const std::string& clip) { return audio().Count(engine::AudioAction::PlayOneShot, clip); }
  void TapOp(engine::IPointerClickHandler* op) {
    engine::PointerEventData e;
    op->OnPointerClick(e);
  }
  // Does nothing when no chat window is found, so a caller that relies on a chat having been shown
  // asserts that first.
  void CloseChat() {
    if (WindowBase* chat = WindowManager::Instance()->FindWindow(WindowName::Window_Chat)) chat->Close();
  }
};

TEST_F(PhoneOperationsTest, CluesPlayTheirSoundOrSound165AndMailsAndChatsSound157) {
  struct Row {
    const char* soundName;
    bool clues;
    const char* expected;  // the delivery sound of the operation itself, or ""
  };
  for (const Row& row : {Row{"", true, "sound_165"}, Row{"sound_149", true, "sound_149"}, Row{"", false, ""}}) {
    SCOPED_TRACE(std::string("sound \"") + row.soundName + "\", clues " + (row.clues ? "yes" : "no"));
    audio().ClearLog();
    // The key differs per row (P_DeliverC, P_Deliversound_149C, P_Deliver), so a value of 1 comes
    // from this row's own tap and not from one saved earlier.
    auto* op = MakeOp<PhoneOperation>(std::string("P_Deliver") + row.soundName + (row.clues ? "C" : ""));
    op->m_SoundName = row.soundName;
    if (row.clues) op->m_GetClues = {"1_1"};
    op->m_GetMail = {"1_005"};
    op->Init();
    TapOp(op);
    Step(2);
    EXPECT_EQ(op->m_Value(), 1);
    // A named sound replaces the default instead of joining it: the sound_149 row expects no
    // sound_165, and so does the row without clues.
    EXPECT_EQ(Played("sound_165"), std::string(row.expected) == "sound_165" ? 1u : 0u);
    if (std::string(row.expected) == "sound_149") {
      EXPECT_EQ(Played("sound_149"), 1u);
    }
    // The same mail is delivered in all three rows and its sound is still expected once per row,
    // so a mail already held does not silence it.
    EXPECT_EQ(Played("sound_157"), 1u) << "the mail's own sound";
    EXPECT_TRUE(GameDataManager::HasMailByName("1_005"));
    // The window is closed if the delivery left it open, so the next row's tap starts from the
    // plain scene.
    if (WindowBase* cw = WindowManager::Instance()->FindWindow(WindowName::Window_CW)) cw->Close();
  }
  EXPECT_TRUE(GameDataManager::HaveClue("1_1"));
}

TEST_F(PhoneOperationsTest, TwoChatsWithARemindIdPlayTheRemindChatTwiceASecondAfterDelivery) {
  auto* op = MakeOp<PhoneOperation>("P_Chats");
  op->m_GetPhoneChat = {"1_002", "1_003"};
  // A paragraph the table lacks: each start logs once and goes on at once.
  op->m_RemindChatID = "9_remind";
  op->Init();
  engine::LogCapture log;
  TapOp(op);
  Step();
  EXPECT_EQ(op->m_Value(), 1);
  // Two chats delivered together give one sound apiece.
  EXPECT_EQ(Played("sound_157"), 2u);
  EXPECT_TRUE(UIBlocked()) << "the interface waits for the reminders";
  Advance(0.9);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "=====没有对话ID=====:9_remind"));
  // 0.9 + 0.2 s brings the clock past the one-second wait; the check before it shows that nothing
  // started early.
  Advance(0.2);
  // Contains only tells whether a line is there, so the lines are counted to prove one reminder
  // per chat.
  size_t reminders = 0;
  for (const auto& line : log.Lines())
    if (line.text.find("=====没有对话ID=====:9_remind") != std::string::npos) ++reminders;
  EXPECT_EQ(reminders, 2u);
  EXPECT_FALSE(UIBlocked());
}

TEST_F(PhoneOperationsTest, TheStreetAdvertEndsWithOneChatBeforeItsFlagAndAnotherAfter) {
  // The unflagged pass has to run first, because P_Flag stays saved for the rest of the test.
  for (bool flagged : {false, true}) {
    SCOPED_TRACE(flagged ? "flag done" : "flag undone");
    const std::string key = flagged ? "P_AdAfter" : "P_AdBefore";
    auto* op = MakeOp<StreetAdPhoneOp>(key);
    op->m_FlagOp = "P_Flag";
    op->m_UnCompleteChat = "1_001";
    op->m_CompleteChat = "1_003";
    if (flagged) DataMgr::SaveDo("P_Flag");
    op->Init();
    TapOp(op);
    Step(2);
    EXPECT_EQ(op->m_EndChat, flagged ? "1_003" : "1_001");
    ASSERT_TRUE(Window_Chat::isOpen);
    // The watched key is expected as soon as the chat closes, the operation's own value only after
    // another step.
    CloseChat();
    EXPECT_TRUE(DataMgr::IsDo(flagged ? "WatchChat1_003" : "WatchChat1_001"));
    Step();
    EXPECT_EQ(op->m_Value(), 1);
  }
}

// Mend: the deliveries wait for the item step's check, so a failing one delivers nothing.
TEST_F(PhoneOperationsTest, AFailingItemStepDeliversNothing) {
  auto* op = MakeOp<PhoneOperation>("P_Fails");
  op->m_GetClues = {"1_1"};
  op->m_GetMail = {"1_005"};
  op->m_DeleteItemNames = {"M1_Oil"};  // not in the bag
  op->Init();
  engine::LogCapture log;
  TapOp(op);
  Step(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "获得||删除道具失败! 当前操作不保存!"));
  // The value stays 0, which is what lets the same operation be tapped again below.
  EXPECT_EQ(op->m_Value(), 0);
  EXPECT_FALSE(GameDataManager::HaveClue("1_1"));
  EXPECT_FALSE(GameDataManager::HasMailByName("1_005"));
  EXPECT_EQ(Played("sound_165"), 0u);

  // With the missing item supplied, the second tap goes through and delivers the clue that was
  // held back, without a new Init.
  Give("M1_Oil");
  TapOp(op);
  Step(2);
  EXPECT_EQ(op->m_Value(), 1);
  EXPECT_TRUE(GameDataManager::HaveClue("1_1"));
}

TEST_F(PhoneOperationsTest, AWrongItemPlaysTheFailSoundOrTheButton) {
  for (const char* fail : {"", "sound_156"}) {
    SCOPED_TRACE(fail);
    audio().ClearLog();
    auto* op = MakeOp<PhoneOperation>("P_Wrong");
    op->m_SelectItem.m_ItemName = "M1_SpareKey";
    op->m_FailSoundName = fail;
    op->m_GetMail = {"1_005"};
    op->Init();
    Tap(Give("M1_Oil"));
    // Cleared a second time because giving and selecting the oil may make sounds too; only the
    // operation's own tap should count.
    audio().ClearLog();
    TapOp(op);
    EXPECT_EQ(Played(*fail ? fail : "button"), 1u);
    EXPECT_FALSE(GameDataManager::HasMailByName("1_005"));
    // Taken out again so that the next pass gives and selects a fresh item.
    bag->DeleteItem("M1_Oil");
  }
}

TEST_F(PhoneOperationsTest, ThePhoneBagPopUpInitialisesEveryEntryAndTakesItsItemWhenItsKeysAreDone) {
  struct Row {
    std::vector<std::string> keys;
    bool keysDone;
    bool removed;
  };
  // No keys means the item goes unconditionally; a listed key keeps it until that key is done.
  for (const Row& row : {Row{{}, false, true}, Row{{"P_Read"}, false, false}, Row{{"P_Read"}, true, true}}) {
    SCOPED_TRACE(row.keys.empty() ? "no keys" : (row.keysDone ? "keys done" : "keys undone"));
    // P_Read is written in every row, undone as "0", because a value left by another row would
    // change the outcome.
    DataMgr::SaveDo("P_Read", row.keysDone ? "1" : "0");
    Give("M1_Letter");
    auto* pop = Element("PhonePop", chapter->transform())->AddComponent<PhoneBagPop>();
    pop->m_DeleteNeedOp = row.keys;
    auto* a = Element("A", chapter->transform())->AddComponent<GameBase>();
    auto* b = Element("B", chapter->transform())->AddComponent<GameBase>();
    auto* inner = Element("Inner", chapter->transform())->AddComponent<PopBase>();
    pop->m_InitOp = {a, b};
    pop->m_InitPop = {inner};
    pop->Init(std::vector<std::string>{"M1_Letter"});
    EXPECT_TRUE(a->m_Init);
    EXPECT_TRUE(b->m_Init);
    EXPECT_NE(inner->m_InitTransform.Get(), nullptr) << "the pop-up list initialised too";
    pop->Close();
    // Removal is looked at after Close, in the bag window here and in the saved data next, since
    // the two are separate records.
    EXPECT_EQ(!bag->HasItem("M1_Letter"), row.removed);
    EXPECT_EQ(!GameDataManager::HaveBagItem("M1_Letter"), row.removed) << "saved";
    // Clears the letter that the undone row leaves behind, so the next row starts with one it gave
    // itself.
    bag->DeleteItem("M1_Letter");
    // Destroyed at once and not at the end of a frame, so no element of the same name is left when
    // the next row builds its own.
    for (engine::Component* c : std::initializer_list<engine::Component*>{pop, a, b, inner})
      engine::DestroyImmediate(c->gameObject());
  }
}

}  // namespace
