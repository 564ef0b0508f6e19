/*
 * Collects helpers for web addresses, desktop entry files, alert sounds, integer arrays and folder
 * choice. ParseURL cuts an address into components, and ResolveRelativeURL uses it on both texts
 * before joining them again. The tests for dots, schemes and domain endings combine in
 * LooksLikeURL, by which OpenHyperlink chooses between browser or mail and opening a file.
 * Shortcut writing and reading mirror each other: arguments are quoted first and the entry value
 * escaped second, and reading undoes this in reverse order.
 */
#include "foundation/system/ShellUtils.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/text/CharClasses.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/app/PathMacros.h"
#include "foundation/system/DesktopMime.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/User.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/SystemInfo.h"

const char* const MailPrefix = "MAILTO:";

namespace {

// Pairs a beep type with the name of its event key in the registry's sound scheme.
struct TBeepEntry {
    Cardinal Type;
    const char* Event;
};
// Walked from the last entry to the first.
constexpr TBeepEntry BeepTable[4] = {
    {0x30, "Exclamation"}, {0x10, "Hand"}, {0x40, "Asterisk"}, {0x20, "Question"}};

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

AnsiString LowerText(AnsiString s) {
    for (char& c : s) c = AsciiLower(c);
    return s;
}

// Ignores case for A to Z only; bytes above 127 must match exactly.
bool StartsWithText(const AnsiString& text, const AnsiString& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
    return true;
}

AnsiString TrimSpaces(const AnsiString& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == AnsiString::npos) return AnsiString();
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Cuts the text at the first separator and returns what followed it.
AnsiString SplitOff(AnsiString& text, char separator) {
    size_t p = text.find(separator);
    if (p == AnsiString::npos) return AnsiString();
    AnsiString rest = text.substr(p + 1);
    text.erase(p);
    return rest;
}

bool IsLetter(Byte c) { return AsciiLetterLowerTable[c] != 0; }
bool IsCapital(Byte c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }

// A capital letter first and no other capital letter.
bool IsCapitalisedPiece(const AnsiString& piece) {
    if (piece.empty() || !IsCapital(Byte(piece[0]))) return false;
    return std::none_of(piece.begin() + 1, piece.end(), [](char c) { return IsCapital(Byte(c)); });
}

// A text of several pieces between spaces, apostrophes or hyphens counts
// as capitalised when any piece is.
bool IsCapitalisedWord(const AnsiString& text) {
    size_t start = 0;
    // The loop runs one step past the last character so that the final piece is tested as well.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text[i] == '\'' || text[i] == '-') {
            if (IsCapitalisedPiece(text.substr(start, i - start))) return true;
            start = i + 1;
        }
    }
    return false;
}

// Removes dot segments from a merged relative path (no leading "/").
void RemoveDotSegments(AnsiString& path, bool hasNetLoc) {
    // "./" at the start or after a "/".
    for (bool changed = true; changed;) {
        changed = false;
        if (path.compare(0, 2, "./") == 0) {
            path.erase(0, 2);
            changed = true;
        }
        size_t p = path.find("/./");
        if (p != AnsiString::npos) {
            path.erase(p + 1, 2);
            changed = true;
        }
    }
    if (path == ".")
        path.clear();
    else if (path.size() >= 2 && path.compare(path.size() - 2, 2, "/.") == 0)
        path.erase(path.size() - 1);
    // A segment followed by "/../" (a ".." segment is not removed so).
    auto segmentStart = [&](size_t slash) {
        size_t prev = slash == 0 ? AnsiString::npos : path.rfind('/', slash - 1);
        return prev == AnsiString::npos ? size_t(0) : prev + 1;
    };
    for (size_t from = 0;;) {
        size_t p = path.find("/../", from);
        if (p == AnsiString::npos) break;
        size_t s = segmentStart(p);
        // An empty segment or a ".." cannot be cancelled by the ".." after it, so the search moves
        // on past this slash.
        if (p == s || path.compare(s, p - s, "..") == 0) {
            from = p + 1;
            continue;
        }
        // Removes the segment together with "/../". In "a/b/../c" the slash is at 3 and the
        // segment starts at 2, so five characters go and "a/c" remains. The search then restarts
        // from 0, because the removal can bring a new pair together.
        path.erase(s, p + 4 - s);
        from = 0;
        if (path.empty() && hasNetLoc) path = "/";
    }
    // A closing "/.." has no slash after it, so the loop above misses it. The slash before the
    // removed segment stays: "a/b/.." becomes "a/".
    if (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0) {
        size_t p = path.size() - 3;
        size_t s = segmentStart(p);
        if (p != s && path.compare(s, p - s, "..") != 0) {
            path.erase(s);
            if (path.empty() && hasNetLoc) path = "/";
        }
    }
    while (path.compare(0, 3, "../") == 0) path.erase(0, 3);
}

