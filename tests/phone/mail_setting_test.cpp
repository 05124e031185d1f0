// The mail page and the settings page.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/media/audio.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/platform.h"
#include "host/host.h"
#include "tests/phone/phone_fixture.h"

namespace {

using phone_testing::PhoneFixture;

// Chapter 1 opens with the study's mail ("1_mail0") already listed, unopened.
class MailPageTest : public PhoneFixture {
 protected:
  void SetUp() override {
    PhoneFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on exactly
    // one unopened mail and write their totals as that one plus their own.
    ASSERT_NE(Row(kStudyMail), nullptr) << "the study's mail is there from the chapter's start";
    ASSERT_EQ(mails()->m_Mails.size(), 1u);
    ASSERT_EQ(GameDataManager::GetMailInfo(kStudyMail), 0);
  }
  PhoneMail* Row(const std::string& id) {
    // The list is kept in order and searched by name from the front. The result is null for a mail
    // that is not listed, which the tests use to check for absence.
    for (const auto& [name, row] : mails()->m_Mails)
      if (name == id) return row.Get();
    return nullptr;
  }
  static constexpr const char* kStudyMail = "1_mail0";
};

TEST_F(MailPageTest, AMailDeliveredTwiceIsListedOnceUnopened) {
  bag()->GetMail("1_mail");
  // The second delivery must neither add another row nor change the stored state, which stays 0
  // for unopened.
  bag()->GetMail("1_mail");
  ASSERT_EQ(mails()->m_Mails.size(), 2u) << "the study's mail and this one, once";
  EXPECT_EQ(GameDataManager::GetMailInfo("1_mail"), 0);
  PhoneMail* row = Row("1_mail");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->m_Title->text, LanguageManager::GetChatText("1_mail_01"));
  // The body whole, or its start with an ellipsis where the row's box ends.
  const std::string body = LanguageManager::GetChatText("1_mail_02"), shown = row->m_MainText->text;
  const std::string ellipsis = "…";
  if (shown != body) {
    // Guards the subtraction in the next line: sizes are unsigned, so a shorter text would wrap
    // round to a huge position and substr would throw.
    ASSERT_GT(shown.size(), ellipsis.size());
    EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
    // Sizes count bytes, and the ellipsis takes three in UTF-8. A shown text of "abc…" has 6: the
    // last three must be the ellipsis and the first three must start the body. Searching backwards
    // from position 0 can match only at the very beginning, which makes it a test for a prefix.
    EXPECT_EQ(body.rfind(shown.substr(0, shown.size() - ellipsis.size()), 0), 0u);
  }
  EXPECT_TRUE(phone()->CheckHasNew());
  EXPECT_TRUE(phone()->m_Triggers[2]->RedLightOn());
}

TEST_F(MailPageTest, OpeningAMailTwiceKeepsItOpenedAndPutsTheDotOut) {
  bag()->GetMail("1_mail");
  OpenPhone();
  TapOn(PhonePart("Screen/Tabs/Tab2"));
  // The second round shows that opening is not a toggle: the mail stays opened and the page fills
  // in the same way.
  for (int i = 0; i < 2; ++i) {
    TapOn(Row("1_mail")->gameObject());
    EXPECT_EQ(mails()->m_CurrentMailName, "1_mail");
    EXPECT_TRUE(mails()->m_MailPanel->gameObject()->activeSelf());
    EXPECT_EQ(mails()->m_Title->text, LanguageManager::GetChatText("1_mail_01"));
    EXPECT_EQ(mails()->m_AttenName->text, LanguageManager::GetText1("mbutler"));  // the butler writes the mails
    EXPECT_EQ(mails()->m_OwnerName->text, LanguageManager::GetText1("mdetective"));
    TapOn(PhonePart("Screen/Mails/MailPanel/Back"));
    EXPECT_FALSE(mails()->m_MailPanel->gameObject()->activeSelf());
  }
  EXPECT_EQ(GameDataManager::GetMailInfo("1_mail"), 1);
  EXPECT_TRUE(Done("WatchMail1_mail"));
  EXPECT_TRUE(Row("1_mail")->m_OpenIcon->gameObject()->activeSelf());
  // The tab's light stands for all mails together, so opening one of two leaves it on. It goes out
  // only after the study's mail has been opened as well.
  EXPECT_TRUE(phone()->m_Triggers[2]->RedLightOn()) << "the study's mail is still unopened";
  TapOn(Row(kStudyMail)->gameObject());
  TapOn(PhonePart("Screen/Mails/MailPanel/Back"));
  EXPECT_TRUE(Done(std::string("WatchMail") + kStudyMail));
  EXPECT_FALSE(phone()->m_Triggers[2]->RedLightOn()) << "no mail left unopened";
}

