/*
 * Lets adults through and holds minors, or players with no stored number, to one evening hour on
 * permitted days. IfNeedOpen computes the age, IsNotNonageTimeOpen checks the hour and obtains the
 * day lists from the cache or the service, and Decide ends in either Allow or the notice. A reply
 * that cannot be used leads to the notice, not to play. NonageChecker repeats the gate when the
 * application resumes, and WWWRequest carries out the download.
 */
#include "compliance/pop_nonage_tip.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "compliance/auth_data.h"
#include "compliance/authentication_flow.h"
#include "compliance/pop_authentication.h"
#include "engine/assets/resources.h"
#include "engine/core/settings.h"
#include "engine/templates/template.h"
#include "engine/web/web_request.h"
#include "foundation/http_client.h"
#include "foundation/json_util.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "platform/qsdk.h"

QUORVAN_JSON_FIELDS(HolidayAndNotRestDay, holiday, notrestday);
QUORVAN_JSON_FIELDS(LocalHolidayAndNotRestDay, getTime, msg);

namespace {
// While set, this replaces the clock in Today and so in CalculateAge; the hour check takes its
// time elsewhere and is unaffected.
std::optional<DateTime> g_todayForTests;

constexpr const char* kCacheKey = "HolidayAndNotRestDay";
constexpr const char* kHolidaysPath = "/api/getHolidayDate.php";

int Digits(const std::string& text, size_t pos, size_t count) {
  return Quorvan::Core::NumberText::Read<int32_t>(std::string_view(text).substr(pos, count)).value_or(0);
}

std::string Format(const std::tm& t, const char* pattern) {
  // Both patterns used here, "%y-%m-%d" and "%Y%m%d", give 8 characters, which fit with the
  // terminator. A longer pattern must stay below 16.
  char out[16];
  std::strftime(out, sizeof out, pattern, &t);
  return out;
}

bool Listed(const std::vector<std::string>& days, const std::string& day) {
  return std::find(days.begin(), days.end(), day) != days.end();
}

// The one persistent request object, made on the first request and reused by every later one.
WWWRequest* RestTimeRequest() {
  // The static reference is tested on each call, so the object is made again if it no longer
  // exists. Without a world there is nowhere to put it, and the caller gets null.
  static StaticRef<WWWRequest> request;
  if (!request) {
    if (!engine::World::Current()) return nullptr;
    request = engine::GameObject::Create("RequestRestTime")->AddComponent<WWWRequest>();
  }
  return request.Get();
}
}  // namespace

DateTime Pop_NonageTip::Today() {
  if (g_todayForTests) return *g_todayForTests;
  if (auto now = DateTimeExtension::ToDateTime(static_cast<int64_t>(std::time(nullptr)), true, false)) return *now;
  // If the clock cannot be converted, 1970 makes a birth year of 2000 give an age of -30, which
  // counts as a minor.
  return DateTime(1970, 1, 1);
}

void Pop_NonageTip::SetTodayForTests(std::optional<DateTime> date) { g_todayForTests = date; }

void Pop_NonageTip::ResetStatics() { g_todayForTests.reset(); }

int Pop_NonageTip::CalculateAge(const std::string& idNumber) {
  // A missing or malformed number yields 0, so callers that compare with 18 treat it as a minor's.
  if (idNumber.empty() || !Pop_Authentication::CheckChinaIDCardNumberFormat(idNumber)) return 0;
  // The check admits only ASCII digits at the birth date's positions.
  const int year = Digits(idNumber, 6, 4), month = Digits(idNumber, 10, 2), day = Digits(idNumber, 12, 2);
  const DateTime today = Today();
  int age = today.Year() - year;
  // The year difference counts a birthday that may still be ahead. Someone who turns 18 tomorrow
  // has a difference of 18, less one, so 17; on the day itself nothing is subtracted.
  if (today.Month() < month || (today.Month() == month && today.Day() < day)) --age;
  return age;
}

