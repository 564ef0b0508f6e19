// Binding of the Hunspell library's C entry points by name.

#include "language/HunspellEngine.h"

#include <fstream>

#include "platform/sys/DynamicLibrary.h"

// Finds the Hunspell shared library at run time, resolves its C functions by name into one table
// for the whole process, and wraps opened dictionaries as engines. Library() makes the search once
// and remembers the outcome, a failure included. An engine holds just the raw handle and the TRY
// characters and fetches the table anew for its calls, so the library has to stay available while
// an engine lives.
std::vector<AnsiString> HunspellLibraryNames = {"libhunspell-1.7.so.0", "libhunspell-1.7.so", "libhunspell.so"};

namespace {

using TCreate = void* (*)(const char*, const char*);
using TDestroy = void (*)(void*);
using TSpell = int (*)(void*, const char*);
using TSuggest = int (*)(void*, char***, const char*);
using TFreeList = void (*)(void*, char***, int);

// The pointers lead into the loaded library, so its owner is kept beside them in the same object.
struct THunspellLibrary {
    std::unique_ptr<TDynamicLibrary> library;
    TCreate create = nullptr;
    TDestroy destroy = nullptr;
    TSpell spell = nullptr;
    TSuggest suggest = nullptr;
    TFreeList freeList = nullptr;
};

bool g_tried = false;
std::unique_ptr<THunspellLibrary> g_library;

const THunspellLibrary* Library() {
    if (g_tried) return g_library.get();
    // Set before the search, so that a failed one is not repeated at the next call; a null
    // g_library then means "tried and not found".
    g_tried = true;
    for (const AnsiString& name : HunspellLibraryNames) {
        auto lib = std::make_unique<THunspellLibrary>();
        lib->library = TDynamicLibrary::Load(name);
        if (!lib->library) continue;
        lib->create = lib->library->Function<TCreate>("Hunspell_create");
        lib->destroy = lib->library->Function<TDestroy>("Hunspell_destroy");
        lib->spell = lib->library->Function<TSpell>("Hunspell_spell");
        lib->suggest = lib->library->Function<TSuggest>("Hunspell_suggest");
        lib->freeList = lib->library->Function<TFreeList>("Hunspell_free_list");
        // A library without one of the entry points is not the one meant.
        if (lib->create && lib->destroy && lib->spell && lib->suggest && lib->freeList) {
            g_library = std::move(lib);
            break;
        }
    }
    return g_library.get();
}

// The characters of the affix file's "TRY" line (the library does not
// give them out).
AnsiString ReadTryLine(const AnsiString& affixPath) {
    std::ifstream in(affixPath, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The keyword needs a blank after it; a bare "TRY" or a longer word beginning with it is
        // passed over.
        if (line.compare(0, 3, "TRY") != 0 || line.size() < 4 || (line[3] != ' ' && line[3] != '\t')) continue;
        const std::size_t from = line.find_first_not_of(" \t", 3);
        if (from == std::string::npos) return {};
        const std::size_t to = line.find_first_of(" \t\r", from);
        // The file is read as binary, so '\r' also ends the value: "TRY esia\r" has from 4 and to
        // 8 and gives "esia".
        return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    return {};
}

}  // namespace

bool HunspellAvailable() { return Library() != nullptr; }

void ResetHunspellLibrary() {
    // Handles belong to the library that made them, so engines should be destroyed before this
    // call.
    g_library.reset();
    g_tried = false;
}

AnsiString HunspellMissingMessage() {
    if (HunspellAvailable()) return {};
    return "The Hunspell library is not installed; spellcheckers that use it are not available.";
}

std::unique_ptr<THunspellEngine> THunspellEngine::Open(const AnsiString& affixPath, const AnsiString& dictionaryPath) {
    const THunspellLibrary* lib = Library();
    if (lib == nullptr) return nullptr;
    // The library reports a missing file only on standard error; look first.
    if (!std::ifstream(affixPath) || !std::ifstream(dictionaryPath)) return nullptr;
    void* handle = lib->create(affixPath.c_str(), dictionaryPath.c_str());
    if (handle == nullptr) return nullptr;
    // The constructor is private, out of reach of make_unique; from here on the engine owns the
    // handle.
    std::unique_ptr<THunspellEngine> engine(new THunspellEngine(handle));
    engine->try_ = ReadTryLine(affixPath);
    return engine;
}

THunspellEngine::~THunspellEngine() {
    if (const THunspellLibrary* lib = Library()) lib->destroy(handle_);
}

// Library() is used unchecked because Open makes no engine without it.
bool THunspellEngine::Spell(const AnsiString& word) const { return Library()->spell(handle_, word.c_str()) != 0; }

std::vector<AnsiString> THunspellEngine::Suggest(const AnsiString& word) const {
    const THunspellLibrary* lib = Library();
    char** list = nullptr;
    const int n = lib->suggest(handle_, &list, word.c_str());
    std::vector<AnsiString> out;
    for (int i = 0; i < n && list != nullptr; ++i) {
        if (list[i] != nullptr) out.emplace_back(list[i]);
    }
    // The list was allocated by the library and goes back to it with the same count, after its
    // strings were copied into out.
    if (list != nullptr) lib->freeList(handle_, &list, n);
    return out;
}
