/*
 * Reads a folder tree of clips from disk and answers lookups by path, file name or name prefix.
 * Scan fills one folder and runs itself on the subfolders, which point back through Parent; that
 * chain serves both to stop loops and to find the top-level folder one lies in. Stored paths end
 * in the delimiter, and FindFolder adds it to the path it is given so that the two can match.
 */
#include "panels/clips/ClipLibFolder.h"

#include <algorithm>

#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/LocaleHook.h"
#include "platform/sys/Files.h"
#include "platform/text/Locale.h"

AnsiString ClipFileKey(const AnsiString& file) { return WideToUtf8(qrv::LocaleLowerCase(0, Utf8ToWide(file))); }

namespace {

Integer TimeOfDay(const TSystemTime& time) {
    // Milliseconds since midnight, without the date: 01:02:03.004 gives 3723004.
    return ((Integer(time.Hour) * 60 + time.Minute) * 60 + time.Second) * 1000 + time.Milliseconds;
}

bool NameLess(const AnsiString& a, const AnsiString& b) { return LocaleCompare(a, b, false) < 0; }

AnsiString LastElement(const AnsiString& path) {
    AnsiString p = path;
    while (p.size() > 1 && p.back() == PathDelim) p.pop_back();
    // Trailing delimiters are gone by now, since otherwise the part after the last one would be
    // empty.
    const std::size_t slash = p.find_last_of(PathDelim);
    return slash == AnsiString::npos ? p : p.substr(slash + 1);
}

}  // namespace

AnsiString ClipDisplayName(const AnsiString& fileName) {
    const std::size_t slash = fileName.find_last_of(PathDelim);
    const AnsiString name = slash == AnsiString::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // "tree.old.png" gives "tree.old", while a name whose only dot comes first, such as ".png",
    // stays whole.
    return dot == AnsiString::npos || dot == 0 ? name : name.substr(0, dot);
}

bool BeginsWithNoCase(const AnsiString& text, const AnsiString& prefix) {
    const WideString wideText = Utf8ToWide(text);
    const WideString widePrefix = Utf8ToWide(prefix);
    if (widePrefix.size() > wideText.size()) return false;
    // The cut is made in wide characters, so it cannot split a multi-byte UTF-8 character. An
    // empty prefix matches every text.
    return SameTextNoCase(WideToUtf8(wideText.substr(0, widePrefix.size())), prefix);
}

void TClipLibFolder::Scan(const AnsiString& path) {
    Subfolders.clear();
    Files.clear();
    Path = path;
    if (Path.empty() || Path.back() != PathDelim) Path += PathDelim;
    Name = LastElement(Path);
    // Only the root creates folders, and its own comes first because "Images" lies inside it.
    if (!Parent) {
        CreateDirectory(Path.substr(0, Path.size() - 1));
        CreateDirectory(Path + "Images");
    }
    // Must be set before the loop, as the scans of the subfolders compare their entries with it.
    resolved_ = ResolvedPath(Path);
    TSearchRec rec;
    for (bool found = FindFirst(Path + "*.*", faAnyFile, rec); found; found = FindNext(rec)) {
        if ((rec.Attr & (faHidden | faSysFile)) != 0) continue;
        if ((rec.Attr & faDirectory) != 0) {
            const AnsiString real = ResolvedPath(Path + rec.Name);
            bool loop = real.empty();
            // A link back to this folder or one above it would make the recursion endless, so such
            // an entry is skipped, as is one that does not resolve.
            for (const TClipLibFolder* up = this; up != nullptr && !loop; up = up->Parent) loop = up->resolved_ == real;
            if (loop) continue;
            auto folder = std::make_unique<TClipLibFolder>(this);
            folder->Scan(Path + rec.Name);
            Subfolders.push_back(std::move(folder));
        } else {
            Files.push_back({rec.Name, TimeOfDay(rec.Time)});
        }
    }
    FindClose(rec);
    std::stable_sort(Subfolders.begin(), Subfolders.end(),
                     [](const auto& a, const auto& b) { return NameLess(a->Name, b->Name); });
    std::stable_sort(Files.begin(), Files.end(),
                     [](const TClipFile& a, const TClipFile& b) { return NameLess(a.Name, b.Name); });
}

TClipLibFolder* TClipLibFolder::FindFolder(const AnsiString& path) {
    AnsiString wanted = path;
    if (wanted.empty() || wanted.back() != PathDelim) wanted += PathDelim;
    if (SameTextNoCase(Path, wanted)) return this;
    for (auto it = Subfolders.rbegin(); it != Subfolders.rend(); ++it) {
        if (TClipLibFolder* hit = (*it)->FindFolder(wanted)) return hit;
    }
    return nullptr;
}

bool TClipLibFolder::IsInRootSubfolder(const AnsiString& name) const {
    // The root has no parent, and returning here also keeps the climb below from following a null
    // pointer. From root/Images/Birds the climb stops at Images.
    if (!Parent) return false;
    const TClipLibFolder* top = this;
    while (top->Parent->Parent) top = top->Parent;
    return SameTextNoCase(top->Name, name);
}

int TClipLibFolder::IndexOfFile(const AnsiString& name) const {
    for (std::size_t i = 0; i < Files.size(); ++i) {
        if (SameTextNoCase(Files[i].Name, name)) return static_cast<int>(i);
    }
    return -1;
}

void TClipLibFolder::FindByPrefix(const AnsiString& prefix, Byte mode, const TClipLibFolder* folder,
                                  std::vector<TClipMatch>& results) {
    if (mode == cmFolders || mode == 0) {
        if (BeginsWithNoCase(Name, prefix)) results.push_back({Path, this});
    } else if (mode == cmClipsEverywhere || (mode == cmClipsOfFolder && folder == this)) {
        for (auto it = Files.rbegin(); it != Files.rend(); ++it) {
            if (BeginsWithNoCase(ClipDisplayName(it->Name), prefix)) results.push_back({FilePath(*it), this});
        }
    }
    // The whole tree is walked even for the clips of one folder, since that folder may lie at any
    // depth. Matches are appended and point into the tree, so a new Scan, which destroys the
    // subfolders, leaves theirs dangling.
    for (const auto& sub : Subfolders) sub->FindByPrefix(prefix, mode, folder, results);
}
