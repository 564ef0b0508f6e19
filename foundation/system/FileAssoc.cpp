/*
 * Makes the program the opener of file extensions in the class registry and on the desktop, undoes
 * that, and uninstalls the program. Each association leaves its undo data beside what it changed:
 * the former opener, the ProgID written last and the former desktop defaults are values under the
 * extension's key, while a list under the user's key records which extensions were taken.
 * AssociateFileTypes goes through AssociateFileType to AssociateExtension, and
 * UnassociateExtension reads the saved values back and deletes them. UninstallProgram depends on
 * this data, so it releases the associations before it deletes the program's keys.
 */
#include "foundation/system/FileAssoc.h"

#include <vector>

#include "foundation/system/AppDataFolders.h"
#include "foundation/system/DesktopMime.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/app/SingleInstance.h"
#include "foundation/text/StringHelpers.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"

namespace {

// Describes a document type the program owns. The first row also serves as the fallback:
// AssociateFileType gives its ProgID to foreign extensions, and RegisterProgIds enters it under
// OpenWithProgIds, so the order of the rows matters.
struct TOwnType {
    const char* Extension;
    const char* ProgId;
    const char* Description;
    bool DesktopLearnsIt;  // a media type the desktop knows only from the program
};
constexpr TOwnType OwnTypes[3] = {
    {".rtf", "Quorvane.Document", "Quorvane Document", false},
    {".cod", "Quorvane.EncryptedDocument", "Quorvane Encrypted Document", true},
    {".qdpr", "Quorvane.DocumentProject", "Quorvane Document Project", true},
};
// Written without the dot, which RegisterProgIds puts in front when it builds the key.
constexpr const char* OpenWithExtensions[] = {"qdpr", "cod", "doc", "docx", "dot", "rtf", "txt", "wri"};

constexpr const char* InternalKey = "\\Software\\Quorvane Word Processor\\Internal";
// Two values do the bookkeeping under an extension's key: SaveValue holds the opener found at the
// first association, and LastValue the ProgID this program wrote last. The presence of SaveValue
// is what marks an extension as taken.
constexpr const char* FileAssocValue = "FileAssoc";
constexpr const char* SaveValue = "Quorvane_Save";
constexpr const char* LastValue = "Quorvane_Last";
// The desktop's default openers of the extension's media type before the
// program became one.
constexpr const char* SaveDesktopValue = "Quorvane_SaveDesktop";
constexpr const char* MadeDirPrefix = "Made Dir: ";

// The placeholder is quoted so that a document path with spaces arrives as one argument.
AnsiString OpenCommand() { return Quoted(AppExePath()) + " " + Quoted("%1"); }

// Lowers ASCII letters only and adds a missing dot: "RTF" and ".rtf" both give ".rtf". Registry
// keys, list entries and the media type table all rely on this one form.
AnsiString NormalExtension(const AnsiString& extension) {
    AnsiString ext = extension;
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (ext.empty() || ext[0] != '.') ext.insert(0, ".");
    return ext;
}

std::vector<AnsiString> SplitList(const AnsiString& text, char separator) {
    std::vector<AnsiString> entries;
    size_t start = 0;
    // Runs one step past the last character, so that a final entry without a separator after it is
    // taken too. Empty pieces are dropped: ".rtf .cod " gives two entries.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            if (i > start) entries.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return entries;
}

// Opens the key without creating it; a missing key or value reads as an empty list.
AnsiString ReadFileAssoc() {
    TRegistry r(HKEY_CURRENT_USER);
    if (!r.OpenKey(InternalKey, false)) return AnsiString();
    return r.ReadString(FileAssocValue).value_or(AnsiString());
}

void WriteFileAssoc(const AnsiString& list) {
    TRegistry r(HKEY_CURRENT_USER);
    // An empty list is stored as no value at all, and the key is not created just to find nothing
    // to delete.
    if (list.empty()) {
        if (r.OpenKey(InternalKey, false)) r.DeleteValue(FileAssocValue);
        return;
    }
    if (r.OpenKey(InternalKey, true)) r.WriteString(FileAssocValue, list);
}

// The list's entries compared whole, so that one extension never matches
// the end of a longer one.
bool ListHas(const AnsiString& list, const AnsiString& ext) {
    for (const AnsiString& e : SplitList(list, ' '))
        if (e == ext) return true;
    return false;
}

AnsiString ListWithout(const AnsiString& list, const AnsiString& ext) {
    AnsiString out;
    for (const AnsiString& e : SplitList(list, ' '))
        if (e != ext) out += e + " ";
    return out;
}

void WriteDefault(const AnsiString& key, const AnsiString& value) {
    TRegistry r(HKEY_CLASSES_ROOT);
    if (r.OpenKey(key, true)) r.WriteString("", value);
}

}  // namespace

