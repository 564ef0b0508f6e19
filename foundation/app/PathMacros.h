#pragma once
// Portable path macros: stored paths are written relative to the data folder
// ("%" + the rest) or, in portable mode, to the program's drive ("%%" + the
// rest), so that they survive a move of the data folder or a drive mounted
// elsewhere.

#include "platform/rtl/SysTypes.h"

// Set while the settings are exported for an installation to a fixed drive:
// no "%%" paths are written then.
extern bool ExportingSettingsToFixedDrive;

// The stored form of a path; the path unchanged when no macro applies.
AnsiString EncodePortablePath(const AnsiString& path);
// The path a stored form stands for; other texts come back unchanged.
AnsiString DecodePortablePath(const AnsiString& stored);
// Portable mode only: a path that does not exist and lies on another drive
// is moved onto the program's drive when it exists there. The program's
// drive root takes the place of as many leading folders as it has.
void RetargetToProgramDrive(AnsiString& path);