// The result includes the dot. A dot followed later by a path separator or colon belongs to a
// folder name, so "dir.d/file" has no extension.
AnsiString ExtensionOf(const AnsiString& fileName) {
    size_t dot = fileName.rfind('.');
    if (dot == AnsiString::npos || fileName.find_first_of("/\\:", dot) != AnsiString::npos)
        return AnsiString();
    return fileName.substr(dot);
}

bool IsPictureFile(const AnsiString& fileName) {
    AnsiString ext = LowerText(ExtensionOf(fileName));
    // Turns away names without an extension and names ending in a bare dot, so that the substr(1)
    // below is never empty. The list may hold its extensions with or without the dot.
    if (ext.size() < 2) return false;
    return std::any_of(PictureFileExtensions.begin(), PictureFileExtensions.end(),
                       [&](const char* e) { return LowerText(e) == ext || LowerText(e) == ext.substr(1); });
}

// Desktop entry files: values escape "\" and line breaks; the program line
// quotes arguments in double quotes with "\" before a quote, "`", "$" and
// "\", and doubles "%".
AnsiString EscapeEntryValue(const AnsiString& v) {
    AnsiString out;
    for (char c : v) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Reads more than EscapeEntryValue writes: "\t" and "\s" give a tab and a space, and any other
// escaped character stands for itself. A lone backslash at the end is kept.
AnsiString UnescapeEntryValue(const AnsiString& v) {
    AnsiString out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n == 's' ? ' ' : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Undoes the quoting of a program line. Quoted and plain stretches that touch join into one
// argument, and inArg, kept apart from the text in cur, lets "" count as an empty argument. A
// quote left open runs to the end of the line.
std::vector<AnsiString> SplitExecLine(const AnsiString& line) {
    std::vector<AnsiString> args;
    AnsiString cur;
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size()) cur += line[++i];
            else if (c == '"') quoted = false;
            else if (c == '%' && i + 1 < line.size() && line[i + 1] == '%') cur += line[++i];
            else cur += c;
        } else if (c == ' ' || c == '\t') {
            if (inArg) args.push_back(cur);
            cur.clear();
            inArg = false;
        } else {
            inArg = true;
            if (c == '"') quoted = true;
            else if (c == '%' && i + 1 < line.size()) {
                // Field codes (%f, %u ...) stand for nothing stored; "%%" is "%".
                if (line[i + 1] == '%') cur += '%';
                // Steps over the character after "%", so neither a field code's letter nor the
                // second "%" is read again.
                ++i;
            } else cur += c;
        }
    }
    if (inArg) args.push_back(cur);
    return args;
}

}  // namespace

void GetMainWorkArea(RECT& rect) { GetWorkArea(rect); }

Integer PercentOf(Integer value, Integer percent) { return MulDiv(value, percent, 100); }

void FillIntegers(Integer* array, Integer count, Integer value) {
    if (count > 0) std::fill(array, array + count, value);
}

// The fill value is the lowest signed 32-bit number, so such an array cannot also hold that number
// as a real value.
void FillUndefined(Integer* array, Integer count) { FillIntegers(array, count, Integer(0x80000000u)); }

// The count is in integers, not bytes. The two ranges may overlap, as when entries shift within
// one array.
void MoveInts(const Integer* source, Integer* destination, Integer count) {
    if (count > 0) std::memmove(destination, source, size_t(count) * sizeof(Integer));
}

// Totals that are unknown (0 or less) or do not fit an Integer are reported as 2147483647, so 8 GB
// gives that value too.
Integer GetPhysicalMemorySize() {
    Int64 total = GetTotalPhysicalMemory();
    return total <= 0 || total > 2147483647 ? 2147483647 : Integer(total);
}

