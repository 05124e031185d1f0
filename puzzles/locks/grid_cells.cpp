/*
 * Makes grid cells from a bundled template and destroys them again; the caller keeps the list of
 * built cells, as nothing is stored here.
 */
#include "puzzles/locks/grid_cells.h"

#include "engine/templates/template.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/log.h"

namespace grid_cells {

engine::GameObject* Build(const std::string& name, engine::GameObject* parent, int index, int columns, int rows) {
  // Also keeps the divisions below from meeting a zero column or row count.
  if (!parent || columns < 1 || rows < 1) return nullptr;
  AssetBundleManager* assets = AssetBundleManager::Instance();
  auto tmpl = assets ? assets->LoadAsset<engine::Template>("chapter1_prefabs", name) : nullptr;
  if (!tmpl) {
    Log::Fault(FaultKind::Template, "GridCells", "no cell template " + name + " in chapter1_prefabs");
    return nullptr;
  }
  engine::GameObject* go = tmpl->Instantiate(parent->transform());
  if (!go) return nullptr;
  engine::RectTransform* area = engine::RectTransform::Of(parent);
  engine::RectTransform* cell = engine::RectTransform::Of(go);
  const engine::Vector2 size = area->sizeDelta();
  const float w = size.x / static_cast<float>(columns);
  const float h = size.y / static_cast<float>(rows);
  const int row = index / columns;
  const int col = index % columns;
  // Offsets count from the parent's centre. In a 300 by 200 parent with 3 columns and 2 rows,
  // index 4 is row 1, column 1, and lands at (0, -50).
  cell->SetAnchoredPosition(
      {-size.x / 2 + w * (static_cast<float>(col) + 0.5f), size.y / 2 - h * (static_cast<float>(row) + 0.5f)});
  return go;
}

void Clear(std::vector<engine::Ref<engine::GameObject>>& built) {
  for (auto& go : built)
    if (go) engine::DestroyImmediate(go.Get());
  built.clear();
}

}  // namespace grid_cells
