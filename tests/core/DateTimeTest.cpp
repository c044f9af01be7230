/*
 * Checks the date-time layer against fixed expectations: whole seconds from civil fields and back,
 * the twelve-hour timestamp form the program writes, the layouts ParseDateTime accepts or rejects,
 * and the converters for Ozi day numbers, GPX ISO stamps, NMEA time and date fields and Garmin
 * records. Every converter takes a GMT offset in minutes that is added to the time it reads. Each
 * table row is checked on its own and streams its input, so a failure names the row.
 */
#include "core/DateTime.h"

#include <gtest/gtest.h>

#include "core/ErrorNumber.h"

namespace molvar {
namespace {

// Builds the seconds of a civil date through ToSeconds so that expectations read as dates; hour,
// minute and second default to zero, so At(2007, 3, 14) is midnight.
TimeSeconds At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return ToSeconds(CivilTime{y, mo, d, h, mi, s});
}

// One conversion row: input text, GMT offset in minutes and expected text, where an empty
// expectation means the input is rejected.
struct TextCase {
  std::string_view in;
  int gmt;
  std::string_view want;
};

// Midnight prints as 12:00:00 AM and noon as 12:00:00 PM; other hours print modulo 12 with a
// leading zero, so 13:05:09 becomes 01:05:09 PM.
TEST(Timestamp, TwelveHourClockAndCivilDays) {
  const std::pair<TimeSeconds, const char*> rows[] = {
      {At(2007, 3, 14, 13, 5, 9), "2007-03-14 01:05:09 PM"}, {At(2007, 3, 14), "2007-03-14 12:00:00 AM"},
      {At(2007, 3, 14, 12), "2007-03-14 12:00:00 PM"},       {At(2007, 3, 14, 11, 59, 59), "2007-03-14 11:59:59 AM"},
      {At(1899, 12, 30), "1899-12-30 12:00:00 AM"}};
  for (const auto& [t, want] : rows) EXPECT_EQ(FormatTimestamp(t), want);
  // The round trip must hold at century years, the 2000 leap day and both ends of the range,
  // 100-01-01 and 9999-12-31 23:59:59.
  for (TimeSeconds t : {At(1900, 2, 28, 23, 59, 59), At(1900, 3, 1), At(2000, 2, 29, 6), At(2100, 12, 31, 23),
                        At(100, 1, 1), At(9999, 12, 31, 23, 59, 59)}) {
    EXPECT_EQ(ToSeconds(ToCivil(t)), t);
  }
  EXPECT_EQ(At(1900, 3, 1) - At(1900, 2, 28), 86400);  // 1900 is no leap year
  // 2000 is divisible by 400 and so is a leap year: February 28 to March 1 spans two days.
  EXPECT_EQ(At(2000, 3, 1) - At(2000, 2, 28), 2 * 86400);
}

TEST(ParseDateTime, EveryFormReadAndRejected) {
  const TimeSeconds noon = At(2007, 3, 14, 12), gmt1345 = At(2007, 3, 14, 13, 45, 12);
  // Twelve-hour text with either case of AM/PM, 24-hour text, month names, and both 3/14/2007 and
  // 14/3/2007 read as March 14; a bare time lands on 1899-12-30, and an offset is subtracted to
  // reach GMT, so 00:30+0100 becomes 23:30 the day before.
  const std::pair<const char*, TimeSeconds> rows[] = {
      {"2007-03-14 12:00:00 PM", noon}, {"2007-03-14 12:00:00 AM", At(2007, 3, 14)},
      {"2007-03-14 01:05:09 pm", At(2007, 3, 14, 13, 5, 9)}, {"2007-03-14 12:00:00", noon},
      {"2007-03-14 23:59:59", At(2007, 3, 14, 23, 59, 59)}, {"1-Jan-1900 00:00:00", At(1900, 1, 1)},
      {"1989 Dec 31 00:00:00", At(1989, 12, 31)}, {"Dec 31 1989", At(1989, 12, 31)},
      {"3/14/2007 12:00:00", noon}, {"14/3/2007", At(2007, 3, 14)}, {"2007/03/14", At(2007, 3, 14)},
      {"2007-03-14", At(2007, 3, 14)}, {"12:30:00", At(1899, 12, 30, 12, 30)}, {"2007-03-14T13:45:12Z", gmt1345},
      // ISO fractions and offsets become GMT.
      {"2007-03-14T13:45:12.250Z", gmt1345}, {"2007-03-14T15:45:12+02:00", gmt1345},
      {"2007-03-14T08:45:12-05:00", gmt1345}, {"2007-03-14T00:30:00+0100", At(2007, 3, 13, 23, 30)}};
  for (const auto& [text, want] : rows) EXPECT_EQ(ParseDateTime(text), want) << text;
  // Out-of-range month, February 30, hour 25, minute 60, 13 with PM, an unknown meridian, a
  // five-digit year and trailing words must all fail rather than be clamped or cut short.
  for (const char* bad : {"", "   ", "abc", "2007-13-01", "2007-02-30", "2007-03-14 25:00:00", "2007-03-14 12:60:00",
                          "13:00:00 PM", "2007-03-14 12:00:00 XM", "99999-01-01", "2007-03-14 12:00:00 trailing",
                          "\xff\xfe\x01"}) {
    EXPECT_FALSE(ParseDateTime(bad).has_value()) << bad;
  }
  // ErrorNumber gives 0 when nothing is thrown, so a call that quietly succeeds fails this check
  // as well.
  EXPECT_EQ(testing::ErrorNumber([] { ParseDateTimeOrThrow("nonsense"); }), kErrTypeMismatch);
}

TEST(SecondsBetween, SignedWholeSeconds) {
  // The result is the second time minus the first, so swapping the arguments flips the sign.
  EXPECT_EQ(SecondsBetween("2007-03-14 12:00:00 PM", "2007-03-14 12:01:00 PM"), 60);
  EXPECT_EQ(SecondsBetween("2007-03-14 12:01:00 PM", "2007-03-14 12:00:00 PM"), -60);
  // 11:59:59 PM to 12:00:00 AM the next day is one second, which checks that the meridian is read
  // as a day crossing.
  EXPECT_EQ(SecondsBetween("2007-03-14 11:59:59 PM", "2007-03-15 12:00:00 AM"), 1);
  EXPECT_THROW(SecondsBetween("x", "2007-03-14"), RuntimeError);
}

TEST(GmtMinutes, NearestMinuteTiesToEven) {
  // Hours times 60, rounded to the nearest minute with ties to even: 1.5/60 h is 1.5 min and gives
  // 2, 2.5/60 h is 2.5 min and also gives 2, -2.5 min gives -2, and 9.75 h gives 585.
  const std::pair<double, int> rows[] = {{5.5, 330},       {-4, -240},        {1.5 / 60, 2}, {2.5 / 60, 2},
                                         {-2.5 / 60, -2}, {0, 0},            {9.75, 585}};
  for (const auto& [hours, minutes] : rows) EXPECT_EQ(GmtMinutesFromHours(hours), minutes) << hours;
}

TEST(OziDates, DayNumbersToText) {
  // The whole part counts days and the fraction is the time of day, so 39155.5 is noon on
  // 2007-03-14; an offset of -300 moves 39155.0 back to 7 PM the day before. Since day 2 is
  // 1900-01-01 in the next test, day 0 is 1899-12-30.
  const TextCase rows[] = {
      {"39155.5", 0, "2007-03-14 12:00:00 PM"}, {"39155.5000000", 60, "2007-03-14 01:00:00 PM"},
      {"39155.0", -300, "2007-03-13 07:00:00 PM"}, {"39155", 0, "2007-03-14 12:00:00 AM"}, {"", 0, ""},
      // A fraction with a huge exponent is no time of day; converting its seconds was undefined.
      {"39155.4e44", 0, ""}, {"-2.4e30", 0, ""}};
  for (const auto& c : rows) EXPECT_EQ(OziDateToText(c.in, c.gmt), c.want) << c.in;
}

// The day number keeps six decimals; the GMT form is the program's own form whatever form the
// stored text has.
TEST(OziDates, TextToDayNumberAndGmtForm) {
  // Each row converts a text at an offset to a GMT day number and to the program's text form,
  // where "none" marks a rejected text. 12:00:01 PM adds 1/86400 ≈ 0.0000116 day, which keeps six
  // decimals as 39155.500012. Hour 00 with AM or PM reads as 12, 13 with PM is rejected, and
  // spaces at either end are trimmed.
  struct Case {
    std::string_view in;
    int gmt;
    double day;  // 0: not checked
    std::string_view gmtForm;
  } rows[] = {
      {"1900-01-01 00:00:00", 0, 2.0, "1900-01-01 12:00:00 AM"},
      {"2007-03-14 01:00:00 PM", 60, 39155.5, "2007-03-14 12:00:00 PM"},
      {"2007-03-14 12:00:01 PM", 0, 39155.500012, "2007-03-14 12:00:01 PM"},
      {"2007-03-14 12:30:00 AM", 0, 0, "2007-03-14 12:30:00 AM"},
      {"2007-03-14 00:30:00 AM", 0, 0, "2007-03-14 12:30:00 AM"},
      {"2007-03-14 00:30:00 PM", 0, 0, "2007-03-14 12:30:00 PM"},
      {"2007-03-14 13:05:09", 0, 0, "2007-03-14 01:05:09 PM"},
      {"2007-03-14 00:00:00", 0, 0, "2007-03-14 12:00:00 AM"},
      {" 2007-03-14 01:05:09 PM", 0, 0, "2007-03-14 01:05:09 PM"},
      {"2007-03-14 01:05:09 PM ", 0, 0, "2007-03-14 01:05:09 PM"},
      {"14-Mar-2007 13:05:09", 0, 0, "2007-03-14 01:05:09 PM"},
      {"2007-03-14 01:05:09 PM", 60, 0, "2007-03-14 12:05:09 PM"},
      {"2007-03-14 13:05:09 PM", 0, 0, "none"}, {"2007-02-30 01:05:09 PM", 0, 0, "none"},
      {"", 0, 0, "none"}, {"not a time", 0, 0, "none"},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.in);
    const auto d = TextToOziDate(c.in, c.gmt);
    EXPECT_EQ(d ? d->gmtForm.view() : "none", c.gmtForm);
    if (d && c.day != 0) {
      // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the stored day number must
      // be the six-decimal value itself.
      EXPECT_DOUBLE_EQ(d->DayNumber(), c.day);
    }
  }
}

