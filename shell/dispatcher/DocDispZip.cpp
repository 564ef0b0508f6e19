// The dispatcher's zip archives of open documents: each document goes in
// as it is now (a document with unsaved changes or no file of its own as a
// temporary copy that is deleted afterwards), under its file name.

#include <cstdint>

#include "document/model/Document.h"
#include "formats/export/Zip.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"

namespace {

// "/a/b.rtf" gives "b.rtf"; a path without a slash comes back whole.
AnsiString FileNamePart(const AnsiString& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// Keeps the dot, so "b.rtf" gives ".rtf". Expects a bare name, since a dot in a folder name would
// count too.
AnsiString ExtensionOf(const AnsiString& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == AnsiString::npos ? AnsiString() : name.substr(dot);
}

// A 0 or 1 carried in the list's object slot; it is compared but never dereferenced, and owns
// nothing.
void* CopyMark(bool copy) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(copy ? 1 : 0));
}

}  // namespace

// Adds one entry per document in the order of docs, which the caller relies on to pair them by
// index. On false the list still holds the earlier entries, so their copies can be deleted.
bool TDocDispatcher::PrepareFilesForSending(const std::vector<TDoc*>& docs, TStringList& files) const {
    for (TDoc* doc : docs) {
        if (!doc->Modified && !doc->Flag(sfUntitled) && FileExists(doc->FileName)) {
            files.AddObject(doc->FileName, CopyMark(false));
            continue;
        }
        const AnsiString name = FileNamePart(doc->FileName);
        AnsiString copy = GetTempFolder() + name;
        // A file already in the temporary folder is not overwritten: the second of two documents
        // named "b.rtf" gets a generated name with the same extension.
        if (FileExists(copy)) copy = MakeTempFileName(ExtensionOf(name));
        if (doc->SaveCopyToFile(copy, false) != 0) return false;
        files.AddObject(copy, CopyMark(true));
    }
    return true;
}

void TDocDispatcher::DeleteTemporaryCopies(const TStringList& files) {
    for (Integer i = 0; i < files.Count(); ++i) {
        if (files.GetObject(i) == CopyMark(true)) DeleteFile(files[i]);
    }
}

bool TDocDispatcher::SaveDocumentsAsZip(const std::vector<TDoc*>& docs, const AnsiString& archive) const {
    TZipFile zip;
    if (!zip.Open(archive)) return false;
    TStringList files;
    bool ok = PrepareFilesForSending(docs, files);
    for (Integer i = 0; ok && i < files.Count(); ++i) {
        ok = zip.AddFile(files[i], FileNamePart(docs[static_cast<std::size_t>(i)]->FileName));
    }
    // Runs after a failure as well, so copies already listed do not stay behind.
    DeleteTemporaryCopies(files);
    if (!ok) zip.Failed = true;
    // Close stands first so that it is called even when ok is false.
    return zip.Close() && ok;
}
