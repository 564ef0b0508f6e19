#pragma once
// The desktop's side of the file associations: the media type of each
// extension the program can open, made the default of the program's
// desktop entry through xdg-mime (run with its arguments as a list), and
// taken back by removing the entry from the user's mimeapps.list, which
// is where xdg-mime keeps the defaults. In a sandbox both act on the
// sandbox's folders only.

#include "platform/rtl/SysTypes.h"

// The file name of the program's desktop entry in the applications folder.
inline constexpr const char* DesktopEntryId = "quorvane.desktop";

// The media type of an extension with its dot, lower case; empty for one
// the desktop does not know.
AnsiString MediaTypeOfExtension(const AnsiString& extension);

// The type's default openers as the user's mimeapps.list names them
// ("a.desktop;b.desktop;"), empty when it names none.
AnsiString ReadDesktopDefault(const AnsiString& mediaType);

// Makes the program's desktop entry the opener of the media type; false
// when xdg-mime is missing or fails.
bool SetDesktopDefault(const AnsiString& mediaType);

// Takes the program's desktop entry out of the type's default openers in
// the user's mimeapps.list and puts the previous openers (as
// ReadDesktopDefault gave them before) back in its place; the line goes
// when nothing is left on it.
void RemoveDesktopDefault(const AnsiString& mediaType, const AnsiString& previous);

// An argument of a desktop entry's Exec key: as it is when it holds none
// of the characters that need quoting there (the desktop's own tools,
// xdg-mime and xdg-open, take the first word of Exec as the program and
// cannot read a quoted one), else in double quotes with the characters
// that are special inside them escaped. A percent sign is doubled either
// way.
AnsiString ExecArgument(const AnsiString& arg);

// The program's desktop entry: its name, the program started on the files
// opened with it from the working folder, and the media types it opens.
AnsiString ProgramDesktopEntry(const AnsiString& programPath, const AnsiString& workingFolder);

// Writes the entry into the folder (made when missing), runnable; its path,
// empty when it could not be written.
AnsiString WriteProgramDesktopEntry(const AnsiString& folder, const AnsiString& programPath,
                                    const AnsiString& workingFolder);
