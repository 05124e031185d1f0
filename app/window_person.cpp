/*
 * Shows what a phone would put in front of the player as pop-ups of the desktop window. Each
 * request becomes a Popup with its title, message and buttons, and is handed to the shared pop-up
 * layer; the calls return without waiting for a press. Where the caller wants an answer, its
 * callback moves into the pop-up and later gets the pressed button's index translated into the
 * caller's own terms. Button order is therefore part of the logic: reordering labels without the
 * matching answer code changes what a press means. Loading notes go to the layer's banner instead
 * and have no answer.
 */
#include "app/window_person.h"

#include <memory>
#include <string>

#include "gamedata/extension.h"
#include "gamedata/language_manager.h"

using engine::desktop::Popup;

namespace {

// These dialogs stand in for the phone's own, which speak the player's language: their words
// are rows of the game's text table. The consent flow asks for permissions and opens its pages
// before that table is loaded; until then the words follow the phone's language, Chinese or
// English.
std::string SystemWord(const char* id, const char* chinese, const char* english) {
  // An empty result, or the id handed back, is taken to mean that the table has no such row; only
  // then is one of the built-in texts used.
  std::string said = Extension::ToLanguage(id);
  if (!said.empty() && said != id) return said;
  const int phone = LanguageManager::GetNowLanguage();
  return phone == 1 || phone == 8 ? chinese : english;
}

// Replaces the first "{0}" only, three characters long, and returns a text without one unchanged.
// "Allow the game to {0}?" with "access the internet" becomes "Allow the game to access the
// internet?".
std::string Filled(std::string text, const std::string& value) {
  if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
  return text;
}

// What the phone's dialog says the game asks for: the permission's own words
// ("android.permission.CAMERA" -> row "System_Permission_CAMERA"), else its name.
std::string PermissionWords(const std::string& name) {
  // The permission's name after its last dot, with the words used while the text table gives none.
  struct Known {
    const char *shortName, *chinese, *english;
  };
  static constexpr Known kKnown[] = {
      {"INTERNET", "访问网络", "access the internet"},
      {"ACCESS_NETWORK_STATE", "查看网络连接", "view network connections"},
      {"READ_PHONE_STATE", "拨打电话和管理通话", "make and manage phone calls"},
      {"WRITE_EXTERNAL_STORAGE", "访问您设备上的照片、媒体内容和文件", "access photos, media and files on your device"},
  };
  // For a name without a dot, rfind gives npos and adding 1 wraps to 0, so the whole name is kept.
  const std::string shortName = name.substr(name.rfind('.') + 1);
  for (const Known& k : kKnown)
    if (shortName == k.shortName) return SystemWord(("System_Permission_" + shortName).c_str(), k.chinese, k.english);
  // The full name is filled in here, not the short one, so permissions that share an ending stay
  // distinct. With the built-in English, android.permission.VIBRATE asks to "use the permission
  // android.permission.VIBRATE".
  return Filled(SystemWord("System_PermissionOther", "使用“{0}”权限", "use the permission {0}"), name);
}

}  // namespace

// The first button is there even when the request leaves it unnamed, so the alert can be closed;
// the second appears only when it has a label. The answer is the text "1" for the first button and
// "2" for the second, not the index.
bool WindowPerson::ShowAlert(const host::AlertRequest& request, host::AlertAnswer answer) {
  Popup p;
  p.title = request.title;
  p.message = request.message;
  p.buttons.push_back(request.firstButton.empty() ? SystemWord("System_OK", "确定", "OK") : request.firstButton);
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
  // Refusal comes first and agreement second, so index 1 is the one that answers true below.
  p.buttons = {SystemWord("System_Disagree", "不同意", "Disagree"),
               request.button.empty() ? SystemWord("System_Agree", "同意", "Agree") : request.button};
  p.answer = [answer = std::move(answer)](int i) {
    if (answer) answer(i == 1);
  };
  popups_.Show(std::move(p));
  return true;
}

