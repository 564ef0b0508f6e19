#pragma once
// The program's own resources: the files under resources/<TYPE>/<NAME>.<ext>
// linked into every program, found by name and type (letter case ignored).

#include <cstddef>

#include "platform/rtl/Exceptions.h"

// A resource's bytes; they live as long as the program.
struct TResourceData {
    const Byte* Data = nullptr;
    std::size_t Size = 0;
};

// Raised for a resource the program does not carry: "Resource NAME not found".
class EResNotFound : public Exception {
public:
    explicit EResNotFound(const AnsiString& name) : Exception("Resource " + name + " not found") {}
};

// False when there is no such resource.
bool FindProgramResource(const AnsiString& name, const AnsiString& type, TResourceData& data);

// The resource, or EResNotFound.
TResourceData LoadProgramResource(const AnsiString& name, const AnsiString& type);
