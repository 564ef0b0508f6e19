// Builds the installer: the bare installer program followed by its payload
// (installer/PayloadFormat.h), the files given as NAME=PATH, each with its
// last-write time in local time, rounded down to two seconds.
//
//   qrv_pack BARE OUTPUT LEVEL NAME=PATH|@LIST...
//
// @LIST names a file of NAME=PATH lines, for the files a build step made
// and listed itself (the clip library's pictures).
// LEVEL is the zlib level (1 keeps the build quick). The output is written
// to a temporary file and renamed, so a failed run leaves no half installer.

#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "installer/PayloadFormat.h"

namespace {

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Days from 1970-01-01 of a civil date.
long DaysFromCivil(long y, long m, long d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// A local time as a TDateTime: days since 1899-12-30 and the day's fraction.
double LocalDateTime(std::time_t t) {
    t -= t % 2;
    std::tm local{};
    localtime_r(&t, &local);
    const long days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) - DaysFromCivil(1899, 12, 30);
    return double(days) + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: qrv_pack BARE OUTPUT LEVEL NAME=PATH|@LIST...\n");
        return 2;
    }
    std::string program;
    if (!ReadFile(argv[1], program)) {
        std::fprintf(stderr, "qrv_pack: cannot read %s\n", argv[1]);
        return 1;
    }
    const int level = std::atoi(argv[3]);
    std::vector<std::string> entries;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty() || arg[0] != '@') {
            entries.push_back(arg);
            continue;
        }
        std::ifstream list(arg.substr(1));
        if (!list) {
            std::fprintf(stderr, "qrv_pack: cannot read %s\n", arg.c_str() + 1);
            return 1;
        }
        for (std::string line; std::getline(list, line);)
            if (!line.empty()) entries.push_back(line);
    }
    std::string records;
    for (const std::string& arg : entries) {
        const auto eq = arg.find('=');
        if (eq == std::string::npos || eq == 0 || eq > 255) {
            std::fprintf(stderr, "qrv_pack: bad entry %s\n", arg.c_str());
            return 2;
        }
        const std::string name = arg.substr(0, eq), path = arg.substr(eq + 1);
        std::string bytes;
        struct stat st {};
        if (!ReadFile(path, bytes) || ::stat(path.c_str(), &st) != 0 || bytes.size() > 0xFFFFFFFFu) {
            std::fprintf(stderr, "qrv_pack: cannot read %s\n", path.c_str());
            return 1;
        }
        const double date = LocalDateTime(st.st_mtime);
        unsigned char head[13];
        head[0] = static_cast<unsigned char>(name.size());
        records.append(reinterpret_cast<const char*>(head), 1);
        records += name;
        std::memcpy(head, &date, 8);
        qrv::payload::PutUint32(head + 8, static_cast<std::uint32_t>(bytes.size()));
        records.append(reinterpret_cast<const char*>(head), 12);
        records += bytes;
    }
    if (records.size() > 0xFFFFFFFFu) {
        std::fprintf(stderr, "qrv_pack: payload too large\n");
        return 1;
    }
    uLongf packedSize = compressBound(uLong(records.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(records.data()), uLong(records.size()),
                  level) != Z_OK) {
        std::fprintf(stderr, "qrv_pack: compression failed\n");
        return 1;
    }
    packed.resize(packedSize);
    qrv::payload::TTrailer trailer;
    trailer.PackedSize = static_cast<std::uint32_t>(packed.size());
    trailer.PackedCrc = static_cast<std::uint32_t>(crc32(0, packed.data(), uInt(packed.size())));
    trailer.InflatedSize = static_cast<std::uint32_t>(records.size());
    unsigned char raw[qrv::payload::TrailerSize];
    qrv::payload::EncodeTrailer(trailer, raw);

    const std::string output = argv[2], temp = output + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(program.data(), std::streamsize(program.size()));
        out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        out.write(reinterpret_cast<const char*>(raw), sizeof raw);
        out.flush();
        if (!out) {
            std::fprintf(stderr, "qrv_pack: cannot write %s\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    ::chmod(temp.c_str(), 0755);
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "qrv_pack: cannot write %s\n", output.c_str());
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
