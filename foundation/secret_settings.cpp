/*
 * Serves named settings from one JSON file that is read when first needed and then kept in memory.
 * Each lookup takes g_mutex and goes through Find to Values, which loads the file if nothing is
 * held. ResetStatics drops the values so the next lookup reads again, while UseFile also changes
 * the file and loads it at once.
 */
#include "foundation/secret_settings.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/bounded_json.h"
#include "engine/core/files.h"
#include "engine/web/web_request.h"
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

// The caller must hold g_mutex. A file that cannot be read or is not a JSON object leaves an empty
// object here, so the fault is logged once and the file is not tried again until ResetStatics or
// UseFile clears the values.
const nlohmann::json& Values() {
  if (!g_values) {
    const auto file = g_file.value_or(DefaultFile());
    auto text = engine::files::ReadAll(file, engine::files::kMaxSmallFileBytes);
    nlohmann::json parsed = text ? engine::ParseJsonBounded<nlohmann::json>(*text) : nlohmann::json();
    if (!parsed.is_object()) {
      Log::Fault(FaultKind::Input, "SecretSettings", "cannot read the settings file " + file.string());
      parsed = nlohmann::json::object();
    }
    g_values = std::move(parsed);
    auto ca = g_values->find("caFile");
    engine::WebRequest::SetExtraCaFile(ca != g_values->end() && ca->is_string() ? ca->get<std::string>() : "");
  }
  return *g_values;
}

// The pointer leads into g_values, so it is good only while g_mutex stays held.
const nlohmann::json* Find(std::string_view name) {
  const auto& values = Values();
  auto it = values.find(std::string(name));
  return it == values.end() ? nullptr : &*it;
}
}  // namespace

std::string SecretSettings::Get(std::string_view name) {
  std::lock_guard lock(g_mutex);
  const nlohmann::json* value = Find(name);
  if (!value || !(value->is_string() || value->is_number())) {
    Log::Fault(FaultKind::Content, "SecretSettings", "no setting \"" + std::string(name) + "\"");
    return {};
  }
  return value->is_string() ? value->get<std::string>() : value->dump();
}

std::vector<std::string> SecretSettings::GetList(std::string_view name) {
  std::lock_guard lock(g_mutex);
  const nlohmann::json* value = Find(name);
  std::vector<std::string> out;
  if (value && value->is_string()) out.push_back(value->get<std::string>());
  else if (value && value->is_array()) {
    for (const auto& item : *value) {
      if (!item.is_string()) {
        Log::Fault(FaultKind::Content, "SecretSettings",
                   "the setting \"" + std::string(name) + "\" is not a list of texts");
        // One wrong item drops the whole list, so a caller never gets part of it.
        return {};
      }
      out.push_back(item.get<std::string>());
    }
  } else {
    Log::Fault(FaultKind::Content, "SecretSettings", "no list setting \"" + std::string(name) + "\"");
  }
  return out;
}

std::optional<std::string> SecretSettings::ServiceUrl(std::string_view name, std::string_view path) {
  // Filled with a copy under the lock, because the stored value may be reset once the lock is
  // released.
  std::string base;
  {
    std::lock_guard lock(g_mutex);
    const nlohmann::json* value = Find(name);
    if (value && value->is_string()) base = value->get<std::string>();
  }
  constexpr std::string_view kScheme = "https://";
  // The scheme must match in lower case and have something after it: on its own it is 8 characters
  // long and fails the size test.
  if (base.size() <= kScheme.size() || base.compare(0, kScheme.size(), kScheme) != 0 ||
      base.find_first_of(" \t\r\n") != std::string::npos) {
    Log::Fault(FaultKind::Content, "SecretSettings",
               "the service address \"" + std::string(name) +
                   "\" is missing or not an https address; the request is not sent");
    return std::nullopt;
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  // The base has lost its trailing slashes by now, so "host//" joined with "v1" or "/v1" gives
  // "host/v1" either way; an empty path adds no slash.
  if (!path.empty() && path.front() != '/') base += '/';
  return base + std::string(path);
}

void SecretSettings::ResetStatics() {
  std::lock_guard lock(g_mutex);
  g_values.reset();
}

void SecretSettings::UseFile(std::filesystem::path file) {
  std::lock_guard lock(g_mutex);
  g_file = std::move(file);
  g_values.reset();
  // Read at once, so the file's authority applies to the next request.
  Values();
}

std::filesystem::path SecretSettings::File() {
  std::lock_guard lock(g_mutex);
  return g_file.value_or(DefaultFile());
}

}  // namespace Quorvan::Core
