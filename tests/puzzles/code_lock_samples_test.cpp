// The keypad, pick-in-order and random-code samples opened in the sandbox with a seeded draw
// and played as a player would: the code is read from what the scene shows (the bell's notes,
// the phone lamps, the box's lights, the key caps, the wings, the lit trial taps, the lit
// gauze piece), a wrong entry shows the kind's answer and saves nothing, the right entry saves
// the done key, and a fresh game on that data folder opens the solved look. The skip pays 5
// gold and runs the kind's own open.
#include <algorithm>
#include <functional>
#include <set>

#include "engine/core/random.h"
#include "engine/media/audio.h"
#include "engine/ui/test_driver.h"
#include "game/lock_sandbox.h"
#include "gamedata/data_mgr.h"
#include "phone/window_chat.h"
#include "puzzles/lock_base.h"
#include "puzzles/locks/lock_iron_gauze.h"
#include "puzzles/locks/lock_music_box.h"
#include "puzzles/locks/m2_park_light.h"
#include "puzzles/locks/lock_phone.h"
#include "puzzles/locks/lock_random_click.h"
#include "puzzles/locks/lock_rotate_base.h"
#include "scenes/window_main.h"
#include "tests/support/game_fixture.h"
#include "tests/puzzles/sandbox_fixture.h"

namespace {

// Runs the lock samples through a shared table, Rows(), in which each kind supplies its
// prerequisite keys, a wrong attempt and a right attempt that stops short of its last tap. The
// tests make that deciding tap themselves, so they can measure the time from it to the save.
// Helpers such as BellMelody and PhoneColours turn what the scene plays or lights into object
// paths, which the fixture's Tap and Taps then press. Each game begins with Open and has to be
// ended with Restart before the next Open.
const engine::Color kRed(1, 0, 0, 1);

// The helpers and table rows are free functions and lambdas that receive the fixture by reference,
// so Advance and world are made public here along with the members they use.
class CodeSamplesTest : public puzzles_testing::SandboxFixture {
 public:
  using GameFixture::Advance;
  using GameFixture::world;
  // The seed is set before the game starts, because the locks draw their codes from it as they
  // load: the same seed gives the same code again. The sound log is cleared last, so that sounds
  // from the loading do not count.
  void Open(const std::string& name, uint32_t seed = 7) {
    GameDataManager::ResetStatics();
    engine::Random::InitState(seed);
    StartGame();
    WaitOpen(name);
    world().Service<engine::AudioSystem>().ClearLog();
  }

