#pragma once
// The "Customize Toolbars" dialog: the toolbar style, which bars are
// shown, the button size and spacing, banners, tooltips, rows and icon
// brightness, and the commands of each bar (commands of a category added,
// commands of the bar removed or moved). Changes show on the main window's
// bars at once; while the dialog is open every command is disabled (the
// toolbars are being customised). OK keeps the changes (stored with the
// options), Cancel puts both toolbar records and the style back as they
// were; "Restore Default" gives the active record its defaults.

#include <array>
#include <memory>
#include <vector>

#include "commands/toolbars/GUIColorPalComboBox.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/RadioButton.h"

class TCustomizeToolbarsForm : public TStdDlgForm {
public:
    TCustomizeToolbarsForm();
    ~TCustomizeToolbarsForm() override;

    // The bars the list offers (tool bands 0 to 9 and 29, classic 7).
    std::vector<int> ListedBars() const;
    // Fills the controls from the active record.
    void Refresh();
    // The bar whose commands are edited (-1 none), and its command list.
    int SelectedBar() const;
    // Adds the chosen available command before the chosen command of the
    // bar (at its end when none is chosen); removes the chosen command.
    void AddCommand();
    void RemoveCommand();
    void MoveCommand(int step);
    void RestoreDefault();
    // Ends the dialog: customize mode off; unless accepted the records and
    // the style go back to what they were when it opened.
    void Finish(bool accepted);

    TLabel StyleLbl;
    TRadioButton BandBtn;
    TRadioButton ClassicBtn;
    TLabel EnabledLbl;
    std::array<TCheckBox, 11> EnabledChkBx;
    TGroupBox OptionsGrp;
    TLabel BtnSizeLbl;
    TComboBox BtnSizeCmbBx;
    TCheckBox CompactChkBx;
    TCheckBox CatNamesChkBx;
    TCheckBox ExtHintsChkBx;
    TLabel RowLbl;
    TComboBox RowCmbBx;
    TLabel BrightnessLbl;
    TComboBox BrightnessCmbBx;
    TLabel ColorLbl;
    TGUIColorPalComboBox ColorCmbBx;
    TLabel BarLbl;
    TComboBox BarCmbBx;
    TLabel CatLbl;
    TComboBox CatCmbBx;
    TLabel CmdLbl;
    TListBox AvailableLst;
    TLabel BarCmdLbl;
    TListBox BarCommandsLst;
    TButton AddBtn;
    TButton RemoveBtn;
    TButton UpBtn;
    TButton DownBtn;
    TButton DefBtn;

    void DlgButtonClick(TControl& sender) override;

private:
    void Changed(bool refresh);
    void FillCommands();
    void ControlChange(TControl& sender);

    TToolbarSettings savedBands_{0};
    TToolbarSettings savedClassic_{1};
    Byte savedStyle_ = 0;
    bool updating_ = false;
    bool finished_ = false;
};

// Rebuilds the main window's bars from the active record (after any change
// of the toolbars' look) and refreshes the window.
void RebuildToolbars();
// Runs the dialog; true when it was closed with OK.
bool ExecuteCustomizeToolbarsDialog();
