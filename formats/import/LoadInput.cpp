// The input of a load: chunked file reading and memory sources.

#include "formats/import/LoadInput.h"

#include <algorithm>
#include <cstring>

#include "document/model/LoadPrompts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

TLoadInput::TLoadInput(const TLoadPrompts& prompts) : prompts_(prompts) {}

TLoadInput::~TLoadInput() = default;

void TLoadInput::SetMemory(const Byte* data, Integer size) {
    file_.reset();
    // The block is not copied, so it must outlive the reading. With no file open, ReadNextChunk
    // and Restart raise EReadError on a memory source.
    Buffer = const_cast<Byte*>(data);
    BufferFill = size;
    ReadPos = 0;
    BufferOffset = 0;
    InputSize = size;
    AtInputEnd = true;
}

void TLoadInput::SetFile(std::unique_ptr<TFileStream> file, const AnsiString& openedPath) {
    file_ = std::move(file);
    OpenedPath = openedPath;
    own_.assign(BufferSize, 0);
    Buffer = own_.data();
    InputSize = file_->Size();
    BufferFill = 0;
    ReadPos = 0;
    BufferOffset = 0;
    // Nothing is read yet: the first ReadNextChunk fills the buffer, and an empty file counts as
    // ended at once.
    AtInputEnd = InputSize == 0;
}

void TLoadInput::CloseFile() { file_.reset(); }

void TLoadInput::Restart() {
    // With fill and position at 0, ReadNextChunk carries nothing over and reads from offset 0.
    BufferOffset = 0;
    BufferFill = 0;
    ReadPos = 0;
    AtInputEnd = false;
    ReadNextChunk();
}

void TLoadInput::ReadNextChunk() {
    if (!file_) throw EReadError(OpenedPath);
    // The reader may leave a few bytes it cannot decide on yet; they move to
    // the front. A reader that leaves more gets fewer new bytes, never a
    // lost one.
    const Integer carried = std::clamp(BufferFill - ReadPos, 0, BufferSize);
    if (carried > 0) std::memmove(Buffer, Buffer + ReadPos, static_cast<std::size_t>(carried));
    // Moves on by the bytes consumed, so it stays the input offset of Buffer[0]: with 65536 filled
    // and 65530 read, 6 are carried, the offset grows by 65530 and reading resumes right behind
    // the old chunk.
    BufferOffset += BufferFill - carried;
    const Int64 remaining = InputSize - BufferOffset;
    // The rest includes the carried bytes: 65560 left with 6 carried asks for 65554, all in one
    // chunk.
    Integer wanted = remaining <= LastChunkLimit ? static_cast<Integer>(std::max<Int64>(remaining - carried, 0))
                                                 : ChunkSize;
    wanted = std::min(wanted, BufferSize - carried);
    const Int64 readFrom = BufferOffset + carried;
    for (;;) {
        try {
            // Set again on each try, since a failed read may have moved the position.
            file_->SetPosition(readFrom);
            file_->ReadBuffer(Buffer + carried, wanted);
            break;
        } catch (const EFileError&) {
            if (!prompts_.RetryOrCancel(Format("Error reading file \"%s\".", OpenedPath))) Abort();
        }
    }
    BufferFill = carried + wanted;
    ReadPos = 0;
    AtInputEnd = BufferOffset + BufferFill >= InputSize;
    // Carried bytes had their turn with the chunk that brought them, so only the new ones are
    // passed on.
    if (!FirstChunk && Decrypt && wanted > 0) Decrypt(readFrom, Buffer + carried, wanted);
    if (OnChunk) OnChunk();
}
