// The "AutoCorrect Options" dialog.

#include "dialogs/writing/AutocorrectOptionsForm.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrListEdit.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/writing/AutocorrectAdditionalOptionsForm.h"
#include "dialogs/writing/SmartSpaceRulesForm.h"
#include "language/SpellcheckManager.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/rtl/StringList.h"
#include "platform/text/CodePage.h"

namespace {

// The bits of the option word the check boxes do not show.
constexpr Word UnshownOptionBits = 0x0800 | 0x2000 | 0x4000 | 0x8000;
// The switches that FillControls looks at to enable other controls; the values are those of the
// same switches in the constructor's table.
constexpr Word AcCapSentBit = 0x0004;
constexpr Word AcReplaceBit = 0x0020;
constexpr Word AcSmartSpacesBit = 0x0010;
constexpr Word AcOrdinalsBit = 0x0040;
// Controls below the switches sit this much lower for the quotes' row.
constexpr int QuoteRowHeight = 26;
// The row of the ordinals and file extensions buttons under the list.
constexpr int ListButtonsRowHeight = 28;

constexpr Integer AcMaxWrongLength = 32;

// One check box of the dialog: its bit in the option word and its place in design units.
struct TAcSwitchText {
    Word Bit;
    const char* Caption;
    int Left, Top, Width;
};

// The right side as the list shows it: "^s^" as a degree sign; the
// superscript marker stays for the drawing.
AnsiString ShownRightSide(const WideString& right) {
    WideString shown;
    for (std::size_t i = 0; i < right.size(); ++i) {
        if (right.compare(i, 3, u"^s^") == 0) {
            shown += u'\u00B0';
            i += 2;
        } else {
            shown += right[i];
        }
    }
    return qrv::FromWide(shown, CP_UI);
}

// Draws a right side at the point: what follows "^^" one point smaller and
// two pixels higher, right after the part before it.
void DrawRightSide(HDC dc, int x, int y, const WideString& right) {
    const std::size_t marker = right.find(u"^^");
    // Without a marker this is the whole text, and the function ends after drawing it. "m^^2" is
    // split into "m" and a raised "2".
    const WideString normal = right.substr(0, marker);
    TextOutW(dc, x, y, normal.data(), static_cast<int>(normal.size()));
    if (marker == WideString::npos) return;
    const WideString raised = right.substr(marker + 2);
    HFONT font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    if (font == 0) font = GetDialogFont();
    LOGFONT lf;
    if (!GetFontLogFont(font, lf)) return;
    const int onePoint = std::max(1, static_cast<int>(MulDiv(1, ScreenPixelsPerInch(), 72)));
    // A negative height grows towards zero and a positive one shrinks, so both get smaller: at 96
    // pixels per inch -11 becomes -10. The limits stop short of 0, which would ask for a default
    // size.
    lf.lfHeight = lf.lfHeight < 0 ? std::min(-1, lf.lfHeight + onePoint) : std::max(1, lf.lfHeight - onePoint);
    const HFONT smaller = CreateFontIndirect(lf);
    // Measured while the full-size font is still selected, since that is the font the first part
    // was drawn in.
    const int after = x + TextWidthW(dc, normal);
    SelectObject(dc, smaller);
    TextOutW(dc, after, y - 2, raised.data(), static_cast<int>(raised.size()));
    // The old font goes back before the smaller one is deleted, because a font must not be deleted
    // while a device context has it selected.
    SelectObject(dc, font);
    DeleteObject(smaller);
}

// A file extension of the list is given without its dot.
bool IsValidFileExtension(const AnsiString& text) { return !text.empty() && text[0] != '.'; }

}  // namespace

