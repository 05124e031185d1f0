#pragma once
// Keys and build codes the game needs but the code must not carry: read from a settings file
// outside the code (QUORVAN_SECRETS_FILE, else the development file of the repository).
// Values are never logged.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Quorvan::Core {

class SecretSettings {
 public:
  // The text (or number, as text) under `name`; "" with a warning naming only the key when
  // it is missing.
  static std::string Get(std::string_view name);
  // Reads settings from this file from now on (tests, tools).
  static void UseFile(std::filesystem::path file);
  static std::filesystem::path File();
};

}  // namespace Quorvan::Core
