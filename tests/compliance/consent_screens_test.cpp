// The consent screens on their own: the stored identity at rest, the permission explanation,
// the real-name form's answers, the restored identity and the game store's route.
#include <algorithm>
#include <mutex>

#include "compliance/pop_already_register.h"
#include "compliance/pop_nonage_tip.h"
#include "tests/compliance/consent_fixture.h"
#include "host/simulations.h"
#include "tools/services/realname_peer.h"

namespace compliance_testing {
namespace {

using Data = Authentication::ResponseData;

// Exercises the consent flow screen by screen, without starting the whole game. The tests seed
// settings, UserData or the phone's profile, call Init and then one of the flow's entries, and
// press the widgets directly. End callbacks are counted and not just flagged, so a flow that ends
// twice is caught. Where the real-name service matters, a local HTTPS peer answers and its log
// tells how many requests arrived. State left in the flow's statics carries from one opening to
// the next, so tests that open twice reset it in between.
const std::string kScreensName = "王小明";
const std::string kScreensNumber = "110105198506122814";
const std::string kPi = "1fffbjzos82bs9cnyj1dna7d6d29zg4esnh99u";
// The result code is appended to this text and the next. Code -1 takes the network wording; the
// other codes tested take the name-and-number wording, as in kCheckToast followed by -2.
const std::string kNetworkToast = "实名认证失败,请检查您的网络 \r\n Code:";
const std::string kCheckToast = "实名认证失败,请检查姓名与身份证号码 \r\n Code:";

class ConsentScreensTest : public ConsentFixture {
 protected:
  // The hash of the number counts as private too, since it stands for the same person. Lines are
  // checked at TearDown, so even those logged before this call are covered. The fixed date keeps
  // the ages computed in these tests from changing with the calendar.
  void SetUp() override {
    ConsentFixture::SetUp();
    Private({kScreensName, kScreensNumber, kPi, Q_SDK::Tools::md5(kScreensNumber)});
    Pop_NonageTip::SetTodayForTests(DateTime(2026, 6, 15));
  }
};

// ---- the stored identity ----------------------------------------------------------------

TEST_F(ConsentScreensTest, TheIdentityIsStoredEncryptedAndReadBack) {
  AuthData::SaveAuthentication(kScreensName, kScreensNumber);
  AuthData::SavePi(kPi);
  EXPECT_EQ(AuthData::GetName(), kScreensName);
  EXPECT_EQ(AuthData::GetIDNumber(), kScreensNumber);
  EXPECT_EQ(AuthData::GetPi(), kPi);
  // Neither flag was set by hand: storing the identity also records consent and success.
  EXPECT_EQ(engine::Settings::GetString("IsAgreement"), "1");
  EXPECT_EQ(engine::Settings::GetString("AuthenticationSuc"), "1");
  const std::string file = SettingsFile();
  for (const std::string& secret : {kScreensName, kScreensNumber, kPi})
    EXPECT_EQ(file.find(secret), std::string::npos) << secret;
  // The prefix marks a value as sealed; the getters rely on it to tell a token from plain text.
  for (const char* key : {AuthData::kName, AuthData::kIdNumber, AuthData::kPi})
    EXPECT_TRUE(engine::Settings::GetString(key).starts_with(AuthData::kTokenPrefix)) << key;
  // Characters 7 to 14 of the number are the birth date, 1985-06-12. On the fixed date of
  // 2026-06-15 that birthday is three days past, so 2026 - 1985 = 41.
  EXPECT_EQ(AuthData::CalculateAge(), 41);
}

TEST_F(ConsentScreensTest, PlainValuesOfAnOlderRunAreReadAndWrittenBackEncrypted) {
  const struct {
    const char* key;
    std::string plain;
    std::string (*get)();
  } cases[] = {{AuthData::kName, kScreensName, AuthData::GetName},
               {AuthData::kIdNumber, kScreensNumber, AuthData::GetIDNumber},
               {AuthData::kPi, kPi, AuthData::GetPi}};
  for (const auto& c : cases) {
    engine::Settings::SetString(c.key, c.plain);
    // The getter does more than read: on finding plain text it returns it and replaces it in the
    // settings with a token. The checks below therefore have to follow this call.
    EXPECT_EQ(c.get(), c.plain) << c.key;
    EXPECT_TRUE(engine::Settings::GetString(c.key).starts_with(AuthData::kTokenPrefix)) << c.key;
    EXPECT_EQ(SettingsFile().find(c.plain), std::string::npos) << c.key;
    // The first read took the plain path; this one has to decrypt what that read wrote.
    EXPECT_EQ(c.get(), c.plain) << c.key << " read again from its token";
  }
}

TEST_F(ConsentScreensTest, ATokenThatDoesNotDecryptReadsEmptyAndIsNamedByKeyOnly) {
  // The prefix makes the getter treat this as a token, not as plain text of an older run, so the
  // failed decryption ends in an empty name and not in this text.
  const std::string other = std::string(AuthData::kTokenPrefix) + "bm90IGEgdG9rZW4gb2YgdGhpcyBkZXZpY2UhISE=";
  engine::Settings::SetString(AuthData::kName, other);
  // Registered as private so that TearDown also fails if the fault quotes the stored value along
  // with its key.
  Private({"bm90IGEgdG9rZW4"});
  EXPECT_EQ(AuthData::GetName(), "");
  EXPECT_TRUE(log_.HasFault(FaultKind::Input, "AuthData", "AuthenticationName"));
  // A token sealed on another phone (another Android id) does not open here either.
  AuthData::SaveAuthentication(kScreensName, kScreensNumber);
  // The identity is sealed first and the phone changed after. The settings outlive the new world,
  // so the token is still there but cannot be opened, and an unreadable number gives age 0.
  MakeWorld([] {
    host::HostProfile p;
    p.androidId = "0000000000000000";
    return p;
  }());
  EXPECT_EQ(AuthData::GetIDNumber(), "");
  EXPECT_EQ(AuthData::CalculateAge(), 0);
}

TEST_F(ConsentScreensTest, ConsentAndAgeReadWhatOlderRunsLeft) {
  const struct {
    const char* name;
    std::function<void()> store;
    bool agreed;
  } cases[] = {{"absent", [] {}, false},
               {"text 1", [] { engine::Settings::SetString("IsAgreement", "1"); }, true},
               {"text 0", [] { engine::Settings::SetString("IsAgreement", "0"); }, false},
               {"not a number", [] { engine::Settings::SetString("IsAgreement", "yes"); }, false},
               {"integer 1 of the old seam", [] { engine::Settings::SetInt("IsAgreement", 1); }, true},
               {"integer 0", [] { engine::Settings::SetInt("IsAgreement", 0); }, false}};
  for (const auto& c : cases) {
    // Clears the value of the case before, which may be of the other type, so that the absent case
    // and the integer cases start from nothing.
    engine::Settings::DeleteKey("IsAgreement");
    c.store();
    EXPECT_EQ(AuthData::IsAgreement(), c.agreed) << c.name;
  }
  // Lengths 0, 4 and 13. The birth date ends at character 14, so the last one lacks just the
  // second digit of the day and still must give 0, with no read past the end.
  for (const std::string& number : {std::string(), std::string("1101"), std::string("1101051985061")}) {
    engine::Settings::SetString(AuthData::kIdNumber, number);
    EXPECT_EQ(AuthData::CalculateAge(), 0) << number;
  }
}

// ---- the permission explanation ---------------------------------------------------------

struct Opened {
  // Counts how often the flow called its end callback.
  int ended = 0;
};

class PermissionTest : public ConsentScreensTest {
 protected:
  // The consent gate of a first start on a phone of `profile`.
  Opened& Open(host::HostProfile profile = {}) {
    // The world comes first, because the pop-up works out its rows from this phone's permissions.
    // Init must precede ShowPrivacyPop, which otherwise just logs an error. The callback counts
    // into the member, so assigning a fresh Opened restarts the count.
    MakeWorld(std::move(profile));
    Authentication_Flow::Init(nullptr);
    Authentication_Flow::ShowPrivacyPop(
        false, [this] { ++opened_.ended; }, "", "", "client");
    return opened_;
  }
  static Pop_PermissionsRequest* Pop() { return Pop_PermissionsRequest::Instance(); }
  // Needs an open pop-up. A row without its text yields a marker string, so the comparison fails
  // readably instead of crashing.
  static std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (auto& row : Pop()->solPermissionCells) names.push_back(row && row->name ? row->name->text : "(no row text)");
    return names;
  }
  Opened opened_;
};

TEST_F(PermissionTest, AFirstStartWaitsAtTheExplanationOverABlackMask) {
  Open();
  ASSERT_NE(Pop(), nullptr);
  EXPECT_EQ(opened_.ended, 0);
  EXPECT_EQ(Authentication_Flow::root()->maskBg->color.a, 1.0f);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"设备信息", "存储"}));
  // The list part and the empty part exclude each other: one is active exactly when the other is
  // not.
  EXPECT_TRUE(Pop()->Tran_Permission->gameObject()->activeSelf());
  EXPECT_FALSE(Pop()->Tran_Empty->gameObject()->activeSelf());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info,
                            "=====>PermissionsRequest:需要请求权限[android.permission.READ_PHONE_STATE]"));

  Pop()->Btn_Refuse->Press();
  Step();
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"须同意才能进入游戏"}));
  EXPECT_NE(Pop(), nullptr);
  // The key must be absent, not merely zero: a refusal leaves no trace, and the next start asks
  // again.
  EXPECT_FALSE(engine::Settings::HasKey("IsAgreement"));
  EXPECT_EQ(opened_.ended, 0);

  Pop()->Btn_Permissions->Press();
  Step();
  EXPECT_EQ(Pop(), nullptr);
  EXPECT_EQ(engine::Settings::GetString("IsAgreement"), "1");
  EXPECT_EQ(opened_.ended, 1);
  ASSERT_EQ(PermissionRequests().size(), 1u);
  EXPECT_EQ(PermissionRequests()[0].args[0].AsString(),
            "android.permission.READ_PHONE_STATE,android.permission.WRITE_EXTERNAL_STORAGE");
  // Consent clears the mask but keeps the overlay, which the real-name step uses next; root() is
  // still valid here.
  EXPECT_EQ(Authentication_Flow::root()->maskBg->color.a, 0.0f);
}

