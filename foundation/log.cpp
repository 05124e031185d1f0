/*
 * Builds log text and passes it to the engine's logging calls, deciding on the way what gets
 * through. Info messages need a dev build or the force flag, while warnings and errors go straight
 * out. Faults are first joined into one line; those raised with a live object are also checked
 * against a mutex-guarded record, so the same line is logged once per object until that record is
 * cleared.
 */
#include "foundation/log.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "foundation/platform.h"
#include "foundation/static_state.h"
#include "foundation/tools.h"

namespace {
constexpr const char* kForceOpenLogKey = "ForceOpenLog";
std::atomic<bool> g_forceOpenLog{false};

// Faults already said, per live object. Instance ids are never reused, so an entry can only
// hide a repeat on its own object; entries of destroyed objects are dropped as the map grows.
struct SaidFaults {
  engine::Ref<engine::Object> object;
  std::set<std::string> lines;
};
std::mutex g_saidMutex;
std::map<uint64_t, SaidFaults> g_said;
// Size at which the next insert first sweeps out dead entries; guarded by g_saidMutex like the
// map.
size_t g_pruneAt = 64;

[[maybe_unused]] const bool kSaidRegistered = quorvan::StaticState::Register("Log::Fault", [] {
  std::lock_guard<std::mutex> lock(g_saidMutex);
  g_said.clear();
  g_pruneAt = 64;
});

// Returns true only when this exact line is new for the object, since set insertion reports
// whether it added anything.
bool FirstTime(const engine::Object& object, const std::string& line) {
  std::lock_guard<std::mutex> lock(g_saidMutex);
  if (g_said.size() >= g_pruneAt) {
    std::erase_if(g_said, [](const auto& entry) { return !entry.second.object; });
    // Doubling the survivors keeps sweeps rare: 50 left gives a next sweep at 100, while 20 left
    // falls back to the floor of 64.
    g_pruneAt = std::max<size_t>(64, g_said.size() * 2);
  }
  auto [it, fresh] = g_said.try_emplace(object.GetInstanceID());
  // Must be set under the same lock as the insert, because an entry with an empty reference would
  // be erased by the next sweep.
  if (fresh) it->second.object = engine::Ref<engine::Object>(const_cast<engine::Object*>(&object));
  return it->second.lines.insert(line).second;
}

}  // namespace

// Empty parts vanish with their separators: "Door", "Gate", "open", "missing" gives "Door Gate
// (open): missing", and without object and key "Door: missing".
std::string Log::FaultLine(std::string_view who, std::string_view object, std::string_view key, std::string_view what) {
  std::string line(who);
  if (!object.empty()) line.append(line.empty() ? "" : " ").append(object);
  if (!key.empty()) line.append(line.empty() ? "(" : " (").append(key).append(")");
  return line.append(": ").append(what);
}

void Log::Fault(FaultKind kind, std::string_view who, std::string_view what, engine::SourceLocation where) {
  engine::LogFault(kind, who, FaultLine(who, {}, {}, what), where);
}

void Log::Fault(FaultKind kind, std::string_view who, std::string_view object, std::string_view key,
                std::string_view what, engine::SourceLocation where) {
  engine::LogFault(kind, who, FaultLine(who, object, key, what), where);
}

void Log::Fault(FaultKind kind, const engine::Object& object, std::string_view who, std::string_view key,
                std::string_view what, engine::SourceLocation where) {
  const std::string line = FaultLine(who, object.name(), key, what);
  if (FirstTime(object, line)) engine::LogFault(kind, who, line, where);
}

std::string Log::Tagged(std::string_view tag, std::string_view message) {
  std::string text;
  // The fixed characters around the tag take 9, so the text fits without reallocating.
  text.reserve(tag.size() + message.size() + 10);
  text.append("==[").append(tag).append("]==:  ").append(message);
  return text;
}

void Log::i(std::string_view message) {
  if (Q_SDK::Tools::IsDev() || g_forceOpenLog.load()) engine::LogInfo(message);
}
void Log::i(std::string_view tag, std::string_view message) {
  if (Q_SDK::Tools::IsDev() || g_forceOpenLog.load()) engine::LogInfo(Tagged(tag, message));
}
void Log::w(std::string_view message) { engine::LogWarning(message); }
void Log::w(std::string_view tag, std::string_view message) { engine::LogWarning(Tagged(tag, message)); }
void Log::e(std::string_view message) { engine::LogError(message); }
void Log::e(std::string_view tag, std::string_view message) { engine::LogError(Tagged(tag, message)); }

void Log::report(std::string_view message) {
  if (Q_SDK::Platform::IsDebug()) e(message);
}

// Refreshes the cached flag from settings when a world exists, otherwise returns the last cached
// value. Log::i reads only the cache.
bool Log::ForceOpenLog() {
  if (engine::World::Current()) g_forceOpenLog.store(engine::Settings::GetInt(kForceOpenLogKey, 0) > 0);
  return g_forceOpenLog.load();
}

void Log::ResetStatics() {
  // The stored setting is untouched, so a later ForceOpenLog() with a world can turn the flag on
  // again.
  g_forceOpenLog = false;
  std::lock_guard<std::mutex> lock(g_saidMutex);
  g_said.clear();
  g_pruneAt = 64;
}

void Log::SetForceOpenLog(bool value) {
  // Without a world the value lives only in memory, and the next ForceOpenLog() with a world
  // replaces it.
  if (engine::World::Current()) engine::Settings::SetInt(kForceOpenLogKey, value ? 1 : 0);
  g_forceOpenLog.store(value);
}
