#include "compliance/pop_already_register.h"

#include "engine/tween/text_units.h"

std::string Pop_AlreadyRegister::Mask(std::string_view text, int lastKept) {
  const auto units = engine::SplitTextUnits(text, false);
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    if (static_cast<int>(i) <= lastKept) out.append(text.substr(units[i].begin, units[i].length));
    else out += '*';
  }
  return out;
}

std::string Pop_AlreadyRegister::CardText(std::string_view name, std::string_view idNumber) {
  return "姓名:" + Mask(name, 0) + " \n身份证:" + Mask(idNumber, 3);
}
