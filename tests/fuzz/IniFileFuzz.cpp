// The ini-file settings store in read mode: parsing, then reading values
// of every kind from the sections the program uses.
// Seeds: *.ini

#include <cstring>

#include "foundation/settings/IniFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    const char* texts[] = {
        "[General]\r\nFlags=53\r\nName=caf\xC3\xA9\r\n\r\n[View]\r\nZoom=-12\r\nBinary=0a1bff\r\n",
        "; comment\n[General]\nLong.0=abc\nLong.1=def\nLongCount=2\n[]\n=x\n[View\nZoom=99999999999\n",
    };
    std::vector<Bytes> seeds;
    for (const char* t : texts) seeds.emplace_back(t, t + std::strlen(t));
    return seeds;
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = qrv::fuzz::WriteScratchFile("input.ini", data, size);
    TIniFile ini(path, TIniFile::ModeRead);
    for (const char* section : {"General", "View", "", "Internal"}) {
        ini.OpenKey(section);
        for (const char* name : {"Flags", "Name", "Zoom", "Binary", "Long", ""}) {
            ini.KeyExists(name);
            ini.ReadBool(name, false);
            ini.ReadInteger(name, -100, 100, 7);
            ini.ReadString(name, "none");
            ini.ReadLongString(name, "none");
            ini.ReadBinary(name);
        }
    }
    return 0;
}
