/*
 * Maps plain save names to files in one folder and carries JSON text between disk and memory. A
 * write runs from SaveValue, which merges back what the last typed read kept, through SaveText to
 * an atomic write. A read runs through Read, which trims and decodes, then ReadAs parses the text
 * and Noted stores the unplaced members in s_kept for the next SaveValue. A name in s_held is
 * neither written nor deleted until Init or ResetStatics empties the set. Init has to run first,
 * because PathOf gives "" while the folder is unset and its callers stop on that.
 */
#include "gamedata/file_manager.h"

#include <cstring>
#include <filesystem>

#include "engine/engine.h"
#include "foundation/build_setting.h"
#include "foundation/crypto.h"
#include "foundation/file_util.h"
#include "foundation/tools.h"

namespace fs = std::filesystem;

void FileManager::Init() {
  // Holds and kept members describe files of an earlier run; carried over, they would block writes
  // or be merged into unrelated saves.
  s_held.clear();
  s_kept.clear();
  const fs::path root(engine::Application::persistentDataPath());
  if (root.empty()) {
    // The program does not start without one; a world made without one saves nothing.
    s_savePath.clear();
    // Later calls test for the empty path: PathOf then gives "", so reads return "" and writes
    // return false.
    s_dbPath.clear();
    Log::Fault(FaultKind::Program, "FileManager", "there is no data folder; nothing can be saved in this run");
    return;
  }
  s_savePath = engine::DataLayout::In(root, engine::DataLayout::kSaves).string();
  s_dbPath = engine::DataLayout::In(root, engine::DataLayout::kDatabase).string();
  // A folder that cannot be made is only logged. The paths stay set and the other folder is still
  // tried.
  for (const auto& folder : {s_savePath, s_dbPath}) {
    std::string error;
    if (!engine::files::MakeFolder(folder, &error))
      Log::Fault(FaultKind::Input, "FileManager", "cannot create the folder " + folder + ": " + error);
  }
  // A write cut off by a crash leaves its temporary file; the save itself is whole. The
  // identity file beside the save folder is read only later, so its leftovers go now too.
  engine::files::RemoveWriteLeftoversIn(s_savePath);
  engine::files::RemoveWriteLeftovers(Quorvan::Core::UserData::FilePath());
}

// Both separators are refused on every platform, so "a/b" and "a\b" fail while "Tips" becomes the
// save folder plus "/Tips". An embedded NUL is refused because a std::string can carry one, but a
// C path would end there. Callers must check for "" before using the result.
std::string FileManager::PathOf(const std::string& FileName) {
  if (s_savePath.empty()) {
    Log::Fault(FaultKind::Program, "FileManager", "the save folder is not set (Init has not run)");
    return {};
  }
  // Save names come from the game's own constants; a separator or a dot name would leave
  // the save folder.
  if (FileName.empty() || FileName == "." || FileName == ".." || FileName.find_first_of("/\\") != std::string::npos ||
      FileName.find('\0') != std::string::npos) {
    Log::Fault(FaultKind::Program, "FileManager", "refused the save file name \"" + FileName + "\"");
    return {};
  }
  return s_savePath + "/" + FileName;
}

bool FileManager::SaveText(const std::string& saveFileName, const std::string& json, bool isBase64) {
  const std::string path = PathOf(saveFileName);
  if (path.empty() || IsHeld(saveFileName)) return false;
  // The size limit is tested after encoding, since that is what lands on disk. Base64 turns 3
  // bytes into 4 characters, so 3000 bytes of JSON count as 4000.
  const std::string text = isBase64 && !engine::Application::isEditor() ? Q_SDK::Tools::Base64Encode(json) : json;
  // The next start would refuse a larger file and start the archive empty.
  if (text.size() > engine::files::kMaxSaveBytes) {
    WriteFailed(saveFileName, engine::StoreFault::TooLarge,
                "it would hold " + std::to_string(text.size()) + " bytes, more than the " +
                    std::to_string(engine::files::kMaxSaveBytes) + " a save file may hold");
    return false;
  }
  std::string error;
  // A save whose bytes the file holds already is not written again: its step is on disk.
  if (!engine::files::WriteAtomicIfChanged(path, text, &error)) {
    // The error names the temporary file; the player's file is the save.
    const std::string cause = engine::files::LastWriteCause();
    // The full error text is used only when no separate cause was given.
    WriteFailed(saveFileName, engine::StoreFaults::CauseOf(engine::files::LastWriteError()),
                cause.empty() ? error : cause);
    return false;
  }
  // The key "save " plus the name must stay the same as in WriteFailed, so that success and
  // failure are reported for the same entry.
  if (engine::World* world = engine::World::Current()) engine::StoreFaults::Of(*world).Written("save " + saveFileName);
  return true;
}

