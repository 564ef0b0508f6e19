#pragma once
// Reading encrypted documents: the password is proven against the whole
// file's digest before anything is read, so a wrong password never shows
// a half-read document; the read that follows is deciphered chunk by
// chunk as it arrives.

#include "platform/rtl/SysTypes.h"

class TStream;
struct TLoadContext;
struct TLoadPrompts;

// The password kept for the rest of the session (obscured, never written
// anywhere) by the password prompt's "Try opening all encrypted documents
// with this password." box; empty for none.
extern AnsiString SessionPassword;
// The file the file dialogs' preview loaded last and the password proven
// for it there (obscured; empty for a file that needs none): opening that
// file next takes the password instead of asking again. The open
// commands forget the file once they have opened what their dialog chose.
extern AnsiString PreviewedFileName;
extern AnsiString PreviewedPassword;

// Deciphers the file through the encryption manager in 16 KB steps and
// compares the digest; true when the password is right. A read error asks
// "Error reading file" with Retry and Cancel; Cancel fails the check.
bool VerifyEncryptedFile(TStream& file, const AnsiString& fileName, const AnsiString& password,
                         const TLoadPrompts& prompts);

// Gets a proven password for the context's encrypted file (the one held
// in obscuredPassword, the preview's for the previewed file, the session
// password, or one the user types),
// keeps it obscured in obscuredPassword and rereads the input deciphered
// from byte 42 on, without the digest. Raises EAbort when no password
// works or the prompt is cancelled.
void OpenEncryptedInput(TLoadContext& context, AnsiString& obscuredPassword);
