/*
 * Converts between tick counts, calendar fields, text and Unix timestamps. A DateTime holds just
 * ticks and a kind; year, month and day are worked out on each request by CivilFromDays, the
 * inverse of the DaysFromCivil used by the constructor. Zone changes pass through UTC and ask the
 * C library for the offset at the moment concerned. The timestamp functions sit on top of these:
 * they shift by the ticks of 1970 and scale to seconds or milliseconds.
 */
#include "foundation/date_time.h"

#include <ctime>
#include <vector>

#include "foundation/log.h"
#include "foundation/number_text.h"

namespace {
constexpr int64_t kTicksPerSecond = TimeSpan::TicksPerSecond;
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
constexpr int64_t kEpochTicks = DataTimeExtensionConst::TiksUtc1970;

// Days since 0001-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so that a leap day falls at the end of the year and month
  // lengths follow the 153-days-in-5-months pattern below. January and February therefore belong
  // to the year before.
  y -= m <= 2;
  // An era is 400 years or 146097 days. The adjustment for negative years makes the division round
  // down, which keeps `yoe` within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 0001-01-01 the shifted year is 0 and the day of the year 306, so the sum is 306 - 719468 +
  // 719162 = 0.
  return era * 146097 + doe - 719468 + 719162;  // 719162: days from 0001-01-01 to 1970-01-01
}