// The form works on the caller's options and flags by reference, so each change takes effect at
// once. Putting them back after a Cancel is the task of ShowAutocorrectOptions, which holds the
// copies. The handlers are attached first and the list and controls filled last.
TAutocorrectOptionsForm::TAutocorrectOptionsForm(TAutocorrectLangOptions& options, Word& flags)
    : TStdDlgForm(580, 440 + QuoteRowHeight + ListButtonsRowHeight),
      OpenDlg(TFileDialogKind::fdOpen),
      SaveDlg(TFileDialogKind::fdSave),
      options_(options),
      flags_(flags) {
    SetHelpTopic(20150);
    // A bare primary language gets its first sublanguage, 9 becoming 0x409, while an id that
    // already has that bit stays the same.
    SetCaption(Format("AutoCorrect Options: %s",
                      GetLocaleLanguageName(static_cast<LANGID>(options.Language | 0x400)).c_str()));
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    // Captions are in code page 1252.
    static const AnsiString fractionCaption = "Replace &fractions (1/2) with fraction character \xBD";
    const TAcSwitchText texts[SwitchCount] = {
        {0x0001, "Autocorrect as you &type", 10, 8, 220},
        {0x0002, "Correct TWo INitial CApita&ls", 10, 28, 220},
        {0x0004, "Capitalize first letter of &sentences", 10, 48, 220},
        {0x0008, "Correct accidental use of &cAPS LOCK key", 10, 68, 255},
        {0x0010, "Smart space mana&gement", 10, 88, 165},
        {0x0100, "Format Internet addresses with &hyperlinks", 10, 108, 255},
        {0x0040, "Format ordinals (&1st, 2nd, etc) with superscript", 270, 8, 305},
        {0x0080, fractionCaption.c_str(), 270, 28, 305},
        {0x0200, "Replace manual &bulleting or numbering with automatic", 270, 48, 305},
        {0x1000, "Replace h&yphens with horizontal line", 270, 68, 305},
        {0x0020, "R&eplace text", 10, 140 + QuoteRowHeight, 200},
        {0x0400, "Spellchec&ker's \"Change All\" automatically adds associated words to this list", 10,
         376 + QuoteRowHeight + ListButtonsRowHeight, 540},
    };
    for (int i = 0; i < SwitchCount; ++i) {
        // The bit ties the box to the option word: FillControls and ControlChange go by it and not
        // by the box's position in the array.
        Switches[i].Bit = texts[i].Bit;
        PlaceDesigned(Switches[i].Box, *this, texts[i].Left, texts[i].Top, texts[i].Width, 18);
        Switches[i].Box.SetCaption(texts[i].Caption);
        // The switches share one handler, which reads all of them again whichever was clicked.
        Switches[i].Box.OnClick = [this](TCheckBox&) { ControlChange(); };
    }
    PlaceDesigned(CapSentExceptBtn, *this, 270, 100, 130, 22);
    CapSentExceptBtn.SetCaption("Except&ions...");
    CapSentExceptBtn.OnClick = [this](TButton&) { EditExceptions(true); };
    PlaceDesigned(OtherExceptBtn, *this, 410, 100, 140, 22);
    OtherExceptBtn.SetCaption("Other E&xceptions...");
    OtherExceptBtn.OnClick = [this](TButton&) { EditExceptions(false); };
    PlaceDesigned(OrdinalBtn, *this, 10, 374 + QuoteRowHeight, 110, 22);
    OrdinalBtn.SetCaption("Ordi&nals...");
    // Just for languages whose ordinals the user may define.
    OrdinalBtn.SetVisible(options_.OrdinalsUserDefined());
    OrdinalBtn.OnClick = [this](TButton&) { EditOrdinals(); };
    PlaceDesigned(FileExtBtn, *this, 250, 374 + QuoteRowHeight, 180, 22);
    FileExtBtn.SetCaption("Supp&orted File Extensions...");
    FileExtBtn.OnClick = [this](TButton&) { EditFileExtensions(); };

    PlaceDesigned(RulesBtn, *this, 180, 86, 75, 22);
    RulesBtn.SetCaption("Rules...");
    RulesBtn.OnClick = [this](TButton&) { ShowSmartSpaceRulesDialog(options_); };
    PlaceDesigned(MoreOptBtn, *this, 440, 132, 110, 22);
    MoreOptBtn.SetCaption("More Options...");
    MoreOptBtn.SetVisible(!options_.LanguageOptionTexts().empty());
    MoreOptBtn.OnClick = [this](TButton&) {
        // An OK there writes straight into the language's flags. If this dialog is then cancelled,
        // the saved copy of the options brings the old flags back.
        ShowAutocorrectAdditionalOptions("AutoCorrect - Additional Options", options_.LanguageOptionTexts(),
                                    options_.LanguageFlags);
    };
    PlaceDesigned(RplcQuotesChkBx, *this, 10, 134, 160, 18);
    RplcQuotesChkBx.SetCaption("Replace \"&quotes\" with");
    RplcQuotesChkBx.OnClick = [this](TCheckBox&) { ControlChange(); };
    // Captions in code page 1252: the four pairs of quotes.
    static const char* const quoteCaptions[4] = {"\x93 \x94", "\xAB \xBB", "\x84 \x93", "\xBB \xAB"};
    for (int i = 0; i < 4; ++i) {
        TRadioButton& radio = QuoteStyleRadBtns[i];
        PlaceDesigned(radio, *this, 175 + 60 * i, 134, 55, 18);
        radio.SetCaption(quoteCaptions[i]);
        radio.CaptionFont = Fonts.Times();
        radio.OnClick = [this](TCheckBox&) { ControlChange(); };
        quoteGroup_.push_back(&radio);
    }
    // The group is handed out once all four buttons are in it.
    for (TRadioButton* radio : quoteGroup_) radio->SetGroup(&quoteGroup_);

    PlaceDesigned(RplcLbl, *this, 10, 162 + QuoteRowHeight, 120, 15);
    RplcLbl.SetCaption("&Replace:");
    RplcLbl.FocusControl = &RplcEdt;
    PlaceDesigned(WithLbl, *this, 160, 162 + QuoteRowHeight, 200, 15);
    WithLbl.SetCaption("&With:");
    WithLbl.FocusControl = &WithEdt;
    PlaceDesigned(RplcEdt, *this, 10, 178 + QuoteRowHeight, 145, 21);
    RplcEdt.MaxLength = AcMaxWrongLength;
    PlaceDesigned(WithEdt, *this, 160, 178 + QuoteRowHeight, 244, 21);
    // The wrong texts are in the language's letters; the right sides may
    // hold any sign.
    RplcEdt.TextFont = Fonts.Pairs(options_.Language);
    // Language 0 asks for the default character set instead of the language's own.
    WithEdt.TextFont = Fonts.Pairs(0);
    PlaceDesigned(CharMapBtn, *this, 406, 178 + QuoteRowHeight, 24, 21);
    // When the picture cannot be set, three dots stand in for it.
    if (!SetButtonToolbarImage(CharMapBtn, CharMapButtonPicture, ScaleDesign(16))) CharMapBtn.SetCaption("...");
    CharMapBtn.CaptionFont = Fonts.Pairs(0);
    CharMapBtn.Hint = "Character map";
    CharMapBtn.OnClick = [this](TButton&) { CharMapBtnClick(); };
    PlaceDesigned(RplcLstBx, *this, 10, 203 + QuoteRowHeight, 420, 165);
    // The font is made once and captured by its handle; Fonts keeps it for as long as the form
    // lives, so drawing an item creates no font of its own for the wrong text.
    RplcLstBx.OnDrawItem = [font = Fonts.Pairs(options_.Language)](TListBox& sender, HDC dc, int index,
                                                                    const RECT& rect, bool) {
        SelectObject(dc, font);
        const AnsiString& text = sender.Item(index);
        // An item is the wrong text, a tab and the right side, as ShowPairs puts it together. An
        // item without a tab is drawn with an empty right side.
        const std::size_t tab = text.find('\t');
        const AnsiString wrong = text.substr(0, tab);
        const AnsiString right = tab == AnsiString::npos ? AnsiString() : text.substr(tab + 1);
        // The items hold UTF-8.
        const WideString wideWrong = qrv::ToWide(wrong, CP_UI);
        const WideString wideRight = qrv::ToWide(right, CP_UI);
        TextOutW(dc, rect.left + 2, rect.top + 1, wideWrong.data(), static_cast<int>(wideWrong.size()));
        // The right sides start at the middle of the row, which lines them up as a second column.
        DrawRightSide(dc, (rect.left + rect.right) / 2, rect.top + 1, wideRight);
    };
    struct {
        TButton& Button;
        const char* Caption;
        int Top;
    } buttons[] = {{AddBtn, "&Add", 178}, {RplcBtn, "Re&place", 203}, {DelBtn, "&Delete", 228},
                   {DefaultBtn, "Restore De&fault...", 270}, {LoadBtn, "Load Fro&m File...", 300},
                   {SaveBtn, "Sa&ve To File...", 325}};
    for (const auto& b : buttons) {
        PlaceDesigned(b.Button, *this, 440, b.Top + QuoteRowHeight, 110, 22);
        b.Button.SetCaption(b.Caption);
    }
    RplcEdt.OnChange = [this](TEdit&) { ReplaceEditChange(); };
    // Up, Down, Page Up and Page Down in the Replace edit walk the list.
    RplcEdt.LinkedListBox = &RplcLstBx;
    // The result tells the edit whether the key was dealt with here; on false the key is left to
    // the list.
    RplcEdt.OnLinkedListKey = [this](TEditW&, int key) { return SelectTypedPair(key); };
    WithEdt.OnChange = [this](TEdit&) { WithEditChange(); };
    RplcLstBx.OnClick = [this](TListBox&) { ListClick(); };
    AddBtn.OnClick = [this](TButton&) { AddBtnClick(); };
    RplcBtn.OnClick = [this](TButton&) { RplcBtnClick(); };
    DelBtn.OnClick = [this](TButton&) { DelBtnClick(); };
    DefaultBtn.OnClick = [this](TButton&) { DefaultBtnClick(); };
    LoadBtn.OnClick = [this](TButton&) { LoadBtnClick(); };
    SaveBtn.OnClick = [this](TButton&) { SaveBtnClick(); };
    OpenDlg.DefaultExt = "txt";
    OpenDlg.Filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
    OpenDlg.Options = TFileDialog::ofPathMustExist | TFileDialog::ofFileMustExist;
    OpenDlg.Title = "Load From File";
    SaveDlg.DefaultExt = "txt";
    SaveDlg.Filter = "Text files (*.txt)|*.txt";
    SaveDlg.Options = TFileDialog::ofOverwritePrompt | TFileDialog::ofHideReadOnly | TFileDialog::ofPathMustExist;
    SaveDlg.Title = "Save To File";
    // The list is filled before FillControls, which asks it for the selected item to decide on the
    // Delete button.
    ShowPairs(-1);
    FillControls();
}

