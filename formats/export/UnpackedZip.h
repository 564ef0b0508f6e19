#pragma once
// Reading zip archives (DOCX and ODT packages): the whole archive is read
// into one block, its central directory is indexed, and single entries are
// extracted to files on demand, inflated straight from the block.
//
// The archive is outside input. Every offset and length is checked against
// the block before use; a damaged directory ends the list at the last
// sound entry. Entry names that are absolute or climb out of the base
// folder with ".." are not listed, so no entry is ever written outside it.
// Extraction refuses sizes no genuine entry can have and checks the CRC.

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"

// An entry that cannot be unpacked: damaged data, a wrong CRC, or sizes
// beyond what the reader accepts (a zip bomb).
class EZipError : public Exception {
public:
    using Exception::Exception;
};

// One entry of the archive: where its data lie in the block and how big
// they are.
struct TPackedFile {
    const Byte* Data = nullptr;
    LongWord CompressedSize = 0;
    LongWord UncompressedSize = 0;
    LongWord Crc = 0;
    bool Deflated = false;
    // Set once the entry was written to its own path.
    bool Extracted = false;
};

// The entries as a list of full target paths (the base folder followed by
// the entry's name), sorted by the locale without regard to case; each
// entry's object is its TPackedFile, which this list owns. Folders and
// empty entries are not listed.
class TUnpackedZip : public TStringList {
public:
    // Largest entry the reader unpacks.
    static constexpr LongWord MaxEntrySize = 1u << 30;

    // Reads the archive from an open file (the caller keeps the handle).
    // A file that is not a zip archive, or one with an archive comment,
    // gives an empty list.
    TUnpackedZip(int handle, const AnsiString& baseFolder);

    // Writes the entry to targetPath, or to its own path when targetPath is
    // empty (only once: later calls find it extracted). False when the
    // entry is not listed. Raises EFCreateError when the file cannot be
    // made and EZipError when the entry cannot be unpacked.
    bool ExtractFile(const AnsiString& entryPath, const AnsiString& targetPath);

    // The entry of a path (letter case ignored), or nullptr.
    TPackedFile* FindEntry(const AnsiString& entryPath) const;

private:
    void ReadDirectory(const AnsiString& baseFolder);

    std::vector<Byte> block_;
    std::vector<std::unique_ptr<TPackedFile>> files_;
};
