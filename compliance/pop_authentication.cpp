#include "compliance/pop_authentication.h"

#include <algorithm>
#include <array>
#include <exception>

#include "foundation/log.h"

namespace {

constexpr std::array<int, 35> kRegions = {11, 12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43,
                                          44, 45, 46, 50, 51, 52, 53, 54, 61, 62, 63, 64, 65, 71, 81, 82, 91};
constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr char kCheckCharacters[] = "10x98765432";  // by the weighted sum modulo 11

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int Value(std::string_view s, size_t pos, size_t count) {
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) v = v * 10 + (s[i] - '0');
  return v;
}
bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
bool IsCalendarDate(int y, int m, int d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  return d <= kDays[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0);
}

bool CheckFormat(std::string_view id) {
  // Bytes: every admitted character is ASCII, so 18 bytes is also 18 characters.
  if (id.size() != 18) return false;
  for (size_t i = 0; i < 17; ++i)
    if (!IsDigit(id[i])) return false;
  if (id[0] == '0') return false;
  const char last = id[17];
  if (!IsDigit(last) && last != 'x' && last != 'X') return false;
  const int region = Value(id, 0, 2);
  if (std::find(kRegions.begin(), kRegions.end(), region) == kRegions.end()) return false;
  if (!IsCalendarDate(Value(id, 6, 4), Value(id, 10, 2), Value(id, 12, 2))) return false;
  int sum = 0;
  for (size_t i = 0; i < 17; ++i) sum += (id[i] - '0') * kWeights[i];
  return kCheckCharacters[sum % 11] == (last == 'X' ? 'x' : last);
}

}  // namespace

bool Pop_Authentication::CheckChinaIDCardNumberFormat(std::string_view idNumber) {
  try {
    return CheckFormat(idNumber);
  } catch (const std::exception& e) {
    Log::e("Pop_Authentication", std::string("the identity-number check failed: ") + e.what());
    return false;
  }
}

const AuthenticationWhite& Pop_Authentication::whiteList() {
  if (!s_whiteList) s_whiteList = AuthenticationWhite::Load();
  return *s_whiteList;
}

void Pop_Authentication::ResetForTests() {
  s_whiteList.reset();
  isInWhiteList = false;
}

bool Pop_Authentication::CheckAuthenticationIsLegal(const std::string& name, const std::string& number,
                                                    const std::string& pi, std::string& msg) {
  msg.clear();
  if (pi.empty()) {
    Log::i("=====>Authentication:还未成功实名认证过");
    return false;
  }
  isInWhiteList = whiteList().CheckIsInWhiteList(number, name);
  return true;
}
