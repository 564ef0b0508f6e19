// The Options dialog and its entry point.

#include "shell/settings/OptionsEditorForm.h"

#include <algorithm>

#include "foundation/app/CommandLine.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrEdit.h"
#include "foundation/forms/StrListEdit.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/tables/ResConst.h"
#include "platform/sys/SpecialFolders.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "document/model/Document.h"
#include "dialogs/CommandServices.h"
#include "dialogs/DialogEntryPoints.h"
#include "dialogs/envelopes/ManageAddrBooks.h"
#include "dialogs/spelling/SpellcheckEditForm.h"
#include "language/SpellcheckManager.h"
#include "panels/ClipboardManager.h"
#include "panels/board/ControlBoard.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "shell/ShellDialogs.h"
#include "shell/settings/DocFmtAssocForm.h"
#include "shell/settings/FontSizesForm.h"
#include "shell/settings/OptionalMsgForm.h"

namespace {


// A wider box for a long caption (design pixels).
void Widen(TControl& control, int width) {
    // Only the new width is in design pixels; position and height are read back from the control
    // already scaled and must not be scaled again.
    control.SetBounds(control.Left(), control.Top(), ScaleDesign(width), control.Height());
}

// Edit "Flags": word completion on, and switched off together with
// checking as you type.
constexpr Integer WordCompletionFlag = 0x1000;
// Marks completion as switched off by SpellingBoxChanged, which is how that method knows to offer
// it again when checking as you type comes back.
constexpr Integer WordCompletionOffWithSpellFlag = 0x2000;
// This number serves twice: as the index of the text in OptionalMessageTable and as the message
// number handed to ShowOptionalMessageDlg, so the two must agree.
constexpr Byte WordCompletionNeedsSpellMessage = 40;
constexpr Byte WordCompletionAgainMessage = 41;
// Compared with the results of both ShowOptionalMessageDlg and ShowMessageDlg; any other answer
// counts as a refusal.
constexpr Word OptionsAnswerYes = 6;
// The seven kinds of special symbols, and the bit that is always kept.
constexpr Integer AllSpecialSymbols = 0x7F;
// The bit just above the seven symbols: 0x7F | 0x80 = 0xFF. No box stands for it, so
// GetDataFromControls sets it on each reading.
constexpr Integer SpecialSymbolsKept = 0x80;
// Spellcheck: underlining misspellings, which needs checking as you type.
constexpr Integer UnderlineMistakesFlag = 0x100;
// The interval given when the safeguard box is ticked, since an AutoSave of 0 means off.
constexpr Integer DefaultSafeguardMinutes = 3;

constexpr const char* IniFilter = "INI files (*.ini)|*.ini";

// The page and the last one shown between runs of the dialog.
Integer lastOptionsPage = 0;

}  // namespace

// Ties a check box to one bit of one flag word, so that reading and filling are plain loops over
// flagBoxes_. Each entry is allocated on its own, which keeps the returned reference valid while
// the vector grows.
TOptionsEditorForm::TFlagBox& TOptionsEditorForm::AddFlagBox(int page, int x, int y, const char* caption,
                                                             TFlagWord word, Integer bit, bool inverted) {
    auto box = std::make_unique<TFlagBox>();
    box->Word = word;
    box->Bit = bit;
    box->Inverted = inverted;
    box->Box.SetParent(&Sheets[page]);
    box->Box.SetBounds(ScaleDesign(x), ScaleDesign(y), ScaleDesign(220), ScaleDesign(18));
    box->Box.SetCaption(caption);
    box->Box.OnClick = [this](TCheckBox& sender) {
        // The spelling question comes before ControlChanged, so that a refused untick is already
        // undone when the manager hears of the click. The lookup needs the as-you-type box to be
        // in flagBoxes_.
        if (&sender == &FindFlagBox(fwSpelling, SpellAsYouTypeOptionFlag)->Box) SpellingBoxChanged(sender);
        Manager.ControlChanged(sender);
    };
    flagBoxes_.push_back(std::move(box));
    return *flagBoxes_.back();
}

// A linear search that gives null when no box has this word and bit. The callers use the result
// untested, so the as-you-type and underline boxes must stay in the list.
TOptionsEditorForm::TFlagBox* TOptionsEditorForm::FindFlagBox(TFlagWord word, Integer bit) {
    for (const auto& box : flagBoxes_)
        if (box->Word == word && box->Bit == bit) return box.get();
    return nullptr;
}

// Widens each field to Integer, so the box loops need not know which field is a Byte, a Word or an
// Integer.
Integer TOptionsEditorForm::FlagWord(TFlagWord word) const {
    switch (word) {
        case fwGeneral: return Data.General.Flags;
        case fwView: return Data.View.Flags;
        case fwSpecialSymbols: return Data.View.SpecSymbTypes;
        case fwFullScreen: return Data.View.FullScreenGui;
        case fwEdit: return Data.Edit.Flags;
        case fwLoadSave: return Data.LoadSave.Flags;
        case fwSpelling: return Data.SpellFlags;
    }
    return 0;
}

// The value is cut to the width of its field: a Byte holds bits up to 0x80, a Word up to 0x8000.
// Only Edit.Flags, stored without a cast, can take bits such as 0x10000 and 0x100000.
void TOptionsEditorForm::SetFlagWord(TFlagWord word, Integer value) {
    switch (word) {
        case fwGeneral: Data.General.Flags = static_cast<Byte>(value); break;
        case fwView: Data.View.Flags = static_cast<Word>(value); break;
        case fwSpecialSymbols: Data.View.SpecSymbTypes = static_cast<Byte>(value); break;
        case fwFullScreen: Data.View.FullScreenGui = static_cast<Byte>(value); break;
        case fwEdit: Data.Edit.Flags = value; break;
        case fwLoadSave: Data.LoadSave.Flags = static_cast<Word>(value); break;
        case fwSpelling: Data.SpellFlags = static_cast<Word>(value); break;
    }
}