TEST(IsoTime, GpxTimesWithOffsetApplied) {
  // The stamp's own offset is removed first and the GMT minutes are then added: 15:45+02:00 is
  // 13:45 GMT, and +60 gives 02:45 PM; 23:30Z with +60 carries into the next day. Lowercase t and
  // z are accepted and fractions are dropped.
  const TextCase rows[] = {{"2007-03-14T13:45:12Z", -300, "2007-03-14 08:45:12 AM"},
                           {"2007-03-14t13:45:12z", 0, "2007-03-14 01:45:12 PM"},
                           {"2007-03-14T13:45:12.250Z", 0, "2007-03-14 01:45:12 PM"},
                           {"2007-03-14T15:45:12+02:00", 60, "2007-03-14 02:45:12 PM"},
                           {"2007-03-14T23:30:00Z", 60, "2007-03-15 12:30:00 AM"},
                           {"garbage", 0, ""}, {"", 0, ""}};
  for (const auto& c : rows) EXPECT_EQ(IsoTimeToTimestamp(c.in, c.gmt), c.want) << c.in;
}

// The time a GPX stamp carries is what the stamp reads back as, so the speed pass may take it
// instead of reading the text: every day of the range (at a time of day that moves through the
// clock) and every second of a day, first through the timestamp form, then through the GPX path
// with offsets that carry across midnight and the ends of the range.
TEST(IsoTime, StampSecondsAreWhatTheStampReadsBackAs) {
  const TimeSeconds first = At(100, 1, 1), last = At(9999, 12, 31, 23, 59, 59);
  for (TimeSeconds day = first; day <= last; day += 86400) {
    // Day index times 7919 modulo 86400 moves the time of day by 7919 s from one day to the next;
    // for day index 2 that is 15838 s, 04:23:58. ASSERT stops at the first of millions of checks
    // that fails.
    const TimeSeconds t = day + (day - first) / 86400 * 7919 % 86400;
    ASSERT_EQ(ParseDateTime(MakeTimestamp(t).view()), t) << MakeTimestamp(t).view();
  }
  // Every one of the 86400 seconds of 2000-02-29.
  for (TimeSeconds t = At(2000, 2, 29); t < At(2000, 3, 1); ++t) ASSERT_EQ(ParseDateTime(MakeTimestamp(t).view()), t);
  for (const char* text : {"2007-03-14T13:45:12Z", "2007-03-14T13:45:12.250Z", "2000-02-29T23:59:59Z",
                           "0100-01-01T00:00:00Z", "9999-12-31T23:59:59Z", "1900-02-28T12:00:00z"}) {
    // Offsets from -720 to 840 minutes push 0100-01-01 below or 9999-12-31 above the range, which
    // must empty the text and clear the seconds together.
    for (const int gmt : {-720, -300, 0, 1, 60, 840}) {
      const Stamp stamp = IsoTimeToStamp(text, gmt);
      EXPECT_EQ(stamp.text, IsoTimeToTimestamp(text, gmt));
      if (stamp.text.empty()) {
        EXPECT_FALSE(stamp.seconds) << text << " " << gmt;  // shifted out of the range
      }
      if (stamp.seconds) {
        EXPECT_EQ(stamp.seconds, ParseDateTime(stamp.text.view())) << text << " " << gmt;
      }
    }
  }
  // The plain Z layout, with or without a fraction, must fill in the seconds.
  EXPECT_TRUE(IsoTimeToStamp("2007-03-14T13:45:12Z", -300).seconds);
  EXPECT_TRUE(IsoTimeToStamp("2007-03-14T13:45:12.250Z", 0).seconds);
  // The other layouts go the general way, which reports no time: it is read from the text.
  for (const char* text : {"2007-03-14t13:45:12z", "2007-03-14T15:45:12+02:00", "garbage"}) {
    EXPECT_FALSE(IsoTimeToStamp(text, 0).seconds) << text;
  }
}