TEST_F(PermissionTest, RowsAndTheRequestFollowTheExplanations) {
  const struct {
    const char* name;
    std::vector<std::string> declared, granted;
    std::vector<std::string> rows;
    std::string request;  // "" for none
  } cases[] = {
      {"two names of one item: one row, both asked in declared order",
       {"android.permission.ACCESS_NETWORK_STATE", "android.permission.INTERNET"},
       {},
       {"网络"},
       "android.permission.ACCESS_NETWORK_STATE,android.permission.INTERNET"},
      {"a name no item explains: no row, not asked",
       {"android.permission.CAMERA", "android.permission.READ_PHONE_STATE"},
       {},
       {"设备信息"},
       "android.permission.READ_PHONE_STATE"},
      {"all granted: the empty part, nothing asked",
       {"android.permission.INTERNET"},
       {"android.permission.INTERNET"},
       {},
       ""},
  };
  for (const auto& c : cases) {
    // Pressing the button in the case before stored consent, and with it Open would skip the
    // pop-up. Both the statics and the key have to go.
    Authentication_Flow::ResetStatics();
    engine::Settings::DeleteKey("IsAgreement");
    host::HostProfile p;
    p.declaredPermissions = c.declared;
    p.grantedPermissions = c.granted;
    opened_ = {};
    Open(p);
    ASSERT_NE(Pop(), nullptr) << c.name;
    EXPECT_EQ(RowNames(), c.rows) << c.name;
    EXPECT_EQ(Pop()->Tran_Empty->gameObject()->activeSelf(), c.rows.empty()) << c.name;
    Pop()->Btn_Permissions->Press();
    Step();
    EXPECT_EQ(opened_.ended, 1) << c.name;
    EXPECT_TRUE(AuthData::IsAgreement()) << c.name;
    // Open builds a new world for the case, so requests of earlier cases are not in this count.
    const auto asked = PermissionRequests();
    EXPECT_EQ(asked.size(), c.request.empty() ? 0u : 1u) << c.name;
    if (!asked.empty()) {
      EXPECT_EQ(asked[0].args[0].AsString(), c.request) << c.name;
    }
  }
}