TEST_F(MailPageTest, TheArrowsBelowAMailShowOnlyWhenItRunsPastThePage) {
  OpenPhone();
  TapOn(PhonePart("Screen/Tabs/Tab2"));
  TapOn(Row(kStudyMail)->gameObject());
  ASSERT_NE(mails()->m_Arrows.Get(), nullptr);
  EXPECT_FALSE(mails()->m_Arrows->activeSelf()) << "the study's mail is two lines long";
  std::string longer;
  for (int i = 0; i < 40; ++i) longer += LanguageManager::GetChatText("1_mail_02") + "\n";
  mails()->m_MainText->text = longer;
  // The new text has not been laid out yet, and Check is called in the same frame. The rebuild
  // gives the content its new height first, otherwise the arrows would be judged by the old, short
  // one.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(mails()->m_Scroll->content.Get());
  mails()->Check();
  EXPECT_TRUE(mails()->m_Arrows->activeSelf()) << "forty lines run past the page";
}

TEST_F(MailPageTest, RebuiltFromTheArchiveWithOneOpenedAndOneUnopened) {
  // The same mail is saved twice, first unopened and then opened. The second save must update the
  // entry, not add one, which the count of three confirms.
  GameDataManager::SaveMailData("1_mail", 0);
  GameDataManager::SaveMailData("1_mail", 1);
  GameDataManager::SaveMailData("2_mail", 0);
  // The study's mail was stored from the start, so changing its state leaves it in first place
  // although it is saved last here.
  GameDataManager::SaveMailData(kStudyMail, 1);
  // Rebuilds the page from the archive. The saves above went past the page, so without this call
  // the list would still hold only its first row.
  phone()->InitMissisonInfo("detective", "");
  ASSERT_EQ(mails()->m_Mails.size(), 3u);
  EXPECT_EQ(mails()->m_Mails[0].first, kStudyMail) << "in stored order";
  EXPECT_EQ(mails()->m_Mails[1].first, "1_mail");
  EXPECT_EQ(mails()->m_Mails[2].first, "2_mail");
  EXPECT_TRUE(phone()->CheckHasNew());
  EXPECT_TRUE(Row("1_mail")->m_OpenIcon->gameObject()->activeSelf());
  EXPECT_FALSE(Row("1_mail")->m_Icon->gameObject()->activeSelf());
  EXPECT_TRUE(Row("2_mail")->m_Icon->gameObject()->activeSelf());
  EXPECT_TRUE(Row(kStudyMail)->m_OpenIcon->gameObject()->activeSelf());
  EXPECT_TRUE(phone()->m_Triggers[2]->RedLightOn());
}

TEST_F(MailPageTest, AMailWithoutItsRowIsNotListedAndAOneLineOneHasNoBody) {
  bag()->GetMail("no_such_mail");
  EXPECT_EQ(mails()->m_Mails.size(), 1u) << "only the study's mail";
  EXPECT_EQ(Row("no_such_mail"), nullptr);
  EXPECT_FALSE(GameDataManager::HasMailByName("no_such_mail"));
  // A mail takes its title from the first line of its paragraph and its body from the second. This
  // paragraph has a single line, so the mail is still listed but its body stays empty.
  AddParagraph("T_oneline", {"T_li"});
  bag()->GetMail("T_oneline");
  ASSERT_NE(Row("T_oneline"), nullptr);
  EXPECT_EQ(Row("T_oneline")->m_MainText->text, "");
}

