/*
 * Holds, as data, the steps that take a player from the title through chapters 1 and 2; nothing
 * here performs them. Two roads share each chapter's table, so one road's play is the table read
 * downwards without the other road's rows. Small helpers build steps that recur, Road flattens
 * rows and helpers' lists into one vector, and four functions hand the finished tables out by
 * reference. A row marked 0 needs both roads to have reached the same panel with what it uses, so
 * moving a step of one road can break shared rows further down.
 */
#include "game/chapter_roads.h"

#include <initializer_list>
#include <utility>

// Each row: road (0 both), gesture, object, with, what must follow, what the step does (the
// grammar is the table in chapter_roads.h). An answer the road enters is read off the screen
// (Read, Marks) or seen in a picture, and the row says which.

namespace chapter_roads {

namespace {
using G = Gesture;

// A table's entry: one step, or the steps one of the helpers below makes.
struct Rows {
  // Takes a row written as six values in bare braces, such as {1, G::Close, "", "", "nopop", "the
  // lattice closed"}. It is not marked explicit because the entries of Road's list are
  // copy-list-initialised, which an explicit constructor would refuse. The values go on to
  // RoadStep by position, so two strings swapped in a row still compile and only change what the
  // step means. There are no defaults: an unused object, with or then is written as "" to keep the
  // later values in place.
  Rows(int road, Gesture gesture, std::string object, std::string with, std::string then, std::string says)
      : steps{{road, gesture, std::move(object), std::move(with), std::move(then), std::move(says)}} {}
  // Lets a helper that makes one step, OnToPanel or BackToPanel, stand in a table as an entry by
  // itself. The conversion is implicit, so the table calls the helper without naming Rows. The
  // step keeps the road number given to the helper; nothing is checked or changed on the way in.
  Rows(RoadStep step) : steps{std::move(step)} {}
  // Takes a whole list of steps as one entry: those of WalkOn, WalkBack, LampBox and CarFuel, and
  // kFromTheTitle inside kChapter1. The argument comes by value, so a helper's result is moved in,
  // while the named kFromTheTitle is copied and stays whole for FromTheTitle to return.
  Rows(std::vector<RoadStep> some) : steps(std::move(some)) {}
  // The entry's steps in the order they are to be played: one for a braced row or a single arrow,
  // several for a walk. The list may be empty, as for a walk through one panel, and the entry then
  // adds nothing to the table.
  std::vector<RoadStep> steps;
};

// Joins a table's entries into one flat list, in the order written. Road numbers are left alone:
// the rows of both roads stay in the result, and whoever plays it has to pick by each step's road.
// A helper called with the wrong road number is therefore not noticed here; its steps simply land
// on the other road.
std::vector<RoadStep> Road(std::initializer_list<Rows> rows) {
  std::vector<RoadStep> road;
  // In kChapter1 the first entry brings the two title steps, at places 0 and 1, so the row for the
  // opening pages lands at place 2. The steps are copied and not moved because the elements of an
  // initializer_list are const. Each table is built once, so the cost falls on the program's start
  // and not on playing a road.
  for (const Rows& r : rows) road.insert(road.end(), r.steps.begin(), r.steps.end());
  return road;
}

// A panel's arrow on to the next panel, and back to the one before.
RoadStep OnToPanel(int road, const std::string& from, const std::string& to) {
  // The object is the arrow under the panel being left, the condition names the panel being
  // entered: from M1_1_Study to M1_2_Hall the step taps M1_1_Study/Btn_Next and waits for
  // panel:M1_2_Hall. The two names are not checked against each other here, so `to` must be the
  // panel that the arrow really leads to. No within is given, which leaves the usual kStepSeconds,
  // 20. A way on by another button needs a row of its own, as the pier's Btn_Street and the
  // corridor's Btn_ArtGate have.
  return {road, G::Tap, from + "/Btn_Next", "", "panel:" + to, "on to " + to};
}
// The mirror of OnToPanel: `from` is still the panel being left, though it is the later one in the
// chapter. The names are thus given in the order they are walked. Swapped, they would name the
// arrow of a panel on which the player is not standing.
RoadStep BackToPanel(int road, const std::string& from, const std::string& to) {
  // From M1_3_Garden to M1_2_Hall this taps M1_3_Garden/Btn_Back, waits for panel:M1_2_Hall and is
  // described as "back to M1_2_Hall". The with value stays empty, as in OnToPanel, since an arrow
  // takes nothing besides the tap.
  return {road, G::Tap, from + "/Btn_Back", "", "panel:" + to, "back to " + to};
}
// The arrows through the panels named, in turn: on to each next one, or back to each before.
std::vector<RoadStep> Walk(int road, std::initializer_list<const char*> panels, bool on) {
  // `on` is one choice for the whole walk, so a route that turns round takes two calls, one for
  // each direction, with the turning panel named last in the first call and first in the second.
  std::vector<RoadStep> steps;
  // `from` and `to` run along the list together, one apart, and the walk ends when `to` reaches
  // the end. Four panels, M1_5_Gazebo, M1_6_Toilet, M1_14_ToiletGate and M1_8_Lab, give three
  // steps: gazebo to toilet, toilet to gate, gate to lab. With a single panel `to` starts at the
  // end and no step is made. Each middle panel serves twice, as the arrival of one step and the
  // start of the next, which keeps the chain unbroken.
  for (auto from = panels.begin(), to = from + 1; from != panels.end() && to != panels.end(); ++from, ++to)
    steps.push_back(on ? OnToPanel(road, *from, *to) : BackToPanel(road, *from, *to));
  return steps;
}
// The names must be neighbours in the order the arrows join them, which is not the order of their
// numbers: M1_14_ToiletGate lies between M1_6_Toilet and M1_8_Lab, and M2_19_Street3 leads on to
// M2_4_Street4. With a panel left out, the step at the gap taps one arrow and then waits for a
// panel which that arrow does not reach. The first name must be where the player already stands,
// as no step is made to get there.
std::vector<RoadStep> WalkOn(int road, std::initializer_list<const char*> panels) { return Walk(road, panels, true); }
// The list is in the order of walking, so the furthest panel comes first: the call from
// M2_14_Basement2 to M2_10_LivingRoom2 names five panels and makes four taps on Btn_Back. The last
// name is where the player ends, and the road's next row has to act there, as the empty frame's
// row does in M2_10_LivingRoom2. A list in chapter order would compile as well, but would ask for
// the back arrows the wrong way round.
std::vector<RoadStep> WalkBack(int road, std::initializer_list<const char*> panels) {
  return Walk(road, panels, false);
}

// The title, and its start into the current chapter's opening.
const std::vector<RoadStep> kFromTheTitle = Road({
    {0, G::Wait, "", "", "window:Window_Start; within:30", "the title"},
    // The logo fades out over the title first.
    {0, G::TapUntil, "Btn_Start", "1.5", "window:Window_Transitions", "start"},
});

// Road 1 takes Branch1 in both threads and ends on 1_009. Road 2 takes Branch0 in both, ends on
// 1_010, says Yes to the replay and reads both again with Branch1 to reach 1_009, so a changed
// branch changes the ending to expect. An answer must be read above the row that uses it: tag
// before the garden's lock, colours and tune before the school bag and the music box, code before
// the hidden room's box. Some rows act too early on purpose, such as the gardener asked before the
// coat is searched, and lose their point if moved.
const std::vector<RoadStep> kChapter1 = Road({
    kFromTheTitle,
    {0, G::TapUntil, "ClickArea", "0.3", "!window:Window_Transitions; within:30", "the opening pages"},
    {0, G::Wait, "", "", "panel:M1_1_Study; within:30", "the film and the first panel"},
    // Road 1 follows the tutorial: its holes are tapped as they light.
    {1, G::Wait, "", "", "open:M1_DrawerPop; within:30; reach:M1_1_Study/Drawer",
     "the mail guide, the phone, and the drawer guide"},
    {2, G::Skip, "", "", "setting:M1_Guide1; reach:the tutorial's skip button",
     "the tutorial skipped at its skip button"},
    {2, G::Tap, "M1_1_Study/Drawer", "", "open:M1_DrawerPop", "the drawer opened"},
    {0, G::TapIf, "M1_1_Study/Pop/M1_DrawerPop/M1_OilBottle", "", "done:M1_TakeNote", "the oil in the drawer"},
    {0, G::Close, "", "", "nopop; done:M1_TakeNote", "the drawer closed"},
    {1, G::Wait, "", "",
     "open:M1_TablePop; done:1_TakeLamp; within:40; reach:M1_1_Study/M1_Lamp; reach:M1_1_Study/Btn_Table",
     "the bag, the hint book, the lamp and the table's guides"},
    {2, G::Tap, "M1_1_Study/M1_Lamp", "", "done:1_TakeLamp", "the lamp"},
    {2, G::Tap, "M1_1_Study/Btn_Table", "", "open:M1_TablePop", "the table"},
    {0, G::TapIf, "M1_1_Study/Pop/M1_TablePop/M1_TableKey", "", "done:1_FindKey",
     "the table's paragraph (on road 1 the clue guide too), and the key"},
    {0, G::Close, "", "", "nopop; done:1_EnterStudy", "the table closed"},
    {0, G::Compound, "", "M1_Lamp M1_Oil", "item:M1_LitLamp", "the lamp compounded with the oil"},
    {2, G::Hand, "", "M1_LitLamp", "", "the lit lamp in hand"},
    {2, G::Drag, "M1_1_Study/M1_ScratchCover", "wipe", "done:M1_ScratchCover; settle:1.5",
     "the wax on the floor softened and wiped off with the lit lamp"},
    {2, G::Hand, "", "", "", "the hand emptied"},
    {0, G::Tap, "M1_1_Study/Btn_Table", "", "open:M1_TablePop", "the table again"},
    {0, G::Tap, "M1_1_Study/Pop/M1_TablePop/M1_TableCup", "", "done:1_TakeCup; !window:Window_CW",
     "the teacup on the table"},
    {0, G::Close, "", "", "nopop", "the table closed"},
    OnToPanel(0, "M1_1_Study", "M1_2_Hall"),
    {1, G::Wait, "", "", "setting:M1_PhoneChatGuide2", "the phone-chat guides"},
    {1, G::Thread, "li/1_002", "Branch1", "", "the hall's thread read on the phone, the second answer taken"},
    {2, G::Thread, "li/1_002", "Branch0", "", "the hall's thread read on the phone, the first answer taken"},
    {0, G::Tap, "M1_2_Hall/M1_Footprints", "", "done:1_Footprints", "the footprints"},
    {2, G::Use, "M1_2_Hall/M1_CodeBox", "M1_SpareKey",
     "done:M1_CodeBox; done:M1_Doorplate; seen:1_codebox; reach:M1_2_Hall/M1_Doorplate",
     "the code box opened with the spare key: the door plate lights"},
    {2, G::Tap, "M1_2_Hall/M1_Glass", "", "done:M1_Glass", "the hall's misted glass wiped clear"},
    // Road 2 leaves the coat for after the gardener has been asked too early.
    {1, G::Use, "M1_2_Hall/M1_Coat", "M1_SpareKey", "done:1_CoatKey", "the spare key tried on the gardener's coat"},
    {2, G::Tap, "M1_2_Hall/Btn_Scene", "", "open:M1_Cellar; settle:1.5", "the cellar"},
    {2, G::Tap, "M1_Cellar/Btn_Back", "", "!open:M1_Cellar", "out of the cellar"},
    OnToPanel(0, "M1_2_Hall", "M1_3_Garden"),
    {0, G::Tap, "M1_3_Garden/Btn_Roses", "", "open:M1_RosePop; settle:1.5",
     "the rose bed's stake: the lock's second digit is the roses counted there (five)"},
    {0, G::Close, "", "", "nopop", "the rose bed closed"},
    {2, G::Drag, "M1_3_Garden/Telescope", "telescope", "moved", "the telescope dragged along the garden wall"},
    {2, G::Hand, "", "", "", "the hand emptied"},
    {2, G::Tap, "M1_3_Garden/Rope", "", "tip:M1_Tip_Rope; settle:1.5", "the red rope, bare-handed: its tip"},
    {2, G::Use, "M1_3_Garden/Rope", "M1_LitLamp", "done:M1_Rope; seen:1_rope",
     "the red rope burnt through with the lit lamp"},
    {2, G::Hand, "", "", "", "the hand emptied"},
    {0, G::Read, "M1_3_Garden/M1_LockClue/Label", "tag", "answer:tag=1", "the tag beside the lock: its first digit"},
    {0, G::Tap, "M1_3_Garden/Btn_Lock", "", "open:M1_LockBox", "the garden's lock"},
    {0, G::Parts, "M1_3_Garden/Pop/M1_LockBox", "Wheel0*$tag[0] Wheel1*5",
     "done:1_CellarDoor; seen:1_110; settle:2; reach:M1_3_Garden/Pop/M1_LockBox/LockChat",
     "the lock's wheels set: the tag's digit, then the five roses of the stake"},
    {0, G::CloseBag, "", "", "nobag", "the lock closed"},
    // Road 1 goes back for the school bag and the music box, whose answers the hall gives.
    BackToPanel(1, "M1_3_Garden", "M1_2_Hall"),
    // The lamps flash the school bag's colours one at a time; each numbered place above them
    // keeps the colour of its step, so after one round the code stands there.
    {1, G::Marks, "M1_2_Hall/M1_PhoneStart/PhoneLight/Code/Mark", "colours",
     "answer:colours=6; within:40; reach:M1_2_Hall/M1_PhoneStart",
     "the school bag's colours read off the phone stand's numbered places 1-6, once a round of the lamps has filled them"},
    {1, G::Tap, "M1_2_Hall/M1_Bell", "", "settle:0.5", "the bicycle bell rung"},
    {1, G::Marks, "M1_2_Hall/M1_BellTune/Note", "tune", "answer:tune=4",
     "the music box's tune read off the card beside the bell, which writes each note's name out as it rings"},
    BackToPanel(1, "M1_2_Hall", "M1_1_Study"),
    {1, G::Tap, "M1_1_Study/Btn_SchoolBag", "", "open:M1_SchoolBag", "the school bag"},
    {1, G::Parts, "M1_1_Study/Pop/M1_SchoolBag", "Colour$colours", "done:M1_SchoolBag; settle:1.5",
     "the school bag opened at the places' colours, each the button of the same colour"},
    {1, G::CloseBag, "", "", "nobag", "the school bag closed"},
    {1, G::Tap, "M1_1_Study/Btn_MusicBox", "", "open:M1_MusicBox", "the music box"},
    {1, G::Parts, "M1_1_Study/Pop/M1_MusicBox", "Note$tune Confirm", "done:M1_MusicBox; settle:1.5",
     "the music box opened at the bell's tune, each note the key labelled with its name"},
    {1, G::CloseBag, "", "", "nobag", "the music box closed"},
    OnToPanel(1, "M1_1_Study", "M1_2_Hall"),
    OnToPanel(1, "M1_2_Hall", "M1_3_Garden"),
    OnToPanel(0, "M1_3_Garden", "M1_4_Corridor"),
    {1, G::Thread, "li/1_msg", "Branch1", "reach:M1_4_Corridor/Pop/M1_ElinePop",
     "the corridor's thread read on the phone, the second answer taken"},
    {2, G::Thread, "li/1_msg", "Branch0", "reach:M1_4_Corridor/Pop/M1_ElinePop",
     "the corridor's thread read on the phone, the first answer taken"},
    // Road 1: straight through the gazebo, the toilets and the lab to the art room.
    {1, G::Tap, "M1_4_Corridor/Btn_Painting", "",
     "open:M1_PaintingPop; done:1_Scare0; settle:1.5; reach:the painting's first scare",
     "the painting and its first scare, before the letter is read; its plate's colours give the paint jars' order"},
    {1, G::Close, "", "", "nopop", "the painting closed"},
    OnToPanel(1, "M1_4_Corridor", "M1_5_Gazebo"),
    {1, G::Tap, "M1_5_Gazebo/Btn_Lattice", "", "open:M1_LatticePop; settle:1.5",
     "the gazebo's roof lattice: the shape the floor tiles must light"},
    {1, G::Close, "", "", "nopop", "the lattice closed"},
    {1, G::Tap, "M1_5_Gazebo/Btn_Tiles", "", "open:M1_Tiles", "the gazebo's floor tiles"},
    // A tap flips a tile and its four neighbours: the two corners light the lattice's shape.
    {1, G::Parts, "M1_5_Gazebo/Pop/M1_Tiles", "Cell0 Cell8", "done:M1_Tiles; seen:1_tiles; settle:1.5",
     "the floor tiles lit in the lattice's shape"},
    {1, G::CloseBag, "", "", "nobag", "the tiles closed"},
    WalkOn(1, {"M1_5_Gazebo", "M1_6_Toilet", "M1_14_ToiletGate", "M1_8_Lab"}),
    {1, G::Tap, "M1_8_Lab/Btn_LabNote", "", "open:M1_LabNotePop; settle:1.5",
     "the lab notebook: the hands of the cabinet's dials drawn in it"},
    {1, G::Close, "", "", "nopop", "the notebook closed"},
    {1, G::Tap, "M1_8_Lab/Btn_Cabinet", "", "open:M1_Cabinet", "the cabinet"},
    {1, G::Parts, "M1_8_Lab/Pop/M1_Cabinet", "Dial0*2 Dial1*5 Dial2*7", "done:M1_Cabinet; seen:1_cabinet; settle:1.5",
     "the cabinet's dials turned to the notebook's hands (two, five and seven steps)"},
    {1, G::CloseBag, "", "", "nobag", "the cabinet closed"},
    // Road 2: every optional object of the corridor, the art room, the lab and the toilets.
    {2, G::Tap, "M1_4_Corridor/Btn_Eline", "", "open:M1_ElinePop; settle:1.5", "the notice board's close-up"},
    {2, G::Close, "", "", "nopop", "the notice board closed"},
    {2, G::Tap, "M1_4_Corridor/M1_Photo", "", "item:M1_Letter; seen:1_photo; settle:1.5", "the letter photo taken"},
    {2, G::Bag, "M1_Letter", "", "done:1_LetterRead", "the letter photo looked at in the bag"},
    {2, G::CloseBag, "", "", "nobag", "the letter photo closed"},
    {2, G::Tap, "M1_4_Corridor/Btn_Painting", "",
     "open:M1_PaintingPop; done:1_Scare1; settle:1.5; reach:the painting's second scare", "the painting and its scare"},
    {2, G::Close, "", "", "nopop", "the painting closed"},
    {2, G::Tap, "M1_4_Corridor/Btn_ArtGate", "", "panel:M1_9_ArtRoom", "the art-room gate, straight into the art room"},
    {2, G::Tap, "M1_9_ArtRoom/Btn_CatEye", "", "open:M1_CatEyePop; done:1_CatEye; settle:1.5", "the cat's eye"},
    {2, G::Close, "", "", "nopop", "the cat's eye closed"},
    {2, G::Tap, "M1_9_ArtRoom/M1_Easel", "", "seen:1_111; done:WatchM1_Tip_Easel; settle:3",
     "the easel: its paragraph and its tip"},
    {2, G::Tap, "M1_9_ArtRoom/M1_Easel", "", "tip:M1_Tip_Easel; nodialogue", "the easel again: its tip alone"},
    {2, G::Tap, "M1_9_ArtRoom/M1_Sketchbook", "", "seen:1_112", "the sketchbook's paragraph"},
    BackToPanel(2, "M1_9_ArtRoom", "M1_8_Lab"),
    {2, G::Tap, "M1_8_Lab/M1_Screw", "", "done:1_Screw", "the screw"},
    {2, G::Tap, "M1_8_Lab/M1_MedicineCabinet", "", "seen:1_103; !done:1_MedicineCabinet",
     "the medicine cabinet in the dark"},
    {0, G::Hand, "", "M1_LitLamp", "", "the lit lamp in hand"},
    {0, G::Parts, "M1_8_Lab", "M1_Fire", "done:1_LampLit; reach:M1_8_Lab/M1_Fire",
     "the burner lit with the lamp at the first stroke"},
    {2, G::Tap, "M1_8_Lab/M1_MedicineCabinet", "", "done:1_MedicineCabinet; seen:1_104",
     "the medicine cabinet by the burner's light"},
    {2, G::Tap, "M1_8_Lab/M1_Socket", "", "done:1_Socket", "the charger plugged into the socket"},
    {2, G::Tap, "M1_8_Lab/M1_ChargePhone", "",
     "done:1_PhoneCharge; done:1_PhoneMessage; done:1_LabBench; settle:3; reach:M1_8_Lab/M1_ChargePhone/Message; "
     "reach:M1_8_Lab/M1_LabBench",
     "the professor's phone charged: its message, and the bench put together"},
    OnToPanel(1, "M1_8_Lab", "M1_9_ArtRoom"),
    {1, G::Tap, "M1_9_ArtRoom/Btn_Jars", "", "open:M1_PaintJars", "the paint jars"},
    {1, G::Parts, "M1_9_ArtRoom/Pop/M1_PaintJars", "Jar2 Jar0 Jar3 Jar1", "done:M1_PaintJars; seen:1_jars; settle:1.5",
     "the paint jars picked in the order of the painting's plate: blue, red, green, yellow"},
    {1, G::CloseBag, "", "", "nobag", "the paint jars closed"},
    OnToPanel(1, "M1_9_ArtRoom", "M1_10_HiddenRoom"),
    BackToPanel(2, "M1_8_Lab", "M1_14_ToiletGate"),
    {2, G::Tap, "M1_14_ToiletGate/Btn_Water", "", "open:M1_WaterPop; settle:1.5", "the water dispenser's close-up"},
    {2, G::Close, "", "", "nopop", "the water dispenser closed"},
    {2, G::Use, "M1_14_ToiletGate/M1_Basin", "M1_LitLamp", "seen:1_108; !done:1_Basin",
     "the dry basin, the lit lamp in hand"},
    {2, G::Hand, "", "", "", "the hand emptied"},
    {2, G::Tap, "M1_14_ToiletGate/M1_Basin", "",
     "tip:M1_Tip_Basin; nodialogue; !done:1_Basin; settle:1; reach:the dry basin's tip, nothing in hand",
     "the dry basin, nothing in hand: its tip"},
    BackToPanel(2, "M1_14_ToiletGate", "M1_6_Toilet"),
    {2, G::Tap, "M1_6_Toilet/Btn_Window", "", "open:M1_ToiletWindowPop; done:1_ToiletWindow; settle:1.5",
     "the toilet's window"},
    {2, G::Close, "", "", "nopop", "the toilet's window closed"},
    BackToPanel(2, "M1_6_Toilet", "M1_5_Gazebo"),
    {2, G::Tap, "M1_5_Gazebo/M1_Gardener", "", "seen:1_106; !seen:1_107; settle:1.5",
     "the gardener asked before the coat is searched: not yet"},
    {2, G::Tap, "M1_5_Gazebo/M1_Gardener", "",
     "tip:M1_Tip_Gardener0; nodialogue; !done:1_Boots; reach:the gardener asked too early",
     "the gardener again: his tip"},
    // Back to the hall for the coat by the map (unlocked since the hall's prints were looked
    // at), and out to the gazebo again by the arrows.
    {2, G::Tap, "MapBtn", "", "window:Window_QuickMove", "the map, by its button at the top left beside the gold"},
    {2, G::Tap, "Mission1QuickMove/Place2", "", "open:Window_QuickMove/Bg/Cursor; settle:0.5",
     "the hall picked on the map, by its picture"},
    {2, G::Tap, "Btn_Move", "", "panel:M1_2_Hall; !window:Window_QuickMove", "off to the hall by the map's go button"},
    {2, G::Use, "M1_2_Hall/M1_Coat", "M1_SpareKey", "done:1_CoatKey", "the spare key tried on the gardener's coat"},
    WalkOn(2, {"M1_2_Hall", "M1_3_Garden", "M1_4_Corridor", "M1_5_Gazebo"}),
    {2, G::Use, "M1_5_Gazebo/Touch2/M1_Bird", "M1_Teacup", "done:1_Bird", "the bird caught with the teacup"},
    {2, G::Tap, "M1_5_Gazebo/M1_Gardener", "", "seen:1_107; done:1_Boots; settle:2",
     "the gardener asked, his boots compared with the hall's prints"},
    {2, G::Tap, "M1_5_Gazebo/M1_Boots", "", "tip:M1_Tip_Boots; settle:3", "the boots again: their tip"},
    {2, G::Tap, "M1_5_Gazebo/M1_Gardener", "", "tip:M1_Tip_Gardener; nodialogue", "the gardener again: his tip"},
    OnToPanel(2, "M1_5_Gazebo", "M1_6_Toilet"),
    {2, G::Wait, "", "", "seen:1_015; reach:M1_6_Toilet's second paragraph", "the toilet's second paragraph"},
    OnToPanel(2, "M1_6_Toilet", "M1_14_ToiletGate"),
    {2, G::Tap, "M1_14_ToiletGate/M1_Faucet", "", "done:1_Faucet", "the faucet"},
    {2, G::Tap, "M1_14_ToiletGate/M1_Basin", "", "done:1_Basin; seen:1_109", "the basin with the water running"},
    WalkOn(2, {"M1_14_ToiletGate", "M1_8_Lab", "M1_9_ArtRoom"}),
    // The jars open the wall to the hidden room: its arrow shows once they are solved.
    {2, G::Tap, "M1_9_ArtRoom/Btn_Jars", "", "open:M1_PaintJars", "the paint jars"},
    {2, G::Parts, "M1_9_ArtRoom/Pop/M1_PaintJars", "Jar2 Jar0 Jar3 Jar1", "done:M1_PaintJars; seen:1_jars; settle:1.5",
     "the paint jars picked in the order of the painting's plate: blue, red, green, yellow"},
    {2, G::CloseBag, "", "", "nobag", "the paint jars closed"},
    OnToPanel(2, "M1_9_ArtRoom", "M1_10_HiddenRoom"),
    // The hidden room: the box's code is the slip of paper above it.
    {0, G::Read, "M1_10_HiddenRoom/M1_BoxClue/Label", "code", "answer:code=4",
     "the slip above the box: its four digits"},
    {0, G::Parts, "M1_10_HiddenRoom/M1_Box", "Wheel1=$code[0] Wheel2=$code[1] Wheel3=$code[2] Wheel4=$code[3]",
     "!done:1_OpenCellar; settle:0.5", "the box's wheels each turned until it shows the slip's digit"},
    {0, G::Tap, "M1_10_HiddenRoom/M1_Box", "",
     "done:1_OpenCellar; open:M1_10_HiddenRoom/M1_Box/Open; settle:1.5; reach:M1_10_HiddenRoom/M1_Box",
     "the box tapped at its code: the lid opens"},
    {0, G::Tap, "M1_10_HiddenRoom/M1_BoxLetter", "", "done:1_Letter", "the letter in the box"},
    {2, G::Tap, "M1_10_HiddenRoom/M1_Doc", "", "done:1_Doc", "the doc"},
    {2, G::Tap, "M1_10_HiddenRoom/M1_Radio", "", "done:1_Radio", "the radio"},
    {2, G::Tap, "M1_10_HiddenRoom/Btn_Radio", "", "open:M1_RadioPop; settle:1.5", "the radio's speaker close-up"},
    {2, G::Close, "", "", "nopop", "the speaker closed"},
    {2, G::Tap, "M1_10_HiddenRoom/M1_Computer", "", "settle:1", "the computer"},
    {2, G::Tap, "M1_10_HiddenRoom/Btn_Phonograph", "", "open:M1_PhonographPop; settle:1.5", "the phonograph"},
    {2, G::Close, "", "", "nopop", "the phonograph closed"},
    {0, G::Board, "", "", "done:1_Truth; reach:the clue board", "the clue board reasoned on the phone"},
    OnToPanel(0, "M1_10_HiddenRoom", "M1_7_Compartment"),
    // The compartment shows itself close up on the first entry; stepping back gives the view.
    {0, G::Tap, "M1_7_Compartment/Btn_StepBack", "", "done:1_CompartmentEnter; settle:2.5",
     "the compartment seen close up on entering, then stepped back from"},
    {2, G::Hand, "", "M1_LitLamp", "", "the lit lamp in hand"},
    {2, G::Drag, "M1_7_Compartment/M1_MagicCircle", "wipe", "done:1_MagicCircle; settle:1.5",
     "the magic circle wiped clear of its soot with the lit lamp"},
    {2, G::Tap, "M1_7_Compartment/Btn_ZoomIn", "", "moved:camera; settle:1.5", "the camera zoomed in"},
    {2, G::Tap, "M1_7_Compartment/Btn_ZoomOut", "", "moved:camera; settle:1.5", "and out again"},
    // The endings, the replay dialog's No and chapter 2's opening.
    {1, G::Tap, "M1_7_Compartment/M1_End", "",
     "seen:1_009; window:Window_Transitions; within:60; reach:chapter 1's first ending",
     "the end: the first ending, Sense above Sensibility, and the chapter's closing card"},
    {2, G::Tap, "M1_7_Compartment/M1_End", "",
     "seen:1_010; window:Window_Transitions; within:60; reach:chapter 1's second ending",
     "the end: the second ending, Sensibility not below Sense, and the chapter's closing card"},
    {0, G::Wait, "", "", "window:Window_CW; open:Btn_No; within:30", "the replay question after the card"},
    {2, G::Tap, "Btn_Yes", "",
     "!window:Window_CW; panel:M1_7_Compartment; flag:IsReSelect; reach:Yes at chapter 1's replay dialog",
     "Yes at the replay dialog"},
    {2, G::Thread, "li/1_002", "Branch1", "", "the hall's thread read again, the second answer taken"},
    {2, G::Thread, "li/1_msg", "Branch1", "", "the corridor's thread read again, the second answer taken"},
    {2, G::Tap, "M1_7_Compartment/M1_End", "", "seen:1_009; window:Window_Transitions; within:60",
     "the end again: the first ending, the answers chosen again, and its closing card"},
    {2, G::Wait, "", "", "window:Window_CW; open:Btn_No; within:30", "the replay question again"},
    {0, G::Tap, "Btn_No", "", "chapter:2; window:Window_Transitions; within:30",
     "No at the replay dialog: chapter 2's opening"},
});

// Starts where chapter 1's last row ends, with Window_Transitions up, and leaves the player in
// M2_2_Lighthouse, where kChapter2's first row takes the wick. Unlike the title's steps in
// kChapter1, these are not part of kChapter2, so they have to be played before it. The thread rows
// follow the wait for the cut's mail. Their object has the form that ReadThread splits at the
// slash: zhou/2_002 is contact zhou, thread 2_002. Road 1 answers Branch0 and road 2 Branch1, the
// first half of the choice that the lamp box's thread completes for chapter 2's endings.
const std::vector<RoadStep> kChapter2Opening = Road({
    {0, G::TapUntil, "ClickArea", "0.3", "!window:Window_Transitions; within:30", "chapter 2's opening pages"},
    {0, G::Wait, "", "", "panel:M2_1_Pier; within:30; settle:1.5", "the film and the cut's first panel"},
    // The dialogue lines are tapped on the way; the last leg ends on the lighthouse.
    {0, G::Wait, "", "", "done:2_ArriveHarbor; panel:M2_2_Lighthouse; within:60", "the cut across its panels"},
    {0, G::Wait, "", "", "mail:2_mail; settle:1.5", "the cut's mail"},
    {1, G::Thread, "zhou/2_002", "Branch0", "", "the cut's thread, the first answer taken"},
    {2, G::Thread, "zhou/2_002", "Branch1", "", "the cut's thread, the second answer taken"},
});

// The lamp box: switch A lights the first two lamps and C the third, as the lamps show when
// each is pressed. Its thread arrives as it is solved and only the phone button takes a tap
// then, so the thread is read before the box is closed.
std::vector<RoadStep> LampBox(int road, const std::string& branch, const std::string& says, const std::string& closed) {
  // The four steps start and end in M2_5_Park1, so the player must already be there. `branch`
  // picks the answer, `says` describes only the thread's step, and `closed` is the whole condition
  // of the last step, so it must carry nobag itself. Road 1 passes "nobag; seen:2_013"; road 2
  // passes just "nobag", having waited for 2_014 and 2_013 in the row before its call. Road 1
  // solves the box on its first way through the park, road 2 only after coming back from the old
  // man, which is why each has its own call.
  return {{road, G::Tap, "M2_5_Park1/Btn_Lamps", "", "open:M2_ParkLight", "the park's lamp box"},
          {road, G::Parts, "M2_5_Park1/Pop/M2_ParkLight", "M2_LampSwitchA M2_LampSwitchC", "done:M2_ParkLight",
           "its switches A and C: every lamp lit"},
          {road, G::Thread, "zhou/2_msg", branch, "", says},
          {road, G::CloseBag, "", "", closed, "the lamp box closed"}};
}
// The car opened with its key, and its fuel taken.
std::vector<RoadStep> CarFuel(int road) {
  // Both roads need the fuel before the shared row that waits for done:M2_Generator, but they
  // fetch it at different times. Road 1 takes it on its first way along the street. Road 2 opens
  // the car there for the trunk alone, pulls the generator's rod without fuel to see the tip, and
  // only then walks back for these steps. Moved up for road 2, they would spoil the row that
  // expects M2_Tip_Fuel and !done:M2_Generator. The paths are those of M2_19_Street3, where the
  // player must stand and still stands afterwards.
  return {{road, G::Tap, "M2_19_Street3/Btn_Car", "", "open:M2_CarKeyPop", "the car opened with its key"},
          {road, G::Tap, "M2_19_Street3/Pop/M2_CarKeyPop/M2_FuelCap", "", "done:M2_Fuel", "its fuel"},
          {road, G::CloseBag, "", "", "nobag", "the car closed"}};
}

// The wick and matches of the lighthouse and the lantern from the pier must be in the bag before
// the compound row, and road 2 tries its bare match before that. Road 2 covers much of the chapter
// more than once: back from the basement for the fuel, back from the bookshop for the old man and
// the lamp box, then on again to the end. Its two Branch1 answers lead to 2_031; after Yes, two
// Branch0 answers lead to 2_008 and 2_032, as on road 1. The threads must therefore be read before
// M2_End is tapped.
const std::vector<RoadStep> kChapter2 = Road({
    {0, G::Tap, "M2_2_Lighthouse/M2_WickOnShelf", "", "item:M2_Wick", "the wick on the lighthouse's shelf"},
    {0, G::Tap, "M2_2_Lighthouse/M2_MatchesOnShelf", "", "item:M2_Matches", "the matches"},
    {2, G::Tap, "M2_2_Lighthouse/Btn_Scene", "", "open:M2_Lamproom; settle:1.5", "the dark lamp room"},
    {2, G::Use, "M2_Lamproom/M2_LampDark", "M2_Matches", "tip:M2_Tip_Unlit; !done:2_LanternLit",
     "a bare match tried in the dark lamp room: its tip"},
    {2, G::Tap, "M2_Lamproom/Btn_Back", "", "!open:M2_Lamproom", "out of the lamp room"},
    BackToPanel(0, "M2_2_Lighthouse", "M2_1_Pier"),
    {0, G::Tap, "M2_1_Pier/Drawer", "", "open:M2_DrawerPop", "the pier's drawer"},
    {0, G::Tap, "M2_1_Pier/Pop/M2_DrawerPop/M2_LanternInDrawer", "", "item:M2_Lantern; settle:1.5",
     "the lantern in it"},
    {0, G::Close, "", "", "nopop", "the drawer closed"},
    {0, G::Compound, "", "M2_Lantern M2_Wick M2_Matches", "item:M2_Light; !item:M2_Wick",
     "the lantern compounded with the wick and the matches"},
    OnToPanel(0, "M2_1_Pier", "M2_2_Lighthouse"),
    {0, G::Tap, "M2_2_Lighthouse/Btn_Scene", "", "open:M2_Lamproom; settle:1.5", "the lamp room"},
    {0, G::Use, "M2_Lamproom/M2_LampDark", "M2_Light", "done:2_LanternLit", "the lamp room lit with the lantern"},
    {0, G::Tap, "M2_Lamproom/M2_ControlBox", "", "done:2_ClimbTower; settle:2; within:30",
     "the control box: the fuse and the first mate's car key"},
    {2, G::Tap, "M2_Lamproom/M2_LogbookOnDesk", "", "item:M2_Logbook; done:M2_TakeLogbook",
     "the logbook read by lantern light"},
    {0, G::Tap, "M2_Lamproom/Btn_Back", "", "!open:M2_Lamproom", "the lamp room left"},
    OnToPanel(0, "M2_2_Lighthouse", "M2_3_Cliff"),
    {0, G::Tap, "M2_3_Cliff/M2_Wreck", "", "done:M2_Wreck", "the ship on the reef: the redrawn course"},
    BackToPanel(0, "M2_3_Cliff", "M2_2_Lighthouse"),
    BackToPanel(0, "M2_2_Lighthouse", "M2_1_Pier"),
    {2, G::Tap, "M2_1_Pier/M2_Boat", "", "done:M2_BoatRope; settle:1", "the first mate's boat: its rope untied"},
    {2, G::Use, "M2_1_Pier/M2_Boat", "M2_CarKey", "done:M2_Boat; item:M2_Chart", "its locker opened with his key ring"},
    {2, G::Bag, "M2_Chart", "", "open:M2_Chart", "the chart in the bag"},
    {2, G::Tap, "M2_Chart/Course", "", "done:M2_ChartCourse; settle:1", "the chart's course read"},
    {2, G::CloseBag, "", "", "nobag", "the chart closed"},
    {0, G::Tap, "M2_1_Pier/Btn_Street", "", "panel:M2_17_Street1", "on to the first street"},
    {0, G::Wait, "", "", "mail:2_mail2", "the mail of the first street"},
    OnToPanel(0, "M2_17_Street1", "M2_18_Street2"),
    {2, G::Tap, "M2_18_Street2/Btn_Traffic", "", "open:M2_TrafficPop; done:M2_TrafficSeen",
     "the traffic light's close-up: the first mate's car last night"},
    {2, G::Close, "", "", "nopop", "the traffic light closed"},
    OnToPanel(0, "M2_18_Street2", "M2_19_Street3"),
    {2, G::Tap, "M2_19_Street3/Btn_Car", "", "open:M2_CarKeyPop", "the car opened with its key"},
    {2, G::Tap, "M2_19_Street3/Pop/M2_CarKeyPop/M2_CarTrunk", "", "done:M2_CarTrunk",
     "its trunk, its fuel left for later"},
    {2, G::CloseBag, "", "", "nobag", "the car closed"},
    CarFuel(1),
    OnToPanel(0, "M2_19_Street3", "M2_4_Street4"),
    {2, G::Tap, "M2_4_Street4/M2_Poster", "", "done:M2_Poster; seen:2_050; settle:1", "the insurer's poster"},
    {2, G::Use, "M2_4_Street4/M2_PoliceCar", "M2_Fuse", "done:M2_GiveFuse; !item:M2_Fuse; settle:1",
     "the fuse handed to Officer Li, who keeps it"},
    {2, G::Use, "M2_4_Street4/M2_PoliceCar", "M2_Logbook", "done:M2_Evidence", "and the logbook"},
    {2, G::Bag, "M2_Chart", "", "open:M2_Chart", "the chart in the bag again"},
    {2, G::CloseBag, "", "", "nobag; !item:M2_Chart", "the chart leaves the bag with the evidence"},
    OnToPanel(0, "M2_4_Street4", "M2_5_Park1"),
    LampBox(1, "Branch0", "the lamp box's thread read on the phone, the first answer taken", "nobag; seen:2_013"),
    OnToPanel(0, "M2_5_Park1", "M2_6_Park2"),
    {2, G::Tap, "M2_6_Park2/Btn_Map", "", "open:M2_ParkMap", "the park's town map"},
    {2, G::Parts, "M2_6_Park2/Pop/M2_ParkMap", "Tile2 Tile4 Tile1 Tile2", "done:M2_ParkMap; seen:2_060",
     "the town map slid together as its small finished map beside it shows"},
    {2, G::CloseBag, "", "", "nobag", "the town map closed"},
    OnToPanel(0, "M2_6_Park2", "M2_7_Park3"),
    OnToPanel(0, "M2_7_Park3", "M2_8_Park4"),
    {2, G::Use, "M2_8_Park4/M2_Bell", "M2_CarKey", "seen:2_020; !done:M2_Bell; settle:1",
     "the bell refuses the key ring"},
    {2, G::Hand, "", "M2_Light", "", "another item in hand, so that the bell may ring"},
    {0, G::Tap, "M2_8_Park4/M2_Window", "", "seen:2_015; settle:1", "the window"},
    {0, G::Tap, "M2_8_Park4/M2_Bell", "", "done:M2_Bell; settle:1", "the bell"},
    BackToPanel(2, "M2_8_Park4", "M2_7_Park3"),
    OnToPanel(2, "M2_7_Park3", "M2_8_Park4"),
    {2, G::Wait, "", "", "seen:2_021; done:M2_CatOp", "the park's cat paragraph: only paw prints left"},
    {0, G::Tap, "M2_8_Park4/M2_Window", "", "done:M2_Window", "the window again"},
    OnToPanel(0, "M2_8_Park4", "M2_9_LivingRoom1"),
    {0, G::Wait, "", "", "done:M2_TaskOp", "the old man's witness"},
    {2, G::Tap, "M2_9_LivingRoom1/M2_OldMan", "", "seen:2_023; !done:M2_OldMan",
     "the old man asked before the power is back"},
    {2, G::Tap, "M2_9_LivingRoom1/Btn_TV", "", "open:M2_TVPop", "the television"},
    {2, G::Tap, "M2_9_LivingRoom1/Pop/M2_TVPop/M2_TVKnob", "", "done:M2_TVNews", "its news"},
    {2, G::Close, "", "", "nopop", "the television closed"},
    OnToPanel(0, "M2_9_LivingRoom1", "M2_10_LivingRoom2"),
    OnToPanel(0, "M2_10_LivingRoom2", "M2_11_StorageRoom1"),
    {0, G::Tap, "M2_11_StorageRoom1/M2_CrowbarByDoor", "", "item:M2_Crowbar; settle:1.5", "the crowbar"},
    {0, G::Tap, "M2_11_StorageRoom1/Btn_Box", "", "done:2_OpenWarehouse", "the wooden box prised open: the insurance"},
    {2, G::Tap, "M2_11_StorageRoom1/Btn_SeaChest", "", "open:M2_SeaChest", "the keeper's sea chest"},
    {2, G::Parts, "M2_11_StorageRoom1/Pop/M2_SeaChest", "Ring1 Ring1 Ring2 BarButton", "done:M2_SeaChest; seen:2_062",
     "each ring turned until its notch is at the bar, the bar pushed in"},
    {2, G::CloseBag, "", "", "nobag", "the sea chest closed"},
    OnToPanel(0, "M2_11_StorageRoom1", "M2_12_StorageRoom2"),
    {2, G::Tap, "M2_12_StorageRoom2/Btn_Duct", "", "open:M2_DuctPop", "the duct"},
    {2, G::Use, "M2_12_StorageRoom2/Pop/M2_DuctPop/M2_DuctScrew", "M2_CarKey", "done:M2_DuctScrew",
     "the duct's screw turned with the car key"},
    {2, G::Close, "", "", "nopop; done:M2_DuctEnd", "the duct closed, opened"},
    OnToPanel(0, "M2_12_StorageRoom2", "M2_13_Basement1"),
    {2, G::Tap, "M2_13_Basement1/Btn_TreeHole", "", "open:M2_TreeHolePop; seen:2_025", "the tree hole"},
    {2, G::Tap, "M2_13_Basement1/Pop/M2_TreeHolePop/M2_Glove", "", "done:M2_Glove", "the glove seen by lantern light"},
    {2, G::Close, "", "", "nopop", "the tree hole closed"},
    OnToPanel(0, "M2_13_Basement1", "M2_14_Basement2"),
    {2, G::Tap, "M2_14_Basement2/M2_PullRod", "", "tip:M2_Tip_Fuel; !done:M2_Generator; settle:1",
     "the generator pulled without fuel"},
    WalkBack(2,
             {"M2_14_Basement2", "M2_13_Basement1", "M2_12_StorageRoom2", "M2_11_StorageRoom1", "M2_10_LivingRoom2"}),
    {2, G::Tap, "M2_10_LivingRoom2/Btn_Frame", "", "open:M2_Frame", "the empty frame"},
    {2, G::Use, "M2_10_LivingRoom2/Pop/M2_Frame/Slot0", "M2_Photo", "done:M2_Frame; seen:2_061",
     "the old photo hung in it"},
    {2, G::CloseBag, "", "", "nobag", "the frame closed"},
    WalkBack(2, {"M2_10_LivingRoom2", "M2_9_LivingRoom1", "M2_8_Park4", "M2_7_Park3", "M2_6_Park2", "M2_5_Park1"}),
    {2, G::Wait, "", "", "gone:M2_5_Park1/Cat", "the cat has left the park"},
    BackToPanel(2, "M2_5_Park1", "M2_4_Street4"),
    BackToPanel(2, "M2_4_Street4", "M2_19_Street3"),
    CarFuel(2),
    WalkOn(2,
           {"M2_19_Street3", "M2_4_Street4", "M2_5_Park1", "M2_6_Park2", "M2_7_Park3", "M2_8_Park4", "M2_9_LivingRoom1",
            "M2_10_LivingRoom2", "M2_11_StorageRoom1", "M2_12_StorageRoom2", "M2_13_Basement1", "M2_14_Basement2"}),
    {0, G::Tap, "M2_14_Basement2/M2_PullRod", "", "done:M2_Generator; settle:3.5",
     "the generator started with the car's fuel"},
    OnToPanel(0, "M2_14_Basement2", "M2_15_BookStore1"),
    {2, G::Tap, "M2_15_BookStore1/M2_LightSwitch", "", "seen:2_027; !done:M2_LightOn; settle:1",
     "the light switch before the breaker: its error mark and paragraph"},
    {0, G::Tap, "M2_15_BookStore1/M2_Breaker", "", "done:M2_Circle; settle:1", "the breaker"},
    {0, G::Tap, "M2_15_BookStore1/M2_LightSwitch", "", "done:M2_LightOn", "then the light"},
    OnToPanel(0, "M2_15_BookStore1", "M2_16_BookStore2"),
    {2, G::Tap, "M2_16_BookStore2/Btn_Statue", "", "open:M2_StatuePop", "the statue"},
    {2, G::Tap, "M2_16_BookStore2/Pop/M2_StatuePop/Btn_Check", "", "open:M2_StatuePop; settle:1",
     "looked at before the note: it stays"},
    {2, G::Close, "", "", "nopop", "the statue closed"},
    {0, G::Tap, "M2_16_BookStore2/Btn_Shelf", "", "open:M2_BookshelfPop; seen:2_028; settle:1", "the lit bookshelf"},
    {0, G::Tap, "M2_16_BookStore2/Pop/M2_BookshelfPop/M2_HiddenNote", "", "done:2_Result; settle:2",
     "the note behind the books"},
    {0, G::Close, "", "", "nopop", "the bookshelf closed"},
    {2, G::Tap, "M2_16_BookStore2/Btn_Statue", "", "open:M2_StatuePop", "the statue again"},
    {2, G::Tap, "M2_16_BookStore2/Pop/M2_StatuePop/Btn_Check", "", "!open:M2_StatuePop",
     "after the note: it closes by itself"},
    {2, G::Tap, "M2_16_BookStore2/Btn_Clock", "", "open:M2_Clock", "the stopped clock"},
    // The hour hand lies on the minute hand at twelve; it is taken below the minute hand's tip.
    {2, G::Drag, "M2_16_BookStore2/Pop/M2_Clock/Dial", "eight", "done:M2_Clock; seen:2_063",
     "its hour hand set to eight, the hour the keeper's note gives"},
    {2, G::CloseBag, "", "", "nobag", "the clock closed"},
    {2, G::Tap, "M2_16_BookStore2/Btn_Pages", "", "open:M2_Pages", "the torn page"},
    {2, G::DragOnto, "M2_16_BookStore2/Pop/M2_Pages/Piece1", "M2_16_BookStore2/Pop/M2_Pages/Frame/Outline1", "",
     "its right piece laid on its outline"},
    {2, G::DragOnto, "M2_16_BookStore2/Pop/M2_Pages/Piece2", "M2_16_BookStore2/Pop/M2_Pages/Frame/Outline2",
     "done:M2_Pages; seen:2_064", "its left piece laid on its outline"},
    {2, G::CloseBag, "", "", "nobag", "the torn page closed"},
    {0, G::Board, "", "", "done:M2_Truth", "the clue board reasoned on the phone: both inferences and the truth"},
    WalkBack(2, {"M2_16_BookStore2", "M2_15_BookStore1", "M2_14_Basement2", "M2_13_Basement1", "M2_12_StorageRoom2",
                 "M2_11_StorageRoom1", "M2_10_LivingRoom2", "M2_9_LivingRoom1"}),
    {2, G::Wait, "", "", "done:M2_DollOp", "the doll lit now the power is back"},
    {2, G::Tap, "M2_9_LivingRoom1/M2_OldMan", "", "seen:2_024", "the old man's whole story"},
    WalkBack(2, {"M2_9_LivingRoom1", "M2_8_Park4", "M2_7_Park3", "M2_6_Park2", "M2_5_Park1"}),
    {2, G::Wait, "", "", "seen:2_014; seen:2_013", "the second lamp paragraph, the first counted as seen"},
    LampBox(2, "Branch1", "the lamp box's thread read on the phone, the second answer taken", "nobag"),
    WalkOn(2, {"M2_5_Park1", "M2_6_Park2", "M2_7_Park3", "M2_8_Park4", "M2_9_LivingRoom1", "M2_10_LivingRoom2",
               "M2_11_StorageRoom1", "M2_12_StorageRoom2", "M2_13_Basement1", "M2_14_Basement2", "M2_15_BookStore1",
               "M2_16_BookStore2"}),
    // The end operation: the ending the meters choose, then the replay dialog.
    {1, G::Tap, "M2_16_BookStore2/M2_End", "", "seen:2_008; seen:2_032; window:Window_Transitions; within:60",
     "the end: the Sensibility ending the meters choose, and the chapter's closing card"},
    {2, G::Tap, "M2_16_BookStore2/M2_End", "", "seen:2_031; window:Window_Transitions; within:60",
     "the end: the Sense ending the meters choose, and the chapter's closing card"},
    {0, G::Wait, "", "", "window:Window_CW; open:Btn_No; within:30", "the replay question after the card"},
    {2, G::Tap, "Btn_Yes", "", "!window:Window_CW; panel:M2_16_BookStore2; flag:IsReSelect",
     "Yes at the replay dialog"},
    {2, G::Thread, "zhou/2_002", "Branch0", "", "the cut's thread read again, the first answer taken"},
    {2, G::Thread, "zhou/2_msg", "Branch0", "", "the lamp box's thread read again, the first answer taken"},
    {2, G::Tap, "M2_16_BookStore2/M2_End", "", "seen:2_008; seen:2_032; window:Window_Transitions; within:60",
     "the end again: the Sensibility ending the answers chosen again choose, and its closing card"},
    {2, G::Wait, "", "", "window:Window_CW; open:Btn_No; within:30", "the replay question again"},
    {0, G::Tap, "Btn_No", "", "window:Window_Notice; nowchapter:3; within:10", "No at the replay dialog"},
    {0, G::Wait, "", "", "notice:130", "the notice page, the coming chapter's text typed in full"},
});

}  // namespace

// Has to be started from the title, whose steps are already at its front, and ends with chapter
// 2's opening coming up after No. The reference is to a table at file scope that lives as long as
// the program, so a caller need not copy it. The tables are filled during static initialisation: a
// static initialiser in another file could run before that and must not rely on them.
const std::vector<RoadStep>& Chapter1() { return kChapter1; }
// Picks up with the transition window from the end of Chapter1 still showing: its first row taps
// ClickArea until that window is gone. To play straight through, the order is Chapter1,
// Chapter2Opening, Chapter2. The same road has to be kept from this table to the next, since the
// two roads answer the opening's thread differently and chapter 2's ending rows count on that
// answer.
const std::vector<RoadStep>& Chapter2Opening() { return kChapter2Opening; }
// Its rows build on what the opening leaves behind: the player in M2_2_Lighthouse and the
// opening's thread answered for the same road. With the other answer given there, the row that
// taps M2_End could wait for an ending the meters do not choose. The table finishes after No at
// the replay dialog, on the notice page, with nowchapter:3 as the condition to meet.
const std::vector<RoadStep>& Chapter2() { return kChapter2; }
// Two steps only: the wait for Window_Start and the taps on Btn_Start until Window_Transitions
// shows. Chapter1 has its own copy of them at the front, so playing this list before it would look
// for the title again once the title has been left. It fits before a table that begins in an
// opening, such as Chapter2Opening when the game's current chapter is 2.
const std::vector<RoadStep>& FromTheTitle() { return kFromTheTitle; }

}  // namespace chapter_roads
