#pragma once
// The exception classes of the run-time library.

#include <exception>

#include "platform/rtl/SysTypes.h"

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const AnsiString& Message() const { return message_; }

private:
    AnsiString message_;
};

// The silent abort: handlers that report exceptions ignore it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

[[noreturn]] void Abort();

// File errors carry the name of the file they concern.
class EFileError : public Exception {
public:
    EFileError(AnsiString message, AnsiString fileName)
        : Exception(std::move(message)), fileName_(std::move(fileName)) {}
    const AnsiString& FileName() const { return fileName_; }

private:
    AnsiString fileName_;
};

class EFOpenError : public EFileError {
public:
    explicit EFOpenError(const AnsiString& fileName);
};

class EFCreateError : public EFileError {
public:
    explicit EFCreateError(const AnsiString& fileName);
};

class EReadError : public EFileError {
public:
    explicit EReadError(const AnsiString& fileName);
};

class EWriteError : public EFileError {
public:
    explicit EWriteError(const AnsiString& fileName);
};

class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};
