#pragma once
// A card of the clue board: a clue or an inference, selectable into its compound bar.
#include "engine/engine.h"
#include "engine/ui/ui.h"

struct ClueInfo;
struct InferenceInfo;

class PhoneClue : public engine::Behaviour {
 public:
  // Fills the card from its row (exactly one of the two is set).
  void Init(ClueInfo* clue, InferenceInfo* inference);
  void RefreLanguage();
  // Select into the bar, or take out of it.
  void Btn_ItemClick();
  // The light goes off and the detail panel shows the row.
  void Btn_Detail();
  // Deselected: the frame hides.
  void Clear();
  void SetRedLight(bool lit);
  bool RedLightOn() const;
  const std::string& Id() const;

  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::GameObject> m_SelectImg;
  engine::Ref<engine::GameObject> m_RedLight;
  engine::Ref<engine::Text> m_Title;
  engine::Ref<engine::Text> m_Des;
  engine::Ref<engine::Button> m_DetailTrigger;
  ClueInfo* m_Info = nullptr;
  InferenceInfo* m_IInfo = nullptr;
  bool IsSelect = false;
};
