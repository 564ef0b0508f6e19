// The "Symbols & Characters" window.

#include "dialogs/format/InsertSymbolFrm.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "dialogs/CommandRunner.h"
#include "dialogs/CommandServices.h"
#include "dialogs/HotKeyServices.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/tables/ResConst.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/KeyCodes.h"
#include "foundation/text/StringHelpers.h"
#include "panels/board/ClipLibPage.h"
#include "panels/board/ControlBoard.h"
#include "panels/clips/ClipLibrary.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "platform/text/CharSets.h"

namespace {


// Lets the user pick a character from a font grid, a strip of favourites or a list of special
// characters, then inserts, copies, files or returns it. In mode smToolWindow the window floats
// beside the document and acts on it; the other modes run modally under ChooseSymbol, which reads
// the result from ChosenMap. The grid and the strip share one code edit: activeMap_ tells which
// was used last, and CurrentMap decides whose character the edit now names. Font changes go
// through SelectFontAndChar, which ends in MapSelected to bring the edit and hot key up to date.
// While updating_ is set the change handlers return at once, so code that fills controls sets it
// first and puts the old value back.
constexpr Integer kSymbolsHelpTopic = 7000;
// What CodeEditValue returns when the edit holds no usable number. It is negative, so no decimal
// text made of digits can give it.
constexpr Integer kNoCode = static_cast<Integer>(0x80000000u);
const char* const kDefaultSymbolFont = "Symbol";
// The clip library's folder of symbol clips.
const char* const kSymbolsClipFolder = "Symbols";
// The Copy command, run on the exported symbol's scratch document.
constexpr Integer kCopyCommand = 3340;

// False for any name while there is no FontManager. SelectFontAndChar then keeps the name it was
// given.
bool FontInstalled(const AnsiString& name) { return FontManager != nullptr && FontManager->FindFamily(name) >= 0; }

}  // namespace

// The first value is a Windows-1252 byte used only to draw the row; the command does the
// inserting. That is why several rows can share 0x20 or 0x2D. A row number of the list box is used
// directly as an index here, so the list must keep this order and stay unsorted.
const TSpecSymbol SpecSymbols[SpecSymbolCount] = {
    {0x97, "Long Dash", 3011},          {0x96, "Short Dash", 3012},
    {0x2D, "Nonbreaking Hyphen", 3008}, {0x2D, "Optional Hyphen", 3009},
    {0x20, "Nonbreaking Space", 3007},  {0x20, "Em Space", 3025},
    {0x20, "En Space", 3026},           {0x20, "1/4 Em Space", 3027},
    {0xA9, "Copyright", 3004},          {0xAE, "Registered", 3005},
    {0x99, "Trademark", 3006},          {0xA7, "Section", 3023},
    {0xB6, "Paragraph", 3024},          {0x85, "Dots", 3010},
    {0x91, "Left Quote", 3014},         {0x92, "Right Quote", 3015},
    {0x93, "Left Double Quote", 3016},  {0x94, "Right Double Quote", 3017},
    {0xAB, "Left French Quote", 3018},  {0xBB, "Right French Quote", 3019},
    {0x84, "Left German Quote", 3020},  {0x93, "Right German Quote", 3021},
};

namespace {

// Kept until the process ends: the window is only ever hidden.
TInsertSymbolForm* symbolsForm = nullptr;

}  // namespace

// Creates the window at the first call. Code that only wants to know whether there is one uses
// ExistingInsertSymbolForm, which gives null until then.
TInsertSymbolForm& GetInsertSymbolForm() {
    if (symbolsForm == nullptr) symbolsForm = new TInsertSymbolForm;
    return *symbolsForm;
}

TInsertSymbolForm* ExistingInsertSymbolForm() { return symbolsForm; }

