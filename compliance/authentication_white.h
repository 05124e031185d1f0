#pragma once
// The real-name white list, the read-only resource "Cfg/AuthenticationWhiteList". Listed
// identities get no treatment of their own: the check answers false for everyone.
#include <string>
#include <vector>

#include "foundation/json_util.h"

struct AuthenticationWhiteListItem {
  std::string name;
  std::string idNumber;
};

class AuthenticationWhite {
 public:
  std::vector<AuthenticationWhiteListItem> authenticationWhiteList;

  // The resource, or an empty list with a warning when it is missing or unreadable.
  static AuthenticationWhite Load();
  bool CheckIsInWhiteList(const std::string& idNumber, const std::string& name) const;
};

QUORVAN_JSON_FIELDS(AuthenticationWhiteListItem, name, idNumber);
QUORVAN_JSON_FIELDS(AuthenticationWhite, authenticationWhiteList);
