#pragma once
// Cells a lock builds from a template and lays out row by row over a parent's rectangle
// (the parent is split into equal cells, centred, top-left first).
#include <string>
#include <vector>

#include "engine/engine.h"

namespace grid_cells {

// The cell template `name` of the chapter-1 prefabs instantiated under `parent` as cell
// `index` of a grid of `columns` x `rows`; null (logged) when the template is missing.
engine::GameObject* Build(const std::string& name, engine::GameObject* parent, int index, int columns, int rows);

// Destroys the cells of an earlier build at once, so a second build does not stack them.
void Clear(std::vector<engine::Ref<engine::GameObject>>& built);

}  // namespace grid_cells
