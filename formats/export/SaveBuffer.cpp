/*
 * Collects a writer's output either in the caller's memory block or, for a file, in one shared
 * buffer that goes out in blocks. The put methods make room through EnsureRoom, which calls Flush;
 * Flush runs the filter and hands the block to WriteBlock. Nothing is flushed on destruction, so a
 * writer to a file must end with Flush. Since the buffer is shared and each object fills it from
 * the start, two file saves must not have bytes pending at once.
 */
#include "formats/export/SaveBuffer.h"

#include <cerrno>
#include <cstring>

#include "foundation/forms/MessageDlg.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"

namespace {

constexpr Word kRetryResult = 4;

}  // namespace

TMemory& ProgramSaveBuffer() {
    static TMemory buffer;
    return buffer;
}

TSaveBuffer::TSaveBuffer(TMemory& memory) : memory_(&memory) {}

TSaveBuffer::TSaveBuffer(TStream& file, const AnsiString& fileName) : file_(&file), fileName_(fileName) {
    TMemory& buffer = ProgramSaveBuffer();
    if (buffer.Size() < MinSaveBufferSize) buffer.SetSize(MinSaveBufferSize);
}

Int64 TSaveBuffer::TotalBytes() const { return memory_ != nullptr ? memory_->Size() : flushed_ + pending_; }

// Memory mode reports 0 because the block grows with each put; the put methods branch off before
// asking.
Integer TSaveBuffer::FreeRoom() const { return memory_ != nullptr ? 0 : ProgramSaveBuffer().Size() - pending_; }

void TSaveBuffer::PutBytes(const void* data, Integer count) {
    if (count <= 0) return;
    if (memory_ != nullptr) {
        memory_->AppendData(data, count);
        return;
    }
    if (count > FreeRoom()) EnsureRoom(count);
    // The address is taken only after EnsureRoom, which may flush, resetting pending_, and resize
    // the buffer, which can move it.
    Byte* at = ProgramSaveBuffer().Data() + pending_;
    switch (count) {
        case 1: *at = *static_cast<const Byte*>(data); break;
        case 2: std::memcpy(at, data, 2); break;
        case 4: std::memcpy(at, data, 4); break;
        default: std::memcpy(at, data, static_cast<std::size_t>(count)); break;
    }
    pending_ += count;
}

void TSaveBuffer::PutByte(Byte value) {
    if (memory_ != nullptr) {
        memory_->AppendByte(value);
        return;
    }
    if (FreeRoom() < 1) EnsureRoom(1);
    ProgramSaveBuffer().Data()[pending_++] = value;
}

void TSaveBuffer::PutWord(Word value) {
    const Byte bytes[2] = {static_cast<Byte>(value), static_cast<Byte>(value >> 8)};
    PutBytes(bytes, 2);
}

void TSaveBuffer::EnsureRoom(Integer count) {
    if (memory_ != nullptr) return;
    // Flushing comes first, so the buffer holds nothing of value when it is resized. For example,
    // 70001 bytes grow a 65536-byte buffer to 70002.
    Flush();
    TMemory& buffer = ProgramSaveBuffer();
    if (count > buffer.Size()) buffer.SetSize(count + (count & 1));
}

void TSaveBuffer::Flush() {
    if (memory_ != nullptr || pending_ == 0) return;
    Byte* data = ProgramSaveBuffer().Data();
    // The filter runs once per block, so a retried write sends the same
    // (already filtered) bytes again.
    if (filter_ != nullptr) filter_->Filter(data, pending_, flushed_);
    WriteBlock(data, pending_);
    // Counted only once the whole block is out, so the filter receives the block's true offset in
    // the save: 0 first, then the sum of the earlier blocks.
    flushed_ += pending_;
    pending_ = 0;
}

// Writes until every byte is out; a failed or short write asks whether to
// try the rest again.
void TSaveBuffer::WriteBlock(const Byte* data, Integer count) {
    Integer done = 0;
    while (done < count) {
        // A short write moves done forward and the loop sends the rest without asking; only a
        // result of 0 or less brings up the question.
        const Integer n = file_->Write(data + done, count - done);
        if (n > 0) {
            done += n;
            continue;
        }
        // The system's reason (a full disk) goes with the question.
        const int error = n < 0 ? errno : 0;
        const AnsiString text = WithSystemReason(Format("Error writing file \"%s\".", fileName_), error);
        if (ShowMessageDlg(text, mtError, mbRetry | mbCancel) != kRetryResult) throw EAbort();
    }
}
