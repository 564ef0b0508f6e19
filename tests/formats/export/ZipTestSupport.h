#pragma once
// Small file helpers shared by the zip and XML tests.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "formats/export/UnpackedZip.h"
#include "platform/rtl/FileStream.h"
#include "platform/sys/Files.h"

namespace qrv::test {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline unsigned GetU16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

inline unsigned long GetU32(const std::string& b, std::size_t at) {
    return GetU16(b, at) | static_cast<unsigned long>(GetU16(b, at + 2)) << 16;
}

inline void PutU32(std::string& b, std::size_t at, unsigned long v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// Reads an archive file with the program's reader.
inline std::unique_ptr<TUnpackedZip> OpenZip(const std::string& path, const std::string& base) {
    TFileStream file(path, fmOpenRead | fmShareDenyNone);
    return std::make_unique<TUnpackedZip>(file.Handle(), base);
}

// The bytes of the archive's entry whose path ends in suffix (unpacked
// below folder); empty when there is none.
inline std::string ReadZipEntry(const std::string& path, const std::string& suffix, const std::string& folder) {
    std::unique_ptr<TUnpackedZip> zip = OpenZip(path, folder);
    for (Integer i = 0; i < zip->Count(); ++i) {
        const std::string entry = zip->Strings(i);
        if (entry.size() < suffix.size() || entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        zip->ExtractFile(entry, AnsiString());
        return ReadBytes(entry);
    }
    return std::string();
}

// True when the system's unzip accepts the archive, or when there is no
// unzip to ask.
inline bool SystemUnzipAccepts(const std::string& path) {
    if (!FileExists("/usr/bin/unzip")) return true;
    const std::string command = "/usr/bin/unzip -tqq '" + path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace qrv::test
