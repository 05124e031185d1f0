// The scene's chat components: a tapped paragraph, a paragraph when a lock is solved, and a
// paragraph with a top tip.
#include <optional>

#include "tests/phone/chat_fixture.h"
#include "phone/component_charge_chat.h"
#include "phone/component_lock_chat.h"
#include "phone/component_tip_chat.h"
#include "puzzles/lock_base.h"

namespace {

using phone_testing::ChatFixture;

// Tests the three scene components that start a dialogue: one on a tap, one when a watched lock
// opens, one on a tap together with a top tip. The fixture closes the title window and builds a
// chapter-sized element, under which each test puts its own objects. A test sets a component's
// fields, taps or opens the lock, steps a frame and looks at whether the dialogue window is shown.
// What was watched or tipped is kept in saved marks that outlive the objects, so table rows
// reusing a paragraph must reset its mark first.
class ChatComponentsTest : public ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    // A chapter plays with the title window closed; it would cover the scene.
    WindowManager::Instance()->CloseWindow(WindowName::Window_Start);
    chapter = Element("Mission1", root().m_MissionPanel.Get(), {640, 1136});
  }
  // A tappable scene element.
  engine::GameObject* Thing(const std::string& name) {
    engine::GameObject* go = Element(name, chapter->transform(), {200, 200});
    go->AddComponent<engine::Image>();
    return go;
  }
  // The assertion sits in a void helper, so a failed tap ends only this helper; the calling test
  // still runs on to its next check.
  void TapOn(engine::GameObject* go) { ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(go)); }
  // Whether the tap started a dialogue; it is then played to its end.
  bool PlayedAndEnded() {
    // The check comes one frame after the tap. When nothing is shown it returns false without
    // tapping, so a refused tap leaves the scene as it was.
    Step();
    if (!Shown()) return false;
    TapThrough();
    return true;
  }

  engine::GameObject* chapter = nullptr;
};

TEST_F(ChatComponentsTest, ChargeChatPlaysOnceWhenSavedAndOnEveryTapWhenNot) {
  struct Row {
    const char* what;
    std::optional<bool> save;  // unset: the content leaves the field out
    std::vector<bool> plays;
  };
  for (const Row& row : {Row{"saved", true, {true, false, false}}, Row{"not saved", false, {true, true, true}},
                         Row{"left out: saved", std::nullopt, {true, false, false}}}) {
    SCOPED_TRACE(row.what);
    // All rows use T_two, and the first leaves it marked as watched. Without this reset the "not
    // saved" row would start from that mark and not from an unwatched paragraph.
    DataMgr::SaveDo("WatchChatT_two", "0");
    engine::GameObject* go = Thing("Poster");
    auto* charge = go->AddComponent<ComponentChargeChat>();
    charge->m_ParagraphId = "T_two";
    // An unset row never touches the field, so the component's own default is what gets tested.
    // The later value_or(true) expects that default to save: one play, then two taps without one.
    if (row.save) charge->m_IsSave = *row.save;
    for (size_t tap = 0; tap < row.plays.size(); ++tap) {
      SCOPED_TRACE(tap);
      TapOn(go);
      EXPECT_EQ(PlayedAndEnded(), row.plays[tap]);
    }
    EXPECT_EQ(Watched("T_two"), row.save.value_or(true));
    EXPECT_FALSE(Window_Chat::isOpen) << "a tapped paragraph is no StartChat dialogue";
    // The next row puts a new Poster of the same size under the same chapter, so the old one has
    // to be gone at once, or two objects would compete for the tap.
    engine::DestroyImmediate(go);
  }
}

TEST_F(ChatComponentsTest, TipChatTapsFollowTheirRules) {
  struct Row {
    const char* what;
    std::string chat;
    bool save, saveTip;
    std::string tip;
    // Per tap: whether the paragraph plays and whether the tip shows.
    std::vector<std::pair<bool, bool>> taps;
    bool stopsTakingTaps;
  };
  for (const Row& row : {
           Row{"no paragraph: the tip only", "", true, false, "tipA", {{false, true}, {false, true}}, false},
           Row{"saved with a tip: paragraph and tip, then the tip only",
               "T_two",
               true,
               false,
               "tipA",
               {{true, true}, {false, true}, {false, true}},
               false},
           Row{"saved without a tip: the paragraph, then no more taps",
               "T_two",
               true,
               false,
               "",
               {{true, false}},
               true},
           Row{"not saved: the paragraph and tip every time",
               "T_two",
               false,
               true,
               "tipA",
               {{true, true}, {true, true}},
               false},
       }) {
    SCOPED_TRACE(row.what);
    DataMgr::SaveDo("WatchChatT_two", "0");
    // Both marks are reset, since the last row saves the tip and the earlier ones must be seen not
    // to.
    DataMgr::SaveDo("WatchtipA", "0");
    engine::GameObject* go = Thing("Note");
    auto* tip = go->AddComponent<ComponentTipChat>();
    tip->m_FirstChatId = row.chat;
    tip->m_IsSave = row.save;
    tip->m_IsSaveTip = row.saveTip;
    tip->m_NextTopTipId = row.tip;
    for (size_t i = 0; i < row.taps.size(); ++i) {
      SCOPED_TRACE(i);
      // Emptied before every tap, so that a "tipA" left by the tap before cannot pass for a new
      // tip.
      root().m_TopText->text = "";
      TapOn(go);
      // The tip is read before PlayedAndEnded steps a frame, so it has to appear with the tap
      // itself. The label is expected to hold the tip's id.
      EXPECT_EQ(root().m_TopText->text == "tipA", row.taps[i].second);
      EXPECT_EQ(PlayedAndEnded(), row.taps[i].first);
    }
    // A component that has nothing left to give turns off its image's raycastTarget. Only the
    // saved row without a tip gets there; with "tipA" set, the object still answers with the tip.
    EXPECT_EQ(go->GetComponent<engine::Image>()->raycastTarget, !row.stopsTakingTaps);
    // In the first row m_IsSave is true but there is no paragraph, so no mark may appear: true &&
    // !true gives false.
    EXPECT_EQ(Watched("T_two"), row.save && !row.chat.empty());
    EXPECT_EQ(DataMgr::IsDo("WatchtipA"), row.saveTip);
    engine::DestroyImmediate(go);
  }
}

