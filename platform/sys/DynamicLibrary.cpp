#include "platform/sys/DynamicLibrary.h"

#include <dlfcn.h>

std::unique_ptr<TDynamicLibrary> TDynamicLibrary::Load(const AnsiString& name) {
    if (name.empty()) return nullptr;
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    return std::unique_ptr<TDynamicLibrary>(new TDynamicLibrary(handle));
}

TDynamicLibrary::~TDynamicLibrary() { dlclose(handle_); }

void* TDynamicLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }
