#pragma once
// Writing zip archives (deflate or stored entries, no encryption, no zip64)
// for the DOCX package, EPUB books and the archive of open documents, and
// the CRC-32 the archives carry. Reading lives in UnpackedZip.h.
//
// Entries are streamed: the source is read in 16 KB pieces and deflated
// into a 16 KB buffer; the local header is written first with zero CRC and
// sizes, which are patched once the entry's data is complete. Only the
// central directory is kept in memory until Close. The archive is written
// to a temporary file that Close renames into place, so a failed job never
// leaves a half-written archive (nor replaces an existing file).

#include <array>
#include <memory>

#include <zlib.h>

#include "foundation/system/Memory.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"

class TSafeFileStream;
class TStream;

// When not empty, ZipFolder makes a stored entry "mimetype" holding these
// bytes the archive's first entry (EPUB). Set by the job that needs it and
// cleared afterwards.
extern AnsiString ZipMimeType;
// While set, TZipFile::AddFile shows its progress on the main window.
extern bool ZipShowProgress;

// The zip records' signatures and the general-purpose flag of UTF-8 entry
// names, shared by the writer and UnpackedZip's reader.
constexpr LongWord ZipLocalHeaderSignature = 0x04034B50;
constexpr LongWord ZipCentralRecordSignature = 0x02014B50;
constexpr LongWord ZipEndRecordSignature = 0x06054B50;
constexpr Word ZipFlagUtf8Name = 0x0800;

// The CRC-32 of zip and zlib (reflected polynomial 0xEDB88320). Chained
// calls over consecutive pieces, starting from 0, give the CRC of the whole.
LongWord ZipCrc32(LongWord crc, const void* bytes, std::size_t length);

class TZipFile {
public:
    TZipFile();
    ~TZipFile();
    TZipFile(const TZipFile&) = delete;
    TZipFile& operator=(const TZipFile&) = delete;

    // Starts a new archive; false when the file cannot be created.
    bool Open(const AnsiString& fileName);
    // Adds one file under its archive name (folders separated by "/"). A
    // name used before (letter case ignored) gets a number: "a (2).txt".
    // A source that cannot be opened is reported to the user. False when
    // the entry failed; the archive is then marked failed. A full disk while
    // a local header is written raises EAbort.
    bool AddFile(const AnsiString& sourcePath, const AnsiString& archiveName);
    // Writes the central directory and the end record and puts the archive
    // in place. True when that worked and no entry failed; otherwise no
    // archive is left behind.
    bool Close();

    AnsiString FileName;
    // The archive names added so far.
    TStringList Names;
    // When set, AddFile stores the data instead of deflating it.
    bool Stored = false;
    bool Failed = false;
    TMemory CentralDir;
    Integer EntryCount = 0;

private:
    static constexpr Integer PieceSize = 16384;

    AnsiString UniqueName(const AnsiString& name) const;
    void WriteAll(const void* data, Integer count);
    void FlushOutput();
    bool WriteEntryData(TStream& source, Int64 sourceSize, LongWord& crc, Int64& consumed,
                        Int64& produced);

    std::unique_ptr<TSafeFileStream> stream_;
    z_stream deflater_{};
    Integer pending_ = 0;
    Int64 headerOffset_ = 0;
    TMemory record_;
    std::array<Byte, PieceSize> output_{};
};

// Zips the folder tree: every file under its path relative to the folder,
// in the locale's order of the full paths without regard to case. False
// when the archive could not be made; no archive is then left behind.
bool ZipFolder(const AnsiString& folder, const AnsiString& archivePath);