TEST(NmeaTime, FieldPairsDefaultsAndShifts) {
  // Time is hhmmss with any fraction dropped, and date is ddmmyy, so 140307 is 2007-03-14. Both
  // fields empty give 2006-01-01 midnight plus the offset, and a malformed field gives empty text.
  struct Case {
    const char* time;
    const char* date;
    int gmt;
    const char* want;
  } rows[] = {{"134512", "140307", 0, "2007-03-14 01:45:12 PM"}, {"134512.250", "140307", -300, "2007-03-14 08:45:12 AM"},
              {"", "", 0, "2006-01-01 12:00:00 AM"},             {"", "", 90, "2006-01-01 01:30:00 AM"},
              {"99", "140307", 0, ""},                           {"134512", "xx", 0, ""}};
  for (const auto& c : rows) EXPECT_EQ(NmeaTimeToTimestamp(c.time, c.date, c.gmt), c.want) << c.time << " " << c.date;
  // ShiftedTimestamp accepts 24-hour or twelve-hour text and always writes the twelve-hour form.
  const TextCase shifts[] = {{"2007-03-14 11:30:00 PM", 60, "2007-03-15 12:30:00 AM"},
                             {"2007-03-14 23:30:00", -60, "2007-03-14 10:30:00 PM"}, {"junk", 60, ""}};
  for (const auto& c : shifts) EXPECT_EQ(ShiftedTimestamp(c.in, c.gmt), c.want) << c.in;
}