// Writes the same values each time, so repeating it is harmless. AssociateFileTypes runs it first,
// so that the ProgIDs exist before an extension points to them.
void RegisterProgIds() {
    AnsiString program = Quoted(AppExePath());
    for (const TOwnType& t : OwnTypes) {
        AnsiString key = AnsiString("\\") + t.ProgId;
        WriteDefault(key, t.Description);
        WriteDefault(key + "\\DefaultIcon", AppExePath() + ",1");
        WriteDefault(key + "\\shell\\open\\command", program + " " + Quoted("%1"));
        WriteDefault(key + "\\shell\\print\\command", program + " /p " + Quoted("%1"));
        WriteDefault(key + "\\shell\\printto\\command",
                     program + " /pt " + Quoted("%1") + " " + Quoted("%2") + " " + Quoted("%3") + " " + Quoted("%4"));
    }
    TRegistry r(HKEY_CLASSES_ROOT);
    for (const char* ext : OpenWithExtensions)
        if (r.OpenKey(AnsiString("\\.") + ext + "\\OpenWithProgIds", true)) r.WriteString(OwnTypes[0].ProgId, "");
    std::vector<TOwnMediaType> mediaTypes;
    for (const TOwnType& t : OwnTypes)
        if (t.DesktopLearnsIt) mediaTypes.push_back({t.Extension, t.Description});
    RegisterOwnMediaTypes(mediaTypes);
}

// Expects the extension in the form NormalExtension gives, since it is used unchanged as key name,
// list entry and media type lookup. The extension is listed before the class registry is touched,
// so UnassociateAll will find it.
void AssociateExtension(const AnsiString& extension, const AnsiString& progId) {
    AnsiString list = ReadFileAssoc();
    if (!ListHas(list, extension)) WriteFileAssoc(list + extension + " ");

    TRegistry r(HKEY_CLASSES_ROOT);
    AnsiString key = "\\" + extension;
    if (r.OpenKey(key, true)) {
        // Saved the first time only; on a second call the default value is already our own ProgID
        // and would overwrite the real predecessor. An extension without an opener saves an empty
        // string, which still counts as saved.
        if (!r.ValueExists(SaveValue)) r.WriteString(SaveValue, r.ReadString("").value_or(AnsiString()));
        r.WriteString(LastValue, progId);
        r.WriteString("", progId);
    }
    AnsiString command = key + "\\shell\\open\\command";
    // A command directly under the extension is redirected when there is one, but not created,
    // with its former text saved beside it in the same way.
    if (r.KeyExists(command) && r.OpenKey(command, false)) {
        std::optional<AnsiString> previous = r.ReadString("");
        if (previous && !r.ValueExists(SaveValue)) r.WriteString(SaveValue, *previous);
        r.WriteString("", OpenCommand());
    }
    const AnsiString mediaType = MediaTypeOfExtension(extension);
    if (mediaType.empty()) return;
    // The extension's key is opened again because r may now stand on the command key. The
    // desktop's openers must be read before SetDesktopDefault replaces them, and again just the
    // first time.
    if (r.OpenKey(key, true) && !r.ValueExists(SaveDesktopValue))
        r.WriteString(SaveDesktopValue, ReadDesktopDefault(mediaType));
    SetDesktopDefault(mediaType);
}

// Own extensions are looked up first and return from the loop, so the line after it is reached by
// foreign ones alone: "DOCX" becomes ".docx" and gets the document ProgID.
void AssociateFileType(const AnsiString& extension) {
    AnsiString ext = NormalExtension(extension);
    for (const TOwnType& t : OwnTypes) {
        if (ext != t.Extension) continue;
        AssociateExtension(ext, t.ProgId);
        if (ext == ".rtf") {
            TRegistry r(HKEY_CLASSES_ROOT);
            // ShellNew is where the shell's New menu looks; its FileName value names the template
            // that a new file is copied from.
            if (r.OpenKey("\\.rtf\\ShellNew", true))
                r.WriteString("FileName", GetAppFolder(4) + "Templates" + PathDelim + "Normal.rtf");
        }
        return;
    }
    AssociateExtension(ext, OwnTypes[0].ProgId);
}

void AssociateFileTypes(const AnsiString& list) {
    RegisterProgIds();
    std::vector<AnsiString> entries = SplitList(list, '_');
    // Text made of separators alone splits into nothing and is treated like an empty list.
    if (entries.empty())
        for (const TOwnType& t : OwnTypes) entries.push_back(t.Extension);
    for (const AnsiString& e : entries) AssociateFileType(e);
}

