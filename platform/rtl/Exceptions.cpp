/*
 * Builds the message texts of the file errors and, in WithSystemReason, adds the system's
 * explanation to a message.
 */
#include "platform/rtl/Exceptions.h"

#include <cstring>

void Abort() { throw EAbort(); }

EFOpenError::EFOpenError(const AnsiString& fileName, int osError)
    : EFileError("Cannot open file \"" + fileName + "\"", fileName, osError) {}

EFCreateError::EFCreateError(const AnsiString& fileName, int osError)
    : EFileError("Cannot create file \"" + fileName + "\"", fileName, osError) {}

// No file is involved, so the name is empty and the error number stays 0.
EReadError::EReadError() : EFileError("Stream read error", AnsiString()) {}

EReadError::EReadError(const AnsiString& fileName, int osError)
    : EFileError("Error reading file \"" + fileName + "\"", fileName, osError) {}

EWriteError::EWriteError() : EFileError("Stream write error", AnsiString()) {}

EWriteError::EWriteError(const AnsiString& fileName, int osError)
    : EFileError("Error writing file \"" + fileName + "\"", fileName, osError) {}

AnsiString WithSystemReason(const AnsiString& message, int osError) {
    if (osError == 0) return message;
    // Handled before strerror_r because this number is the library's own and not an errno value.
    if (osError == kSharingViolation) return message + "\r\rThe file is in use by another program.";
    char buffer[256];
    // Uses the returned pointer, since the text need not have been put in buffer.
    return message + "\r\r" + strerror_r(osError, buffer, sizeof buffer) + ".";
}
