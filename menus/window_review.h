#pragma once
// The chapter review: six chapter buttons, the passed ones with their picture. A chapter
// unlocked since the last visit plays its padlock animation once; the selected chapter's
// summary is revealed with the replay and (while not completed) continue buttons, both of
// which start the chapter in review mode through the title window's start animation.
#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/media/animation_curve.h"
#include "engine/media/animation_curve_codec.h"
#include "engine/templates/references.h"
#include "engine/media/material.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

struct ReviewBtnInfo {
  engine::Ref<engine::Image> m_Img;   // the chapter picture, with its button
  engine::Ref<engine::Text> m_Text;   // the chapter number
  engine::Ref<engine::Image> m_Lock;  // the padlock
  engine::Ref<engine::Image> m_Fog;   // the fog over a locked chapter
};

class Window_Review : public WindowBase {
 public:
  void Init(WindowName Name) override;
  void Open() override;
  void Close() override;

  void Btn_Click(int index);
  void Btn_ReStartGame();
  void Btn_ContinueGame();

  void lockNow();
  void InitMat();
  void RefreList();
  // True when an unlock animation was started (it reveals the summary at its end).
  bool CheckLock();
  int CheckChapterLock(int index);
  void UnlockNow(const std::vector<int>& chapters);
  void ShowDes();

  std::vector<ReviewBtnInfo> m_Reviews;
  engine::Ref<engine::Text> m_Des;
  engine::AnimationCurve m_Curve;
  engine::AnimationCurve m_BtnFogCurve;
  std::vector<engine::Ref<engine::Button>> m_Btns;  // [0] replay, [1] continue
  engine::Ref<engine::Image> m_ReviewFog;
  engine::Ref<engine::Image> m_ContinueFog;
  engine::Ref<engine::Text> m_ReviewBtnText;
  engine::Ref<engine::Text> m_ContinueBtnText;
  int m_SelectIndex = 0;
  std::shared_ptr<engine::Material> m_TextMat;
  std::shared_ptr<engine::Material> m_ReviewFogMat;
  std::shared_ptr<engine::Material> m_ContinueFogMat;
  std::vector<std::shared_ptr<engine::Material>> m_ChapterFogMat;
  float m_BtnAnimTime = 0;
  std::vector<engine::Sequence> m_Seqs;

 private:
  engine::Routine ShowDesAnim();
  engine::Routine ShowBtnAnim(bool showCon);
  engine::Routine UnlockAnim(std::vector<int> chapters, std::function<void()> act);
  // Starts the chapter chosen in review mode once the title's animation has covered the screen.
  void StartSelected();
  engine::Button* ChapterButton(size_t index) const;

  engine::RoutineHandle m_DesRoutine;
  engine::RoutineHandle m_BtnRoutine;
};

// Derives from the window base and adds nothing; no window name names it.
class Window_Setting : public WindowBase {};

QUORVAN_RECORD(ReviewBtnInfo, FIELD(m_Img), FIELD(m_Text), FIELD(m_Lock), FIELD(m_Fog));