TInsertSymbolForm::TInsertSymbolForm(Byte mode, const std::vector<Integer>* presetChars) : Mode(mode) {
    // Stays set while the controls are built and filled, so that selecting a radio button or a
    // font does not write to the options half way. It is cleared just before SelectFontAndChar,
    // whose closing MapSelected has to run to fill the code edit.
    updating_ = true;
    if (presetChars != nullptr) CharMap.PresetCharacters = *presetChars;
    SetCaption("Symbols & Characters");
    SetHelpTopic(kSymbolsHelpTopic);
    // Takes unscaled design units. From the grid on, positions are derived from sizes already in
    // real pixels, so there only the added constants go through ScaleDesign.
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    // First, so that the controls lie in front of the pages.
    PageControl.SetParent(this);
    CharMapTabSheet.SetCaption("Character Map");
    PageControl.AddPage(CharMapTabSheet);
    // A chooser has only the characters of a font.
    if (Mode == smToolWindow) {
        SpecSymbTabSheet.SetCaption("Special Characters");
        PageControl.AddPage(SpecSymbTabSheet);
    }
    const int pageTop = 4 + 20 + 8;
    // Each label stands just before its control, so its key reaches it.
    place(FontLbl, 12, pageTop + 3, 44, 16);
    FontLbl.SetCaption("&Font:");
    place(FontCmbBx, 58, pageTop, 206, 21);
    FontCmbBx.Style = TComboBoxStyle::csDropDownList;
    FontCmbBx.DropDownCount = 20;
    FontCmbBx.OnChange = [this](TComboBox&) { FontChosen(); };
    place(SubsetLbl, 274, pageTop + 3, 50, 16);
    SubsetLbl.SetCaption("&Subset:");
    SubsetCmbBx.Style = TComboBoxStyle::csDropDownList;
    SubsetCmbBx.DropDownCount = 20;
    SubsetCmbBx.OnChange = [this](TComboBox&) { SubsetChosen(); };
    CharMap.LargePreview = &LargePreview;
    FavCharMap.LargePreview = &LargePreview;
    CharMap.SetParent(this);
    // The size is left at zero for AdjustSize to work out. The right edge and the rows further
    // down are measured from the result, so this must come before them.
    CharMap.SetBounds(ScaleDesign(12), ScaleDesign(pageTop + 30), 0, 0);
    CharMap.AdjustSize();
    // Only the grid moves the subset list along, since that list describes the grid's font. A
    // favourite may belong to another font.
    CharMap.OnSelect = [this](TCharMap&) {
        activeMap_ = &CharMap;
        ShowSubsetOf(CharMap.SelectedCode());
        MapSelected();
    };
    CharMap.OnDblClick = [this](TCharMap&) { InsertSymbol(); };
    const int mapRight = CharMap.Left() + CharMap.Width();
    SubsetCmbBx.SetParent(this);
    SubsetCmbBx.SetBounds(ScaleDesign(326), ScaleDesign(pageTop), mapRight - ScaleDesign(326), ScaleDesign(21));
    const int favTop = CharMap.Top() + CharMap.Height() + ScaleDesign(8);
    FavLbl.SetParent(this);
    FavLbl.SetCaption("Fa&vorite symbols:");
    FavLbl.SetBounds(ScaleDesign(12), favTop, ScaleDesign(120), ScaleDesign(16));
    FavCharMap.SetParent(this);
    // Set before AdjustSize, which is to size the strip for a single row.
    FavCharMap.VisibleRows = 1;
    FavCharMap.SetBounds(ScaleDesign(12), favTop + ScaleDesign(18), 0, 0);
    FavCharMap.AdjustSize();
    FavCharMap.OnSelect = [this](TCharMap&) {
        activeMap_ = &FavCharMap;
        MapSelected();
    };
    FavCharMap.OnDblClick = [this](TCharMap&) {
        activeMap_ = &FavCharMap;
        InsertSymbol();
    };
    const int favRight = FavCharMap.Left() + FavCharMap.Width();
    AddToFavBtn.SetParent(this);
    AddToFavBtn.SetCaption("+");
    AddToFavBtn.Hint = "Add to Favorite symbols";
    AddToFavBtn.SetBounds(favRight - ScaleDesign(48), favTop - ScaleDesign(4), ScaleDesign(22), ScaleDesign(20));
    AddToFavBtn.OnClick = [this](TButton&) { AddFavourite(); };
    DelFavBtn.SetParent(this);
    DelFavBtn.SetCaption("-");
    DelFavBtn.Hint = "Delete Favorite symbol";
    DelFavBtn.SetBounds(favRight - ScaleDesign(22), favTop - ScaleDesign(4), ScaleDesign(22), ScaleDesign(20));
    DelFavBtn.OnClick = [this](TButton&) { DeleteFavourite(); };
    const int below = FavCharMap.Top() + FavCharMap.Height() + ScaleDesign(10);
    CodeLbl.SetParent(this);
    CodeLbl.SetCaption("Symbol &code:");
    CodeLbl.SetBounds(ScaleDesign(12), below + ScaleDesign(3), ScaleDesign(80), ScaleDesign(16));
    CodeEdt.SetParent(this);
    CodeEdt.SetBounds(ScaleDesign(94), below, ScaleDesign(70), ScaleDesign(21));
    CodeEdt.OnChange = [this](TEdit&) { CodeEdited(); };
    DecRadBtn.SetParent(this);
    DecRadBtn.SetCaption("&decimal");
    DecRadBtn.SetBounds(ScaleDesign(174), below + ScaleDesign(2), ScaleDesign(80), ScaleDesign(18));
    HexRadBtn.SetParent(this);
    HexRadBtn.SetCaption("&hexadecimal");
    HexRadBtn.SetBounds(ScaleDesign(256), below + ScaleDesign(2), ScaleDesign(100), ScaleDesign(18));
    // Both buttons share one handler, which ignores the button that is not checked.
    for (TRadioButton* b : {&DecRadBtn, &HexRadBtn}) b->OnClick = [this](TCheckBox& sender) { BaseChanged(sender); };
    (Hexadecimal() ? HexRadBtn : DecRadBtn).Select();
    // The hot key of the current symbol, changed through the Hot Key
    // dialog.
    const int keyRow = below + ScaleDesign(21 + 6);
    HotKeyLbl.SetParent(this);
    HotKeyLbl.SetCaption("Hot key:");
    HotKeyLbl.SetBounds(ScaleDesign(12), keyRow + ScaleDesign(3), ScaleDesign(80), ScaleDesign(16));
    HotKeyEdt.SetParent(this);
    HotKeyEdt.ReadOnly = true;
    HotKeyEdt.SetBounds(ScaleDesign(94), keyRow, ScaleDesign(160), ScaleDesign(21));
    HotKeyBtn.SetParent(this);
    HotKeyBtn.SetCaption("Cha&nge...");
    HotKeyBtn.SetBounds(ScaleDesign(262), keyRow - ScaleDesign(1), ScaleDesign(90), ScaleDesign(23));
    HotKeyBtn.OnClick = [this](TButton&) { ChangeHotKey(); };
    const int pageBottom = keyRow + ScaleDesign(21 + 8);
    PageControl.SetBounds(ScaleDesign(4), ScaleDesign(4), mapRight + ScaleDesign(8) - ScaleDesign(4),
                          pageBottom - ScaleDesign(4));
    // The focus moves only in a window that is on the screen; before that a page change just
    // switches the controls.
    PageControl.OnChange = [this](TPageControl&) {
        ShowPage();
        if (HandleAllocated() && Visible()) {
            if (SpecialPageActive()) SpecSymbLstBx.SetFocus();
            else CharMap.SetFocus();
        }
    };

    // The special characters: the character shown, its name and the hot
    // key of its command, under their headings.
    SpecCharLbl.SetParent(this);
    SpecCharLbl.SetCaption("Character:");
    SpecCharLbl.SetBounds(ScaleDesign(12), ScaleDesign(pageTop), ScaleDesign(100), ScaleDesign(16));
    SpecHotKeyLbl.SetParent(this);
    SpecHotKeyLbl.SetCaption("Hot key:");
    SpecHotKeyLbl.SetBounds(ScaleDesign(12 + 280), ScaleDesign(pageTop), ScaleDesign(100), ScaleDesign(16));
    SpecSymbLstBx.SetParent(this);
    SpecSymbLstBx.ItemHeight = ScaleDesign(16);
    SpecSymbLstBx.SetBounds(ScaleDesign(12), ScaleDesign(pageTop + 18), mapRight - ScaleDesign(12),
                            pageBottom - ScaleDesign(8) - ScaleDesign(pageTop + 18));
    // Each item also carries its command number, but the handlers find the command through the
    // row.
    for (const TSpecSymbol& s : SpecSymbols) SpecSymbLstBx.AddItem(s.Name, s.Command);
    SpecSymbLstBx.SetItemIndex(0);
    SpecSymbLstBx.OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool) {
        DrawSpecSymbol(dc, index, rect);
    };
    SpecSymbLstBx.OnDblClick = [this](TListBox&) { InsertSymbol(); };

    const int buttons = pageBottom + ScaleDesign(8);
    const int right = mapRight + ScaleDesign(4);
    InsertBtn.SetParent(this);
    InsertBtn.SetCaption("Insert");
    InsertBtn.Default = true;
    InsertBtn.SetBounds(right - ScaleDesign(160), buttons, ScaleDesign(76), ScaleDesign(23));
    InsertBtn.OnClick = [this](TButton&) { InsertSymbol(); };
    CloseBtn.SetParent(this);
    CloseBtn.SetCaption("Close");
    CloseBtn.Cancel = true;
    CloseBtn.SetBounds(right - ScaleDesign(78), buttons, ScaleDesign(76), ScaleDesign(23));
    // The tool window is closed without a result. A chooser ends its modal loop with 2, and
    // ChooseSymbol takes anything but 1 as a cancel.
    CloseBtn.OnClick = [this](TButton&) {
        if (Mode == smToolWindow) Close();
        else ModalResult = 2;
    };
    ClipBtn.SetParent(this);
    ClipBtn.SetCaption("Add to Clip Li&brary");
    ClipBtn.SetBounds(ScaleDesign(12), buttons, ScaleDesign(126), ScaleDesign(23));
    ClipBtn.OnClick = [this](TButton&) { AddToClipLibrary(); };
    CopyBtn.SetParent(this);
    CopyBtn.SetCaption("S&end to Clipboard");
    CopyBtn.SetBounds(ScaleDesign(144), buttons, ScaleDesign(120), ScaleDesign(23));
    CopyBtn.OnClick = [this](TButton&) { SendToClipboard(); };
    if (Mode != smToolWindow) {
        InsertBtn.SetCaption("OK");
        CloseBtn.SetCaption("Cancel");
        // A chooser only gives its character back.
        ClipBtn.SetVisible(false);
        CopyBtn.SetVisible(false);
    }
    SetBounds(Left(), Top(), right + ScaleDesign(8), buttons + ScaleDesign(31));

    RefreshFontList();
    // The listener holds a pointer to this form, so the destructor has to remove it.
    fontListener_ = AddFontChangeListener([this] { RefreshFontList(); });
    std::vector<Integer> codes;
    std::vector<AnsiString> favFonts;
    // A chooser gets an empty strip, and ShowPage hides the strip and its buttons there, so the
    // stored favourites are not replaced from a chooser.
    if (Mode == smToolWindow) ParseFavourites(GetOptionsHolder().FavSymbols, codes, favFonts);
    FavCharMap.SetFavourites(codes, favFonts);
    const TInsertSymbolFormState& last = Options.Internal.InsertSymbol;
    // A remembered code outside 32 to 0xFFFF, such as 0 when nothing was stored, opens the window
    // on the space.
    const Integer code = last.Symbol >= 32 && last.Symbol <= 0xFFFF ? last.Symbol : 32;
    updating_ = false;
    SelectFontAndChar(last.Font.empty() ? AnsiString(kDefaultSymbolFont) : last.Font, code);
    activeMap_ = &CharMap;
    RefreshHotKey();
    ShowPage();
    PlaceFormAtMainBottom(*this);
}

