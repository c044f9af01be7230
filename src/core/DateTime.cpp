/*
 * Converts between date-and-time text, calendar fields and a count of seconds from the Ozi
 * day-number epoch, and between that count and the Ozi, Garmin, GPX and NMEA forms. Date-and-time
 * text is read by ParseDateTime. It first tries the fixed stored layout through ReadStoredForm.
 * Otherwise it runs the Scanner through ParseDatePart and then ParseTimePart, checks the fields
 * with IsValidCivil, converts them with ToSeconds and checks the result with InDateRange. Writers
 * turn seconds back into fields with ToCivil and format them with StampOfCivil or AppendDate and
 * AppendTwo; these formatters do not check the range themselves. The only shared state is
 * constants, a few of them computed once on first use.
 */
#include "core/DateTime.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Text.h"

namespace molvar {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 (proleptic Gregorian), after H. Hinnant's days_from_civil.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March so that the leap day falls at its end; January and February
  // therefore belong to the year before, which is why y drops by one for them.
  y -= m <= 2;
  // era is the 400-year cycle, floored for negative years; each cycle has 146097 days.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // doy is the day within the March-based year; (153 * mp + 2) / 5 gives the days before month mp,
  // where mp 0 is March.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 shifts the count from the March-based origin to 1970-01-01: 1970-01-01 gives era 4 and
  // doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// Subtracting this from a DaysFromCivil result makes the epoch day 0, so ToSeconds of 1899-12-30
// 00:00:00 is 0.
constexpr int64_t kEpochDaysFrom1970 = -25569;  // 1899-12-30

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

// The bounds InDateRange uses are 0100-01-01 00:00:00 and 9999-12-31 23:59:59, the same years
// IsValidCivil accepts.
const TimeSeconds kMinTime = (DaysFromCivil(100, 1, 1) - kEpochDaysFrom1970) * kSecondsPerDay;
const TimeSeconds kMaxTime =
    (DaysFromCivil(9999, 12, 31) - kEpochDaysFrom1970) * kSecondsPerDay + kSecondsPerDay - 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Accepts a month name's first three letters, the whole name, or the four letters "sept", in any
// letter case. "Sep", "Sept" and "SEPTEMBER" give 9, while "Janu" and "Ma" give 0.
int MonthFromName(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "january", "february", "march",     "april",   "may",      "june",
      "july",    "august",   "september", "october", "november", "december"};
  if (name.size() < 3) return 0;
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    const std::string_view full = kMonths[i];
    if (name.size() > full.size()) continue;
    if (EqualsNoCase(name, full.substr(0, name.size())) && (name.size() == 3 || name.size() == full.size() ||
                                                             (name.size() == 4 && i == 8))) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

// A small scanner over the text being parsed.
struct Scanner {
  // s is the whole text and i the next unread position; ParseDatePart rewinds i to read a text
  // again as a time.
  std::string_view s;
  std::size_t i = 0;

