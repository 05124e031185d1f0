/*
 * Decides whether the player must identify themselves, and runs the form that does it. IfNeedOpen
 * picks between the restored identity, passing straight on and the form. A submission goes to the
 * service, and OnResponse either finishes, reports a failure or polls again through QueryLater.
 * The submitting_ flag stays set from OnSubmit until a final answer, so every final branch has to
 * clear it. On success the identity is stored before Close runs the flow's next step.
 */
#include "compliance/pop_authentication.h"

#include <algorithm>
#include <array>
#include <exception>

#include "compliance/auth_data.h"
#include "compliance/authentication_flow.h"
#include "compliance/authentication_root.h"
#include "compliance/pop_already_register.h"
#include "compliance/pop_nonage_tip.h"
#include "engine/assets/resources.h"
#include "foundation/build_setting.h"
#include "foundation/log.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "platform/android/native_loading_dialog.h"
#include "platform/cloud/cos_mgr.h"

namespace {

constexpr std::array<int, 35> kRegions = {11, 12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43,
                                          44, 45, 46, 50, 51, 52, 53, 54, 61, 62, 63, 64, 65, 71, 81, 82, 91};
constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// The remainder is the index into this text: a weighted sum of 189 leaves 2 modulo 11, which
// selects "x", and a remainder of 0 selects "1".
constexpr char kCheckCharacters[] = "10x98765432";  // by the weighted sum modulo 11

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Reads `count` digits as a decimal number, "1990" growing as 1, 19, 199, 1990. The caller must
// have checked the length and that the characters are digits, since neither is tested here.
int Value(std::string_view s, size_t pos, size_t count) {
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) v = v * 10 + (s[i] - '0');
  return v;
}
// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
bool IsCalendarDate(int y, int m, int d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDays, where 0 or 13 would read outside the table.
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  return d <= kDays[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0);
}

bool CheckFormat(std::string_view id) {
  // Bytes: every admitted character is ASCII, so 18 bytes is also 18 characters.
  if (id.size() != 18) return false;
  // This loop must come before Value and the weighted sum, which both subtract '0' without looking
  // at the character.
  for (size_t i = 0; i < 17; ++i)
    if (!IsDigit(id[i])) return false;
  if (id[0] == '0') return false;
  const char last = id[17];
  if (!IsDigit(last) && last != 'x' && last != 'X') return false;
  const int region = Value(id, 0, 2);
  if (std::find(kRegions.begin(), kRegions.end(), region) == kRegions.end()) return false;
  if (!IsCalendarDate(Value(id, 6, 4), Value(id, 10, 2), Value(id, 12, 2))) return false;
  int sum = 0;
  for (size_t i = 0; i < 17; ++i) sum += (id[i] - '0') * kWeights[i];
  // The table holds a lower-case "x", so a typed "X" is lowered for the comparison.
  return kCheckCharacters[sum % 11] == (last == 'X' ? 'x' : last);
}

}  // namespace

bool Pop_Authentication::CheckChinaIDCardNumberFormat(std::string_view idNumber) {
  try {
    return CheckFormat(idNumber);
  } catch (const std::exception& e) {
    Log::Fault(FaultKind::Program, "Pop_Authentication", std::string("the identity-number check failed: ") + e.what());
    return false;
  }
}

const AuthenticationWhite& Pop_Authentication::whiteList() {
  if (!s_whiteList) s_whiteList = AuthenticationWhite::Load();
  return *s_whiteList;
}

void Pop_Authentication::ResetStatics() {
  s_whiteList.reset();
  isInWhiteList = false;
  instance = nullptr;
}

bool Pop_Authentication::CheckAuthenticationIsLegal(const std::string& name, const std::string& number,
                                                    const std::string& pi, std::string& msg) {
  msg.clear();
  if (pi.empty()) {
    Log::i("=====>Authentication:还未成功实名认证过");
    return false;
  }
  // The name and number serve only this lookup, and its answer does not affect the result, which
  // depends on `pi` alone.
  isInWhiteList = whiteList().CheckIsInWhiteList(number, name);
  return true;
}

// ---- the form -------------------------------------------------------------------------------

using Quorvan::Authentication::Authentication;