TInsertSymbolForm::~TInsertSymbolForm() { RemoveFontChangeListener(fontListener_); }

// Fills the list again when the installed fonts change, and chooses the grid's font in it. Without
// a font in the grid, or with one no longer installed, "Symbol" is looked up instead.
void TInsertSymbolForm::RefreshFontList() {
    // The old value is put back rather than false, because the constructor also calls this while
    // updating_ has to stay set.
    const bool was = updating_;
    updating_ = true;
    FontCmbBx.Clear();
    if (FontManager) {
        TStringList names;
        FontManager->FillFontNames(names, FavouriteFontsOnly());
        for (Integer n = 0; n < names.Count(); ++n) FontCmbBx.AddItem(names[n]);
    }
    const AnsiString font = CharMap.FontName();
    ChooseFontInList(!font.empty() && FontInstalled(font) ? font : AnsiString(kDefaultSymbolFont));
    updating_ = was;
}

void TInsertSymbolForm::Open() {
    ShowFloating(true);
    // The zeros for place and size are ignored because of the two flags; only the stacking order
    // changes.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CharMap.SetFocus();
}

void TInsertSymbolForm::SetVisible(bool visible) {
    // Worked out before the base class hides the window, since afterwards it is neither visible
    // nor active. Only a window that was active hands the keyboard back, so hiding it while the
    // user works elsewhere does not pull the focus to the document.
    const bool handBack = !visible && Visible() && HandleAllocated() && GetActiveWindow() == Handle();
    if (!visible) {
        CharMap.HidePreview();
        FavCharMap.HidePreview();
    }
    TFloatingNonModalForm::SetVisible(visible);
    if (handBack) {
        if (TDoc* doc = CommandTargetDoc()) doc->ActivateWindow();
    }
}