class SettingPageTest : public PhoneFixture {
 protected:
  PhoneSetting* setting() { return phone()->m_PhoneSetting.Get(); }
};

TEST_F(SettingPageTest, SoundOffAndOnFollowEverywhere) {
  OpenPhone();
  TapOn(PhonePart("Screen/Tabs/Tab3"));
  const struct {
    bool on;
    float volume, knob;
    const char* sprite;
    // How often the button sound is heard for this tap. Turning sound off still sounds once,
    // because it was on when the tap came; turning it on is silent for the same reason.
    size_t tapSounds;
  } steps[] = {{false, 0, -24, "开关按钮Off", 1}, {true, 1, 24, "开关按钮On", 0}};
  for (const auto& s : steps) {
    // Cleared for each step, so that the count covers this one tap and not the taps that opened
    // the page.
    audio().ClearLog();
    TapOn(PhonePart("Screen/Setting/SoundSwitch"));
    EXPECT_EQ(DataMgr::IsOpenSound(), s.on);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), s.volume);
    EXPECT_FLOAT_EQ(setting()->m_SoundBtn->localPosition().x, s.knob);
    EXPECT_EQ(setting()->m_SoundBtnImg->sprite, AssetBundleManager::GetSprite(s.sprite));
    EXPECT_EQ(ButtonSounds(), s.tapSounds) << "the tap's sound plays only when sound was on";
  }
}

TEST_F(SettingPageTest, WithSoundOffTheKnobStartsAtItsOffPlace) {
  // The setting is changed before Init, which has to place the knob from the stored value. No tap
  // is involved, so a page that only moved its knob on taps would fail here.
  DataMgr::SetIsOpenSound(false);
  setting()->Init();
  EXPECT_FLOAT_EQ(setting()->m_SoundBtn->localPosition().x, -24);
  EXPECT_EQ(setting()->m_SoundBtnImg->sprite, AssetBundleManager::GetSprite("开关按钮Off"));
}

TEST_F(SettingPageTest, TheLanguageIsStoredBeforeTheEventIsRaised) {
  // Starts at -1, which is no language, so a callback that never ran cannot look like success. The
  // callback copies the stored language at the moment of the event: it sees 2 only if the store
  // came first.
  int seen = -1;
  PhoneSetting::ChangeLanguageEvent.Add(engine::Ref<engine::Object>(setting()), [&] { seen = DataMgr::Language(); });
  OpenPhone();
  TapOn(PhonePart("Screen/Tabs/Tab3"));
  EXPECT_FALSE(PhonePart("Screen/Setting/LanguagePage")->activeSelf()) << "put aside, the page is hidden";
  TapOn(PhonePart("Screen/Setting/LanguageBtn"));
  EXPECT_TRUE(PhonePart("Screen/Setting/LanguagePage")->activeSelf());
  TapOn(PhonePart("Screen/Setting/LanguagePage/Buttons/Lang2"));
  // Gives the page time to slide aside; it is hidden at the end of that movement and not at the
  // tap.
  Advance(0.3);
  EXPECT_FALSE(PhonePart("Screen/Setting/LanguagePage")->activeSelf()) << "and hidden again once it moved aside";
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(DataMgr::Language(), 2);
  EXPECT_EQ(phone()->m_PhoneTop->text, LanguageManager::GetText1("148")) << "the phone follows the event";
  // The event is static and the callback writes to a local variable of this test. Left registered,
  // it would write to a variable that no longer exists the next time the language changes.
  PhoneSetting::ChangeLanguageEvent.RemoveOwner(setting());
}

TEST_F(SettingPageTest, OutsideAndroidEveryLanguageButtonShows) {
  setting()->InitLanguageBtn();
  engine::RectTransform* buttons = setting()->LanguageBtnContainer.Get();
  ASSERT_TRUE(buttons);
  for (int i = 0; i < buttons->childCount(); ++i)
    EXPECT_TRUE(buttons->GetChild(i)->gameObject()->activeSelf()) << buttons->GetChild(i)->name();
}

