/*
 * Turns lists of per-document entries into one compressed block of bytes and back. Packing writes
 * each path in portable form, shortened against the path written before it, then the entry's data,
 * and deflates the whole; unpacking inflates under a size limit and rebuilds the paths in the same
 * order. Both directions carry a "previous" path that must change in step, so it moves on only for
 * an entry that was really written or expanded. Writing data states one record size for the whole
 * list, while eBook metadata gives a size with each entry.
 */
#include "foundation/settings/PackedDocLists.h"

#include <zlib.h>

#include <cstring>

#include "foundation/app/PathMacros.h"
#include "platform/rtl/ByteReader.h"

namespace {

// 64 MB, the most a stored list may inflate to, so a small block cannot claim unbounded memory.
constexpr std::size_t kMaxUnpacked = 64u << 20;
constexpr Word kWritingRecordSize = 12;
// The shared length k is stored as the byte 13 + k, so 18 gives 31, the last code below the space
// character.
constexpr std::size_t kMaxShared = 18;

// A name stored as its length byte and its bytes.
bool ReadName(TByteReader& in, AnsiString& stored) {
    Byte n = 0;
    return in.U8(n) && in.Text(stored, n);
}

void PutU16(std::vector<Byte>& out, Word v) {
    out.push_back(static_cast<Byte>(v));
    out.push_back(static_cast<Byte>(v >> 8));
}

void PutU32(std::vector<Byte>& out, LongWord v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<Byte>(v >> (8 * i)));
}

// Appends the front-coded name when it fits its length byte; false when
// the entry has to be left out.
bool PutName(std::vector<Byte>& out, AnsiString& previous, const AnsiString& path) {
    const AnsiString encoded = EncodePortablePath(path);
    const AnsiString stored = qrv::FrontCodeName(previous, encoded);
    // Leaving here before previous is set keeps the next name coded against the last one written,
    // which is the one the reader will hold.
    if (stored.size() > 255) return false;
    out.push_back(static_cast<Byte>(stored.size()));
    out.insert(out.end(), stored.begin(), stored.end());
    previous = encoded;
    return true;
}

}  // namespace

Integer TWritingDataEntry::LastUsedDay() const {
    Integer day;
    // The day is the third 32-bit value, at bytes 8 to 11; copying it out avoids an unaligned read
    // of the byte array.
    std::memcpy(&day, Record.data() + 8, sizeof day);
    return day;
}

namespace qrv {

AnsiString FrontCodeName(const AnsiString& previous, const AnsiString& name) {
    std::size_t k = 0;
    while (k < kMaxShared && k < previous.size() && k < name.size() && previous[k] == name[k]) ++k;
    // One shared character would only be swapped for the code byte, saving nothing. After
    // "C:\Docs\a.rtf", the name "C:\Docs\b.rtf" shares 8 characters and becomes byte 21 and
    // "b.rtf", 6 bytes instead of 13.
    if (k <= 1) return name;
    return AnsiString(1, static_cast<char>(13 + k)) + name.substr(k);
}

bool ExpandName(const AnsiString& previous, const AnsiString& stored, AnsiString& name) {
    const Byte first = stored.empty() ? 0 : static_cast<Byte>(stored[0]);
    // A first byte outside 14 to 31 marks a name stored whole; an empty name takes this path too.
    if (first < 14 || first > 31) {
        name = stored;
        return true;
    }
    const std::size_t k = first - 13u;
    if (k > previous.size()) return false;
    name = previous.substr(0, k) + stored.substr(1);
    return true;
}

std::vector<Byte> Deflate(const std::vector<Byte>& data) {
    // compressBound gives the worst-case size, so the buffer suffices; compress2 then puts the
    // real length in size.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<Byte> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

bool Inflate(const std::vector<Byte>& packed, std::vector<Byte>& data, std::size_t limit) {
    data.clear();
    if (packed.empty()) return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    Byte chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const std::size_t produced = sizeof chunk - zs.avail_out;
        // Checked before the chunk is appended, so data never grows past limit.
        if (data.size() + produced > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        data.insert(data.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
            rc = Z_DATA_ERROR;  // truncated stream
        }
    }
    inflateEnd(&zs);
    // A failed stream leaves no partial output behind.
    if (rc != Z_STREAM_END) data.clear();
    return rc == Z_STREAM_END;
}

std::vector<Byte> PackWritingData(const std::vector<TWritingDataEntry>& entries) {
    if (entries.empty()) return {};
    std::vector<Byte> raw;
    PutU16(raw, kWritingRecordSize);
    AnsiString previous;
    for (const TWritingDataEntry& e : entries) {
        if (!PutName(raw, previous, e.Path)) continue;
        raw.insert(raw.end(), e.Record.begin(), e.Record.end());
    }
    return Deflate(raw);
}

std::vector<TWritingDataEntry> UnpackWritingData(const std::vector<Byte>& packed) {
    std::vector<TWritingDataEntry> entries;
    std::vector<Byte> raw;
    if (!Inflate(packed, raw, kMaxUnpacked)) return entries;
    TByteReader in(raw);
    Word recordSize;
    if (!in.U16(recordSize)) return entries;
    AnsiString previous;
    while (!in.AtEnd()) {
        AnsiString stored;
        const Byte* record;
        if (!ReadName(in, stored) || !in.Bytes(recordSize, record)) break;
        AnsiString encoded;
        // The record was already read, so skipping the entry lands on the next one, and previous
        // stays at the last name that expanded.
        if (!ExpandName(previous, stored, encoded)) continue;
        previous = encoded;
        TWritingDataEntry e;
        e.Path = DecodePortablePath(encoded);
        // A longer stored record loses its extra bytes; a shorter one leaves the rest of Record
        // zero.
        std::memcpy(e.Record.data(), record, std::min<std::size_t>(recordSize, e.Record.size()));
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<Byte> PackEbookMeta(const std::vector<TEbookMetaEntry>& entries) {
    if (entries.empty()) return {};
    std::vector<Byte> raw;
    AnsiString previous;
    for (const TEbookMetaEntry& e : entries) {
        if (!PutName(raw, previous, e.Path)) continue;
        PutU32(raw, static_cast<LongWord>(e.Meta.size()));
        raw.insert(raw.end(), e.Meta.begin(), e.Meta.end());
    }
    return Deflate(raw);
}

std::vector<TEbookMetaEntry> UnpackEbookMeta(const std::vector<Byte>& packed) {
    std::vector<TEbookMetaEntry> entries;
    std::vector<Byte> raw;
    if (!Inflate(packed, raw, kMaxUnpacked)) return entries;
    TByteReader in(raw);
    AnsiString previous;
    while (!in.AtEnd()) {
        AnsiString stored;
        LongWord size;
        const Byte* meta;
        if (!ReadName(in, stored) || !in.U32(size) || !in.Bytes(size, meta)) break;
        AnsiString encoded;
        if (!ExpandName(previous, stored, encoded)) continue;
        previous = encoded;
        TEbookMetaEntry e;
        e.Path = DecodePortablePath(encoded);
        e.Meta.assign(meta, meta + size);
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace qrv
