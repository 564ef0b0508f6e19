#pragma once
// Files for the save command and backup tests: whole-file reads and writes
// (from the sandbox's support) and last-write times set in local time.

#include <sys/time.h>

#include <ctime>
#include <string>

#include "tests/common/Sandbox.h"

namespace qrv::test {

// Sets the file's last-write time to a local date and time.
inline void SetLocalWriteTime(const std::string& path, int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    const timeval times[2] = {{t, 0}, {t, 0}};
    utimes(path.c_str(), times);
}

}  // namespace qrv::test
