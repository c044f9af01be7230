#include "core/Numbers.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/Errors.h"

namespace molvar {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the number at the start of `s` (sign, digits, fraction, exponent), 0 when none.
std::size_t NumberSpan(std::string_view s, bool& hasDigits) {
  std::size_t i = 0;
  hasDigits = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && IsDigit(s[i])) {
    ++i;
    hasDigits = true;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      ++i;
      hasDigits = true;
    }
  }
  if (!hasDigits) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && IsDigit(s[k])) {
      while (k < s.size() && IsDigit(s[k])) ++k;
      i = k;
    }
  }
  return i;
}

// A plain decimal of at most 15 digits: the digits are an exact integer and 10^fraction an exact
// power, so their quotient is the correctly rounded value (Clinger's fast path), as from_chars
// would give it. False for anything else.
bool ParseShortDecimal(std::string_view span, double& value) {
  static constexpr std::array<double, 16> kTens = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  uint64_t digits = 0;
  int count = 0, fraction = 0;
  bool point = false;
  for (const char c : span) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c) || ++count > 15) return false;
    digits = digits * 10 + static_cast<uint64_t>(c - '0');
    if (point) ++fraction;
  }
  if (count == 0) return false;
  value = static_cast<double>(digits) / kTens[static_cast<std::size_t>(fraction)];
  return true;
}

// Most number texts are a signed short decimal and nothing else (a coordinate, an altitude):
// then they are read in one pass, to what NumberSpan and ParseSpan make of them.
bool ParseWholeShortDecimal(std::string_view s, double& value) {
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (negative || s[0] == '+')) s.remove_prefix(1);
  double quick = 0;
  if (!ParseShortDecimal(s, quick)) return false;
  value = negative ? -quick : quick;
  return true;
}

// Parses a span found by NumberSpan; from_chars rejects a leading "+" and a bare leading ".".
bool ParseSpan(std::string_view span, double& value) {
  bool negative = false;
  if (!span.empty() && (span[0] == '+' || span[0] == '-')) {
    negative = span[0] == '-';
    span.remove_prefix(1);
  }
  if (double quick = 0; ParseShortDecimal(span, quick)) {
    value = negative ? -quick : quick;
    return true;
  }
  std::array<char, 64> small{};
  std::string big;
  const char* first = span.data();
  const char* last = span.data() + span.size();
  if (!span.empty() && span[0] == '.') {
    // "0" in front, so from_chars sees a plain decimal.
    if (span.size() + 1 < small.size()) {
      small[0] = '0';
      std::memcpy(small.data() + 1, span.data(), span.size());
      first = small.data();
      last = small.data() + span.size() + 1;
    } else {
      big = "0" + std::string(span);
      first = big.data();
      last = big.data() + big.size();
    }
  }
  double v = 0;
  const auto result = std::from_chars(first, last, v, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow cannot be represented and reads as 0 too.
    value = 0;
    return true;
  }
  if (result.ec != std::errc{} || result.ptr != last) return false;
  value = negative ? -v : v;
  return true;
}

}  // namespace

double Val(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  s.remove_prefix(i);
  if (double quick = 0; ParseWholeShortDecimal(s, quick)) return quick;
  bool hasDigits = false;
  const std::size_t n = NumberSpan(s, hasDigits);
  if (n == 0) return 0;
  double v = 0;
  return ParseSpan(s.substr(0, n), v) ? v : 0;
}

bool TryParseNumber(std::string_view s, double& value) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (ParseWholeShortDecimal(s, value)) return true;
  bool hasDigits = false;
  const std::size_t n = NumberSpan(s, hasDigits);
  if (n == 0 || n != s.size()) return false;
  return ParseSpan(s, value);
}

double ToNumber(std::string_view s) {
  double v = 0;
  if (!TryParseNumber(s, v)) throw RuntimeError(kErrTypeMismatch);
  return v;
}

namespace {
template <typename Int>
bool RoundInto(double v, Int& out) {
  if (!std::isfinite(v)) return false;
  const double r = std::nearbyint(v);  // default rounding mode: nearest, ties to even
  // 2^63 itself is out of range: INT64_MAX as a double rounds up to it.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (r < -kTwoTo63 || r >= kTwoTo63) return false;
  const auto wide = static_cast<long long>(r);
  if (wide < std::numeric_limits<Int>::min() || wide > std::numeric_limits<Int>::max()) return false;
  out = static_cast<Int>(wide);
  return true;
}
}  // namespace