// The controls work on Data, the dialog's own copy of the options, and RunOptionsEditor takes it
// over on OK. What a button changes outside Data, such as the font sizes or the previewed colours,
// has to be put back separately on Cancel.
TOptionsEditorForm::TOptionsEditorForm(const TOptions& options) : TStdDlgForm(470, 395), Data(options) {
    SetCaption("Options");
    SetHelpTopic(24000);
    const auto place = [](TControl& c, TWinControl& parent, int x, int y, int w, int h) { PlaceDesigned(c, parent, x, y, w, h); };
    place(Pages, *this, 8, 8, 454, 340);
    const char* captions[PageCount] = {"General", "View", "Edit", "Load/Save", "Colors", "Spellcheck"};
    for (int i = 0; i < PageCount; ++i) {
        Sheets[i].SetCaption(AnsiString("  ") + captions[i] + "  ");
        Pages.AddPage(Sheets[i]);
    }

    // General. Each label stands just before its control, so its access
    // key reaches it.
    const char* general[] = {"Create a &new document at startup", "Always show tem&plates window",
                             "&Continuous numeration",            "Show &full paths",
                             "Use M&y Favorite Fonts only",       "&Update fields on print"};
    // The place in the list is the bit: "Show full paths" has i = 3 and so bit 0x08. Reordering
    // the captions would tie them to other options.
    for (int i = 0; i < 6; ++i) AddFlagBox(pgGeneral, 10, 10 + i * 24, general[i], fwGeneral, 1 << i);
    place(HistLbl, Sheets[pgGeneral], 10, 167, 200, 16);
    HistLbl.SetCaption("Number of items in the &histories:");
    place(HistEdt, Sheets[pgGeneral], 250, 164, 60, 21);
    place(MeasSysLbl, Sheets[pgGeneral], 10, 199, 200, 16);
    MeasSysLbl.SetCaption("&Measurement system:");
    place(MeasSysCmbBx, Sheets[pgGeneral], 250, 196, 120, 21);
    MeasSysCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (const char* unit : MeasureUnitNames) MeasSysCmbBx.AddItem(unit);
    MeasSysCmbBx.OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    place(UserNameLbl, Sheets[pgGeneral], 10, 231, 200, 16);
    UserNameLbl.SetCaption("U&ser name:");
    place(UserNameEdt, Sheets[pgGeneral], 250, 228, 190, 21);
    UserNameEdt.OnChange = [this](TEdit& sender) { Manager.ControlChanged(sender); };
    // The font sizes are edited in place; Cancel of this dialog puts them
    // back (RunOptionsEditor).
    place(FntSizesBtn, Sheets[pgGeneral], 10, 256, 120, 25);
    FntSizesBtn.SetCaption("Font Si&zes...");
    FntSizesBtn.OnClick = [](TButton&) { ExecuteFontSizesDialog(GetOptionsHolder().FontSizes); };
    place(OptMsgBtn, Sheets[pgGeneral], 140, 256, 140, 25);
    OptMsgBtn.SetCaption("Option&al Messages...");
    OptMsgBtn.OnClick = [](TButton&) {
        // The holder's bytes change as soon as the inner dialog is accepted, not with this
        // dialog's OK; RunOptionsEditor keeps a copy to put back.
        TMemory& kept = GetOptionsHolder().OptionalAnswers;
        std::vector<Byte> answers(kept.Data(), kept.Data() + kept.Size());
        if (ExecuteOptionalMessagesDialog(answers)) kept.SetData(answers.data(), static_cast<Integer>(answers.size()));
    };
    place(DocFmtBtn, Sheets[pgGeneral], 290, 256, 150, 25);
    DocFmtBtn.SetCaption("F&ormats && Templates...");
    // The templates are edited in Data, so they need no putting back when this dialog is
    // cancelled.
    DocFmtBtn.OnClick = [this](TButton&) { EditDocTemplates(Data.General.DefDocTemplates); };
    // The books are files: the manager changes them at once, whatever
    // button closes this dialog.
    place(AdrBkBtn, Sheets[pgGeneral], 10, 284, 120, 25);
    AdrBkBtn.SetCaption("Address &Books...");
    AdrBkBtn.OnClick = [](TButton&) { ShowAddressBooksDialog(); };
    // EditFavouriteFonts changes this list only; the holder gets it from RunOptionsEditor after
    // OK.
    FavouriteFonts = GetOptionsHolder().FavouriteFonts();
    place(FavFntBtn, Sheets[pgGeneral], 140, 284, 140, 25);
    FavFntBtn.SetCaption("My Fa&vorite Fonts...");
    FavFntBtn.OnClick = [this](TButton&) { EditFavouriteFonts(); };

    // View.
    const char* symbols[] = {"&Tab characters", "&Spaces", "&Paragraph end marks", "Optional h&yphens",
                             "Book&mark delimiters", "F&ootnote/endnote automatic marks", "Inde&x entries"};
    // Seven boxes take bits 0x01 to 0x40, which together make AllSpecialSymbols; an eighth symbol
    // would run into SpecialSymbolsKept.
    for (int i = 0; i < 7; ++i) AddFlagBox(pgView, 10, 10 + i * 22, symbols[i], fwSpecialSymbols, 1 << i);
    place(ViewAllSymbChkBx, Sheets[pgView], 10, 10 + 7 * 22, 220, 18);
    ViewAllSymbChkBx.SetCaption("&All");
    ViewAllSymbChkBx.OnClick = [this](TCheckBox& sender) {
        // This box has no bit of its own and is not in flagBoxes_; it writes the whole group at
        // once. From 0x85 the kept part is 0x80, so ticking gives 0xFF and unticking gives 0x80.
        const Integer kept = Data.View.SpecSymbTypes & ~AllSpecialSymbols;
        Data.View.SpecSymbTypes = static_cast<Byte>(kept | (sender.Checked() ? AllSpecialSymbols : 0));
        if (Manager.Active) SetDataToControls();
    };
    const char* fullScreen[] = {"Main m&enu", "Too&lbars", "&Rulers", "Scroll&bars", "&Control Board",
                                "Docume&nt Bar", "Stat&us bar", "&Windows Taskbar"};
    // These bits are stored the other way round: a set bit is an unticked box. A FullScreenGui of
    // 0x02 shows "Toolbars" unticked and the other seven ticked.
    for (int i = 0; i < 8; ++i) AddFlagBox(pgView, 240, 10 + i * 22, fullScreen[i], fwFullScreen, 1 << i, true);
    place(FieldShadingLbl, Sheets[pgView], 10, 200, 100, 16);
    FieldShadingLbl.SetCaption("&Field shading:");
    place(FieldShadingCmbBx, Sheets[pgView], 120, 197, 300, 21);
    FieldShadingCmbBx.Style = TComboBoxStyle::csDropDownList;
    // The row number is stored as FldShading, so the order of these entries is part of the saved
    // value.
    for (const char* s : {"Never", "When the \"Special Symbols\" mode is on", "Always"}) FieldShadingCmbBx.AddItem(s);
    FieldShadingCmbBx.OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    AddFlagBox(pgView, 10, 232, "Picture placehol&ders", fwView, 0x01);
    AddFlagBox(pgView, 10, 256, "Centered Draft &view", fwView, 0x02);
    Widen(AddFlagBox(pgView, 10, 280, "&Hide Document Bar for single document", fwView, 0x100).Box, 400);

    // Edit.
    struct TBit {
        const char* Caption;
        Integer Bit;
        // True where a ticked box means a cleared bit.
        bool Inverted;
    };
    const TBit edit[] = {{"&Drag && Drop", 0x01, false},
                         {"&Group undo", 0x02, false},
                         {"Undo &after save", 0x04, false},
                         {"&Find word at cursor", 0x08, false},
                         {"Select &whole words automatically", 0x10, false},
                         {"&Smart Cut && Paste", 0x20, false},
                         {"A&nticipatory scrolling", 0x40, false},
                         {"F&ormat without selection", 0x80, false},
                         {"&Treat Internet addresses as words", 0x100, false},
                         {"Tab and &Backspace change list levels", 0x400, false},
                         {"Clipboard &History", 0x800, false},
                         {"Us&e Ctrl+Click to follow hyperlink", 0x8000, false},
                         {"H&ighlight instances of selected text", 0x10000, true},
                         {"Fast na&vigation", 0x100000, true}};
    // Two columns of seven: i = 9 goes to x = 230 and row 9 % 7 = 2, so y = 10 + 2 * 24 = 58.
    for (int i = 0; i < 14; ++i)
        AddFlagBox(pgEdit, i < 7 ? 10 : 230, 10 + (i % 7) * 24, edit[i].Caption, fwEdit, edit[i].Bit,
                   edit[i].Inverted);
    place(HLinkGrp, Sheets[pgEdit], 10, 184, 300, 52);
    HLinkGrp.SetCaption("Default formatting for hyperlinks");
    // The parent is the group box, so these coordinates count from its corner and not from the
    // sheet's.
    place(HLinkColCmbBx, HLinkGrp, 10, 20, 130, 21);
    HLinkColCmbBx.OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    place(HLinkULineChkBx, HLinkGrp, 160, 22, 130, 18);
    HLinkULineChkBx.SetCaption("&Underline");
    HLinkULineChkBx.OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };

    // Load/Save.
    const TBit loadSave[] = {{"Save s&upercompact RTF documents", 0x01, false},
                             {"E&xtract file name from document", 0x02, false},
                             {"Offer document prop&erties on saving", 0x04, false},
                             {"Save cursor &position", 0x08, false},
                             {"Re&load open documents at startup", 0x40, false},
                             {"Open &hyperlinks to supported documents in Quorvane", 0x100, false},
                             {"Download images from the &Web", 0x200, false},
                             {"Suggest saving &documents to:", kLoadSaveUseDocFolder, false}};
    for (int i = 0; i < 8; ++i)
        Widen(AddFlagBox(pgLoadSave, 10, 10 + i * 24, loadSave[i].Caption, fwLoadSave, loadSave[i].Bit).Box, 400);
    // The folder belongs to the eighth box above it: that one stands at 10 + 7 * 24 = 178, this
    // one a row lower at 202 and indented.
    place(DocFldrEdt, Sheets[pgLoadSave], 30, 10 + 8 * 24, 320, 21);
    // The path can be changed only through BrowseDocFolder, which sees to its closing delimiter.
    DocFldrEdt.ReadOnly = true;
    place(BrowseFldrBtn, Sheets[pgLoadSave], 356, 9 + 8 * 24, 80, 23);
    BrowseFldrBtn.SetCaption("B&rowse...");
    BrowseFldrBtn.OnClick = [this](TButton&) { BrowseDocFolder(); };
    place(BackupFilesBtn, Sheets[pgLoadSave], 10, 282, 120, 25);
    BackupFilesBtn.SetCaption("&Backup Files...");
    BackupFilesBtn.OnClick = [this](TButton&) {
        // The inner dialog works on the same LoadSave record this page shows, so the controls are
        // filled again after it.
        if (ShowBackupFilesDialog(Data.LoadSave)) SetDataToControls();
    };
    place(SafeguardChkBx, Sheets[pgLoadSave], 10, 250, 120, 18);
    SafeguardChkBx.SetCaption("&Safeguard every");
    SafeguardChkBx.OnClick = [this](TCheckBox& sender) {
        // AutoSave is switch and interval in one: 0 is off, a positive number is the minutes.
        Data.LoadSave.AutoSave = sender.Checked() ? DefaultSafeguardMinutes : 0;
        if (Manager.Active) SetDataToControls();
    };
    place(SafeguardIntEdt, Sheets[pgLoadSave], 135, 248, 50, 21);
    place(SafeguardLbl, Sheets[pgLoadSave], 206, 251, 240, 16);
    SafeguardLbl.SetCaption("minutes (against system failure && crashes)");

    // Colors.
    UserSchemes = GetOptionsHolder().UserSchemes;
    place(ColSchemeLbl, Sheets[pgColors], 10, 10, 200, 16);
    ColSchemeLbl.SetCaption("Color &Scheme:");
    place(ColSchemeCmbBx, Sheets[pgColors], 10, 28, 240, 21);
    ColSchemeCmbBx.Style = TComboBoxStyle::csDropDownList;
    ColSchemeLbl.FocusControl = &ColSchemeCmbBx;
    ColSchemeCmbBx.OnChange = [this](TComboBox&) { ColSchemeChosen(); };
    // The rows must be there before SetDataToControls selects the one that matches the edited
    // colors.
    FillSchemeList();
    place(SaveColSchemeBtn, Sheets[pgColors], 260, 27, 90, 23);
    SaveColSchemeBtn.SetCaption("Sa&ve As...");
    SaveColSchemeBtn.OnClick = [this](TButton&) { SaveColorScheme(); };
    place(DelColSchemeBtn, Sheets[pgColors], 356, 27, 80, 23);
    DelColSchemeBtn.SetCaption("&Delete");
    DelColSchemeBtn.OnClick = [this](TButton&) { DeleteColorScheme(); };
    place(ColItemLbl, Sheets[pgColors], 10, 60, 200, 16);
    ColItemLbl.SetCaption("&Items:");
    place(ColItemLstBx, Sheets[pgColors], 10, 78, 240, 200);
    ColItemLbl.FocusControl = &ColItemLstBx;
    ColItemLstBx.ItemHeight = ScaleByDpi(18);
    // The row number is used as the index into the scheme's Colors, so the names must stay in the
    // order of the elements.
    for (const char* name : ColorElementNames) ColItemLstBx.AddItem(name);
    ColItemLstBx.SetItemIndex(0);
    ColItemLstBx.OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
        DrawColorItem(dc, index, rect, selected);
    };
    // Choosing another element changes no option, only which color ColCmbBx has to show; therefore
    // the controls are filled and nothing is read.
    ColItemLstBx.OnClick = [this](TListBox&) { SetDataToControls(); };
    place(ColLbl, Sheets[pgColors], 260, 78, 170, 16);
    ColLbl.SetCaption("&Color:");
    place(ColCmbBx, Sheets[pgColors], 260, 96, 176, 21);
    ColLbl.FocusControl = &ColCmbBx;
    // Choosing this entry stores Unset for the element instead of a color of its own;
    // SetDataToControls gives it the swatch of the default color.
    ColCmbBx.Palette().SpecialColors[0] = static_cast<LongWord>(TColorScheme::Unset);
    ColCmbBx.Palette().SpecialCaptions[0] = "System Color";
    ColCmbBx.OnChange = [this](TComboBox&) { ColorOfItemChosen(); };
    place(SmrtClrsChkBx, Sheets[pgColors], 10, 290, 400, 18);
    SmrtClrsChkBx.SetCaption("Opti&mize onscreen contrast of text colors");
    SmrtClrsChkBx.OnClick = [this](TCheckBox& sender) {
        // This order matters: PreviewColors copies Data.SmartColors, which is read from the box in
        // GetDataFromControls.
        Manager.ControlChanged(sender);
        PreviewColors();
    };

    // Spellcheck.
    const TBit spelling[] = {{"Spellcheck As-You-&Type", SpellAsYouTypeOptionFlag, false},
                             {"&Underline misspellings", UnderlineMistakesFlag, false},
                             {"Ignore &capitalized words", 0x01, false},
                             {"Ignore &all-caps words", 0x02, false},
                             {"Ignore words with &numbers", 0x04, false},
                             {"Ignore words with &mixed case", 0x08, false},
                             {"Ignore &Internet and file addresses", 0x10, false},
                             {"Report &doubled words", 0x40, false}};
    // The second box is indented because it depends on the first: SetDataToControls disables it
    // while checking as you type is off.
    for (int i = 0; i < 8; ++i)
        Widen(AddFlagBox(pgSpellcheck, i == 1 ? 30 : 10, 10 + i * 24, spelling[i].Caption, fwSpelling,
                         spelling[i].Bit).Box,
              300);
    // The spellcheckers' files change at once; the backup taken here stays
    // until the dialog closes, and this dialog's Cancel puts it back.
    place(SCSysBtn, Sheets[pgSpellcheck], 10, 216, 200, 25);
    SCSysBtn.SetCaption("&Spellcheckers && Dictionaries...");
    SCSysBtn.OnClick = [](TButton&) {
        // A changed dictionary has every open document checked again.
        GetSpellcheckManager().OpenDocuments = [] {
            // The list is collected at each call, so it follows documents opened or closed after
            // the callback was set.
            std::vector<TDoc*> docs;
            for (TDoc* doc : GetDocDispatcher().Docs) docs.push_back(doc);
            return docs;
        };
        EditSpellcheckers();
    };

    // The number boxes: whole numbers in their ranges.
    for (auto [edit, maximum] : {std::pair{&HistEdt, 30}, std::pair{&SafeguardIntEdt, 120}}) {
        // Each box takes whole numbers from 0, up to 30 for the histories and up to 120 for the
        // safeguard minutes.
        edit->SetNrOfDigitsAfterSeparator(0);
        edit->Min = 0;
        edit->Max = maximum;
        edit->Increment = 1;
        edit->Loaded();
        // Registered boxes are the ones the manager is later asked about, through HasEditValue and
        // CanUpdateEdit, before their value is read or replaced.
        Manager.RegisterEdit(*edit);
        edit->OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    }

    place(SaveBtn, *this, 8, 358, 100, 25);
    SaveBtn.SetCaption("Save to File...");
    SaveBtn.OnClick = [this](TButton&) { SaveToFile(); };
    place(LoadBtn, *this, 114, 358, 100, 25);
    LoadBtn.SetCaption("Load from File...");
    LoadBtn.OnClick = [this](TButton&) { LoadFromFile(); };

    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    SetDataToControls();
    // Switched on only after the first filling. SetDataToControls puts back the state it found,
    // which is still inactive at that point, so the line is needed here.
    Manager.Active = true;
    // Centers the dialog on the primary screen: a width of 500 on a screen of 1920 gives a left
    // edge of (1920 - 500) / 2 = 710.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Keeps word completion in step with checking as you type, on which it depends. Unticking asks
