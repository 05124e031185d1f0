#pragma once
// The save folder and the whole-file save operations on it. Every write replaces the whole
// file atomically; a device keeps the compact JSON as Base64, an editor build as plain JSON.
//
// A save file the game could not read whole is never written over before its original bytes
// are kept aside ("<name>.bad", older copies "<name>.bad.1" ...): a file that cannot be read
// or decoded is moved aside and the archive starts empty; a read that had to drop or change
// members keeps a copy aside and goes on with what could be read. When even that fails, the
// file is held: this run keeps its changes in memory only and never writes or deletes it.
//
// Members a save holds that its type does not know (a newer version's) are written back as
// they were on every rewrite; where they sit inside a list, which cannot keep them, the file
// as it was is kept aside once instead. A member named twice is read as the JSON library
// reads it (the last one) and the file is kept aside before the next write.
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/bounded_json.h"
#include "foundation/json_util.h"
#include "foundation/log.h"
#include "foundation/static_state.h"

class FileManager {
 public:
  // Sets the save and database folders under the persistent data folder, creates them and
  // clears the temporary files of cut-off writes.
  static void Init();
  static const std::string& savePath() { return s_savePath; }
  static const std::string& dbPath() { return s_dbPath; }

  // Writes `obj` as compact JSON (Base64 unless this is an editor build or `isBase64` is
  // false) to the save file `saveFileName`, on the calling thread and synced before it
  // returns, so a step's change is on disk when the step ends. False when nothing was written
  // (the old file stays; the file utility has said why).
  template <class T>
  static bool SaveFile(const std::string& saveFileName, const T& obj, bool isBase64) {
    std::string json;
    try {
      Quorvan::Core::Json value = Quorvan::Core::JsonUtil::ToJsonValue(obj);
      KeepUnknown(saveFileName, value);
      json = value.dump();
    } catch (const std::exception& ex) {
      // The old file stays; a save must not take the game down.
      Log::Fault(FaultKind::Program, "FileManager", ex.what());
      return false;
    }
    return SaveText(saveFileName, json, isBase64);
  }
  // The same for JSON text already made.
  static bool SaveText(const std::string& saveFileName, const std::string& json, bool isBase64);
  // The file's content as JSON text: "" when it is missing or empty; plain JSON as it is;
  // anything else decoded from Base64 (surrounding whitespace ignored). A file that cannot be
  // read or is not Base64 is kept aside and reads "".
  static std::string ReadFile(const std::string& FileName);
  // Reads the save file as T: nothing when there is none or it holds no T (then it is kept
  // aside). A read that dropped or changed anything keeps a copy of the original aside first.
  template <class T>
  static std::optional<T> ReadAs(const std::string& FileName);
  static void DeleteFile(const std::string& FileName);
  // Moves a save file that could not be used aside, so the next write keeps it.
  static void KeepAside(const std::string& FileName);
  // Keeps a copy of the save file's bytes aside; the file itself stays.
  static void KeepCopyAside(const std::string& FileName, const std::string& bytes);
  // Whether the save file, as last read, holds members its type does not know.
  static bool HasUnknown(const std::string& FileName) { return s_unknown.contains(FileName); }
  // Whether the save file is held (see above).
  static bool IsHeld(const std::string& FileName) { return s_held.contains(FileName); }
  // The full path of a save file, or "" (with an error) for a name that is not a plain file name.
  static std::string PathOf(const std::string& FileName);

 private:
  // ReadFile, also giving the file's bytes as they are on disk.
  static std::string Read(const std::string& FileName, std::string* raw);
  static void Hold(const std::string& FileName, const std::string& why);
  // Remembers what a read could not take from the file, for the next write of it.
  static void NoteUnknown(const std::string& FileName, const std::string& raw, const Quorvan::Core::Json& parsed,
                          const Quorvan::Core::Json& readBack);
  // Puts the remembered members the type does not know back into `value`.
  static void KeepUnknown(const std::string& FileName, Quorvan::Core::Json& value);

  struct Unknown {
    Quorvan::Core::Json original;  // the file as it was read
    Quorvan::Core::Json readBack;  // what the type made of it
  };
  static inline std::map<std::string, Unknown> s_unknown;

  static inline std::string s_savePath;
  static inline std::string s_dbPath;
  static inline std::set<std::string> s_held;

 public:
  static void ResetStatics() {
    s_unknown.clear();
    s_savePath.clear();
    s_dbPath.clear();
    s_held.clear();
  }
  QUORVAN_STATIC_STATE(FileManager, ResetStatics);
};

template <class T>
std::optional<T> FileManager::ReadAs(const std::string& FileName) {
  using Quorvan::Core::Json;
  using Quorvan::Core::JsonUtil;
  std::string raw;
  const std::string text = Read(FileName, &raw);
  s_unknown.erase(FileName);
  if (text.empty()) return std::nullopt;
  std::string why;
  Json parsed = engine::ParseJsonBounded(text, &why);
  std::optional<T> result;
  if (parsed.is_discarded())
    Log::Fault(FaultKind::Input, "FileManager", "the save file " + FileName + " is not JSON (" + why + ")");
  else result = JsonUtil::FromJsonValue<T>(parsed, FileName);
  Json rewritten;
  if (result) rewritten = JsonUtil::ToJsonValue(*result);
  if (!result || rewritten.type() != parsed.type()) {
    KeepAside(FileName);
    return std::nullopt;
  }
  if (!JsonUtil::KeepsAll(parsed, rewritten)) {
    Log::Fault(FaultKind::Input, "FileManager", "the save file " + FileName + " was read only in part");
    KeepCopyAside(FileName, raw);
  } else if (engine::JsonHasDuplicateKeys(text)) {
    Log::Fault(FaultKind::Input, "FileManager",
               "the save file " + FileName + " names a member twice; the last one is read");
    KeepCopyAside(FileName, raw);
  }
  NoteUnknown(FileName, raw, parsed, rewritten);
  return result;
}
