#pragma once
// The phone's local notifications, as far as the game sees them: the callback run when the
// player opens the game from one. The notifications themselves are the phone's own.
#include <functional>
#include <string>

#include "foundation/static_state.h"

namespace Q_SDK {

class LocalNotification {
 public:
  // Replaces the click callback (none clears it).
  static void SetOnNotificationClick(std::function<void(const std::string&)> callback) {
    onClick_ = std::move(callback);
  }
  // The phone reports a click on the notification `id`.
  static void NotificationClick(const std::string& id) {
    if (onClick_) onClick_(id);
  }

 private:
  static inline std::function<void(const std::string&)> onClick_;

 public:
  static void ResetStatics() { onClick_ = nullptr; }
  QUORVAN_STATIC_STATE(LocalNotification, ResetStatics);
};

}  // namespace Q_SDK
