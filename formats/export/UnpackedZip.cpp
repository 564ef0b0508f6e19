#include "formats/export/UnpackedZip.h"

#include <algorithm>

#include <zlib.h>

#include "formats/export/Zip.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/HandleStream.h"
#include "platform/rtl/FileStream.h"
#include "platform/text/CodePage.h"

namespace {

constexpr Word FlagEncrypted = 0x0001;
constexpr Integer ReadPiece = 1048576;
// Deflate codes at most 258 bytes in two bits, so no genuine stream grows
// by more than 1032 times (plus a little for tiny streams).
constexpr Int64 MaxInflateRatio = 1032;
constexpr Int64 InflateSlack = 1024;

// Entry names without the language-encoding flag are in the OEM code page,
// unless their bytes are valid UTF-8 (as many packers write them without
// the flag); file names here are UTF-8.
AnsiString DecodeEntryName(const AnsiString& raw, Word flags) {
    const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<Byte>(c) < 128; });
    if (ascii || (flags & ZipFlagUtf8Name)) return raw;
    WideString wide;
    if (qrv::DecodeUtf8(raw, wide, 0)) return raw;
    return qrv::FromWide(qrv::ToWide(raw, CP_OEMCP), CP_UI);
}

// A relative name that stays inside the base folder: not absolute, no ".."
// part, no zero byte.
bool IsSafeEntryName(const AnsiString& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != AnsiString::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == AnsiString::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

AnsiString FolderOf(const AnsiString& path) {
    const std::size_t slash = path.rfind('/');
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash);
}

}  // namespace

TUnpackedZip::TUnpackedZip(int handle, const AnsiString& baseFolder) {
    SetCaseSensitive(false);
    THandleStream stream(handle);
    try {
        const Int64 size = stream.Size();
        if (size <= 0 || size > 0x7FFFFFFF) return;
        stream.Seek(0, soBeginning);
        block_.resize(static_cast<std::size_t>(size));
        Int64 done = 0;
        while (done < size) {
            const auto piece = static_cast<Integer>(std::min<Int64>(ReadPiece, size - done));
            if (stream.Read(block_.data() + done, piece) != piece) {
                block_.clear();
                return;
            }
            done += piece;
        }
    } catch (const Exception&) {
        block_.clear();
        return;
    }
    ReadDirectory(baseFolder);
    SetSorted(true);
}

void TUnpackedZip::ReadDirectory(const AnsiString& baseFolder) {
    TByteReader reader(block_);
    const std::size_t size = block_.size();
    if (size < 30 + 22 || reader.U32At(0) != ZipLocalHeaderSignature) return;
    // The end record of an archive without a comment: the last two bytes
    // are the comment length.
    const std::size_t commentLength = reader.U16At(size - 2);
    if (commentLength + 22 > size) return;
    const std::size_t endRecord = size - commentLength - 22;
    if (reader.U32At(endRecord) != ZipEndRecordSignature) return;
    const std::uint32_t total = reader.U16At(endRecord + 10);
    std::size_t record = reader.U32At(endRecord + 16);

    AnsiString folder = baseFolder;
    AppendBackslash(folder);
    for (std::uint32_t n = 0; n < total; ++n) {
        if (!reader.Has(record, 46)) break;
        const std::uint32_t flags = reader.U16At(record + 8);
        const std::uint32_t method = reader.U16At(record + 10);
        if (reader.U32At(record) != ZipCentralRecordSignature || (flags & FlagEncrypted) || (method != 0 && method != 8))
            break;
        const LongWord compressed = reader.U32At(record + 20);
        const LongWord uncompressed = reader.U32At(record + 24);
        const LongWord crc = reader.U32At(record + 16);
        const std::size_t local = reader.U32At(record + 42);
        if (!reader.Has(local, 30) || reader.U32At(local) != ZipLocalHeaderSignature) break;
        const std::size_t nameLength = reader.U16At(local + 26);
        const std::size_t extraLength = reader.U16At(local + 28);
        const std::size_t data = local + 30 + nameLength + extraLength;
        if (!reader.Has(local + 30, nameLength + extraLength) || !reader.Has(data, compressed)) break;
        record += 46 + reader.U16At(record + 28) + reader.U16At(record + 30) + reader.U16At(record + 32);

        AnsiString name = DecodeEntryName(
            AnsiString(reinterpret_cast<const char*>(reader.DataAt(local + 30)), nameLength), static_cast<Word>(flags));
        std::replace(name.begin(), name.end(), '\\', '/');
        if (name.empty() || name.back() == '/' || uncompressed == 0 || !IsSafeEntryName(name)) continue;
        auto file = std::make_unique<TPackedFile>();
        file->Data = reader.DataAt(data);
        file->CompressedSize = compressed;
        file->UncompressedSize = uncompressed;
        file->Crc = crc;
        file->Deflated = method == 8;
        AddObject(folder + name, file.get());
        files_.push_back(std::move(file));
    }
}

TPackedFile* TUnpackedZip::FindEntry(const AnsiString& entryPath) const {
    Integer index = 0;
    if (!Find(entryPath, index)) return nullptr;
    return static_cast<TPackedFile*>(GetObject(index));
}

bool TUnpackedZip::ExtractFile(const AnsiString& entryPath, const AnsiString& targetPath) {
    Integer index = 0;
    if (!Find(entryPath, index)) return false;
    auto* file = static_cast<TPackedFile*>(GetObject(index));
    if (file->Extracted && targetPath.empty()) return true;

    const LongWord size = file->UncompressedSize;
    if (size > MaxEntrySize ||
        (file->Deflated && static_cast<Int64>(size) > file->CompressedSize * MaxInflateRatio + InflateSlack)) {
        throw EZipError(Format("The entry \"%s\" is too large to unpack (%u bytes).", entryPath, size));
    }
    if (!file->Deflated && size != file->CompressedSize) {
        throw EZipError(Format("The entry \"%s\" is damaged.", entryPath));
    }

    std::vector<Byte> bytes;
    const Byte* out = file->Data;
    if (file->Deflated) {
        bytes.resize(size);
        z_stream inflater{};
        if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK) throw EOutOfMemory();
        inflater.next_in = const_cast<Byte*>(file->Data);
        inflater.avail_in = file->CompressedSize;
        inflater.next_out = bytes.data();
        inflater.avail_out = size;
        const int status = inflate(&inflater, Z_FINISH);
        const uLong produced = inflater.total_out;
        inflateEnd(&inflater);
        if (status != Z_STREAM_END || produced != size) {
            throw EZipError(Format("The entry \"%s\" is damaged.", entryPath));
        }
        out = bytes.data();
    }
    if (ZipCrc32(0, out, size) != file->Crc) {
        throw EZipError(Format("The entry \"%s\" is damaged (wrong checksum).", entryPath));
    }

    // Without a target the entry goes to its own listed path, whatever the
    // letter case of the name it was asked for.
    const AnsiString destination = targetPath.empty() ? Get(index) : targetPath;
    const AnsiString folder = FolderOf(destination);
    if (!folder.empty()) CreateFolderPath(folder);
    // The copy is scratch of this job in its own temporary folder, deleted
    // when the job ends: it is written plainly, without the flush and
    // rename that keep a user's file whole (those cost a disk flush per
    // entry, most of a package's opening time on a busy disk).
    {
        TFileStream stream(destination, fmCreate);
        stream.WriteBuffer(out, static_cast<Integer>(size));
    }
    if (targetPath.empty()) file->Extracted = true;
    return true;
}
