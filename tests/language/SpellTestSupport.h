#pragma once
// Files for the spelling tests: whole files written and read back.

#include <fstream>
#include <sstream>

#include "platform/rtl/SafeFileStream.h"
#include "platform/rtl/SysTypes.h"

namespace qrv::test {

inline void WriteText(const AnsiString& path, const AnsiString& text) {
    TSafeFileStream::WriteFile(path, text.data(), text.size());
}

inline AnsiString ReadText(const AnsiString& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace qrv::test
