#pragma once
// Handing documents, folders and addresses to the desktop, and the system
// beep. A target is opened with the desktop's opener ("xdg-open") started
// with an argument vector, never through a shell.
//
// While a sandbox root is set nothing is started or sounded: every request
// is appended as one line to the shell log below the sandbox root ("open "
// + target, "beep " + the beep type in decimal, "email" + the mail
// helper's arguments), and opening answers with the result set by
// SetShellOpenResult.

#include <vector>

#include "platform/rtl/SysTypes.h"

// Opens the target; above 32 when the opener was started, 2 when the
// target is a local file that does not exist, 31 when no opener could be
// started.
Integer ShellOpen(const AnsiString& target);

// Opens a new message of the user's mail program with the files attached,
// through the desktop's mail helper ("xdg-email --attach <file> ...",
// started without a shell); false when it could not be started. In a
// sandbox the request is logged as "email" followed by each argument after
// a tab, and the answer is true.
bool ShellSendMail(const std::vector<AnsiString>& attachments);

// Sounds the beep of a message-box icon type (0x10, 0x20, 0x30, 0x40).
void MessageBeep(Cardinal beepType);

// The shell log's file name; empty outside a sandbox.
AnsiString ShellLogFileName();
// Appends one line to the shell log (in a sandbox only).
void AppendToShellLog(const AnsiString& line);
// The lines of the shell log, oldest first (none when there is no log).
std::vector<AnsiString> ReadShellLog();
// The result sandboxed ShellOpen calls give (42 until changed).
void SetShellOpenResult(Integer result);
