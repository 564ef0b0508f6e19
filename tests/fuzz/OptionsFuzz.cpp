// The program's options loaded from an ini file: every option, the packed
// value lists (font sizes, palettes, colours) and the packed per-document
// lists go through their readers.
// Seeds: *.ini

#include <fstream>
#include <iterator>

#include "foundation/app/CommandLine.h"
#include "foundation/settings/OptionsHolder.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {
namespace {

TOptionsEnvironment Environment(const std::string& iniPath) {
    TOptionsEnvironment env = TOptionsEnvironment::System();
    // The root folder is the one LLVMFuzzerInitialize makes. The final slash matters because the
    // templates path is formed by plain joining.
    env.DataFolder = ScratchFolder() + "/root/";
    env.TemplatesFolder = env.DataFolder + "Templates/";
    env.UserName = "fuzz";
    // A fixed day keeps a run from depending on the clock.
    env.Today = 20000;
    // Only the switch for loading from an ini file is reported as given, which goes with the file
    // name supplied below.
    env.HasSwitch = [](int n) { return n == swLoadSettingsFromIni; };
    // The path is captured by value because the environment outlives the reference passed in.
    // Other switches get the caller's default back.
    env.SwitchValue = [iniPath](int n, const AnsiString& def) { return n == swSettingsFileName ? AnsiString(iniPath) : def; };
    env.ShowError = [](const AnsiString&) {};
    return env;
}

}  // namespace

std::vector<Bytes> MakeSeeds() {
    const std::string path = ScratchFolder() + "/seed.ini";
    TOptions options;
    TOptionsHolder holder(options, Environment(path));
    // One entry carries twelve bytes and the next none, so the seed holds both a filled and an
    // empty packed value.
    holder.WritingData.push_back(TWritingDataEntry{"/home/a/letter.zqv", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}});
    holder.WritingData.push_back(TWritingDataEntry{"/home/a/letter2.zqv", {}});
    holder.EbookMeta.push_back(TEbookMetaEntry{"/home/a/book.zqv", {9, 8, 7}});
    holder.FontSizes = {8, 9, 10, 72};
    // An empty result means the save succeeded; any text gives up the seed.
    if (!holder.SaveToIniFile(path).empty()) return {};
    std::ifstream in(path, std::ios::binary);
    return {Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = qrv::fuzz::WriteScratchFile("input.ini", data, size);
    TOptions options;
    // The environment names the scratch file just written, so LoadAll works on this input.
    TOptionsHolder holder(options, qrv::fuzz::Environment(path));
    holder.LoadAll();
    return 0;
}
