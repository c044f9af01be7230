#include "core/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "core/ErrorNumber.h"

namespace molvar {
namespace {

using testing::ErrorNumber;

TEST(Val, ReadsTheLeadingNumber) {
  const std::pair<const char*, double> rows[] = {
      {"12abc", 12}, {"abc", 0},   {" -4.5x", -4.5}, {"", 0},   {".", 0},       {".5", 0.5},  {"-.25", -0.25},
      {"+7", 7},     {"1e3", 1000}, {"2e", 2},        {"3,5", 3} /* only "." is a decimal point */,
      {"45.1", 45.1}, {"1e999", 0}, {"\t 8", 8},       {"5.", 5},  {"45.4215001", 45.4215001}};
  for (const auto& [text, want] : rows) EXPECT_EQ(Val(text), want) << text;
  EXPECT_TRUE(std::signbit(Val("-0.0")));
}

TEST(ToNumber, WholeTextMustBeANumber) {
  EXPECT_EQ(ToNumber(" 12.7 "), 12.7);
  EXPECT_EQ(ToNumber("-0.5"), -0.5);
  for (const char* bad : {"", "abc", "12abc", "1 2", "-", "."}) {
    EXPECT_EQ(ErrorNumber([&] { ToNumber(bad); }), kErrTypeMismatch) << bad;
  }
}

// Ties to even, Floor down; a value beyond the type is an overflow, never a wrapped number. Around
// the ends of 64 bits: 9223372036854775807 reads as 2^63, which no 64-bit integer holds (a
// TrackData.txt altitude found by the fuzzer).
TEST(RoundToInt, TiesGoToEvenFloorGoesDownAndOverflowIsReported) {
  const std::pair<double, int16_t> rows[] = {{2.5, 2},      {3.5, 4},          {-0.5, 0},          {-1.5, -2},
                                             {101.6, 102}, {32767.4, 32767}, {-32768.5, -32768}};
  for (const auto& [v, want] : rows) EXPECT_EQ(RoundToInt16(v), want) << v;
  EXPECT_EQ(RoundToInt32(2147483647.0), 2147483647);
  const std::pair<double, int16_t> floors[] = {{12.7, 12}, {-0.5, -1}, {-32768.0, -32768}};
  for (const auto& [v, want] : floors) EXPECT_EQ(FloorToInt16(v), want) << v;
  for (double v : {32768.0, -32768.5}) EXPECT_EQ(ErrorNumber([&] { FloorToInt16(v); }), kErrOverflow) << v;
  for (double v : {32767.5, -32769.0, 1e10, std::nan("")}) {
    EXPECT_EQ(ErrorNumber([&] { RoundToInt16(v); }), kErrOverflow) << v;
  }
  for (double v : {2147483647.5, -3e9, 1e20}) {
    EXPECT_EQ(ErrorNumber([&] { RoundToInt32(v); }), kErrOverflow) << v;
    EXPECT_EQ(RoundToInt32Or(v, -1), -1) << v;
  }
  for (double v : {9223372036854775807.0, 9223372036854775808.0, -9223372036854775808.0, -9.3e18, 1.8e19}) {
    EXPECT_EQ(ErrorNumber([&] { RoundToInt32(v); }), kErrOverflow) << v;
    EXPECT_EQ(RoundToInt32Or(v, 7), 7) << v;
    EXPECT_EQ(ErrorNumber([&] { RoundToInt16(v); }), kErrOverflow) << v;
  }
}

// Half away from zero at the last kept digit, no sign on a zero, every integer digit of a huge
// value (a speed field can hold one); halves take the digit rule, other values plain arithmetic.
TEST(FormatPattern, EveryPatternInUse) {
  struct Case {
    double v;
    const char* pattern;
    std::string want;
  } rows[] = {
      {7.6, "0", "8"},           {67.2, "0", "67"},           {2.5, "0", "3"},             {-2.5, "0", "-3"},
      {12.34, "0.0", "12.3"},    {0.15, "0.0", "0.2"},        {18.52, "0.0", "18.5"},      {3.14159, "0.00", "3.14"},
      {1.005, "0.00", "1.01"},   {7.6, "000", "008"},         {1234.5, "000", "1235"},     {12, "0000", "0012"},
      {0.04, "000.0", "000.0"},  {0.05, "000.0", "000.1"},    {0, "0.0", "0.0"},           {0, ".000000", ".000000"},
      {-0.04, "0.0", "0.0"},     {-0.06, "0.0", "-0.1"},      {9.96, "0.0", "10.0"},       {999.96, "000.0", "1000.0"},
      {0.0004, "0.000", "0.000"}, {0.0005, "0.000", "0.001"}, {0.4, "0", "0"},             {0.5, "0", "1"},
      {5.25, "000.0", "005.3"},  {5.26, "000.0", "005.3"},    {123456.7, "0", "123457"},   {0.25, ".000000", ".250000"},
      {0.000123, "0.000000", "0.000123"},          {39155.5, ".000000", "39155.500000"},
      {1.11198920000001, "0.0000000", "1.1119892"}, {-45.502056666, "0.00000000", "-45.50205667"},
      {-45.5, "0.000000000000", "-45.500000000000"}, {45.123456789012345, "0.000000000000", "45.123456789012"},
      {1e20, "0", "100000000000000000000"},        {1e64, "0.0", "1" + std::string(64, '0') + ".0"},
  };
  for (const auto& c : rows) EXPECT_EQ(FormatPattern(c.v, c.pattern), c.want) << c.v << " " << c.pattern;
  EXPECT_EQ(FormatPattern(-1.5e300, "0").size(), 302u);
  EXPECT_EQ(FormatPattern(1.7976931348623157e308, "0").substr(0, 15), "179769313486232");
}

TEST(DoubleToText, GeneralFormOf15SignificantDigits) {
  const std::pair<double, const char*> rows[] = {
      {45.1, "45.1"},       {-75.2, "-75.2"},  {1000, "1000"},  {0.0001, "0.0001"},     {0.00001, "0.00001"},
      {0, "0"},             {-0.0, "0"},       {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},          {123456789012345.0, "123456789012345"}, {1e15, "1E+15"},
      {-1.5e-20, "-1.5E-20"}, {160, "160"},    {-45.50205667, "-45.50205667"},         {20 * 67.0, "1340"}};
  for (const auto& [v, want] : rows) EXPECT_EQ(DoubleToText(v), want) << want;
}

// The general form by another road: the C library's 15 significant digits, trailing zeros
// dropped, plain from 1e-15 to below 1e15.
std::string ReferenceGeneralForm(double v) {
  if (v == 0) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", v);  // d.dddddddddddddde±x
  std::string text(buf);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  const int exponent = std::stoi(text.substr(e + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  if (exponent >= 15 || exponent < -15) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return out + tail;
  }
  if (exponent < 0) return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  const auto integerDigits = static_cast<std::size_t>(exponent + 1);
  if (digits.size() <= integerDigits) return out + digits + std::string(integerDigits - digits.size(), '0');
  return out + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

// Values of few decimals (the rounded coordinates and day numbers) take a quick path; it must
// write what the general conversion writes, next to it and on every other value.
TEST(DoubleToText, AgreesWithTheLibraryOnShortDecimalsAndOthers) {
  std::mt19937_64 random(20261207);
  std::uniform_int_distribution<long long> whole(-999'999'999'999'999, 999'999'999'999'999);
  std::uniform_int_distribution<int> places(0, 9);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> magnitude(-17, 17);
  for (int i = 0; i < 300000; ++i) {
    double v = 0;
    switch (i % 4) {
      case 0: v = static_cast<double>(whole(random) % 1'000'000'000'000LL) / std::pow(10.0, places(random)); break;
      case 1: v = RoundAtDecimals(unit(random) * 180, 6); break;
      case 2: v = RoundAtDecimals(39000 + unit(random) * 20000, 6); break;
      default: v = unit(random) * std::pow(10.0, magnitude(random)); break;
    }
    ASSERT_EQ(DoubleToText(v), ReferenceGeneralForm(v)) << std::hexfloat << v;
  }
  for (const double v : {0.000001, -0.000001, 0.0000005, 999999999.999999, 1e9, -1e9 + 0.5, 0.1, 45.4215, -75.6972,
                         39155.5, 1e15 / 1e6, 123456789.123456}) {
    EXPECT_EQ(DoubleToText(v), ReferenceGeneralForm(v)) << std::hexfloat << v;
  }
}

// Writing a value rounded at six decimals straight from the rounding must give what rounding to a
// double and writing that gives, near halves and far from them, small and large.
TEST(AppendRoundedAtSix, WritesWhatRoundingAndWritingGive) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> magnitude(-9, 16);
  std::vector<double> values = {0.0,     -0.0,     0.0000004, -0.0000005, 0.0000005, 45.4215, -75.6972,
                                39155.3333333333, 1e12, 1e13, -1e20, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (int i = 0; i < 300000; ++i) {
    double v = unit(random) * std::pow(10.0, magnitude(random));
    if (i % 3 == 1) v = (std::floor(v * 1e6) + 0.5) / 1e6;  // a half at the seventh decimal, as near as a double gets
    values.push_back(v);
  }
  for (const double v : values) {
    std::string direct, viaDouble;
    AppendRoundedAtSix(direct, v);
    AppendDouble(viaDouble, RoundAtDecimals(v, 6));
    ASSERT_EQ(direct, viaDouble) << std::hexfloat << v;
  }
}

TEST(Hex2, TwoUpperCaseDigitsClamped) {
  const std::pair<int, const char*> rows[] = {{255, "FF"}, {10, "0A"}, {0, "00"}, {171, "AB"}, {300, "FF"}, {-3, "00"}};
  for (const auto& [v, want] : rows) EXPECT_EQ(Hex2(v), want) << v;
}

TEST(RoundAtDecimals, MatchesTheFormattedValue) {
  EXPECT_EQ(RoundAtDecimals(1.11198920004, 7), 1.1119892);
  EXPECT_EQ(RoundAtDecimals(66.7, 0), 67);
  EXPECT_EQ(RoundAtDecimals(-66.5, 0), -67);
}

// An independent model of the rounding rule: 15 significant digits (printf, correctly rounded),
// then half up at the last kept decimal, as text.
std::string ReferencePattern(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 14);
  const int exponent = std::atoi(buf + 17);
  const int keep = exponent + decimals + 1;
  std::string kept;  // the rounded magnitude times 10^decimals, as digits
  if (keep > 0) {
    kept = digits.substr(0, static_cast<std::size_t>(keep < 15 ? keep : 15));
    while (static_cast<int>(kept.size()) < keep) kept += '0';
    if (keep < 15 && digits[static_cast<std::size_t>(keep)] >= '5') {
      int k = static_cast<int>(kept.size()) - 1;
      while (k >= 0 && kept[static_cast<std::size_t>(k)] == '9') kept[static_cast<std::size_t>(k--)] = '0';
      if (k >= 0) ++kept[static_cast<std::size_t>(k)];
      else kept.insert(kept.begin(), '1');
    }
  } else if (keep == 0 && digits[0] >= '5') {
    kept = "1";
  }
  kept.erase(0, kept.find_first_not_of('0') == std::string::npos ? kept.size() : kept.find_first_not_of('0'));
  while (static_cast<int>(kept.size()) <= decimals) kept.insert(kept.begin(), '0');
  std::string out = (std::signbit(v) && kept.find_first_not_of('0') != std::string::npos) ? "-" : "";
  out += kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
  if (decimals > 0) out += "." + kept.substr(kept.size() - static_cast<std::size_t>(decimals));
  return out;
}

// The quick arithmetic path and the digit path must agree everywhere, near halves above all.
TEST(RoundAtDecimals, AgreesWithTheDigitRuleOnRandomAndHalfwayValues) {
  std::mt19937_64 random(20261207);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> magnitude(-8, 14);
  std::uniform_int_distribution<int> places(0, 8);
  for (int i = 0; i < 200000; ++i) {
    const int d = places(random);
    double v = unit(random) * std::pow(10.0, magnitude(random));
    if (i % 3 == 0) v = (std::floor(v) + 0.5) / std::pow(10.0, d);              // exact-looking halves
    if (i % 3 == 1) v = (std::floor(v * 1e3) + 0.5) / std::pow(10.0, d) + 1e-13;  // just above a half
    if (i % 3 == 2 && i % 2 == 1) {  // within a few units of the 15th digit of a half, either side
      const double x = std::floor(v) + 0.5;
      const double unit15 = std::pow(10.0, std::floor(std::log10(x)) - 14);
      v = (x + (i % 7 - 3) * unit15 * (i % 5 + 1) * 0.3) / std::pow(10.0, d);
    }
    if (i % 2 == 0) v = -v;
    const std::string expected = ReferencePattern(v, d);
    std::string text;
    AppendPattern(text, v, 1, d);
    ASSERT_EQ(text, expected) << "v=" << v << " decimals=" << d;
    ASSERT_EQ(RoundAtDecimals(v, d), std::strtod(expected.c_str(), nullptr)) << "v=" << v << " decimals=" << d;
  }
}

// Short decimals take a quick path; every one must read as the C library reads it.
TEST(Val, ShortDecimalsReadAsTheLibraryReadsThem) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> length(1, 17);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int i = 0; i < 200000; ++i) {
    std::string text = i % 2 ? "-" : "";
    const int n = length(random);
    const int point = std::uniform_int_distribution<int>(0, n)(random);
    for (int k = 0; k < n; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    ASSERT_EQ(Val(text), std::strtod(text.c_str(), nullptr)) << text;
  }
}

}  // namespace
}  // namespace molvar