  LockBase* lock() { return sandbox->lock(); }
  // Paths are relative to the open lock, and an empty path stands for the lock's own object, as in
  // Get<LockPhone>("").
  engine::GameObject* At(const std::string& path) { return lock()->gameObject()->FindPath(path); }
  template <class T>
  T* Get(const std::string& path) {
    engine::GameObject* go = At(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Time advances even if the object is missing or the tap fails. Pass 0 as the delay when the
  // time after the tap is to be measured by the caller.
  bool Tap(const std::string& path, double after = 0.05) {
    engine::GameObject* go = At(path);
    const bool ok = go && engine::UiTestDriver(world()).TapOn(go);
    Advance(after);
    return ok;
  }
  void Taps(const std::vector<std::string>& paths, double gap = 0.05) {
    // A failed assertion leaves only this function, so the caller still runs on after a missing
    // key.
    for (const std::string& p : paths) ASSERT_TRUE(Tap(p, gap)) << p;
  }
  float Alpha(const std::string& path) {
    auto* g = Get<engine::Image>(path);
    // A missing image gives -1, which equals neither 0 nor 1, so a comparison with either fails
    // instead of passing by chance.
    return g ? g->color.a : -1;
  }
  bool Lit(const std::string& path) { return Alpha(path) > 0.5f; }
  std::string Text(const std::string& path) {
    auto* t = Get<engine::Text>(path);
    // The question mark keeps a missing label apart from an empty one, which matters where a test
    // expects cleared slots.
    return t ? t->text : "?";
  }
  std::string Sprite(const std::string& path) {
    auto* g = Get<engine::Image>(path);
    return g && g->sprite ? g->sprite->name() : "";
  }
  bool UIBlocked() { return root().m_UITouchGo->activeSelf(); }
  // How a watcher finds the start of a round: after a dark pause of a second (the phone), or
  // after all lights flashed together (the box).
  enum class RoundStart { Pause, Flash };
  // The order in which the images light up, one at a time, in the first whole round.
  std::vector<int> WatchLights(const std::vector<std::string>& paths, RoundStart start, size_t wanted) {
    std::vector<int> order;
    std::vector<bool> was(paths.size(), false);
    bool started = false;
    int dark = 0;
    // Gives up after 1200 frames and returns what it has seen by then, so callers have to check
    // the length.
    for (int f = 0; f < 20 * 60 && order.size() < wanted; ++f) {
      Step();
      std::vector<int> rising;
      bool any = false;
      for (size_t i = 0; i < paths.size(); ++i) {
        const bool lit = Lit(paths[i]);
        any = any || lit;
        // Only the change from dark to lit counts. A light that stays on for many frames is
        // recorded once.
        if (lit && !was[i]) rising.push_back(static_cast<int>(i));
        was[i] = lit;
      }
      dark = any ? 0 : dark + 1;
      if (!started) {
        // The frame that marks the start is never recorded itself. For the box that skips the
        // common flash; for the phone it is a dark frame, so no light is lost. Watching may begin
        // in the middle of a round, and the lights of that broken round are dropped.
        started = start == RoundStart::Pause ? dark >= 60 : rising.size() > 1;
        continue;
      }
      // Several lights rising together are a flash and not a step of the code, so they add nothing
      // to the order.
      if (rising.size() == 1) order.push_back(rising[0]);
    }
    return order;
  }
  // Taps through an open dialogue.
  void FinishChat() {
    // Without an open dialogue the loop does not run, so this can follow any solved lock. The
    // limit of 40 taps keeps a dialogue that never closes from hanging the test.
    for (int i = 0; i < 40 && Window_Chat::isOpen; ++i) {
      engine::UiTestDriver(world()).TapOn("ContentClick");
      Advance(0.5);
    }
    Advance(0.3);
  }
  // Notes played by the effect source since the log was cleared, as note indexes.
  std::vector<int> Notes(const std::vector<std::string>& names) {
    std::vector<int> out;
    for (const auto& e : world().Service<engine::AudioSystem>().log()) {
      // The log holds other audio actions as well, and only the two that start a clip can be a
      // note.
      if (e.action != engine::AudioAction::Play && e.action != engine::AudioAction::PlayOneShot) continue;
      auto it = std::find(names.begin(), names.end(), e.clip);
      if (it != names.end()) out.push_back(static_cast<int>(it - names.begin()));
    }
    return out;
  }
};

using Pad = std::vector<std::string>;
Pad Keys(const std::vector<int>& digits, const std::string& prefix = "Key") {
  // Builds object names from indexes: {3, 1} gives Key3 and Key1, and with the prefix "Tile" it
  // gives Tile3 and Tile1.
  Pad out;
  for (int d : digits) out.push_back(prefix + std::to_string(d));
  return out;
}
Pad With(Pad pad, const std::string& last) {
  pad.push_back(last);
  return pad;
}
// The position in this list is the number of the note key: sound_149 is at index 2, so it is
// played with Note2.
const std::vector<std::string> kNotes = {"sound_101", "sound_102", "sound_149", "sound_156"};
std::vector<std::string> Paths(const std::string& prefix, int n, const std::string& suffix = "") {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i) + suffix);
  return out;
}
// Pieces 0 to 3 and 4 to 7 form two rings, and the partner is two places on in the same ring: 1
// goes with 3, 5 with 7 and 6 with 4. Applying it twice gives the piece back.
int Opposite(int p) { return p < 4 ? (p + 2) % 4 : 4 + (p - 4 + 2) % 4; }

// ---- the wrong entries and their answers ----

// Slots recoloured, the interface blocked while it shows, then cleared after the wait.
void RecolouredThenCleared(CodeSamplesTest& t, const Pad& taps, double wait, bool blocks) {
  t.Taps(taps);
  // The rejected entry has to stay readable in red at first, so both the colour and the text are
  // checked before the wait.
  for (const std::string& slot : Paths("Slot", 4)) {
    EXPECT_EQ(t.Get<engine::Text>(slot)->color, kRed) << slot;
    EXPECT_FALSE(t.Text(slot).empty()) << slot;
  }
  EXPECT_EQ(t.UIBlocked(), blocks);
  t.Advance(wait + 0.05);
  for (const std::string& slot : Paths("Slot", 4)) {
    EXPECT_EQ(t.Text(slot), "") << slot;
    EXPECT_EQ(t.Get<engine::Text>(slot)->color, engine::Color(0, 0, 0, 1)) << slot;
  }
  EXPECT_FALSE(t.UIBlocked());
}

void PlainClear(CodeSamplesTest& t, const Pad& taps) {
  // These kinds show no red phase: the slots are already empty in the short gap after the last
  // tap.
  t.Taps(taps);
  for (const std::string& slot : Paths("Slot", 4)) EXPECT_EQ(t.Text(slot), "") << slot;
}

// The key caps: the key that bears each letter of the word.
Pad CapsFor(CodeSamplesTest& t, const std::string& word) {
  // The keys are found by their labels, so the test does not depend on where a letter sits. A
  // letter that no cap bears adds no tap.
  Pad taps;
  for (char c : word)
    for (int k = 0; k < 6; ++k)
      if (t.Text("Key" + std::to_string(k) + "/Label") == std::string(1, c)) taps.push_back("Key" + std::to_string(k));
  return taps;
}

// The melody as the bell plays it, as note keys.
Pad BellMelody(CodeSamplesTest& t) {
  // Notes logged before the bell is tapped would otherwise be read as part of the melody.
  t.world().Service<engine::AudioSystem>().ClearLog();
  EXPECT_TRUE(t.Tap("Bell", 0.24 + 4 * 0.6 + 0.3));
  Pad taps;
  for (int note : t.Notes(kNotes)) taps.push_back("Note" + std::to_string(note));
  EXPECT_EQ(taps.size(), 4u) << "the bell plays four notes";
  return taps;
}

// The colours as the phone lamps flash them (one round).
Pad PhoneColours(CodeSamplesTest& t) {
  Pad taps;
  for (int colour :
       t.WatchLights(Paths("Mission1/PhoneStart/PhoneLight/Lamp", 6), CodeSamplesTest::RoundStart::Pause, 6))
    taps.push_back("Colour" + std::to_string(colour));
  EXPECT_EQ(taps.size(), 6u);
  return taps;
}

// The soft box's order, read from its lights.
Pad BoxOrder(CodeSamplesTest& t) {
  Pad taps;
  for (int light : t.WatchLights(Paths("SoftBox/Light", 3), CodeSamplesTest::RoundStart::Flash, 3))
    taps.push_back("Pic" + std::to_string(light));
  EXPECT_EQ(taps.size(), 3u);
  return taps;
}

// The lamp the wings point at.
std::string WingsLamp(CodeSamplesTest& t) {
  // The end of the sprite name is the lamp's number: wing_2 means Lamp2. The wings show wing_rest1
  // while they shake, so callers have to wait until that is over.
  const std::string sprite = t.Sprite("Butterfly");
  EXPECT_EQ(sprite.rfind("wing_", 0), 0u) << sprite;
  return "Lamp" + sprite.substr(5);
}

// The gauze piece lit since `used` was taken, added to it.
int NewPiece(CodeSamplesTest& t, std::set<int>& used) {
  // Finds a lit piece that the caller has not accounted for yet. The set has to hold the player's
  // own answers too, or one of those could be taken for the new piece.
  for (int p = 0; p < 8; ++p)
    if (!used.count(p) && t.Lit("Piece" + std::to_string(p) + "/Lit")) {
      used.insert(p);
      return p;
    }
  ADD_FAILURE() << "no newly lit piece";
  // The failure is already recorded, and a valid index lets the caller finish.
  return 0;
}

// Answers three of the gauze's four pairs from a fresh start; returns the deciding tap.
std::string GauzeAllButLastPair(CodeSamplesTest& t) {
  std::set<int> used;
  for (int pair = 0; pair < 3; ++pair) {
    const int p = NewPiece(t, used);
    used.insert(Opposite(p));
    // The wait gives the gauze time to accept the pair and light the next piece before NewPiece
    // looks again.
    EXPECT_TRUE(t.Tap("Piece" + std::to_string(Opposite(p)), 0.9));
  }
  return "Piece" + std::to_string(Opposite(NewPiece(t, used)));
}

// The two functions run in the same game, first wrong and then right, with no restart between
// them. A right attempt therefore starts from whatever the wrong one left behind.
struct CodeRow {
  const char* name;
  std::vector<std::string> pre;                        // keys done before the lock opens
  std::function<void(CodeSamplesTest&)> wrong;         // the wrong entry, checking the answer
  std::function<std::string(CodeSamplesTest&)> right;  // taps all but the deciding tap, returns it
  double wait;                                         // from the deciding tap to the save
};

// Taps all of `pad` but its last, which it returns.
std::string AllButLast(CodeSamplesTest& t, Pad pad, double gap = 0.05) {
  // The list must not be empty. It is taken by value, so removing the last tap does not touch the
  // caller's copy.
  const std::string last = pad.back();
  pad.pop_back();
  t.Taps(pad, gap);
  return last;
}

const std::vector<CodeRow>& Rows() {
  // Built once and shared by the tests that walk it. The lambdas keep no state and read everything
  // from the fixture they are given, so a row works in any newly opened game.
  static const std::vector<CodeRow> rows = {
      {"Sample_LockPhone",
       {},
       [](CodeSamplesTest& t) {
         // Only the last digit differs from the right code, so the first three being correct must
         // not be enough.
         RecolouredThenCleared(t, Keys({3, 1, 4, 2}), 1.0, true);
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, Keys({3, 1, 4, 1}));
       },
       0.5},
      {"Sample_LockArtRoomHiddenDoor",
       {"Sample_ArtRoomPre"},
       [](CodeSamplesTest& t) {
         RecolouredThenCleared(t, Keys({2, 0, 2, 7}), 1.0, true);
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, Keys({2, 0, 2, 6}));
       },
       0.5},
      {"Sample_LockPhone2",
       {},
       [](CodeSamplesTest& t) {
         RecolouredThenCleared(t, With(Keys({2, 7, 1, 9}), "Confirm"), 1.0, false);
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, With(Keys({2, 7, 1, 8}), "Confirm"));
       },
       0},
      {"Sample_LockComputer",
       {},
       [](CodeSamplesTest& t) {
         PlainClear(t, With(Keys({5, 0, 5, 1}), "Confirm"));
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, With(Keys({5, 0, 5, 0}), "Confirm"));
       },
       0},
      {"Sample_LockDocument",
       {},
       [](CodeSamplesTest& t) {
         // The digits go in without Confirm at first, so that the mask character can be seen
         // before the entry is judged and cleared.
         t.Taps(Keys({1, 9, 8, 5}));
         EXPECT_EQ(t.Text("Slot3"), "●");
         PlainClear(t, {"Confirm"});
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, With(Keys({1, 9, 8, 4}), "Confirm"));
       },
       0},
      {"Sample_LockTextWithConfirm",
       {},
       [](CodeSamplesTest& t) {
         t.Taps(With(Keys({4, 2, 0, 1}, "Sym"), "Confirm"));
         EXPECT_EQ(t.Get<LockTextWithConfirm>("")->CurrentIndex, 0);
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, With(Keys({4, 2, 0, 5}, "Sym"), "Confirm"));
       },
       0},
      {"Sample_LockBookStoreComputer",
       {},
       [](CodeSamplesTest& t) { RecolouredThenCleared(t, CapsFor(t, "FACD"), 1.0, false); },
       [](CodeSamplesTest& t) { return AllButLast(t, CapsFor(t, "FACE")); },
       0.5},
      {"Sample_LockMusicBox",
       {"Sample_MusicBoxPre"},
       [](CodeSamplesTest& t) {
         Pad melody = BellMelody(t);
         // Changes only the last note, and to one that surely differs: Note0 becomes Note1, and
         // any other note becomes Note0.
         melody.back() = melody.back() == "Note0" ? "Note1" : "Note0";
         t.Taps(With(melody, "Confirm"));
         EXPECT_TRUE(t.UIBlocked());
         t.Advance(0.3);
         EXPECT_TRUE(t.Lit("FalseLight")) << "the failure light";
         EXPECT_FALSE(t.Lit("TrueLight"));
         t.Advance(0.5);
         EXPECT_FALSE(t.UIBlocked());
       },
       [](CodeSamplesTest& t) { return AllButLast(t, With(BellMelody(t), "Confirm")); },
       0.8},
      {"Sample_LockClickImg",
       {},
       [](CodeSamplesTest& t) {
         Pad order = BoxOrder(t);
         // Three different pictures with the last two exchanged are the right set in a wrong
         // order.
         std::swap(order[1], order[2]);
         t.Taps(order);
         t.Advance(0.45);
         for (const std::string& m : Paths("Pic", 3, "/Marker")) EXPECT_GT(t.Get<engine::Image>(m)->color.r, 0.9f);
         for (const std::string& m : Paths("Pic", 3, "/Marker"))
           EXPECT_LT(t.Get<engine::Image>(m)->color.g, 0.2f) << "red";
         t.Advance(0.5);
         for (const std::string& m : Paths("Pic", 3, "/Marker")) EXPECT_EQ(t.Alpha(m), 0) << m;
       },
       [](CodeSamplesTest& t) { return AllButLast(t, BoxOrder(t)); },
       0},
      {"Sample_LockClickBase",
       {},
       [](CodeSamplesTest& t) {
         t.Taps(Keys({2, 0, 3}, "Tile"));
         // The deciding tap gets a delay of 0.1 s so that the checks below fall inside the first
         // blink.
         ASSERT_TRUE(t.Tap("Tile1", 0.1));
         EXPECT_LT(t.Get<engine::Image>("Tile0")->color.r, 0.2f) << "blinked to black";
         EXPECT_FALSE(t.Get<engine::Image>("Tile0")->raycastTarget);
         t.Advance(0.35);
         EXPECT_EQ(t.Get<engine::Image>("Tile0")->color, engine::Color(1, 1, 1, 1)) << "two blinks, back";
         EXPECT_TRUE(t.Get<engine::Image>("Tile0")->raycastTarget);
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, Keys({2, 0, 1, 3}, "Tile"));
       },
       0},
      {"Sample_LockSelectBase",
       {},
       [](CodeSamplesTest& t) {
         // This attempt taps 1, 3 and 5. The right one then goes on with 5 and 4 in the same game,
         // without clearing these first.
         t.Taps(Keys({1, 3, 5}, "Tile"));
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, Keys({5, 4}, "Tile"));
       },
       0},
      {"Sample_LockUnorderClick",
       {},
       [](CodeSamplesTest& t) {
         t.Taps(Keys({0, 4, 8}, "Cell"));
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, Keys({8, 2}, "Cell"));
       },
       0},
      {"Sample_LockSwapBase",
       {},
       [](CodeSamplesTest& t) {
         // Exchanges two tiles and leaves them so. The right attempt taps the same pair again to
         // put them back, then exchanges tiles 0 and 1.
         t.Taps(Keys({2, 3}, "Tile"));
         EXPECT_EQ(t.Text("Tile2/Label"), "4");
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, Keys({2, 3, 0, 1}, "Tile"));
       },
       0},
      {"Sample_LockTable",
       {},
       [](CodeSamplesTest& t) {
         t.Taps(Keys({0, 1}, "Cell"));
       },
       [](CodeSamplesTest& t) {
         return AllButLast(t, Keys({1, 2, 8, 11}, "Cell"));
       },
       0.5},
      {"Sample_M2ParkLight",
       {"Sample_ParkPre"},
       [](CodeSamplesTest& t) { t.Taps({"Switch0"}, 0.3); },
       [](CodeSamplesTest& t) {
         // Together with the Switch0 tap of the wrong attempt this makes 0, 1, 2, 2, the same
         // sequence that the restart test enters from the start.
         return AllButLast(t, {"Switch1", "Switch2", "Switch2"}, 0.3);
       },
       0.5},
      {"Sample_LockSchoolBag",
       {},
       [](CodeSamplesTest& t) {
         Pad colours = PhoneColours(t);
         // The code is drawn at random, so the wrong colour is derived from it: the last one is
         // replaced by a colour that cannot be the same.
         colours.back() = colours.back() == "Colour0" ? "Colour1" : "Colour0";
         t.Taps(colours);
         t.Advance(0.5);
         for (const std::string& l : Paths("Light", 6)) EXPECT_EQ(t.Sprite(l), "light_2") << "the failure colour";
         t.Advance(1.6);
         EXPECT_FALSE(t.Lit("Light0")) << "blinked out";
       },
       [](CodeSamplesTest& t) { return AllButLast(t, PhoneColours(t)); },
       0.51 + 1.01},
      {"Sample_LockWallLamp",
       {},
       [](CodeSamplesTest& t) {
         const std::string first = WingsLamp(t);
         // Taps a lamp the wings do not point at. The delay of 0.21 s puts the next check inside
         // the shaking.
         ASSERT_TRUE(t.Tap(first == "Lamp0" ? "Lamp1" : "Lamp0", 0.21));
         EXPECT_EQ(t.Sprite("Butterfly"), "wing_rest1") << "the wings shake";
         t.Advance(0.6);
         WingsLamp(t);  // a lamp of the new order, after 4 W
         EXPECT_TRUE(t.Get<engine::Button>("Lamp0")->interactable);
       },
       [](CodeSamplesTest& t) {
         // The wings are read again before each tap, since they point at the next lamp only after
         // the last one was accepted.
         for (int step = 0; step < 3; ++step) EXPECT_TRUE(t.Tap(WingsLamp(t), 0.45));
         return WingsLamp(t);
       },
       0},
      {"Sample_LockRandomClick",
       {},
       [](CodeSamplesTest& t) {
         // Trial: a spot that does not light, or a found one tapped again, is a wrong tap,
         // and what was found goes out.
         ASSERT_TRUE(t.Tap("Spot0", 0.15));
         if (t.Lit("Spot0/Effect")) {
           ASSERT_TRUE(t.Tap("Spot0", 0.15));
         }
         for (const std::string& e : Paths("Spot", 4, "/Effect")) EXPECT_FALSE(t.Lit(e)) << e;
         EXPECT_TRUE(t.At("Hint")->activeSelf()) << "the hint plays again";
       },
       [](CodeSamplesTest& t) {
         std::vector<int> found;
         // Finds the order by trial. A wrong tap puts out what was found, so the known spots are
         // tapped again before the next try. With the order 2, 0, 3, 1, spots 0 and 1 fail and 2
         // lights; then 0 lights; then 1 fails, 2 and 0 are repeated and 3 lights. Spot 1 is the
         // only one left and is returned untapped.
         while (found.size() < 4) {
           for (int s = 0; s < 4; ++s) {
             // A found spot must not be tried again, because a second tap on it counts as wrong.
             if (std::count(found.begin(), found.end(), s)) continue;
             const std::string spot = "Spot" + std::to_string(s);
             if (found.size() == 3) return spot;
             EXPECT_TRUE(t.Tap(spot, 0.15));
             if (t.Lit(spot + "/Effect")) {
               found.push_back(s);
               break;
             }
             for (int f : found) EXPECT_TRUE(t.Tap("Spot" + std::to_string(f), 0.15));
           }
         }
         return std::string();
       },
       0.4},
      {"Sample_LockIronGauze",
       {},
       [](CodeSamplesTest& t) {
         std::set<int> used;
         const int p = NewPiece(t, used);
         // Takes the lowest piece that is neither the lit one nor its partner: with piece 0 lit, 2
         // is the answer and 1 is tapped.
         int other = 0;
         while (other == p || other == Opposite(p)) ++other;
         ASSERT_TRUE(t.Tap("Piece" + std::to_string(other), 0.5));
         EXPECT_TRUE(t.UIBlocked());
         t.Advance(1.0);
         EXPECT_FALSE(t.UIBlocked());
         int lit = 0;
         for (const std::string& piece : Paths("Piece", 8, "/Lit")) lit += t.Lit(piece);
         EXPECT_EQ(lit, 1) << "the gauze reset and drew one piece";
       },
       [](CodeSamplesTest& t) { return GauzeAllButLastPair(t); },
       0.4},
  };
  return rows;
}