TEST_F(PermissionTest, WithoutTheExplanationsThePopUpShowsItsEmptyPart) {
  // Removed before Open, and dropped from the resource cache by the fixture, so the pop-up really
  // meets the missing file.
  RemoveResource("Cfg/PermissionCfg.json");
  Open();
  ASSERT_NE(Pop(), nullptr);
  // Without explanations no permission can be explained, so none is queued to be asked, though the
  // flow still stops for consent.
  EXPECT_TRUE(Pop()->waiteRequest.empty());
  EXPECT_TRUE(Pop()->Tran_Empty->gameObject()->activeSelf());
  EXPECT_TRUE(log_.HasFault(FaultKind::Content, "PermissionCfg", "Cfg/PermissionCfg"));
}

TEST_F(PermissionTest, StoredConsentSkipsThePopUp) {
  engine::Settings::SetString("IsAgreement", "1");
  Open();
  EXPECT_EQ(Pop(), nullptr);
  // No frame has run since Open, so the callback came from within ShowPrivacyPop itself. Callers
  // must be ready for that.
  EXPECT_EQ(opened_.ended, 1);
}

TEST_F(PermissionTest, TheHiddenSwitchFlipsTheForcedLogOnEveryFifthTap) {
  Open();
  ASSERT_NE(Pop(), nullptr);
  const bool before = Log::ForceOpenLog();
  // Four taps change nothing and the fifth flips the switch. The count then starts over, so five
  // more taps flip it back, which also leaves the global log switch as the test found it.
  for (int i = 0; i < 4; ++i) Pop()->Btn_OpenLog();
  EXPECT_EQ(Log::ForceOpenLog(), before);
  Pop()->Btn_OpenLog();
  EXPECT_EQ(Log::ForceOpenLog(), !before);
  for (int i = 0; i < 5; ++i) Pop()->Btn_OpenLog();
  EXPECT_EQ(Log::ForceOpenLog(), before);
}

