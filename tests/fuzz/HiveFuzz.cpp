// Registry hive files: decoding as read, and decoding the bytes as the body
// of a hive with a sound header; a tree that decoded encodes to a file that
// decodes to the same file again.
// Seeds: none

#include <zlib.h>

#include <cstdlib>

#include "platform/registry/Hive.h"
#include "tests/fuzz/FuzzSupport.h"

using qrv::THive;
using qrv::TRegKeyNode;

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    TRegKeyNode root;
    root.Values.push_back({"", 1, {'d', 'e', 'f'}});
    auto software = std::make_unique<TRegKeyNode>();
    software->Name = "Software";
    software->Values.push_back({"Count", 4, {3, 0, 0, 0}});
    software->Values.push_back({"Blob", 3, {}});
    auto inner = std::make_unique<TRegKeyNode>();
    inner->Name = "Inner";
    inner->Values.push_back({"Name", 1, {'x', 0}});
    software->SubKeys.push_back(std::move(inner));
    root.SubKeys.push_back(std::move(software));
    const Bytes file = THive::Encode(root);
    // The body alone, as the second way of reading takes it.
    return {file, Bytes(file.begin() + std::min<std::size_t>(16, file.size()), file.end())};
}

}  // namespace qrv::fuzz

namespace {

void Check(const Byte* data, std::size_t size) {
    TRegKeyNode root;
    if (!THive::Decode(data, size, root)) return;
    const std::vector<Byte> encoded = THive::Encode(root);
    TRegKeyNode again;
    if (!THive::Decode(encoded.data(), encoded.size(), again) || THive::Encode(again) != encoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(data, size);
    // The same bytes behind a header (magic, checksum, length) that holds.
    std::vector<Byte> file = {'Q', 'R', 'V', 'H', 'I', 'V', 'E', '1'};
    const auto put = [&](LongWord v) {
        for (int i = 0; i < 4; ++i) file.push_back(Byte(v >> (8 * i)));
    };
    put(LongWord(crc32(0L, data, uInt(size))));
    put(LongWord(size));
    file.insert(file.end(), data, data + size);
    Check(file.data(), file.size());
    return 0;
}
