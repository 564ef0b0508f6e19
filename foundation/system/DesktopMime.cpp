/*
 * Edits and generates the text files by which a freedesktop desktop matches file types to
 * programs, and runs update-mime-database and xdg-mime for the rest. One table maps extensions to
 * media types, and both the MIME package and the desktop entry take their type names from it.
 * Defaults go through a cycle: the caller saves the old openers with ReadDesktopDefault, then
 * calls SetDesktopDefault, and later hands the saved value to RemoveDesktopDefault. The reading
 * has to come first, because setting the default changes the list it reads. Nothing is remembered
 * between calls, so the caller keeps the saved openers.
 */
#include "foundation/system/DesktopMime.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/Processes.h"
#include "platform/sys/SpecialFolders.h"

namespace {

constexpr const char* ShortcutComment = "Compact, fast-loading, but still powerful and efficient word processor.";

// The media types the program opens, for the desktop entry's MimeType key.
constexpr const char* OpenedExtensions[] = {".rtf", ".cod", ".doc", ".docx", ".dot", ".odt", ".txt", ".wri", ".qdpr"};

// A value of a desktop entry's string key, escaped.
AnsiString EntryValue(const AnsiString& text) {
    // A raw line break would end the key's line early and a lone backslash would start an escape,
    // so each becomes a two-character sequence. Working on single characters in one pass keeps the
    // added backslashes from being escaped again.
    AnsiString out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}


// Links an extension to its media type. An extension in OpenedExtensions needs a row in this
// table, or ProgramDesktopEntry would write an empty entry, a lone semicolon, into the MimeType
// key.
struct TExtensionType {
    const char* Extension;
    const char* MediaType;
};
constexpr TExtensionType ExtensionTypes[] = {
    {".rtf", "application/rtf"},
    {".doc", "application/msword"},
    {".dot", "application/msword-template"},
    {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {".odt", "application/vnd.oasis.opendocument.text"},
    {".txt", "text/plain"},
    {".wri", "application/x-mswrite"},
    {".cod", "application/x-quorvane-encrypted"},
    {".qdpr", "application/x-quorvane-project"},
};

constexpr const char* DefaultsSection = "[Default Applications]";
constexpr const char* MediaPackageName = "quorvane.xml";

AnsiString MimeFolder() { return GetUserDataFolder() + "/mime"; }
AnsiString MediaPackagePath() { return MimeFolder() + "/packages/" + MediaPackageName; }

// Has to run after each change to the package file, since the desktop reads the generated database
// and not the package. Only a result of 0 counts as success.
bool UpdateMimeDatabase() {
    return RunProgramAndWait({"update-mime-database", MimeFolder()}, DesktopToolEnvironment()) == 0;
}

// Text as XML character data.
AnsiString XmlText(const AnsiString& text) {
    // Quotes are escaped too because the result also goes into attribute values, such as the type
    // name and the glob pattern.
    AnsiString out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Splits at semicolons and drops empty pieces, so a trailing or doubled semicolon does no harm:
// "a.desktop;;b.desktop" gives two entries. Order and duplicates are kept.
std::vector<AnsiString> Entries(const AnsiString& value) {
    std::vector<AnsiString> entries;
    size_t start = 0;
    while (start < value.size()) {
        size_t end = value.find(';', start);
        if (end == AnsiString::npos) end = value.size();
        if (end > start) entries.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// The desktop entries of a "a.desktop;b.desktop;" value without ours;
// found tells whether ours was there.
AnsiString WithoutOwnEntry(const AnsiString& value, bool& found) {
    // Each kept entry is written back with its semicolon, so "a.desktop;quorvane.desktop" becomes
    // "a.desktop;" with found true, and a value holding just our entry becomes empty.
    AnsiString kept;
    found = false;
    for (const AnsiString& e : Entries(value)) {
        if (e == DesktopEntryId) {
            found = true;
        } else {
            kept += e + ";";
        }
    }
    return kept;
}

AnsiString MimeAppsList() { return GetUserConfigFolder() + "/mimeapps.list"; }

// A missing file and an unreadable one both give false, which the callers take as a list without
// defaults and leave alone.
bool LoadLines(const AnsiString& fileName, TStringList& lines) {
    if (!FileExists(fileName)) return false;
    try {
        lines.LoadFromFile(fileName);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

// Returns the openers from the first matching line of the defaults section. Our own entry is left
// out, so that a value saved for later restoring cannot name this program as its own predecessor.
AnsiString ReadDesktopDefault(const AnsiString& mediaType) {
    TStringList lines;
    if (mediaType.empty() || !LoadLines(MimeAppsList(), lines)) return AnsiString();
    // The equals sign belongs to the prefix, so that a type does not match a longer one that
    // begins with the same text.
    const AnsiString prefix = mediaType + "=";
    bool inDefaults = false;
    for (Integer i = 0; i < lines.Count(); ++i) {
        const AnsiString line = lines[i];
        if (!line.empty() && line[0] == '[') {
            // Each section header switches the flag on or off, so a line for the same type in
            // another section, such as added associations, is not mistaken for a default.
            inDefaults = line == DefaultsSection;
        } else if (inDefaults && line.compare(0, prefix.size(), prefix) == 0) {
            bool found = false;
            return WithoutOwnEntry(line.substr(prefix.size()), found);
        }
    }
    return AnsiString();
}

// Builds the whole package in memory, writes it over the previous one and then rebuilds the
// database. The package therefore holds just the types of the latest call, not those of earlier
// ones.
bool RegisterOwnMediaTypes(const std::vector<TOwnMediaType>& types) {
    AnsiString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const TOwnMediaType& t : types) {
        const AnsiString type = MediaTypeOfExtension(t.Extension);
        // A type without a row in the extension table has no name to declare and is left out; the
        // call can still succeed.
        if (type.empty()) continue;
        text += "  <mime-type type=\"" + XmlText(type) + "\">\n";
        text += "    <comment>" + XmlText(t.Description) + "</comment>\n";
        text += "    <generic-icon name=\"x-office-document\"/>\n";
        text += "    <glob pattern=\"*" + XmlText(t.Extension) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    text += "</mime-info>\n";
    try {
        ForceDirectories(MimeFolder() + "/packages");
        TSafeFileStream::WriteFile(MediaPackagePath(), text.data(), text.size());
    } catch (const Exception&) {
        return false;
    }
    return UpdateMimeDatabase();
}

// Does nothing when there is no package, which spares a run of the tool. Otherwise the file goes
// first, so that the rebuilt database no longer holds its types.
void UnregisterOwnMediaTypes() {
    if (!FileExists(MediaPackagePath())) return;
    DeleteFile(MediaPackagePath());
    UpdateMimeDatabase();
}

AnsiString MediaTypeOfExtension(const AnsiString& extension) {
    for (const TExtensionType& t : ExtensionTypes)
        if (extension == t.Extension) return t.MediaType;
    return AnsiString();
}

bool SetDesktopDefault(const AnsiString& mediaType) {
    if (mediaType.empty()) return false;
    return RunProgramAndWait({"xdg-mime", "default", DesktopEntryId, mediaType}, DesktopToolEnvironment()) == 0;
}

// Rewrites the list directly. Lines that do not name our entry keep their text, so a default the
// user has since given to another program survives.
void RemoveDesktopDefault(const AnsiString& mediaType, const AnsiString& previous) {
    const AnsiString fileName = MimeAppsList();
    TStringList lines;
    if (mediaType.empty() || !LoadLines(fileName, lines)) return;
    const AnsiString prefix = mediaType + "=";
    bool inDefaults = false, changed = false;
    for (Integer i = 0; i < lines.Count(); ++i) {
        const AnsiString line = lines[i];
        if (!line.empty() && line[0] == '[') {
            inDefaults = line == DefaultsSection;
            continue;
        }
        if (!inDefaults || line.compare(0, prefix.size(), prefix) != 0) continue;
        bool found = false;
        AnsiString kept = WithoutOwnEntry(line.substr(prefix.size()), found);
        // Without our entry on the line there is nothing to take back, and the previous openers
        // are not forced onto it.
        if (!found) continue;
        // The previous openers first, as they were, then any added since.
        bool unused = false;
        // With previous "a.desktop;b.desktop;" and a line now holding
        // "quorvane.desktop;c.desktop;b.desktop;", kept is "c.desktop;b.desktop;" and the line
        // becomes "a.desktop;b.desktop;c.desktop;". The search keeps b.desktop from appearing
        // twice.
        std::vector<AnsiString> entries = Entries(WithoutOwnEntry(previous, unused));
        for (const AnsiString& e : Entries(kept))
            if (std::find(entries.begin(), entries.end(), e) == entries.end()) entries.push_back(e);
        kept.clear();
        for (const AnsiString& e : entries) kept += e + ";";
        changed = true;
        if (kept.empty()) {
            // The next line moves up into this index, so i steps back for the loop's increment to
            // land on it.
            lines.Delete(i--);
        } else {
            lines.Put(i, prefix + kept);
        }
    }
    // An unchanged list is not written, which leaves the user's file as it is.
    if (!changed) return;
    // Desktop files end their lines with a line feed alone.
    AnsiString text;
    for (Integer i = 0; i < lines.Count(); ++i) text += lines[i] + "\n";
    try {
        // A failed write is dropped; the caller gets no sign of it.
        TSafeFileStream::WriteFile(fileName, text.data(), text.size());
    } catch (const Exception&) {
    }
}

AnsiString ExecArgument(const AnsiString& arg) {
    // An empty argument is quoted as well, since without quotes it would vanish from the command
    // line.
    const bool quote = arg.empty() || arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != AnsiString::npos;
    AnsiString out = quote ? "\"" : "";
    for (char c : arg) {
        // Inside quotes these four characters keep a special meaning and need a backslash.
        // EntryValue later doubles that backslash for the file, so a dollar sign in a path ends up
        // behind two of them.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        // A single percent sign starts a field code in Exec; "50%" has to be written as "50%%".
        if (c == '%') out += '%';
        out += c;
    }
    return quote ? out + "\"" : out;
}

AnsiString ProgramDesktopEntry(const AnsiString& programPath, const AnsiString& workingFolder) {
    AnsiString text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=Quorvane Word Processor\n";
    text += "GenericName=Word Processor\n";
    text.append("Comment=").append(ShortcutComment).append("\n");
    // The path is quoted for Exec first and escaped as a string value second, the reverse of the
    // order in which a reader undoes them. The %F stays outside ExecArgument, or its percent sign
    // would be doubled and no files passed.
    text += "Exec=" + EntryValue(ExecArgument(programPath)) + " %F\n";
    text += "Path=" + EntryValue(workingFolder) + "\n";
    const auto slash = programPath.rfind(PathDelim);
    // Keeps the trailing delimiter, so the icon name can be appended directly. A program path
    // without a folder gives the bare icon name.
    const AnsiString programFolder = slash == AnsiString::npos ? AnsiString() : programPath.substr(0, slash + 1);
    text += "Icon=" + EntryValue(programFolder + ProgramIconFileName) + "\n";
    text += "Terminal=false\nCategories=Office;WordProcessor;\n";
    text += "MimeType=";
    for (const char* ext : OpenedExtensions) text += MediaTypeOfExtension(ext) + ";";
    text += "\n";
    return text;
}

AnsiString WriteProgramDesktopEntry(const AnsiString& folder, const AnsiString& programPath,
                                    const AnsiString& workingFolder) {
    AnsiString path = folder;
    // An empty folder stays empty instead of turning into the root folder.
    if (!path.empty() && path.back() != PathDelim) path += PathDelim;
    path += DesktopEntryId;
    try {
        ForceDirectories(folder);
        const AnsiString text = ProgramDesktopEntry(programPath, workingFolder);
        TSafeFileStream::WriteFile(path, text.data(), text.size());
    } catch (const Exception&) {
        return AnsiString();
    }
    // Desktops start only launchers on the desktop that may be run.
    ::chmod(path.c_str(), 0755);
    return path;
}