// A restart mid-attempt (the restart the templates wire to these kinds' buttons) clears the
// entry, and the code then solves from the start.
TEST_F(CodeSamplesTest, ARestartMidAttemptClearsTheEntryAndTheCodeStillSolves) {
  // Unlike in CodeRow, the right attempt here enters the whole answer, since the restart should
  // have removed all that mid did. The restart is a function of its own because the locks' classes
  // name that method differently.
  struct Again {
    const char* name;
    std::vector<std::string> pre;
    std::function<void(CodeSamplesTest&)> mid;
    std::function<void(LockBase*)> restart;
    std::function<std::string(CodeSamplesTest&)> right;  // from the start; returns the deciding tap
    double wait;
  };
  const std::vector<Again> rows = {
      {"Sample_LockMusicBox",
       {"Sample_MusicBoxPre"},
       [](CodeSamplesTest& t) {
         // Two notes are only half a melody, so nothing has been judged yet when the restart
         // comes.
         t.Taps({"Note0", "Note1"});
       },
       [](LockBase* l) { static_cast<LockMusicBox*>(l)->Btn_ReStart(); },
       [](CodeSamplesTest& t) { return AllButLast(t, With(BellMelody(t), "Confirm")); },
       0.8},
      {"Sample_M2ParkLight",
       {"Sample_ParkPre"},
       [](CodeSamplesTest& t) {
         t.Taps({"Switch1", "Switch2"}, 0.3);
       },
       [](LockBase* l) { static_cast<M2ParkLight*>(l)->Btn_Restart(); },
       [](CodeSamplesTest& t) {
         return AllButLast(t, {"Switch0", "Switch1", "Switch2", "Switch2"}, 0.3);
       },
       0.5},
      {"Sample_LockIronGauze",
       {},
       [](CodeSamplesTest& t) {
         std::set<int> used;
         const int p = NewPiece(t, used);
         // Answers one pair correctly, so the restart has real progress to undo.
         EXPECT_TRUE(t.Tap("Piece" + std::to_string(Opposite(p)), 0.9));
       },
       [](LockBase* l) { static_cast<LockIronGauze*>(l)->Btn_ReStart(); },
       [](CodeSamplesTest& t) {
         t.Advance(1.0);
         return GauzeAllButLastPair(t);
       },
       0.4},
      // A dial left one step on would put the start's answer off by one.
      {"Sample_LockRotateFree",
       {},
       [](CodeSamplesTest& t) {
         t.Taps({"Dial0", "Dial2"});
       },
       [](LockBase* l) { static_cast<LockRotateFree*>(l)->Btn_Reset(); },
       [](CodeSamplesTest& t) {
         // Dial2 is not touched here, so the step that mid gave it would spoil the answer if the
         // restart left it. Dial0 needs two steps and Dial1 four, the last of which is the
         // deciding tap.
         t.Taps({"Dial0", "Dial0", "Dial1", "Dial1", "Dial1"});
         return std::string("Dial1");
       },
       0.5},
      // The order stays; a spot found before the restart counts no more.
      {"Sample_LockRandomClick",
       {},
       [](CodeSamplesTest& t) {
         // Reads the order from the lock instead of finding it by trial, because a wrong tap would
         // clear the progress by itself and hide what the restart does.
         const std::string first = "Spot" + std::to_string(static_cast<LockRandomClick*>(t.lock())->m_Key[0]);
         ASSERT_TRUE(t.Tap(first, 0.15));
         EXPECT_TRUE(t.Lit(first + "/Effect"));
       },
       [](LockBase* l) { static_cast<LockRandomClick*>(l)->Btn_ReStart(); },
       [](CodeSamplesTest& t) {
         for (const std::string& e : Paths("Spot", 4, "/Effect")) EXPECT_FALSE(t.Lit(e)) << e << " out again";
         const std::vector<int> key = static_cast<LockRandomClick*>(t.lock())->m_Key;
         for (size_t i = 0; i + 1 < key.size(); ++i) EXPECT_TRUE(t.Tap("Spot" + std::to_string(key[i]), 0.15));
         return "Spot" + std::to_string(key.back());
       },
       0.4},
  };
  for (const Again& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.name);
    // The prerequisites are saved after the lock has opened, so it has to notice them while it is
    // already on screen.
    for (const std::string& key : row.pre) DataMgr::SaveDo(key);
    row.mid(*this);
    row.restart(lock());
    // Gives the restart time to settle before the right attempt begins reading the scene.
    Advance(0.5);
    EXPECT_FALSE(DataMgr::IsDo(row.name));
    const std::string last = row.right(*this);
    ASSERT_TRUE(Tap(last, 0)) << last;
    Advance(row.wait + 0.2);
    FinishChat();
    EXPECT_TRUE(DataMgr::IsDo(row.name)) << "solved after the restart";
    Restart();
  }
}

