#pragma once
// Calls from a chapter's root and the mission manager into the phone and the menus, which are
// built above the chapters. Each is its owner's own function, set once by the owner when the
// program starts (plain function pointers, so nothing can clear them before); one that is
// not set does the harmless thing said beside it.
#include <functional>
#include <string>

namespace engine {
class Object;
}
class WindowBase;
class Window_Main;
struct ClueInfo;

struct SceneLinks {
  // The phone learns the open chapter's owner name and limit dialogue. Unset: nothing.
  static inline void (*PhoneInitMission)(const std::string& owner, const std::string& limitChatID) = nullptr;
  // The phone closes and forgets its pages at once. Unset: nothing.
  static inline void (*PhoneCloseClearNow)() = nullptr;
  // The phone's threads restart from their first paragraph (a replay). Unset: nothing.
  static inline void (*PhoneSetReSelect)(bool value) = nullptr;
  // The title window closes. Unset: nothing.
  static inline void (*CloseTitle)() = nullptr;
  // The chapter's opening and closing transition, `done` at its end; false when no window
  // could show it (unset too).
  static inline bool (*ShowStartTransitions)(const std::string& name, std::function<void()> done) = nullptr;
  static inline bool (*ShowEndTransitions)(const std::string& name, std::function<void()> done) = nullptr;
  // Asks in the common dialog whether to play the chapter again; false when no dialog could
  // open (unset too).
  static inline bool (*AskReplay)(std::function<void()> yes, std::function<void()> no) = nullptr;
  // The notice page with the text of that id. Unset: nothing.
  static inline void (*OpenNoticePage)(const std::string& textId) = nullptr;
  // Asks in the common dialog whether to skip the tutorial; false when no dialog could open
  // (unset too).
  static inline bool (*AskSkipGuide)(std::function<void()> yes) = nullptr;
  // Whether the dialogue, the phone or the tips window is open now. Unset: false.
  static inline bool (*ChatIsOpen)() = nullptr;
  static inline bool (*PhoneIsOpen)() = nullptr;
  static inline bool (*TipsIsOpen)() = nullptr;
  // A mail joins the mail page of the main window's phone. Unset: nothing.
  static inline void (*MainPhoneAddMail)(Window_Main* main, const std::string& mailId) = nullptr;

  // The main window's phone, which it holds in its template: whether something new waits on
  // it (unset: false) and its mask shown once it has slid in (unset: nothing).
  static inline bool (*PhoneCheckHasNew)(WindowBase* phone) = nullptr;
  static inline void (*PhoneShowMask)(WindowBase* phone) = nullptr;
  // The phone's look for an unfinished thread after a limited chat. Unset: nothing.
  static inline void (*PhoneCheckChatEnd)() = nullptr;
  // A clue, a mail or a chat joins its phone page; false when there is no page (unset too).
  // The clue added, or null, is handed back.
  static inline bool (*PhoneAddClue)(const std::string& id, bool isSave, ClueInfo** clue) = nullptr;
  static inline bool (*PhoneAddMail)(const std::string& id) = nullptr;
  static inline bool (*PhoneAddChat)(const std::string& id, bool isSave) = nullptr;
  // `listener` runs, owned by `owner`, each time the phone's settings change the language,
  // in place of what that owner listened with before. Unset: nothing.
  static inline void (*ListenLanguageChange)(engine::Object* owner, std::function<void()> listener) = nullptr;

  // The main window's buttons and deliveries: the tips window, and in the common dialog a
  // clue's notice, the price of an item hint and the gold of an advert. The questions return
  // false when no dialog could open (unset too); the tips window unset: nothing.
  static inline void (*OpenTips)() = nullptr;
  static inline bool (*ShowClueTip)(const ClueInfo* clue, std::function<void()> done) = nullptr;
  static inline bool (*AskBuyTip)(int price, std::function<void()> yes) = nullptr;
  static inline bool (*AskAdvertGold)(int num) = nullptr;

  static bool Open(bool (*isOpen)()) { return isOpen && isOpen(); }
};