TEST_F(PermissionTest, TheLinksOpenTheAssetsPages) {
  Open();
  ASSERT_NE(Pop(), nullptr);
  // The links belong to a separate component on the pop-up's own object; its first button opens
  // the terms and its second the privacy page.
  auto* links = Pop()->gameObject()->GetComponent<UserPermissionRequest>();
  ASSERT_NE(links, nullptr);
  links->m_Button1->Press();
  links->m_Button2->Press();
  const auto shown = phone().CallsTo("com.quorvan.sdk.AppUtils", "ShowWeb");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].args[0].AsString(), "https://pages.quorvan.invalid/terms.html");
  EXPECT_EQ(shown[1].args[0].AsString(), "https://pages.quorvan.invalid/privacy.html");
}

// ---- the real-name form -----------------------------------------------------------------

class FormTest : public ConsentScreensTest {
 protected:
  // Returns null when no form opened, as with a stored or restored identity. Consent is stored
  // first so the form is reached without the permission pop-up.
  Pop_Authentication* OpenForm() {
    engine::Settings::SetString("IsAgreement", "1");
    Authentication_Flow::Init(nullptr);
    Authentication_Flow::ShowAuthenticationPop([this] { ++ended_; }, true);
    return Pop_Authentication::instance.Get();
  }
  // Takes each field through text, activation and end of edit in that order, so the text is
  // complete when the form hears that the edit has ended.
  static void Fill(Pop_Authentication* form, const std::string& name, const std::string& number) {
    form->Inpt_Name->SetText(name);
    form->Inpt_Name->ActivateInputField();
    form->Inpt_Name->EndEdit();
    form->Inpt_IDnumber->SetText(number);
    form->Inpt_IDnumber->ActivateInputField();
    form->Inpt_IDnumber->EndEdit();
  }
  // The peer reports success at the query of this number: with 2, the first query is answered as
  // in progress and the second as verified.
  void StartPeer(int verifiedAtQuery = 2) {
    quorvan::services::RealNamePeerOptions options;
    options.appId = kAppId;
    options.secretKey = kSecretKey;
    options.bizId = kBizId;
    options.verifiedAtQuery = verifiedAtQuery;
    // Called from the server's threads while the test thread reads the list, hence the lock here
    // and in PeerAnswers.
    options.log = [this](const std::string& line) {
      std::lock_guard lock(peerLogMutex_);
      peerLog_.push_back(line);
    };
    server_ = std::make_unique<testing_support::HttpsTestServer>(
        [options](httplib::Server& s) { quorvan::services::RegisterRealNamePeer(s, options); });
    // Comes after the server is made, since the settings take its address and its certificate
    // file.
    UseSecrets("", server_.get());
  }
  // The requests the peer answered, by the start of its log line ("check:", "query:").
  size_t PeerAnswers(const std::string& kind) {
    std::lock_guard lock(peerLogMutex_);
    return static_cast<size_t>(
        std::count_if(peerLog_.begin(), peerLog_.end(), [&](const std::string& l) { return l.starts_with(kind); }));
  }
  std::mutex peerLogMutex_;
  std::vector<std::string> peerLog_;
  int ended_ = 0;
  // Declared last so it is destroyed first: the server's log callback writes to peerLog_ under
  // peerLogMutex_, and both must outlive it.
  std::unique_ptr<testing_support::HttpsTestServer> server_;
};

