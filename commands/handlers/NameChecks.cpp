// The OK test of the new-bookmark prompt.

#include "commands/handlers/NameChecks.h"

#include "commands/handlers/CommandHandlers.h"
#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/text/CharClasses.h"
#include "panels/bookmarks/BookmarkNames.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCompare.h"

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
        if (IsBookmarkNameBreaker(c)) {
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
