// The packed per-document lists of the settings, as stored (compressed)
// and with the fuzzer's bytes as the unpacked form; the document paths of a
// list that unpacked pack and unpack to themselves.
// Seeds: none

#include <cstdlib>

#include "foundation/settings/PackedDocLists.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    const std::vector<TWritingDataEntry> writing = {
        {"/home/a/letter.zqv", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"/home/a/letter2.zqv", {}},
        {"/media/b/notes.txt", {0xFF, 0xFF, 0xFF, 0x7F}}};
    const std::vector<TEbookMetaEntry> ebooks = {{"/home/a/book.zqv", {9, 8, 7}}, {"/home/a/book2.zqv", {}}};
    std::vector<Bytes> seeds = {PackWritingData(writing), PackEbookMeta(ebooks)};
    Bytes plain;
    for (const Bytes& packed : {seeds[0], seeds[1]})
        if (Inflate(packed, plain, 1 << 20)) seeds.push_back(plain);
    return seeds;
}

}  // namespace qrv::fuzz

namespace {

// Only document paths take part: stored names that are not absolute paths
// (damaged entries) may change their portable form on every save.
template <class Entry>
void CheckRoundTrip(std::vector<Entry> entries, std::vector<Byte> (*pack)(const std::vector<Entry>&),
                    std::vector<Entry> (*unpack)(const std::vector<Byte>&)) {
    std::erase_if(entries, [](const Entry& e) { return e.Path.empty() || e.Path[0] != '/'; });
    const std::vector<Entry> again = unpack(pack(entries));
    const std::vector<Entry> third = unpack(pack(again));
    if (again != third) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qrv;
    const std::vector<Byte> bytes(data, data + size);
    for (const std::vector<Byte>& packed : {bytes, Deflate(bytes)}) {
        CheckRoundTrip(UnpackWritingData(packed), PackWritingData, UnpackWritingData);
        CheckRoundTrip(UnpackEbookMeta(packed), PackEbookMeta, UnpackEbookMeta);
    }
    AnsiString name;
    const std::size_t half = size / 2;
    ExpandName(AnsiString(data, data + half), AnsiString(data + half, data + size), name);
    return 0;
}