TEST_F(CodeSamplesTest, EachSampleAnswersAWrongEntrySolvesOnTheCodeItShowsAndStaysSolved) {
  for (const CodeRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    Open(row.name);
    for (const std::string& key : row.pre) DataMgr::SaveDo(key);
    row.wrong(*this);
    // Lets the answer to the wrong entry run out, so that a late save would be noticed and the
    // next taps are not blocked.
    Advance(1.5);
    EXPECT_FALSE(DataMgr::IsDo(row.name)) << "a wrong entry saves nothing";
    ASSERT_FALSE(lock()->m_LockOpend);
    const std::string last = row.right(*this);
    // The delay of 0 makes the waits below count from the deciding tap itself.
    ASSERT_TRUE(Tap(last, 0)) << last;
    if (row.wait > 0) {
      // Looks 0.1 s before the expected save and, after the next advance, 0.1 s past it. For a
      // wait of 0.5 s the checks fall at 0.4 and 0.6 s. Kinds without a wait get 0.2 s.
      Advance(row.wait - 0.1);
      EXPECT_FALSE(DataMgr::IsDo(row.name)) << "not before the kind's wait";
    }
    Advance(0.2);
    FinishChat();
    EXPECT_TRUE(DataMgr::IsDo(row.name));
    EXPECT_FALSE(UIBlocked());

    Restart();
    // Opening the lock again shows that its solved state comes from the saved data, as the first
    // game has ended by then.
    Open(row.name);
    EXPECT_TRUE(DataMgr::IsDo(row.name)) << "read back from the chapter's file";
    EXPECT_TRUE(lock()->m_LockOpend) << "the solved look";
    EXPECT_FALSE(lock()->m_Triggers[0]->raycastTarget) << "keys dead";
    Restart();
  }
}

