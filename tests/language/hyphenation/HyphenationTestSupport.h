#pragma once
// Where the build put "Hyphenation.dat": beside the programs, one folder
// above the test programs.

#include <unistd.h>

#include <array>
#include <string>

namespace qrv::test {

inline std::string BuiltHyphenationDataPath() {
    std::array<char, 4096> exe{};
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    const std::string path(exe.data(), n > 0 ? std::size_t(n) : 0);
    return path.substr(0, path.find_last_of('/')) + "/../Hyphenation.dat";
}

}  // namespace qrv::test
