#pragma once
// TSafeFileStream writes a file without ever rewriting it in place: the
// bytes go to a temporary file in the same folder, and Commit() flushes it
// to disk and renames it over the target. A stream destroyed without
// Commit() (an exception on the way) removes its temporary file and leaves
// the target as it was.

#include "platform/rtl/HandleStream.h"

class TSafeFileStream : public THandleStream {
public:
    // Raises EFCreateError naming the target when the temporary file cannot
    // be created or the existing target may not be written.
    explicit TSafeFileStream(const AnsiString& fileName);
    ~TSafeFileStream() override;

    // Flushes and renames the file into place. Raises EWriteError when the
    // data cannot be flushed, EFCreateError when the target cannot be
    // replaced (also when another open of it denies writing).
    void Commit();

    const AnsiString& FileName() const { return fileName_; }

    // Writes a whole file from memory the safe way.
    static void WriteFile(const AnsiString& fileName, const void* data, std::size_t size);

private:
    AnsiString fileName_;
    AnsiString targetName_;  // fileName_, or the file a link there points to
    AnsiString tempName_;
};