void TInsertSymbolForm::CreateParams(TCreateParams& params) {
    TFloatingNonModalForm::CreateParams(params);
    // Only the tool window floats above the others; a chooser keeps the styles of the base class.
    if (Mode == smToolWindow) params.ExStyle |= WS_EX_TOPMOST;
}

void TInsertSymbolForm::WndProc(TMessage& message) {
    TFloatingNonModalForm::WndProc(message);
    // Runs after the base class has dealt with the move or resize. A large preview that is showing
    // is asked for again by selecting the same cell, so that it goes along with the window.
    if (message.Msg != WM_MOVE && message.Msg != WM_SIZE) return;
    for (TCharMap* map : {&CharMap, &FavCharMap})
        if (map->PreviewShown()) map->SelectIndex(map->SelectedIndex(), -1, true);
}

// The base is kept in an options flag and not read from the radio buttons. Reading and writing the
// code edit both depend on it, so the order in which BaseChanged flips it matters.
bool TInsertSymbolForm::Hexadecimal() const { return (Options.Internal.Flags & HexSymbolCodesFlag) != 0; }

// Case does not count: "arial" finds "Arial". A name that is not in the list leaves row at -1,
// which clears the choice.
void TInsertSymbolForm::ChooseFontInList(const AnsiString& name) {
    int row = -1;
    for (int i = 0; i < FontCmbBx.Count() && row < 0; ++i)
        if (CompareText(FontCmbBx.Item(i), name) == 0) row = i;
    if (FontCmbBx.ItemIndex() != row) FontCmbBx.SetItemIndex(row);
}

void TInsertSymbolForm::SelectFontAndChar(const AnsiString& fontName, Integer code) {
    // An uninstalled font gives way to "Symbol", unless that is missing too; then the requested
    // name is kept.
    const AnsiString font = FontInstalled(fontName) || !FontInstalled(kDefaultSymbolFont) ? fontName
                                                                                           : AnsiString(kDefaultSymbolFont);
    const bool was = updating_;
    updating_ = true;
    // The subsets belong to the font, so they are filled again only when it changes, and before
    // ShowSubsetOf looks for a row among them.
    if (font != CharMap.FontName()) {
        CharMap.SetFontName(font);
        FillSubsets();
    }
    CharMap.Select(code);
    // Uses the code the grid really selected, which need not be the one asked for.
    ShowSubsetOf(CharMap.SelectedCode());
    ChooseFontInList(font);
    ShowPage();
    // Only the tool window remembers its font; choosing a character in a dialog leaves the
    // remembered one alone.
    if (Mode == smToolWindow) Options.Internal.InsertSymbol.Font = font;
    updating_ = was;
    // Called after updating_ is restored, or it would return at once. When a caller has set
    // updating_ itself, it does return, and that caller must bring the edit up to date.
    MapSelected();
}

void TInsertSymbolForm::ShowCode(Integer code) {
    char text[16];
    // Without prefix or padding: code 8226 is shown as "8226" or "2022".
    std::snprintf(text, sizeof text, Hexadecimal() ? "%x" : "%d", static_cast<int>(code));
    const bool was = updating_;
    // Keeps CodeEdited from taking the new text for typing, which would make the grid the active
    // map even when a favourite was just selected.
    updating_ = true;
    CodeEdt.SetText(text);
    updating_ = was;
}

// Reads the edit in the current base, or gives kNoCode. Decimal text may hold digits only, so a
// sign or a blank makes it invalid.
Integer TInsertSymbolForm::CodeEditValue() const {
    const AnsiString text = CodeEdt.Text();
    if (text.empty()) return kNoCode;
    if (Hexadecimal()) return HexStrToInt(text);
    for (char c : text)
        if (c < '0' || c > '9') return kNoCode;
    // Nine digits, at most 999999999, fit a 32-bit integer; ten might not.
    return text.size() > 9 ? kNoCode : StrToIntDef(text, kNoCode);
}

// Carries the active map's selection over to the code edit, the options and the hot key row. An
// empty map has no selected index and changes nothing.
void TInsertSymbolForm::MapSelected() {
    if (updating_ || activeMap_->SelectedIndex() < 0) return;
    ShowCode(activeMap_->SelectedCode());
    // Only the grid's character is remembered for the next start. A favourite is not, because the
    // remembered font is the grid's and the two would not match.
    if (activeMap_ == &CharMap && Mode == smToolWindow) Options.Internal.InsertSymbol.Symbol = CharMap.SelectedCode();
    RefreshHotKey();
    CharMap.Invalidate();
    FavCharMap.Invalidate();
}

// The strip counts only while it was used last and its selected code is still the one in the edit;
// otherwise the grid does. Callers must still compare the code, since the grid is returned even
// when it has no such character.
TCharMap& TInsertSymbolForm::CurrentMap() {
    if (activeMap_ == &FavCharMap && !FavCharMap.Characters().empty() &&
        FavCharMap.SelectedCode() == CodeEditValue())
        return FavCharMap;
    return CharMap;
}

void TInsertSymbolForm::RefreshHotKey() {
    AddToFavBtn.SetEnabled(!CharMap.Characters().empty());
    DelFavBtn.SetEnabled(!FavCharMap.Characters().empty());
    TCharMap& map = CurrentMap();
    const Integer code = CodeEditValue();
    // The edit may name a code that the map could not select. There is then no symbol to hold a
    // hot key, so the field is emptied and the button disabled.
    const bool present = code != kNoCode && !map.Characters().empty() && map.SelectedCode() == code;
    HotKeyBtn.SetEnabled(present);
    if (!present) {
        HotKeyEdt.SetText(AnsiString());
        return;
    }
    const THotKeyServices& keys = HotKeyServices();
    // The services are optional hooks and may be unset. Zero stands for no key, and is shown as
    // "(None)".
    const Integer key = keys.FindSymbolHotKey ? keys.FindSymbolHotKey(code, map.SelectedFont()) : 0;
    HotKeyEdt.SetText(key == 0 ? AnsiString("(None)") : KeyCodeToText(key));
}

