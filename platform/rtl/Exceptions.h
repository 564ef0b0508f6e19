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

// File and stream errors. Those about a file carry its name; stream errors
// without a file (a memory stream read past its end) carry an empty name.
// OSError() is the system's error number (errno), 0 when there is none.
class EFileError : public Exception {
public:
    EFileError(AnsiString message, AnsiString fileName, int osError = 0)
        : Exception(std::move(message)), fileName_(std::move(fileName)), osError_(osError) {}
    const AnsiString& FileName() const { return fileName_; }
    int OSError() const { return osError_; }

private:
    AnsiString fileName_;
    int osError_;
};

// The error number a file error carries when another open of the same file
// (in this or another process) denies the access that was asked for.
constexpr int kSharingViolation = -32;

class EFOpenError : public EFileError {
public:
    explicit EFOpenError(const AnsiString& fileName, int osError = 0);
    // True when the file exists but another open of it denies this access.
    bool SharingViolation() const { return OSError() == kSharingViolation; }
};

class EFCreateError : public EFileError {
public:
    explicit EFCreateError(const AnsiString& fileName, int osError = 0);
    bool SharingViolation() const { return OSError() == kSharingViolation; }
};

class EReadError : public EFileError {
public:
    // "Stream read error": a read that got fewer bytes than it needed.
    EReadError();
    explicit EReadError(const AnsiString& fileName, int osError = 0);
};

class EWriteError : public EFileError {
public:
    // "Stream write error": a write that stored fewer bytes than it had.
    EWriteError();
    explicit EWriteError(const AnsiString& fileName, int osError = 0);
};

// A message about a file followed, after a blank line, by the system's
// words for the error number ("No space left on device."), so that the
// person learns why the file could not be read or written; the message
// alone when the number is 0.
AnsiString WithSystemReason(const AnsiString& message, int osError);
// A file error's message with its reason.
inline AnsiString WithSystemReason(const EFileError& e) { return WithSystemReason(e.Message(), e.OSError()); }

class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// A text that is not a number, a date that does not exist, a format string
// that does not match its arguments.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A string list that refuses an entry (a duplicate) or gets a bad index.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};