// whether completion may go too; ticking offers it again if it went that way.
void TOptionsEditorForm::SpellingBoxChanged(TCheckBox& box) {
    // A reference into Data: the two completion bits have no box on the Edit page, so
    // GetDataFromControls carries them through unchanged.
    Integer& edit = Data.Edit.Flags;
    if (!box.Checked() && (edit & WordCompletionFlag) != 0) {
        const Word answer =
            ShowOptionalMessageDlg(OptionalMessageTable[WordCompletionNeedsSpellMessage].Text, mtConfirmation,
                                   WordCompletionNeedsSpellMessage);
        if (answer == OptionsAnswerYes) {
            // Completion goes off and the marker comes on: 0x1000 becomes 0x2000, while the other
            // edit flags stay.
            edit = (edit & ~WordCompletionFlag) | WordCompletionOffWithSpellFlag;
        } else {
            // The user keeps completion, so the box is ticked again with the manager inactive, and
            // this is not taken as a new change. Should the handler run again for it,
            // WordCompletionFlag is still set and neither question is asked.
            const bool wasActive = Manager.Active;
            Manager.Active = false;
            box.SetChecked(true);
            Manager.Active = wasActive;
        }
    } else if (box.Checked() &&
               (edit & (WordCompletionFlag | WordCompletionOffWithSpellFlag)) == WordCompletionOffWithSpellFlag) {
        // Reached only with the marker set and completion off, 0x2000 out of the mask 0x3000.
        // Completion that is off without the marker brings no question.
        const Word answer = ShowOptionalMessageDlg(OptionalMessageTable[WordCompletionAgainMessage].Text,
                                                   mtConfirmation, WordCompletionAgainMessage);
        // Any other answer leaves the marker in place, so the next tick can ask again.
        if (answer == OptionsAnswerYes) edit = (edit | WordCompletionFlag) & ~WordCompletionOffWithSpellFlag;
    }
}