TCheckBox& TAutocorrectOptionsForm::Switch(Word bit) {
    for (TSwitch& s : Switches)
        if (s.Bit == bit) return s.Box;
    // An unknown bit falls back to the first switch, so callers must pass a bit from the table.
    return Switches[0].Box;
}

// The wrong texts are kept in the language's code page, so what is typed is converted to it before
// it is looked up or compared.
AnsiString TAutocorrectOptionsForm::TypedWrong() const {
    return qrv::FromWide(RplcEdt.GetWideText(), options_.CodePage);
}

// Rebuilds the list from the options and selects the given pair, or none for -1. List positions
// and pair indexes are the same numbers, which the other methods rely on, so the list has to be
// rebuilt after each change to the pairs.
void TAutocorrectOptionsForm::ShowPairs(Integer selected) {
    // Clearing the list loses the scroll position, so it is remembered here and put back after
    // filling.
    const int top = RplcLstBx.TopIndex();
    RplcLstBx.Clear();
    for (Integer i = 0; i < options_.ReplacementCount(); ++i) {
        const TReplaceText_Pair pair = options_.GetPair(i);
        // The wrong text goes from the language's code page to the UTF-8 that the drawing code
        // expects.
        RplcLstBx.AddItem(qrv::FromWide(qrv::ToWide(pair.Wrong, options_.CodePage), CP_UI) + "\t" +
                          ShownRightSide(pair.Right));
    }
    RplcLstBx.SetTopIndex(top);
    RplcLstBx.SetItemIndex(static_cast<int>(selected));
    // Scrolls just when the selected row is out of view: with 8 rows from row 10 on, 17 is still
    // visible and 18 is not.
    if (selected >= 0 && (selected < RplcLstBx.TopIndex() || selected >= RplcLstBx.TopIndex() + RplcLstBx.Rows()))
        RplcLstBx.SetTopIndex(static_cast<int>(selected));
}

