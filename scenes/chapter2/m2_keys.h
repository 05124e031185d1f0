#pragma once
// Key tests the chapter-2 panels and close-ups share.
#include <algorithm>
#include <string>
#include <vector>

#include "gamedata/data_mgr.h"

namespace m2 {

inline bool AllDone(const std::vector<std::string>& keys) {
  return std::all_of(keys.begin(), keys.end(), [](const std::string& k) { return DataMgr::IsDo(k); });
}

// A paragraph counts as seen once the dialogue window has stored its watch key.
inline bool Seen(const std::string& paragraph) { return DataMgr::IsDo("WatchChat" + paragraph); }

// Entry `i` of a template list, or "" when the list is shorter.
inline std::string At(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); }

}  // namespace m2
