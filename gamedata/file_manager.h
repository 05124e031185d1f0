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
// What a save holds that its type cannot take as it is (a newer version's members, a boolean or
// an object where a text belongs, a number beyond its type) reads as missing, so the game uses
// its default, and is written back byte for byte on every rewrite until the game writes that
// member itself; each cause is said once per file, naming the first few members. Members a
// type does not know inside objects inside lists cannot be put back: the file as it was is
// kept aside once instead. A member named twice is read as the JSON library reads it (the
// last one) and the file is kept aside before the next write.
//
// Saves are written on the calling thread: what a step changed is on disk when it returns. A
// save that would exceed what a save may hold (engine::files::kMaxSaveBytes), which the next
// start would refuse, is not written, nor is one the disk refuses; the file keeps what was
// last written, the log names the save once per cause, and the player is told
// (engine::StoreFaults).
#include <exception>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/json_text.h"
#include "engine/core/store_faults.h"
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
  // false) to the save file `saveFileName`, with what its last read kept put back, on the
  // calling thread and synced before it returns, so a step's change is on disk when the step
  // ends. False when nothing was written (the old file stays; the log has said why).
  template <class T>
  static bool SaveFile(const std::string& saveFileName, const T& obj, bool isBase64) {
    Quorvan::Core::Json value;
    try {
      value = Quorvan::Core::JsonUtil::ToJsonValue(obj);
    } catch (const std::exception& ex) {
      // The old file stays; a save must not take the game down.
      Log::Fault(FaultKind::Program, "FileManager", ex.what());
      return false;
    }
    return SaveValue(saveFileName, value, isBase64);
  }
  // The same for JSON text already made (with nothing of a last read put back).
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
  // Forgets what the last read kept under the members `members` of the file (all of it when
  // none are named): an archive that empties those members empties them of that too.
  static void ForgetKept(const std::string& FileName, std::initializer_list<std::string_view> members = {});
  // What the last read of the save file kept to write back, or null when it kept nothing.
  static const Quorvan::Core::JsonKept* Kept(const std::string& FileName) {
    auto it = s_kept.find(FileName);
    return it == s_kept.end() ? nullptr : &it->second;
  }
  // Whether the save file is held (see above).
  static bool IsHeld(const std::string& FileName) { return s_held.contains(FileName); }
  // The full path of a save file, or "" (with an error) for a name that is not a plain file name.
  static std::string PathOf(const std::string& FileName);

 private:
  // ReadFile, also giving the file's bytes as they are on disk.
  static std::string Read(const std::string& FileName, std::string* raw);
  static void Hold(const std::string& FileName, const std::string& why);
  static bool SaveValue(const std::string& saveFileName, Quorvan::Core::Json& value, bool isBase64);
  // Says what a keeping read left out, once per cause, keeps the file aside where this version
  // cannot vouch for it, and remembers what it kept for the next write.
  static void Noted(const std::string& FileName, const std::string& raw, std::string_view text,
                    const engine::JsonDocument& doc, Quorvan::Core::JsonKept kept,
                    const Quorvan::Core::JsonReadContext& ctx);
  // A write that did not happen: logged once per save and cause, the player told.
  static void WriteFailed(const std::string& FileName, engine::StoreFault cause, const std::string& why);

  static inline std::map<std::string, Quorvan::Core::JsonKept> s_kept;

  static inline std::string s_savePath;
  static inline std::string s_dbPath;
  static inline std::set<std::string> s_held;

 public:
  static void ResetStatics() {
    s_kept.clear();
    s_savePath.clear();
    s_dbPath.clear();
    s_held.clear();
  }
  QUORVAN_STATIC_STATE(FileManager, ResetStatics);
};

template <class T>
std::optional<T> FileManager::ReadAs(const std::string& FileName) {
  using Quorvan::Core::JsonUtil;
  std::string raw;
  const std::string text = Read(FileName, &raw);
  s_kept.erase(FileName);
  if (text.empty()) return std::nullopt;
  std::string why;
  engine::JsonDocument doc = engine::ReadJsonDocument(text, &why);
  if (doc.value.is_discarded()) {
    Log::Fault(FaultKind::Input, "FileManager", "the save file " + FileName + " is not JSON (" + why + ")");
    KeepAside(FileName);
    return std::nullopt;
  }
  Quorvan::Core::JsonKept kept;
  Quorvan::Core::JsonReadContext ctx(FileName);
  std::optional<T> result = JsonUtil::FromJsonKeeping<T>(doc.value, kept, ctx, FileName);
  if (!result) {
    KeepAside(FileName);
    return std::nullopt;
  }
  Noted(FileName, raw, text, doc, std::move(kept), ctx);
  return result;
}
