/*
 * Switches two object lists in opposition on enable, then fills the sums into text fetched anew
 * each time, so the marks are there to replace again.
 */
#include "scenes/ending_show.h"

#include "engine/ui/ui.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"

namespace {
// The search resumes after the inserted text, so a replacement containing its own mark cannot
// loop. The mark must not be empty, as it would match everywhere.
void Replace(std::string& text, const std::string& mark, const std::string& with) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
    text.replace(at, mark.size(), with);
}
}  // namespace

void EndingShow::OnEnable() {
  const bool sense = GameDataManager::SenseEndingChosen();
  for (const auto& o : m_SenseObjs)
    if (engine::GameObject* go = o.Get()) go->SetActive(sense);
  for (const auto& o : m_SensibilityObjs)
    if (engine::GameObject* go = o.Get()) go->SetActive(!sense);
  engine::Text* line = m_MetersText.Get();
  // The objects are already switched, so a missing text skips only the sums.
  if (!line || m_MetersTextID.empty()) return;
  std::string text = LanguageManager::GetText1(m_MetersTextID);
  Replace(text, "[sense]", std::to_string(GameDataManager::GetSumSense()));
  Replace(text, "[sensibility]", std::to_string(GameDataManager::GetSumSensibility()));
  line->SetText(text);
}

QUORVAN_COMPONENT(EndingShow, engine::Behaviour, FIELD(m_SenseObjs), FIELD(m_SensibilityObjs), FIELD(m_MetersText),
                  FIELD(m_MetersTextID));
