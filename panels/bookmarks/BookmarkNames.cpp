/*
 * Decides which characters cannot stand in a bookmark name, swaps them for underscores and words
 * the refusal of a new name. BookmarkRenameProblem looks for duplicates with the adjusted name, so
 * an empty answer speaks for that name and not for the text as typed.
 */
#include "panels/bookmarks/BookmarkNames.h"

#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCompare.h"

bool IsBookmarkNameBreaker(WideChar c) {
    if (c == u'_') return false;
    if (c == u' ') return true;
    const AnsiString ansi = WideToAnsiCP(WideString(1, c), 1252);
    // A character without a counterpart in code page 1252 is not a breaker; a real question mark
    // goes on to the table.
    if (ansi.size() != 1 || (ansi[0] == '?' && c != u'?')) return false;
    const Byte b = static_cast<Byte>(ansi[0]);
    return SeparatorCharsNoSpace[b] != 0 || b == 0x22 || b == 0x27 || b == 0x60 || b == 0xAB || b == 0xBB;
}

WideString WithBookmarkNameCharacters(const WideString& name) {
    WideString out = name;
    for (WideChar& c : out)
        if (IsBookmarkNameBreaker(c)) c = u'_';
    return out;
}

AnsiString BookmarkRenameProblem(const AnsiString& name, const std::vector<WideString>& otherNames) {
    if (name.empty()) return "Please specify a name for the bookmark.";
    if (SameText(name, PictureBulletsName))
        return Format("\"%s\" is a reserved bookmark name. Please choose another name.", name);
    if (name.front() >= '0' && name.front() <= '9') return "Sorry but bookmark names must begin with a letter.";
    const WideString adjusted = WithBookmarkNameCharacters(Utf8ToWide(name));
    for (const WideString& other : otherNames) {
        // "my plan" is compared as "my_plan", and so clashes with "My_Plan".
        if (SameText(WideToUtf8(other), WideToUtf8(adjusted)))
            return Format("Bookmark \"%s\" already exists. Please choose another name.", WideToUtf8(adjusted));
    }
    return AnsiString();
}