TEST_F(CodeSamplesTest, TheSkipPaysFiveGoldAndRunsTheKindsOwnOpen) {
  for (const CodeRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    const std::string name = row.name;
    Open(name);
    // Exactly the price: the skip can be paid for, and a balance of 0 afterwards shows that the 5
    // gold were taken.
    DataMgr::SetGold(5);
    if (name == "Sample_LockSchoolBag") {
      DataMgr::SaveDo("Sample_SchoolBagPre");
      // The item has to be in the player's hands first, or its absence after the skip would prove
      // nothing.
      ASSERT_NE(Window_Main::GetWindow()->GetItemId("M1_SpareKey", false, true), nullptr);
    }
    ASSERT_TRUE(Tap("SkipButton"));
    ASSERT_TRUE(engine::UiTestDriver(world()).TapOn("Btn_Yes"));
    Advance(1.0);
    EXPECT_EQ(DataMgr::Gold(), 0);
    // The music box opens its dialogue before it saves, so the key is checked both before and
    // after the dialogue is tapped through.
    if (name == "Sample_LockMusicBox") {
      EXPECT_TRUE(Window_Chat::isOpen) << "the end chat first";
      EXPECT_FALSE(DataMgr::IsDo(name)) << "the effects after it";
      FinishChat();
    }
    EXPECT_TRUE(DataMgr::IsDo(name));
    if (name == "Sample_LockPhone") {
      EXPECT_TRUE(DataMgr::IsDo("Sample_PhoneOpenOp")) << "m_OpenOps completed";
    }
    if (name == "Sample_LockSchoolBag") {
      EXPECT_FALSE(Window_Main::GetWindow()->HasItem("M1_SpareKey")) << "the phone item gone";
    }
    if (name == "Sample_LockWallLamp") {
      for (const std::string& glow : Paths("Lamp", 4, "/Glow")) EXPECT_EQ(Alpha(glow), 1) << "lamps lit";
    }
    Restart();
  }
}

