#pragma once
// A scripted play of chapters 1 and 2, from the title to the notice page after chapter 2: the
// step tables of `game/chapter_roads.h` run by one small runner, every touch a finger's (a
// point inside the window where its object shows on top, through engine::UiTestDriver). The
// tests and `quorvan --play-chapter` run the same roads; the caller steps the world one frame
// at a time, so it plays headless or in the window. Every row of every table is checked before
// the first step runs, so a bad row fails at once, naming itself.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/chapter_roads.h"

class ChapterPlay {
 public:
  // `frame` runs one frame of `world`; `say` prints a line of the run.
  ChapterPlay(engine::World& world, std::function<void()> frame, std::function<void(const std::string&)> say);

  // Which of the two roads through the same chapters the run takes (1 or 2). Road 1 answers
  // chapter 1's threads towards Sense and takes the first ending; road 2 skips the tutorial,
  // answers them towards Sensibility, takes the second ending, says Yes at the replay dialog,
  // answers them again the other way and takes the first ending, and taps the chapters'
  // optional objects on the way.
  void SetRoad(int road) { road_ = road == 2 ? 2 : 1; }
  int road() const { return road_; }
  // Called after each step that was done, with its number (counted over the whole run) and
  // what it did: `--shots` saves a picture of the screen there.
  void SetStepDone(std::function<void(int, const std::string&)> done) { stepDone_ = std::move(done); }
  // Called inside a step at a moment its picture after the step would not show (the phone's
  // thread, the clue board, a reveal, all shut again by the step's end), with the step's number
  // and what shows: `--shots` saves a picture of those too.
  void SetMoment(std::function<void(int, const std::string&)> moment) { moment_ = std::move(moment); }

  // Every row of the road tables, parsed and checked without playing: its gesture's object and
  // argument, its lock parts, the answers it enters (read by an earlier row of its road), its
  // conditions and step options. One line per fault, naming the table, the row and its words.
  static std::vector<std::string> CheckRoads();
  // The same for one table (`name` names it in the lines).
  static std::vector<std::string> CheckTable(const std::string& name, const std::vector<RoadStep>& steps);

  // Chapter 1's road; false, naming the step, when a step cannot be done (or a row of the tables
  // is not right, before anything is played).
  bool Run();
  // On from where Run leaves the game: chapter 2's opening, its cut across the panels, and
  // the mail and thread the cut ends with. With `stopInCutParagraph` at 0 or above it stops
  // once the cut plays that paragraph, leaving it open.
  bool RunChapter2Opening(int stopInCutParagraph = -1);
  // On from where RunChapter2Opening leaves: chapter 2's road to the notice page.
  bool RunChapter2();
  // From the title of a game on saves that stand at chapter 2's start (the checkpoint chapter
  // 1's road leaves): the title's start into chapter 2's opening; then RunChapter2Opening.
  bool RunFromTheTitle();
  // Chapter 1's road up to entering the panel `panel` (a resume test stops there).
  bool RunUntilPanel(const std::string& panel);
  // After the title's start or a replay: the chapter's opening pages tapped through, by frames
  // only with nothing else answered, until its first panel is open and settled.
  bool IntoTheChapter();
  // The objects the run has touched or noted, in the order first reached: the steps' objects
  // as the tables name them and the names their "reach:" conditions give.
  const std::vector<std::string>& Reached() const { return reached_; }
  // The name of the step that failed, empty while none has.
  const std::string& failedStep() const { return failed_; }
  // Whether the road was stopped from outside: the world asked to quit (its window closed, or
  // the program told to stop by SIGTERM or SIGINT). No frame runs after it.
  bool stopped() const { return world_.quitRequested(); }
  // The saved state of a chapter as its files hold it, read back from them (not from the
  // game's memory, which keeps what a failed write could not store): one line per family of
  // that chapter's archives and the settings. It leaves the game's open archives as they are.
  std::string SavedState(int chapter = 1) const;

  // The drags of the tables: local points of the dragged object, by name.
  static const std::vector<engine::Vector2>* Stroke(const std::string& name);

 private:
  struct ConditionKind;
  struct Condition;
  struct Outcome;
  static const std::vector<ConditionKind>& ConditionKinds();
  // The conditions and options of a step's `then`; each fault of it goes to `faults`.
  static Outcome ParseOutcome(const std::string& text, std::vector<std::string>* faults);
  // The answers read so far on each road (1 and 2), by name.
  using AnswersRead = std::map<int, std::set<std::string>>;
  static std::vector<std::string> CheckRows(const std::string& name, const std::vector<RoadStep>& steps,
                                            AnswersRead& read);
  bool Holds(const Outcome& outcome, const Condition& c) const;
  bool AllHold(const Outcome& outcome) const;