int16_t RoundToInt16(double v) {
  int16_t out = 0;
  if (!RoundInto(v, out)) throw RuntimeError(kErrOverflow);
  return out;
}

int32_t RoundToInt32(double v) {
  int32_t out = 0;
  if (!RoundInto(v, out)) throw RuntimeError(kErrOverflow);
  return out;
}

int32_t RoundToInt32Or(double v, int32_t fallback) {
  int32_t out = 0;
  return RoundInto(v, out) ? out : fallback;
}

int16_t FloorToInt16(double v) {
  if (!std::isfinite(v)) throw RuntimeError(kErrOverflow);
  const double f = std::floor(v);
  if (f < -32768.0 || f > 32767.0) throw RuntimeError(kErrOverflow);
  return static_cast<int16_t>(f);
}

namespace {

// The value as 15 significant decimal digits d1..d15 and the exponent of d1.
struct Decimal15 {
  std::array<char, 15> digits{};
  int exponent = 0;
  bool negative = false;
};

Decimal15 ToDecimal15(double v) {
  Decimal15 d;
  d.negative = std::signbit(v);
  std::array<char, 40> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v),
                               std::chars_format::scientific, 14);
  // Layout: d.dddddddddddddde±XX
  const char* p = buf.data();
  d.digits[0] = p[0];
  std::memcpy(d.digits.data() + 1, p + 2, 14);
  const char* e = p + 16;  // 'e'
  int exponent = 0;
  std::from_chars(e + 2, r.ptr, exponent);
  d.exponent = e[1] == '-' ? -exponent : exponent;
  return d;
}

}  // namespace

namespace {

constexpr std::array<double, 16> kPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// How near a half the scaled value x may come before the two roundings could disagree: the
// 15-digit step moves x by at most half a unit of its 15th significant digit, and computing x by
// under a fifth of such a unit; the margins here are ten times that or more.
double HalfwayMargin(double x) {
  if (x < 1e6) return 1e-8;
  if (x < 1e9) return 1e-5;
  if (x < 1e11) return 1e-3;
  return 1e-2;  // below 1e13: 0.005 + 0.002 at most
}

// |v| × 10^decimals rounded as the digit route below rounds it (15 significant digits, then half
// up), for the common case where that is plain arithmetic: at least one and at most 13 digits
// kept, and the scaled value not so near a half that the two roundings could disagree. The digit
// route handles everything else.
bool RoundScaledFast(double v, int decimals, uint64_t& scaled) {
  if (!std::isfinite(v) || decimals < 0 || decimals >= static_cast<int>(kPowersOfTen.size())) return false;
  const double x = std::fabs(v) * kPowersOfTen[static_cast<std::size_t>(decimals)];
  if (x < 1 || x >= 1e13) return false;
  const double whole = static_cast<double>(static_cast<int64_t>(x));  // floor: x is positive and small
  const double fraction = x - whole;
  if (std::fabs(fraction - 0.5) <= HalfwayMargin(x)) return false;
  scaled = static_cast<uint64_t>(fraction < 0.5 ? whole : whole + 1);
  return true;
}

}  // namespace

