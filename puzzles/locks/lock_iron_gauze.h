#pragma once
// The iron gauze: one or two rings of CirNum pieces. A drawn piece lights up and the piece
// opposite it on its ring must be tapped; each pair is used once, and when none is left the
// lock opens. A wrong tap resets the whole gauze after 1 s.
#include <string>
#include <vector>

#include "puzzles/lock_base.h"

class LockIronGauze : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  void ReSetGame();
  void RandomNext();
  void Btn_ReStart();

  int CirNum = 0;
  std::vector<engine::Ref<engine::Image>> m_TriggerImgs;
  std::string m_TriggerSoundName;
  int NextIndex = -1;
  std::vector<int> m_LastList;
  // Nothing records a piece here, so no piece is ever dimmed.
  engine::Ref<engine::Image> m_LastTrigger;
  std::string m_ClickFailSound;
  std::string m_NewPiecesSound;

  // The piece opposite `p` on its ring.
  static int Opposite(int p, int cirNum);

 protected:
  void CheckArrays() override;
};

// Declared by the original kind; nothing uses it.
struct MyNum {
  int Num = 0;
  bool isUse = false;
};
