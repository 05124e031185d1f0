#include "compliance/pop_nonage_tip.h"

#include <ctime>

#include "compliance/pop_authentication.h"

namespace {
std::optional<DateTime> g_todayForTests;

int Digits(const std::string& text, size_t pos, size_t count) { return std::stoi(text.substr(pos, count)); }
}  // namespace

void Pop_NonageTip::IfNeedOpen(engine::Transform*, std::function<void()> closeAction) {
  if (closeAction) closeAction();
}

DateTime Pop_NonageTip::Today() {
  if (g_todayForTests) return *g_todayForTests;
  if (auto now = DateTimeExtension::ToDateTime(static_cast<int64_t>(std::time(nullptr)), true, false)) return *now;
  return DateTime(1970, 1, 1);
}

void Pop_NonageTip::SetTodayForTests(std::optional<DateTime> date) { g_todayForTests = date; }

int Pop_NonageTip::CalculateAge(const std::string& idNumber) {
  if (idNumber.empty() || !Pop_Authentication::CheckChinaIDCardNumberFormat(idNumber)) return 0;
  // The check admits only ASCII digits at the birth date's positions.
  const int year = Digits(idNumber, 6, 4), month = Digits(idNumber, 10, 2), day = Digits(idNumber, 12, 2);
  const DateTime today = Today();
  int age = today.Year() - year;
  if (today.Month() < month || (today.Month() == month && today.Day() < day)) --age;
  return age;
}
