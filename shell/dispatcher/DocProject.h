#pragma once
// A document project: a small text file (".qdpr") listing documents, one
// portable path a line joined by CR LF, the active one marked with a
// leading "*". Opening it closes the other documents and opens the listed
// ones; at most one project is open at a time.

#include <memory>

#include "platform/rtl/SysTypes.h"

class TDocProject {
public:
    // The path of the project file; empty until loaded or named.
    AnsiString ProjectFileName;

    // Reads the whole file (Retry and Cancel on errors); on success the
    // project takes the path.
    bool LoadFromFile(const AnsiString& path, AnsiString& text);
    // Writes the entries of the open documents, unless the file already
    // holds exactly that text. The file is replaced whole: a failed write
    // leaves the old file as it was.
    bool SaveToFile(const AnsiString& path);
    // The entries of the open documents as the file holds them.
    static AnsiString BuildText();
    // Whether the bytes may be a project file (no control bytes but CR
    // and LF).
    static bool IsProjectText(const AnsiString& text);
};

// The open project, or nullptr.
extern std::unique_ptr<TDocProject> CurrentDocProject;

// True when the lower-cased extension is ".qdpr".
bool IsDocumentProjectFile(const AnsiString& path);
