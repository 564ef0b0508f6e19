#pragma once
// File associations and uninstall. The program registers its document
// types in the class registry, can become the opener of other extensions
// while keeping what opened them before (restored on request), and removes
// itself along the install log written by the installer.
//
// The associated extensions are listed, each followed by one space, in the
// value "FileAssoc" of the current user's key
// "\Software\Quorvane Word Processor\Internal". Registry writes that fail
// are not reported.

#include "platform/rtl/SysTypes.h"

// The document types' ProgIDs, the extensions' "OpenWithProgIds", and the
// media types of the program's own .cod and .qdpr files taught to the
// desktop.
void RegisterProgIds();
// Makes the ProgID the opener of the extension (with its dot), keeping the
// previous opener the first time.
void AssociateExtension(const AnsiString& extension, const AnsiString& progId);
// An own extension (rtf, cod, qdpr) gets its own ProgID, any other the
// document's; the dot is optional.
void AssociateFileType(const AnsiString& extension);
// Extensions separated by "_" (the value of the "assoc" switch); an empty
// list associates the three own types.
void AssociateFileTypes(const AnsiString& list);
// Gives the extension back to its previous opener unless another program
// took it meanwhile.
void UnassociateExtension(const AnsiString& extension);
void UnassociateAll();
// The install log's line for a file copied ("File Copy: " and its path),
// and the registry key of the uninstall entry.
inline constexpr const char* FileCopyPrefix = "File Copy: ";
inline constexpr const char* UninstallRegistryKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvane Word Processor";

// Asks, then deletes what the install log lists, the shared data folder,
// the associations, the media types taught to the desktop and the
// program's registry keys.
void UninstallProgram();