TEST_F(FormTest, AnswersThatLeaveTheFormOpenToastTheirCode) {
  Pop_Authentication* form = OpenForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Authentication_Flow::root()->maskBg->color.a, 0.4f) << "the overlay was made at Init: half black";
  const struct {
    Data data;
    std::string toast;
    std::string warning;
  } cases[] = {{{-1, -1, "", "net"}, kNetworkToast + "-1", "实名认证请求失败 ErroCode:-1  msg:net"},
               {{-2, -1, "", "refused"}, kCheckToast + "-2", "实名认证请求失败 ErroCode:-2  msg:refused"},
               {{0, 2, "", ""}, kCheckToast + "0", ""},
               {{0, 7, "", ""}, kCheckToast + "0", "未知的认证结果类型:7"}};
  size_t shown = 0;
  for (const auto& c : cases) {
    // Hands the answer straight to the form, so codes can be tried without a peer. A zero code
    // with status 2 or 7 still fails, and the unknown 7 also leaves a warning.
    form->OnResponse(c.data);
    Step();
    const auto toasts = Toasts();
    // Earlier toasts are still alive, so the list grows by one per case and the newest is at the
    // back.
    ASSERT_EQ(toasts.size(), ++shown) << c.toast;
    EXPECT_EQ(toasts.back(), c.toast);
    if (!c.warning.empty()) {
      EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, c.warning)) << c.warning;
    }
    EXPECT_EQ(Pop_Authentication::instance.Get(), form);
    EXPECT_FALSE(form->submitting());
  }
  EXPECT_EQ(ended_, 0);
  EXPECT_FALSE(engine::Settings::HasKey("AuthenticationSuc"));
}

TEST_F(FormTest, WhatIsTypedShowsInTheFieldsAndThePlaceholdersGiveWay) {
  Pop_Authentication* form = OpenForm();
  ASSERT_NE(form, nullptr);
  // rfind with position 0 tests for a prefix: no warning may begin with this word once the form
  // has been built.
  for (const std::string& line : log_.Texts(engine::LogLevel::Warning))
    EXPECT_EQ(line.rfind("Template ", 0), std::string::npos) << line;
  struct Field {
    engine::InputField* field;
    std::string typed, afterBackspace;
  };
  // One Backspace must take a whole character, which for the name is three bytes of UTF-8. The
  // number ends in X to show that the field accepts the letter a check character can be.
  const Field fields[] = {{form->Inpt_Name.Get(), "赵小云", "赵小"},
                          {form->Inpt_IDnumber.Get(), "11010519850612281X", "11010519850612281"}};
  for (const Field& f : fields) {
    ASSERT_NE(f.field, nullptr);
    SCOPED_TRACE(f.field->gameObject()->name());
    engine::Text* shown = f.field->textComponent.Get();
    engine::Graphic* hint = f.field->placeholder.Get();
    ASSERT_NE(shown, nullptr) << "the field draws its text";
    ASSERT_NE(hint, nullptr) << "the field has its placeholder";
    EXPECT_TRUE(hint->isActiveAndEnabled()) << "an empty field shows its placeholder";
    EXPECT_FALSE(static_cast<engine::Text*>(hint)->text.empty());

    ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(f.field->gameObject()));
    // Input is queued and takes effect in the next frame, so a Step follows before the field is
    // read.
    engine::EventSystem::current()->QueueTextInput(engine::TextInput::Typed, f.typed);
    Step();
    EXPECT_EQ(shown->text, f.typed);
    EXPECT_FALSE(hint->isActiveAndEnabled()) << "the placeholder gives way to the text";
    engine::EventSystem::current()->QueueTextInput(engine::TextInput::Backspace, "");
    Step();
    EXPECT_EQ(shown->text, f.afterBackspace);
    engine::EventSystem::current()->QueueTextInput(engine::TextInput::Submit, "");
    Step();
  }
  // The form's own copies hold the text as it stood at Submit, after the Backspace.
  EXPECT_EQ(form->name, "赵小");
  EXPECT_EQ(form->idNumber, "11010519850612281");
}