void TInsertSymbolForm::ChangeHotKey() {
    TCharMap& map = CurrentMap();
    const Integer code = CodeEditValue();
    const THotKeyServices& keys = HotKeyServices();
    // The same conditions as in RefreshHotKey, checked again so that a key cannot be given to a
    // code the map does not show.
    if (code == kNoCode || map.Characters().empty() || map.SelectedCode() != code || !keys.ExecuteHotKeyDialog) return;
    const AnsiString font = map.SelectedFont();
    Integer key = keys.FindSymbolHotKey ? keys.FindSymbolHotKey(code, font) : 0;
    // The key is stored only when the dialog returns true, under the font and code read before it
    // opened.
    if (keys.ExecuteHotKeyDialog(key, Format("'%s' symbol #%d", font, code), true) && keys.SetSymbolHotKey)
        keys.SetSymbolHotKey(code, font, key);
    RefreshHotKey();
}

// Writes the whole strip to the options in the form ParseFavourites reads. The refresh is needed
// because the delete button depends on whether favourites are left.
void TInsertSymbolForm::StoreFavourites() {
    GetOptionsHolder().FavSymbols = JoinFavourites(FavCharMap.Characters(), FavCharMap.Fonts());
    RefreshHotKey();
}

void TInsertSymbolForm::AddFavourite() {
    if (CharMap.Characters().empty()) return;
    const Integer code = CharMap.SelectedCode();
    const AnsiString font = CharMap.FontName();
    // Codes and fonts are parallel lists, where equal indexes make one favourite, so both are
    // changed together and handed over in one call.
    std::vector<Integer> codes = FavCharMap.Characters();
    std::vector<AnsiString> fonts = FavCharMap.Fonts();
    // The first favourite of that code decides whether it is there.
    const auto first = std::find(codes.begin(), codes.end(), code);
    if (first == codes.end() || fonts[static_cast<std::size_t>(first - codes.begin())] != font) {
        codes.push_back(code);
        fonts.push_back(font);
        FavCharMap.SetFavourites(codes, fonts);
        StoreFavourites();
    }
    // Done whether or not something was added: the strip becomes the active map, so the edit and
    // the hot key now follow the favourite.
    activeMap_ = &FavCharMap;
    FavCharMap.SelectFavourite(code, font);
    MapSelected();
}

void TInsertSymbolForm::DeleteFavourite() {
    const int index = FavCharMap.SelectedIndex();
    std::vector<Integer> codes = FavCharMap.Characters();
    std::vector<AnsiString> fonts = FavCharMap.Fonts();
    // Covers both an empty strip and a strip with nothing selected.
    if (index < 0 || index >= static_cast<int>(codes.size())) return;
    codes.erase(codes.begin() + index);
    fonts.erase(fonts.begin() + index);
    FavCharMap.SetFavourites(codes, fonts);
    // The favourite at the same place, or the one before the last.
    if (!codes.empty()) FavCharMap.SelectIndex(std::min(index, static_cast<int>(codes.size()) - 1));
    // The selection above can stay at the same index: of favourites 0 to 3, deleting 1 selects the
    // old 2. Deleting 3 leaves three, so min(3, 2) selects the new last one.
    StoreFavourites();
    // Set after the strip's selection, whose OnSelect makes the strip active. The grid takes over
    // again, and MapSelected shows its code.
    activeMap_ = &CharMap;
    if (codes.empty()) CharMap.SetFocus();
    MapSelected();
}

// Reads one favourite from each line: font name, tab, decimal code. "Symbol", tab, 183, then "||",
// "Arial", tab, 8364 gives the codes 183 and 8364 with their fonts at the same indexes. A
// malformed line is skipped and the rest still count.
void TInsertSymbolForm::ParseFavourites(const AnsiString& text, std::vector<Integer>& codes,
                                        std::vector<AnsiString>& fonts) {
    codes.clear();
    fonts.clear();
    // Lines end at a line break or at the settings' "||".
    AnsiString lines;
    // Both separators are two characters long, so the second is stepped over. A lone carriage
    // return also ends a line. Empty lines that arise here have no tab and drop out below.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "||") == 0 || text.compare(i, 2, "\r\n") == 0) {
            lines += '\n';
            ++i;
        } else {
            lines += text[i] == '\r' ? '\n' : text[i];
        }
    }
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == AnsiString::npos) end = lines.size();
        const AnsiString line = lines.substr(start, end - start);
        // After the last line this lies beyond the end of the text, which stops the loop.
        start = end + 1;
        const std::size_t tab = line.find('\t');
        // Exactly one tab is allowed, with a font name before it.
        if (tab == AnsiString::npos || tab == 0 || line.find('\t', tab + 1) != AnsiString::npos) continue;
        const AnsiString number = line.substr(tab + 1);
        // Five digits are enough for 65535 and cannot overflow. The digit test also keeps out
        // signs and prefixes that the conversion might accept.
        if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != AnsiString::npos) continue;
        const Integer code = StrToIntDef(number, 0);
        // Still needed after the length test: 70000 has five digits but is no 16-bit code, and 31
        // is a control character.
        if (code < 32 || code > 0xFFFF) continue;
        codes.push_back(code);
        fonts.push_back(line.substr(0, tab));
    }
}

// The inverse of ParseFavourites. Line breaks stand only between entries, and with lists of
// unequal length the surplus is ignored.
AnsiString TInsertSymbolForm::JoinFavourites(const std::vector<Integer>& codes, const std::vector<AnsiString>& fonts) {
    AnsiString text;
    for (std::size_t i = 0; i < codes.size() && i < fonts.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += fonts[i] + "\t" + std::to_string(codes[i]);
    }
    return text;
}

