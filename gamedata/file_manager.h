#pragma once
// The save folders.
#include <string>

class FileManager {
 public:
  // Creates "quorvan/data" and "quorvan/db" under the persistent data folder.
  static void Init();
  static const std::string& savePath() { return s_savePath; }
  static const std::string& dbPath() { return s_dbPath; }

 private:
  static inline std::string s_savePath;
  static inline std::string s_dbPath;
};
