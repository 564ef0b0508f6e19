#pragma once
// Files for the save command and backup tests: whole-file reads and writes
// and last-write times set in local time.

#include <sys/time.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

namespace qrv::test {

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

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
