#pragma once
// What a chapter's close shows of the ending the story meters chose: the Sense ending's
// objects when its sum is above Sensibility's, the Sensibility ending's otherwise (the end
// operations' rule), and the two sums in a line of text. It looks again each time it is shown,
// so a replay that chose the other way closes with the other ending.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/templates/references.h"
#include "engine/ui/graphic.h"

class EndingShow : public engine::Behaviour {
 public:
  void OnEnable() override;
  std::vector<engine::Ref<engine::GameObject>> m_SenseObjs;
  std::vector<engine::Ref<engine::GameObject>> m_SensibilityObjs;
  // May be none: the line of the two sums, the language text of `m_MetersTextID` with
  // "[sense]" and "[sensibility]" replaced by them.
  engine::Ref<engine::Text> m_MetersText;
  std::string m_MetersTextID;
};
