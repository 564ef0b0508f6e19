#pragma once
// The desktop's side of the file associations: the media type of each
// extension the program can open, made the default of the program's
// desktop entry through xdg-mime (run with its arguments as a list), and
// taken back by removing the entry from the user's mimeapps.list, which
// is where xdg-mime keeps the defaults. In a sandbox both act on the
// sandbox's folders only.

#include <vector>

#include "platform/rtl/SysTypes.h"

// The file name of the program's desktop entry in the applications folder.
inline constexpr const char* DesktopEntryId = "quorvane.desktop";
// The program's icon, beside the program, which its desktop entry shows.
inline constexpr const char* ProgramIconFileName = "quorvane.png";

// The media type of an extension with its dot, lower case; empty for one
// the desktop does not know.
AnsiString MediaTypeOfExtension(const AnsiString& extension);

// A type of the program's own that the desktop learns from it: the
// extension (with its dot) and what the type is called.
struct TOwnMediaType {
    const char* Extension;
    const char* Description;
};

// Teaches the desktop the program's own types: a shared MIME package
// ("mime/packages/quorvane.xml" in the user's XDG data folder, each type
// with its name and its extension's pattern), then update-mime-database
// over that "mime" folder, so that the desktop names the type of such a
// file. False when the package cannot be written or the tool fails.
bool RegisterOwnMediaTypes(const std::vector<TOwnMediaType>& types);
// Takes the package away again and updates the database.
void UnregisterOwnMediaTypes();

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

// The program's desktop entry: its name, its icon (the program's folder's
// icon file), the program started on the files opened with it from the
// working folder, and the media types it opens.
AnsiString ProgramDesktopEntry(const AnsiString& programPath, const AnsiString& workingFolder);

// Writes the entry into the folder (made when missing), runnable; its path,
// empty when it could not be written.
AnsiString WriteProgramDesktopEntry(const AnsiString& folder, const AnsiString& programPath,
                                    const AnsiString& workingFolder);