bool WindowPerson::RequestPermissions(const std::vector<std::string>& names, host::PermissionAnswer answer) {
  // With no names there would be no last dialog, and the answer would never be called; false tells
  // the caller that nothing was shown.
  if (names.empty()) return false;
  // One system dialog per permission, answered together once the last is pressed.
  using Outcomes = std::vector<std::pair<std::string, host::PermissionOutcome>>;
  // The dialogs outlive this call, so the list and the callback are held by shared pointers that
  // every dialog's answer keeps alive.
  auto outcomes = std::make_shared<Outcomes>();
  auto shared = std::make_shared<host::PermissionAnswer>(std::move(answer));
  for (size_t i = 0; i < names.size(); ++i) {
    Popup p;
    p.title = SystemWord("System_PermissionTitle", "权限请求", "Permission request");
    p.message = Filled(SystemWord("System_PermissionAsk", "要允许本游戏{0}吗？", "Allow the game to {0}?"),
                       PermissionWords(names[i]));
    p.buttons = {SystemWord("System_Deny", "拒绝", "Deny"),
                 SystemWord("System_DenyForGood", "拒绝且不再询问", "Deny, don't ask again"),
                 SystemWord("System_Allow", "允许", "Allow")};
    const bool last = i + 1 == names.size();
    // The name is copied because `names` belongs to the caller and may be gone by the time of the
    // press. `last` marks a position, not a count of answers, so this relies on the dialogs being
    // answered in the order they are shown.
    p.answer = [outcomes, shared, name = names[i], last](int b) {
      // Follows the button order above: 0 denies, 1 denies for good, 2 allows.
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
  // Joins the two with a colon only when both have text, as in "Loading: chapter 1"; if both are
  // empty the banner is empty, as after HideLoading.
  popups_.SetBanner(message.empty() ? title : title.empty() ? message : title + ": " + message);
}

void WindowPerson::HideLoading() { popups_.SetBanner({}); }

void WindowPerson::ShowWeb(const std::string& url) {
  // The page is named, not fetched: a web view of the phone has no place in this window.
  Popup p;
  // No answer is set, as the caller of ShowWeb expects none.
  p.title = SystemWord("System_WebTitle", "网页", "Web page");
  p.message = url;
  p.buttons = {SystemWord("System_Close", "关闭", "Close")};
  popups_.Show(std::move(p));
}

// A rewarded advert has two buttons, and only the second, index 1, reports it as watched. An
// interstitial has a single button and reports true when it is pressed.
bool WindowPerson::ShowAdvert(AdvertKind kind, std::function<void(bool watched)> closed) {
  // The simulated network's advert: nothing to watch, but it stands where a phone shows it.
  const bool rewarded = kind == AdvertKind::Rewarded;
  Popup p;
  p.title = rewarded ? SystemWord("Advert_VideoTitle", "激励视频广告", "Rewarded video advert")
                     : SystemWord("Advert_Title", "广告", "Advert");
  p.message = rewarded ? SystemWord("Advert_VideoText", "这里播放一段视频广告，看到最后即可获得奖励。",
                                    "A video advert plays here. Watched to its end, it gives its reward.")
                       : SystemWord("Advert_Text", "这里播放一段全屏广告。", "A full-screen advert plays here.");
  // The vector type is spelled out on both sides because the conditional operator cannot take bare
  // braced lists.
  p.buttons = rewarded ? std::vector<std::string>{SystemWord("Advert_CloseEarly", "提前关闭", "Close early"),
                                                  SystemWord("Advert_Watched", "已看到最后", "Watched to the end")}
                       : std::vector<std::string>{SystemWord("Advert_Close", "关闭", "Close")};
  p.answer = [kind, closed = std::move(closed)](int i) {
    if (closed) closed(kind == AdvertKind::Interstitial || i == 1);
  };
  // Of the pop-ups built here, only the advert sets this.
  p.holdsGame = true;
  popups_.Show(std::move(p));
  return true;
}

// Only a notice: no setting is changed, and the press is not reported back.
void WindowPerson::OpenNotificationSettings() {
  Popup p;
  p.title = SystemWord("System_NotificationTitle", "通知设置", "Notification settings");
  p.message = SystemWord("System_NotificationText", "手机会在这里打开本游戏的通知设置。",
                         "The phone would open its notification settings for the game here.");
  p.buttons = {SystemWord("System_OK", "确定", "OK")};
  popups_.Show(std::move(p));
}
