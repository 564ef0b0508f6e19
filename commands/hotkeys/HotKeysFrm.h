#pragma once
// The "Hot Keys" dialog: the commands of a category (or the fonts, font
// sizes, font colours and highlight colours) with their assigned and
// original keys. A key pressed in "New hot key:" is given to the chosen
// command or value with "Assign" (after asking when another owner has
// it); "Remove" takes a key away, "Restore Original Hot Keys" gives the
// command its default keys back, "Restore All..." every command. The
// changes go straight into the hot-key manager; the caller keeps copies to
// put back on Cancel.

#include <vector>

#include "foundation/controls/HotKey.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"

class THotKeysFrm : public TStdDlgForm {
public:
    THotKeysFrm();

    // The category list's rows carry the category (0 to 30, 31 for all
    // commands) or -1 to -4 for the value kinds 0 to 3.
    void CategoryChosen();
    void CommandChosen();
    // The chosen command (-1 none), or in a value category its parameter.
    Integer ChosenCommand() const;
    int ValueKind() const;
    AnsiString ChosenValue() const;
    bool CanAssign() const;
    void Assign();
    void RemoveKey();
    void RestoreOriginal();
    void RestoreAll();

    void DlgButtonClick(TControl& sender) override;

    TLabel CatLbl;
    TListBox CatLstBx;
    TLabel CmdLbl;
    TListBox CmdLstBx;
    TLabel AssignedLbl;
    TListBox AssignedLstBx;
    TButton RmvBtn;
    TLabel NewLbl;
    THotKey HotKey;
    TButton ChooseBtn;
    TButton AssignBtn;
    TLabel OriginalLbl;
    TListBox OriginalLstBx;
    TButton RestoreBtn;
    TButton RestoreAllBtn;
    TButton ShowAllBtn;

private:
    // The owner's name in the questions: the command's short hint or the
    // value's caption.
    AnsiString ChosenCaption() const;
    void ShowKeys();
    // A row of the command list: the text cut to fit, with a swatch for a
    // colour and a sample for a font.
    void DrawItem(TListBox& box, HDC dc, int index, const RECT& rect);
    void UpdateButtons();
    std::vector<AnsiString> values_;
};

// The main menu's items show the commands' keys as they are now.
void ShowNewHotKeysInMenus();

// Runs the dialog (command 642): the menus show the new keys on OK; Cancel
// puts the keys back as they were.
void CustomizeHotKeys();
