#pragma once
// "Symbols & Characters": a floating, stay-on-top window that inserts any
// character of any installed font into the active document, with a row of
// favourite symbols (each in its own font). One instance is made on first
// use and only ever hidden; its font and character are kept in the
// options ("InsSymbol_Font", "InsSymbol_Symbol"), the favourites as lines
// of font name, tab and decimal code ("FavSymbols").

#include <memory>
#include <vector>

#include "dialogs/format/CharMap.h"
#include "dialogs/format/SymbolLargePreviewForm.h"
#include "foundation/forms/FloatingNonModalForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// The bit of the internal options' flags that shows codes in hexadecimal.
constexpr Integer HexSymbolCodesFlag = 0x100000;

// Modes of the window: the tool window; a chooser for another dialog; a
// chooser that never looks for another font (nor shows the font list).
enum : Byte { smToolWindow = 0, smChooser = 1, smRestrictedChooser = 2 };

// A special character of the second page: the code page 1252 character
// shown for it, its name and the command that inserts it.
struct TSpecSymbol {
    Byte Shown;
    const char* Name;
    Integer Command;
};
constexpr int SpecSymbolCount = 22;
extern const TSpecSymbol SpecSymbols[SpecSymbolCount];

class TInsertSymbolForm : public TFloatingNonModalForm {
public:
    // A chooser runs modally with "OK" and "Cancel", without favourites,
    // on the preset characters when given, and keeps no options.
    explicit TInsertSymbolForm(Byte mode = smToolWindow, const std::vector<Integer>* presetChars = nullptr);
    ~TInsertSymbolForm() override;

    const Byte Mode;

    // Shows the window in front (where the user left it) with the grid
    // focused.
    void Open();
    // Hiding the active window gives the keyboard back to the document's
    // window.
    void SetVisible(bool visible) override;

    // The main map shows the font (one not installed: "Symbol") with the
    // code selected.
    void SelectFontAndChar(const AnsiString& fontName, Integer code);
    // SelectFontAndChar for a character of the font as a document holds it:
    // an 8-bit code of a symbol font (or that code at 0xF000 up) is the
    // font's character at 0xF000 up or, for a font drawn through a code
    // table, the character the code stands for.
    void SelectSymbolOfFont(const AnsiString& fontName, Integer code);
    // Shows the window on a symbol of the document (a SYMBOL field's font
    // and code, SelectSymbolOfFont) with the grid focused and the character
    // magnified.
    void OpenOnSymbol(const AnsiString& fontName, Integer code);
    // Fills the font list again from the installed fonts, favourites first,
    // and chooses the main map's font in it ("Symbol" when that is gone):
    // when the installed fonts change (the window listens) and when the
    // options change.
    void RefreshFontList();
    // The code edit read in its base: 0x80000000 when it is no number.
    Integer CodeEditValue() const;
    // Inserts the character of the code edit into the active document (a
    // chooser closes with OK instead): when the font lacks it, says so and
    // offers to look for an installed font that has it.
    // On the "Special Characters" page it runs the chosen row's command.
    void InsertSymbol();
    // "Send to Clipboard": the character of the code edit in its font (as
    // Insert takes it, with the same messages) or, on the "Special
    // Characters" page, what the chosen row's command inserts, copied from
    // a scratch document.
    void SendToClipboard();
    // "Add to Clip Library": the same as a clip of the library's "Symbols"
    // folder (made when missing), named ExportClipName; the clip becomes
    // the recent clip and the Clip Library page, when shown, chooses it.
    void AddToClipLibrary();
    // The name of a symbol's clip: "<font> (#<code>).rtf", the decimal code
    // at least five digits, or the special character's name with "/" as
    // "_" and ".rtf".
    static AnsiString ExportClipName(const AnsiString& fontName, Integer code);
    static AnsiString ExportClipName(const TSpecSymbol& special);
    // The map a chooser closed with OK on.
    TCharMap* ChosenMap = nullptr;
    // Adds the grid's character in its font to the favourites (once) and
    // chooses it there; deletes the chosen favourite.
    void AddFavourite();
    void DeleteFavourite();

