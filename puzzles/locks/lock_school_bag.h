#pragma once
// The school bag of chapter 1: each time it prepares itself unsolved it draws a colour code
// and hands it to the chapter root, where the phone's code lamps read it. (Entry and
// checking come with the random-code locks.)
#include <vector>

#include "puzzles/lock_base.h"

class LockSchoolBag : public LockBase {
 public:
  // Draws the first m_KeyLength of the six entries from 0 to m_PasswordLength - 1; the
  // others stay 0.
  void CloseInit() override;

  std::vector<int> m_Key = std::vector<int>(6, 0);
  int m_KeyLength = 6;
  int m_PasswordLength = 6;
};
