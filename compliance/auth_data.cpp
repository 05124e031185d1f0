/*
 * Keeps a player's name, ID number and agreement flags in the settings store, and works out an age
 * from the ID number. Secrets pass through Seal on the way in and GetSecret on the way out, both
 * using DeviceKey; the flags are stored in clear. Nothing is cached here, so each read goes back
 * to the settings.
 */
#include "compliance/auth_data.h"

#include <stdexcept>

#include "compliance/pop_nonage_tip.h"
#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "foundation/aes_gcm.h"
#include "foundation/build_setting.h"
#include "foundation/crypto.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/tools.h"

namespace {
namespace crypto = Quorvan::Core::crypto;

}  // namespace

// Derived anew on each call and not stored here. The first 16 characters of the digest become 32
// hex digits. Changing the label, the separators or the order would make the values already sealed
// unreadable.
std::string AuthData::DeviceKey() {
  const std::string material =
      Quorvan::Core::UserData::Key() + "\n" + engine::SystemInfo::deviceUniqueIdentifier() + "\nAuthData";
  return crypto::HexEncode(crypto::Sha256(material).substr(0, 16));
}

// Empty stays empty, without the prefix, so GetSecret can return early and not try to decrypt it.
std::string AuthData::Seal(std::string_view plain) {
  if (plain.empty()) return {};
  return std::string(kTokenPrefix) + Quorvan::Core::AesGcm::Encrypt(plain, DeviceKey());
}

void AuthData::SaveSecret(const char* key, const std::string& value) { engine::Settings::SetString(key, Seal(value)); }

std::string AuthData::GetSecret(const char* key) {
  const std::string stored = engine::Settings::GetString(key);
  if (stored.empty()) return {};
  // The prefix is what tells a sealed value from a plain one.
  if (!stored.starts_with(kTokenPrefix)) {
    // An older run's plain value: keep it, but no longer in clear.
    SaveSecret(key, stored);
    return stored;
  }
  try {
    return Quorvan::Core::AesGcm::Decrypt(std::string_view(stored).substr(kTokenPrefix.size()), DeviceKey());
  } catch (const std::exception&) {
    // The caller sees the same empty text as for a value never saved. The stored text is left as
    // it is, and the log names the key, not the value.
    Log::Fault(FaultKind::Input, "AuthData",
               std::string("the stored value of ") + key + " does not decrypt on this device; it reads empty");
    return {};
  }
}

void AuthData::SaveAgreement() { engine::Settings::SetString(kIsAgreement, "1"); }

bool AuthData::IsAgreement() {
  const std::string text = engine::Settings::GetString(kIsAgreement);
  // Any stored text decides alone, and text that is not a number counts as 0; the integer form is
  // consulted only when the text is empty.
  if (!text.empty())
    return Quorvan::Core::NumberText::Read<int32_t>(text, Quorvan::Core::NumberRule::Spaces).value_or(0) > 0;
  return engine::Settings::GetInt(kIsAgreement, 0) > 0;
}

void AuthData::SaveAuthentication(const std::string& name, const std::string& idNumber) {
  SaveSecret(kName, name);
  SaveSecret(kIdNumber, idNumber);
  SaveAgreement();
  SaveAuthenticationSuc();
}

void AuthData::SaveAuthenticationSuc() { engine::Settings::SetString(kSuc, "1"); }
std::string AuthData::GetName() { return GetSecret(kName); }
std::string AuthData::GetIDNumber() { return GetSecret(kIdNumber); }
void AuthData::SavePi(const std::string& pi) { SaveSecret(kPi, pi); }
std::string AuthData::GetPi() { return GetSecret(kPi); }
void AuthData::SaveGetCosUserState() { engine::Settings::SetInt(kCosGetUser, 1); }
bool AuthData::IsGetCosUser() { return engine::Settings::GetInt(kCosGetUser, 0) > 0; }

// Reads the birth date from characters 6 to 13 of the ID number: four for the year, two for the
// month, two for the day. A short number or a non-digit there gives 0, so 0 can also mean that the
// age is unknown.
int AuthData::CalculateAge() {
  const std::string number = GetIDNumber();
  if (number.size() < 14) return 0;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {6, 10, 12}, counts[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p)
    for (size_t i = starts[p]; i < starts[p] + counts[p]; ++i) {
      if (number[i] < '0' || number[i] > '9') return 0;
      parts[p] = parts[p] * 10 + (number[i] - '0');
    }
  const DateTime today = Pop_NonageTip::Today();
  int age = today.Year() - parts[0];
  // Takes off a year until the birthday is reached: born 2008-3-15 and today 2024-3-14 gives 16,
  // then 15.
  if (today.Month() < parts[1] || (today.Month() == parts[1] && today.Day() < parts[2])) --age;
  return age;
}

int64_t AuthData::GetServerTime() { return Q_SDK::Tools::GetNowTimeStamp(); }