std::tm Pop_NonageTip::LocalTime(int64_t seconds) {
  // Through the C library, so the zone's offset at that moment counts (summer time, a zone
  // that moved), not its offset in 1970.
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

void Pop_NonageTip::IfNeedOpen(engine::Transform* content, CloseAction closeAction) {
  // Made before the early return, so the check on resume exists whatever this call decides.
  NonageChecker::Ensure();
  // One notice at a time: a resume while it is open does not stack a second.
  if (instance) return;
  const std::string idNumber = AuthData::GetIDNumber();
  if (idNumber.empty() || CalculateAge(idNumber) < 18) {
    IsNotNonageTimeOpen(content, std::move(closeAction));
    return;
  }
  Allow(closeAction);
}

void Pop_NonageTip::IsNotNonageTimeOpen(engine::Transform* content, CloseAction closeAction) {
  const int64_t now = Q_SDK::Tools::GetServerTime();
  const std::tm day = LocalTime(now);
  // No request outside the hour.
  if (day.tm_hour != 20) {
    // Hour 20 covers 20:00:00 to 20:59:59, so both 19:59 and 21:00 lead here.
    Open(content, std::move(closeAction));
    return;
  }
  const std::string today = Format(day, "%y-%m-%d");
  if (auto cached = ReadCache(engine::Settings::GetString(kCacheKey))) {
    // A cached reply counts only on the local day it was fetched. An empty one still counts as a
    // hit, so a failed request is not repeated that day.
    if (Format(LocalTime(cached->getTime), "%y-%m-%d") == today) {
      Decide(cached->msg, day, content, closeAction);
      return;
    }
  }
  WWWRequest* request = RestTimeRequest();
  const auto url = Quorvan::Core::SecretSettings::ServiceUrl("holidaysHost", kHolidaysPath);
  // The overlay may be gone by the time the reply arrives, so it is held as a Ref and looked up
  // again then.
  engine::Ref<engine::Transform> parent(content);
  // `now` and `day` are captured by value: a request sent at 20:59 is judged by that moment even
  // if its reply comes after 21:00.
  auto answered = [now, day, parent, closeAction, address = url.value_or("")](const std::string& reply) {
    if (!reply.empty()) {
      if (auto fault = FaultOf(reply)) engine::WebRequest::WarnRefusedReply(address, *fault);
    }
    // Whatever came back serves for the rest of the day, a failure's empty body included.
    engine::Settings::SetString(kCacheKey, Quorvan::Core::JsonUtil::ToJson(LocalHolidayAndNotRestDay{now, reply}));
    Decide(reply, day, parent.Get(), closeAction);
  };
  if (!request || !url) {
    // Without a request object or an address, the same handler runs with an empty reply, so this
    // case is cached and decided like a failed download.
    answered("");
    return;
  }
  request->IRequest(*url, answered);
}

std::optional<LocalHolidayAndNotRestDay> Pop_NonageTip::ReadCache(std::string_view stored) {
  if (stored.empty()) return std::nullopt;
  return Quorvan::Core::JsonUtil::FromJson<LocalHolidayAndNotRestDay>(stored, kCacheKey);
}

std::optional<engine::WebRequest::ReplyFault> Pop_NonageTip::FaultOf(const std::string& reply) {
  using Fault = engine::WebRequest::ReplyFault;
  // ParseJson fills in the reason when it cannot give a document; the loop below then checks the
  // shape of the two lists.
  Fault fault{};
  const auto doc = Quorvan::Core::HttpRet::ParseJson(reply, true, &fault);
  if (!doc) return fault;
  for (const char* list : {"holiday", "notrestday"}) {
    auto it = doc->find(list);
    if (it == doc->end() || it->is_null()) continue;  // a missing list counts as empty
    if (!it->is_array()) return Fault::WrongShape;
    // Dates are texts; a number reads as its text, as the mapper reads it.
    for (const auto& date : *it)
      if (!date.is_string() && !date.is_number()) return Fault::WrongShape;
  }
  return std::nullopt;
}

bool Pop_NonageTip::AllowedBy(const std::string& reply, const std::tm& day) {
  // Only the expected object allows anything: a list of something else is no list of days.
  if (FaultOf(reply)) return false;
  // The lists hold dates as eight digits, year first, which is why `target` is formatted
  // differently from the cache's day.
  const auto days = Quorvan::Core::JsonUtil::FromJson<HolidayAndNotRestDay>(reply, kCacheKey);
  if (!days) return false;
  const std::string target = Format(day, "%Y%m%d");
  // Holidays are tested before the weekday, so a listed Wednesday is allowed although an ordinary
  // one is not. Friday, Saturday and Sunday (5, 6 and 0) are allowed unless they appear in
  // notrestday.
  if (Listed(days->holiday, target)) return true;
  // Monday to Thursday.
  if (day.tm_wday >= 1 && day.tm_wday <= 4) return false;
  return !Listed(days->notrestday, target);
}

void Pop_NonageTip::Decide(const std::string& reply, const std::tm& day, engine::Transform* content,
                           const CloseAction& closeAction) {
  if (AllowedBy(reply, day)) Allow(closeAction);
  else Open(content, closeAction);
}

void Pop_NonageTip::Allow(const CloseAction& closeAction) {
  // The overlay is hidden before the action runs. In the other order, a pop-up that the action
  // opens on the overlay would be hidden with it.
  Authentication_Flow::DestroyRoot(false);
  if (closeAction) closeAction();
}

void Pop_NonageTip::Open(engine::Transform* content, CloseAction closeAction) {
  auto tmpl = engine::Resources::Load<engine::Template>("Prefab/Pop_NonageTip");
  if (!tmpl) {
    Log::Fault(FaultKind::Template, "Pop_NonageTip", "the template Prefab/Pop_NonageTip is missing");
    // When the notice cannot be shown, closeAction is not called, so a failure here does not let
    // the player through.
    return;
  }
  engine::GameObject* go = tmpl->Instantiate(content);
  Pop_NonageTip* tip = go ? go->GetComponent<Pop_NonageTip>() : nullptr;
  if (!tip) {
    Log::Fault(FaultKind::Template, "Pop_NonageTip", "the template Prefab/Pop_NonageTip has no notice on its root");
    if (go) engine::Destroy(go);
    return;
  }
  instance = tip;
  tip->closeAction = std::move(closeAction);
}

void Pop_NonageTip::OnEnable() {
  // A listener_ of 0 means none is attached; testing it prevents a second handler if the notice is
  // enabled again.
  if (Btn_Know && !listener_)
    listener_ = Btn_Know->onClick.AddListener(engine::Ref<engine::Object>(this), [this] { Btn_KnowClick(); });
}

void Pop_NonageTip::OnDisable() {
  if (Btn_Know && listener_) Btn_Know->onClick.RemoveListener(listener_);
  listener_ = 0;
}

void Pop_NonageTip::Btn_KnowClick() {
  // Moved into a local first, so the action no longer depends on the notice that is destroyed
  // below.
  CloseAction action = std::move(closeAction);
  if (instance.Get() == this) instance = nullptr;
  engine::Destroy(gameObject());
  Allow(action);
  Q_SDK::Tools::ExitGame();
}

QUORVAN_COMPONENT(Pop_NonageTip, engine::Behaviour, FIELD(Btn_Know), METHOD(Btn_KnowClick));

// ---- NonageChecker -------------------------------------------------------------------------

NonageChecker* NonageChecker::Ensure() {
  // Repeated calls return the same checker. It is kept across scene loads, so the gate goes on
  // working after the title scene is left.
  if (instance) return instance.Get();
  if (!engine::World::Current()) return nullptr;
  auto* go = engine::GameObject::Create("NonageChecker");
  engine::DontDestroyOnLoad(go);
  instance = go->AddComponent<NonageChecker>();
  return instance.Get();
}

void NonageChecker::OnApplicationPause(bool paused) {
  // Only a resume with a stored number is checked; before identification the start-up flow does
  // the asking.
  if (paused || AuthData::GetIDNumber().empty()) return;
  // RootTransform may show the overlay even for an adult, and Allow hides it again. The null
  // action is fine because Allow tests it before calling.
  Pop_NonageTip::IfNeedOpen(Authentication_Flow::RootTransform(), nullptr);
}

QUORVAN_COMPONENT(NonageChecker, engine::Behaviour);

// ---- NonageRequest -------------------------------------------------------------------------

void NonageRequest::Start() {
  // Both buttons are optional and open the same page.
  for (auto* button : {m_Button1.Get(), m_Button2.Get()})
    if (button) button->onClick.AddListener(engine::Ref<engine::Object>(this), [this] { OpenUrl(); });
}

void NonageRequest::OpenUrl() {
  Log::i("点击 未成年通知 按钮");
  QSDK::ShowWeb(m_Url1);
}

QUORVAN_COMPONENT(NonageRequest, engine::Behaviour, FIELD(m_Url1), FIELD(m_Button1), FIELD(m_Button2), METHOD(OpenUrl));

// ---- WWWRequest ----------------------------------------------------------------------------

void WWWRequest::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void WWWRequest::IRequest(const std::string& url, std::function<void(const std::string&)> callBack) {
  if (url.empty()) return;
  // The coroutine outlives this call and the lambda object itself, so the address and callback are
  // passed as parameters, which are copied into its frame. Captures would be left dangling after
  // the first wait.
  StartCoroutine([](std::string address, std::function<void(const std::string&)> done) -> engine::Routine {
    auto request = engine::WebRequest::Get(address);
    request->SetTimeout(kTimeoutSeconds);
    request->SetMaxBodyBytes(kMaxReplyBytes);
    request->SendWebRequest();
    while (!request->isDone()) co_await engine::NextFrame();
    // The callback runs after a failure too, with whatever text there is; that is how
    // IsNotNonageTimeOpen learns of it. The warning below only logs.
    if (done) done(request->text());
    if (request->result() != engine::WebRequest::Result::Success)
      Log::w("Version update request warning : www " + request->error());
  }(url, std::move(callBack)));
}

QUORVAN_COMPONENT(WWWRequest, engine::Behaviour);