TEST_F(FormTest, ANumberOfSeventeenCharactersIsRefusedHereWithoutARequest) {
  StartPeer();
  Pop_Authentication* form = OpenForm();
  ASSERT_NE(form, nullptr);
  // One character short of 18. The peer is running all the same, so a request sent by mistake
  // would be counted below.
  Fill(form, kScreensName, kScreensNumber.substr(0, 17));
  form->Btn_IDcheck->Press();
  Step();
  EXPECT_EQ(Toasts(), (std::vector<std::string>{kCheckToast + "-2"}));
  // The default of -1 tells a flag that was never written from the 0 stored for someone not shown
  // to be an adult.
  EXPECT_EQ(engine::Settings::GetInt("AuthenticationNonage", -1), 0);
  EXPECT_EQ(PeerAnswers("real-name peer: check:"), 0u);
}

TEST_F(FormTest, ANumberTheCheckRefusesIsStillSentAndCountsAsAMinor) {
  StartPeer();
  Pop_Authentication* form = OpenForm();
  ASSERT_NE(form, nullptr);
  // The weighted sum of the first 17 digits is 239, and 239 mod 11 is 8, which calls for the check
  // character 4. The final 5 is therefore wrong while length and birth date stay valid.
  const std::string wrongCheckCharacter = "110105198506122815";
  Private({wrongCheckCharacter, Q_SDK::Tools::md5(wrongCheckCharacter)});
  Fill(form, kScreensName, wrongCheckCharacter);
  form->Btn_IDcheck->Press();
  ASSERT_TRUE(StepUntil([&] { return !Toasts().empty(); }));
  EXPECT_EQ(Toasts(), (std::vector<std::string>{kCheckToast + "0"})) << "the service's verdict: failed";
  // Unlike a number of the wrong length, this one does reach the service, and the toast carries
  // code 0 from its answer.
  EXPECT_EQ(PeerAnswers("real-name peer: check:"), 1u);
  EXPECT_EQ(engine::Settings::GetInt("AuthenticationNonage", -1), 0);
  EXPECT_EQ(ended_, 0);
}

TEST_F(FormTest, ASecondSubmitWhileOneIsInFlightIsIgnored) {
  StartPeer();
  Pop_Authentication* form = OpenForm();
  ASSERT_NE(form, nullptr);
  Fill(form, kScreensName, kScreensNumber);
  form->Btn_IDcheck->Press();
  // Pressed again with no frame in between, so the first submission cannot have finished.
  form->Btn_IDcheck->Press();
  ASSERT_TRUE(StepUntil([&] { return ended_ > 0; }));
  // Sixty more frames give a stray second submission time to show up before the counts are
  // checked.
  Step(60);
  EXPECT_EQ(ended_, 1);
  EXPECT_EQ(PeerAnswers("real-name peer: check:"), 1u);
  EXPECT_EQ(PeerAnswers("real-name peer: query:"), 2u);
  EXPECT_EQ(AuthData::GetName(), kScreensName);
  EXPECT_EQ(AuthData::GetIDNumber(), kScreensNumber);
  EXPECT_FALSE(AuthData::GetPi().empty());
  EXPECT_EQ(Quorvan::Core::UserData::GetData(true).idNumber.value_or(""), kScreensNumber);
  EXPECT_FALSE(Authentication_Flow::root()) << "the flow's end removed the overlay";
  // The peer chose this id, so it can be named as private no earlier than now. TearDown still
  // checks the lines logged before.
  Private({AuthData::GetPi()});
}

TEST_F(FormTest, TenAnswersInProgressGiveUp) {
  // Success would come at query 100, far beyond the form's limit of ten, so what ends the wait is
  // the limit.
  StartPeer(100);
  Pop_Authentication* form = OpenForm();
  ASSERT_NE(form, nullptr);
  Fill(form, kScreensName, kScreensNumber);
  form->Btn_IDcheck->Press();
  ASSERT_TRUE(StepUntil([&] { return !Toasts().empty(); }));
  // This text carries no code, unlike the toasts for a failed answer.
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"实名认证失败,请检查姓名与身份证号"}));
  EXPECT_EQ(PeerAnswers("real-name peer: query:"), 10u);
  EXPECT_FALSE(form->submitting()) << "the player may submit again";
  EXPECT_EQ(ended_, 0);
}