void TInsertSymbolForm::CodeEdited() {
    if (updating_) return;
    // A typed code is a character of the grid.
    activeMap_ = &CharMap;
    // Follows the typing digit by digit: on the way to 8226 the edit passes through 82, and "R" is
    // selected if the font has it. A code the font lacks leaves the selection alone, and
    // RefreshHotKey then finds no match and disables the hot key.
    const Integer code = CodeEditValue();
    if (code != kNoCode && CharMap.HasCode(code)) {
        // The grid's OnSelect would otherwise rewrite the edit while the user is typing in it.
        updating_ = true;
        CharMap.Select(code);
        if (Mode == smToolWindow) Options.Internal.InsertSymbol.Symbol = code;
        updating_ = false;
    }
    RefreshHotKey();
    CharMap.Invalidate();
    FavCharMap.Invalidate();
}

void TInsertSymbolForm::BaseChanged(TCheckBox& sender) {
    if (updating_ || !sender.Checked()) return;
    // Read before the flag changes, because the text is still in the old base. "41" in hexadecimal
    // is 65, and ShowCode writes it back as "65" once the flag is cleared.
    const Integer code = CodeEditValue();
    if (&sender == &HexRadBtn) Options.Internal.Flags |= HexSymbolCodesFlag;
    else Options.Internal.Flags &= ~HexSymbolCodesFlag;
    // Codes below a space are left as typed.
    if (code != kNoCode && code >= 32 && code <= 0xFFFF) ShowCode(code);
}

void TInsertSymbolForm::FontChosen() {
    if (updating_ || FontCmbBx.ItemIndex() < 0) return;
    // The character is carried over to the new font by its code.
    SelectFontAndChar(FontCmbBx.Item(FontCmbBx.ItemIndex()), CharMap.SelectedCode());
}

// A chooser does not add the second page, so this is false there.
bool TInsertSymbolForm::SpecialPageActive() const { return PageControl.ActivePage() == &SpecSymbTabSheet; }

// The controls are children of the form and not of the tab sheets, so changing the page does not
// hide them; this does. It must also run after a font change, since the subset list depends on the
// font.
void TInsertSymbolForm::ShowPage() {
    const bool map = !SpecialPageActive();
    if (!map) {
        CharMap.HidePreview();
        FavCharMap.HidePreview();
    }
    for (TWinControl* c : std::initializer_list<TWinControl*>{&CharMap, &CodeLbl, &CodeEdt, &DecRadBtn, &HexRadBtn})
        c->SetVisible(map);
    for (TWinControl* c : std::initializer_list<TWinControl*>{&FavLbl, &FavCharMap, &AddToFavBtn, &DelFavBtn, &HotKeyLbl,
                                                              &HotKeyEdt, &HotKeyBtn})
        c->SetVisible(map && Mode == smToolWindow);
    // A restricted chooser is tied to the font it was opened with, so it offers no font list.
    FontLbl.SetVisible(map && Mode != smRestrictedChooser);
    FontCmbBx.SetVisible(map && Mode != smRestrictedChooser);
    // One block is no choice; preset characters are no font's.
    const bool subsets = map && SubsetCmbBx.Count() > 1 && CharMap.HasUnicodeMap() && CharMap.PresetCharacters.empty();
    SubsetLbl.SetVisible(subsets);
    SubsetCmbBx.SetVisible(subsets);
    for (TWinControl* c : std::initializer_list<TWinControl*>{&SpecCharLbl, &SpecHotKeyLbl, &SpecSymbLstBx})
        c->SetVisible(!map);
}

void TInsertSymbolForm::FillSubsets() {
    const bool was = updating_;
    updating_ = true;
    SubsetCmbBx.Clear();
    for (Integer subset : CharMap.Subsets()) {
        // A number outside the table gets the name "Specials". The number itself goes in as the
        // item's object, where ShowSubsetOf and SubsetChosen look it up.
        const bool known = subset >= 0 && subset < UnicodeSubsetCount;
        SubsetCmbBx.AddItem(known ? AnsiString(UnicodeSubsets[subset].Name) : AnsiString("Specials"), subset);
    }
    updating_ = was;
}

void TInsertSymbolForm::ShowSubsetOf(Integer code) {
    const Integer subset = FindUnicodeRange(static_cast<LongWord>(code));
    // Stays -1 when the code's block is not in the list, which then shows no choice.
    int row = -1;
    for (int i = 0; i < SubsetCmbBx.Count() && row < 0; ++i)
        if (SubsetCmbBx.Object(i) == subset) row = i;
    if (SubsetCmbBx.ItemIndex() == row) return;
    const bool was = updating_;
    // Choosing a row must not come back through SubsetChosen, which would move the selection to
    // the first character of the block.
    updating_ = true;
    SubsetCmbBx.SetItemIndex(row);
    updating_ = was;
}

void TInsertSymbolForm::SubsetChosen() {
    if (updating_ || SubsetCmbBx.ItemIndex() < 0) return;
    const Integer subset = static_cast<Integer>(SubsetCmbBx.Object(SubsetCmbBx.ItemIndex()));
    const int first = CharMap.FirstIndexInSubset(subset);
    if (first < 0) return;
    // The block's last character as the hint fills the view from the
    // block's first row.
    CharMap.SelectIndex(first, CharMap.LastIndexInSubset(subset));
    FavCharMap.Invalidate();
}