// Changes `value` in place: the kept members must be merged before the text is made, or the
// rewrite would lose them. The record in s_kept is not used up; it serves later saves too, until
// ForgetKept, DeleteFile or the next ReadAs drops it.
bool FileManager::SaveValue(const std::string& saveFileName, Quorvan::Core::Json& value, bool isBase64) {
  if (const Quorvan::Core::JsonKept* kept = Kept(saveFileName)) Quorvan::Core::JsonUtil::PutBack(value, *kept);
  std::string json;
  if (!engine::WriteJsonCompact(value, json)) {
    Log::Fault(FaultKind::Program, "FileManager",
               "the save file " + saveFileName + " was not written: it holds a text that is not UTF-8");
    return false;
  }
  return SaveText(saveFileName, json, isBase64);
}

void FileManager::WriteFailed(const std::string& FileName, engine::StoreFault cause, const std::string& why) {
  engine::World* world = engine::World::Current();
  // Failed() decides whether this failure is worth a log line. With no current world there is
  // nobody to ask, so each failure is logged.
  if (world && !engine::StoreFaults::Of(*world).Failed("save " + FileName, cause)) return;
  Log::Fault(FaultKind::Input, "FileUtil",
             "the save file " + FileName + " was not written (" + why +
                 "); it keeps what was last written, and this run's progress since stays in memory");
}

// Leaves s_kept alone, so a later SaveFile still puts back what an earlier ReadAs kept.
std::string FileManager::ReadFile(const std::string& FileName) { return Read(FileName, nullptr); }

// `raw` is filled only once the bytes have been read; for a refused name, a missing file or an
// unreadable one it stays as the caller passed it. A held file is still read, as a hold stops only
// writes, deletes and keeping aside.
std::string FileManager::Read(const std::string& FileName, std::string* raw) {
  const std::string path = PathOf(FileName);
  if (path.empty()) return {};
  auto read = engine::files::Read(path, engine::files::kMaxSaveBytes);
  if (read.status == engine::files::ReadStatus::Missing) return {};
  if (read.status == engine::files::ReadStatus::Unreadable) {
    Log::Fault(FaultKind::Input, "FileManager", "cannot read the save file " + FileName + ": " + read.error);
    KeepAside(FileName);
    return {};
  }
  // With `raw` wanted, the bytes are passed without a move so they are still intact for the next
  // statement; otherwise they can be given away.
  std::string text = raw ? Quorvan::Core::FileUtil::DecodeText(read.bytes)
                         : Quorvan::Core::FileUtil::DecodeText(std::move(read.bytes));
  if (raw) *raw = std::move(read.bytes);
  // An edited file may have gained a line break or spaces around its text.
  const auto first = text.find_first_not_of(" \t\r\n");
  // A file of nothing but whitespace counts as empty and is not kept aside.
  if (first == std::string::npos) return {};
  // A non-blank character is known to exist here, so the search succeeds and the +1 cannot wrap.
  // For " {} \n", `first` is 1 and the last hit is 2: erasing from 3 and then the first character
  // leaves "{}".
  text.erase(text.find_last_not_of(" \t\r\n") + 1);
  text.erase(0, first);
  // Neither bracket belongs to the Base64 alphabet, so the first character settles which form this
  // is.
  if (text.front() == '{' || text.front() == '[') return text;
  auto decoded = Quorvan::Core::crypto::Base64Decode(text);
  // An empty result is treated as a failure too: returned as "", it would look like a missing file
  // and the original would not be kept aside.
  if (!decoded || decoded->empty()) {
    Log::Fault(FaultKind::Input, "FileManager", "the save file " + FileName + " is neither JSON nor Base64");
    KeepAside(FileName);
    return {};
  }
  return std::move(*decoded);
}

void FileManager::ForgetKept(const std::string& FileName, std::initializer_list<std::string_view> members) {
  auto it = s_kept.find(FileName);
  if (it == s_kept.end()) return;
  if (members.size() == 0) {
    s_kept.erase(it);
    return;
  }
  Quorvan::Core::JsonKept& kept = it->second;
  auto named = [&](const std::string& name) {
    for (std::string_view m : members)
      if (name == m) return true;
    return false;
  };
  // Names are compared whole and only at the top level of each list, so a listed member goes with
  // its entry in `below`.
  std::erase_if(kept.members, [&](const auto& m) { return named(m.name); });
  std::erase_if(kept.fields, [&](const auto& f) { return named(f.name); });
  std::erase_if(kept.below, [&](const auto& b) { return named(b.name); });
  // Dropping an emptied record makes Kept() return null again.
  if (kept.empty()) s_kept.erase(it);
}

