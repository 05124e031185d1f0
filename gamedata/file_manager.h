#pragma once
// The save folder and the whole-file save operations on it. Every write replaces the whole
// file atomically; a device keeps the compact JSON as Base64, an editor build as plain JSON.
#include <exception>
#include <string>

#include "foundation/json_util.h"
#include "foundation/log.h"

class FileManager {
 public:
  // Sets the save and database folders under the persistent data folder and creates them.
  static void Init();
  static const std::string& savePath() { return s_savePath; }
  static const std::string& dbPath() { return s_dbPath; }

  // Writes `obj` as compact JSON (Base64 unless this is an editor build or `isBase64` is
  // false) to the save file `saveFileName`; false when nothing was written.
  template <class T>
  static bool SaveFile(const std::string& saveFileName, const T& obj, bool isBase64) {
    std::string json;
    try {
      json = Quorvan::Core::JsonUtil::ToJson(obj, false, saveFileName);
    } catch (const std::exception& ex) {
      // The old file stays; a save must not take the game down.
      Log::e(std::string("FileManager: ") + ex.what());
      return false;
    }
    return SaveText(saveFileName, json, isBase64);
  }
  // The same for JSON text already made.
  static bool SaveText(const std::string& saveFileName, const std::string& json, bool isBase64);
  // The file's content as JSON text: "" when it is missing or empty; plain JSON as it is;
  // anything else decoded from Base64. Text that is not Base64 is kept aside and reads "".
  static std::string ReadFile(const std::string& FileName);
  static void DeleteFile(const std::string& FileName);
  // Renames a save file that could not be used to "<name>.bad", so the next write keeps it.
  static void KeepAside(const std::string& FileName);
  // The full path of a save file, or "" (with an error) for a name that is not a plain file name.
  static std::string PathOf(const std::string& FileName);

 private:
  static inline std::string s_savePath;
  static inline std::string s_dbPath;
};
