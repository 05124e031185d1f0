#pragma once
// The player's identity record in the encrypted user identity file, and the build flags.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/json_util.h"
#include "foundation/static_state.h"

namespace Quorvan::Core {

class UserData {
 public:
  std::optional<std::string> tkId;
  std::optional<std::string> idName;
  std::optional<std::string> idNumber;
  std::optional<std::string> authID;

  // The cached record; read from the file on the first call or when `reload` is set. A file
  // that is missing or does not decrypt keeps the record cached before; bad JSON empties it.
  static UserData& GetData(bool reload);
  // Writes the record (compact JSON, AES-128-ECB/PKCS7 under the identity-file key, Base64)
  // atomically, readable by its owner only. False when it could not be written.
  bool Save();
  bool SetTkId(std::string value);
  bool SetIDName(std::string value);
  bool SetIDNumber(std::string value);

  static std::optional<std::string> AesEncrypt_ECB(std::string_view str, std::string_view key);
  static std::optional<std::string> AesDecrypt_ECB(std::string_view str, std::string_view key);

  // "quorvan/quorvan.data" in the persistent data folder.
  static std::string FilePath();
  // The identity-file key setting.
  static std::string Key();
  // Forgets the cached record (tests).
  static void ResetCache();
  QUORVAN_STATIC_STATE(UserData, ResetCache);
};

class BuildSetting {
 public:
  int32_t db = 0;
  bool isAppBundle = false;

  static bool IsDB();
  static void SetIsDB(bool value);
  static bool IsAppBundle();
  static void SetIsAppBundle(bool value);
  static BuildSetting& InitSetting();
  // Editor tooling: writes the settings over the resource's source file.
  static void Save();
  // The debug code setting of the build (0 when it is not set).
  static int32_t DebugCode();
  // Forgets the cached settings (tests).
  static void ResetCache();
  QUORVAN_STATIC_STATE(BuildSetting, ResetCache);
};

}  // namespace Quorvan::Core

QUORVAN_JSON_FIELDS(Quorvan::Core::UserData, tkId, idName, idNumber, authID);
QUORVAN_JSON_FIELDS(Quorvan::Core::BuildSetting, db, isAppBundle);