// Reads all the controls whichever of them changed, so they must have been filled by
// SetDataToControls before the manager becomes active.
void TOptionsEditorForm::GetDataFromControls(TControl*) {
    Manager.HoldInvalidEdits();
    for (const auto& box : flagBoxes_) {
        // The comparison turns the sense for inverted boxes: ticked and inverted gives false, so
        // the bit is cleared.
        const bool set = box->Box.Checked() != box->Inverted;
        const Integer value = FlagWord(box->Word);
        // Changes one bit and leaves the rest. The word is fetched anew for each box, so boxes of
        // the same word add up instead of overwriting one another.
        SetFlagWord(box->Word, set ? value | box->Bit : value & ~box->Bit);
    }
    Data.View.SpecSymbTypes |= SpecialSymbolsKept;
    // Only the listed bits and the one that is always set are kept.
    Integer listed = SpellAlwaysSetFlag;
    for (const auto& box : flagBoxes_)
        if (box->Word == fwSpelling) listed |= box->Bit;
    // The mask merely lets SpellAlwaysSetFlag through; the final OR sets it even where the loaded
    // word lacked it.
    Data.SpellFlags = static_cast<Word>((Data.SpellFlags & listed) | SpellAlwaysSetFlag);

    // Without a usable number in the box the earlier value stays in Data.
    if (Manager.HasEditValue(HistEdt)) Data.General.DocsToKeep = HistEdt.Value();
    // Without a selected row the stored value is kept. SetDataToControls selects none for a value
    // beyond the list, and such a value thus survives the dialog.
    if (MeasSysCmbBx.ItemIndex() >= 0) Data.General.Measurements = static_cast<Byte>(MeasSysCmbBx.ItemIndex());
    Data.General.UsrName = UserNameEdt.Text();
    if (FieldShadingCmbBx.ItemIndex() >= 0) Data.View.FldShading = static_cast<Byte>(FieldShadingCmbBx.ItemIndex());
    Data.Edit.HyperlinkFormat.Slot[csUnderline] = HLinkULineChkBx.Checked() ? 1 : 0;
    // A mixed selection stands for no single color, so the stored one is left alone.
    if (HLinkColCmbBx.Palette().SelectedColor != kColorPalMixed)
        Data.Edit.HyperlinkFormat.Slot[csColor] = static_cast<Integer>(HLinkColCmbBx.Palette().SelectedColor);
    // A ticked box with no valid number keeps the last interval; only an unticked one writes 0.
    if (SafeguardChkBx.Checked() && Manager.HasEditValue(SafeguardIntEdt))
        Data.LoadSave.AutoSave = SafeguardIntEdt.Value();
    else if (!SafeguardChkBx.Checked())
        Data.LoadSave.AutoSave = 0;
    Data.SmartColors = SmrtClrsChkBx.Checked();
}

