#pragma once
// The "Sounds" dialog: the sound scheme file, a wave file of its own for
// single events, playing an event's sound, and switching events on and
// off. It edits the sound manager's live settings, so that the icons and
// Play follow each change at once; RunSoundSettings puts back the settings
// the dialog opened with, and reloads the scheme, unless it ends with OK.

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TSoundManager;

class TSoundSettingsForm : public TStdDlgForm {
public:
    explicit TSoundSettingsForm(TSoundManager& manager);

    TLabel SchemeLbl, CustSndLbl;
    TEditW SchemeEdt, CustSndEdt;
    TButton BrowseBtn, RmvBtn, CustSndBrowseBtn, CustSndClearBtn, PlayBtn, EnableAllBtn, DisableAllBtn;
    TGroupBox EventsGrp;
    // The events by name, each with its id as the object.
    TListBox EventLstBx;
    TCheckBox EnableChkBx;

    // The selected event's id, 0 when none is selected.
    Integer SelectedEvent() const;
    void ShowScheme();
    void ShowEvent();
    // The handlers of the buttons and the check box.
    void ChooseScheme(const AnsiString& fileName);
    void ChooseCustomSound(const AnsiString& fileName);
    void PlaySelected();
    void SetSelectedEnabled(bool enabled);
    void SetAllEnabled(bool enabled);

private:
    void DrawEvent(HDC dc, int index, const RECT& rect, bool selected);
    void Changed();

    TSoundManager& manager_;
    bool showing_ = false;
};

// Runs the dialog on the sound manager's settings (command 641); nothing
// happens while no manager exists.
void RunSoundSettings();
