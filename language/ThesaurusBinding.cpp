// Finding and binding the outside thesaurus library.

#include "language/ThesaurusBinding.h"

#include <filesystem>
#include <memory>

#include "foundation/system/FilesAndSystem.h"
#include "platform/sys/DynamicLibrary.h"
#include "platform/sys/Files.h"
#include "platform/rtl/TextCompare.h"

// Finds a thesaurus library on first demand, loads it and hands out its entry point.
// ThesaurusEntryPoint runs Bind once and afterwards returns the stored pointer, which may be null.
// Bind tries candidate folders and then the system's own search, and each attempt goes through
// LoadLibraryAt, which records the result in the shared globals.
const std::vector<AnsiString> ThesaurusLibraryNames = {"wweb32.so", "wweb32new.so"};

namespace {

// True once a search has run, even a failed one, so a null g_entry is not searched for again on
// each call.
bool g_bound = false;
TShowModalThesaurus g_entry = nullptr;
// Libraries stay loaded for the rest of the run: the entry point lives in
// one of them.
std::vector<std::unique_ptr<TDynamicLibrary>>& Loaded() {
    static std::vector<std::unique_ptr<TDynamicLibrary>> libraries;
    return libraries;
}

bool IsLibraryName(const AnsiString& name) {
    for (const AnsiString& known : ThesaurusLibraryNames)
        if (SameText(name, known)) return true;
    return false;
}

// Binds the library at the path; true when it loaded.
bool LoadLibraryAt(const AnsiString& path) {
    std::unique_ptr<TDynamicLibrary> library = TDynamicLibrary::Load(path);
    if (!library) return false;
    // Loading alone counts as success: the search ends here whatever the lookup of the entry name
    // yields.
    g_entry = library->Function<TShowModalThesaurus>(ThesaurusEntryName);
    g_bound = true;
    Loaded().push_back(std::move(library));
    return true;
}

AnsiString WithDelimiter(const AnsiString& folder) {
    // An empty folder stays empty; adding "/" would turn it into the root.
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

void Bind() {
    g_bound = true;
    g_entry = nullptr;
    const AnsiString programFolder = AppExeFolder();
    bool loaded = false;
    if (IsPortableMode()) {
        const std::filesystem::path program(programFolder);
        // With "/opt/app/" the first parent_path only drops the trailing slash; the second gives
        // "/opt".
        const AnsiString above = program.parent_path().parent_path().string();
        for (const AnsiString& folder : {programFolder, AppExeDrive() + "/", above})
            if (!loaded && !folder.empty()) loaded = FindThesaurusLibrary(folder, false);
    }
    // The system's search for a library begins with the program's folder.
    for (const AnsiString& name : ThesaurusLibraryNames) {
        if (loaded) break;
        if (FileExists(programFolder + name)) loaded = LoadLibraryAt(programFolder + name);
    }
    // A bare name without a folder leaves the search to the system's loader.
    if (!loaded) LoadLibraryAt(ThesaurusLibraryNames.front());
}

}  // namespace

bool FindThesaurusLibrary(const AnsiString& folder, bool noRecursion) {
    const AnsiString base = WithDelimiter(folder);
    TSearchRec rec;
    bool found = FindFirst(base + "*.*", faAnyFile, rec);
    while (found) {
        if ((rec.Attr & faDirectory) != 0) {
            // Passing true limits the descent to one level below the starting folder.
            if (!noRecursion && FindThesaurusLibrary(base + rec.Name, true)) return true;
        } else if (IsLibraryName(rec.Name) && LoadLibraryAt(base + rec.Name)) {
            return true;
        }
        found = FindNext(rec);
    }
    return false;
}

TShowModalThesaurus ThesaurusEntryPoint() {
    if (!g_bound) Bind();
    return g_entry;
}

void SetThesaurusEntryPoint(TShowModalThesaurus entry) {
    g_entry = entry;
    // Setting null clears the flag, so the next ThesaurusEntryPoint call searches afresh.
    g_bound = entry != nullptr;
}