void Pop_Authentication::IfNeedOpen(engine::Transform* content, std::function<void()> closeAction,
                                    bool showQuickService) {
  if (instance) return;
  const Quorvan::Core::UserData& user = Quorvan::Core::UserData::GetData(false);
  const bool restored = user.idName.value_or("") != "" && user.idNumber.value_or("") != "";
  // This comes before the ordinary check, so a restored identity is offered first. Both parts must
  // be non-empty, and a player already authenticated is not asked.
  if (showQuickService && restored && !Authentication_Flow::isAuth()) {
    Pop_AlreadyRegister::Open(content, std::move(closeAction));
    return;
  }
  std::string msg;
  // Either a stored player id or isAuth is enough to pass on without a form.
  if (CheckAuthenticationIsLegal(AuthData::GetName(), AuthData::GetIDNumber(), AuthData::GetPi(), msg) ||
      Authentication_Flow::isAuth()) {
    if (closeAction) closeAction();
    return;
  }
  auto* form = InstantiatePopUp<Pop_Authentication>("Prefab/Pop_Authentication", content);
  // With no form there is nothing to complete, so closeAction is not called and the flow does not
  // advance.
  if (!form) return;
  instance = form;
  form->closeAction = std::move(closeAction);
}

void Pop_Authentication::Awake() {
  const bool dev = Q_SDK::Tools::IsDev();
  for (const char* test : {"Btn_Test成年", "Btn_Test未成年"}) {
    engine::GameObject* go = FindNamedPart(gameObject(), test);
    if (!go) continue;
    // The test buttons are shown, and given handlers, only when IsDev is true; otherwise they are
    // hidden.
    go->SetActive(dev);
    auto* button = go->GetComponent<engine::Button>();
    if (!dev || !button) continue;
    const bool adult = std::string_view(test) == "Btn_Test成年";
    button->onClick.AddListener(this, [this, adult] { adult ? FillTestAdult() : FillTestMinor(); });
  }
}

void Pop_Authentication::OnEnable() {
  checkHook_.Attach(Btn_IDcheck.Get(), this, [this] { OnSubmit(); });
  // The fields are copied into `name` and `idNumber` when editing ends, and OnSubmit reads those
  // members rather than the fields.
  if (engine::InputField* f = Inpt_Name.Get())
    nameId_ = f->onEndEdit.AddListener(this, [this](std::string text) { name = std::move(text); });
  if (engine::InputField* f = Inpt_IDnumber.Get())
    numberId_ = f->onEndEdit.AddListener(this, [this](std::string text) { idNumber = std::move(text); });
}

void Pop_Authentication::OnDisable() {
  checkHook_.Detach();
  if (engine::InputField* f = Inpt_Name.Get()) f->onEndEdit.RemoveListener(nameId_);
  if (engine::InputField* f = Inpt_IDnumber.Get()) f->onEndEdit.RemoveListener(numberId_);
}

void Pop_Authentication::Fill(const char* nameSetting, const char* numberSetting) {
  name = Quorvan::Core::SecretSettings::Get(nameSetting);
  idNumber = Quorvan::Core::SecretSettings::Get(numberSetting);
  // The members are already set above, so the fields are updated without raising their events.
  if (engine::InputField* f = Inpt_Name.Get()) f->SetTextWithoutNotify(name);
  if (engine::InputField* f = Inpt_IDnumber.Get()) f->SetTextWithoutNotify(idNumber);
}
void Pop_Authentication::FillTestAdult() { Fill("authTestAdultName", "authTestAdultIdNumber"); }
void Pop_Authentication::FillTestMinor() { Fill("authTestMinorName", "authTestMinorIdNumber"); }

void Pop_Authentication::OnSubmit() {
  if (submitting_) return;
  isInWhiteList = whiteList().CheckIsInWhiteList(idNumber, name);
  const int age = Pop_NonageTip::CalculateAge(idNumber);
  // CalculateAge gives 0 for a malformed number, so that case is stored as under age too.
  if (age <= 17) engine::Settings::SetInt(AuthData::kNonage, age);
  const std::string ai = Q_SDK::Tools::md5(idNumber);
  requestCount = 0;
  submitting_ = true;
  // The answer may arrive after the form has been destroyed; the Ref makes it a no-op then.
  engine::Ref<Pop_Authentication> self(this);
  Authentication::GetIdCard(
      name, idNumber, ai,
      [self](const Authentication::ResponseData& data) {
        if (self) self->OnResponse(data);
      },
      "");
}

void Pop_Authentication::OnResponse(const Authentication::ResponseData& data) {
  constexpr const char* kCheckToast = "实名认证失败,请检查姓名与身份证号码 \r\n Code:";
  // A non-zero errcode ends the submission whatever the status says. Code -1 shows the network
  // message and other codes ask the player to check the details; with submitting_ cleared, the
  // player can submit again.
  if (data.errcode != 0) {
    submitting_ = false;
    NativeLoadingDialog::HideLoading();
    Log::w("实名认证请求失败 ErroCode:" + std::to_string(data.errcode) + "  msg:" + data.errmsg);
    Authentication_Flow::ShowMsg(
        (data.errcode == -1 ? std::string("实名认证失败,请检查您的网络 \r\n Code:") : std::string(kCheckToast)) +
        std::to_string(data.errcode));
    return;
  }
  // Status 0 is success, 1 means no verdict yet, and 2 is a refusal. An unknown status is handled
  // like a refusal but also logged.
  switch (data.status) {
    case 0: {
      submitting_ = false;
      NativeLoadingDialog::HideLoading();
      // Storing comes before Close, because Close runs the next step at once and the age gate
      // reads its number from AuthData.
      AuthData::SaveAuthentication(name, idNumber);
      AuthData::SavePi(data.pi);
      Quorvan::Core::UserData& user = Quorvan::Core::UserData::GetData(false);
      user.SetTkId(Q_SDK::Tools::GetTkID());
      user.SetIDName(name);
      user.SetIDNumber(idNumber);
      if (CosMgr* cos = CosMgr::Instance()) cos->PutUser();
      Close();
      return;
    }
    case 1:
      // The first answer arrives with a count of 0 and each poll adds one, so there are at most
      // ten queries. Their waits add up to 10 x 0.5 = 5 seconds, plus the time the requests take.
      // submitting_ stays true between polls.
      if (requestCount >= 10) {
        submitting_ = false;
        NativeLoadingDialog::HideLoading();
        Authentication_Flow::ShowMsg("实名认证失败,请检查姓名与身份证号");
        Log::w("超过10次查询结果仍然未成功 则默认失败 需要玩家重新发起认证请求");
        return;
      }
      Log::i("第" + std::to_string(requestCount) + "次查询认证结果");
      StartCoroutine(QueryLater());
      return;
    case 2:
      submitting_ = false;
      NativeLoadingDialog::HideLoading();
      Authentication_Flow::ShowMsg(kCheckToast + std::to_string(data.errcode));
      return;
    default:
      submitting_ = false;
      NativeLoadingDialog::HideLoading();
      Authentication_Flow::ShowMsg(kCheckToast + std::to_string(data.errcode));
      Log::w("未知的认证结果类型:" + std::to_string(data.status));
      return;
  }
}

engine::Routine Pop_Authentication::QueryLater() {
  co_await engine::WaitSeconds(0.5);
  ++requestCount;
  engine::Ref<Pop_Authentication> self(this);
  Authentication::QueryIdCard(
      Q_SDK::Tools::md5(idNumber),
      [self](const Authentication::ResponseData& data) {
        if (self) self->OnResponse(data);
      },
      "");
}

void Pop_Authentication::Close() {
  if (!closeAction) Log::i("==Pop_Authentication closeAction is null");
  // Cleared before closeAction runs, since IfNeedOpen does nothing while `instance` is set. The
  // comparison leaves a different form's entry alone.
  if (instance.Get() == this) instance = nullptr;
  engine::Destroy(gameObject());
  Authentication_Flow::DestroyRoot(false);
  if (auto action = closeAction) action();
}

QUORVAN_COMPONENT(Pop_Authentication, engine::Behaviour, FIELD(tipTxt), FIELD(Btn_IDcheck), FIELD(Inpt_Name),
                  FIELD(Inpt_IDnumber), FIELD(Img_Name), FIELD(Img_IDnumber), METHOD(OnSubmit), METHOD(FillTestAdult),
                  METHOD(FillTestMinor));
