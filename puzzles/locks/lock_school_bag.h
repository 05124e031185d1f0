#pragma once
// The school bag of chapter 1: six colour entries. Each load of the live lock draws a colour
// code (repeats allowed) into the chapter root's array, which the phone's code lamps show;
// each entry shows its colour in its light, and after six entries the lights show success or
// failure (with m_FailTip on a failure). The clear button wipes a part-entered code.
#include <memory>
#include <string>
#include <vector>

#include "puzzles/lock_base.h"
#include "puzzles/locks/lock_kit.h"
#include "scenes/mission1.h"

class LockSchoolBag : public LockBase {
 public:
  // Wires the colour triggers and draws the code into the chapter root's array, in place.
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  void ReStart();
  // The clear button: the colours entered so far go out and entry starts again. Ignored while
  // six entries are being judged, which ends in its own restart.
  void Btn_ReStart();
  void Fail();
  void Victory();
  // All lights fade in over 0.5 s, stay 0.5 s, fade out over 0.5 s.
  void LightsAnim();
  // The base sequence, then the phone leaves the bag once m_DeletePre is done.
  void LockOpen() override;

  // The code: the same array as Mission1::m_SchoolBagKey once set up.
  SharedCode m_Key = std::make_shared<std::vector<int>>(6, 0);
  std::vector<int> m_MyKey = std::vector<int>(6, -1);
  int m_KeyLength = 6;
  int m_PasswordLength = 6;
  std::vector<int> m_KeyPool;
  engine::Ref<Mission1> m_CurrentMission;
  std::vector<engine::Ref<engine::Image>> m_Lights;
  std::vector<std::shared_ptr<engine::Sprite>> m_LightSpr;
  int CurrentIndex = 0;
  std::string m_DeletePre;
  std::string m_PhoneID;
  // The text id shown when six colours are in and they are not the code; "" shows none.
  std::string m_FailTip;

 protected:
  void CheckArrays() override;

 private:
  // The chapter root that receives the code: the one set, else the one above, else the open
  // chapter's.
  Mission1* Mission();
  void LightsShow(int sprite);
};
