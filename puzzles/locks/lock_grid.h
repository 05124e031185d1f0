#pragma once
// Grid puzzles played by touching cells. LockEscape is the step-on field: press and slide
// over a fixed 10 x 10 field, every safe cell touched turns yellow, every trap touched costs
// a life; all 68 safe cells open it. GridGame1 is a lights-out grid: a tap toggles a cell and
// its four neighbours, and exactly the answer's cells lit solve it.
#include <memory>
#include <string>
#include <vector>

#include "engine/templates/event.h"
#include "foundation/static_state.h"
#include "puzzles/lock_base.h"

// A cell's press-and-slide input: a press feeds the cell, and while it lasts every cell the
// finger enters is fed too.
class M1_2GameBtn : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerUpHandler {
 public:
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  static inline bool isPress = false;
  static void ResetStatics() { isPress = false; }
  QUORVAN_STATIC_STATE(M1_2GameBtn, ResetStatics);
  engine::Event<> PointEner;
};

class LockEscape : public LockBase {
 public:
  static constexpr int kSafeCells = 68;
  static const int kField[10][10];
  static const int kForbidZone[8];

  void CloseInit() override;
  void LockOpen() override;
  void Btn_TriggerClick(int index) override;

  void PasswordInit();
  void ReStart();
  void Btn_ReStart();
  void OpenLockAnim(float seconds, std::function<void()> action);

  int m_MaxLife = 0;
  int m_Life = 0;
  int m_Last = kSafeCells;
  int m_PasswordMap[10][10] = {};
  int m_ForbidZone[8] = {};
  std::shared_ptr<engine::Sprite> ButtonOnImg1, ButtonOffImg1, ButtonOnImg2, ButtonOffImg2, CrossImg;
  std::vector<engine::Ref<engine::Image>> m_LifeImg;
  std::string m_FalutSound;

 private:
  bool Marked(int cell) const;
  int& MapAt(int cell) { return m_PasswordMap[cell / 10][cell % 10]; }
  void ClearCrosses();
  engine::Image* Cross(int cell) const;
  std::vector<engine::Ref<engine::Image>> crosses_;
  std::vector<engine::Ref<engine::GameObject>> built_;
  bool pending_ = false;
};

class GridGame1 : public LockBase {
 public:
  void Open() override;
  void OpenInit() override;
  void CloseInit() override;
  void LockOpen() override;
  void Btn_TriggerClick(int index) override;

  void Flip(int row, int column);
  void CheckVictory();
  void ReStart();
  void Btn_ReStart();
  void Btn_Skip();

  engine::Ref<engine::GameObject> m_Obj;
  std::string m_PreOp;
  std::string m_PreChat;
  engine::Ref<engine::GameObject> m_preobj;
  int m_Col = 0;
  int m_Row = 0;
  std::vector<engine::Color> m_Colors;
  std::vector<int> m_InitMap;
  std::vector<int> m_Key;
  std::vector<engine::Ref<engine::Image>> m_MainImgs;
  std::string m_TriggerSound;
  std::vector<int> m_Map;
  std::vector<int> m_KeyMap;
  std::vector<engine::Ref<engine::Image>> m_Imgs;
  bool cantouch = true;

 protected:
  void CheckArrays() override;

 private:
  engine::Color ColorOf(int value) const;
  // Both pictures of cell t in the colour of `value`.
  void Paint(int t, int value);
  void PaintMain(int t, int value);
  // The answer's look, then `then` 0.4 s later with the interface blocked meanwhile.
  void ShowAnswerThen(std::function<void()> then);
  bool pending_ = false;
};
