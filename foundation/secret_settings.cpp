#include "foundation/secret_settings.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/files.h"
#include "foundation/log.h"

#ifndef QUORVAN_DEV_SECRETS_FILE
#define QUORVAN_DEV_SECRETS_FILE ""
#endif

namespace Quorvan::Core {
namespace {
std::mutex g_mutex;
std::optional<std::filesystem::path> g_file;
std::optional<nlohmann::json> g_values;

std::filesystem::path DefaultFile() {
  if (const char* env = std::getenv("QUORVAN_SECRETS_FILE"); env && *env) return env;
  return QUORVAN_DEV_SECRETS_FILE;
}

const nlohmann::json& Values() {
  if (!g_values) {
    const auto file = g_file.value_or(DefaultFile());
    auto text = engine::files::ReadAll(file);
    nlohmann::json parsed = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!parsed.is_object()) {
      Log::w("SecretSettings: cannot read the settings file " + file.string());
      parsed = nlohmann::json::object();
    }
    g_values = std::move(parsed);
  }
  return *g_values;
}
}  // namespace

std::string SecretSettings::Get(std::string_view name) {
  std::lock_guard lock(g_mutex);
  const auto& values = Values();
  auto it = values.find(std::string(name));
  if (it == values.end() || !(it->is_string() || it->is_number())) {
    Log::w("SecretSettings: no setting \"" + std::string(name) + "\"");
    return {};
  }
  return it->is_string() ? it->get<std::string>() : it->dump();
}

void SecretSettings::UseFile(std::filesystem::path file) {
  std::lock_guard lock(g_mutex);
  g_file = std::move(file);
  g_values.reset();
}

std::filesystem::path SecretSettings::File() {
  std::lock_guard lock(g_mutex);
  return g_file.value_or(DefaultFile());
}

}  // namespace Quorvan::Core