TEST_F(CodeSamplesTest, AFifthDigitDuringThePhonesWaitNeitherSavesNorDeliversTwice) {
  Open("Sample_LockPhone");
  Taps(Keys({3, 1, 4, 1}));
  // The fourth digit leaves 0.05 s on the clock, so these taps fall at 0.05 and 0.15 s, inside the
  // phone's wait of 0.5 s. The check follows at 0.75 s, after the save.
  ASSERT_TRUE(Tap("Key5", 0.1));
  ASSERT_TRUE(Tap("Key1", 0.6));
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockPhone"));
  EXPECT_EQ(Get<LockPhone>("")->m_MyKey, (std::vector<int>{3, 1, 4, 1})) << "the keys did nothing";
  auto& audio = world().Service<engine::AudioSystem>();
  // The clip may be started by either action, so both are counted together.
  EXPECT_EQ(
      audio.Count(engine::AudioAction::Play, "sound_157") + audio.Count(engine::AudioAction::PlayOneShot, "sound_157"),
      1u)
      << "one delivery of the mail";
}

TEST_F(CodeSamplesTest, AReloadDrawsANewSchoolBagCodeThatThePhoneShowsAndTheOldOneFails) {
  Open("Sample_LockSchoolBag", 1);
  const Pad before = PhoneColours(*this);
  Restart();
  Open("Sample_LockSchoolBag", 2);
  const Pad after = PhoneColours(*this);
  // Two equal codes would make the old one correct, so the test stops here if the seeds happen to
  // agree.
  ASSERT_NE(before, after) << "another seed, another code";
  Taps(before);
  // Waits until the failure lights have blinked out before the new code goes in.
  Advance(2.0);
  EXPECT_FALSE(DataMgr::IsDo("Sample_LockSchoolBag")) << "the old code fails";
  Taps(after);
  // Just past the 1.52 s that the table gives this kind between the deciding tap and the save.
  Advance(1.6);
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockSchoolBag"));
}

