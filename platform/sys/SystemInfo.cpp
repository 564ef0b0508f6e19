/*
 * Answers questions about the user, the machine and the running program by asking the system at
 * each call. Failure shows in the result as an empty string, zero or false. MakeGuidText draws on
 * FillRandomBytes, and GetProgramFolder cuts its answer from GetProgramFilePath.
 */
#include "platform/sys/SystemInfo.h"

#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

AnsiString GetLogonUserName() {
    // The password entry goes before the environment, whose variables can be set to anything.
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr) {
        return AnsiString(entry->pw_name);
    }
    for (const char* name : {"USER", "LOGNAME"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return AnsiString(value);
    }
    return AnsiString();
}

bool FillRandomBytes(void* buffer, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t got = 0;
    while (got < count) {
        // getrandom may deliver fewer bytes than asked for, so each round requests the rest; a
        // call interrupted by a signal is repeated.
        const ssize_t n = getrandom(bytes + got, count - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

AnsiString MakeGuidText() {
    unsigned char bytes[16];
    if (!FillRandomBytes(bytes, sizeof bytes)) return AnsiString();
    // Only the upper bits are fixed: 0xA7 becomes 0x47 here, and 0xFF becomes 0xBF in byte 8.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
    // 32 hex digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return AnsiString(text);
}

Int64 GetTotalPhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<Int64>(pages) * pageSize;
}

AnsiString GetProgramFilePath() {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? AnsiString(buffer, static_cast<size_t>(length)) : AnsiString();
}

AnsiString GetProgramFolder() {
    const AnsiString path = GetProgramFilePath();
    const auto slash = path.rfind(PathDelim);
    if (slash == AnsiString::npos) return AnsiString();
    // "/opt/x/tool" gives "/opt/x", while "/tool" gives "/" instead of an empty string.
    return slash == 0 ? AnsiString("/") : path.substr(0, slash);
}
