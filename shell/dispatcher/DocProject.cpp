/*
 * Reads and writes project files, and builds their text from the dispatcher's open documents.
 * Loading hands the raw text to the caller and keeps only the path. Saving does not use loaded
 * text: BuildText walks the open documents afresh, and the result is compared with the file before
 * anything is written. Disk failures show a message whose answer either repeats the attempt or
 * settles the return value, so both calls can wait on the user.
 */
#include "shell/dispatcher/DocProject.h"

#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/app/PathMacros.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"

std::unique_ptr<TDocProject> CurrentDocProject;

namespace {

// Reads the whole file; false when it cannot be opened or read.
bool ReadWhole(const AnsiString& path, AnsiString& text) {
    try {
        TFileStream file(path, fmOpenRead | fmShareDenyWrite);
        const Int64 size = file.Size();
        // The read below takes its count as an Integer, so larger files are refused before the
        // cast.
        if (size < 0 || size > 0x7FFFFFFF) return false;
        text.assign(static_cast<std::size_t>(size), '\0');
        // An empty file succeeds without a read; a short read counts as failure.
        return size == 0 || file.Read(text.data(), static_cast<Integer>(size)) == size;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

bool IsDocumentProjectFile(const AnsiString& path) {
    // Searching for the dot and the slash together keeps a dot in a folder name from counting:
    // "/a.b/c" stops at the slash and is no project.
    const std::size_t dot = path.find_last_of("./");
    if (dot == AnsiString::npos || path[dot] != '.') return false;
    AnsiString ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".qdpr";
}

bool TDocProject::IsProjectText(const AnsiString& text) {
    for (const char ch : text) {
        // Unsigned, so bytes from 128 up, as in UTF-8 names, pass instead of comparing as
        // negative. A tab is refused; empty text passes.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 && c != 10 && c != 13) return false;
    }
    return true;
}

// ProjectFileName changes only after a complete read; on false, text may already have been
// overwritten.
bool TDocProject::LoadFromFile(const AnsiString& path, AnsiString& text) {
    for (;;) {
        if (!FileExists(path)) {
            if (ShowMessageDlg(Format("Cannot open file \"%s\".", path), mtError, mbRetry | mbCancel) == mrRetry)
                continue;
            return false;
        }
        if (ReadWhole(path, text)) break;
        if (ShowMessageDlg(Format("Error reading file \"%s\".", path), mtError, mbRetry | mbCancel) != mrRetry)
            return false;
    }
    ProjectFileName = path;
    return true;
}

AnsiString TDocProject::BuildText() {
    const TDocDispatcher& dispatcher = GetDocDispatcher();
    AnsiString text;
    bool first = true;
    for (TDoc* doc : dispatcher.Docs) {
        if (doc->Flag(sfUntitled) || doc->FileName.empty()) continue;
        if (dispatcher.IsRestoredCopy(doc) && !FileExists(doc->FileName)) continue;
        // The separator goes before each entry but the first, so the text has no line end at its
        // close: two documents with the second active give "a.rtf", CR LF, "*b.rtf".
        if (!first) text += "\r\n";
        first = false;
        if (doc == dispatcher.ActiveDoc) text += '*';
        text += EncodePortablePath(doc->FileName);
    }
    return text;
}

bool TDocProject::SaveToFile(const AnsiString& path) {
    AnsiString old;
    if (FileExists(path) && !ReadWhole(path, old)) old.clear();
    const AnsiString text = BuildText();
    // Existence is checked again because a missing file also leaves old empty, and an empty
    // project would otherwise never be created.
    if (FileExists(path) && text == old) return true;
    // The new text replaces the file only once it is written whole, so a
    // failure never leaves a truncated project.
    for (;;) {
        try {
            TSafeFileStream::WriteFile(path, text.data(), text.size());
            return true;
        } catch (const Exception&) {
            const int answer =
                ShowMessageDlg(Format("Error writing file \"%s\".", path), mtError, mbRetry | mbCancel | mbIgnore);
            if (answer == mrRetry) continue;
            // Ignore reports success although nothing was written; Cancel reports failure.
            return answer == mrIgnore;
        }
    }
}
