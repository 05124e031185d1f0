#pragma once
// The park's lamp puzzle of chapter 2: each trigger steps a set of lamps to their next
// colour (rising with each state); solved when every lamp shows its answer state, once the
// prerequisite key is done (before that, every lamp right shows m_PreTip). Closing it asks
// the park for its lamp-stand events.
#include <string>
#include <vector>

#include "engine/templates/references.h"
#include "puzzles/lock_base.h"

class M2_5_Park1;

struct LightInfo {
  // The lamps this trigger changes.
  std::vector<int> m_ChangeLight;
};
QUORVAN_RECORD(LightInfo, FIELD(m_ChangeLight));

class M2ParkLight : public LockBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;
  void LockOpen() override;
  void Close() override;
  virtual void ReStart();
  void Btn_Restart();

  std::vector<LightInfo> m_LightInfos;
  std::vector<engine::Ref<engine::Image>> m_LightImgs;
  std::vector<engine::Ref<engine::Image>> m_Light2Imgs;
  std::vector<engine::Color> m_LightColors;
  std::vector<engine::Ref<engine::Transform>> m_BtnTrans;
  float m_MoveDis = 0;
  std::vector<engine::Vector2> m_InitPos;
  std::string m_PreOp;
  std::vector<int> Key;
  std::string m_FirstChatID;
  std::string m_EndChatID;
  std::string m_TriggerSound;
  std::vector<int> MyKey;
  engine::Ref<M2_5_Park1> m_Park1;
  // The text id shown when every lamp stands right while m_PreOp is not done yet; "" shows
  // none.
  std::string m_PreTip;

 protected:
  void CheckArrays() override;

 private:
  // Lamp `k` shown in `state` (over `duration`, at once when 0).
  void ShowLamp(int k, int state, float duration);
  bool restsRecorded_ = false;
};
