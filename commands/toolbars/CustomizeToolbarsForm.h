#pragma once
// The "Customize Toolbars" dialog: the toolbar style, which bars are
// shown (the context bars too when they are customised, and the Document
// Bar in the band), the button size and spacing, banners, tooltips, rows
// and icon brightness, and the commands of each bar (dragged onto it from
// the dialog's sample bar of the commands it may take). Changes show on
// the main window's bars at once; while the dialog is open every command
// is disabled (the toolbars are being customised), the floating tool
// windows are hidden and the main window is maximised. OK keeps the
// changes (stored with the options), Cancel puts both toolbar records, the
// style and the Document Bar's place back as they were; "Restore Default"
// gives the active record its defaults. The dialog is modeless: while it
// shows, a click on a bar of the main window selects that bar (framed
// red), and the selected bar's buttons are dragged along it to move them
// or off it to take them off.

#include <memory>
#include <vector>

#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/GUIColorPalComboBox.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/TrackBar.h"

class TCustomizeToolbarsForm : public TStdDlgForm {
public:
    TCustomizeToolbarsForm();
    ~TCustomizeToolbarsForm() override;

    // The bars the list offers: tool bands 0 to 9, 29 and the Document
    // Bar, classic toolbars 7 and the Document Bar; the context bars 10 to
    // 28 too while they are customised.
    std::vector<int> ListedBars() const;
    // Whether the list shows the bar as switched on: the Document Bar when
    // it shows in the band, the classic toolbar always, another bar unless
    // it is switched off.
    bool BarChecked(int bar) const;
    // Fills the controls from the active record.
    void Refresh();
    // The bar whose commands are edited: the list's selected entry when it
    // is checked, else -1.
    int SelectedBar() const;
    // The commands the sample bar offers for the selected bar: those of
    // its category (the chosen one for the custom bars 7 to 9) that it
    // does not have, with a picture or a value box, then a separator and
    // a row break; nothing without a selected bar or for the Document Bar.
    std::vector<Integer> AvailableCommands() const;
    void RestoreDefault();
    // A bar of the main window was clicked while customising: it is
    // selected in the list (when the list offers it) and its commands are
    // the ones edited.
    void SelectBar(int bar);
    // The selected bar's command at `from` in its list was dragged to the
    // place before `to` (the list's length for its end): moved there;
    // false when the place is its own or the one right after it.
    bool MoveBarCommand(int from, int to);
    // The bar's edge was dragged to the width (at 96 dpi; 0 its default
    // width): stored for the bar (0 when it is the default), the bars built
    // again.
    void BarResized(int bar, Integer width);
    // The selected bar's command at `from` was dragged off the bar.
    void RemoveBarCommand(int from);
    // The command put on the selected bar before its list position
    // `before` (the list's end when past it); a stored bar width grows to
    // take it.
    void InsertBarCommand(Integer command, int before);
    // Where an available command dragged to the screen point would go on
    // the selected bar (-1 nowhere); the place is marked on the bar.
    // PaletteDragEnded takes the marker away.
    int PaletteDropPlace(POINT screen) const;
    int PaletteDragOver(POINT screen);
    void PaletteDragEnded();
    // Ends the dialog: customize mode off; unless accepted the records and
    // the style go back to what they were when it opened.
    void Finish(bool accepted);
    bool Finished() const { return finished_; }

    TLabel StyleLbl;
    TRadioButton BandBtn;
    TRadioButton ClassicBtn;
    TLabel EnabledLbl;
    TListBox EnabledListBox;
    TCheckBox CustomizeContextChkBx;
    TGroupBox OptionsGrp;
    TLabel BtnSizeLbl;
    TComboBox BtnSizeCmbBx;
    TCheckBox CompactChkBx;
    TCheckBox CatNamesChkBx;
    TCheckBox ExtHintsChkBx;
    TLabel RowLbl;
    TUpDownEdit RowEdt;
    TLabel BrightnessLbl;
    TTrackBar BrightnessTrackBar;
    TLabel ColorLbl;
    TGUIColorPalComboBox ColorCmbBx;
    // What can be done with the bars: InfoLbl2 shows while a bar but the
    // Help bar (or any bar at a side) is selected, InfoLbl3 to InfoLbl5
    // while a bar but the Document Bar is.
    TLabel InfoLbl1;
    TLabel InfoLbl2;
    TLabel InfoLbl3;
    TLabel InfoLbl4;
    TLabel InfoLbl5;
    TLabel CatLbl;
    TComboBox CatCmbBx;
    TLabel CmdLbl;
    // The available commands, dragged from here onto the selected bar.
    TCommandBar SampleBar;
    TButton DefBtn;

    // OK keeps the changes and hides the dialog (not while the rows box
    // holds no valid number: it says so and keeps the focus); Cancel (and
    // the close box, Esc) closes it putting them back.
    void DlgButtonClick(TControl& sender) override;
    // Hidden, the dialog gives the keys back to the document (the main
    // window without one).
    void SetVisible(bool visible) override;
    // F1 while a bar's extended hint that names a help topic shows opens
    // that topic (through the hot-key manager), else the dialog's own.
    void WndProc(TMessage& message) override;

protected:
    // The dialog stays on top of the main window whose bars it edits.
    void CreateParams(TCreateParams& params) override;

private:
    void Changed(bool refresh);
    void FillCommands();
    void ControlChange(TControl& sender);
    // The list's checks taken into the record and the Document Bar's
    // options; true when a bar was switched on or off.
    bool TakeListChecks();
    // Fills the list when the bars it offers or their checks changed,
    // keeping the selected bar (else the first checked, else the first).
    void FillList();

    TToolbarSettings savedBands_{0};
    TToolbarSettings savedClassic_{1};
    Byte savedStyle_ = 0;
    bool savedDocBar_ = false;
    Byte savedDocBarAlign_ = 0;
    TWindowState savedWindowState_ = TWindowState::wsNormal;
    bool updating_ = false;
    bool finished_ = false;
};

// Rebuilds the main window's bars from the active record (after any change
// of the toolbars' look) and refreshes the window.
void RebuildToolbars();
// Shows the dialog (brought to the front when it is open already); the
// main window's toolbars keep it (nothing shows before the window is
// built).
void OpenCustomizeToolbarsDialog();
// The dialog while it is open (shown and not yet ended), else nullptr.
TCustomizeToolbarsForm* OpenCustomizeToolbarsForm();
