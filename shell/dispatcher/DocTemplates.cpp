// Document templates: the templates folder, the template documents that
// new documents and the readers of Windows Write and plain text copy, the
// built-in templates, the template chooser and the change of the default
// template.

#include "shell/dispatcher/DocTemplates.h"

#include "document/model/Document.h"
#include "document/model/DocSavingOptions.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/app/CommandLine.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/gui/FileDialog.h"
#include "platform/res/Resources.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PathParts.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/ExOpenDialog.h"

namespace {

// Finds, loads, lists, installs and changes the document templates. Names are kept relative to the
// templates folder, and GetTemplatesFolder is the common base on which the other methods build and
// test paths. OpenTemplate looks first among the open documents, then for the file, then in the
// program's resources, and its result tells whether the caller owns the document and whether
// another template stood in. ChangeDefaultTemplate relies on both answers to decide if and where
// to save. The dispatcher's dfLoadingTemplate flag is set for the length of a load.
struct TBuiltInTemplate {
    const char* FileName;
    const char* Resource;
};

// Names in this table can be loaded without a file. The third installed file below is not among
// them, so once it is missing OpenTemplate reports an error for it and falls back to "Normal.rtf".
constexpr TBuiltInTemplate BuiltInTemplates[] = {{NormalTemplateName, "NORMAL"}, {PlainTemplateName, "PLAIN"}};
constexpr const char* TemplateResourceType = "DOCTEMPLATE";
// What the start writes into the templates folder when missing: the
// built-in templates, and the clipboard history's own file, which starts as
// a copy of "Normal.rtf".
constexpr TBuiltInTemplate InstalledFiles[] = {
    {NormalTemplateName, "NORMAL"}, {PlainTemplateName, "PLAIN"}, {"Rizuda Zida.rtf", "NORMAL"}};
constexpr const char* TemplateExtensions[] = {"rtf", "doc", "docx", "cod", "wri", "txt"};
constexpr const char* TemplateFilter =
    "Document Templates (*.rtf;*.doc;*.docx;*.cod;*.wri;*.txt)|*.rtf;*.doc;*.docx;*.cod;*.wri;*.txt|"
    "All Files (*.*)|*.*";

const TBuiltInTemplate* FindBuiltInTemplate(const AnsiString& fileName) {
    for (const TBuiltInTemplate& t : BuiltInTemplates) {
        if (SameTextNoCase(fileName, t.FileName)) return &t;
    }
    return nullptr;
}

// Works on the file name alone, so a dot in a folder name doesn't count: "my.docs/readme" has no
// extension. The last dot decides, and case is ignored, so "Letter.v2.DOCX" matches "docx".
bool HasTemplateExtension(const AnsiString& path) {
    const AnsiString name = PathFileName(path);
    const std::size_t dot = name.rfind('.');
    if (dot == AnsiString::npos) return false;
    const AnsiString ext = name.substr(dot + 1);
    for (const char* e : TemplateExtensions) {
        if (SameTextNoCase(ext, e)) return true;
    }
    return false;
}

bool ListHas(const TStrings& list, const AnsiString& path) {
    for (Integer i = 0; i < list.Count(); ++i) {
        if (SameTextNoCase(list.Get(i), path)) return true;
    }
    return false;
}

// The dispatcher's template flag for the time of one template load.
class TTemplateLoadScope {
public:
    // Remembers whether the flag was already set. An inner scope then leaves it on when it ends,
    // and the outermost one clears it.
    explicit TTemplateLoadScope(Word& flags) : flags_(flags), was_(flags & dfLoadingTemplate) {
        flags_ |= dfLoadingTemplate;
    }
    ~TTemplateLoadScope() {
        if (was_ == 0) flags_ &= static_cast<Word>(~dfLoadingTemplate);
    }
    TTemplateLoadScope(const TTemplateLoadScope&) = delete;
    TTemplateLoadScope& operator=(const TTemplateLoadScope&) = delete;

private:
    Word& flags_;
    Word was_;
};

}  // namespace

Integer DefaultNewDocFormat(Integer format) {
    const auto savable = [](Integer f) {
        return f == fiRtf || f == fiDoc || f == fiDocx || f == fiEncrypted || f == fiText;
    };
    if (savable(format)) return format;
    const Integer configured = Options.General.DefDocTemplates.DefDocFmt;
    return savable(configured) ? configured : Integer(fiRtf);
}

