#pragma once
// The document formats by format index (0 RTF, 1 DOC, 2 DOCX, 3 ODT, 4 COD,
// the encrypted document, 5 WRI, 6 TXT; a higher index asks the reader to
// detect the format): each format's name, extension and line of the Open
// Document filter; the filters of the Open Document and Save As dialogs;
// the conversions between format indexes, names and Save As filter indexes;
// and the classification of paths by extension. ODT and WRI are read but
// never written.

#include "platform/rtl/SysTypes.h"

constexpr Integer DocumentFormatsCount = 7;
// What FormatIndexFromName gives for a name that is no format's.
constexpr Integer NoFormatIndex = static_cast<Integer>(0x80000000u);

// "RTF" .. "TXT"; empty for an index outside the table.
AnsiString FormatName(Integer format);
// "rtf" .. "txt"; "rtf" for an index outside the table.
AnsiString FormatExtension(Integer format);
// False for ODT and WRI (and for an index outside the table).
bool IsSavableFormat(Integer format);
// The format of an exact, case-sensitive name; NoFormatIndex for others.
Integer FormatIndexFromName(const AnsiString& name);

// The Open Document filter: the seven formats, "All Document Types" and
// "All Files (*.*)", as "Caption|patterns|...".
AnsiString OpenDocumentFilter();
// The Save As filter: the five savable formats.
AnsiString SaveAsFilter();
// Between a format and its 1-based entry of the Save As filter; an
// unsavable format gives the entry of the next savable one, an entry past
// the end the last savable format.
Integer FormatToSaveFilterIndex(Integer format);
Integer SaveFilterIndexToFormat(Integer filterIndex);

// The lower-cased extension of the path's file name with its dot; empty
// when it has none.
AnsiString LowerFileExt(const AnsiString& path);
// Whether the extension is one of the seven formats' (case ignored).
bool HasDocumentExtension(const AnsiString& path);
// Web pages, scripts and media files, which the link opener hands to the
// desktop.
bool IsWebOrMediaFile(const AnsiString& path);
// The format a path's extension names among the savable ones; the fallback
// for others.
Integer SavableFormatOfName(const AnsiString& path, Integer fallback);
