// The main() of every test program. Before each test it makes a fresh
// sandbox folder and points QRV_PLATFORM_ROOT at it, so no test touches the
// user's real settings or folders and test programs can run in parallel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "commands/ProgramServices.h"
#include "platform/text/Locale.h"
#include "tests/common/Sandbox.h"

namespace fs = std::filesystem;

namespace {

std::string g_current;

std::string MakeFreshFolder() {
    std::string base = fs::temp_directory_path().string() + "/qrv-test-XXXXXX";
    if (mkdtemp(base.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return base;
}

class SandboxListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        g_current = MakeFreshFolder();
        setenv("QRV_PLATFORM_ROOT", g_current.c_str(), 1);
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        const char* keep = std::getenv("QRV_KEEP_SANDBOX");
        if (keep == nullptr || info.result()->Passed()) {
            std::error_code ec;
            fs::remove_all(g_current, ec);
        } else {
            std::fprintf(stderr, "sandbox kept: %s\n", g_current.c_str());
        }
    }
};

}  // namespace

namespace qrv::test {

std::string SandboxPath() { return g_current; }

std::string SandboxFile(const std::string& relative) { return g_current + "/" + relative; }

std::string SourcePath(const std::string& relative) {
    return std::string(QRV_SOURCE_DIR_TEXT) + "/" + relative;
}

std::string CorpusPath(const std::string& relative) {
    return std::string(QRV_SOURCE_DIR_TEXT) + "/../shared/corpus/" + relative;
}

bool CorpusAvailable() {
    struct stat st {};
    return ::stat(CorpusPath("MANIFEST.md").c_str(), &st) == 0;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace qrv::test

int main(int argc, char** argv) {
    // Windows open on Qt's offscreen platform; screen facts take their
    // fixed test values.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QRV_TEST_MODE", "1", 1);
    // Only the test fonts, at 96 dpi (tests/common/fonts.conf).
    setenv("FONTCONFIG_FILE", qrv::test::SourcePath("tests/common/fonts.conf").c_str(), 1);
    setenv("QRV_USER_LANGID", "1033", 1);
    // The installed keyboard layouts: English (United States) and Russian.
    setenv("QRV_KEYBOARD_LAYOUTS", "1033,1049", 1);
    // Qt keeps its per-user runtime files in a folder of this process, not
    // in the user's real runtime folder.
    const std::string runtime = MakeFreshFolder();
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // What the start-up makes before the first test's sandbox goes there
    // too: the program's options holder, made now, keeps its data folder
    // there, so no test writes the user's own files.
    setenv("QRV_PLATFORM_ROOT", runtime.c_str(), 1);
    qrv::InitTextLayer();
    // The services the lower layers ask of the upper ones, as the program
    // sets them.
    InstallProgramServices();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new SandboxListener);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(runtime, ec);
    return result;
}
