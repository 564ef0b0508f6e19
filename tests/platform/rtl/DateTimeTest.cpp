/*
 * Checks dates held as a double, with whole days counted from 1899-12-30 and the time of day as
 * the fraction. Encoding and decoding are tested against fixed pairs, then against each other and
 * the system clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

TEST(DateTime, DatesEncodeAsDaysSinceTheEpoch) {
    struct Case {
        Word year, month, day;
        double serial;
        Word dayOfWeek;
    };
    // Weekdays run from 1 for Sunday to 7 for Saturday, also for negative day numbers. 1900-03-01
    // is day 61, since 1900-01-01 is day 2 and January and February add 31 + 28: 1900 was no leap
    // year.
    const Case cases[] = {
        {1899, 12, 30, 0, 7},      {1899, 12, 31, 1, 1},      {1900, 1, 1, 2, 2},
        {1900, 3, 1, 61, 5},       {2000, 2, 29, 36585, 3},   {2024, 12, 25, 45651, 4},
        {1800, 1, 1, -36522, 4},   {1, 1, 1, -693593, 2},     {9999, 12, 31, 2958465, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial) << c.year << "-" << c.month << "-" << c.day;
        Word y = 0, m = 0, d = 0;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
        EXPECT_EQ(DayOfWeek(c.serial), c.dayOfWeek) << c.serial;
    }
}

TEST(DateTime, ImpossibleDatesAndTimesAreRefused) {
    TDateTime value = 0;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, value));
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29, value));
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, value));
    EXPECT_FALSE(TryEncodeDate(2024, 13, 1, value));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, value));
    EXPECT_FALSE(TryEncodeDate(2024, 4, 31, value));
    EXPECT_THROW(EncodeDate(2024, 0, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    Word y = 1, m = 1, d = 1;
    // Decoding a day number far beyond the year 9999 gives year 0 instead of raising.
    DecodeDate(1e9, y, m, d);
    EXPECT_EQ(y, 0);
}

TEST(DateTime, TimesAreTheFraction) {
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    struct Case {
        double value;
        Word hour, minute, second, msec;
    };
    // In -1.25 the whole part is day -1, which is 1899-12-29, and the fraction 0.25 means 06:00 on
    // that day, not 18:00.
    const Case cases[] = {
        {EncodeDate(2024, 1, 2) + EncodeTime(13, 45, 30, 250), 13, 45, 30, 250},
        {0.999999999, 0, 0, 0, 0},        // rounds to the next midnight
        {-1.25, 6, 0, 0, 0},              // before the epoch the fraction still counts forward
        {-1.75, 18, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Word h, n, s, ms;
        DecodeTime(c.value, h, n, s, ms);
        EXPECT_EQ(h, c.hour) << c.value;
        EXPECT_EQ(n, c.minute);
        EXPECT_EQ(s, c.second);
        EXPECT_EQ(ms, c.msec);
    }
    Word y, m, d;
    // The value is less than a millisecond short of midnight. Date and time must round alike, or
    // the result would be midnight of the wrong day.
    DecodeDate(0.999999999, y, m, d);
    EXPECT_EQ(d, 31);  // 1899-12-31: the rounded time carried into the date
    DecodeDate(-1.25, y, m, d);
    EXPECT_EQ(d, 29);
}

TEST(DateTime, NowAndUnixTimeAgreeWithTheSystemClock) {
    const std::time_t before = std::time(nullptr);
    const TDateTime now = Now();
    const std::time_t after = std::time(nullptr);
    // The clock is read on both sides of Now, and one second of slack covers rounding.
    EXPECT_GE(DateTimeToUnix(now), before - 1);
    EXPECT_LE(DateTimeToUnix(now), after + 1);
    EXPECT_EQ(Date(), std::floor(Date()));
    EXPECT_NEAR(Date(), now, 1.0);
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
    const std::time_t t = 1700000000;
    // Most seconds have no exact form as a fraction of a day, so the way back must land on the
    // same whole second.
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(t)), t);
}
