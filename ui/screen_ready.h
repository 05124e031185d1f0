#pragma once
// Screens shown whole. The renderer never shows a frame in which a shown picture is still
// being decoded: it keeps the frame before until the pictures are in. This keeps those waits
// rare, by having the pictures of whatever the shown screen's taps can open decoded ahead of
// the tap (a panel's arrows and doors, its close-ups and locks, the main window's phone, hint
// book and store), and it says when the screen has settled: no fade or zoom under way and no
// picture being decoded, as a person sees a screen once it has arrived.
//
// Buttons name what they open through their persistent calls: a call "Btn_Open" on a pop-up,
// lock, panel or scene opens that object, "Btn_NextMPanel" and "OpenPanelByName" on the
// chapter root open a panel. A part built above the interface that opens something another way
// adds a rule for its calls (AddExitRule); one whose objects bring pictures on when done adds
// a rule for those (AddObjectRule).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/media/picture_cache.h"
#include "engine/templates/event.h"
#include "foundation/static_state.h"

class ScreenReady {
 public:
  // What a tap's call opens, as the pictures it will show; a rule adds them to `out` and
  // answers true when the call is one it knows, false to leave it to the next rule.
  using Pictures = std::vector<std::shared_ptr<engine::Picture>>;
  using ExitRule = bool (*)(const engine::PersistentCall& call, Pictures& out);
  static void AddExitRule(ExitRule rule);
  // What an object of the shown screen brings onto it when it is done (a scene operation's or
  // a lock's objects switched on): a rule adds those pictures to `out`.
  using ObjectRule = void (*)(engine::GameObject* go, Pictures& out);
  static void AddObjectRule(ObjectRule rule);
  // Pictures kept decoded while they may show at any moment (the dialogue window, the common
  // dialog, a new clue's card): a rule asks the picture cache for them each time.
  using StandingRule = void (*)();
  static void AddStandingRule(StandingRule rule);

  // Once a frame, from the interface root: when what is shown has changed, the pictures of
  // what the shown screen may show next are decoded ahead. A change is looked at once it has
  // held for a few frames, so a flurry of changes is read once.
  static void Update();
  // Whether Update decodes ahead (on unless switched off, to measure the game without it).
  static void SetPrefetching(bool on) { prefetching_ = on; }
  // Asks the picture cache for what the screen under `root` may show next: its own pictures
  // not drawn yet (those faded out, to be faded in), what its active buttons open, what its
  // objects bring on when done, and the standing pictures; how many pictures were asked for
  // (those held already included).
  static int PrefetchExits(engine::GameObject* root);
  // Asks for the pictures of the chapter's panel `number` as it shows once opened (a panel a
  // scripted walk goes to next).
  static void PrefetchPanel(int number);
  // The pictures a call opens, by the rules and the calls every button uses.
  static void PicturesOfCall(const engine::PersistentCall& call, Pictures& out);

  // No fade or motion between screens under way: the logo screen gone, the black cover, the
  // chapter fade, a close-up's zoom in or back and the bag pop-up's scale-in all at rest.
  static bool TransitionsAtRest();
  // At rest and no picture being decoded.
  static bool Settled();
  // Nothing on the screen moves towards an end: no tween that ends (a line being typed, a
  // portrait sliding in, a ball in flight, a bell's swing, a delayed call still to come) and no
  // animator or animation playing a clip that ends. What loops for ever (a cursor's bob, a
  // glow's pulse) is the screen's own; so are the notices that live a while and go (the
  // floating text's rise, the map-name banner), which a picture takes as they are.
  static bool AnimationsAtRest();
  // Runs `frame` (one frame of the game, drawn) until the screen has settled and `whole`
  // says the last drawing lacked no picture, for at most `maxFrames`; whether it settled.
  // A picture of the screen taken then shows what a person sees once it has arrived. With
  // `atRest` it also waits for the screen's animations to end (AnimationsAtRest).
  static bool WaitUntilSettled(const std::function<void()>& frame, const std::function<bool()>& whole, int maxFrames,
                               bool atRest = false);

  static void Reset();
  QUORVAN_STATIC_STATE(ScreenReady, Reset);

 private:
  static inline uint64_t seen_ = 0;     // the world's structure version last looked at
  static inline uint64_t pending_ = 0;  // a newer one, waiting to hold
  static inline int quiet_ = 0;         // frames it has held
  static inline bool prefetching_ = true;
};
