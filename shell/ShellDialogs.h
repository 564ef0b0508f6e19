#pragma once
// Entry points of the shell's dialogs that the commands open. Until a
// dialog is built its entry point gives the answer the dialog gives when
// the user accepts it as it opens (see the README's stand-ins).

#include "platform/rtl/SysTypes.h"

class TDoc;
struct TLoadSaveOptions;

// What the Options dialog changed: whether OK closed it, whether the
// toolbars' font lists need building again (the favourite fonts, their
// only-mode or the font sizes changed), and whether the elements full-screen
// mode hides changed.
struct TOptionsEditorResult {
    bool Accepted = false;
    bool FontListsChanged = false;
    bool FullScreenChanged = false;
};
// The Options dialog on a page (0 General .. 5 Spellcheck; -1 the page
// shown last).
TOptionsEditorResult RunOptionsEditor(Integer page);
// The "Backup Files" dialog on the record; true (and the record written
// back) on OK.
bool ShowBackupFilesDialog(TLoadSaveOptions& options);
// The "Check for Updates" dialog; records the day of the last check.
void ShowCheckForUpdates();
// The About box: the program's name, version and cipher strength.
void ShowAboutDialog();
// The statistics report of the document: words, characters, paragraphs.
void ShowDocumentStatistics(TDoc& doc);
// The document chooser (caption, a document left out of the list or
// nullptr, help topic): the open documents but the one left out; the
// chosen one, nullptr when cancelled or none is listed.
TDoc* ChooseDocumentDialog(const AnsiString& caption, TDoc* leaveOut, Integer helpTopic);