// Brings the controls in line with the options, the flags and the typed texts, and decides which
// buttons can be pressed. It changes none of the options itself, so it can be called after any
// step.
void TAutocorrectOptionsForm::FillControls() {
    // While this is set the change handlers return at once. Otherwise the first box set here could
    // make ControlChange store the state of boxes not yet filled.
    filling_ = true;
    for (TSwitch& s : Switches) s.Box.SetChecked((flags_ & s.Bit) != 0);
    CapSentExceptBtn.SetEnabled((flags_ & AcCapSentBit) != 0);
    // Without any ordinals there is nothing to format, so the switch is greyed but keeps its tick.
    Switch(AcOrdinalsBit).SetEnabled(!options_.Ordinals().empty());
    RulesBtn.SetEnabled((flags_ & AcSmartSpacesBit) != 0);
    RplcQuotesChkBx.SetChecked(options_.ReplaceQuotes);
    for (int i = 0; i < 4; ++i) {
        QuoteStyleRadBtns[i].SetChecked(options_.QuoteStyle == i);
        QuoteStyleRadBtns[i].SetEnabled(options_.ReplaceQuotes);
    }
    const bool replacing = (flags_ & AcReplaceBit) != 0;
    const AnsiString wrong = TypedWrong();
    const Integer found = wrong.empty() ? -1 : options_.FindReplacement(wrong);
    // The entry found may differ from the typed text, so it is compared again. Just an identical
    // wrong text counts as being in the list.
    const bool exact = found >= 0 && options_.GetPair(found).Wrong == wrong;
    // Add and Replace exclude each other: Add is for a wrong text not yet listed, Replace for a
    // listed one whose right side was changed. With a listed pair typed unchanged, both are off.
    AddBtn.SetEnabled(replacing && !wrong.empty() && !exact);
    RplcBtn.SetEnabled(replacing && exact && options_.GetPair(found).Right != WithEdt.GetWideText());
    DelBtn.SetEnabled(replacing && RplcLstBx.ItemIndex() >= 0);
    filling_ = false;
}

