/*
 * Writes ZIP archives one entry at a time, streaming file contents through zlib in fixed-size
 * pieces so that a whole file is never held in memory. Open must come first, then an AddFile for
 * each entry, then Close; in between, the central directory grows in memory and is written out
 * last. A local header goes out before its data with checksum and sizes still zero, and is patched
 * once these are known. Failed carries a bad entry forward to Close, which then drops the
 * temporary output instead of committing it. ZipFolder runs this whole sequence over a directory
 * tree.
 */
#include "formats/export/Zip.h"

#include <algorithm>
#include <cstring>

#include "foundation/app/ProgramStatus.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/forms/MessageDlg.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"

// When not empty, ZipFolder writes this text as the first entry, named "mimetype" and
// uncompressed.
AnsiString ZipMimeType;
// Lets AddFile report progress. Even when it is true there may be no status object, so each use
// tests the pointer.
bool ZipShowProgress = true;

namespace {

constexpr Word VersionNeeded = 20;
constexpr Word FlagMaxCompression = 0x0002;
constexpr Word MethodStored = 0;
constexpr Word MethodDeflated = 8;
// The records hold offsets and sizes in 32 bits and the entry count in 16. Anything larger is
// refused, because the extended 64-bit records are not written here.
constexpr Int64 MaxZipOffset = 0xFFFFFFFFLL;
constexpr Integer MaxEntries = 0xFFFF;

// The format is little-endian and its fields are often unaligned, so values are stored byte by
// byte: 0x0102 becomes 02 01.
void PutWord(Byte* p, Word v) {
    p[0] = static_cast<Byte>(v);
    p[1] = static_cast<Byte>(v >> 8);
}

void PutLong(Byte* p, LongWord v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<Byte>(v >> (8 * i));
}

bool IsAscii(const AnsiString& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<Byte>(c) < 128; });
}

// The bytes an archive name is stored as: the OEM code page when it holds
// every character of the name, else UTF-8 with the language-encoding flag,
// so that no character is replaced and two names never collapse into one.
AnsiString EncodeEntryName(const AnsiString& name, Word& flags) {
    // ASCII characters have the same bytes in both encodings, so no conversion or flag is needed.
    if (IsAscii(name)) return name;
    const WideString wide = qrv::ToWide(name, CP_UI);
    const AnsiString oem = qrv::FromWide(wide, CP_OEMCP);
    // Converting back reveals characters the OEM code page lacks: they return changed, the
    // comparison fails and the name stays UTF-8. The flag is set in the caller's variable, so this
    // must run before either header is filled in.
    if (qrv::ToWide(oem, CP_OEMCP) == wide) return oem;
    flags |= ZipFlagUtf8Name;
    return name;
}

// DOS time in the low word, DOS date in the high word.
LongWord DosDateTime(const TSystemTime& t) {
    // DOS dates start at 1980 and have seven bits for the year, so earlier times become the first
    // day and years after 2107 are held at 2107.
    if (t.Year < 1980) return (1u << 5 | 1u) << 16;  // 1980-01-01 00:00
    // Seconds are kept in steps of two. For 2024-03-15 14:30:20 the time is 14<<11 | 30<<5 | 10 =
    // 0x73CA and the date 44<<9 | 3<<5 | 15 = 0x586F, giving 0x586F73CA.
    const LongWord time = static_cast<LongWord>(t.Hour) << 11 | static_cast<LongWord>(t.Minute) << 5 | t.Second / 2u;
    const LongWord date = static_cast<LongWord>(std::min<int>(t.Year - 1980, 127)) << 9 |
                          static_cast<LongWord>(t.Month) << 5 | t.Day;
    return date << 16 | time;
}

// A file that cannot be found counts as an ordinary one with only the archive bit set.
LongWord FileAttributesOf(const AnsiString& path) {
    TSearchRec rec;
    LongWord attributes = faArchive;
    if (FindFirst(path, faAnyFile, rec)) {
        attributes = static_cast<LongWord>(rec.Attr & (faReadOnly | faHidden | faArchive));
    }
    FindClose(rec);
    return attributes;
}

// The position of the extension (its "."), or the text's length when it
// has none; path separators and ":" end the search.
std::size_t ExtensionStart(const AnsiString& name) {
    // Searching from the end finds the last dot of the last path part: "a/b.txt" gives 3, while
    // "dir.x/readme" stops at the slash and gives 12, its length.
    for (std::size_t i = name.size(); i-- > 0;) {
        const char c = name[i];
        if (c == '.') return i;
        if (c == '/' || c == '\\' || c == ':') break;
    }
    return name.size();
}