// The reverse of GetDataFromControls, also used as a refresh by the handlers that change Data
// directly.
void TOptionsEditorForm::SetDataToControls() {
    // The manager is silenced during the filling, or half-filled controls could be read back into
    // Data. Its former state is put back rather than simply true, since the constructor calls this
    // while it is still inactive.
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    // The same turn as in GetDataFromControls: for an inverted box a set bit gives true != true,
    // an unticked box.
    for (const auto& box : flagBoxes_) box->Box.SetChecked(((FlagWord(box->Word) & box->Bit) != 0) != box->Inverted);
    ViewAllSymbChkBx.SetChecked((Data.View.SpecSymbTypes & AllSpecialSymbols) == AllSpecialSymbols);
    if (Manager.CanUpdateEdit(HistEdt)) HistEdt.SetValue(Data.General.DocsToKeep);
    // A number past the last unit selects nothing rather than a wrong unit.
    MeasSysCmbBx.SetItemIndex(Data.General.Measurements < MeasSysCmbBx.Count() ? Data.General.Measurements : -1);
    if (UserNameEdt.Text() != Data.General.UsrName) UserNameEdt.SetText(Data.General.UsrName);
    FieldShadingCmbBx.SetItemIndex(Data.View.FldShading < FieldShadingCmbBx.Count() ? Data.View.FldShading : -1);
    HLinkULineChkBx.SetChecked(Data.Edit.HyperlinkFormat.Slot[csUnderline] != 0);
    HLinkColCmbBx.Palette().SelectedColor = static_cast<LongWord>(Data.Edit.HyperlinkFormat.Slot[csColor]);
    HLinkColCmbBx.ColorChanged();
    const bool useFolder = (Data.LoadSave.Flags & kLoadSaveUseDocFolder) != 0;
    DocFldrEdt.SetText(Data.LoadSave.DocFolder);
    DocFldrEdt.SetEnabled(useFolder);
    DocFldrEdt.Hint = DocFldrEdt.Text();
    BrowseFldrBtn.SetEnabled(useFolder);
    SafeguardChkBx.SetChecked(Data.LoadSave.AutoSave > 0);
    SafeguardIntEdt.SetEnabled(Data.LoadSave.AutoSave > 0);
    if (Manager.CanUpdateEdit(SafeguardIntEdt)) {
        // An interval of 0 is shown as an empty, disabled box and not as the number 0.
        if (Data.LoadSave.AutoSave > 0) SafeguardIntEdt.SetValue(Data.LoadSave.AutoSave);
        else SafeguardIntEdt.SetEmpty(true);
    }
    SmrtClrsChkBx.SetChecked(Data.SmartColors);
    // The scheme box shows the scheme of the edited colours, if one is.
    TColorScheme edited;
    // Data holds the scheme as text; it is read into a working scheme here to find its row and the
    // color of the chosen element.
    edited.LoadFromText(Data.ColorSchemeText);
    const int schemeRow = ListedColorSchemeRow(edited, UserSchemes);
    ColSchemeCmbBx.SetItemIndex(schemeRow);
    // Enabled for built-in schemes as well; DeleteColorScheme turns those down with a message.
    DelColSchemeBtn.SetEnabled(schemeRow >= 0);
    // With no row selected ItemIndex is negative and would index before the first color, so
    // element 0 stands in.
    const int item = std::max(ColItemLstBx.ItemIndex(), 0);
    TColorPal& palette = ColCmbBx.Palette();
    // A scheme just constructed supplies the color shown beside "System Color" for this element.
    palette.SpecialSwatches[0] = TColorScheme().GetColor(item);
    palette.SelectedColor = static_cast<LongWord>(edited.Colors[item]);
    ColCmbBx.ColorChanged();
    ColItemLstBx.Invalidate();
    // Only the control is disabled: the underline bit keeps its value and is in force again once
    // checking as you type returns.
    FindFlagBox(fwSpelling, UnderlineMistakesFlag)->Box.SetEnabled((Data.SpellFlags & SpellAsYouTypeOptionFlag) != 0);
    Manager.Active = wasActive;
}

void TOptionsEditorForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // The base class has set the result by now. Clearing a 1 keeps the dialog open while a number
    // is invalid; Cancel passes without the test.
    if (ModalResult == 1 && !Manager.ValidateEdits()) ModalResult = 0;
}

void TOptionsEditorForm::BrowseDocFolder() {
    AnsiString folder = Data.LoadSave.DocFolder;
    // This comes before the browser opens, so missing folders of the path are created even if the
    // user then cancels.
    if (!folder.empty()) ForceDirectories(folder);
    // The browser works on a local copy, so leaving here keeps the stored folder.
    if (!BrowseForFolder("Choose a home folder for your Quorvane documents:", folder)) return;
    // The option keeps its closing delimiter.
    if (folder.empty() || folder.back() != '/') folder += '/';
    Data.LoadSave.DocFolder = folder;
    SetDataToControls();
}

void TOptionsEditorForm::SaveToFile() {
    // An invalid number stops the saving before a file is even asked for.
    if (!Manager.ValidateEdits()) return;
    TFileDialog dialog(TFileDialogKind::fdSave);
    dialog.Title = "Save Settings to File...";
    dialog.Filter = IniFilter;
    dialog.DefaultExt = "ini";
    dialog.InitialDir = GetAppFolder(4);
    dialog.FileName = "Quorvane.ini";
    dialog.Options = TFileDialog::ofOverwritePrompt;
    if (!dialog.Execute()) return;
    // The holder writes the program's options: the copy stands in for them
    // while the file is written.
    const TOptions current = Options;
    Options = Data;
    const AnsiString error = GetOptionsHolder().SaveToIniFile(dialog.FileName);
    // Put back before any error is shown, so that nothing running while that message is open sees
    // options the user has not accepted.
    Options = current;
    if (!error.empty()) ShowErrorMessage(error);
}

// Reads nothing from the file itself: it leaves the switches for a new start of the program and
// closes the dialog, and RunOptionsEditor does the rest.
void TOptionsEditorForm::LoadFromFile() {
    TFileDialog dialog(TFileDialogKind::fdOpen);
    dialog.Title = "Load Settings from File...";
    dialog.Filter = IniFilter;
    dialog.DefaultExt = "ini";
    dialog.InitialDir = GetAppFolder(4);
    dialog.Options = TFileDialog::ofFileMustExist;
    if (!dialog.Execute()) return;
    const AnsiString question =
        Format("Do you want to load the settings from \"%s\", and restart Quorvane?", dialog.FileName);
    if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != OptionsAnswerYes) return;
    // Three separate parameters: the switch to load, the switch announcing a file name, and the
    // name. A list that is not empty is also the sign to RunOptionsEditor that a restart is
    // wanted.
    RestartSwitches = {AnsiString("-") + SwitchNames[swLoadSettingsFromIni].Short,
                       AnsiString("-") + SwitchNames[swSettingsFileName].Short, dialog.FileName};
    // Any result but 1 counts as not accepted, so the edits made here are dropped before the
    // restart.
    ModalResult = 2;
}