// Sounds the beep when the current user's scheme names a sound for its event, and stays silent
// when the event is listed without one. Types missing from the table go straight to MessageBeep.
void SchemeMessageBeep(Cardinal beepType) {
    TRegistry registry(HKEY_CURRENT_USER);
    bool matched = false;
    for (int i = 3; i >= 0; --i) {
        if (BeepTable[i].Type != beepType) continue;
        matched = true;
        AnsiString key = AnsiString("\\AppEvents\\Schemes\\Apps\\.Default\\") + BeepTable[i].Event + "\\.Current";
        AnsiString sound;
        if (registry.OpenKey(key, true)) sound = registry.ReadString("").value_or(AnsiString());
        registry.CloseKey();
        if (!sound.empty()) {
            MessageBeep(beepType);
            return;
        }
        // Only type 0x20 has a substitute. Its entry is last in the table and 0x30 is first, so
        // the downward walk still reaches 0x30 after the change; reordering the table would break
        // this.
        if (beepType != 0x20) return;
        beepType = 0x30;
    }
    if (!matched) MessageBeep(beepType);
}

void ParseURL(const AnsiString& source, TURLComponents& url) {
    AnsiString text = source;
    while (text.find("///") != AnsiString::npos) text = ReplaceAll(text, "///", "//");
    url = TURLComponents();
    text = TrimSpaces(text);
    // A colon in second place is taken as a drive letter's, and the letter becomes the scheme
    // without a look at the scheme list.
    if (text.size() >= 2 && text[1] == ':') {
        url.Scheme = text.substr(0, 1);
        text.erase(0, 2);
    } else {
        for (const char* scheme : WebAddressSchemes) {
            AnsiString prefix = AnsiString(scheme) + ":";
            if (!StartsWithText(text, prefix)) continue;
            url.Scheme = scheme;
            text.erase(0, prefix.size());
            if (url.Scheme == "file") {
                url.IsFile = true;
                std::replace(text.begin(), text.end(), '\\', '/');
            }
            break;
        }
    }
    // The order matters: a fragment may contain "?" and a query may contain ";" or "//". Cutting
    // these off first keeps the "//" search below from taking an address inside a query for the
    // host.
    url.Fragment = SplitOff(text, '#');
    url.Query = SplitOff(text, '?');
    url.Params = SplitOff(text, ';');
    size_t p = text.find("//");
    if (p != AnsiString::npos) {
        size_t end = text.find('/', p + 2);
        if (end == AnsiString::npos) end = text.size();
        url.NetLoc = text.substr(p + 2, end - p - 2);
        text.erase(p, end - p);
    }
    if (!text.empty() && text[0] == '/') {
        text.erase(0, 1);
        url.PathIsAbsolute = true;
    }
    url.Path = text;
}

void ResolveRelativeURL(const AnsiString& baseText, const AnsiString& relativeText, TURLComponents& url,
                        AnsiString& text) {
    AnsiString base = TrimSpaces(baseText);
    AnsiString relative = TrimSpaces(relativeText);
    ParseURL(relative, url);
    // Without a base there is nothing to resolve against, and a text with its own scheme is
    // already complete.
    if (base.empty() || !url.Scheme.empty()) {
        text = relative;
        return;
    }
    if (relative.empty()) {
        // The components describe the text handed back.
        ParseURL(base, url);
        text = base;
        return;
    }
    TURLComponents b;
    ParseURL(base, b);
    url.Scheme = b.Scheme;
    bool ownNetLoc = !url.NetLoc.empty();
    if (!ownNetLoc) url.NetLoc = b.NetLoc;
    // A relative text with its own host or a leading "/" keeps its path as it is; only its missing
    // scheme and host come from the base.
    if (!ownNetLoc && !url.PathIsAbsolute) {
        if (!url.Path.empty()) {
            size_t slash = b.Path.rfind('/');
            AnsiString path = slash == AnsiString::npos ? AnsiString() : b.Path.substr(0, slash + 1);
            path += url.Path;
            RemoveDotSegments(path, !url.NetLoc.empty());
            url.Path = path;
        } else {
            // With no path of its own, the text refers to the base document: "?x=1" keeps the base
            // path and replaces the query. Params and then the query are inherited only while the
            // relative text has none; the fragment is never inherited.
            url.Path = b.Path;
            if (url.Params.empty()) {
                url.Params = b.Params;
                if (url.Query.empty()) url.Query = b.Query;
            }
        }
    }
    text = url.Scheme;
    if (!text.empty()) text += ":";
    if (!url.NetLoc.empty()) text += "//" + url.NetLoc;
    // ParseURL strips the leading slash from Path, so it is put back here. A Path of "/" is what
    // RemoveDotSegments leaves when everything cancels out, and it must not get a second slash.
    if (url.Path == "/") text += "/";
    else if (!url.Path.empty()) text += "/" + url.Path;
    if (!url.Params.empty()) text += ";" + url.Params;
    if (!url.Query.empty()) text += "?" + url.Query;
    if (!url.Fragment.empty()) text += "#" + url.Fragment;
}

