#pragma once
// Loads the configuration tables and the settings and analytics archives.
class GameDataManager {
 public:
  static void Init();
  static inline bool IsInit = false;
};
