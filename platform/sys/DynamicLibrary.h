#pragma once
// Optional libraries loaded while the program runs. A library that is not
// installed turns its feature off: loading answers nullptr and reports
// nothing; LoadError gives the system's reason for a caller that tells.

#include <memory>

#include "platform/rtl/SysTypes.h"

class TDynamicLibrary {
public:
    // Loads a library by file name (searched the system's way) or path.
    static std::unique_ptr<TDynamicLibrary> Load(const AnsiString& name);
    // Why the calling thread's last failed Load failed (the loader's words).
    static AnsiString LoadError();

    ~TDynamicLibrary();
    TDynamicLibrary(const TDynamicLibrary&) = delete;
    TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

    // The address of an exported symbol; nullptr when it has none of that name.
    void* Symbol(const char* name) const;

    // The symbol as a function pointer of type F.
    template <class F>
    F Function(const char* name) const {
        return reinterpret_cast<F>(Symbol(name));
    }

private:
    explicit TDynamicLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};
