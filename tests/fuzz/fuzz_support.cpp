/*
 * Keeps what the harnesses share in one process: a table from name to entry, the list of kept
 * worlds, and one session with the data folder and its world. Harnesses enter the table during
 * static initialisation and are looked up afterwards. The first DataFolder call builds the
 * session, whose world goes through KeepWorld like one a harness makes itself, so CheckWorlds
 * covers both.
 */
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/check.h"
#include "engine/engine.h"
#include "tests/fuzz/fuzz_target.h"

namespace fuzz {

namespace {
std::map<std::string, Entry, std::less<>>& Registry() {
  // Built on first use, because Register runs from other files' static initialisers, whose order
  // against this file is not fixed.
  static auto* registry = new std::map<std::string, Entry, std::less<>>;
  return *registry;
}
}  // namespace

bool Register(const char* name, Entry entry) {
  // A name registered twice keeps the later entry.
  Registry()[name] = entry;
  return true;
}

Entry Find(std::string_view name) {
  auto found = Registry().find(name);
  return found == Registry().end() ? nullptr : found->second;
}

namespace {
// The kept worlds; they outlive the process (the engine's own statics may be gone before a
// static world's teardown).
std::vector<engine::World*>& Kept() {
  static auto* worlds = new std::vector<engine::World*>;
  return *worlds;
}

struct Session {
  std::filesystem::path folder;
  engine::World* world = nullptr;
  Session() {
    if (!std::getenv("QUORVAN_FUZZ_LOG")) engine::SetLogSink([](const engine::LogRecord&) {});
    folder = std::filesystem::temp_directory_path() / ("quorvan-fuzz-" + std::to_string(::getpid()));
    // Process ids come round again, and a run that ended in abort skipped the exit handler, so an
    // old folder may still be here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::WorldOptions o;
    o.folders.persistentData = folder.string();
    o.folders.assets = (folder / "assets").string();
    // The read-only resources as the content holds them: the product table, the settings
    // objects and the advert configuration some readers check replies against.
    o.folders.resources = QUORVAN_FUZZ_RESOURCES_DIR;
    world = KeepWorld(o);
    // Only its folder is removed at exit.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
  }
  static std::filesystem::path& Folder();
};
// Stays null until the constructor returns, so the constructor must not call DataFolder: that
// would start a second session inside the first.
Session* g_session = nullptr;
std::filesystem::path& Session::Folder() { return g_session->folder; }
}  // namespace

engine::World* KeepWorld(engine::WorldOptions options) {
  // Set before the first world is constructed, so a check that breaks during construction also
  // ends in Fail.
  if (Kept().empty())
    engine::SetCheckHandler([](std::string_view who, std::string_view what, const engine::SourceLocation&) {
      Fail("a world's bookkeeping broke: " + std::string(who) + ": " + std::string(what));
    });
  options.validateEachFrame = true;
  options.validateEvery = 1;
  Kept().push_back(new engine::World(options));
  return Kept().back();
}

void CheckWorlds() {
  for (engine::World* w : Kept()) Check(w->Validate(), "a world's bookkeeping broke");
}

const std::filesystem::path& DataFolder() {
  if (!g_session) g_session = new Session;
  return g_session->folder;
}

void Fail(std::string_view why) {
  std::fprintf(stderr, "fuzz harness: %.*s\n", static_cast<int>(why.size()), why.data());
  std::abort();
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path.string());
}

bool Holds(const std::filesystem::path& path, std::string_view bytes) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened never matches, even when `bytes` is empty.
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  return all.str() == bytes;
}

}  // namespace fuzz
