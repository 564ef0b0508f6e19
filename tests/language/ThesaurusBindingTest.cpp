// Finding the thesaurus library in a folder and its direct subfolders.

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/system/FilesAndSystem.h"
#include "language/ThesaurusBinding.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

// The library the build makes, beside the program folders.
std::filesystem::path BuiltLibrary() {
    // How far up this goes depends on how AppExeFolder ends its path: parent_path on a path with a
    // trailing separator only drops that separator.
    return std::filesystem::path(AppExeFolder()).parent_path().parent_path() / "wweb32.so";
}

TEST(ThesaurusBinding, TheLibraryIsFoundInTheFolderOrADirectSubfolderOnly) {
    // Without the library the copies below would throw, so the test is skipped.
    if (!std::filesystem::exists(BuiltLibrary())) GTEST_SKIP() << "the build made no thesaurus library";
    struct TCase {
        const char* Place;  // below the searched folder
        bool NoRecursion;
        bool Found;
    } cases[] = {
        {"wweb32.so", false, true},
        {"wweb32new.so", true, true},
        {"Thesaurus/WWEB32.SO", false, true},  // the name in any case
        {"Thesaurus/wweb32.so", true, false},
        {"Thesaurus/deeper/wweb32.so", false, false},
        {"wweb64.so", false, false},
    };
    int n = 0;
    for (const TCase& c : cases) {
        // A folder of its own for each case (search0, search1 and so on), so a copy made for one
        // case cannot be found by the next.
        const std::filesystem::path folder = SandboxFile("search" + std::to_string(n++));
        const std::filesystem::path file = folder / c.Place;
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::copy_file(BuiltLibrary(), file);
        // Unbound before the search, so that a bound entry point afterwards comes from this case.
        SetThesaurusEntryPoint(nullptr);
        EXPECT_EQ(FindThesaurusLibrary(folder.string(), c.NoRecursion), c.Found) << c.Place;
        if (c.Found) {
            EXPECT_NE(ThesaurusEntryPoint(), nullptr) << c.Place << ": the entry point is bound";
        }
    }
    // The binding is shared state and is left empty for whatever runs next.
    SetThesaurusEntryPoint(nullptr);
}

}  // namespace