    // The favourites as the options keep them: lines of font name, tab and
    // decimal code; lines of another shape, empty fonts and codes outside
    // 32 to 65535 are left out.
    static void ParseFavourites(const AnsiString& text, std::vector<Integer>& codes, std::vector<AnsiString>& fonts);
    static AnsiString JoinFavourites(const std::vector<Integer>& codes, const std::vector<AnsiString>& fonts);

    // The "Character Map" page and, in the tool window, the "Special
    // Characters" page; the controls lie on the form in front of them.
    TPageControl PageControl;
    // Magnifies the character under the pointer or chosen by keys.
    TSymbolLargePreviewForm LargePreview;
    TTabSheet CharMapTabSheet, SpecSymbTabSheet;
    bool SpecialPageActive() const;
    TLabel FontLbl, SubsetLbl, CodeLbl, FavLbl;
    TComboBox FontCmbBx;
    // The Unicode blocks of the font; each item's object is its row of
    // UnicodeSubsets (NoUnicodeSubset: "Specials").
    TComboBox SubsetCmbBx;
    TCharMap CharMap, FavCharMap;
    TButton AddToFavBtn, DelFavBtn;
    TEdit CodeEdt;
    TRadioButton DecRadBtn, HexRadBtn;
    TButton ClipBtn, CopyBtn, InsertBtn, CloseBtn;
    // The current symbol's hot key; "Change..." opens the Hot Key dialog
    // on it.
    TLabel HotKeyLbl;
    TEdit HotKeyEdt;
    TButton HotKeyBtn;
    void ChangeHotKey();
    TLabel SpecCharLbl, SpecHotKeyLbl;
    TListBox SpecSymbLstBx;

    // Moved or resized, the magnified character follows its cell.
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    bool Hexadecimal() const;
    // The map whose character Insert takes: the favourites when they were
    // chosen last and show the code of the code edit.
    TCharMap& CurrentMap();
    // The map whose selected character is the one of the code edit, as
    // Insert and Send to Clipboard take it; nullptr after saying why not
    // (a font lacking the code may have been swapped for one that has it).
    TCharMap* CheckedSymbolMap();
    // A scratch document holding what the export buttons export (the
    // special character row's command run on it, or the checked symbol of
    // the code edit) and its clip name; nullptr when there is nothing.
    std::unique_ptr<TDoc> ExportedSymbol(AnsiString& clipName);
    void StoreFavourites();
    // Add and Delete enabled by the maps' characters; the hot key of the
    // current symbol shown ("(None)"), nothing when the code edit names no
    // character of the map.
    void RefreshHotKey();
    void ShowCode(Integer code);
    void MapSelected();
    void CodeEdited();
    void BaseChanged(TCheckBox& sender);
    void FontChosen();
    void ChooseFontInList(const AnsiString& name);
    void FillSubsets();
    void ShowSubsetOf(Integer code);
    void SubsetChosen();
    void ShowPage();
    void DrawSpecSymbol(HDC dc, int index, const RECT& rect);

    // The font-change listener that calls RefreshFontList.
    Integer fontListener_ = 0;
    // Set while the window changes its own controls.
    bool updating_ = false;
    // Which map the user chose from last.
    TCharMap* activeMap_ = &CharMap;
};

// The window, made on first use.
TInsertSymbolForm& GetInsertSymbolForm();
// The window once it was made, else nullptr.
TInsertSymbolForm* ExistingInsertSymbolForm();

// The picture of the dialogs' character-map buttons that open the chooser:
// the Symbols & Characters command's.
constexpr Integer CharMapButtonPicture = 3580;

// Runs the window modally as a chooser (mode smChooser or
// smRestrictedChooser) on the font and code (0: the first character),
// showing only the preset characters when given: the chosen code, with
// fontName set to its font, or 0 when cancelled.
Integer ChooseSymbol(AnsiString& fontName, Integer code, const std::vector<Integer>* presetChars, Byte mode);