// The opposite way of FillControls: reads the boxes and radio buttons into the flags and options.
void TAutocorrectOptionsForm::ControlChange() {
    if (filling_) return;
    // Bits without a box must survive. With flags 0x2805 and the 0x0001 box just cleared, 0x2800
    // is kept and 0x0004 added from its box, giving 0x2804.
    Word flags = flags_ & UnshownOptionBits;
    for (const TSwitch& s : Switches)
        if (s.Box.Checked()) flags |= s.Bit;
    flags_ = flags;
    options_.ReplaceQuotes = RplcQuotesChkBx.Checked();
    // If no radio button is checked, the style stays as it was.
    for (int i = 0; i < 4; ++i)
        if (QuoteStyleRadBtns[i].Checked()) options_.QuoteStyle = static_cast<Byte>(i);
    // The buttons and boxes that depend on a switch follow its new state.
    FillControls();
}

void TAutocorrectOptionsForm::ReplaceEditChange() {
    if (filling_) return;
    // Typing selects the entry of the typed wrong text, else the first one
    // starting with it.
    const AnsiString wrong = TypedWrong();
    if (!wrong.empty()) {
        Integer at = options_.FindReplacement(wrong);
        // No entry for the text itself, so both sides are put in lower case by the language's
        // rules and the first pair in list order that begins with the typed text is taken: "ACC"
        // would find "accross".
        if (at < 0) {
            const WideString typed = qrv::LocaleLowerCase(AutocorrectLocale(options_.Language), RplcEdt.GetWideText());
            for (Integer i = 0; i < options_.ReplacementCount() && at < 0; ++i) {
                const WideString w = qrv::LocaleLowerCase(AutocorrectLocale(options_.Language),
                                                          qrv::ToWide(options_.GetPair(i).Wrong, options_.CodePage));
                if (w.compare(0, typed.size(), typed) == 0) at = i;
            }
        }
        // When nothing fits, the selection stays where it was. A match moves just the selection;
        // the With edit keeps its text.
        if (at >= 0) {
            RplcLstBx.SetItemIndex(static_cast<int>(at));
            if (at < RplcLstBx.TopIndex() || at >= RplcLstBx.TopIndex() + RplcLstBx.Rows())
                RplcLstBx.SetTopIndex(static_cast<int>(at));
        }
    }
    FillControls();
}

