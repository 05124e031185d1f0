#pragma once
// The real-name form. So far its rules: the identity-number check and whether a stored
// identity counts as authenticated; the form itself comes with the screens.
#include <optional>
#include <string>
#include <string_view>

#include "compliance/authentication_white.h"

class Pop_Authentication {
 public:
  // The resident identity number: 18 characters, 17 ASCII digits (the first not 0) and a
  // digit, "X" or "x"; a known region; a real calendar date of birth; the ISO 7064
  // MOD 11-2 check character. Anything else, or any failure while checking, is false.
  static bool CheckChinaIDCardNumberFormat(std::string_view idNumber);
  // True when the player id is not empty (the white list is consulted again then). Without
  // one logs "=====>Authentication:还未成功实名认证过". `msg` is always left empty.
  static bool CheckAuthenticationIsLegal(const std::string& name, const std::string& number, const std::string& pi,
                                         std::string& msg);

  // The white list's answer at the last check; always false.
  static inline bool isInWhiteList = false;
  // The white list, loaded on first use.
  static const AuthenticationWhite& whiteList();

  // Tests: forget the loaded white list.
  static void ResetForTests();

 private:
  static inline std::optional<AuthenticationWhite> s_whiteList;
};