void TOptionsEditorForm::EditFavouriteFonts() {
    TStringList installed;
    // Without a font manager the list of installed fonts stays empty, and the favorites can still
    // be edited.
    if (FontManager != nullptr) FontManager->FillFontNames(installed, false);
    TStringList list;
    for (const AnsiString& name : FavouriteFonts) list.Add(name);
    // The font under the pointer previewed beside the open list, as in the
    // toolbar's font box.
    const auto previewFonts = [](TStrLstEditForm& form) {
        // The form owns the hint through this pointer, so the preview ends with the form.
        form.PredefHint = std::make_unique<TComboBoxHint>(
            form.PredefCmbBx, [](TComboBoxHint& hint, HDC dc) { PaintFontPreview(hint, dc); }, ScaleByDpi(50),
            ScaleByDpi(320));
    };
    if (!ExecuteStrLstEditDialog(list, &installed, "Favorite Fonts", "&Favorite Fonts:", 0, 0, false, previewFonts,
                                 {}, {}))
        return;
    // Emptied only after the list dialog was accepted; the new list keeps the order shown there.
    FavouriteFonts.clear();
    for (Integer i = 0; i < list.Count(); ++i) FavouriteFonts.push_back(list.Get(i));
}

// Built-in schemes first, then the user's in the order of UserSchemes. SaveColorScheme and
// DeleteColorScheme count on this when they tell the two kinds apart by row. The selection is
// lost, so SetDataToControls has to follow.
void TOptionsEditorForm::FillSchemeList() {
    ColSchemeCmbBx.Clear();
    for (const TBuiltInColorScheme& scheme : BuiltInColorSchemes) ColSchemeCmbBx.AddItem(scheme.Name);
    for (const auto& scheme : UserSchemes) ColSchemeCmbBx.AddItem(scheme.first);
}

void TOptionsEditorForm::ColSchemeChosen() {
    const int row = ColSchemeCmbBx.ItemIndex();
    if (row < 0) return;
    // The colors are copied as text, so changing one of them later leaves the listed scheme as it
    // is.
    Data.ColorSchemeText = ListedColorScheme(row, UserSchemes).SaveToText();
    SetDataToControls();
    PreviewColors();
}

void TOptionsEditorForm::ColorOfItemChosen() {
    const LongWord color = ColCmbBx.Palette().SelectedColor;
    const int item = ColItemLstBx.ItemIndex();
    // Neither a missing element nor a mixed selection gives a color to store.
    if (item < 0 || color == kColorPalMixed) return;
    TColorScheme edited;
    edited.LoadFromText(Data.ColorSchemeText);
    // One entry is replaced between reading and writing the text; the other elements keep their
    // colors, unset ones included.
    edited.Colors[item] = static_cast<Integer>(color);
    Data.ColorSchemeText = edited.SaveToText();
    SetDataToControls();
    PreviewColors();
}

// Shows the edited colors in the open windows before OK. It has to write them into the program's
// Options for that, so ColorsPreviewed tells RunOptionsEditor to put the old ones back on Cancel.
// Only the scheme and the contrast switch are passed on.
void TOptionsEditorForm::PreviewColors() {
    Options.ColorSchemeText = Data.ColorSchemeText;
    Options.SmartColors = Data.SmartColors;
    if (ColorManager != nullptr) ColorManager->ApplyScheme();
    ApplyOptionsToWindows();
    ColorsPreviewed = true;
}

bool TOptionsEditorForm::SaveColorScheme() {
    // The user scheme shown, else the first free "Color Scheme n".
    const int row = ColSchemeCmbBx.ItemIndex();
    // Looks through the rows of the box, so built-in names count as taken too.
    const auto taken = [this](const AnsiString& name) {
        for (int i = 0; i < ColSchemeCmbBx.Count(); ++i)
            if (ColSchemeCmbBx.Item(i) == name) return true;
        return false;
    };
    AnsiString name;
    if (row >= BuiltInColorSchemeCount) {
        name = ColSchemeCmbBx.Item(row);
    } else {
        // The empty name forces the first pass. If "Color Scheme 1" is taken, n goes to 2 and
        // "Color Scheme 2" is tried, until a name is free.
        for (int n = 1; name.empty() || taken(name); ++n) name = Format("Color Scheme %d", n);
    }
    // Judges the name typed and tells the user why it is refused. The name of an existing user
    // scheme is accepted: saving under it replaces that scheme.
    const auto valid = [](const AnsiString& text) {
        if (text.empty()) {
            ShowWarningMessage("Please specify name for the color scheme.");
            return false;
        }
        for (const TBuiltInColorScheme& scheme : BuiltInColorSchemes) {
            // The comparison is exact, so a name that differs only in case is not held to be
            // built-in.
            if (text != scheme.Name) continue;
            ShowWarningMessage(Format("\"%s\" is the name of a built-in color scheme of Quorvane.\rYou cannot modify "
                                      "built-in color schemes.",
                                      text));
            return false;
        }
        return true;
    };
    if (!ExecuteStrEditDialog(name, "Save Color Scheme As", valid)) return false;
    // A known name keeps its row and gets the new colors; a new one goes to the end. Names in
    // UserSchemes stay unique this way.
    const auto same = std::find_if(UserSchemes.begin(), UserSchemes.end(),
                                   [&name](const auto& scheme) { return scheme.first == name; });
    if (same != UserSchemes.end())
        same->second = Data.ColorSchemeText;
    else
        UserSchemes.emplace_back(name, Data.ColorSchemeText);
    // The rows are rebuilt first, because SetDataToControls selects among them and may now find
    // the saved scheme.
    FillSchemeList();
    SetDataToControls();
    return true;
}

void TOptionsEditorForm::DeleteColorScheme() {
    const int row = ColSchemeCmbBx.ItemIndex();
    if (row < 0) return;
    if (row < BuiltInColorSchemeCount) {
        ShowWarningMessage("The built-in color schemes of Quorvane cannot be deleted.");
        return;
    }
    // The rows of the built-in schemes are taken off: with 5 of them, row 7 is user scheme 2.
    UserSchemes.erase(UserSchemes.begin() + (row - BuiltInColorSchemeCount));
    FillSchemeList();
    // The edited colors themselves stay; the box now shows another scheme with the same colors, or
    // none.
    SetDataToControls();
}