  bool RunTable(const std::vector<RoadStep>& steps, const std::string& stopAtPanel);
  // One row: its gesture, then the frames until what must follow holds.
  bool DoStep(const RoadStep& step);
  // The gesture of a row, without what must follow.
  bool DoGesture(const RoadStep& step, const Outcome& outcome, double& settle);

  // Frames until `done` holds, answering dialogues, tutorial holes and what they open.
  bool WaitFor(const std::function<bool()>& done, double seconds);
  void Settle(double seconds);
  // Frames only, with nothing answered on the way.
  void Frames(double seconds);
  // One reaction to what blocks the road: a dialogue line tapped, a tutorial hole tapped, the
  // phone, an item's panel or the hint book closed. False when nothing was answered.
  bool AnswerWhatBlocks();

  // The object a table names (see RoadStep), or null.
  engine::GameObject* Resolve(const std::string& path) const;
  // Taps the object `find` gives as soon as it shows on top, within `seconds`; `answer`
  // false keeps to frames only (the phone's flows, which the road's handler would close).
  // Stops without a tap, true, once `enough` holds.
  bool TapWhenShown(const std::function<engine::GameObject*()>& find, double seconds, bool answer = true,
                    const std::function<bool()>& enough = {});
  bool TapWhenShown(engine::GameObject* go, double seconds, bool answer = true);
  bool TapBagItem(const std::string& item, bool answer = true);
  // Takes `item` in hand: tapped until it is the selected one with no hint open over the scene.
  bool Hold(const std::string& item);
  // Taps the selected bag item until none is selected and its hint is closed.
  bool EmptyHand();
  // Closes an open item's panel by a tap beside it, the item left in hand; true when none is open.
  bool CloseItemPanel();
  bool Compound(const std::string& items);
  // A drag through local points of `space`: pressed at the first, released at the last, a
  // frame for each step of the way.
  bool DragThrough(engine::GameObject* space, const std::vector<engine::Vector2>& points);
  bool DragOnto(engine::GameObject* piece, engine::GameObject* target);
  // The lock parts of a row's `with` (the lock parts' table in chapter_roads.h) tapped in turn,
  // the answers they name expanded.
  bool TapLockParts(engine::GameObject* container, const std::string& parts);
  // Opens the phone, the contact and its thread, reads it taking the answer `branch` (the
  // name of the answer's button) at the choice, and closes the phone again.
  bool ReadThread(const std::string& contactAndThread, const std::string& branch);
  // On the phone's clue board, by taps: every clue's detail read (end dialogues tapped
  // through), every inference of the chapter reasoned from its clues and read, then the
  // result reasoned from the inferences and read; the phone closed again.
  bool ReasonBoard();
  bool ReadDetail(engine::GameObject* trigger);
  // Taps the dialogue window's lines until it closes, the phone left as it is.
  bool TapThroughDialogue(double seconds);
  // Whether `go` can be read where it is: drawn, on the screen, and nothing but what it is
  // written on in front of it; `why` says what stops it.
  bool Legible(engine::GameObject* go, std::string& why) const;
  // What `go` shows a reader: its words, or the name of the picture it is drawn with (fully
  // shown); empty while it shows nothing or cannot be read.
  std::string ShownOn(engine::GameObject* go) const;
  // Reads the marks `prefix`0, `prefix`1, ... once each shows something and none has
  // changed for a second: what each shows, in order; empty when they never settle.
  std::vector<std::string> ReadMarks(const std::string& prefix, double seconds);
  // Waits for the tutorial's first mask, taps its skip button and Yes at the question.
  bool SkipTutorial();
  // A chapter's opening pages tapped through until the window goes.
  bool WindowOpen(int window) const;
  std::string CurrentPanel() const;
  bool TopTextShows(const std::string& id) const;
  // Notes `object` among the objects the run has reached.
  void NoteReached(const std::string& object);
  // What holds the road now (the panel, what is open over it, the blockers), for the line a
  // failed step ends with.
  std::string WhatBlocks() const;

  engine::World& world_;
  std::function<void()> frame_;
  std::function<void(const std::string&)> say_;
  std::function<void(int, const std::string&)> stepDone_;
  std::function<void(int, const std::string&)> moment_;
  // The moment's picture, when one is asked for, of the step under way.
  void Moment(const std::string& what) {
    if (moment_) moment_(number_, what);
  }
  std::string failed_;
  std::string why_;  // what stopped the last gesture
  int road_ = 1;
  int number_ = 0;
  bool checked_ = false;  // the tables, once per run
  std::vector<std::string> reached_;
  // What the road has read off the screen or heard, by name.
  std::map<std::string, std::vector<std::string>> answers_;
};
