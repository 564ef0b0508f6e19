#pragma once
// TLoadInput: the bytes a reader sees. A file is fed in chunks of 64 KB
// through a buffer of the load's own (so a nested load never touches the
// outer one's input); a memory source is the caller's block as it is.
//
// Readers look only at Buffer[0 .. BufferFill): nothing past the bytes
// read is ever valid, there is no sentinel to lean on. At most
// MaxCarriedBytes unread bytes are carried into the next chunk.
//
// Read errors ask the user (through TLoadPrompts) to retry; giving up
// raises EAbort, which the opening driver catches.

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/FileStream.h"
#include "platform/rtl/SysTypes.h"

struct TLoadPrompts;

class TLoadInput {
public:
    static constexpr Integer ChunkSize = 65536;
    static constexpr Integer MaxCarriedBytes = 35;
    static constexpr Integer BufferSize = ChunkSize + MaxCarriedBytes;
    // A rest of the input up to this size is read with the carried bytes
    // as one last chunk instead of two.
    static constexpr Integer LastChunkLimit = ChunkSize + 32;

    explicit TLoadInput(const TLoadPrompts& prompts);
    TLoadInput(const TLoadInput&) = delete;
    TLoadInput& operator=(const TLoadInput&) = delete;
    ~TLoadInput();

    // A memory source: the whole input is one chunk.
    void SetMemory(const Byte* data, Integer size);
    // A file source over an open stream (owned) that OpenedPath names.
    void SetFile(std::unique_ptr<TFileStream> file, const AnsiString& openedPath);
    // Closes the file (a later ReadNextChunk fails).
    void CloseFile();

    // Moves the unread bytes (at most MaxCarriedBytes) to the front and
    // reads the next chunk behind them; ReadPos becomes 0. Raises EAbort
    // when the user gives up after a read error.
    void ReadNextChunk();
    // Rereads the input from offset 0.
    void Restart();

    // Called for the bytes of each chunk read outside FirstChunk: the
    // offset of the first new byte in the input, the bytes and their count.
    std::function<void(Int64 inputOffset, Byte* bytes, Integer count)> Decrypt;
    // Called after each chunk (progress).
    std::function<void()> OnChunk;

    // The byte at ReadPos + ahead, or 0 beyond BufferFill (never a read
    // past the bytes read).
    Byte Peek(Integer ahead = 0) const {
        const Integer i = ReadPos + ahead;
        return i >= 0 && i < BufferFill ? Buffer[i] : 0;
    }
    Integer Available() const { return BufferFill - ReadPos; }
    Int64 Position() const { return BufferOffset + ReadPos; }

    Byte* Buffer = nullptr;
    Integer BufferFill = 0;
    Integer ReadPos = 0;
    Int64 BufferOffset = 0;
    Int64 InputSize = 0;
    bool AtInputEnd = false;
    bool FirstChunk = false;
    AnsiString OpenedPath;
    TFileStream* File() const { return file_.get(); }

private:
    const TLoadPrompts& prompts_;
    std::vector<Byte> own_;
    std::unique_ptr<TFileStream> file_;
};
