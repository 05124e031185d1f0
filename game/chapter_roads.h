#pragma once
// The scripted roads through chapters 1 and 2 as step tables: each step names what a finger
// touches, how, and what must follow; ChapterPlay runs them. A road enters an answer (a
// code, an order, a tune) only where the screen or a sound gives it, and the step says where.
#include <string>
#include <vector>

// What a step does with its object.
enum class Gesture {
  Wait,      // nothing touched: the road waits for `then`, answering dialogues and tutorial holes
  Tap,       // `object` tapped once it shows on top
  TapIf,     // as Tap, unless `then` already holds
  TapUntil,  // `object` tapped again every `with` seconds until `then` holds
  Use,       // the bag item `with` taken in hand, then `object` tapped
  Hand,      // the bag item `with` taken in hand; empty `with`: the hand emptied
  Bag,       // the bag slot of the item `object` tapped (its pop-up opens)
  Parts,     // the parts `with` of the open lock `object` tapped in turn (see below)
  Drag,      // `object` dragged through the stroke `with` (local points, ChapterPlay's strokes)
  DragOnto,  // `object` dragged onto the object `with`
  Compound,  // the bag items `with` tapped in turn, then the compound button
  Thread,    // the phone's thread `object` ("contact/thread") read, the answer `with` taken
  Board,     // the clue board reasoned on the phone: every card read, each inference, the result
  Read,      // the text `object` read where it shows: its digits kept as the answer `with`
  Marks,     // the numbered marks `object`0, `object`1, ... read where they show, once they all
             // show and have stood still a second: each one's words, or the picture it shows,
             // kept in order as the answer `with`
  Skip,      // the tutorial skipped at its skip button, Yes at its question
  Close,     // the open close-up closed by a tap on its backdrop
  CloseBag,  // the open bag pop-up closed by its close button
};

// One step. `object` is a path in the chapter's root ("M1_1_Study/Drawer"; a close-up's parts
// under its "Pop/<name>/", found where the close-up shows), else an active object's name or
// path in the world ("Btn_Start"). `with` is the gesture's argument: an item, a stroke, the
// answer of a thread ("Branch0"), or lock parts: each a part's name, "Name*N" for N taps,
// "Name*$answer[i]" for as many taps as entry i of an answer read before, "Name=$answer[i]"
// for taps until the part shows entry i (a wheel turned to a digit), or "Name$answer" for one
// part per entry: "Name" and the entry where it is a number ("Jar$order" taps Jar2 for 2),
// else the part "Name<k>" that shows the entry, by its words or its picture ("Note$tune"
// taps the key labelled "fa" for the mark "fa"). `then` is what must follow, each
// condition after ";":
//   done:KEY, seen:PARAGRAPH, item:ITEM, mail:MAIL, setting:KEY, flag:KEY, open:NAME (an
//   object of that name, or path as `object` names it, active), window:WINDOW, gone:PATH (each negated by a leading
//   "!"); panel:NAME; tip:TEXTID (the top text shows it); shows:PATH=TEXTID; chapter:N (the chapter open); nowchapter:N
//   (the current chapter's number); nopop (no close-up open); nobag (no bag pop-up open); nodialogue; notice:TEXTID
//   (the notice page shows it in full); moved (the step's object moved; moved:camera, the interface camera);
//   answer:NAME=N (N entries read); reach:WHAT (noted as reached); within:SECONDS (the step's time, 20 unless set);
//   settle:SECONDS (frames after the rest holds).
// `says` is the step as the run prints it, and where its answer comes from.
struct RoadStep {
  int road;  // 0: both roads
  Gesture gesture;
  const char* object;
  const char* with;
  const char* then;
  const char* says;
};

namespace chapter_roads {
// From the title to chapter 2's opening.
const std::vector<RoadStep>& Chapter1();
// Chapter 2's opening pages, its cut across the panels and the cut's mail and thread.
const std::vector<RoadStep>& Chapter2Opening();
// Chapter 2's road from the lighthouse to the notice page.
const std::vector<RoadStep>& Chapter2();
}  // namespace chapter_roads
