#pragma once
// The open-file and save-file dialogs of the desktop. Filters are given as
// "Caption|patterns|Caption|patterns"; a chosen name without an extension
// gets DefaultExt. Under test mode the chosen name comes from the queue of
// file dialog answers (an empty answer cancels); a dialog shown with none
// queued ends the process like a modal form without an answer.

#include "platform/rtl/SysTypes.h"

enum class TFileDialogKind { fdOpen, fdSave };

class TFileDialog {
public:
    explicit TFileDialog(TFileDialogKind kind);

    // Option bits.
    static constexpr unsigned ofOverwritePrompt = 0x2;
    static constexpr unsigned ofHideReadOnly = 0x4;
    static constexpr unsigned ofNoReadOnlyReturn = 0x8000;
    static constexpr unsigned ofPathMustExist = 0x800;
    static constexpr unsigned ofFileMustExist = 0x1000;

    const TFileDialogKind Kind;
    AnsiString Title;
    AnsiString Filter;
    AnsiString DefaultExt;
    AnsiString InitialDir;
    // The proposed name before Execute, the chosen one after it.
    AnsiString FileName;
    unsigned Options = 0;

    // Shows the dialog; true when the user chose a file (FileName).
    bool Execute();
};

// The chosen name for the next file dialog shown under test.
void QueueFileDialogAnswer(const AnsiString& fileName);