TEST_F(SettingPageTest, ThePageOffersExactlyTheLanguagesWithTexts) {
  // A button for a language whose columns only repeat English would promise what is not there.
  std::vector<int> offered;
  engine::RectTransform* buttons = setting()->LanguageBtnContainer.Get();
  ASSERT_TRUE(buttons);
  for (int i = 0; i < buttons->childCount(); ++i) {
    auto* button = buttons->GetChild(i)->gameObject()->GetComponent<engine::Button>();
    ASSERT_TRUE(button);
    for (const auto& call : button->onClick.persistentCalls())
      if (call.methodName == "ChangeLanguage" && std::holds_alternative<int>(call.arg))
        offered.push_back(std::get<int>(call.arg));
  }
  const std::vector<int> withTexts(std::begin(LanguageManager::kLanguagesWithTexts),
                                   std::end(LanguageManager::kLanguagesWithTexts));
  // Comparing the vectors checks the order and repeats as well as the members, so the buttons have
  // to follow the order of kLanguagesWithTexts.
  EXPECT_EQ(offered, withTexts);
  EXPECT_TRUE(setting()->m_ChineseBtn1 && setting()->m_ChineseBtn2) << "both Chinese buttons stay on the page";
}

TEST_F(SettingPageTest, StoreLinksOpenTheStorePagesOnAnAndroidBuildOutsideGooglePlay) {
  OpenPhone();
  TapOn(PhonePart("Screen/Tabs/Tab3"));
  TapOn(PhonePart("Screen/Setting/MoreBtn"));
  TapOn(PhonePart("Screen/Setting/ZCBtn"));
  // Three outcomes are possible. An Android build outside Google Play opens the two addresses in
  // the order of the taps, one for Google Play makes both calls with an empty address, and on
  // other platforms the list stays empty because no call is expected.
  std::vector<std::string> expected;
  if (Q_SDK::Platform::IsAndroid() && !Q_SDK::Platform::IsGooglePlay())
    expected = {"market://search?q=pub:Quorvan", "market://details?id=com.quorvan.game"};
  else if (Q_SDK::Platform::IsAndroid()) expected = {"", ""};
  EXPECT_EQ(world().facts().openedURLs, expected);
}

TEST_F(SettingPageTest, TheSystemsAddressOpenerRecordsAndShowsThePage) {
  // Stands in for the person at the screen and notes each page shown, so the test can compare what
  // was displayed with what the game asked for.
  struct Pages : host::Person {
    std::vector<std::string> shown;
    void ShowWeb(const std::string& url) override { shown.push_back(url); }
  } person;
  host::Host::Of(world()).SetPerson(&person);
  engine::Application::OpenURL("market://details?id=com.quorvan.game");
  // The host was given the address of a local object, so it is taken back before that object's
  // life ends. Doing it ahead of the checks also keeps them from depending on it.
  host::Host::Of(world()).SetPerson(nullptr);
  EXPECT_EQ(person.shown, std::vector<std::string>{"market://details?id=com.quorvan.game"});
  EXPECT_EQ(world().facts().openedURLs.back(), "market://details?id=com.quorvan.game");
}

TEST_F(SettingPageTest, AnEmptyAddressShowsNoPageAndSaysSo) {
  struct Pages : host::Person {
    std::vector<std::string> shown;
    void ShowWeb(const std::string& url) override { shown.push_back(url); }
  } person;
  host::Host::Of(world()).SetPerson(&person);
  // Listens from before the call, since the message is logged while OpenURL runs.
  engine::LogCapture log;
  engine::Application::OpenURL("");
  host::Host::Of(world()).SetPerson(nullptr);
  EXPECT_TRUE(person.shown.empty()) << "a blank page would block the game until closed";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "given no address: nothing is opened"));
  EXPECT_EQ(world().facts().openedURLs.back(), "") << "the game's own call is still recorded";
}

}  // namespace
