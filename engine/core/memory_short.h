#pragma once
// Memory that runs short. Where a piece of work can be left undone (a picture not drawn or not
// decoded, a chapter not opened) its owner catches std::bad_alloc, gives memory back and says so
// in one line, and the game goes on. Where the game cannot go on without what it was making
// (start-up's tables), StopShort says so and ends the run with a status of its own; every save
// on disk is then the one its last write left, since each is written whole and atomically.
#include <cstdint>
#include <string>

namespace engine::memory {

// The status a run ends with when memory ran short where the game cannot go on.
inline constexpr int kShortStatus = 4;

// Memory ran short while `what` ("loading the start-up tables"): says "Out of memory while
// <what>; the game cannot go on ..." once as an error, and asks the running world to quit.
void StopShort(const std::string& what);
// Whether StopShort was called since the last Reset (the program ends with kShortStatus).
bool Stopped();
// Forgets a stop (tests).
void Reset();

// Memory that runs short where nothing can catch it (a destructor that allocates, a thread of
// its own): instead of an abort, `line` is written to the standard error and the process ends
// with kShortStatus. Anything else that ends the program so still aborts.
void StopWhenUncaught(const char* line);

// The times memory ran short inside a guarded call (engine::Guard said it and went on): work
// made of many calls (a chapter's opening) compares the count before and after, and takes
// back what it made when one of them was left undone.
uint64_t Shortfalls();
void NoteShortfall();

}  // namespace engine::memory
