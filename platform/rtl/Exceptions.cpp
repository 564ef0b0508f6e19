#include "platform/rtl/Exceptions.h"

void Abort() { throw EAbort(); }

EFOpenError::EFOpenError(const AnsiString& fileName)
    : EFileError("Cannot open file \"" + fileName + "\"", fileName) {}

EFCreateError::EFCreateError(const AnsiString& fileName)
    : EFileError("Cannot create file \"" + fileName + "\"", fileName) {}

EReadError::EReadError(const AnsiString& fileName)
    : EFileError("Error reading file \"" + fileName + "\"", fileName) {}

EWriteError::EWriteError(const AnsiString& fileName)
    : EFileError("Error writing file \"" + fileName + "\"", fileName) {}