bool StartsLikeURL(const AnsiString& text) {
    for (const char* scheme : WebAddressSchemes)
        if (StartsWithText(text, AnsiString(scheme) + ":")) return true;
    return StartsWithText(text, "www");
}

// Looks for a dot followed by a digit or by two letters: "x.co" and "1.5" pass, while "a.b" and a
// dot at the end do not.
bool HasDomainLikeDot(const AnsiString& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '.') continue;
        Byte next = Byte(text[i + 1]);
        if (next >= '0' && next <= '9') return true;
        if (i + 2 < text.size() && IsLetter(next) && IsLetter(Byte(text[i + 2]))) return true;
    }
    return false;
}

bool HasKnownDomainEnding(const AnsiString& text) {
    size_t dot = text.rfind('.');
    if (dot == AnsiString::npos || text.find_first_of("\\:", dot) != AnsiString::npos) return false;
    AnsiString ending = text.substr(dot + 1);
    // A capitalised ending suggests a new sentence after a missing space, as in "done.It"; "IT" in
    // full capitals is still looked up.
    if (ending.empty() || IsCapitalisedWord(ending)) return false;
    const auto& domains = GetOptionsHolder().WebDomains;
    // The binary search needs WebDomains sorted, with its entries in lower case and without the
    // dot.
    return std::binary_search(domains.begin(), domains.end(), LowerText(ending));
}

// The dot is required in every case, so a scheme or an "@" alone is not enough.
bool LooksLikeURL(const AnsiString& text) {
    if (text.empty() || !HasDomainLikeDot(text)) return false;
    return StartsLikeURL(text) || text.find('@') != AnsiString::npos || HasKnownDomainEnding(text);
}

AnsiString AddHttpPrefix(const AnsiString& text) { return StartsLikeURL(text) ? text : "http://" + text; }

void OpenHyperlink(const AnsiString& link) {
    AnsiString target = TrimSpaces(link);
    if (LooksLikeURL(target)) {
        // An "@" marks a mail address unless the text also has "//", since a web address can carry
        // a user name before its host.
        if (target.find('@') == AnsiString::npos || target.find("//") != AnsiString::npos) {
            AnsiString address = AddHttpPrefix(target);
            Integer result = ShellOpen(address);
            // Results above 32 count as success in all three branches; only this one also lets 2
            // pass without a message.
            if (result <= 32 && result != 2)
                ShowErrorMessage(Format(
                    "Error launching Web browser.\rYou might wish to visit this URL manually:\r\r%s\r\r"
                    "Quorvane has placed this URL onto the clipboard.",
                    address));
        } else {
            if (!StartsWithText(target, MailPrefix)) target = MailPrefix + target;
            if (ShellOpen(target) <= 32) ShowErrorMessage("Error launching mail client.");
        }
        return;
    }
    // Picture files open without the question; for other files an answer other than 6 ends the
    // call with nothing opened.
    if (!IsPictureFile(target)) {
        Word answer = ShowOptionalMessageDlg(
            Format("Opening %s\r\rSome files can contain viruses or otherwise be harmful to your computer.\r"
                   "It is important to be certain that this file is from a trustworthy source.\r\r"
                   "Would you like to open this file?",
                   target),
            mtConfirmation, 15);
        if (answer != 6) return;
    }
    if (ShellOpen(target) <= 32)
        ShowErrorMessage(Format("Unable to open \"%s\".\rHyperlink might be associated with an obsolete file.", target));
}