TEST_F(ChatComponentsTest, TipChatSavesItsTipOnce) {
  auto* tip = Thing("Note")->AddComponent<ComponentTipChat>();
  tip->m_NextTopTipId = "tipB";
  tip->m_IsSaveTip = true;
  // The mark is set to 2 so that a second save shows: writing a plain 1 over it would change the
  // number read back below.
  DataMgr::SaveDo("WatchtipB", "2");
  tip->ShowTopTip();
  EXPECT_EQ(DataMgr::GetInt("WatchtipB", 0), 2) << "already done: not written again";
  EXPECT_EQ(root().m_TopText->text, "tipB");
}

class LockChatTest : public ChatComponentsTest {
 protected:
  void SetUp() override {
    ChatComponentsTest::SetUp();
    lock = Element("Lock", chapter->transform())->AddComponent<LockBase>();
  }
  ComponentLockChat* Watcher(bool active) {
    engine::GameObject* go = engine::GameObject::Create("Watcher", chapter);
    // The object is inactive while the component is added, so that m_Lock and m_ParagraphId are
    // set before it is first enabled. Added to an active object, it would find no lock, log a
    // fault and disable itself.
    go->SetActive(false);
    auto* watcher = go->AddComponent<ComponentLockChat>();
    watcher->m_Lock = lock;
    watcher->m_ParagraphId = "T_two";
    go->SetActive(active);
    return watcher;
  }
  LockBase* lock = nullptr;
};

TEST_F(LockChatTest, ALockSolvedWhileWatchedPlaysInThatFramesCheck) {
  ComponentLockChat* watcher = Watcher(true);
  // Several frames with the lock closed show that the watch goes on and neither plays nor ends
  // early.
  Step(3);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(watcher->enabled());
  lock->m_LockOpend = true;
  Step();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(chat()->m_ParagraphId, "T_two");
  EXPECT_FALSE(watcher->enabled()) << "the watch ends";
  TapThrough();
  EXPECT_TRUE(Watched("T_two"));
  // Enabling it again meets a lock that is already open. That must count as solved earlier, not as
  // a change to react to.
  watcher->SetEnabled(true);
  Step(2);
  EXPECT_FALSE(Shown()) << "enabled again with the lock open: nothing";
  EXPECT_FALSE(watcher->enabled());
}

TEST_F(LockChatTest, ALockSolvedBeforeEnablingPlaysNothing) {
  // The lock opens before the watcher becomes active, so the component is expected to be disabled
  // as soon as Watcher returns, before any frame has run.
  lock->m_LockOpend = true;
  ComponentLockChat* watcher = Watcher(true);
  EXPECT_FALSE(watcher->enabled());
  Step(3);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Watched("T_two"));
}

TEST_F(LockChatTest, AMissingLockIsLoggedAndTheComponentDisablesItself) {
  engine::GameObject* go = engine::GameObject::Create("Watcher", chapter);
  go->SetActive(false);
  auto* watcher = go->AddComponent<ComponentLockChat>();
  watcher->m_ParagraphId = "T_two";
  // The capture starts before the activation, because the fault is logged while SetActive runs.
  engine::LogCapture log;
  go->SetActive(true);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "ComponentLockChat", "Watcher: no lock to watch"));
  EXPECT_FALSE(watcher->enabled());

  // A lock that goes away while watched ends the watch the same way.
  ComponentLockChat* second = Watcher(true);
  Step();
  engine::DestroyImmediate(lock->gameObject());
  // Drops the first watcher's fault, so that the check below can only be met by the second one.
  // Both objects are called "Watcher", so the text alone would not tell them apart.
  log.Clear();
  Step();
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "ComponentLockChat", "no lock to watch"));
  EXPECT_FALSE(second->enabled());
  EXPECT_FALSE(Shown());
}

}  // namespace