TEST_F(FormTest, AStoredIdentityOrPlayerIdPassesTheGateAtOnce) {
  for (const char* key : {AuthData::kSuc, AuthData::kPi}) {
    Authentication_Flow::ResetStatics();
    // An adult's number, so the minors' gate that follows lets play go on too.
    AuthData::SaveAuthentication(kScreensName, kScreensNumber);
    // Both keys are removed and then one is written back, so each pass proves that its key alone
    // opens the gate.
    engine::Settings::DeleteKey(AuthData::kSuc);
    engine::Settings::DeleteKey(AuthData::kPi);
    if (std::string(key) == AuthData::kSuc) AuthData::SaveAuthenticationSuc();
    else AuthData::SavePi(kPi);
    ended_ = 0;
    EXPECT_EQ(OpenForm(), nullptr) << key;
    // Checked before any frame runs: the callback comes from within the opening call, while the
    // overlay needs one more frame to go.
    EXPECT_EQ(ended_, 1) << key;
    Step();
    EXPECT_FALSE(ActiveNamed("AuthenticationRoot(Clone)")) << key << ": the overlay went at once";
  }
}

TEST_F(FormTest, TheRestoredIdentityShowsMaskedAndIsTakenOrReplaced) {
  Quorvan::Core::UserData& user = Quorvan::Core::UserData::GetData(false);
  user.SetIDName(kScreensName);
  user.SetIDNumber(kScreensNumber);
  // An identity known from UserData but not confirmed in the settings brings up a card to confirm,
  // so there is no form yet.
  ASSERT_EQ(OpenForm(), nullptr);
  engine::GameObject* card = engine::GameObject::Find("cardID");
  ASSERT_NE(card, nullptr);
  // The name keeps its first character and the number its first four; the other fourteen of its 18
  // characters are starred.
  EXPECT_EQ(card->GetComponent<engine::Text>()->text, "姓名:王** \n身份证:1101**************");
  ASSERT_TRUE(Tap("Btn_Cancel"));
  Step();
  ASSERT_NE(Pop_Authentication::instance.Get(), nullptr) << "cancel opens the form";
  EXPECT_EQ(ended_, 0);

  // Cancelling did not discard the restored identity, so after the reset the same card comes up
  // again.
  Authentication_Flow::ResetStatics();
  OpenForm();
  ASSERT_TRUE(Tap("Btn_Know"));
  Step();
  EXPECT_EQ(ended_, 1);
  EXPECT_EQ(AuthData::GetName(), kScreensName);
  EXPECT_EQ(AuthData::GetIDNumber(), kScreensNumber);
  // Taking the card stores name and number without asking the service, and the player id comes
  // from the service's answer.
  EXPECT_EQ(AuthData::GetPi(), "") << "a restored identity carries no player id";
}

// ---- the game store's route -------------------------------------------------------------

class StoreRouteTest : public ConsentScreensTest {
 protected:
  // Leaves the flow ready for the real-name step: consent is stored, so ShowPrivacyPop shows no
  // pop-up and the store's SDK gets initialised with the client id given here.
  void StartOnStorePhone() {
    host::HostProfile p;
    p.channel = "TapTap";
    p.installedApps = {"com.taptap"};
    MakeWorld(p);
    UseSecrets("\"taptapAdultIdNumber\": \"440304199208153511\"");
    engine::Settings::SetString("IsAgreement", "1");
    Authentication_Flow::Init(nullptr);
    Authentication_Flow::ShowPrivacyPop(
        true, [] {}, "", "", "store-client");
  }
  size_t AntiCalls() { return phone().CallsTo(TapTap::kClassName, "TapTapAnti").size(); }
  int ended_ = 0;
};