AnsiString GetTemplateNameForFormat(Integer format) {
    const TDefDocTemplates& t = Options.General.DefDocTemplates;
    switch (format) {
        case fiDoc: return t.TemplateDoc;
        case fiDocx: return t.TemplateDocx;
        case fiEncrypted: return t.TemplateCod;
        // Plain text has its own fallback here. For the other formats an empty setting is returned
        // as it is, and OpenTemplate turns it into "Normal.rtf".
        case fiText: return t.TemplateTxt.empty() ? AnsiString(PlainTemplateName) : t.TemplateTxt;
        default: return t.TemplateRtf;
    }
}

AnsiString TDocDispatcher::GetTemplatesFolder() const {
    if (!TemplatesFolder.empty()) return TemplatesFolder;
    // The closing delimiter matters: callers append file names directly and cut the folder off by
    // its length. A folder set in TemplatesFolder has to end with one too.
    return GetAppFolder(4) + "Templates" + PathDelim;
}

// Tests the folder by entering it and going back, so the answer covers a folder that existed
// before as well as one just created. The current directory belongs to the whole process and is
// changed for a moment.
bool TDocDispatcher::EnsureTemplatesFolder() const {
    const AnsiString folder = GetTemplatesFolder();
    CreateFolderPath(folder);
    const AnsiString current = GetCurrentDirectory();
    const bool usable = SetCurrentDirectory(folder);
    if (usable) SetCurrentDirectory(current);
    return usable;
}

// With the folder "C:/Data/Templates/" of 18 characters, "C:/Data/Templates/Letters/a.rtf" passes.
// "C:/Data/TemplatesOld/a.rtf" fails, because its first 18 characters end in "O" instead of the
// delimiter. The length test keeps out paths whose folder part is shorter than the templates
// folder.
bool TDocDispatcher::IsTemplatePath(const AnsiString& path) const {
    const AnsiString folder = GetTemplatesFolder();
    if (PathFolderWithSlash(path).size() < folder.size()) return false;
    return SameTextNoCase(path.substr(0, folder.size()), folder);
}

bool TDocDispatcher::IsBuiltInTemplatePath(const AnsiString& path) const {
    const AnsiString folder = GetTemplatesFolder();
    for (const TBuiltInTemplate& t : BuiltInTemplates) {
        if (SameTextNoCase(path, folder + t.FileName)) return true;
    }
    return false;
}

// Only the file name of the path is matched against the table. The document gets the path as its
// FileName after a successful load, so a later save writes the template file.
bool TDocDispatcher::LoadBuiltInTemplate(const AnsiString& path, TDoc& doc) const {
    const TBuiltInTemplate* builtIn = FindBuiltInTemplate(PathFileName(path));
    TResourceData data;
    if (builtIn == nullptr || !FindProgramResource(builtIn->Resource, TemplateResourceType, data)) return false;
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    opening.Data = data.Data;
    opening.DataSize = static_cast<Cardinal>(data.Size);
    if (!doc.Load(opening)) return false;
    doc.FileName = path;
    return true;
}

// In the result, Doc is the template and Owned is set only when it was loaded here; an open
// document stays with its owner. Path keeps the requested file even when another template stands
// in.
TTemplateDoc TDocDispatcher::OpenTemplate(const AnsiString& name) {
    const TTemplateLoadScope loading(Flags);
    TTemplateDoc result;
    const AnsiString given = name.empty() ? AnsiString(NormalTemplateName) : name;
    const AnsiString folder = GetTemplatesFolder();
    result.Path = folder + given;
    // The name is tried as given too, because it may be the full path of an open document. An open
    // document wins over its file, so its unsaved changes are used.
    for (const AnsiString& candidate : {given, result.Path}) {
        if (TDoc* open = FindDocByFileName(candidate, false)) {
            result.Doc = open;
            result.Path = open->FileName;
            return result;
        }
    }
    // A built-in template without a file is a normal case: it is read from the resources with no
    // message and doesn't count as a fallback.
    const bool builtInPath = IsBuiltInTemplatePath(result.Path);
    if (FileExists(result.Path)) {
        auto doc = std::make_unique<TDoc>(true);
        TDocOpeningOptions opening;
        opening.Source = dsFile;
        opening.Format = fiDetect;
        opening.FileName = result.Path;
        if (doc->Load(opening)) {
            result.Doc = doc.get();
            result.Owned = std::move(doc);
            return result;
        }
        // The load said why; the built-in template stands in.
        result.FellBack = !builtInPath;
    } else if (!builtInPath) {
        ShowErrorMessage(Format("Cannot open file \"%s\".", result.Path));
        result.FellBack = true;
    }
    auto doc = std::make_unique<TDoc>(true);
    // If the resource can't be loaded either, Doc stays null, so callers must test the result
    // before using it.
    if (!LoadBuiltInTemplate(builtInPath ? result.Path : folder + NormalTemplateName, *doc)) return result;
    result.Doc = doc.get();
    result.Owned = std::move(doc);
    return result;
}

