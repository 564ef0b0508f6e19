// The OK tests of the new-bookmark and the clip-name prompts.

#include "commands/handlers/NameChecks.h"

#include "commands/handlers/CommandHandlers.h"
#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/text/CharClasses.h"
#include "foundation/settings/Options.h"
#include "panels/bookmarks/BookmarkNames.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/clips/ClipNames.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCompare.h"

// Checks names typed into prompts and reduces the outcome to one boolean. A validator hands its
// problem text to AcceptName, which shows it and returns false, so a false result means the user
// has already been told why. The first failed test ends the check.
bool AcceptName(const AnsiString& problem) {
    if (problem.empty()) return true;
    ShowInfoMessage(problem);
    return false;
}

bool ValidateBookmarkName(TDoc& doc, const AnsiString& name) {
    if (name.empty()) return AcceptName("Please specify a name for the bookmark.");
    if (SameText(name, PictureBulletsName))
        return AcceptName(Format("\"%s\" is a reserved bookmark name. Please choose another name.", name));
    // Only this copy gets underscores; the caller's name keeps its blanks. NewBookmark makes the
    // same replacement after the prompt, so "My plan" is looked up here and added there as
    // "My_plan". Change both together, or the duplicate test checks a different name.
    WideString wide = Utf8ToWide(name);
    for (WideChar& c : wide) {
        if (c == u' ') c = u'_';
        if (IsBookmarkNameBreaker(c)) {
            return AcceptName(Format("Sorry but bookmark names cannot contain the following character:\r\r%s",
                                     WideToUtf8(WideString(1, c))));
        }
    }
    if (wide.front() >= u'0' && wide.front() <= u'9')
        return AcceptName("Sorry but bookmark names must begin with a letter.");
    doc.UpdateFieldIndex();
    if (doc.BookmarkNames.IndexOf(wide) >= 0) {
        const AnsiString taken = WideToUtf8(wide);
        doc.GoToBookmark(taken, true, nullptr);
        doc.InvalidateWindow();
        RequestCommandUIUpdate();
        return AcceptName(Format("Bookmark \"%s\" already exists. Please choose another name.", taken));
    }
    return true;
}

bool ValidateClipName(const AnsiString& name) {
    // The clip comes from the options, not the caller, so RecentClip must already name it when
    // this runs.
    const AnsiString clip = Options.ClipLib.RecentClip;
    return AcceptName(ClipNameProblem(name, GetClipLibrary().FolderOfClip(clip), clip));
}
