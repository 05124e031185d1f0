#pragma once
// Inside the chapter runner (game/chapter_play*.cpp) only: the pieces its files share, namely the
// frame, the helpers that read a row's words, a row's lock parts, and the parsed form of a
// step's `then`.
#include <optional>
#include <string>
#include <vector>

#include "game/chapter_play.h"

class MissionBase;

namespace chapter_play {
constexpr double kFrame = 1.0 / 60.0;
// A step's time unless its table sets one.
constexpr double kStepSeconds = 20;

// The chapter now open, or none.
MissionBase* Now();
// The non-empty parts of `text` between `sep`s, each trimmed of spaces.
std::vector<std::string> Split(const std::string& text, char sep);
// `text` as a whole number, or `fallback`.
int Number(const std::string& text, int fallback);
// `text` as seconds of 0 or more, or `fallback`.
double Seconds(const std::string& text, double fallback);
bool Shows(engine::GameObject* go);

// One token of a row's lock parts (the lock parts' table in chapter_roads.h).
struct PartToken {
  enum class Kind { Once, Times, TimesRead, UntilShows, PerEntry };
  Kind kind = Kind::Once;
  std::string part;    // the part, or the start of the parts' names (PerEntry)
  int times = 1;       // Times
  std::string answer;  // TimesRead, UntilShows, PerEntry: the answer read before
  int index = -1;      // TimesRead, UntilShows: its entry
};

// One token of a row's lock parts, or none with `why` saying what is missing.
std::optional<PartToken> ParsePartToken(const std::string& token, std::string& why);

// What a condition's argument must be; the up-front check reads it so.
enum class ArgKind {
  None,    // no argument: "nopop"
  Text,    // any text but the empty one: "done:KEY"
  Number,  // a number of 0 or more: "within:30"
  Window,  // a WindowName: "window:Window_CW"
  Answer,  // NAME=N: "answer:tag=1"
  Shown,   // PATH=TEXTID: "shows:Text=130"
  Camera,  // nothing, or "camera": "moved", "moved:camera"
};
}  // namespace chapter_play

// A condition of a step's `then` (the table of conditions in chapter_roads.h): its name, its
// argument's kind, and what makes it hold; the step options hold nothing.
struct ChapterPlay::ConditionKind {
  const char* name;
  chapter_play::ArgKind arg;
  bool (*holds)(const ChapterPlay& play, const Outcome& outcome, const std::string& arg);
};

struct ChapterPlay::Condition {
  const ConditionKind* kind = nullptr;
  std::string arg;
  bool negate = false;
};

// What must follow a step, parsed from its `then`, and what the step's object and the camera
// were before it (for "moved").
struct ChapterPlay::Outcome {
  std::vector<Condition> all;
  std::vector<std::string> reach;
  double within = chapter_play::kStepSeconds;
  double settle = -1;  // unset: the gesture's own
  engine::GameObject* object = nullptr;
  engine::Vector3 objectAt, cameraAt;
};