struct Civil {
  int64_t y;
  int m, d;
};
// Undoes DaysFromCivil step by step. Day 0 gives z = 306, year 0 of the era, mp = 10 and d = 1; mp
// = 10 is January, so the year goes up by one to 0001-01-01.
Civil CivilFromDays(int64_t days) {
  int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days passed so far before dividing by 365; without this the last days of a
  // long stretch would slip into the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

// Seconds to add to UTC for local time, positive east of Greenwich. It depends on the moment
// given, because of daylight saving. When the C library cannot convert the time, 0 makes local
// time equal UTC.
int64_t LocalOffsetSeconds(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

// A whole number of at least `width` digits, zeros in front.
std::string Padded(int64_t value, size_t width) {
  std::string digits = Quorvan::Core::NumberText::Write(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}
}  // namespace

std::string TimeSpan::ToString() const {
  const bool negative = ticks_ < 0;
  // Work on the magnitude in unsigned arithmetic so the most negative span stays defined.
  const uint64_t t = negative ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  // Fractions of a second are dropped. 90061 seconds print as "1.01:01:01", and the day part is
  // left out when it is zero.
  const uint64_t secs = t / kTicksPerSecond;
  const uint64_t days = secs / 86400;
  const int h = static_cast<int>(secs / 3600 % 24), m = static_cast<int>(secs / 60 % 60),
            s = static_cast<int>(secs % 60);
  std::string out = negative ? "-" : "";
  if (days > 0) out += Padded(static_cast<int64_t>(days), 1) + ".";
  return out + Padded(h, 2) + ":" + Padded(m, 2) + ":" + Padded(s, 2);
}

// The time of day is simply added to the day's ticks, so hour 24 lands on midnight of the next
// day. The LL factors do the sum in 64 bits.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : ticks_(DaysFromCivil(year, month, day) * kTicksPerDay +
             (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond),
      kind_(kind) {}

int DateTime::Year() const { return static_cast<int>(CivilFromDays(ticks_ / kTicksPerDay).y); }
int DateTime::Month() const { return CivilFromDays(ticks_ / kTicksPerDay).m; }
int DateTime::Day() const { return CivilFromDays(ticks_ / kTicksPerDay).d; }
int DateTime::Hour() const { return static_cast<int>(ticks_ / (3600 * kTicksPerSecond) % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / (60 * kTicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
int DateTime::DayOfWeek() const {
  // Day 0 has to give 1 for Monday, hence the added day. For 1970-01-01, 719163 % 7 is 4, a
  // Thursday.
  return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7);
}  // 0001-01-01 was a Monday

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // The local wall time as if it were UTC, corrected by the zone's offset at that moment
  // (asked twice so a change of offset between the guess and the answer is honoured).
  const int64_t wall = (ticks_ - kEpochTicks) / kTicksPerSecond;
  int64_t utc = wall - LocalOffsetSeconds(wall);
  utc = wall - LocalOffsetSeconds(utc);
  // Only the whole-second difference is added to the original ticks, so the fraction of a second
  // survives.
  return DateTime(ticks_ + (utc - wall) * kTicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  // An unspecified value is read as local here, goes to UTC and comes back labelled Local.
  const DateTime utc = ToUniversalTime();
  const int64_t secs = (utc.ticks_ - kEpochTicks) / kTicksPerSecond;
  return DateTime(utc.ticks_ + LocalOffsetSeconds(secs) * kTicksPerSecond, DateTimeKind::Local);
}

std::string DateTime::ToString(std::string_view format) const {
  const Civil c = CivilFromDays(ticks_ / kTicksPerDay);
  std::string out;
  for (size_t i = 0; i < format.size();) {
    auto run = [&](char ch) {
      size_t n = 0;
      while (i + n < format.size() && format[i + n] == ch) ++n;
      return n;
    };
    const char ch = format[i];
    // A run of one pattern letter is one field, and its length is the least width: "MM" prints
    // March as "03" and "M" as "3". Longer values are not cut.
    size_t n = (ch == 'y' || ch == 'M' || ch == 'd' || ch == 'H' || ch == 'm' || ch == 's') ? run(ch) : 0;
    if (n == 0) {
      out += ch;
      ++i;
      continue;
    }
    long long v = 0;
    switch (ch) {
      case 'y': v = c.y; break;
      case 'M': v = c.m; break;
      case 'd': v = c.d; break;
      case 'H': v = Hour(); break;
      case 'm': v = Minute(); break;
      case 's': v = Second(); break;
    }
    out += Padded(v, n);  // zero-padded to the run's width, as the format's letters ask
    i += n;
  }
  return out;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  // "yyyy-MM-dd", then optionally " HH:mm" or " HH:mm:ss".
  auto fields = [](std::string_view part, char separator) {
    std::vector<std::optional<int32_t>> out;
    for (size_t from = 0;;) {
      const size_t at = part.find(separator, from);
      // At the last field `at` is npos, and substr clamps the huge count to the rest of the text.
      out.push_back(Quorvan::Core::NumberText::Read<int32_t>(part.substr(from, at - from)));
      if (at == std::string_view::npos) return out;
      from = at + 1;
    }
  };
  const size_t space = text.find(' ');
  const auto date = fields(text.substr(0, space), '-');
  const auto time = space == std::string_view::npos ? decltype(date){} : fields(text.substr(space + 1), ':');
  // `fields` returns at least one entry, so an empty `time` means there was no space at all. A
  // date with a trailing space yields one time field and is refused.
  if (date.size() != 3 || !(time.empty() || time.size() == 2 || time.size() == 3)) return std::nullopt;
  for (const auto* list : {&date, &time})
    for (const auto& f : *list)
      if (!f) return std::nullopt;
  const int y = *date[0], mo = *date[1], d = *date[2];
  const int h = time.empty() ? 0 : *time[0], mi = time.empty() ? 0 : *time[1], sec = time.size() == 3 ? *time[2] : 0;
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  return DateTime(y, mo, d, h, mi, sec, DateTimeKind::Unspecified);
}

int64_t DateTimeExtension::ToTimestamp(const DateTime& dt, bool millisecond) {
  // One millisecond is 10000 ticks. The division drops the remainder: 1.5 seconds after 1970 gives
  // 1, or 1500 in milliseconds.
  return (dt.ToUniversalTime().Ticks() - kEpochTicks) / (millisecond ? 10000 : kTicksPerSecond);
}

std::optional<DateTime> DateTimeExtension::ToDateTime(int64_t timestamp, bool localTime, bool millisecond) {
  const int64_t unit = millisecond ? 10000 : kTicksPerSecond;
  // Bounds in the timestamp's own unit, checked before multiplying so that the product cannot
  // overflow. In seconds they are -62135596800 and 253402300799.
  const int64_t lowest = -kEpochTicks / unit, highest = (DateTime::MaxTicks - kEpochTicks) / unit;
  if (timestamp < lowest || timestamp > highest) {
    Log::e("时间戳转本地时间错误:" + std::to_string(timestamp));
    return std::nullopt;
  }
  DateTime utc(timestamp * unit + kEpochTicks, DateTimeKind::Utc);
  if (!localTime) return utc;
  DateTime local = utc.ToLocalTime();
  // The zone offset can push a moment near either end out of the range that the UTC value still
  // met.
  if (local.Ticks() < 0 || local.Ticks() > DateTime::MaxTicks) {
    Log::e("时间戳转本地时间错误:" + std::to_string(timestamp));
    return std::nullopt;
  }
  return local;
}

std::optional<DateTime> DateTimeExtension::ToDateTime(std::string_view timestamp, bool localTime, bool millisecond) {
  const auto value = Quorvan::Core::NumberText::Read<int64_t>(timestamp);
  if (!value) return std::nullopt;
  return ToDateTime(*value, localTime, millisecond);
}
