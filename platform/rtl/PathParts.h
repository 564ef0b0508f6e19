#pragma once
// The parts of a "/"-separated path, taken from its text (nothing is
// looked up on disk).

#include "platform/rtl/SysTypes.h"

// The name after the last "/", the whole path when it has none.
inline AnsiString PathFileName(const AnsiString& path) {
    const auto slash = path.rfind(PathDelim);
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// The folder part with its trailing "/", empty when the path has none.
inline AnsiString PathFolderWithSlash(const AnsiString& path) {
    const auto slash = path.rfind(PathDelim);
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

// The folder that holds the path, named the way dirname names it: "."
// when the path has no "/", "/" for a name in the root.
inline AnsiString PathParentFolder(const AnsiString& path) {
    const auto slash = path.rfind(PathDelim);
    if (slash == AnsiString::npos) return ".";
    if (slash == 0) return AnsiString(1, PathDelim);
    return path.substr(0, slash);
}

// The path without trailing "/"s, the root "/" kept as it is.
inline AnsiString PathWithoutFolderEnd(AnsiString path) {
    while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
    return path;
}
