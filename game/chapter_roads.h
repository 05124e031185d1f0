#pragma once
// The scripted roads through chapters 1 and 2 as step tables: each step names what a finger
// touches, how, and what must follow; ChapterPlay runs them, after checking every row of every
// table (ChapterPlay::CheckRoads). A road enters an answer (a code, an order, a tune) only
// where the screen or a sound gives it, and the step says where.
//
// A step is one row {road, gesture, object, with, then, says}:
//
//   field     holds
//   --------  -------------------------------------------------------------------------------
//   road      0: both roads; 1 or 2: that road only
//   gesture   what is done with `object` (the table of gestures below)
//   object    a path in the chapter's root ("M1_1_Study/Drawer"); a close-up's parts under its
//             "Pop/<name>/", found where the close-up shows; else an active object's name or
//             path in the world ("Btn_Start")
//   with      the gesture's argument (the gestures' table says which)
//   then      what must follow: conditions and step options, separated by ";" (tables below)
//   says      the step as the run prints it, and where its answer comes from
//
//   gesture   does                                                      with
//   --------  --------------------------------------------------------  ------------------------
//   Wait      nothing touched: waits for `then`, answering dialogues     -
//             and tutorial holes
//   Tap       `object` tapped once it shows on top                       -
//   TapIf     as Tap, unless `then` already holds                        -
//   TapUntil  `object` tapped again every `with` seconds until `then`    seconds
//   Use       the bag item `with` taken in hand, then `object` tapped    an item
//   Hand      the bag item `with` taken in hand                          an item, or "": the
//                                                                        hand emptied
//   Bag       the bag slot of the item `object` tapped (its pop-up)      -
//   Parts     the parts `with` of the open lock `object` tapped in turn  lock parts (below)
//   Drag      `object` dragged through a stroke (ChapterPlay::Stroke)    the stroke's name
//   DragOnto  `object` dragged onto the object `with`                    an object path
//   Compound  the bag items `with` tapped in turn, then the compound     items, by spaces
//   Thread    the phone's thread `object` ("contact/thread") read        the answer ("Branch0")
//   Board     the clue board reasoned on the phone: every card read,     -
//             each inference, the result
//   Read      the text `object` read where it shows, its digits kept     the answer's name
//   Marks     the marks `object`0, `object`1, ... read once they all     the answer's name
//             show and stand still a second: each one's words or picture
//   Skip      the tutorial skipped at its skip button, Yes at its        -
//             question
//   Close     the open close-up closed by a tap on its backdrop          -
//   CloseBag  the open bag pop-up closed by its close button             -
//
//   lock part      touches
//   -------------  -------------------------------------------------------------------------
//   Name           the part Name, once
//   Name*N         the part Name, N times
//   Name*$a[i]     the part Name, as many times as entry i of the answer `a` read before
//   Name=$a[i]     the part Name until it shows entry i of `a` (a wheel turned to a digit)
//   Name$a         one part per entry of `a`: "Name" and the entry where it is a number
//                  ("Jar$order" taps Jar2 for 2), else the part "Name<k>" that shows the entry
//                  by its words or its picture ("Note$tune" taps the key labelled "fa")
//
//   condition          holds when (a leading "!" negates it)
//   -----------------  ---------------------------------------------------------------------
//   done:KEY           the chapter's key KEY is done
//   seen:PARAGRAPH     the dialogue paragraph was seen ("WatchChat" + PARAGRAPH done)
//   item:ITEM          the bag holds ITEM
//   mail:MAIL          the mail arrived
//   setting:KEY        the settings' flag KEY is set
//   flag:KEY           the chapter's boolean KEY is true
//   open:NAME          an object of that name, or path as `object` names it, is active
//   gone:PATH          the chapter's object PATH is inactive
//   panel:NAME         the panel NAME is open
//   window:WINDOW      the window WINDOW (a WindowName) is open
//   tip:TEXTID         the top text shows TEXTID
//   shows:PATH=TEXTID  the text at PATH shows TEXTID
//   chapter:N          chapter N is open
//   nowchapter:N       the current chapter's number is N
//   nopop              no close-up is open
//   nobag              no bag pop-up is open
//   nodialogue         no dialogue is open
//   notice:TEXTID      the notice page shows TEXTID in full
//   moved              the step's object moved (moved:camera, the interface camera)
//   answer:NAME=N      N entries of the answer NAME were read
//
//   step option        does
//   -----------------  ---------------------------------------------------------------------
//   reach:WHAT         notes WHAT as reached (the play tests' tables of objects read it)
//   within:SECONDS     the step's time (20 unless set)
//   settle:SECONDS     frames after the rest holds (the gesture's own unless set)
#include <string>
#include <vector>

// What a step does with its object (the table above).
enum class Gesture {
  Wait,
  Tap,
  TapIf,
  TapUntil,
  Use,
  Hand,
  Bag,
  Parts,
  Drag,
  DragOnto,
  Compound,
  Thread,
  Board,
  Read,
  Marks,
  Skip,
  Close,
  CloseBag,
};

// One row of a road (the table above).
struct RoadStep {
  int road;  // 0: both roads
  Gesture gesture;
  std::string object;
  std::string with;
  std::string then;
  std::string says;
};

namespace chapter_roads {
// From the title to chapter 2's opening.
const std::vector<RoadStep>& Chapter1();
// Chapter 2's opening pages, its cut across the panels and the cut's mail and thread.
const std::vector<RoadStep>& Chapter2Opening();
// Chapter 2's road from the lighthouse to the notice page.
const std::vector<RoadStep>& Chapter2();
// From the title of a game whose saves stand at a chapter's start (a checkpoint) into that
// chapter's opening: the title's start, as chapter 1's road begins.
const std::vector<RoadStep>& FromTheTitle();
}  // namespace chapter_roads
