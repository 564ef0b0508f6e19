/*
 * Ties a dlopen handle to the life of a TDynamicLibrary object and keeps the reason for a failed
 * load per thread.
 */
#include "platform/sys/DynamicLibrary.h"

#include <dlfcn.h>

namespace {

thread_local AnsiString lastLibraryLoadError;

}  // namespace

std::unique_ptr<TDynamicLibrary> TDynamicLibrary::Load(const AnsiString& name) {
    if (name.empty()) {
        lastLibraryLoadError = "no library named";
        return nullptr;
    }
    // RTLD_NOW makes unresolved functions fail here and not at their first call.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        lastLibraryLoadError = why != nullptr ? why : name + ": cannot be loaded";
        return nullptr;
    }
    return std::unique_ptr<TDynamicLibrary>(new TDynamicLibrary(handle));
}

AnsiString TDynamicLibrary::LoadError() { return lastLibraryLoadError; }

// Pointers obtained from Symbol must not be used after this.
TDynamicLibrary::~TDynamicLibrary() { dlclose(handle_); }

void* TDynamicLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }
