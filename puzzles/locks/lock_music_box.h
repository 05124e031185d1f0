#pragma once
// The music box of chapter 1: its melody is drawn afresh each time it prepares itself
// unsolved; the bicycle bell of the same scene plays it. (Entry and checking come with the
// keypad locks.)
#include <string>
#include <vector>

#include "puzzles/lock_base.h"

class LockMusicBox : public LockBase {
 public:
  // Draws the melody: m_KeyLength indexes into m_SoundNames, repeats allowed.
  void CloseInit() override;

  std::vector<int> m_Key;
  int m_KeyLength = 4;
  std::vector<std::string> m_SoundNames;
};
