// The notice page: the typed notice, the developer-page button and the links per platform,
// closing completes the typing, back to the title from the title and from a chapter; and a
// transition click text without a position.
#include "tests/menus/menus_fixture.h"

#include "engine/core/log.h"
#include "foundation/secret_settings.h"
#include "gamedata/data_mgr.h"
#include "foundation/tools.h"
#include "host/host.h"
#include "platform/qsdk.h"
#include "menus/window_notice.h"
#include "menus/window_transitions.h"

namespace {

using menus_testing::MenusFixture;

// Opens the notice page with text "130" and checks it through the window's state and through the
// log, where each opened link leaves a line.
class NoticeTest : public MenusFixture {
 protected:
  Window_Notice* Open() { return Window_Notice::OpenNoticePage("130"); }
  static std::string Url(const char* name) { return Quorvan::Core::SecretSettings::Get(name); }
  // Collects the addresses in the order they were opened by cutting each matching log line after
  // the tag. Lines without the tag are skipped, so other info messages do not shift the positions.
  static std::vector<std::string> Opened(const engine::LogCapture& log) {
    std::vector<std::string> out;
    const std::string tag = "Application.OpenURL: ";
    for (const std::string& line : log.Texts(engine::LogLevel::Info))
      if (size_t at = line.find(tag); at != std::string::npos) out.push_back(line.substr(at + tag.size()));
    return out;
  }
};

TEST_F(NoticeTest, TheNoticeIsTypedAndClosingCompletesIt) {
  Window_Notice* notice = Open();
  ASSERT_NE(notice, nullptr);
  const std::string full = T("130");
  EXPECT_EQ(notice->m_NoticeText->text, "");
  // Long enough for typing to have begun but not to have finished, so the full text seen after
  // Close() can only come from closing.
  Advance(0.2);
  EXPECT_NE(notice->m_NoticeText->text, full) << "still typing";
  notice->Close();
  EXPECT_EQ(notice->m_NoticeText->text, full);
}

// Runs the same three link buttons for each platform and channel. Only the store link and the
// visibility of the TapTap button differ between the rows.
TEST_F(NoticeTest, TheLinksAndTheDeveloperPageButtonFollowThePlatformAndChannel) {
  struct Case {
    const char* what;
    engine::RuntimePlatform platform;
    bool googlePlay;
    bool tapTapShown;
    std::string storeUrl;  // "(none)": nothing opened
  };
  const std::vector<Case> cases = {
      {"Android, TapTap", engine::RuntimePlatform::Android, false, true, Url("noticeStorePageUrl")},
      {"Android, Google Play", engine::RuntimePlatform::Android, true, false, ""},
      {"iPhone", engine::RuntimePlatform::IPhonePlayer, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::Host::Current().UpdateProfile(
        [&](host::HostProfile& p) { p.channel = c.googlePlay ? "GooglePlay" : "TapTap"; });
    world().facts().platform = c.platform;
    // Platform and channel are changed first, then the cached answers are dropped and the settings
    // built again, all before the page opens. In another order the page could still follow the
    // previous row.
    Q_SDK::Tools::ResetCaches();
    Q_SDK::QSDKSetting::Create(true);
    Window_Notice* notice = Open();
    EXPECT_EQ(notice->m_TapTapBtn->gameObject()->activeSelf(), c.tapTapShown);
    // Starts after the page is open, so the list holds only what the three clicks opened.
    engine::LogCapture log;
    notice->Btn_DZ();
    notice->Btn_weibo();
    notice->Btn_TapTap();
    const std::vector<std::string> opened = Opened(log);
    // Stops the test here if a link is missing, because the lines below index the list directly.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], c.storeUrl);
    EXPECT_EQ(opened[1], Url("noticeSocialPageUrl"));
    EXPECT_EQ(opened[2], Url("noticeDeveloperPageUrl"));
  }
}

TEST_F(NoticeTest, BackFromTheTitlesNoticeOnlyClosesItBehindTheBlack) {
  Window_Notice* notice = Open();
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(Tap("Btn_BackToStart"));
  // Lets the black run its course. Afterwards the notice is gone, the title is active and the
  // touch blocker is off again.
  Advance(1.2);
  EXPECT_EQ(WindowManager::Instance()->FindWindow(WindowName::Window_Notice), nullptr) << "destroyed";
  WindowBase* title = WindowManager::Instance()->FindWindow(WindowName::Window_Start);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->gameObject()->activeInHierarchy());
  EXPECT_FALSE(root().m_UITouchGo->activeSelf());
}

TEST_F(NoticeTest, AClickTextWithoutAPositionSitsAtTheOriginWithAWarning) {
  // Two click texts but a single position, so index 1 has none. The one position given is (0,
  // 300), which tells a fallback to the origin apart from reusing the previous place.
  PackTemplates("chapter1_prefabs", {{"OnePos", R"({"name": "OnePos", "components": [
      {"type": "TransitionBase", "m_ClickTextIDs": ["Title1", "Intro_1"], "m_TextPos": [[0, 300]]}]})"}});
  DataMgr::SetNowChapter(1);
  LoadBundle("chapter1_prefabs");
  Window_Transitions* window = Window_Transitions::OpenWindow();
  ASSERT_NE(window, nullptr);
  window->ShowStartTransitions("OnePos", [] {});
  Advance(3.2);
  window->Btn_Click();
  window->Btn_Click();  // completes the typing
  // Capturing starts just before the click that brings up the second text, so the warning is tied
  // to that text.
  engine::LogCapture log;
  window->Btn_Click();
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Window_Transitions", "no position for click text 1"));
  // The newest text is the container's last child, so that is the one whose position is checked.
  engine::RectTransform* texts = window->m_TextContainer.Get();
  engine::GameObject* last = texts->GetChild(texts->childCount() - 1)->gameObject();
  EXPECT_EQ(engine::RectTransform::Of(last)->anchoredPosition(), engine::Vector2(0, 0));
}

}  // namespace
