// A configuration table of the "gamedatas" bundle, read as the game data manager reads it.
// The first byte picks the table; the rest is its text. A repeated key is the one refusal a
// table may raise (it stops start-up on purpose); anything else escaping is a fault.
#include <stdexcept>

#include "tests/fuzz/fuzz_target.h"
#include "gamedata/config_bag_data.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/config_language_data.h"
#include "gamedata/config_table.h"
#include "gamedata/config_tip_data.h"
#include "gamedata/task_manager.h"

namespace {

template <class Doc>
void Map(std::string_view text, const char* name) {
  std::string error;
  auto doc = ConfigTables::Load<Doc>(text, name, &error);
  if (doc) {
    if constexpr (requires(Doc & d) { d.Init(); }) doc->Init();
  }
}

void Read(uint8_t which, std::string_view text) {
  switch (which % 13) {
    case 0: Config_BagData::Load(text); break;
    case 1: Config_BagDes::Load(text); break;
    case 2: Config_ItemData::Load(text); break;
    case 3: Config_ChatData::Load(text); break;
    case 4: Config_RoleData::Load(text); break;
    case 5: Config_InferenceData::Load(text, std::nullopt, std::nullopt); break;
    case 6: Config_InferenceData::Load(std::nullopt, text, text); break;
    case 7: Config_LanguageData::Load(text, text); break;
    case 8: Map<TipData>(text, TipData::AssetName); break;
    case 9: Map<Tipsword>(text, Tipsword::AssetName); break;
    case 10: Map<ItemTips>(text, ItemTips::AssetName); break;
    case 11: Map<SkipConfig>(text, SkipConfig::AssetName); break;
    default:
      Map<NeedSkipTip>(text, NeedSkipTip::AssetName);
      Map<TaskData>(text, "StatisticsMission");
      Map<LevelData>(text, "AnalysisLevel");
  }
}

}  // namespace

QUORVAN_FUZZ_TARGET(config_table) {
  if (size == 0) return 0;
  static const bool ready = (fuzz::DataFolder(), true);
  (void)ready;
  try {
    Read(data[0], fuzz::Text(data + 1, size - 1));
  } catch (const ConfigTableError&) {
  } catch (const std::invalid_argument& e) {
    // The analysis levels refuse a repeated key point the same way.
    if (std::string_view(e.what()).find("same key") == std::string_view::npos) throw;
  }
  return 0;
}
