#pragma once
// Keys, build codes and service addresses the game needs but the code must not carry: read
// from a settings file outside the code (QUORVAN_SECRETS_FILE, else the development file of
// the repository). Values are never logged.
//
// An optional "caFile" names an extra certificate authority that web requests trust beside
// the system's (a test's own loopback authority, a staging server's); it is applied when the
// file is read.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/static_state.h"

namespace Quorvan::Core {

class SecretSettings {
 public:
  // The text (or number, as text) under `name`; "" with a warning naming only the key when
  // it is missing.
  static std::string Get(std::string_view name);
  // Forgets the values read; the file in use stays, it is the run's configuration.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(SecretSettings, ResetStatics);
  // The texts of a list under `name` (a single text counts as a list of one); empty with a
  // warning naming only the key when it is missing or holds anything but texts.
  static std::vector<std::string> GetList(std::string_view name);
  // The address of a service: the https address under `name` with `path` appended. Nothing,
  // with a warning naming the setting, when the setting is missing, empty or not https, so a
  // request never leaves in clear or towards an address nobody configured.
  static std::optional<std::string> ServiceUrl(std::string_view name, std::string_view path);
  // Reads settings from this file from now on (tests, tools).
  static void UseFile(std::filesystem::path file);
  static std::filesystem::path File();
};

}  // namespace Quorvan::Core