TEST(GarminTime, SecondsFrom1989InLocalTime) {
  std::string record(20, '\0');
  record.replace(11, 4, "\x90\x5f\x01\x00", 4);  // 1 day + 1 hour = 90000 s, little-endian at 12..15
  // 90000 s giving 1990-01-01 01:00 puts second zero at 1989-12-31 00:00; an offset of -120 then
  // lands at 11 PM on that day.
  EXPECT_EQ(GarminRecordTime(record, 0), "1990-01-01 01:00:00 AM");
  EXPECT_EQ(GarminRecordTime(record, -120), "1989-12-31 11:00:00 PM");
  // A 14-byte record cannot hold bytes 12 to 15, so it throws instead of reading past the end.
  EXPECT_THROW(GarminRecordTime(std::string(14, '\0'), 0), RuntimeError);
}

TEST(ReadBytes, LittleEndianSignedAndBounds) {
  // The start is 1-based and the bytes are read little-endian; four bytes are signed, so all 0xff
  // reads as -1, while a single 0xff reads as 255.
  EXPECT_EQ(ReadBytesAsLong(std::string("\x01\x02\x03\x04", 4), 1, 4), 0x04030201);
  EXPECT_EQ(ReadBytesAsLong(std::string("\xff\xff\xff\xff", 4), 1, 4), -1);
  EXPECT_EQ(ReadBytesAsLong(std::string("\x00\x34\x12", 3), 2, 2), 0x1234);
  EXPECT_EQ(ReadBytesAsLong(std::string("\xff", 1), 1, 1), 255);
  // A read running past the end, or starting at 0, throws.
  EXPECT_THROW(ReadBytesAsLong(std::string("\x01\x02", 2), 2, 2), RuntimeError);
  EXPECT_THROW(ReadBytesAsLong(std::string("\x01\x02", 2), 0, 1), RuntimeError);
  EXPECT_FLOAT_EQ(ReadBytesAsSingle(std::string("\x00\x00\x80\x3f", 4), 1), 1.0f);
  EXPECT_THROW(ReadBytesAsSingle(std::string("\x00\x00\x80", 3), 1), RuntimeError);
}

}  // namespace
}  // namespace molvar
