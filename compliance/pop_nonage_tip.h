#pragma once
// The minors' play-time window: a player counted as a minor plays only from 20:00 to 20:59
// by the game clock, on Fridays, weekends and public holidays that are not working days.
// Outside it the notice blocks the game; its one button quits.
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "engine/web/web_request.h"
#include "foundation/date_time.h"
#include "foundation/singleton.h"

// The holidays service's reply: dates as "yyyyMMdd" texts; a missing list counts as empty.
struct HolidayAndNotRestDay {
  std::vector<std::string> holiday;
  std::vector<std::string> notrestday;
};

// The cached reply under "HolidayAndNotRestDay": the game-clock seconds when the check began
// and the reply text exactly as received (a failed request's body included).
struct LocalHolidayAndNotRestDay {
  int64_t getTime = 0;
  std::string msg;
};

class Pop_NonageTip : public engine::Behaviour {
 public:
  using CloseAction = std::function<void()>;

  // The check: runs `closeAction` (hiding the overlay) when play is allowed, else opens the
  // notice under `content`. Nothing while a notice is open.
  static void IfNeedOpen(engine::Transform* content, CloseAction closeAction);
  // The window test for a minor, on the game clock's local date and hour.
  static void IsNotNonageTimeOpen(engine::Transform* content, CloseAction closeAction);
  // Instantiates "Prefab/Pop_NonageTip" under `content` and keeps it as the one instance.
  static void Open(engine::Transform* content, CloseAction closeAction);

  // Whether the reply text allows play on the local day `day` (its weekday included).
  static bool AllowedBy(const std::string& reply, const std::tm& day);
  // The cached reply stored under "HolidayAndNotRestDay"; nothing when it does not read.
  static std::optional<LocalHolidayAndNotRestDay> ReadCache(std::string_view stored);
  // Why a holidays reply is refused (not JSON, nested too deep, not the object of two lists
  // of dates); nothing when it reads.
  static std::optional<engine::WebRequest::ReplyFault> FaultOf(const std::string& reply);
  // The local date-time of game-clock seconds, in the phone's time zone.
  static std::tm LocalTime(int64_t seconds);

  // The age in whole years on the phone's local date of the holder of `idNumber`: 0 when
  // the number is empty or fails the identity-number check (so it counts as a minor).
  static int CalculateAge(const std::string& idNumber);
  // The phone's local date, which ages are counted against (not the game clock).
  static DateTime Today();
  // Tests: the date the phone shows from now on; nothing gives the device's own again.
  static void SetTodayForTests(std::optional<DateTime> date);
  // The device's own date again, and no rest-time request object.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(Pop_NonageTip, ResetStatics);

  void OnEnable() override;
  void OnDisable() override;
  // Closes the notice, hides the overlay, runs closeAction and quits.
  void Btn_KnowClick();

  engine::Ref<engine::Button> Btn_Know;
  CloseAction closeAction;

  static inline StaticRef<Pop_NonageTip> instance;

 private:
  // Play is allowed: the overlay hides and `closeAction` runs.
  static void Allow(const CloseAction& closeAction);
  static void Decide(const std::string& reply, const std::tm& day, engine::Transform* content,
                     const CloseAction& closeAction);
  uint64_t listener_ = 0;
};

// Re-checks the window each time the game comes back from the background, while an identity
// number is stored; lives on the persistent object "NonageChecker".
class NonageChecker : public engine::Behaviour {
 public:
  static NonageChecker* Ensure();
  void OnApplicationPause(bool paused) override;
  static inline StaticRef<NonageChecker> instance;
};

// The notice's links: both buttons open `m_Url1` in the app's web view.
class NonageRequest : public engine::Behaviour {
 public:
  void Start() override;
  void OpenUrl();

  std::string m_Url1;
  engine::Ref<engine::Button> m_Button1;
  engine::Ref<engine::Button> m_Button2;
};

// One plain GET whose reply text goes to a callback; its object is persistent.
class WWWRequest : public engine::Behaviour {
 public:
  // Its one use, the holidays, answers in a few kilobytes, and the reply is kept in the
  // settings store: a larger one is refused (and kept as the failure's empty text).
  static constexpr int kTimeoutSeconds = 15;
  static constexpr size_t kMaxReplyBytes = 64 * 1024;

  void Awake() override;
  // Nothing for an empty address; the callback gets the reply text also after a failure.
  void IRequest(const std::string& url, std::function<void(const std::string&)> callBack);
};