  bool AtEnd() const { return i >= s.size(); }
  // Gives '\0' past the end, so a lookahead test simply fails there.
  char Peek(std::size_t ahead = 0) const { return i + ahead < s.size() ? s[i + ahead] : '\0'; }
  void SkipBlanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // Up to `maxDigits` digits; the count read goes to `digits`.
  bool Number(int& value, int& digits, int maxDigits = 9) {
    value = 0;
    digits = 0;
    // The digit cap splits digits that run together: "19891231" read with a cap of 4 gives 1989
    // and leaves "1231". The default cap of nine keeps value below 2^31.
    while (i < s.size() && IsDigit(s[i]) && digits < maxDigits) {
      value = value * 10 + (s[i] - '0');
      ++i;
      ++digits;
    }
    // Returns false with i unchanged when no digit stands at i.
    return digits > 0;
  }
  std::string_view Word() {
    const std::size_t from = i;
    while (i < s.size() && IsAlpha(s[i])) ++i;
    // An empty view when no letter stands at i.
    return s.substr(from, i - from);
  }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
};

int ExpandYear(int year, int digits) {
  // Two-digit years pivot at 30: "29" gives 2029 and "30" gives 1930. A year written with three or
  // four digits is kept as written.
  if (digits > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

bool IsDateSeparator(char c) { return c == '-' || c == '/' || c == '.' || c == ' '; }

// The date part; leaves the scanner after it. `found` is false when the text starts with a time.
bool ParseDatePart(Scanner& sc, CivilTime& c, bool& found) {
  // found stays false on a failure and for a time alone; the latter leaves c's date at its
  // default, the epoch day.
  found = false;
  const std::size_t start = sc.i;
  if (IsAlpha(sc.Peek())) {
    // "Dec 31 1989", "December 31, 1989"
    const int month = MonthFromName(sc.Word());
    if (month == 0) return false;
    if (!sc.Accept(' ') && !sc.Accept('-')) return false;
    sc.SkipBlanks();
    int day = 0, dayDigits = 0, year = 0, yearDigits = 0;
    if (!sc.Number(day, dayDigits, 2)) return false;
    sc.Accept(',');
    // The day may be followed by a blank, a dash, a comma, or a comma and blanks, so "Dec
    // 31,1989", "Dec 31, 1989" and "Dec-31-1989" all pass. i is at least 1 here because a day
    // digit was read.
    if (!sc.Accept(' ') && !sc.Accept('-') && sc.s[sc.i - 1] != ',') return false;
    sc.SkipBlanks();
    if (!sc.Number(year, yearDigits, 4)) return false;
    c.year = ExpandYear(year, yearDigits);
    c.month = month;
    c.day = day;
    found = true;
    return true;
  }
  int first = 0, firstDigits = 0;
  if (!sc.Number(first, firstDigits, 4)) return false;
  // One or two digits followed by ':' are the hour of a time without a date. The scanner is
  // rewound so that ParseTimePart reads that hour again.
  if (sc.Peek() == ':' && firstDigits <= 2) {
    sc.i = start;  // a time alone
    return true;
  }
  const char sep = sc.Peek();
  if (!IsDateSeparator(sep)) return false;
  ++sc.i;
  // A blank separator may be repeated; the other separators stand alone.
  if (sep == ' ') sc.SkipBlanks();
  if (IsAlpha(sc.Peek())) {
    // "1-Jan-1900" or "1989 Dec 31"
    const int month = MonthFromName(sc.Word());
    if (month == 0) return false;
    const char sep2 = sc.Peek();
    // The second separator need not match the first, so "1-Jan 1900" passes too.
    if (!IsDateSeparator(sep2)) return false;
    ++sc.i;
    if (sep2 == ' ') sc.SkipBlanks();
    int third = 0, thirdDigits = 0;
    if (!sc.Number(third, thirdDigits, 4)) return false;
    c.month = month;
    // A four-digit first number is the year ("1989 Dec 31"); otherwise it is the day
    // ("1-Jan-1900") and the third number is the year.
    if (firstDigits == 4) {
      c.year = first;
      c.day = third;
    } else {
      c.day = first;
      c.year = ExpandYear(third, thirdDigits);
    }
    found = true;
    return true;
  }
  int second = 0, secondDigits = 0, third = 0, thirdDigits = 0;
  if (!sc.Number(second, secondDigits, 2)) return false;
  // The all-numeric form needs the same separator twice, so "2020-05/06" fails.
  if (sc.Peek() != sep) return false;
  ++sc.i;
  if (!sc.Number(third, thirdDigits, 4)) return false;
  if (firstDigits == 4) {
    c.year = first;
    c.month = second;
    c.day = third;
  } else if (firstDigits <= 2) {
    c.year = ExpandYear(third, thirdDigits);
    // The month comes first unless that is impossible. "05/13/2020" and "13/05/2020" both give 13
    // May, while "13/13/2020" passes here with month 13 and is rejected later by IsValidCivil.
    if (first > 12 && second <= 12) {
      c.day = first;
      c.month = second;
    } else {
      c.month = first;
      c.day = second;
    }
  } else {
    // A three-digit first number is neither a year nor a day.
    return false;
  }
  found = true;
  return true;
}

// The time part with its designator and zone; `offsetMinutes` is the zone's offset from GMT.
bool ParseTimePart(Scanner& sc, CivilTime& c, int& offsetMinutes) {
  int hour = 0, hourDigits = 0, minute = 0, minuteDigits = 0, second = 0, secondDigits = 0;
  if (!sc.Number(hour, hourDigits, 2)) return false;
  if (!sc.Accept(':')) return false;
  // Minutes and seconds need exactly two digits and the hour one or two, so "9:05" passes and
  // "9:5" fails.
  if (!sc.Number(minute, minuteDigits, 2) || minuteDigits != 2) return false;
  if (sc.Accept(':')) {
    if (!sc.Number(second, secondDigits, 2) || secondDigits != 2) return false;
    if (sc.Accept('.') || sc.Accept(',')) {
      while (IsDigit(sc.Peek())) ++sc.i;  // fractions of a second are dropped
    }
  }
  sc.SkipBlanks();
  // A letter other than Z starts an AM/PM designator; Z is left for the zone below.
  if (IsAlpha(sc.Peek()) && sc.Peek() != 'Z' && sc.Peek() != 'z') {
    const std::string_view designator = sc.Word();
    const bool am = EqualsNoCase(designator, kAmDesignator) || EqualsNoCase(designator, "A");
    const bool pm = EqualsNoCase(designator, kPmDesignator) || EqualsNoCase(designator, "P");
    if (!am && !pm) return false;
    if (hour > 12) return false;
    // 12 AM becomes 0 and 12 PM stays 12, while 1 PM becomes 13 and an hour of 0 with PM becomes
    // 12.
    if (hour == 12) hour = 0;
    if (pm) hour += 12;
    sc.SkipBlanks();
  }
  // offsetMinutes is written only when a zone is present, so the caller's 0 stands when there is
  // none.
  if (sc.Accept('Z') || sc.Accept('z')) {
    offsetMinutes = 0;
  } else if (sc.Peek() == '+' || sc.Peek() == '-') {
    const int sign = sc.Peek() == '-' ? -1 : 1;
    ++sc.i;
    int zh = 0, zhDigits = 0, zm = 0, zmDigits = 0;
    if (!sc.Number(zh, zhDigits, 2) || zhDigits != 2) return false;
    sc.Accept(':');
    // The zone's minutes are optional, but when digits follow they must be two: "+05:30" and
    // "+0530" give 330, and "-08" gives -480.
    if (IsDigit(sc.Peek()) && (!sc.Number(zm, zmDigits, 2) || zmDigits != 2)) return false;
    if (zh > 14 || zm > 59) return false;
    offsetMinutes = sign * (zh * 60 + zm);
  }
  c.hour = hour;
  c.minute = minute;
  c.second = second;
  return true;
}

// Writes v as two digits, so v must be in 0..99.
void AppendTwo(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

void AppendDate(std::string& out, const CivilTime& c) {
  // Splitting the year into hundreds and the rest writes four digits for any year from 100 to
  // 9999; year 100 is written "0100".
  AppendTwo(out, c.year / 100);
  AppendTwo(out, c.year % 100);
  out.push_back('-');
  AppendTwo(out, c.month);
  out.push_back('-');
  AppendTwo(out, c.day);
}

}  // namespace

TimeSeconds ToSeconds(const CivilTime& c) {
  // The result is not range-checked; the parsers here check IsValidCivil before the call and
  // InDateRange after it.
  const int64_t days = DaysFromCivil(c.year, c.month, c.day) - kEpochDaysFrom1970;
  return days * kSecondsPerDay + c.hour * 3600 + c.minute * 60 + c.second;
}

CivilTime ToCivil(TimeSeconds t) {
  // Division truncates toward zero, so a negative t leaves a negative remainder. The remainder is
  // moved into 0..86399 and the day lowered: t = -1 gives day -1 at 23:59:59, which is 1899-12-29.
  int64_t days = t / kSecondsPerDay;
  int64_t secs = t % kSecondsPerDay;
  if (secs < 0) {
    secs += kSecondsPerDay;
    --days;
  }
  // civil_from_days
  int64_t z = days + kEpochDaysFrom1970 + 719468;
  // z counts days from the March-based origin DaysFromCivil uses, and these steps invert that
  // function. yoe is the year within the 400-year era, with the doe / 1460, doe / 36524 and doe /
  // 146096 terms removing the leap days; mp is the month counted from March.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  CivilTime c;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next civil year in the March-based count, hence the +1 for
  // them.
  c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2));
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.second = static_cast<int>(secs % 60);
  return c;
}

bool IsValidCivil(const CivilTime& c) {
  // A second of 60 is refused, so leap seconds do not parse.
  return c.year >= 100 && c.year <= 9999 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
         c.day <= DaysInMonth(c.year, c.month) && c.hour >= 0 && c.hour <= 23 && c.minute >= 0 &&
         c.minute <= 59 && c.second >= 0 && c.second <= 59;
}

bool InDateRange(TimeSeconds t) { return t >= kMinTime && t <= kMaxTime; }

namespace {

// The number of the two digits at `at`, or -1.
int TwoDigitsAt(std::string_view s, std::size_t at) {
  // Callers keep at + 1 within s.
  if (!IsDigit(s[at]) || !IsDigit(s[at + 1])) return -1;
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// "yyyy-mm-dd?hh:nn:ss" at the start of `s` (any character at "?"), the layout of every stored
// timestamp and of GPX times; false for anything else, which the general parser then reads.
bool ReadFixedLayout(std::string_view s, CivilTime& c) {
  // Only the separators at positions 4, 7, 13 and 16 and the digits are checked. Position 10 and
  // anything after position 19 are left to the caller, and no field is range-checked here.
  if (s.size() < 19 || s[4] != '-' || s[7] != '-' || s[13] != ':' || s[16] != ':') return false;
  const int century = TwoDigitsAt(s, 0), year = TwoDigitsAt(s, 2), month = TwoDigitsAt(s, 5),
            day = TwoDigitsAt(s, 8), hour = TwoDigitsAt(s, 11), minute = TwoDigitsAt(s, 14),
            second = TwoDigitsAt(s, 17);
  if (century < 0 || year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return false;
  c = CivilTime{century * 100 + year, month, day, hour, minute, second};
  return true;
}

// What the stored-form reader makes of a text.
struct StoredForm {
  bool matched = false;              // the text has one of the stored layouts
  std::optional<TimeSeconds> time;   // and this time, when it is a valid one
  bool canonical = false;            // the text is what MakeTimestamp makes of that time
};
// The text has a stored layout but holds no valid time, so ParseDateTime gives nothing rather than
// trying the general parser.
constexpr StoredForm kNotAStoredTime{true, std::nullopt, false};

// The stored forms "yyyy-mm-dd hh:nn:ss" and "yyyy-mm-dd hh:nn:ss AM/PM" without the general
// scanner; not matched when `text` has another layout.
StoredForm ReadStoredForm(std::string_view text) {
  CivilTime c;
  // The text must be exactly 19 characters (24-hour clock) or 22 (with " AM" or " PM") and have a
  // blank at position 10; anything else is left to the general parser.
  if ((text.size() != 19 && text.size() != 22) || text[10] != ' ' || !ReadFixedLayout(text, c)) return {};
  // Only a 22-character text can be canonical, since MakeTimestamp always writes the designator.
  // "00:30:00 AM" is not canonical, because MakeTimestamp writes that time as "12:30:00 AM".
  bool canonical = false;
  if (text.size() == 22) {
    const std::string_view designator = text.substr(20);
    const bool pm = designator == kPmDesignator;
    // The designator must be upper case here; "pm" gives not matched, and the general parser then
    // reads it in any letter case.
    if (text[19] != ' ' || (!pm && designator != kAmDesignator)) return {};
    if (c.hour > 12) return kNotAStoredTime;
    // The program's own form writes the hour after midnight and noon as 12.
    canonical = c.hour != 0;
    if (c.hour == 12) c.hour = 0;
    if (pm) c.hour += 12;
  }
  if (!IsValidCivil(c)) return kNotAStoredTime;
  const TimeSeconds t = ToSeconds(c);
  if (!InDateRange(t)) return kNotAStoredTime;
  return {true, t, canonical};
}

}  // namespace

std::optional<TimeSeconds> ParseDateTime(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  // A matched stored layout decides the result, even when that result is nothing.
  if (const StoredForm stored = ReadStoredForm(text); stored.matched) return stored.time;
  Scanner sc{text};
  CivilTime c;
  bool hasDate = false;
  if (!ParseDatePart(sc, c, hasDate)) return std::nullopt;
  int offsetMinutes = 0;
  if (!sc.AtEnd()) {
    // After a date, the time must follow a 'T' or blanks; "2020-01-01T" with nothing after it
    // reads as midnight.
    if (hasDate) {
      if (sc.Peek() == 'T' || sc.Peek() == 't') {
        ++sc.i;
      } else if (sc.Peek() == ' ' || sc.Peek() == '\t') {
        sc.SkipBlanks();
      } else {
        return std::nullopt;
      }
    }
    if (!sc.AtEnd() && !ParseTimePart(sc, c, offsetMinutes)) return std::nullopt;
    sc.SkipBlanks();
    if (!sc.AtEnd()) return std::nullopt;
  }
  if (!IsValidCivil(c)) return std::nullopt;
  // The zone offset turns clock time into GMT: "10:00:00+02:00" gives 08:00:00 on the epoch day.
  // The range is checked after the shift, so valid fields near either end can still fail.
  const TimeSeconds t = ToSeconds(c) - offsetMinutes * 60;
  if (!InDateRange(t)) return std::nullopt;
  return t;
}

TimeSeconds ParseDateTimeOrThrow(std::string_view text) {
  const auto t = ParseDateTime(text);
  if (!t) throw RuntimeError(kErrTypeMismatch);
  return *t;
}

namespace {

// Fills all 22 characters: hour 0 is written "12" with AM, 13 as "01" with PM and 12 as "12" with
// PM. The year must be in 100..9999 to take four digits, and the designators must be two
// characters to fill the buffer exactly.
TimestampText StampOfCivil(const CivilTime& c) {
  TimestampText text;
  char* p = text.chars.data();
  const auto two = [&p](int v) {
    *p++ = static_cast<char>('0' + v / 10);
    *p++ = static_cast<char>('0' + v % 10);
  };
  two(c.year / 100);
  two(c.year % 100);
  *p++ = '-';
  two(c.month);
  *p++ = '-';
  two(c.day);
  *p++ = ' ';
  two(c.hour % 12 == 0 ? 12 : c.hour % 12);
  *p++ = ':';
  two(c.minute);
  *p++ = ':';
  two(c.second);
  *p++ = ' ';
  const std::string_view designator = c.hour < 12 ? kAmDesignator : kPmDesignator;
  std::memcpy(p, designator.data(), designator.size());
  return text;
}

}  // namespace

// t must be within InDateRange so that the year has four digits.
TimestampText MakeTimestamp(TimeSeconds t) { return StampOfCivil(ToCivil(t)); }

void AppendTimestamp(std::string& out, TimeSeconds t) { out.append(MakeTimestamp(t).view()); }

std::string FormatTimestamp(TimeSeconds t) { return std::string(MakeTimestamp(t).view()); }

// Writes t's fields on the 24-hour clock followed by "Z", with no offset applied here.
void AppendIsoUtc(std::string& out, TimeSeconds t) {
  const CivilTime c = ToCivil(t);
  AppendDate(out, c);
  out.push_back('T');
  AppendTwo(out, c.hour);
  out.push_back(':');
  AppendTwo(out, c.minute);
  out.push_back(':');
  AppendTwo(out, c.second);
  out.push_back('Z');
}

int64_t SecondsBetween(std::string_view from, std::string_view to) {
  return ParseDateTimeOrThrow(to) - ParseDateTimeOrThrow(from);
}

namespace {

// minutes is widened before it is multiplied, and the shifted time is range-checked before it is
// formatted.
std::optional<TimestampText> ShiftedStamp(std::string_view text, int minutes) {
  const auto t = ParseDateTime(text);
  if (!t) return std::nullopt;
  const TimeSeconds shifted = *t + static_cast<TimeSeconds>(minutes) * 60;
  if (!InDateRange(shifted)) return std::nullopt;
  return MakeTimestamp(shifted);
}

}  // namespace

std::string ShiftedTimestamp(std::string_view text, int minutes) {
  const auto stamp = ShiftedStamp(text, minutes);
  return stamp ? std::string(stamp->view()) : std::string();
}

CompactString OziDateToText(std::string_view field, int gmtMinutes) {
  field = Trim(field);
  if (field.empty()) return {};
  // Whole days before the point, the fraction of a day after it.
  const auto point = field.find('.');
  // The whole and fractional parts are read separately. For "36526.25", days is 36526 and the
  // fraction .25 gives 21600 seconds, so with gmtMinutes 0 the result is "2000-01-01 06:00:00 AM".
  const double days = std::floor(Val(field.substr(0, point)));
  const double fraction = point == std::string_view::npos ? 0.0 : Val(field.substr(point));
  const double seconds = std::nearbyint(fraction * kSecondsPerDay);
  // Bounding days far beyond the 9999-year range keeps the int64 product from overflowing.
  if (!std::isfinite(days) || std::fabs(days) > 4.0e6) return {};
  // An exponent in the fraction (".5e40") can carry it past any date, and past what converts.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1.0e15) return {};
  // gmtMinutes is added because the day number is in GMT and the text is local time.
  const TimeSeconds t = static_cast<TimeSeconds>(days) * kSecondsPerDay +
                        static_cast<TimeSeconds>(gmtMinutes) * 60 + static_cast<TimeSeconds>(seconds);
  if (!InDateRange(t)) return {};
  return CompactString(MakeTimestamp(t).view());
}

std::optional<OziDate> TextToOziDate(std::string_view text, int gmtMinutes) {
  // A stored layout needs no trimming: it begins with a digit and ends with one or a designator.
  const StoredForm stored = ReadStoredForm(text);
  // A matched stored layout decides the result without the general parser, as it does in
  // ParseDateTime.
  const auto t = stored.matched ? stored.time : ParseDateTime(text);
  if (!t) return std::nullopt;
  // The text is local, so subtracting the offset gives GMT: 10:00 with gmtMinutes 120 gives 08:00.
  const TimeSeconds gmt = *t - static_cast<TimeSeconds>(gmtMinutes) * 60;
  if (!InDateRange(gmt)) return std::nullopt;
  OziDate d;
  // When no shift is needed and the text is already exactly what MakeTimestamp would write, its 22
  // bytes are copied instead of reformatted.
  if (gmtMinutes == 0 && stored.canonical) {
    std::memcpy(d.gmtForm.chars.data(), text.data(), d.gmtForm.chars.size());
  } else {
    d.gmtForm = MakeTimestamp(gmt);
  }
  // 1900-01-01 is two days after the epoch, so s / 86400 + 2 equals the days from the epoch. For
  // example, 2000-01-01 06:00:00 GMT gives 36524.25 + 2 = 36526.25.
  static const TimeSeconds k1900 = ToSeconds(CivilTime{1900, 1, 1, 0, 0, 0});
  const double s = static_cast<double>(gmt - k1900);
  d.days = s / kSecondsPerDay + 2;
  return d;
}

double OziDate::DayNumber() const { return RoundAtDecimals(days, 6); }

int32_t ReadBytesAsLong(std::string_view bytes, long start, int count) {
  // start is 1-based; the check refuses a count outside 1..4 and any byte past the end.
  if (start < 1 || count < 1 || count > 4 || static_cast<std::size_t>(start - 1 + count) > bytes.size()) {
    throw RuntimeError(kErrInvalidCall);
  }
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    const auto b = static_cast<unsigned char>(bytes[static_cast<std::size_t>(start - 1 + i)]);
    // Bytes are assembled lowest first whatever the host's byte order. Fewer than four bytes are
    // not sign-extended, so a single 0xFF gives 255 while four of them give -1.
    value |= static_cast<uint32_t>(b) << (8 * i);
  }
  return static_cast<int32_t>(value);
}

float ReadBytesAsSingle(std::string_view bytes, long start) {
  const uint32_t raw = static_cast<uint32_t>(ReadBytesAsLong(bytes, start, 4));
  float f = 0;
  // The float is the four bytes' bit pattern, reinterpreted.
  std::memcpy(&f, &raw, sizeof f);
  return f;
}

std::string GarminRecordTime(std::string_view record, int gmtMinutes) {
  static const TimeSeconds kGarminEpoch = ToSeconds(CivilTime{1989, 12, 31, 0, 0, 0});
  // Bytes 12..15 (1-based) are read as a signed count of seconds, so a record time can fall before
  // the Garmin epoch.
  const int32_t s = ReadBytesAsLong(record, 12, 4);
  // gmtMinutes shifts the record's GMT time to local time.
  const TimeSeconds t = kGarminEpoch + s + static_cast<TimeSeconds>(gmtMinutes) * 60;
  if (!InDateRange(t)) throw RuntimeError(kErrOverflow);
  return FormatTimestamp(t);
}

CompactString IsoTimeToTimestamp(std::string_view elementText, int gmtMinutes) {
  return std::move(IsoTimeToStamp(elementText, gmtMinutes).text);
}

Stamp IsoTimeToStamp(std::string_view elementText, int gmtMinutes) {
  // The usual "yyyy-mm-ddThh:nn:ss[.fff]Z" is read in place; it means what the general path
  // below makes of it.
  CivilTime c;
  // The fast path needs 'T' or 't' at position 10 and a 'Z' right after the seconds or their
  // fraction; anything after that 'Z' is not read.
  if (ReadFixedLayout(elementText, c) && (elementText[10] == 'T' || elementText[10] == 't')) {
    std::size_t z = 19;
    if (z < elementText.size() && elementText[z] == '.') {
      ++z;
      while (z < elementText.size() && IsDigit(elementText[z])) ++z;
    }
    if (z < elementText.size() && elementText[z] == 'Z') {
      if (!IsValidCivil(c)) return {};
      const TimeSeconds utc = ToSeconds(c);
      const TimeSeconds t = utc + static_cast<TimeSeconds>(gmtMinutes) * 60;
      // Both times must be in range, as on the general path, where ParseDateTime checks the first
      // and ShiftedStamp the second.
      if (!InDateRange(utc) || !InDateRange(t)) return {};
      // With no shift the fields are formatted directly, skipping the round trip through seconds.
      // The seconds returned are the local time.
      return {CompactString((gmtMinutes == 0 ? StampOfCivil(c) : MakeTimestamp(t)).view()), t};
    }
  }
  // Positions here are 1-based, with 0 meaning no 'T'.
  const long t = InStrNoCase(elementText, "T");
  if (t == 0) return {CompactString(ShiftedTimestamp(elementText, gmtMinutes)), std::nullopt};
  const std::string_view date = Left(elementText, t - 1);
  const std::string_view rest = Mid(elementText, t + 1);
  const auto z = rest.find('Z');
  // Without a 'Z', the whole text, including the 'T' and any numeric offset, goes to ParseDateTime
  // through ShiftedTimestamp.
  if (z == std::string_view::npos) return {CompactString(ShiftedTimestamp(elementText, gmtMinutes)), std::nullopt};
  // With a 'Z', the date and the part before the 'Z' are joined by a blank, which ParseDateTime
  // reads with no offset: "2020-5-6T10:00Z" becomes "2020-5-6 10:00".
  std::string joined;
  joined.reserve(date.size() + 1 + z);
  joined.append(date);
  joined.push_back(' ');
  joined.append(rest.substr(0, z));
  return {CompactString(ShiftedTimestamp(joined, gmtMinutes)), std::nullopt};
}

CompactString NmeaTimeToTimestamp(std::string_view time, std::string_view date, int gmtMinutes) {
  if (time.empty()) time = "000000";
  if (date.empty()) date = "010106";
  // "20yy-mm-dd hh:nn:ss" from the fields, built without an allocation.
  std::array<char, 32> text{};
  std::size_t n = 0;
  const auto put = [&](std::string_view part) {
    for (const char c : part) text[n++] = c;
  };
  // Mid positions are 1-based and ddmmyy is rearranged, so date "230324" with time "123519" gives
  // "2024-03-23 12:35:19". A fraction after the seconds ("123519.00") is dropped, since only six
  // characters are taken.
  put("20");
  put(Mid(date, 5, 2));
  put("-");
  put(Mid(date, 3, 2));
  put("-");
  put(Mid(date, 1, 2));
  put(" ");
  put(Mid(time, 1, 2));
  put(":");
  put(Mid(time, 3, 2));
  put(":");
  put(Mid(time, 5, 2));
  const auto stamp = ShiftedStamp(std::string_view(text.data(), n), gmtMinutes);
  return stamp ? CompactString(stamp->view()) : CompactString();
}

// For example, 5.5 hours gives 330.
int16_t GmtMinutesFromHours(double hours) { return RoundToInt16(hours * 60); }

}  // namespace molvar
