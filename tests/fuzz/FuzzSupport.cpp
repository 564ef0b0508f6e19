/*
 * Prepares the process before the fuzzer hands over its first input, and gives the targets their
 * scratch storage. LLVMFuzzerInitialize makes a fresh temporary folder, points the environment
 * into it and starts the text layer; the folder's path is the state the other functions share, so
 * they depend on that call having run. When a seed folder is named in the environment, the process
 * writes the target's seeds there and exits without fuzzing.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/text/Locale.h"

namespace fs = std::filesystem;

namespace qrv::fuzz {
namespace {

// Empty until LLVMFuzzerInitialize sets it, so a target must not use the scratch folder from a
// static initialiser.
std::string g_scratch;

std::string MakeFreshFolder() {
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real name.
    std::string base = fs::temp_directory_path().string() + "/qrv-fuzz-XXXXXX";
    if (mkdtemp(base.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return base;
}

void RemoveScratch() {
    // The error_code form does not report a failed removal by throwing, which in an exit handler
    // would terminate the process.
    std::error_code ec;
    fs::remove_all(g_scratch, ec);
}

void WriteSeeds(const std::string& folder) {
    fs::create_directories(folder);
    int n = 0;
    for (const Bytes& seed : MakeSeeds()) {
        std::ofstream out(folder + "/made-" + std::to_string(++n), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    }
}

}  // namespace

const std::string& ScratchFolder() { return g_scratch; }

std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = g_scratch + "/" + name;
    // Each call replaces the earlier contents, and the stream is closed by the time the caller has
    // the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

void FillStream(TMemoryStream& stream, const std::uint8_t* data, std::size_t size) {
    // An empty input may come with a null pointer, so nothing is written for it. Writing moves the
    // position to the end, hence the rewind.
    if (size > 0) stream.WriteBuffer(data, Integer(size));
    stream.SetPosition(0);
}

}  // namespace qrv::fuzz

// The settings, data and runtime folders all lie in the run's scratch
// folder, so no input ever reaches the user's own; Qt draws offscreen and
// only the test fonts are seen, as in the test programs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace qrv::fuzz;
    g_scratch = MakeFreshFolder();
    std::atexit(RemoveScratch);
    fs::create_directories(g_scratch + "/root");
    fs::create_directories(g_scratch + "/runtime");
    // The last argument makes setenv replace a value inherited from the user's shell.
    setenv("QRV_PLATFORM_ROOT", (g_scratch + "/root").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (g_scratch + "/runtime").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QRV_TEST_MODE", "1", 1);
    setenv("FONTCONFIG_FILE", QRV_SOURCE_DIR "/tests/common/fonts.conf", 1);
    setenv("QRV_USER_LANGID", "1033", 1);
    qrv::InitTextLayer();
    if (const char* seeds = std::getenv("QRV_FUZZ_SEEDS")) {
        WriteSeeds(seeds);
        // A normal exit still runs RemoveScratch.
        std::exit(0);
    }
    return 0;
}
