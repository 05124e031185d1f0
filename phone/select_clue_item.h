#pragma once
// A slot of a compound bar: holds one selected card's row.
#include "engine/engine.h"
#include "engine/ui/ui.h"

struct ClueInfo;
struct InferenceInfo;
class PhoneClue;

class SelectClueItem : public engine::Behaviour {
 public:
  bool Empty() const { return !m_Info && !m_InInfo; }
  // Holds the card's row; the icon stays hidden until the flying image arrives.
  void Fill(PhoneClue* card);
  void Clear();
  void ShowIcon(bool shown);
  // Takes the card out of the bar.
  void Btn_ItemClick();

  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::RectTransform> m_IconTrans;
  ClueInfo* m_Info = nullptr;
  InferenceInfo* m_InInfo = nullptr;
  engine::Ref<PhoneClue> m_PhoneClue;
};
