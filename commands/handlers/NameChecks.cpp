// The OK test of the new-bookmark prompt.

#include "commands/handlers/NameChecks.h"

#include "commands/handlers/CommandHandlers.h"
#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCompare.h"

namespace {

// Punctuation, and the quotes and guillemets, that a bookmark name may not
// hold; the underscore is allowed.
bool IsForbiddenInBookmarkName(WideChar c) {
    if (c == u'_') return false;
    const AnsiString ansi = WideToAnsiCP(WideString(1, c), 1252);
    if (ansi.size() != 1 || (ansi[0] == '?' && c != u'?')) return false;
    const Byte b = static_cast<Byte>(ansi[0]);
    return SeparatorCharsNoSpace[b] != 0 || b == 0x22 || b == 0x27 || b == 0x60 || b == 0xAB || b == 0xBB;
}

}  // namespace

bool ValidateBookmarkName(TDoc& doc, const AnsiString& name) {
    if (name.empty()) {
        ShowInfoMessage("Please specify a name for the bookmark.");
        return false;
    }
    if (SameText(name, PictureBulletsName)) {
        ShowInfoMessage(Format("\"%s\" is a reserved bookmark name. Please choose another name.", name));
        return false;
    }
    WideString wide = Utf8ToWide(name);
    for (WideChar& c : wide) {
        if (c == u' ') c = u'_';
        if (IsForbiddenInBookmarkName(c)) {
            ShowInfoMessage(Format("Sorry but bookmark names cannot contain the following character:\r\r%s",
                                   WideToUtf8(WideString(1, c))));
            return false;
        }
    }
    if (wide.front() >= u'0' && wide.front() <= u'9') {
        ShowInfoMessage("Sorry but bookmark names must begin with a letter.");
        return false;
    }
    doc.UpdateFieldIndex();
    if (doc.BookmarkNames.IndexOf(wide) >= 0) {
        const AnsiString taken = WideToUtf8(wide);
        doc.GoToBookmark(taken, true, nullptr);
        doc.InvalidateWindow();
        RequestCommandUIUpdate();
        ShowInfoMessage(Format("Bookmark \"%s\" already exists. Please choose another name.", taken));
        return false;
    }
    return true;
}
