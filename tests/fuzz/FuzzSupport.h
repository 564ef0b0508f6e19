#pragma once
// What every fuzz target shares: the process set-up (a private platform
// root, the offscreen Qt platform, the test fonts), scratch files for
// readers that take a file name, and the seeds a target makes with the
// program's own writers.
//
// A target is one file NameFuzz.cpp in this folder (it becomes fuzz_name)
// that defines LLVMFuzzerTestOneInput and qrv::fuzz::MakeSeeds, and names
// in a "// Seeds:" line the file patterns taken from the shared corpus and
// crafted folders (tools/fuzz reads that line).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/SysTypes.h"

namespace qrv::fuzz {

using Bytes = std::vector<Byte>;

// Seeds made by the program's writers, written into the target's corpus
// by "fuzz_name" run with QRV_FUZZ_SEEDS set to a folder. Each target
// defines it (an empty list when it has none).
std::vector<Bytes> MakeSeeds();

// The run's own folder, removed at exit.
const std::string& ScratchFolder();

// Writes the bytes to the file of that name in the scratch folder and
// returns its path.
std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);

// A memory stream holding the bytes, positioned at its start.
void FillStream(TMemoryStream& stream, const std::uint8_t* data, std::size_t size);

// Loads the bytes into a picture; a refusal (any Exception) is a normal
// outcome, anything else escapes and is reported by the fuzzer.
template <class Picture>
bool LoadPicture(Picture& picture, const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    FillStream(stream, data, size);
    try {
        picture.LoadFromStream(stream);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace qrv::fuzz
