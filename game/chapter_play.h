#pragma once
// A scripted play of chapters 1 and 2, from the title to the notice page after chapter 2, by
// taps only (objects by path, the tutorial mask's holes, the dialogue window, the phone, the
// bag, the locks' wheels and switches and the dialogs). The tests and `quorvan --play-chapter`
// run the same script; the caller steps the world one frame at a time, so it plays headless or
// in the window.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine.h"

class ChapterPlay {
 public:
  // `frame` runs one frame of `world`; `say` prints a line of the run.
  ChapterPlay(engine::World& world, std::function<void()> frame, std::function<void(const std::string&)> say);

  // Which of the two roads through the same chapters the run takes (1 or 2). Road 1 answers
  // chapter 1's thread towards Sense and takes the first ending; road 2 answers it towards
  // Sensibility, takes the second ending, says Yes at the replay dialog, answers the thread
  // again the other way and takes the first ending.
  void SetRoad(int road) { road_ = road == 2 ? 2 : 1; }
  int road() const { return road_; }

  // The whole road; false, naming the step, when a step cannot be done.
  bool Run();
  // On from where Run leaves the game: chapter 2's opening, its cut across the panels, and
  // the mail and thread the cut ends with, read taking the first answer (the second on road
  // 2). With `stopInCutParagraph` at 0 or above it stops once the cut plays that paragraph.
  bool RunChapter2Opening(int stopInCutParagraph = -1);
  // On from where RunChapter2Opening leaves: chapter 2's road (the lantern, the wreck, the
  // car's fuel, the lamp box and its thread, the old man's witness, the prised box, the
  // generator, the light and the note), its clue board reasoned, the ending the meters choose,
  // No at the replay dialog, and the notice page. Road 2 answers the threads the other way
  // (the Sense ending), says Yes at the replay dialog, reads both threads again taking the
  // first answers and takes the Sensibility ending they choose before the No; it leaves the
  // lamp box and the car's fuel for later, and on the way taps
  // every optional object of the chapter: the boat, the chart, the traffic light, the trunk,
  // the poster and Officer Li's car, the bell's refused fuse, the cat's paw prints, the old
  // man asked too early and at last, the television, the duct, the tree hole, the generator
  // without fuel, the light switch before the breaker, the statue, the doll, the second lamp
  // paragraph and the cat gone from the park.
  bool RunChapter2();
  // The road up to entering the panel `panel` (a resume test stops there).
  bool RunUntilPanel(const std::string& panel);
  // After the title's start or a replay: the chapter's opening pages tapped through, by frames
  // only with nothing else answered, until its first panel is open and settled.
  bool IntoTheChapter();
  // The objects the run has reached, in the order first reached: paths in the chapter's root
  // and a few names ("the tutorial's skip button", "the clue board").
  const std::vector<std::string>& Reached() const { return reached_; }
  // The name of the step that failed, empty while none has.
  const std::string& failedStep() const { return failed_; }
  // The saved state a run leaves in the chapter's archive and the settings, one line per
  // family; it opens that chapter's archives to read them.
  std::string SavedState(int chapter = 1) const;

 private:
  struct Step {
    std::string name;
    std::function<bool()> act;
  };
  bool RunSteps(const std::string& stopAtPanel);
  bool RunList(const std::vector<Step>& steps, const std::string& stopAtPanel);
  // Frames until `done` holds, answering dialogues, tutorial holes and what the holes open.
  bool WaitFor(const std::function<bool()>& done, double seconds);
  void Settle(double seconds);
  // One reaction to what blocks the road: a dialogue line, a tutorial hole, an opened page.
  bool Handle();
  bool TapPath(const std::string& path);
  bool TapObject(engine::GameObject* go);
  bool TapInChapter(const std::string& path);
  bool TapBagItem(const std::string& item);
  // Taps `items` in the bag in turn and then the compound button, takes what it makes and
  // waits until `made` is in the bag and `spent` (if named) has left it.
  bool Compound(std::initializer_list<const char*> items, const std::string& made, const std::string& spent = "");
  bool EnterPanel(int number, const std::string& name);
  // Opens the phone, the contact and its thread `thread`, reads it taking `answer` at the
  // choice, and closes the phone again.
  bool ReadThread(const std::string& contact, const std::string& thread, int answer);
  // On the phone's clue board, by taps: every clue's detail read (end dialogues tapped
  // through), every inference of the chapter reasoned from its clues and read, then the
  // result reasoned from the inferences and read; the phone closed again. False when a
  // reasoning finds nothing.
  bool ReasonBoard();
  // Opens the detail of the board's card (or the result button) and closes it, tapping
  // through the end dialogue it plays.
  bool ReadDetail(engine::GameObject* trigger);
  // Taps the dialogue window's lines until it closes, the phone left as it is.
  bool TapThroughDialogue(double seconds);
  // Taps the button at `path` of the chapter and waits until `panel` is open.
  bool GoTo(const std::string& path, const std::string& panel);
  // Closes an open item's panel by a tap beside it; true when none is left open.
  bool CloseItemPanel();
  // Taps the object named `name` and waits until `item` is in the bag.
  bool Take(const std::string& name, const std::string& item);
  // Closes the open bag pop-up by its close button.
  bool CloseBagPop();
  // A drag through local points of `space`: pressed at the first, released at the last, a
  // frame for each step of the way.
  bool DragThrough(engine::GameObject* space, const std::vector<engine::Vector2>& points);
  // Taps the named parts of the open lock `lock` in turn, `gap` seconds apart.
  bool TapLockParts(const std::string& lock, const std::vector<std::string>& parts, double gap = 0.4);
  // Opens the lock `lock` by the chapter's button at `button`, taps its `parts` in turn, waits
  // until its done key `key` is stored and closes it by its close button.
  bool SolveLock(const std::string& button, const std::string& lock, const std::vector<std::string>& parts,
                 const std::string& key);
  // Watches the lamps under the chapter's object at `lamps` as a player would, from a pause
  // of the loop to the end of its round: the index of each lamp in the order they light.
  std::vector<int> WatchLamps(const std::string& lamps, size_t count);
  // Closes the open close-up by a tap on its back layer.
  bool CloseByBackLayer();
  bool PopOpen(const std::string& name) const;
  // A chapter's opening pages tapped through until the window goes.
  bool OpeningPages();
  // Frames only, with nothing answered on the way.
  void Frames(double seconds);
  bool WindowOpen(int window) const;
  std::string CurrentPanel() const;
  // Names what a tap on the chapter's object at `path` would reach.
  void SayUnder(const std::string& path);
  // The top text shows the general text `id` now.
  bool TopTextShows(const std::string& id) const;
  // Notes that the road reached `object`; always true, so a step can end with it.
  bool Reach(const std::string& object);
  // Taps the bag's item until it is the selected one with no hint open over the scene.
  bool SelectBagItem(const std::string& item);
  // Taps the selected bag item until none is selected and its hint is closed.
  bool EmptyHand();
  // Waits for the tutorial's first mask, taps its skip button and Yes at the question.
  bool SkipTutorial();
  // Taps chapter 1's end operation and waits for the replay dialog; false unless the meters
  // chose the ending `ending` (1 or 2).
  bool EndChapter1(int ending);
  // Yes at the replay dialog: the dialog closes and the chapter's panel `panel` is back.
  bool ReplayYes(const std::string& panel);
  // What holds the road now, for the failure line.
  std::string Blocking() const;

  engine::World& world_;
  std::function<void()> frame_;
  std::function<void(const std::string&)> say_;
  std::string failed_;
  int road_ = 1;
  std::vector<std::string> reached_;
};
