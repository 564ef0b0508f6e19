/*
 * Checks a proposed clip name and returns the message for the first rule it breaks. The tests run
 * from blank through length and characters to a clash with another clip, which is looked up in the
 * folder's scanned file list and not on disk.
 */
#include "panels/clips/ClipNames.h"

#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "panels/clips/ClipLibFolder.h"
#include "platform/rtl/Format.h"

namespace {

bool IsInvalidClipNameChar(WideChar c) {
    static constexpr char16_t Invalid[] = u"\"*/:<>?[\\]{|}\u201E\u201C\u201D\u00AB\u00BB";
    return std::u16string_view(Invalid).find(c) != std::u16string_view::npos;
}

AnsiString ExtensionOf(const AnsiString& path) {
    const std::size_t slash = path.find_last_of(PathDelim);
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last delimiter belongs to a folder's name and starts no extension.
    if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return AnsiString();
    return path.substr(dot);
}

AnsiString NameOf(const AnsiString& path) {
    const std::size_t slash = path.find_last_of(PathDelim);
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

}  // namespace

AnsiString ClipNameProblem(const AnsiString& name, const TClipLibFolder* folder, const AnsiString& clip) {
    if (name.empty()) return "Please specify a non-blank clip name.";
    const WideString wide = Utf8ToWide(name);
    if (wide.size() > ClipNameLimit) return "The clip name is too long.";
    for (WideChar c : wide) {
        if (IsInvalidClipNameChar(c))
            return Format("The clip name contains invalid character: \"%s\"", WideToUtf8(WideString(1, c)));
    }
    // Without a folder there is nothing to clash with, so the name alone decides.
    if (!folder) return AnsiString();
    const AnsiString fileName = name + ExtensionOf(clip);
    const AnsiString own = NameOf(clip);
    for (const TClipFile& file : folder->Files) {
        // Renaming "Note.rtf" to "note" finds the clip's own entry; the second test lets that
        // pass.
        if (SameTextNoCase(file.Name, fileName) && !SameTextNoCase(file.Name, own))
            return Format(
                "A clip with same name (\"%s\") is already present in the current clip folder. Please choose a "
                "different name.",
                fileName);
    }
    return AnsiString();
}
