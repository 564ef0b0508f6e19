#pragma once
// TDateTime: a point in time as days since 1899-12-30 00:00 in a double;
// the fraction is the time of day. Before that day the whole part counts
// the days backwards and the fraction still runs forward from midnight
// (-1.25 is 1899-12-29 06:00).

#include <ctime>

#include "platform/rtl/SysTypes.h"

using TDateTime = double;

bool IsLeapYear(Word year);

// Years 1 to 9999. EncodeDate and EncodeTime raise EConvertError on an
// impossible date or time.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
TDateTime EncodeDate(Word year, Word month, Word day);
bool TryEncodeTime(Word hour, Word minute, Word second, Word msec, TDateTime& time);
TDateTime EncodeTime(Word hour, Word minute, Word second, Word msec);

// Values outside years 1 to 9999 decode as 0 in every part.
void DecodeDate(TDateTime dateTime, Word& year, Word& month, Word& day);
// The time of day, rounded to the nearest millisecond.
void DecodeTime(TDateTime dateTime, Word& hour, Word& minute, Word& second, Word& msec);
// 1 for Sunday ... 7 for Saturday.
Word DayOfWeek(TDateTime dateTime);

// The local date and time, the local date alone, the time of day alone.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Seconds since 1970-01-01 00:00 UTC as the local date and time, and back.
TDateTime UnixToDateTime(std::time_t seconds);
std::time_t DateTimeToUnix(TDateTime dateTime);
