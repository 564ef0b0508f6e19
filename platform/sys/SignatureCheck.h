#pragma once
// Ed25519 signatures checked through the system's crypto library
// (libcrypto), which is loaded at the first check, not linked: a run that
// checks nothing (every conversion, most runs of the program) does not
// load it. When it is missing nothing verifies and the reason is written
// once to the error output.

#include "platform/rtl/SysTypes.h"

// True only when signature is a valid Ed25519 signature of content under
// the public key (PEM text). A malformed key, a key of another kind or a
// missing library does not verify.
bool VerifyEd25519Signature(const AnsiString& content, const AnsiString& signature, const AnsiString& publicKeyPem);
