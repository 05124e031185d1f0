#pragma once
// Calls from the interface framework into parts of the game that are built above it (texts,
// saved flags, dialogues, the phone, the common dialog, sound, touch blockers, top texts).
// Each link is set by the part that owns the behaviour; an unset link does the harmless thing
// said beside it, so the framework runs on its own in tests and before the game is built.
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "foundation/static_state.h"

class GameBase;
class MissionBase;
class PanelBase;
class Window_Chat;
class Window_Main;

struct UiLinks {
  // Replace the language texts and the open chapter's done flags (tests); unset, the language
  // manager and the saved-state facade answer.
  static inline std::function<std::string(const std::string&)> GetText;
  static inline std::function<bool(const std::string&)> IsDo;
  // Starts a dialogue paragraph; `finished` runs at its end. Unset: `finished` runs at once.
  static inline std::function<void(const std::string& paragraph, std::function<void()> finished, bool save)> StartChat;
  // The main window's phone check after a limited tap: true when it found an unfinished thread
  // with the phone closed (it has restarted the limit itself). Unset: false.
  static inline std::function<bool()> CheckChatEnd;
  // Opens the common dialog and asks whether to skip the film. Unset: the answer is no.
  static inline std::function<void(std::function<void()> yes, std::function<void()> no)> AskSkipAnim;
  // Replace the sound player's effect on the first source, music resume (as the sound setting
  // allows) and music pause (tests); unset, the sound player plays them.
  static inline std::function<void(const std::string&)> PlayEffect;
  static inline std::function<void()> PlayBGM;
  static inline std::function<void()> PauseBGM;
  // The interface root's two touch blockers (true: touch allowed). Unset: nothing.
  static inline std::function<void(bool)> SetCanTouch;
  static inline std::function<void(bool)> SetCanUITouch;
  // The interface root's texts. Unset: nothing.
  static inline std::function<void(const std::string&)> ShowTop;
  static inline std::function<void(const std::string&, bool)> ShowTopID;
  static inline std::function<void(const std::string&, bool)> ShowFloatingText;
  static inline std::function<void(const std::string&)> ShowMidText;
  // A scene operation item on the object that takes the tap through its click handler; true
  // when the object had an enabled one. Unset: false.
  static inline std::function<bool(engine::GameObject*, engine::PointerEventData&)> TapOperationItem;
  // The value of a scene operation (above 0: done) and whether a lock is solved, for the
  // components that name them in their lists. Unset: 0 and false.
  static inline std::function<int(engine::Component*)> OperationValue;
  static inline std::function<bool(engine::Component*)> LockSolved;

  // Forgets every link and the warnings given.
  static void Reset();
  QUORVAN_STATIC_STATE(UiLinks, Reset);

  // Each part above the interface sets its own links: it names, from its own source, the
  // function that sets them, and the interface root runs every such function when it starts
  // (Install), so the interface never includes the parts it calls.
  //   const UiLinks::Owner kLinks([] { UiLinks::StartChat = ...; });
  struct Owner {
    explicit Owner(void (*install)());
  };
  static void Install();

  // The gameplay bases' calls into the chapter, the bag and the dialogue. Unlike the links
  // above, tests do not replace them: each is the owner's own function, set once when the
  // program starts (plain function pointers, so nothing can clear them before the owner sets
  // them), and read as null only where that owner is not part of the program.
  struct Game {
    // The dialogue's start (Window_Chat::StartChat).
    static inline Window_Chat* (*StartChat)(const std::string& paragraph, std::function<void()> finished,
                                            bool save) = nullptr;
    // The open main window, or null with the window manager's warning (Window_Main::GetWindow).
    static inline Window_Main* (*MainWindow)() = nullptr;
    // The bag of that window: the item leaves it, or its pop-up closes.
    static inline void (*BagDeleteItem)(Window_Main* bag, const std::string& item) = nullptr;
    static inline void (*BagClosePop)(Window_Main* bag, const std::string& item) = nullptr;
    // The open chapter, its panels by name (the chapter's and the registry's), its first and
    // main panel, the current one, and a panel opened without the fade.
    static inline MissionBase* (*MissionNow)() = nullptr;
    static inline PanelBase* (*ChapterPanelByName)(MissionBase* chapter, const std::string& name) = nullptr;
    static inline void (*ChapterOpenPanelNoAnim)(MissionBase* chapter, const std::string& name) = nullptr;
    static inline PanelBase* (*CurrentPanel)(MissionBase* chapter) = nullptr;
    static inline PanelBase* (*RegisteredPanel)(const std::string& matching) = nullptr;
    static inline PanelBase* (*FirstPanel)() = nullptr;
    static inline PanelBase* (*MainPanel)() = nullptr;
    // The open chapter's bundle of a kind (MissionManager::LoadNowChapterAsset).
    static inline std::string (*ChapterAsset)(const std::string& kind) = nullptr;
    // The saved key an entry of a pop-up's opening rule names: its scene operation's, else its
    // lock's; false when it has neither.
    static inline bool (*OperationKey)(GameBase* entry, std::string& key) = nullptr;
    static inline bool (*LockKey)(GameBase* entry, std::string& key) = nullptr;

    // The calls with their fallbacks where an owner is missing: the end runs at once, no
    // window, no chapter, no panel, the bundle name without a chapter, no key.
    static Window_Chat* Chat(const std::string& paragraph, std::function<void()> finished, bool save);
    static Window_Main* Bag() { return MainWindow ? MainWindow() : nullptr; }
    static MissionBase* Mission() { return MissionNow ? MissionNow() : nullptr; }
    static PanelBase* Panel(PanelBase* (*find)()) { return find ? find() : nullptr; }
    static std::string ChapterBundle(const std::string& kind) { return ChapterAsset ? ChapterAsset(kind) : kind; }
    static std::string PreconditionKey(GameBase* entry);
  };

  // True when the link is set. An upward link the game has not set yet (the operation kinds,
  // the common dialog, the phone) is logged as a warning naming it, once per link, and the
  // caller takes its fallback.
  template <class F>
  static bool Linked(const F& link, const char* name,
                     engine::SourceLocation where = engine::SourceLocation::current()) {
    if (link) return true;
    WarnUnset(name, where);
    return false;
  }
  static void WarnUnset(const char* name, engine::SourceLocation where = engine::SourceLocation::current());

  // The calls with their fallbacks.
  static std::string Text(const std::string& id);
  static bool Done(const std::string& key);
  static void Effect(const std::string& name);
  static void ResumeMusic();
  static void PauseMusic();
  static void CanTouch(bool v) {
    if (SetCanTouch) SetCanTouch(v);
  }
  static void CanUITouch(bool v) {
    if (SetCanUITouch) SetCanUITouch(v);
  }
};
