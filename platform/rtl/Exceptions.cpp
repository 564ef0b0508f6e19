#include "platform/rtl/Exceptions.h"

void Abort() { throw EAbort(); }

EFOpenError::EFOpenError(const AnsiString& fileName, int osError)
    : EFileError("Cannot open file \"" + fileName + "\"", fileName, osError) {}

EFCreateError::EFCreateError(const AnsiString& fileName, int osError)
    : EFileError("Cannot create file \"" + fileName + "\"", fileName, osError) {}

EReadError::EReadError() : EFileError("Stream read error", AnsiString()) {}

EReadError::EReadError(const AnsiString& fileName, int osError)
    : EFileError("Error reading file \"" + fileName + "\"", fileName, osError) {}

EWriteError::EWriteError() : EFileError("Stream write error", AnsiString()) {}

EWriteError::EWriteError(const AnsiString& fileName, int osError)
    : EFileError("Error writing file \"" + fileName + "\"", fileName, osError) {}
