#pragma once
// The consent and identity values the flow keeps in the settings store.
//
// The legal name, the identity number and the service's player id are kept as AES-GCM
// tokens behind the prefix `kTokenPrefix`, under a key of this device (the identity-file key
// setting and the phone's Android id), so the settings file holds none of them in clear. A
// value without the prefix was written by an older run: it is read as it is and written back
// encrypted. A token that does not decrypt reads empty and is logged by key name only.
#include <cstdint>
#include <string>
#include <string_view>

class AuthData {
 public:
  static constexpr const char* kIsAgreement = "IsAgreement";
  static constexpr const char* kName = "AuthenticationName";
  static constexpr const char* kIdNumber = "AuthenticationIdNumber";
  static constexpr const char* kPi = "AuthenticationPi";
  static constexpr const char* kSuc = "AuthenticationSuc";
  static constexpr const char* kCosGetUser = "AuthCosGetUser";
  static constexpr const char* kNonage = "AuthenticationNonage";
  static constexpr const char* kHolidayAndNotRestDay = "HolidayAndNotRestDay";
  // Marks a stored value as a token of this device.
  static constexpr std::string_view kTokenPrefix = "qvgcm1:";

  // "IsAgreement" = "1".
  static void SaveAgreement();
  // Consent is given when "IsAgreement" reads as an integer above 0 (text, or an integer
  // an older run stored).
  static bool IsAgreement();
  // Name, number, "IsAgreement" = "1" and "AuthenticationSuc" = "1", in this order.
  static void SaveAuthentication(const std::string& name, const std::string& idNumber);
  static void SaveAuthenticationSuc();
  static std::string GetName();
  static std::string GetIDNumber();
  static void SavePi(const std::string& pi);
  static std::string GetPi();
  // "AuthCosGetUser" = 1 after the one cloud identity fetch.
  static void SaveGetCosUserState();
  static bool IsGetCosUser();
  // The age from the stored identity number, without the identity-number check; 0 when the
  // number is too short to hold a birth date or its date is not digits.
  static int CalculateAge();
  // The game clock.
  static int64_t GetServerTime();

  // The device key: 32 hexadecimal digits.
  static std::string DeviceKey();
  // A stored identity value as the settings store keeps it.
  static std::string Seal(std::string_view plain);

 private:
  static void SaveSecret(const char* key, const std::string& value);
  static std::string GetSecret(const char* key);
};