AnsiString StatusName(const AnsiString& name) {
    constexpr std::size_t MaxShown = 60;
    if (name.size() <= MaxShown) return name;
    // The end of the name is kept, since it tells files apart best: three dots and the last 57
    // bytes make 60.
    return "..." + name.substr(name.size() - (MaxShown - 3));
}

}  // namespace

// Can be chained: start with 0 and pass each result to the next call. The inversion on leaving is
// undone on entering, so a file read in pieces gets the same checksum as one read whole. A length
// of 0 returns crc unchanged.
LongWord ZipCrc32(LongWord crc, const void* bytes, std::size_t length) {
    const z_crc_t* table = get_crc_table();
    const Byte* p = static_cast<const Byte*>(bytes);
    LongWord c = ~crc;
    for (std::size_t i = 0; i < length; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

TZipFile::TZipFile() {
    // Sorted, so that the duplicate check of a large archive stays a
    // binary search.
    Names.SetCaseSensitive(false);
    Names.SetSorted(true);
    Names.SetDuplicates(dupAccept);
}

TZipFile::~TZipFile() = default;

// Resets what an earlier archive left behind, so one object can write several in turn. Stored is
// not reset and stays as the caller set it.
bool TZipFile::Open(const AnsiString& fileName) {
    FileName = fileName;
    EntryCount = 0;
    Failed = false;
    Names.Clear();
    CentralDir.Clear();
    try {
        stream_ = std::make_unique<TSafeFileStream>(fileName);
    } catch (const EFileError&) {
        stream_.reset();
        return false;
    }
    return true;
}

// A short write raises EAbort, which leaves nested loops at once; WriteEntryData and Close turn it
// into a false result. A count of 0 is skipped.
void TZipFile::WriteAll(const void* data, Integer count) {
    if (count > 0 && stream_->Write(data, count) != count) Abort();
}

void TZipFile::FlushOutput() {
    WriteAll(output_.data(), pending_);
    pending_ = 0;
}

// Finds a free name by numbering before the extension: if "a.txt" is taken, "a (2).txt" is tried,
// then "a (3).txt". Names differing only in case count as taken, so they don't overwrite each
// other when unpacked on Windows.
AnsiString TZipFile::UniqueName(const AnsiString& name) const {
    if (Names.IndexOf(name) < 0) return name;
    const std::size_t dot = ExtensionStart(name);
    const AnsiString extension = name.substr(dot);
    const AnsiString stem = name.substr(0, dot);
    for (Integer n = 2;; ++n) {
        AnsiString candidate = Format("%s (%d)%s", stem, n, extension);
        if (Names.IndexOf(candidate) < 0) return candidate;
    }
}

// Copies the source into the archive, raw or deflated, adding up checksum and sizes for the caller
// to patch in. Needs pending_ at 0 and, unless Stored, an initialized deflater_. Returns false on
// a read, write or zlib error or a size past the 32-bit limit; bytes already written then stay in
// the stream.
bool TZipFile::WriteEntryData(TStream& source, Int64 sourceSize, LongWord& crc, Int64& consumed,
                              Int64& produced) {
    std::array<Byte, PieceSize> input{};
    IProgramStatus* main = ZipShowProgress ? GetProgramStatus() : nullptr;
    try {
        while (true) {
            const Integer got = source.Read(input.data(), PieceSize);
            // A negative count is a read error, zero the end of the file.
            if (got < 0) return false;
            if (got == 0) break;
            crc = ZipCrc32(crc, input.data(), static_cast<std::size_t>(got));
            consumed += got;
            if (consumed > MaxZipOffset) return false;
            if (Stored) {
                WriteAll(input.data(), got);
                produced += got;
            } else {
                deflater_.next_in = input.data();
                deflater_.avail_in = static_cast<uInt>(got);
                // One input piece may need several rounds. The buffer is flushed as soon as it is
                // full, so pending_ stays below PieceSize and deflate has room on each call.
                while (deflater_.avail_in > 0) {
                    deflater_.next_out = output_.data() + pending_;
                    deflater_.avail_out = static_cast<uInt>(PieceSize - pending_);
                    if (deflate(&deflater_, Z_NO_FLUSH) == Z_STREAM_ERROR) return false;
                    pending_ = PieceSize - static_cast<Integer>(deflater_.avail_out);
                    if (pending_ == PieceSize) FlushOutput();
                }
            }
            // The source is opened without denying writers and may grow while it is read, so the
            // position is held at the size announced at the start.
            if (main) main->SetProgressPosition(static_cast<Integer>(std::min<Int64>(consumed, sourceSize)));
        }
        if (!Stored) {
            int status = Z_OK;
            // deflate holds data back, so it is called until it reports the end of the stream.
            // This runs for an empty file too, which still yields a two-byte deflate stream.
            while (status != Z_STREAM_END) {
                deflater_.next_in = nullptr;
                deflater_.avail_in = 0;
                deflater_.next_out = output_.data() + pending_;
                deflater_.avail_out = static_cast<uInt>(PieceSize - pending_);
                status = deflate(&deflater_, Z_FINISH);
                if (status == Z_STREAM_ERROR) return false;
                pending_ = PieceSize - static_cast<Integer>(deflater_.avail_out);
                if (pending_ == PieceSize || status == Z_STREAM_END) FlushOutput();
            }
            produced = static_cast<Int64>(deflater_.total_out);
        }
    } catch (const EAbort&) {
        return false;
    } catch (const EFileError&) {
        return false;
    }
    // Checked apart from the input size, because data that does not compress grows slightly when
    // deflated.
    return produced <= MaxZipOffset;
}

bool TZipFile::AddFile(const AnsiString& sourcePath, const AnsiString& archiveName) {
    if (!stream_) return false;
    std::unique_ptr<TFileStream> source;
    try {
        source = std::make_unique<TFileStream>(sourcePath, fmOpenRead | fmShareDenyNone);
    } catch (const EFileError&) {
        ShowErrorMessage(Format("Cannot open file \"%s\".", sourcePath));
        Failed = true;
        return false;
    }
    TSystemTime lastWrite;
    GetFileTimes(sourcePath, nullptr, &lastWrite);
    const LongWord dosTime = DosDateTime(lastWrite);
    const AnsiString name = UniqueName(archiveName);

    const Word method = Stored ? MethodStored : MethodDeflated;
    Word flags = Stored ? 0 : FlagMaxCompression;
    const AnsiString stored = EncodeEntryName(name, flags);
    headerOffset_ = stream_->Position();
    // Checked before anything is written for this entry, so each value fits the field it goes
    // into.
    if (stored.size() > 0xFFFF || EntryCount >= MaxEntries || headerOffset_ > MaxZipOffset) {
        Failed = true;
        return false;
    }
    const auto nameLength = static_cast<Word>(stored.size());

    // The central record is built now but joins CentralDir only after the data succeeded. Checksum
    // and sizes at offsets 16 to 27 stay zero until then.
    record_.SetSize(46);
    Byte* r = record_.Data();
    std::memset(r, 0, 46);
    PutLong(r, ZipCentralRecordSignature);
    PutWord(r + 4, VersionNeeded);
    PutWord(r + 6, VersionNeeded);
    PutWord(r + 8, flags);
    PutWord(r + 10, method);
    PutLong(r + 12, dosTime);
    PutWord(r + 28, nameLength);
    PutLong(r + 38, FileAttributesOf(sourcePath));
    PutLong(r + 42, static_cast<LongWord>(headerOffset_));
    record_.AppendString(stored);

    Byte local[30] = {};
    PutLong(local, ZipLocalHeaderSignature);
    PutWord(local + 4, VersionNeeded);
    PutWord(local + 6, flags);
    PutWord(local + 8, method);
    PutLong(local + 10, dosTime);
    PutWord(local + 26, nameLength);
    WriteAll(local, 30);
    WriteAll(stored.data(), nameLength);

    const Int64 sourceSize = source->Size();
    IProgramStatus* main = ZipShowProgress ? GetProgramStatus() : nullptr;
    if (main) {
        main->BeginProgress(static_cast<Integer>(std::min<Int64>(sourceSize, 0x7FFFFFFF)),
                            Format("Zipping file \"%s\" ...", StatusName(name)));
    }

    bool ok = true;
    if (!Stored) {
        // The zeroed structure selects zlib's default allocators and keeps the later deflateEnd
        // harmless if initialization fails. Negative window bits give raw deflate data without
        // zlib's own header and checksum, as ZIP requires.
        deflater_ = z_stream{};
        ok = deflateInit2(&deflater_, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    pending_ = 0;
    LongWord crc = 0;
    Int64 consumed = 0;
    Int64 produced = 0;
    if (ok) ok = WriteEntryData(*source, sourceSize, crc, consumed, produced);
    if (!Stored) deflateEnd(&deflater_);

    if (ok) {
        // Checksum, compressed size and uncompressed size follow one another in both records, at
        // offset 16 in the central one and 14 in the local one, so a single 12-byte block serves
        // both.
        Byte sizes[12];
        PutLong(sizes, crc);
        PutLong(sizes + 4, static_cast<LongWord>(produced));
        PutLong(sizes + 8, static_cast<LongWord>(consumed));
        std::memcpy(record_.Data() + 16, sizes, 12);
        try {
            const Int64 end = stream_->Position();
            stream_->Seek(headerOffset_ + 14, soBeginning);
            WriteAll(sizes, 12);
            // The position must return to the end of the data, or the next entry would overwrite
            // this one.
            stream_->Seek(end, soBeginning);
            CentralDir.AppendMemory(record_);
            ++EntryCount;
        } catch (const EAbort&) {
            ok = false;
        }
    }
    source.reset();
    // The name is registered only on success, unencoded, which is the form UniqueName compares.
    if (ok) Names.Add(name);
    else Failed = true;
    if (main) main->EndProgress(false);
    return ok;
}

// Ends the archive and releases the stream whatever the outcome, so a second call returns false.
// The target file is committed only if no entry failed and the directory offset fits in 32 bits.
bool TZipFile::Close() {
    if (!stream_) return false;
    bool written = false;
    try {
        const Int64 directoryOffset = stream_->Position();
        WriteAll(CentralDir.Data(), CentralDir.Size());
        Byte end[22] = {};
        PutLong(end, ZipEndRecordSignature);
        // The count appears twice, for this disk and for the whole archive, which are the same in
        // a single-file archive.
        PutWord(end + 8, static_cast<Word>(EntryCount));
        PutWord(end + 10, static_cast<Word>(EntryCount));
        PutLong(end + 12, static_cast<LongWord>(CentralDir.Size()));
        PutLong(end + 16, static_cast<LongWord>(directoryOffset));
        WriteAll(end, 22);
        written = directoryOffset <= MaxZipOffset;
        if (written && !Failed) stream_->Commit();
    } catch (const EAbort&) {
        written = false;
    } catch (const EFileError&) {
        written = false;
    }
    // Without a commit the temporary file goes away with the stream.
    stream_.reset();
    return written && !Failed;
}

bool ZipFolder(const AnsiString& folder, const AnsiString& archivePath) {
    // The files are listed before the archive is opened, so that an
    // archive made inside the folder never packs its own growing file.
    AnsiString root = folder;
    AppendBackslash(root);
    TStringList files;
    FindFilesInTree(root, "*.*", files, false);
    files.SetCaseSensitive(false);
    files.Sort();

    TZipFile zip;
    if (!zip.Open(archivePath)) return false;
    bool ok = true;
    // OpenDocument readers expect this entry first and uncompressed, so the type can be read at a
    // fixed place: a 30-byte header and the 8-byte name put the text at byte 38.
    if (!ZipMimeType.empty()) {
        const AnsiString temp = MakeTempFileName("");
        ok = SaveStringToFile(temp, ZipMimeType);
        if (ok) {
            zip.Stored = true;
            ok = zip.AddFile(temp, "mimetype");
            zip.Stored = false;
        }
        DeleteFile(temp);
    }
    for (Integer i = 0; ok && i < files.Count(); ++i) {
        const AnsiString& path = files.Strings(i);
        // Skips an archive left in the folder by an earlier run.
        if (path == archivePath) continue;
        // Entry names are relative and use forward slashes, as the format demands: with root
        // "C:\out\", "C:\out\word\a.xml" becomes "word/a.xml".
        AnsiString name = path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
        std::replace(name.begin(), name.end(), '\\', '/');
        ok = zip.AddFile(path, name);
    }
    // Also covers failures outside AddFile, such as a temporary file that could not be saved, so
    // that Close does not commit an incomplete archive.
    if (!ok) zip.Failed = true;
    return zip.Close() && ok;
}