void TInsertSymbolForm::DrawSpecSymbol(HDC dc, int index, const RECT& rect) {
    if (index < 0 || index >= SpecSymbolCount) return;
    const TSpecSymbol& symbol = SpecSymbols[index];
    const int height = rect.bottom - rect.top;
    SetBkMode(dc, TRANSPARENT);
    // The character in Times New Roman, centred in the first column.
    LOGFONT lf;
    // A negative height asks GDI for the height of the characters without their internal leading.
    // The three design pixels leave some air in the row.
    lf.lfHeight = -(height - ScaleDesign(3));
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName = "Times New Roman";
    HFONT face = CreateFontIndirect(lf);
    HGDIOBJ old = SelectObject(dc, face);
    // Converted through code page 1252 by number, so that 0x97 is a long dash whatever the
    // system's code page is.
    const WideString shown = AnsiToWideCP(AnsiString(1, static_cast<char>(symbol.Shown)), 1252);
    if (!shown.empty()) {
        SIZE size{};
        GetTextExtentPoint32W(dc, shown.data(), 1, size);
        TextOutW(dc, rect.left + (ScaleDesign(50) - static_cast<int>(size.cx)) / 2,
                 rect.top + (height - static_cast<int>(size.cy)) / 2, shown.data(), 1);
    }
    // GDI objects must not be deleted while selected. The name and hot key are then drawn in the
    // device context's former font.
    SelectObject(dc, old);
    DeleteFont(face);
    const auto text = [&](int x, const AnsiString& s) {
        SIZE size{};
        GetTextExtentPoint32(dc, s.data(), static_cast<int>(s.size()), size);
        TextOut(dc, rect.left + x, rect.top + (height - static_cast<int>(size.cy)) / 2, s.data(),
                static_cast<int>(s.size()));
    };
    text(ScaleDesign(50), symbol.Name);
    const AnsiString key = CommandHotKeyText(symbol.Command);
    // Matches the "Hot key:" heading, which stands at 12 + 280 in the form, while the list begins
    // at 12. The key is looked up at each drawing, so a changed one appears with the next repaint.
    if (!key.empty()) text(ScaleDesign(280), key);
}

void TInsertSymbolForm::InsertSymbol() {
    if (SpecialPageActive()) {
        const int row = SpecSymbLstBx.ItemIndex();
        // A special character is inserted by its own command, without the code edit or the grid.
        if (row >= 0 && row < SpecSymbolCount) CommandRunner().Execute(SpecSymbols[row].Command);
        return;
    }
    if (CharMap.Characters().empty()) return;
    TCharMap* map = CheckedSymbolMap();
    if (map == nullptr) return;
    if (Mode != smToolWindow) {
        // A chooser changes no document. It notes which map holds the character and ends the modal
        // loop with 1, the value ChooseSymbol waits for.
        ChosenMap = map;
        ModalResult = 1;
        return;
    }
    TDoc* doc = CommandTargetDoc();
    if (doc == nullptr) return;
    AnsiString font = map->SelectedFont();
    Integer character = map->SelectedCode();
    Byte ansi = 0;
    // The operation receives addresses, in the order character, font, ansi. ExportedSymbol passes
    // the same list, so the two calls must stay alike.
    doc->PerformOperation(otInsertSymbol, {&character, &font, &ansi});
}

// Returns the map whose selected character is the one in the edit, or null when the caller has to
// stop. The messages and the search for another font happen here, so callers add none of their
// own.
TCharMap* TInsertSymbolForm::CheckedSymbolMap() {
    const Integer code = CodeEditValue();
    TCharMap& map = CurrentMap();
    if (code != kNoCode && map.SelectedCode() == code) return &map;
    if (code == kNoCode) {
        ShowInfoMessage("The specified number is invalid.");
        CodeEdt.SetFocus();
        return nullptr;
    }
    const AnsiString typed = CodeEdt.Text();
    // With a fixed font there is no point in searching the others.
    if (Mode == smRestrictedChooser) {
        ShowInfoMessage(Format("Sorry but the selected font has no character with code %s.", typed));
        return nullptr;
    }
    const AnsiString question = Format(
        "Sorry but the selected font has no character with code %s.\rWould you like Quorvane to search for a "
        "character with same code in your installed fonts?",
        typed);
    if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != IDYES) return nullptr;
    AnsiString found;
    TDoc* doc = CommandTargetDoc();
    // The search takes a 16-bit character. A larger code skips it and ends in the message that no
    // font has it.
    if (doc != nullptr && code <= 0xFFFF) {
        doc->UpdateTypingFormat(doc->Caret, true);
        found = doc->FindFontForChar(static_cast<WideChar>(code), doc->TypingFormat);
    }
    bool listed = false;
    // The list can be limited to favourite fonts, so a font that was found may be missing from it;
    // it then counts as not found.
    for (int i = 0; i < FontCmbBx.Count() && !listed; ++i) listed = CompareText(FontCmbBx.Item(i), found) == 0;
    if (found.empty() || !listed) {
        ShowInfoMessage(Format("Sorry but no font on your system has a character with code %s.", typed));
        return nullptr;
    }
    // Shows the character in the font that was found, but still returns null: nothing is inserted
    // until the user has seen it and presses the button again.
    SelectFontAndChar(found, code);
    return nullptr;
}

AnsiString TInsertSymbolForm::ExportClipName(const AnsiString& fontName, Integer code) {
    // The code is padded to five digits: "Symbol (#00183).rtf".
    return Format("%s (#%.5d).rtf", fontName, code);
}

AnsiString TInsertSymbolForm::ExportClipName(const TSpecSymbol& special) {
    AnsiString name = special.Name;
    // A slash would be taken for a folder: "1/4 Em Space" becomes "1_4 Em Space.rtf".
    std::replace(name.begin(), name.end(), '/', '_');
    return name + ".rtf";
}

