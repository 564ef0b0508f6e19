#include "platform/gui/GuiModule.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/gui/module/GuiModuleEntries.h"
#include "platform/sys/DynamicLibrary.h"
#include "platform/sys/SystemInfo.h"

namespace {

using qrv::gui::TGuiModuleEntries;

struct TLoadedModule {
    const TGuiModuleEntries* Entries = nullptr;
    AnsiString Error;
};

TLoadedModule LoadModule() {
    TLoadedModule result;
    const AnsiString folder = GetProgramFolder();
    if (folder.empty()) {
        result.Error = GuiModuleFileName;
        result.Error += ": the program's folder is not known";
        return result;
    }
    const AnsiString path = folder + (folder.back() == PathDelim ? "" : "/") + GuiModuleFileName;
    std::unique_ptr<TDynamicLibrary> library = TDynamicLibrary::Load(path);
    if (library == nullptr) {
        result.Error = TDynamicLibrary::LoadError();
        return result;
    }
    const auto entryPoint = library->Function<qrv::gui::TGuiModuleEntryPoint>(qrv::gui::GuiModuleEntryPoint);
    const TGuiModuleEntries* entries = entryPoint != nullptr ? entryPoint() : nullptr;
    if (entries == nullptr || entries->Size != sizeof(TGuiModuleEntries)) {
        result.Error = path + ": not the window layer of this build";
        return result;
    }
    // The module stays loaded until the process ends: windows and the
    // toolkit's objects are still torn down through it as the process exits.
    library.release();
    result.Entries = entries;
    return result;
}

const TLoadedModule& LoadedModule() {
    static const TLoadedModule loaded = LoadModule();
    return loaded;
}

}  // namespace

bool LoadGuiModule(AnsiString& error) {
    const TLoadedModule& loaded = LoadedModule();
    error = loaded.Error;
    return loaded.Entries != nullptr;
}

namespace qrv::gui {

const TGuiModuleEntries& GuiModuleEntries() {
    const TLoadedModule& loaded = LoadedModule();
    if (loaded.Entries == nullptr) {
        // Nothing of the window layer can run: the process ends at once,
        // without the teardown, which would call into the module again.
        std::fprintf(stderr, "%s: the window layer cannot be loaded: %s\n", program_invocation_short_name,
                     loaded.Error.c_str());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    return *loaded.Entries;
}

}  // namespace qrv::gui