void AppendPattern(std::string& out, double v, int minIntegerDigits, int decimals) {
  if (uint64_t scaled = 0; RoundScaledFast(v, decimals, scaled)) {
    std::array<char, 24> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), scaled).ptr;
    const int length = static_cast<int>(end - text.data());
    const int integerDigits = length > decimals ? length - decimals : 0;
    if (std::signbit(v)) out.push_back('-');
    for (int k = integerDigits; k < minIntegerDigits; ++k) out.push_back('0');
    out.append(text.data(), static_cast<std::size_t>(integerDigits));
    if (decimals > 0) {
      out.push_back('.');
      for (int k = length - integerDigits; k < decimals; ++k) out.push_back('0');
      out.append(text.data() + integerDigits, static_cast<std::size_t>(length - integerDigits));
    }
    return;
  }
  if (!std::isfinite(v)) v = 0;
  // Digits of the rounded magnitude, most significant first, with `decimals` digits after the
  // implied point: value = digits × 10^-decimals.
  std::array<char, 352> digits{};  // room for the 309 integer digits of the largest double
  int count = 0;
  bool negative = false;
  if (v != 0) {
    const Decimal15 d = ToDecimal15(v);
    negative = d.negative;
    // Digit k (0-based) of d has weight 10^(exponent - k); keep those with weight >= 10^-decimals.
    const int keep = d.exponent + decimals + 1;
    if (keep > 0) {
      const int fromDigits = keep < 15 ? keep : 15;
      for (int k = 0; k < fromDigits; ++k) digits[static_cast<std::size_t>(count++)] = d.digits[static_cast<std::size_t>(k)];
      for (int k = 15; k < keep && count < 340; ++k) digits[static_cast<std::size_t>(count++)] = '0';
      if (keep < 15 && d.digits[static_cast<std::size_t>(keep)] >= '5') {
        int k = count - 1;
        while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') digits[static_cast<std::size_t>(k--)] = '0';
        if (k >= 0) {
          ++digits[static_cast<std::size_t>(k)];
        } else {
          std::memmove(digits.data() + 1, digits.data(), static_cast<std::size_t>(count));
          digits[0] = '1';
          ++count;
        }
      }
    } else if (keep == 0 && d.digits[0] >= '5') {
      digits[0] = '1';
      count = 1;
    }
  }
  // Leading zeros carry no value.
  int first = 0;
  while (first < count && digits[static_cast<std::size_t>(first)] == '0') ++first;
  const bool isZero = first == count;
  if (negative && !isZero) out.push_back('-');
  const int significant = count - first;  // digits of the value from its first non-zero digit
  const int integerDigits = significant > decimals ? significant - decimals : 0;
  for (int k = integerDigits; k < minIntegerDigits; ++k) out.push_back('0');
  const char* base = digits.data() + first;
  out.append(base, static_cast<std::size_t>(integerDigits));
  if (decimals > 0) {
    out.push_back('.');
    const int fractionDigits = significant - integerDigits;
    for (int k = fractionDigits; k < decimals; ++k) out.push_back('0');
    out.append(base + integerDigits, static_cast<std::size_t>(fractionDigits));
  }
}

std::string FormatPattern(double v, std::string_view pattern) {
  const auto point = pattern.find('.');
  const int minInt = static_cast<int>(point == std::string_view::npos ? pattern.size() : point);
  const int decimals =
      point == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
  std::string out;
  AppendPattern(out, v, minInt, decimals);
  return out;
}

double RoundAtDecimals(double v, int decimals) {
  // N / 10^d is the correctly rounded double of the decimal N × 10^-d, which is what reading the
  // formatted text gives.
  if (uint64_t scaled = 0; RoundScaledFast(v, decimals, scaled)) {
    const double whole = static_cast<double>(scaled);
    const double r = decimals == 0 ? whole : whole / kPowersOfTen[static_cast<std::size_t>(decimals)];
    return std::signbit(v) ? -r : r;
  }
  std::string text;
  AppendPattern(text, v, 1, decimals);
  double out = 0;
  ParseSpan(text, out);
  return out;
}

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* WriteTwoDigits(char* p, unsigned v) {
  std::memcpy(p, kDigitPairs + 2 * v, 2);
  return p + 2;
}

// The whole part of a coordinate or day number, most often one to five digits.
char* WriteWhole(char* p, uint64_t v) {
  if (v < 10) {
    *p = static_cast<char>('0' + v);
    return p + 1;
  }
  if (v < 100) return WriteTwoDigits(p, static_cast<unsigned>(v));
  if (v < 1000) {
    *p = static_cast<char>('0' + v / 100);
    return WriteTwoDigits(p + 1, static_cast<unsigned>(v % 100));
  }
  return std::to_chars(p, p + 20, v).ptr;
}

// n / 10^6 for 1 <= n < 10^15, without trailing zeros.
char* WriteMillionths(char* p, bool negative, uint64_t n) {
  if (negative) *p++ = '-';
  p = WriteWhole(p, n / 1000000);
  const auto fraction = static_cast<unsigned>(n % 1000000);
  if (fraction == 0) return p;
  *p++ = '.';
  p = WriteTwoDigits(p, fraction / 10000);
  p = WriteTwoDigits(p, fraction / 100 % 100);
  p = WriteTwoDigits(p, fraction % 100);
  while (p[-1] == '0') --p;
  return p;
}

// A value that is the nearest double to n / 10^6 for a whole n of at most 15 digits (a coordinate
// or a day number rounded to six decimals): no other decimal of 15 digits or fewer comes to the
// same double, so the digits of n are its shortest ones and it is written from n directly.
// Nothing is written (nullptr) for other values.
char* WriteSixDecimals(char* p, double v) {
  if constexpr (FLT_EVAL_METHOD != 0) return nullptr;  // the check below needs plain double steps
  const double scaled = v * 1e6;
  if (!(std::fabs(scaled) < 1e15)) return nullptr;
  // Any rounding to a neighbouring whole number will do: the check below accepts only the n.
  const auto n = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  if (n == 0 || static_cast<double>(n) / 1e6 != v) return nullptr;
  return WriteMillionths(p, n < 0, n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n));
}

char* WriteChars(char* p, const char* from, std::size_t count) {
  std::memcpy(p, from, count);
  return p + count;
}

char* WriteRepeated(char* p, char c, std::size_t count) {
  std::memset(p, c, count);
  return p + count;
}

}  // namespace

char* WriteDouble(char* p, double v) {
  if (v == 0 || !std::isfinite(v)) {
    *p++ = '0';
    return p;
  }
  if (char* end = WriteSixDecimals(p, v)) return end;
  // Shortest round-trip digits first; they equal the 15-digit form whenever there are at most 15.
  std::array<char, 40> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
  const char* q = buf.data();
  const bool negative = *q == '-';
  if (negative) ++q;
  std::array<char, 20> digits{};
  int count = 0;
  for (; q < r.ptr && *q != 'e'; ++q) {
    if (*q != '.') digits[static_cast<std::size_t>(count++)] = *q;
  }
  int exponent = 0;
  if (count > 15) {
    const Decimal15 d = ToDecimal15(v);
    std::memcpy(digits.data(), d.digits.data(), 15);
    count = 15;
    exponent = d.exponent;
  } else {
    const char* e = q + 1;
    std::from_chars(e[0] == '+' ? e + 1 : e, r.ptr, exponent);
  }
  while (count > 1 && digits[static_cast<std::size_t>(count - 1)] == '0') --count;
  if (negative) *p++ = '-';
  if (exponent >= 15 || exponent < -15) {
    *p++ = digits[0];
    if (count > 1) {
      *p++ = '.';
      p = WriteChars(p, digits.data() + 1, static_cast<std::size_t>(count - 1));
    }
    *p++ = 'E';
    *p++ = exponent < 0 ? '-' : '+';
    const int a = exponent < 0 ? -exponent : exponent;
    if (a < 10) *p++ = '0';
    return WriteInt(p, a);
  }
  if (exponent < 0) {
    *p++ = '0';
    *p++ = '.';
    p = WriteRepeated(p, '0', static_cast<std::size_t>(-exponent - 1));
    return WriteChars(p, digits.data(), static_cast<std::size_t>(count));
  }
  const int integerDigits = exponent + 1;
  if (count <= integerDigits) {
    p = WriteChars(p, digits.data(), static_cast<std::size_t>(count));
    return WriteRepeated(p, '0', static_cast<std::size_t>(integerDigits - count));
  }
  p = WriteChars(p, digits.data(), static_cast<std::size_t>(integerDigits));
  *p++ = '.';
  return WriteChars(p, digits.data() + integerDigits, static_cast<std::size_t>(count - integerDigits));
}

char* WriteRoundedAtSix(char* p, double v) {
  // RoundAtDecimals makes scaled / 10^6 of this, which WriteDouble writes as the digits of scaled.
  if (uint64_t scaled = 0; RoundScaledFast(v, 6, scaled)) return WriteMillionths(p, std::signbit(v), scaled);
  return WriteDouble(p, RoundAtDecimals(v, 6));
}

char* WriteInt(char* p, long long v) { return std::to_chars(p, p + kMaxNumberText, v).ptr; }

void AppendDouble(std::string& out, double v) {
  std::array<char, kMaxNumberText> text;
  out.append(text.data(), WriteDouble(text.data(), v));
}

void AppendRoundedAtSix(std::string& out, double v) {
  std::array<char, kMaxNumberText> text;
  out.append(text.data(), WriteRoundedAtSix(text.data(), v));
}

std::string DoubleToText(double v) {
  std::string out;
  AppendDouble(out, v);
  return out;
}

void AppendInt(std::string& out, long long v) {
  std::array<char, kMaxNumberText> text;
  out.append(text.data(), WriteInt(text.data(), v));
}

std::string IntToText(long long v) {
  std::string out;
  AppendInt(out, v);
  return out;
}

std::string Hex2(int v) {
  if (v < 0) v = 0;
  if (v > 255) v = 255;
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string{kHex[v >> 4], kHex[v & 15]};
}

}  // namespace molvar