// The kept members go first, even if the file then stays, because the next save under this name
// would otherwise bring them back.
void FileManager::DeleteFile(const std::string& FileName) {
  s_kept.erase(FileName);
  const std::string path = PathOf(FileName);
  if (path.empty() || IsHeld(FileName)) return;
  // Nothing there is no fault; anything else that stops the delete (a link loop on the way
  // included) is an error, unlike the other file faults (the game's own rule).
  if (std::string error; !engine::files::Remove(path, &error))
    Log::e(Log::FaultLine("FileManager", "", "", "cannot delete " + path + ": " + error));
}

// insert() reports whether the name is new, so a file is logged as held once.
void FileManager::Hold(const std::string& FileName, const std::string& why) {
  if (!s_held.insert(FileName).second) return;
  // Not kept aside: an error, as a failed delete is.
  Log::e(Log::FaultLine("FileManager", "", "",
                        "the save file " + FileName + " cannot be kept aside (" + why +
                            "); it is left untouched and this run keeps its changes in memory only"));
}

void FileManager::KeepAside(const std::string& FileName) {
  const std::string path = PathOf(FileName);
  if (path.empty() || IsHeld(FileName)) return;
  std::string error;
  if (engine::files::KeepAside(path, &error))
    Log::Fault(FaultKind::Input, "FileManager",
               "kept the unreadable save file aside as " + FileName + ".bad; it starts empty");
  else Hold(FileName, error);
}

// Writes the bytes the caller read instead of reading the disk again. If the copy fails the file
// is held although it is intact, because the next save would overwrite the only original.
void FileManager::KeepCopyAside(const std::string& FileName, const std::string& bytes) {
  const std::string path = PathOf(FileName);
  if (path.empty() || IsHeld(FileName)) return;
  std::string error;
  if (engine::files::KeepCopyAside(path, bytes, &error))
    Log::Fault(FaultKind::Input, "FileManager",
               "kept the save file " + FileName + " as it was aside as " + FileName +
                   ".bad; the game goes on with what could be read");
  else Hold(FileName, error);
}

namespace {
// "1 member", "3 members".
std::string Count(size_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }
}  // namespace

// `text` must be the string `doc` was parsed from, since both go to ResolveRaw together. ReadAs
// calls this only after the conversion worked and has already erased the older record.
void FileManager::Noted(const std::string& FileName, const std::string& raw, std::string_view text,
                        const engine::JsonDocument& doc, Quorvan::Core::JsonKept kept,
                        const Quorvan::Core::JsonReadContext& ctx) {
  using Kind = Quorvan::Core::JsonReadContext::KeptKind;
  ctx.Flush();
  bool keepCopy = false;
  for (const auto& note : ctx.keptNotes()) {
    std::string names;
    for (const auto& e : note.examples) names += (names.empty() ? "" : ", ") + e;
    // With a count of 5 and three examples this gives "a, b, c and 2 more".
    if (note.count > note.examples.size())
      names += " and " + std::to_string(note.count - note.examples.size()) + " more";
    // Unknown members can be written back, so they only get an information line. The other kinds
    // set the flag, and one copy is made after the loop however many causes there are.
    switch (note.kind) {
      case Kind::Unknown:
        Log::i("FileManager: the save file " + FileName + " holds " + Count(note.count, "member") +
               " this version does not know (" + names + "); they are kept as they are");
        break;
      case Kind::Untaken:
        Log::Fault(FaultKind::Input, "FileManager",
                   "the save file " + FileName + " holds " + Count(note.count, "value") +
                       " this version cannot take (" + names +
                       "); the game uses its defaults in their place and keeps them as they are");
        keepCopy = true;
        break;
      case Kind::InList:
        Log::Fault(FaultKind::Input, "FileManager",
                   "the save file " + FileName + " holds " + Count(note.count, "member") +
                       " this version does not know inside a list (" + names + "); they cannot be written back");
        keepCopy = true;
        break;
    }
  }
  if (doc.duplicateKeys) {
    Log::Fault(FaultKind::Input, "FileManager",
               "the save file " + FileName + " names a member twice; the last one is read");
    keepCopy = true;
  }
  // What this version cannot vouch for stays on disk as it was.
  if (keepCopy) KeepCopyAside(FileName, raw);
  if (kept.empty()) return;
  // The last argument is false when a key occurred twice, as a name then no longer picks out one
  // place in the text. This has to happen here, before the record is stored, while the text and
  // document are at hand.
  kept.ResolveRaw(text, doc.value, !doc.duplicateKeys);
  s_kept[FileName] = std::move(kept);
}