bool IsShortcutFile(const AnsiString& fileName) {
    AnsiString ext = ExtensionOf(fileName);
    for (char& c : ext) c = AsciiUpper(c);
    return ext == ".DESKTOP";
}

// Returns the file's own name when it cannot be opened or its entry gives neither a program nor an
// address. A program line takes precedence over a URL.
AnsiString GetShortcutTarget(const AnsiString& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return fileName;
    AnsiString line, exec, url;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Only keys under this heading count; other groups in the file can have Exec lines of
            // their own.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        if (line.compare(0, 5, "Exec=") == 0 && exec.empty()) exec = UnescapeEntryValue(line.substr(5));
        if (line.compare(0, 4, "URL=") == 0 && url.empty()) url = UnescapeEntryValue(line.substr(4));
    }
    if (exec.empty()) return url.empty() ? fileName : url;
    std::vector<AnsiString> args = SplitExecLine(exec);
    if (args.empty()) return fileName;
    AnsiString arguments;
    for (size_t i = 1; i < args.size(); ++i) arguments += (i > 1 ? " " : "") + args[i];
    // Arguments that begin with "%" after unquoting are taken as a portable path, and the decoded
    // path is returned in place of the program.
    if (!arguments.empty() && arguments[0] == '%') return DecodePortablePath(arguments);
    return args[0];
}

// Writes a desktop entry whose shown name is the link's file name without folder and last
// extension: "/d/My.App.desktop" gives "My.App". The arguments text is quoted as one single
// argument, however many words it has.
void CreateShellShortcut(const AnsiString& linkFileName, const AnsiString& targetPath,
                         const std::optional<AnsiString>& arguments, const AnsiString& workingFolder,
                         const std::optional<AnsiString>& description) {
    AnsiString name = linkFileName;
    size_t slash = name.rfind('/');
    if (slash != AnsiString::npos) name.erase(0, slash + 1);
    size_t dot = name.rfind('.');
    if (dot != AnsiString::npos && dot > 0) name.erase(dot);
    AnsiString exec = ExecArgument(targetPath);
    if (arguments && !arguments->empty()) exec += " " + ExecArgument(*arguments);
    AnsiString text = "[Desktop Entry]\nType=Application\nName=" + EscapeEntryValue(name) + "\n";
    text += "Exec=" + EscapeEntryValue(exec) + "\n";
    if (!workingFolder.empty()) text += "Path=" + EscapeEntryValue(workingFolder) + "\n";
    if (description) text += "Comment=" + EscapeEntryValue(*description) + "\n";
    // The text goes to a neighbouring file first and is renamed into place, so a failed write
    // leaves an existing shortcut as it was.
    AnsiString temp = linkFileName + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes buffered bytes out now, so that a full disk shows in the stream state tested
        // next.
        out.flush();
        if (!out) {
            out.close();
            DeleteFile(temp);
            throw EFCreateError(linkFileName);
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, linkFileName, error);
    if (error) {
        DeleteFile(temp);
        throw EFCreateError(linkFileName);
    }
}

// Takes the first "URL=" line, matched with exact case. When there is none, a given text comes
// back whole, while a file yields an empty result.
AnsiString GetInternetShortcutURL(const AnsiString& fileName, const std::optional<AnsiString>& text) {
    TStringList lines;
    AnsiString result;
    if (text) {
        result = *text;
        lines.SetText(*text);
    } else {
        lines.LoadFromFile(fileName);
    }
    for (Integer i = 0; i < lines.Count(); ++i) {
        AnsiString line = lines[i];
        if (line.compare(0, 4, "URL=") == 0) return line.substr(4);
    }
    return result;
}

bool BrowseForFolder(const AnsiString& title, AnsiString& folder) {
    TFileDialog dialog(TFileDialogKind::fdFolder);
    dialog.Title = title;
    // The dialog starts in the parent of the current folder: "/home/a" opens "/home", "/a" opens
    // "/", and a name without a slash sets no start folder.
    const std::size_t last = folder.find_last_of('/');
    // The root keeps its delimiter.
    dialog.InitialDir = last == AnsiString::npos ? AnsiString() : folder.substr(0, last == 0 ? 1 : last);
    // Cancelling leaves the caller's folder unchanged.
    if (!dialog.Execute()) return false;
    folder = dialog.FileName;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return true;
}