// Handles the first arrow or page key after a wrong text that is in the list but not selected
// there: it loads that pair instead of moving on. In all other cases it returns false.
bool TAutocorrectOptionsForm::SelectTypedPair(int key) {
    if (key != VK_UP && key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT) return false;
    // Keys pressed with Ctrl, Shift or Alt keep their usual meaning in the edit.
    for (const int modifier : {VK_CONTROL, VK_SHIFT, VK_MENU})
        if ((GetKeyState(modifier) & 0x8000) != 0) return false;
    const AnsiString wrong = TypedWrong();
    const Integer found = wrong.empty() ? -1 : options_.FindReplacement(wrong);
    // Once the typed pair is the selected one, the key is free to walk the list from there.
    if (found < 0 || options_.GetPair(found).Wrong != wrong || RplcLstBx.ItemIndex() == found) return false;
    RplcLstBx.SetItemIndex(static_cast<int>(found));
    if (found < RplcLstBx.TopIndex() || found >= RplcLstBx.TopIndex() + RplcLstBx.Rows())
        RplcLstBx.SetTopIndex(static_cast<int>(found));
    // Called directly to load the newly selected pair into both edits.
    ListClick();
    // With the whole text selected, the next typed letter starts a new wrong text.
    RplcEdt.SelectAll();
    return true;
}

void TAutocorrectOptionsForm::WithEditChange() {
    if (filling_) return;
    // With nothing to replace typed, the pair whose right side starts most
    // like the typed one is selected.
    const WideString with = WithEdt.GetWideText();
    // Once a wrong text is typed, the list selection belongs to the Replace edit and is not moved
    // from here.
    if (RplcEdt.GetWideText().empty() && !with.empty()) {
        Integer best = -1;
        std::size_t bestLength = 0;
        for (Integer i = 0; i < options_.ReplacementCount(); ++i) {
            const WideString right = options_.GetPair(i).Right;
            std::size_t k = 0;
            while (k < right.size() && k < with.size() && right[k] == with[k]) ++k;
            // A strictly longer match is needed, so the first of several equals wins and a pair
            // sharing no first character is never chosen. For "abx", of "abc" and "abd", both
            // matching two characters, the earlier is selected.
            if (k > bestLength) {
                best = i;
                bestLength = k;
            }
        }
        if (best >= 0) {
            RplcLstBx.SetItemIndex(static_cast<int>(best));
            if (best < RplcLstBx.TopIndex() || best >= RplcLstBx.TopIndex() + RplcLstBx.Rows())
                RplcLstBx.SetTopIndex(static_cast<int>(best));
        }
    }
    // Ends in FillControls, which decides anew whether the typed right side differs from the
    // listed one and Replace can be pressed.
    ControlChange();
}

void TAutocorrectOptionsForm::ListClick() {
    const int index = RplcLstBx.ItemIndex();
    // A click without a selected item changes nothing.
    if (index < 0 || index >= options_.ReplacementCount()) return;
    const TReplaceText_Pair pair = options_.GetPair(index);
    // Both edits are set as one step: their handlers would otherwise search the list and move the
    // selection after the first, while the second still holds the old text.
    filling_ = true;
    RplcEdt.SetWideText(qrv::ToWide(pair.Wrong, options_.CodePage));
    WithEdt.SetWideText(pair.Right);
    filling_ = false;
    FillControls();
}

// Serves Add and Replace alike: it stores the typed pair under its wrong text, and the rules in
// FillControls decide which of the two buttons leads here.
void TAutocorrectOptionsForm::AddBtnClick() {
    const AnsiString wrong = TypedWrong();
    if (wrong.empty()) return;
    options_.SetReplacement(wrong, WithEdt.GetWideText());
    // The pair is looked up again, as its place in the list is not known from the call that stored
    // it.
    ShowPairs(options_.FindReplacement(wrong));
    FillControls();
    // The focus leaves the button that is now disabled, ready for the next
    // pair.
    if (HandleAllocated() && RplcEdt.HandleAllocated()) RplcEdt.SetFocus();
}

void TAutocorrectOptionsForm::RplcBtnClick() { AddBtnClick(); }

void TAutocorrectOptionsForm::DelBtnClick() {
    const int index = RplcLstBx.ItemIndex();
    if (index < 0) return;
    options_.DeleteReplacement(index);
    const Integer count = options_.ReplacementCount();
    // The pair that moved up into the gap is selected, or the new last one: deleting index 4 of
    // five pairs selects 3. An emptied list has no selection.
    ShowPairs(count == 0 ? -1 : std::min<Integer>(index, count - 1));
    FillControls();
}