void TOptionsEditorForm::DrawColorItem(HDC dc, int index, const RECT& rect, bool selected) {
    TColorScheme edited;
    // Read from the text at each paint, so an Invalidate of the list is enough after a color
    // changes.
    edited.LoadFromText(Data.ColorSchemeText);
    // A square with one pixel free above and below: a row 18 high gives a side of 16.
    const int side = rect.bottom - rect.top - 2;
    const RECT swatch{rect.left + 2, rect.top + 1, rect.left + 2 + side, rect.top + 1 + side};
    // GetColor and not the raw entry of Colors, since that may be Unset, which is no color to
    // paint with.
    HBRUSH fill = CreateSolidBrush(edited.GetColor(index));
    FillRect(dc, swatch, fill);
    // The program owns the brushes it creates; both are deleted right after use, as this runs for
    // each painted row.
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, swatch, frame);
    DeleteObject(frame);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const AnsiString& text = ColItemLstBx.Item(index);
    SIZE size{};
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), size);
    RECT clip = rect;
    // Centered by height: in a row of 18 a text 14 high starts 2 pixels down. The clip rectangle
    // keeps long names inside the row.
    ExtTextOut(dc, swatch.right + 7, rect.top + (rect.bottom - rect.top - size.cy) / 2, ETO_CLIPPED, &clip,
               text.data(), static_cast<int>(text.size()), nullptr);
}

// Brings the open windows in line with the global Options, which must hold the new values before
// the call. PreviewColors uses it, and so does RunOptionsEditor when it takes a preview back.
void ApplyOptionsToWindows() {
    for (TDoc* doc : GetDocDispatcher().Docs) {
        // A document may have no window; there is nothing to lay out for it.
        if (doc->Window == nullptr) continue;
        doc->Window->Relayout();
        doc->Window->InvalidateView();
        doc->Window->RefreshRulers();
    }
    RefreshSymbolsFontList();
    // The clipboard history follows its switch and length at once.
    GetClipboardManager().TrimHistory();
    RefreshControlBoardLists();
    if (TMainForm* main = GetMainForm()) {
        main->UpdateSafeCopyTimer();
        main->RequestUIUpdate();
    }
}

// Runs the dialog on a copy of the options. OK makes the copy the program's options; any other end
// undoes what the dialog changed directly. The result tells the caller whether the full screen
// elements or the font lists changed.
TOptionsEditorResult RunOptionsEditor(Integer page) {
    TOptionsHolder& holder = GetOptionsHolder();
    // These copies are taken before the form exists, because its buttons change the font sizes,
    // the optional answers and the previewed colors in place.
    const std::vector<Integer> fontSizes = holder.FontSizes;
    TMemory answers;
    answers.Assign(holder.OptionalAnswers);
    const AnsiString schemeText = Options.ColorSchemeText;
    const bool smartColors = Options.SmartColors;
    auto form = std::make_unique<TOptionsEditorForm>(Options);
    // A page outside the range, such as -1, opens the page shown last time.
    if (page < 0 || page >= TOptionsEditorForm::PageCount) page = lastOptionsPage;
    form->Pages.SetActivePageIndex(page);
    TOptionsEditorResult result;
    result.Accepted = form->ShowModal() == 1;
    // Remembered after Cancel as well.
    lastOptionsPage = form->Pages.ActivePageIndex();
    if (result.Accepted) {
        // The state before the change, noted ahead of SetFavouriteFonts and of the new Options, to
        // be compared afterwards.
        const AnsiString fonts = holder.FontHistory;
        const bool fontsOnly = FavouriteFontsOnly();
        holder.SetFavouriteFonts(form->FavouriteFonts);
        // The overused-word data is the program's own, not the dialog's.
        const TOverusedWordsOptions overused = Options.OverusedWords;
        // Must be compared before the assignment below, after which both sides are equal.
        result.FullScreenChanged = Options.View.FullScreenGui != form->Data.View.FullScreenGui;
        Options = form->Data;
        // Compared after the assignment, so that FavouriteFontsOnly answers for the new options;
        // the font sizes were already changed in place by their own dialog.
        result.FontListsChanged =
            fonts != holder.FontHistory || fontsOnly != FavouriteFontsOnly() || fontSizes != holder.FontSizes;
        Options.OverusedWords = overused;
        // The schemes are handed over before ApplyOptions, so the holder is complete when it runs.
        holder.UserSchemes = form->UserSchemes;
        holder.ApplyOptions();
        TDocDispatcher& dispatcher = GetDocDispatcher();
        // A set flag means no highlighting, so the marks already shown in the open documents are
        // cleared.
        if ((Options.Edit.Flags & efInstancesNotHighlighted) != 0)
            for (TDoc* doc : dispatcher.Docs) doc->ResetOccurrenceHighlight();
        // With fast navigation off the slots go.
        dispatcher.Navigation.Validate(dispatcher.Docs);
    } else {
        // The changes made in place are undone from the copies; the edits in Data simply go with
        // the form.
        holder.FontSizes = fontSizes;
        holder.OptionalAnswers.Assign(answers);
        RestoreSpellcheckBackup();
        // The colours tried go back.
        if (form->ColorsPreviewed) {
            // Done only after a preview, which spares the windows a needless new layout on an
            // ordinary Cancel.
            Options.ColorSchemeText = schemeText;
            Options.SmartColors = smartColors;
            if (ColorManager != nullptr) ColorManager->ApplyScheme();
            ApplyOptionsToWindows();
        }
    }
    // Both ways end the backup, and it must come after RestoreSpellcheckBackup, which still needs
    // it.
    EndSpellcheckBackup();
    if (!form->RestartSwitches.empty()) {
        // Filled only by LoadFromFile. Path and parameters are queued before the main window is
        // asked to close, so they are ready when the program ends.
        QueuedProgramPath = AppExePath();
        QueuedProgramParams = form->RestartSwitches;
        if (TMainForm* main = GetMainForm()) main->Close();
    }
    return result;
}
