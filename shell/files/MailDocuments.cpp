/*
 * Turns documents into files, gives them presentable attachment names and passes them to the mail
 * program. MailDocuments builds two parallel lists, names and files, and SendFilesByEmail copies
 * each file under its unique name into a temporary folder. That second copy lets MailDocuments
 * delete its own temporary files as soon as the call returns.
 */
#include "shell/files/MailDocuments.h"

#include <algorithm>
#include <filesystem>

#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "shell/dispatcher/DocDisp.h"

namespace {

AnsiString BareName(const AnsiString& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// Each name is checked against those already given out, so order matters: "a/x.txt", "b/x.txt",
// "x.txt" become "x.txt", "x (1).txt", "x (2).txt".
std::vector<AnsiString> UniqueAttachmentNames(const std::vector<AnsiString>& names) {
    std::vector<AnsiString> out;
    for (const AnsiString& name : names) {
        const AnsiString bare = BareName(name);
        AnsiString unique = bare;
        const std::filesystem::path path(bare);
        const AnsiString stem = path.stem().string();
        const AnsiString ext = path.extension().string();
        for (Integer n = 1; std::find(out.begin(), out.end(), unique) != out.end(); ++n)
            unique = stem + " (" + std::to_string(n) + ")" + ext;
        out.push_back(unique);
    }
    return out;
}

bool SendFilesByEmail(const std::vector<AnsiString>& names, const std::vector<AnsiString>& files) {
    const std::vector<AnsiString> attachNames = UniqueAttachmentNames(names);
    const AnsiString folder = CreateTempSubfolder();
    // The lists are matched by index, so differing lengths fail before anything is copied, with
    // the same message as a failed copy.
    bool ok = !folder.empty() && names.size() == files.size();
    std::vector<AnsiString> attachments;
    for (std::size_t i = 0; ok && i < files.size(); ++i) {
        const AnsiString copy = (std::filesystem::path(folder) / attachNames[i]).string();
        ok = CopyFile(files[i], copy, false);
        attachments.push_back(copy);
    }
    if (ok) ok = ShellSendMail(attachments);
    if (!ok) ShowInfoMessage("Error launching mail client.");
    return ok;
}

bool MailDocuments(const std::vector<TDoc*>& docs, bool zipped) {
    if (docs.empty()) return false;
    std::vector<AnsiString> names;
    std::vector<AnsiString> files;
    TStringList copies;
    bool ok = true;
    AnsiString archive;
    if (zipped) {
        // The archive itself has a temporary file name; this one is what the recipient sees:
        // "Report.zip" for a single Report.doc, "3_Documents.zip" for three documents.
        const AnsiString name = docs.size() == 1 ? StripFileExt(BareName(docs[0]->FileName)) + ".zip"
                                                 : std::to_string(docs.size()) + "_Documents.zip";
        archive = MakeTempFileName(".zip");
        ok = GetDocDispatcher().SaveDocumentsAsZip(docs, archive);
        names.push_back(name);
        files.push_back(archive);
    } else {
        ok = GetDocDispatcher().PrepareFilesForSending(docs, copies);
        for (Integer i = 0; ok && i < copies.Count(); ++i) {
            // The i-th copy belongs to the i-th document, whose own file name is used in place of
            // the copy's.
            names.push_back(docs[static_cast<std::size_t>(i)]->FileName);
            files.push_back(copies[i]);
        }
    }
    if (ok) ok = SendFilesByEmail(names, files);
    // Runs after a failure too, so copies made before it do not stay behind.
    TDocDispatcher::DeleteTemporaryCopies(copies);
    if (!archive.empty()) DeleteFile(archive);
    return ok;
}