void TAutocorrectOptionsForm::DefaultBtnClick() {
    // 6 is the result for Yes; with any other answer the pairs stay.
    if (ShowMessageDlg("Do you want to restore the default \"Replace With\" pairs?", mtConfirmation, mbYes | mbNo) !=
        6)
        return;
    options_.RestoreDefaultReplacements();
    ShowPairs(-1);
    FillControls();
}

void TAutocorrectOptionsForm::LoadBtnClick() {
    OpenDlg.InitialDir = GetDefaultDocFolder(Options);
    OpenDlg.FileName.clear();
    if (!OpenDlg.Execute()) return;
    // Opened in binary, so that the bytes reach the parser as they are in the file, line ends
    // included.
    std::ifstream in(OpenDlg.FileName, std::ios::binary);
    const AnsiString text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    options_.LoadReplacementsFromText(text);
    // The pairs may be quite different now, so no earlier selection is carried over.
    ShowPairs(-1);
    FillControls();
}

void TAutocorrectOptionsForm::SaveBtnClick() {
    SaveDlg.InitialDir = GetDefaultDocFolder(Options);
    // The caption has a colon after "AutoCorrect Options", which a file name may not hold, so it
    // is cleaned before it is proposed.
    SaveDlg.FileName = RemoveInvalidFileNameChars(Caption()) + ".txt";
    if (!SaveDlg.Execute()) return;
    const AnsiString text = options_.ReplacementsAsText();
    // The file is written at once and stays even if the dialog is cancelled later.
    TSafeFileStream::WriteFile(SaveDlg.FileName, text.data(), text.size());
}

// Edits one of the two exception lists in a copy, converted to the language's code page for the
// list dialog and back to wide text afterwards.
void TAutocorrectOptionsForm::EditExceptions(bool capitals) {
    // A reference to the list in the options, so refilling it at the end is what stores the
    // result.
    std::vector<WideString>& words = capitals ? options_.CapitalExceptions() : options_.OtherExceptions();
    TStringList list;
    for (const WideString& w : words) list.Add(qrv::FromWide(w, options_.CodePage));
    // Left empty for the other exceptions, which are taken without a check.
    TStrLstItemValidator validator;
    if (capitals) {
        // At least two characters, ending with a full stop, "!" or "?", and
        // no separator but "-" and ".".
        validator = [](const AnsiString& text) {
            if (text.size() < 2) return false;
            const char last = text.back();
            if (last != '.' && last != '!' && last != '?') return false;
            // The last character was checked above and is left out here.
            for (std::size_t i = 0; i + 1 < text.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                // Bytes from 0x80 on pass, since letters beyond ASCII lie there in the language's
                // code page. So "approx." and "e.g." are accepted, while "a b." fails at the
                // space.
                if (c == '-' || c == '.' || c >= 0x80 || std::isalnum(c)) continue;
                return false;
            }
            return true;
        };
    }
    if (!ExecuteStrLstEditDialog(list, nullptr, "AutoCorrect Exceptions",
                                 capitals ? "Do&n't capitalize after:" : "Do&n't correct:", options_.Language | 0x400,
                                 0, true, {}, {}, validator))
        return;
    // Reached after OK alone; a cancelled list dialog has returned before the old words are
    // touched.
    words.clear();
    for (Integer i = 0; i < list.Count(); ++i) words.push_back(qrv::ToWide(list.Get(i), options_.CodePage));
}

void TAutocorrectOptionsForm::EditOrdinals() {
    TStringList list;
    for (const AnsiString& ordinal : options_.Ordinals()) list.Add(ordinal);
    if (!ExecuteStrLstEditDialog(list, nullptr, "AutoCorrect Ordinals", "&Superscript ordinals terminated with:",
                                 options_.Language | 0x400, 20200, true, {}, {}, {}))
        return;
    std::vector<AnsiString>& ordinals = options_.Ordinals();
    ordinals.clear();
    for (Integer i = 0; i < list.Count(); ++i) ordinals.push_back(list.Get(i));
    // The edited entries come in the order of the list dialog, so they are sorted again before
    // use.
    options_.SortOrdinals();
    // The ordinals switch depends on whether the list is empty, which may just have changed.
    FillControls();
}