TEST_F(CodeSamplesTest, AMelodyHeardBeforeAReloadFailsAfterIt) {
  Open("Sample_LockMusicBox", 1);
  // The bell plays without the prerequisite key, so the first game only listens and saves nothing.
  const Pad before = BellMelody(*this);
  Restart();
  Open("Sample_LockMusicBox", 2);
  DataMgr::SaveDo("Sample_MusicBoxPre");
  const Pad after = BellMelody(*this);
  ASSERT_NE(before, after);
  // The longer gap leaves 0.3 s after Confirm, when the failure light is on.
  Taps(With(before, "Confirm"), 0.3);
  EXPECT_TRUE(Lit("FalseLight"));
  Advance(0.6);
  Taps(With(after, "Confirm"), 0.9);
  FinishChat();
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockMusicBox"));
}

TEST_F(CodeSamplesTest, ASolvedMusicBoxStillGivesTheBellFourNotes) {
  Open("Sample_LockMusicBox");
  DataMgr::SaveDo("Sample_MusicBoxPre");
  // The done key is saved directly instead of being earned by play, and the restart makes the lock
  // load as already solved. The bell then still needs a melody, although there is nothing left to
  // solve.
  DataMgr::SaveDo("Sample_LockMusicBox");
  Restart();
  Open("Sample_LockMusicBox");
  ASSERT_TRUE(lock()->m_LockOpend);
  EXPECT_EQ(BellMelody(*this).size(), 4u);
}

}  // namespace
