#pragma once
// THandleStream: a stream over an open file descriptor that it does not own.

#include "platform/rtl/Stream.h"

class THandleStream : public TStream {
public:
    explicit THandleStream(int handle) : handle_(handle) {}

    int Handle() const { return handle_; }

    Integer Read(void* buffer, Integer count) override;
    Integer Write(const void* buffer, Integer count) override;
    Int64 Seek(Int64 offset, TSeekOrigin origin) override;
    Int64 Size() override;
    // Cuts or extends the file; raises EWriteError when it cannot.
    void SetSize(Int64 newSize) override;

protected:
    int handle_;
};
