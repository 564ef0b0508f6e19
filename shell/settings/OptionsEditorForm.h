#pragma once
// The Options dialog: a private copy of the options record edited on six
// pages (General, View, Edit, Load/Save, Colors, Spellcheck). Most boxes
// stand for one bit of a section's flags (some for a cleared bit); OK makes
// the copy the program's options and applies them, Cancel leaves the
// options as they were. "Save to File..." writes the copy to an ini file,
// "Load from File..." queues a restart of the program on a chosen one.

#include <memory>
#include <vector>

#include "foundation/controls/EditW.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/graphics/ColorScheme.h"
#include "dialogs/format/ColorPalComboBox.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/PageControl.h"
#include "platform/rtl/SysTypes.h"

class TOptionsEditorForm : public TStdDlgForm {
public:
    enum { pgGeneral, pgView, pgEdit, pgLoadSave, pgColors, pgSpellcheck, PageCount };
    // The flag words the boxes stand for.
    enum TFlagWord { fwGeneral, fwView, fwSpecialSymbols, fwFullScreen, fwEdit, fwLoadSave, fwSpelling };

    explicit TOptionsEditorForm(const TOptions& options);

    TOptions Data;
    TDlgFormManager Manager;
    // Set by "Load from File...": the switches the program restarts with.
    std::vector<AnsiString> RestartSwitches;

    void DlgButtonClick(TControl& sender) override;

    TPageControl Pages;
    TTabSheet Sheets[PageCount];
    // A box for one bit of a flag word; Inverted boxes are checked while
    // the bit is clear.
    struct TFlagBox {
        TCheckBox Box;
        TFlagWord Word = fwGeneral;
        Integer Bit = 0;
        bool Inverted = false;
    };
    // The box of a bit of a flag word, nullptr when there is none.
    TFlagBox* FindFlagBox(TFlagWord word, Integer bit);

    TLabel HistLbl, MeasSysLbl, UserNameLbl, FieldShadingLbl, SafeguardLbl;
    TUpDownEdit HistEdt, SafeguardIntEdt;
    TComboBox MeasSysCmbBx, FieldShadingCmbBx;
    TEditW UserNameEdt, DocFldrEdt;
    TCheckBox ViewAllSymbChkBx, HLinkULineChkBx, SafeguardChkBx, SmrtClrsChkBx;
    // The colour and underline new hyperlinks get ("Auto": the automatic
    // colour).
    TGroupBox HLinkGrp;
    TColorPalComboBox HLinkColCmbBx;
    // The Colors page: the built-in schemes then the user's, the 14 items
    // with their colours in the edited scheme, the selected item's colour
    // ("System Color": the item's default).
    TLabel ColSchemeLbl, ColItemLbl, ColLbl;
    TComboBox ColSchemeCmbBx;
    TButton SaveColSchemeBtn, DelColSchemeBtn;
    TListBox ColItemLstBx;
    TColorPalComboBox ColCmbBx;
    // The user's schemes (name, colour text) as the dialog leaves them.
    std::vector<std::pair<AnsiString, AnsiString>> UserSchemes;
    // Set once colours were shown on the screen for a try.
    bool ColorsPreviewed = false;

    // The scheme of the list's row (built-in ones first).
    void ColSchemeChosen();
    void ColorOfItemChosen();
    // Asks a name and keeps the edited colours under it; false when
    // cancelled or refused.
    bool SaveColorScheme();
    void DeleteColorScheme();
    // The favourite fonts as the dialog leaves them (OK makes them the
    // program's).
    std::vector<AnsiString> FavouriteFonts;
    // "My Favorite Fonts...": the word-list dialog on FavouriteFonts,
    // offering every installed family.
    void EditFavouriteFonts();
    TButton FavFntBtn, FntSizesBtn, OptMsgBtn, DocFmtBtn, AdrBkBtn, BrowseFldrBtn, BackupFilesBtn, SCSysBtn, SaveBtn, LoadBtn;

    // Integer value of a flag word in the copy, and setting it (cut to the
    // field's width).
    Integer FlagWord(TFlagWord word) const;
    void SetFlagWord(TFlagWord word, Integer value);

private:
    TFlagBox& AddFlagBox(int page, int x, int y, const char* caption, TFlagWord word, Integer bit,
                         bool inverted = false);
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();
    void SpellingBoxChanged(TCheckBox& box);
    void BrowseDocFolder();
    void FillSchemeList();
    void DrawColorItem(HDC dc, int index, const RECT& rect, bool selected);
    // Shows the edited scheme on the screen.
    void PreviewColors();
    void SaveToFile();
    void LoadFromFile();

    std::vector<std::unique_ptr<TFlagBox>> flagBoxes_;
};

// The Spellcheck flags that the dialog keeps set, and the bit of checking
// as you type.
constexpr Word SpellAlwaysSetFlag = 0x20;
constexpr Word SpellAsYouTypeOptionFlag = 0x80;

// The shell's part of putting changed options to work (the options
// holder's OnApplyOptions): every document window laid out, repainted and
// its rulers refreshed in the new unit, the symbols map's font list filled
// again, the safe-copy timer set to the new interval, the bars refreshed.
void ApplyOptionsToWindows();