// Puts the current symbol into a new document of its own, so that the user's document and its undo
// list stay untouched. Returns null when nothing is selected or CheckedSymbolMap refuses; clipName
// is set only on success.
std::unique_ptr<TDoc> TInsertSymbolForm::ExportedSymbol(AnsiString& clipName) {
    auto scratch = std::make_unique<TDoc>(true);
    scratch->InitNewDocument();
    if (SpecialPageActive()) {
        const int row = SpecSymbLstBx.ItemIndex();
        if (row < 0 || row >= SpecSymbolCount) return nullptr;
        scratch->RunCommand(SpecSymbols[row].Command);
        clipName = ExportClipName(SpecSymbols[row]);
        return scratch;
    }
    if (CharMap.Characters().empty()) return nullptr;
    const TCharMap* map = CheckedSymbolMap();
    if (map == nullptr) return nullptr;
    AnsiString font = map->SelectedFont();
    Integer character = map->SelectedCode();
    Byte ansi = 0;
    scratch->PerformOperation(otInsertSymbol, {&character, &font, &ansi});
    clipName = ExportClipName(font, character);
    return scratch;
}

void TInsertSymbolForm::SendToClipboard() {
    AnsiString clipName;
    const std::unique_ptr<TDoc> scratch = ExportedSymbol(clipName);
    if (!scratch) return;
    // What went in, all but the last paragraph mark, is selected and copied.
    const Integer last = scratch->ParCount() - 1;
    // The last paragraph's length counts its mark, so the end lies one before it. With a symbol of
    // one position in an otherwise empty document the length is 2, and offsets 0 to 1 are
    // selected.
    scratch->Select(0, 0, last, scratch->GetParLength(last) - 1, slNoUIUpdate);
    scratch->SelectionChanged();
    scratch->RunCommand(kCopyCommand);
}

void TInsertSymbolForm::AddToClipLibrary() {
    const AnsiString library = TClipLibrary::RootPath();
    if (library.empty()) return;
    // The folder name is added without a separator, so the root path has to end with one; the
    // clip's name further down gets its own.
    const AnsiString folder = library + kSymbolsClipFolder;
    CreateFolderPath(folder);
    AnsiString clipName;
    const std::unique_ptr<TDoc> scratch = ExportedSymbol(clipName);
    if (!scratch) return;
    // The name depends only on the symbol, so adding the same one again goes to the same path and
    // makes no second clip.
    const AnsiString clip = folder + PathDelim + clipName;
    scratch->SaveCopyToFile(clip, false);
    // Whether the save worked is judged by the file being there. Without it the recent clip and
    // the library's change mark stay as they were.
    if (!FileExists(clip)) return;
    Options.ClipLib.RecentClip = clip;
    MarkClipLibraryChanged();
    // The keyboard stays with this window: the desktop's keyboard cannot
    // be moved to the main window's list from here.
    TClipLibPanel* page = BoardPageObject<TClipLibPanel>(board::pgClips);
    if (page != nullptr && page->Visible()) page->Refresh();
}

void TInsertSymbolForm::OpenOnSymbol(const AnsiString& fontName, Integer code) {
    Open();
    // The window may have been left on the special characters; the grid has to be the visible page
    // before it can take the focus.
    PageControl.SetActivePageIndex(0);
    ShowPage();
    SelectSymbolOfFont(fontName, code);
    CharMap.SetFocus();
    // Comes last, once the page and the selection are settled, and uses the same call that WndProc
    // makes for a preview after a move.
    CharMap.SelectIndex(CharMap.SelectedIndex(), -1, true);
}

void TInsertSymbolForm::SelectSymbolOfFont(const AnsiString& fontName, Integer code) {
    SelectFontAndChar(fontName, code);
    // A symbol font's 8-bit code (or its code at 0xF000 up) is the font's
    // character at 0xF000 up or, for a font drawn through a code table, the
    // character it stands for.
    const Integer low = code >= 0xF000 && code < 0xF100 ? code - 0xF000 : code;
    // Only an installed font with the symbol character set goes further. For a code such as
    // 0xF0B7, low is 0xB7; for other fonts the plain selection above stands.
    const Integer family = FontManager != nullptr ? FontManager->FindFamily(fontName) : -1;
    if (low < 0 || low >= 0x100 || family < 0 ||
        FontManager->Families()[static_cast<std::size_t>(family)]->Charset != SYMBOL_CHARSET)
        return;
    // The 0xF000 form is tried first: 0xB7 becomes 0xF0B7 if the grid has it. Otherwise the code
    // table gives the Unicode character.
    const Integer shown = CharMap.HasCode(0xF000 + low)
                              ? 0xF000 + low
                              : Integer(SymbolFontCodeToUnicode(fontName, static_cast<Byte>(low)));
    // Zero means the table has no counterpart. The second selection is made only when it would
    // change something and the grid can show it.
    if (shown != 0 && shown != CharMap.SelectedCode() && CharMap.HasCode(shown)) SelectFontAndChar(fontName, shown);
}

// Returns the chosen code, or 0 after a cancel, and changes fontName only when a character was
// chosen.
Integer ChooseSymbol(AnsiString& fontName, Integer code, const std::vector<Integer>* presetChars, Byte mode) {
    // The tool window's buttons set no ModalResult, so ShowModal would not end through them; that
    // mode is therefore turned into a plain chooser.
    auto form = std::make_unique<TInsertSymbolForm>(mode == smToolWindow ? Byte(smChooser) : mode, presetChars);
    form->SelectSymbolOfFont(fontName, code);
    // Centres the chooser on the primary screen, in place of the position at the main window's
    // bottom given by the constructor.
    form->SetBounds((GetSystemMetrics(SM_CXSCREEN) - form->Width()) / 2,
                    (GetSystemMetrics(SM_CYSCREEN) - form->Height()) / 2, form->Width(), form->Height());
    if (form->ShowModal() != 1) return 0;
    const TCharMap& map = form->ChosenMap != nullptr ? *form->ChosenMap : form->CharMap;
    if (map.SelectedIndex() < 0) return 0;
    fontName = map.SelectedFont();
    return map.SelectedCode();
}