// Reverses AssociateExtension in three parts: the class registry, the desktop's default and the
// list. Each part checks for its own traces, so one that was not set up is skipped.
void UnassociateExtension(const AnsiString& extension) {
    // Stops empty text and a lone dot, which would otherwise lead to the key of an extension
    // without a name.
    if (extension.size() <= 1) return;
    AnsiString ext = NormalExtension(extension);
    TRegistry r(HKEY_CLASSES_ROOT);
    AnsiString key = "\\" + ext;
    if (r.KeyExists(key) && r.OpenKey(key, false) && r.ValueExists(SaveValue)) {
        AnsiString current = r.ReadString("").value_or(AnsiString());
        // With "Other.Doc" saved and "Quorvane.Document" written last, a default still reading
        // "Quorvane.Document" goes back to "Other.Doc". If another program has since put
        // "Third.Doc" there, it stays. The saved values are deleted in both cases, so a later
        // association saves afresh.
        if (current == r.ReadString(LastValue).value_or(AnsiString()))
            r.WriteString("", r.ReadString(SaveValue).value_or(AnsiString()));
        r.DeleteValue(LastValue);
        r.DeleteValue(SaveValue);
        AnsiString command = key + "\\shell\\open\\command";
        if (r.KeyExists(command) && r.OpenKey(command, false) && r.ValueExists(SaveValue)) {
            r.WriteString("", r.ReadString(SaveValue).value_or(AnsiString()));
            r.DeleteValue(SaveValue);
        }
    }
    // Opened anew because r may stand on the command key. This runs even without a saved registry
    // opener; a missing saved value gives an empty list of previous openers.
    if (r.KeyExists(key) && r.OpenKey(key, false)) {
        RemoveDesktopDefault(MediaTypeOfExtension(ext), r.ReadString(SaveDesktopValue).value_or(AnsiString()));
        r.DeleteValue(SaveDesktopValue);
    }
    AnsiString list = ReadFileAssoc();
    if (ListHas(list, ext)) WriteFileAssoc(ListWithout(list, ext));
}

// Works on a copy of the list and clears the stored one first, so the single calls find their
// entry gone and do not rewrite the list each time. The extensions are released in the reverse of
// the order in which they were taken.
void UnassociateAll() {
    std::vector<AnsiString> entries = SplitList(ReadFileAssoc(), ' ');
    WriteFileAssoc(AnsiString());
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) UnassociateExtension(*it);
}

void UninstallProgram() {
    if (!FindRunningInstance(0).empty()) {
        ShowInfoMessage("There are running instances of Quorvane Word Processor on your computer.\r"
                        "Please close them first.");
        return;
    }
    if (ShowMessageDlg("Are you sure that you want to completely remove Quorvane Word Processor from your computer?",
                       mtConfirmation, mbYes | mbNo) != 6)
        return;

    // Taken before anything is deleted, because AppExePath resolves the path only while the file
    // exists. The comparison with the log and the folder's removal need the resolved form.
    AnsiString program = AppExePath();
    AnsiString programFolder = program.substr(0, program.rfind(PathDelim) + 1);
    AnsiString logName = programFolder + "Install.log";
    TStringList log;
    try {
        log.LoadFromFile(logName);
    } catch (const Exception&) {
        // Without the log there is no record of what was installed, so nothing is deleted and the
        // associations stay as well.
        ShowErrorMessage("Cannot open install log file (" + Quoted(logName) + ").\rUnable to uninstall.");
        return;
    }

    // The running program's file can be unlinked while it runs; its folder
    // goes once everything else in it (the install log too) is gone.
    bool programDeleted = false;
    const AnsiString copyPrefix = FileCopyPrefix, dirPrefix = MadeDirPrefix;
    // Read from the end, so that what was made last goes first: files and inner folders are gone
    // before the folder around them, which can be removed only when empty. Lines with other
    // prefixes are passed over.
    for (Integer i = log.Count() - 1; i >= 0; --i) {
        AnsiString line = log[i];
        if (line.compare(0, copyPrefix.size(), copyPrefix) == 0) {
            AnsiString file = line.substr(copyPrefix.size());
            if (DeleteFile(file) && file == program) programDeleted = true;
        } else if (line.compare(0, dirPrefix.size(), dirPrefix) == 0) {
            RemoveDirectory(line.substr(dirPrefix.size()));
        }
    }

    DeleteFile(logName);
    DeleteFolderTree(GetAppFolder(0));
    // Has to come before the user's key is deleted, since the list of associated extensions lives
    // below it.
    UnassociateAll();
    UnregisterOwnMediaTypes();
    TRegistry(HKEY_CURRENT_USER).DeleteKey("\\Software\\Quorvane Word Processor");
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(UninstallRegistryKey);
    // The final delimiter is cut off to name the folder itself. When the program file was not
    // deleted, its folder cannot be empty, so no attempt is made.
    if (programDeleted) RemoveDirectory(programFolder.substr(0, programFolder.size() - 1));

    ShowInfoMessage("Uninstallation complete.\rYou might need to remove the following folder manually:\r\r" +
                    GetAppFolder(4));
}
