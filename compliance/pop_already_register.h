#pragma once
// The restored-identity pop-up. So far the masked text it shows; the pop-up itself comes with
// the screens.
#include <string>
#include <string_view>

class Pop_AlreadyRegister {
 public:
  // Keeps the characters at positions 0 to `lastKept` and puts one "*" for every later one;
  // characters are code points, as the player sees them.
  static std::string Mask(std::string_view text, int lastKept);
  // "姓名:" + the name with its first character kept + " \n身份证:" + the number with its
  // first four kept.
  static std::string CardText(std::string_view name, std::string_view idNumber);
};