// Files come first; the built-in templates are then added under their folder path if no file had
// that name, as they can be opened without one.
void TDocDispatcher::ListTemplates(TStrings& list) const {
    list.Clear();
    const AnsiString folder = GetTemplatesFolder();
    TStringList found;
    FindFilesInTree(folder, "*", found, false);
    for (Integer i = 0; i < found.Count(); ++i) {
        if (HasTemplateExtension(found.Get(i))) list.Add(found.Get(i));
    }
    for (const TBuiltInTemplate& t : BuiltInTemplates) {
        if (!ListHas(list, folder + t.FileName)) list.Add(folder + t.FileName);
    }
}

void TDocDispatcher::ListTemplatesAndOpenDocuments(TStrings& list) const {
    ListTemplates(list);
    for (const TDoc* doc : Docs) {
        if (!ListHas(list, doc->FileName)) list.Add(doc->FileName);
    }
}

void TDocDispatcher::ChangeDefaultTemplate(const AnsiString& message, const std::function<void(TDoc&)>& apply) {
    const AnsiString name = GetTemplateNameForFormat(DefaultNewDocFormat());
    const AnsiString shown = PathFileName(name.empty() ? AnsiString(NormalTemplateName) : name);
    const AnsiString question =
        Format("%s\r\rThis change will affect all new documents created from the \"%s\" template.", message, shown);
    if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != mrYes) return;
    TTemplateDoc t = OpenTemplate(name);
    if (!t) return;
    // The change is made before it is known whether it can be saved; the tests that follow concern
    // the saving alone.
    apply(*t.Doc);
    // A template open in a window keeps the change there, unsaved.
    if (!t.Owned) return;
    if (t.FellBack) {
        // The built-in "Normal.rtf" stood in for the chosen template. It is
        // saved as the chosen one, never over the user's own "Normal.rtf",
        // and never over a template file that could not be read.
        if (FileExists(t.Path)) {
            ShowErrorMessage(Format("Template \"%s\" could not be read; the change was not saved to it.", t.Path));
            return;
        }
        CreateFolderPath(PathFolderWithSlash(t.Path));
        t.Doc->FileName = t.Path;
    }
    t.Doc->Save();
}

// Existing files are never overwritten, so the user's changes to a template survive the next
// start. Nothing is written when the switch forbids it or the folder can't be entered.
void TDocDispatcher::InstallTemplates() const {
    if (HasSwitch(swDontSaveSettings) || !EnsureTemplatesFolder()) return;
    const AnsiString folder = GetTemplatesFolder();
    for (const TBuiltInTemplate& install : InstalledFiles) {
        const AnsiString path = folder + install.FileName;
        TResourceData data;
        if (FileExists(path) || !FindProgramResource(install.Resource, TemplateResourceType, data)) continue;
        // The size is passed along, so the bytes are written in full even if there is a zero among
        // them.
        SaveStringToFile(path, AnsiString(reinterpret_cast<const char*>(data.Data), data.Size));
    }
}

bool SelectTemplate(AnsiString& name, const AnsiString& title) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const AnsiString folder = dispatcher.GetTemplatesFolder();
    if (!dispatcher.EnsureTemplatesFolder()) {
        ShowErrorMessage(Format("Cannot create folder \"%s\".", folder));
        return false;
    }
    TExOpenDialog dialog(TFileDialogKind::fdOpen);
    dialog.ForTemplates = true;
    dialog.Title = title;
    dialog.Filter = TemplateFilter;
    dialog.Options = TFileDialog::ofFileMustExist | TFileDialog::ofHideReadOnly;
    for (;;) {
        // Name is not changed until a file is accepted, so after a refusal the dialog starts again
        // from the same proposal, and cancelling leaves the caller's name alone.
        const AnsiString proposal = name.empty() ? AnsiString() : folder + name;
        const bool exists = !proposal.empty() && FileExists(proposal);
        dialog.FileName = exists ? proposal : AnsiString();
        dialog.InitialDir = exists ? PathFolderWithSlash(proposal) : folder;
        if (!dialog.Execute()) return false;
        const AnsiString chosen = ExpandFileName(dialog.FileName);
        if (dispatcher.IsTemplatePath(chosen)) {
            // IsTemplatePath has just confirmed that the path begins with the folder, so cutting
            // its length leaves the relative name, such as "Letters/a.rtf".
            name = chosen.substr(folder.size());
            return true;
        }
        ShowInfoMessage(Format(
            "Document templates should be stored under this folder (or any of its subfolders):\r\r%s", folder));
    }
}
