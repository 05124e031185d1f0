#pragma once
// Calendar date-times in 100-nanosecond ticks from 0001-01-01 00:00:00, with a kind, and the
// conversions between them and Unix timestamps. Time zones come from the C library.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class DateTimeKind { Unspecified, Utc, Local };

class TimeSpan {
 public:
  static constexpr int64_t TicksPerSecond = 10000000;
  static constexpr int64_t TicksPerDay = 864000000000;
  constexpr explicit TimeSpan(int64_t ticks = 0) : ticks_(ticks) {}
  static constexpr TimeSpan FromSeconds(int64_t s) { return TimeSpan(s * TicksPerSecond); }
  constexpr int64_t Ticks() const { return ticks_; }
  // Components truncated toward zero, as signed values.
  constexpr int64_t Days() const { return ticks_ / TicksPerDay; }
  constexpr int Hours() const { return static_cast<int>(ticks_ / (3600 * TicksPerSecond) % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks_ / (60 * TicksPerSecond) % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  // [-][d.]hh:mm:ss
  std::string ToString() const;

 private:
  int64_t ticks_;
};

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
  DateTime() = default;
  DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int DayOfWeek() const;  // 0 Sunday to 6 Saturday
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }
  DateTime AddDays(int64_t days) const { return DateTime(ticks_ + days * TimeSpan::TicksPerDay, kind_); }
  DateTime AddSeconds(int64_t s) const { return DateTime(ticks_ + s * TimeSpan::TicksPerSecond, kind_); }
  // A local or unspecified value is taken as the device's local time.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  // Patterns of yyyy, MM, dd, HH, mm, ss; other characters are copied.
  std::string ToString(std::string_view format) const;
  // "yyyy-MM-dd" with an optional " HH:mm[:ss]"; an unspecified value.
  static std::optional<DateTime> Parse(std::string_view text);

  TimeSpan operator-(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }
  bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

struct DataTimeExtensionConst {
  static constexpr const char* DateTimeFormatString = "yyyy-MM-dd HH:mm:ss";
  static constexpr const char* DateHmFormatString = "yyyy-MM-dd HH:mm";
  static constexpr const char* DateFormatString = "yyyy-MM-dd";
  static constexpr int64_t TiksUtc1970 = 621355968000000000;
};

class DateTimeExtension {
 public:
  static int64_t ToTimestamp(const DateTime& dt, bool millisecond);
  // Nothing (with an error line) for a timestamp outside the years 1 to 9999.
  static std::optional<DateTime> ToDateTime(int64_t timestamp, bool localTime, bool millisecond);
  static std::optional<DateTime> ToDateTime(std::string_view timestamp, bool localTime, bool millisecond);
};