void TAutocorrectOptionsForm::EditFileExtensions() {
    // This list belongs to the whole program and not to the language, which is why
    // ShowAutocorrectOptions saves it apart from the language's options.
    std::vector<AnsiString>& extensions = GetOptionsHolder().FileExts;
    TStringList list;
    for (const AnsiString& extension : extensions) list.Add(extension);
    if (!ExecuteStrLstEditDialog(list, nullptr, "Supported File Extensions", "File e&xtensions:",
                                 options_.Language | 0x400, 0, true, {}, {}, IsValidFileExtension))
        return;
    // Kept in lower case and sorted, as a typed name's extension is looked up.
    extensions.clear();
    for (Integer i = 0; i < list.Count(); ++i) {
        AnsiString extension = list.Get(i);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        extensions.push_back(extension);
    }
    std::sort(extensions.begin(), extensions.end());
    // unique drops just neighbouring duplicates, so it depends on the sort before it. "TXT", "doc"
    // and "txt" end as "doc" and "txt".
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
}

void TAutocorrectOptionsForm::CharMapBtnClick() {
    AnsiString font = "Arial";
    const Integer code = ChooseSymbol(font, 0, nullptr, smChooser);
    // A code of 0 means no character was chosen.
    if (code == 0) return;
    WideString character;
    // A code beyond 16 bits needs two UTF-16 units. For 0x1F600 the remainder is 0xF600: its upper
    // part 0x3D gives 0xD83D and its low ten bits 0x200 give 0xDE00.
    if (code > 0xFFFF) {
        character += static_cast<WideChar>(0xD800 + ((code - 0x10000) >> 10));
        character += static_cast<WideChar>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        character += static_cast<WideChar>(code);
    }
    // The character goes to the end of the text, wherever the caret stands.
    WithEdt.SetWideText(WithEdt.GetWideText() + character);
    ControlChange();
    if (HandleAllocated() && WithEdt.HandleAllocated()) WithEdt.SetFocus();
}

// Asks before closing when a typed pair has not been added. An enabled Add button is the sign of
// that, so the check depends on FillControls having run after the last change.
void TAutocorrectOptionsForm::DlgButtonClick(TControl& sender) {
    // Runs first because it sets the modal result that is taken back below.
    TStdDlgForm::DlgButtonClick(sender);
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    if (button == nullptr || button->Kind != 0 || !AddBtn.Enabled()) return;
    const AnsiString shown = qrv::FromWide(RplcEdt.GetWideText(), CP_UI);
    // 7 is the result for No: the modal result is cleared, and the dialog stays open with the
    // typed pair still in the edits.
    if (ShowOptionalMessageDlg(
            Format("Are you sure that you want close this dialog without adding \"%s\" to the list?", shown),
            mtConfirmation, 42) == 7)
        ModalResult = 0;
}

// Runs the dialog on the live options and undoes everything unless it ends with OK. The optional
// wrong text is placed in the Replace edit, ready for its right side to be typed.
bool ShowAutocorrectOptions(Integer language, const WideString& wrong,
                            const std::function<void(TAutocorrectOptionsForm&)>& beforeShowing) {
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(language);
    // A full copy and not a reference, as the form changes the original while it is open. The
    // flags and the file extensions live elsewhere and need copies of their own.
    const TAutocorrectLangOptions savedOptions = options;
    const Word savedFlags = Options.AutocorrectFlags;
    const std::vector<AnsiString> savedExtensions = GetOptionsHolder().FileExts;
    auto form = std::make_unique<TAutocorrectOptionsForm>(options, Options.AutocorrectFlags);
    if (!wrong.empty()) {
        form->RplcEdt.SetWideText(wrong);
        // The wrong text is already given, so typing starts in the With edit.
        form->WithEdt.SetFocus();
    }
    if (beforeShowing) beforeShowing(*form);
    if (form->ShowModal() == 1) {
        // The spell checker takes the pairs and the abbreviations of the
        // lists: the documents are checked again with them.
        GetSpellcheckManager().RecheckAllDocuments();
        return true;
    }
    // Assigned into the manager's own object, so others that refer to it see the old values again.
    // A new kind of setting edited by this form has to be saved and restored here too, unless it
    // is part of these options.
    options = savedOptions;
    Options.AutocorrectFlags = savedFlags;
    GetOptionsHolder().FileExts = savedExtensions;
    return false;
}
