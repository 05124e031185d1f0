#pragma once
// The person at the desktop: the phone's alerts, privacy and permission dialogs, loading
// notes, web pages and adverts shown as the window's pop-ups, answered by pressing their buttons.
#include "engine/desktop/popups.h"
#include "host/host.h"

class WindowPerson : public host::Person {
 public:
  explicit WindowPerson(engine::desktop::PopupLayer& popups) : popups_(popups) {}

  bool ShowAlert(const host::AlertRequest& request, host::AlertAnswer answer) override;
  bool ShowPrivacy(const host::PrivacyRequest& request, host::PrivacyAnswer answer) override;
  bool RequestPermissions(const std::vector<std::string>& names, host::PermissionAnswer answer) override;
  void ShowLoading(const std::string& title, const std::string& message) override;
  void HideLoading() override;
  void ShowWeb(const std::string& url) override;
  bool ShowAdvert(AdvertKind kind, std::function<void(bool watched)> closed) override;
  void OpenNotificationSettings() override;

 private:
  engine::desktop::PopupLayer& popups_;
};