TEST_F(StoreRouteTest, FiveHundredEndsTheFlowAndStoresTheAdult) {
  StartOnStorePhone();
  ASSERT_TRUE(TapTap::Instance()->isInit);
  EXPECT_EQ(phone().CallsTo(TapTap::kClassName, "TapTapInit")[0].args[0].AsString(), "store-client");
  Authentication_Flow::ShowAuthenticationPop([this] { ++ended_; }, true);
  EXPECT_EQ(Pop_Authentication::instance.Get(), nullptr) << "no form on the store route";
  // The store's answer arrives in later frames, not inside the call.
  Step(2);
  EXPECT_EQ(ended_, 1);
  EXPECT_EQ(AntiCalls(), 1u);
  EXPECT_EQ(phone().CallsTo(TapTap::kClassName, "TapTapAnti")[0].args[0].AsString(), Q_SDK::Tools::GetTkID());
  // The store names no person to the game, so a fixed name and the adult number from the settings
  // stand in for an identity.
  EXPECT_EQ(AuthData::GetName(), "TapTap实名");
  EXPECT_EQ(AuthData::GetIDNumber(), "440304199208153511");
  EXPECT_TRUE(Authentication_Flow::isAuth());
  EXPECT_FALSE(Authentication_Flow::root());
  EXPECT_FALSE(engine::Settings::HasKey(AuthData::kCosGetUser)) << "no cloud fetch on the store route";
  // A second 500 after the overlay went.
  TapTap::Instance()->AntiState("500");
  Step();
  // The callback is kept after the first 500, so it runs again with the overlay already gone.
  // Whatever it captures has to live that long.
  EXPECT_EQ(ended_, 2);
}

TEST_F(StoreRouteTest, OtherCodesAskAgainOrWait) {
  StartOnStorePhone();
  // Scripted answers are used in order: 9002 for the first ask, the unreadable text for the ask
  // that 9002 causes. That text is logged and ends the asking, hence two calls in all.
  phone().tapTap().ScriptAntiAddictionCode("9002");
  phone().tapTap().ScriptAntiAddictionCode("not a code");
  Authentication_Flow::ShowAuthenticationPop([this] { ++ended_; }, true);
  Step(3);
  EXPECT_EQ(AntiCalls(), 2u) << "9002 asks exactly once more";
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "[NativeLog]not a code"));
  EXPECT_EQ(ended_, 0);
  EXPECT_FALSE(Authentication_Flow::isAuth());
}

TEST_F(StoreRouteTest, PauseAndResumeTellTheStore) {
  StartOnStorePhone();
  world().SetApplicationPaused(true);
  Step();
  world().SetApplicationPaused(false);
  Step();
  EXPECT_EQ(phone().CallsTo(TapTap::kClassName, "leaveGame").size(), 1u);
  EXPECT_EQ(phone().CallsTo(TapTap::kClassName, "enterGame").size(), 1u);
}

TEST_F(StoreRouteTest, AnAdultNumberThatIsNoAdultsIsNotStored) {
  // The first number has a birth date of 2015-03-04, which makes its holder 11 on the fixed date;
  // the second is too short to hold one. Both must give an empty result, so a wrong setting cannot
  // pass for an adult.
  for (const std::string& setting : {std::string("110101201503044020"), std::string("12345")}) {
    UseSecrets("\"taptapAdultIdNumber\": \"" + setting + "\"");
    EXPECT_EQ(TapTap::AdultIdNumber(), "") << setting;
  }
}

TEST_F(ConsentScreensTest, BeforeInitTheEntriesOnlyLogTheError) {
  int ended = 0;
  Authentication_Flow::OpenAgeTip("");
  Authentication_Flow::ShowAuthenticationPop([&] { ++ended; }, true);
  Authentication_Flow::ShowMsg("x");
  Authentication_Flow::ShowPrivacyPop(
      true, [&] { ++ended; }, "https://privacy.example", "", "client");
  // ShowPrivacyPop stores its addresses and client id before it checks for Init, so they remain
  // although the call itself fails.
  EXPECT_EQ(Authentication_Flow::_taptapClientID(), "client") << "the addresses are kept even so";
  EXPECT_EQ(Authentication_Flow::_urlPrivacy(), "https://privacy.example");
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(Authentication_Flow::root());
  size_t errors = 0;
  for (const auto& line : log_.Lines())
    if (line.level == engine::LogLevel::Error &&
        line.text.find(" Authentication_Flow is Not Init") != std::string::npos)
      ++errors;
  // One error for each of the four calls above; none of them runs its callback or creates an
  // overlay.
  EXPECT_EQ(errors, 4u);
}

}  // namespace
}  // namespace compliance_testing
