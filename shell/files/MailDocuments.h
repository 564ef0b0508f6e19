#pragma once
// Sending documents by e-mail: the documents as they are now (a fresh copy
// of a modified or never saved one) are attached to a new message of the
// user's mail program, each under its own file name. Attachments that
// share a name get " (1)", " (2)" ... before the extension. The copies go
// into a temporary subfolder that is left for the mail program to read.

#include <vector>

#include "platform/rtl/SysTypes.h"

class TDoc;

// The attachment names for the names (file names or paths): each one's
// file-name part, made unique in order by " (n)" before the extension.
std::vector<AnsiString> UniqueAttachmentNames(const std::vector<AnsiString>& names);

// Copies files[i] into a fresh temporary subfolder under the i-th unique
// attachment name of names and hands the copies to the mail program;
// "Error launching mail client." when a copy fails or the mail program
// cannot be started. False then.
bool SendFilesByEmail(const std::vector<AnsiString>& names, const std::vector<AnsiString>& files);

// The documents sent by e-mail (the temporary copies made for it deleted
// afterwards); zipped: as one archive named after the first document (or
// "<n>_Documents.zip" for several). False when nothing was sent.
bool MailDocuments(const std::vector<TDoc*>& docs, bool zipped);
