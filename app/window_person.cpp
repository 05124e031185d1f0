#include "app/window_person.h"

#include <memory>
#include <string>

#include "gamedata/extension.h"

using engine::desktop::Popup;

bool WindowPerson::ShowAlert(const host::AlertRequest& request, host::AlertAnswer answer) {
  Popup p;
  p.title = request.title;
  p.message = request.message;
  p.buttons.push_back(request.firstButton.empty() ? "OK" : request.firstButton);
  if (!request.secondButton.empty()) p.buttons.push_back(request.secondButton);
  p.answer = [answer = std::move(answer)](int i) {
    if (answer) answer(i == 0 ? "1" : "2");
  };
  popups_.Show(std::move(p));
  return true;
}

bool WindowPerson::ShowPrivacy(const host::PrivacyRequest& request, host::PrivacyAnswer answer) {
  Popup p;
  p.title = request.title;
  p.message = request.content;
  if (!request.protocol.empty()) p.message += "\n\n" + request.protocol;
  p.buttons = {"Disagree", request.button.empty() ? "Agree" : request.button};
  p.answer = [answer = std::move(answer)](int i) {
    if (answer) answer(i == 1);
  };
  popups_.Show(std::move(p));
  return true;
}

bool WindowPerson::RequestPermissions(const std::vector<std::string>& names, host::PermissionAnswer answer) {
  if (names.empty()) return false;
  // One system dialog per permission, answered together once the last is pressed.
  using Outcomes = std::vector<std::pair<std::string, host::PermissionOutcome>>;
  auto outcomes = std::make_shared<Outcomes>();
  auto shared = std::make_shared<host::PermissionAnswer>(std::move(answer));
  for (size_t i = 0; i < names.size(); ++i) {
    Popup p;
    p.title = "Permission";
    p.message = "The game asks for " + names[i];
    p.buttons = {"Deny", "Deny, don't ask again", "Allow"};
    const bool last = i + 1 == names.size();
    p.answer = [outcomes, shared, name = names[i], last](int b) {
      const host::PermissionOutcome o = b == 2   ? host::PermissionOutcome::Granted
                                        : b == 1 ? host::PermissionOutcome::DeniedAndDontAskAgain
                                                 : host::PermissionOutcome::Denied;
      outcomes->emplace_back(name, o);
      if (last && *shared) (*shared)(*outcomes);
    };
    popups_.Show(std::move(p));
  }
  return true;
}

void WindowPerson::ShowLoading(const std::string& title, const std::string& message) {
  popups_.SetBanner(message.empty() ? title : title.empty() ? message : title + ": " + message);
}

void WindowPerson::HideLoading() { popups_.SetBanner({}); }

void WindowPerson::ShowWeb(const std::string& url) {
  // The page is named, not fetched: a web view of the phone has no place in this window.
  Popup p;
  p.title = "Web page";
  p.message = url;
  p.buttons = {"Close"};
  popups_.Show(std::move(p));
}

namespace {

// The advert stands in for the network's own, which speaks the game's language: its words come
// from the game's text table, in English only while that table is not loaded yet.
std::string AdvertWord(const char* id, const char* english) {
  std::string said = Extension::ToLanguage(id);
  return said.empty() || said == id ? english : said;
}

}  // namespace

bool WindowPerson::ShowAdvert(AdvertKind kind, std::function<void(bool watched)> closed) {
  // The simulated network's advert: nothing to watch, but it stands where a phone shows it.
  const bool rewarded = kind == AdvertKind::Rewarded;
  Popup p;
  p.title = rewarded ? AdvertWord("Advert_VideoTitle", "Rewarded video advert") : AdvertWord("Advert_Title", "Advert");
  p.message =
      rewarded ? AdvertWord("Advert_VideoText", "A video advert plays here. Watched to its end, it gives its reward.")
               : AdvertWord("Advert_Text", "A full-screen advert plays here.");
  p.buttons = rewarded ? std::vector<std::string>{AdvertWord("Advert_CloseEarly", "Close early"),
                                                  AdvertWord("Advert_Watched", "Watched to the end")}
                       : std::vector<std::string>{AdvertWord("Advert_Close", "Close")};
  p.answer = [kind, closed = std::move(closed)](int i) {
    if (closed) closed(kind == AdvertKind::Interstitial || i == 1);
  };
  p.holdsGame = true;
  popups_.Show(std::move(p));
  return true;
}

void WindowPerson::OpenNotificationSettings() {
  Popup p;
  p.title = "Notification settings";
  p.message = "The phone would open its notification settings for the game here.";
  p.buttons = {"OK"};
  popups_.Show(std::move(p));
}
