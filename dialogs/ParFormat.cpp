// The Paragraph Format dialog.

#include "dialogs/ParFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dialogs/format/DefaultTemplateHook.h"
#include "dialogs/format/EditTabFrm.h"
#include "document/model/DocPosition.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Document.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "foundation/tables/MeasureUnits.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"

namespace {

// Minus one point in twips: the value of a spacing slot that stands for automatic spacing and is
// shown as "Auto".
constexpr Integer kAutoSpace = -20;


bool Defined(Integer v) { return v != UndefinedAttr; }

// The row of a list, or the slot left as it was (mixed when undefined
// values are allowed and no row is chosen).
Integer RowValue(const TComboBox& box, Integer old, bool undefinedAllowed) {
    if (box.ItemIndex() >= 0) return box.ItemIndex();
    return undefinedAllowed ? UndefinedAttr : old;
}

}  // namespace

// Builds the dialog in code: places the controls, fills the lists, sets the limits, connects the
// handlers and shows Data last, when the limits and units it depends on are in place.
TParFormatForm::TParFormatForm(const TParFormat& format, const TPageParams& page, Byte flags)
    : TStdDlgForm(460, 300), Data(format), Flags(flags), pageHeight_(page.PageHeight) {
    SetCaption("Paragraph Format");
    const auto place = [](TControl& c, TWinControl& parent, int x, int y, int w, int h) { PlaceDesigned(c, parent, x, y, w, h); };
    place(Pages, *this, 8, 8, 384, 250);
    IndentsPage.SetCaption("  Indents && Intervals  ");
    BreaksPage.SetCaption("  Line && Page Breaks  ");
    Pages.AddPage(IndentsPage);
    Pages.AddPage(BreaksPage);

    // Each label stands just before its control, so its key reaches it.
    const auto row = [&](TLabel& label, const char* caption, TWinControl& control, int x, int y, int w) {
        place(label, IndentsPage, x, y + 3, 80, 16);
        label.SetCaption(caption);
        place(control, IndentsPage, x + 82, y, w, 21);
    };
    row(AlignLbl, "&Alignment:", AlignCmbBx, 8, 10, 90);
    row(OutlineLvlLbl, "&Outline level:", OutlineLvlCmbBx, 190, 10, 90);
    row(LILbl, "&Left:", LIUpDnEdt, 8, 44, 70);
    row(FILbl, "&First line:", FICmbBx, 190, 44, 90);
    row(RILbl, "&Right:", RIUpDnEdt, 8, 72, 70);
    row(FIAtLbl, "a&t:", FIUpDnEdt, 190, 72, 70);
    row(BeforeLbl, "&Before:", SpaceBeforeUpDnEdt, 8, 106, 70);
    row(LineSpacingLbl, "Line &spacing:", LineSpacingCmbBx, 190, 106, 90);
    row(AfterLbl, "Aft&er:", SpaceAfterUpDnEdt, 8, 134, 70);
    place(LineSpacingValUpDnEdt, IndentsPage, 272, 134, 70, 21);
    place(ContextSpaceChkBx, IndentsPage, 8, 170, 360, 18);
    ContextSpaceChkBx.SetCaption("Don't add space between paragraphs of the same st&yle");

    struct TBox {
        TCheckBox& Box;
        const char* Caption;
    };
    const TBox breaks[] = {{KeepWithNextChkBx, "Keep with &next paragraph"},
                           {KeepIntactChkBx, "Keep lines &together"},
                           {PageBreakChkBx, "Page &break before"},
                           {WidowOrphanChkBx, "&Widow/Orphan control"},
                           {DontHyphChkBx, "Do not &hyphenate"},
                           {LineNumChkBx, "&Suppress line numbers"}};
    int y = 10;
    for (const TBox& b : breaks) {
        place(b.Box, BreaksPage, 8, y, 300, 18);
        b.Box.SetCaption(b.Caption);
        y += 24;
    }
    const std::pair<TCheckBox*, int> boxes[] = {
        {&ContextSpaceChkBx, psContextualSpacing}, {&KeepWithNextChkBx, psKeepWithNext},
        {&KeepIntactChkBx, psKeepTogether},         {&PageBreakChkBx, psPageBreakBefore},
        {&WidowOrphanChkBx, psWidowControl},        {&DontHyphChkBx, psNoHyphenation},
        {&LineNumChkBx, psNoLineNumbers}};
    for (const auto& [box, slot] : boxes) {
        // A box can turn gray when undefined values are allowed or when its slot is mixed at the
        // start, so that a mixed state can be kept. Gray is read back as UndefinedAttr.
        box->AllowGrayed = Undefined() || !Defined(Data[slot]);
        box->OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };
    }

    for (TComboBox* box : {&AlignCmbBx, &OutlineLvlCmbBx, &FICmbBx, &LineSpacingCmbBx})
        box->Style = TComboBoxStyle::csDropDownList;
    // The row number is the slot value itself, Left 0 to Justified 3, so the order of these rows
    // is part of the data.
    for (const char* s : {"Left", "Centered", "Right", "Justified"}) AlignCmbBx.AddItem(s);
    // The list shows body text first; a level's row holds its slot value.
    OutlineLvlCmbBx.AddItem("Body text", 9);
    // Row and slot value differ: row 0 holds 9, row 1 holds 0 and row 9 holds 8. Reading and
    // showing therefore both go through Object instead of the row number.
    for (int level = 1; level <= 9; ++level) OutlineLvlCmbBx.AddItem("Level " + std::to_string(level), level - 1);
    OutlineLvlCmbBx.DropDownCount = 10;
    OutlineLvlCmbBx.SetEnabled((Flags & pfFixedOutlineLevel) == 0);
    for (const char* s : {"(none)", "Indent", "Outdent"}) FICmbBx.AddItem(s);
    // This order must match the ls... constants and the rows of kSpacing, which
    // LineSpacingKindChanged picks by the chosen row.
    for (const char* s : {"Single", "1.5 lines", "Double", "At least", "Exactly", "Multiple"})
        LineSpacingCmbBx.AddItem(s);
    AlignCmbBx.OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    OutlineLvlCmbBx.OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    FICmbBx.OnChange = [this](TComboBox&) { FirstLineKindChanged(); };
    LineSpacingCmbBx.OnChange = [this](TComboBox&) { LineSpacingKindChanged(); };

    // Lengths in hundredths of the user's unit; spaces in hundredths of a
    // point, where "Auto" (any case) reads as -1 pt.
    AnsiString suffix;
    GetUnitSuffix(suffix);
    // Indents may reach one text width to either side. A page of 12240 twips with margins of 1800
    // leaves 8640, or 600 when the unit is inches. Margins wider than the page give 0, as a
    // negative width would swap the lower and upper limits.
    const Integer textWidth = TwipsToUnitHundredths(std::max(0, page.PageWidth - page.LeftMargin - page.RightMargin));
    const Integer heightPoints = TwipsToPointHundredths(std::max(0, page.PageHeight));
    struct TEditSetup {
        TUpDownEdit& Edit;
        AnsiString Tail;
        Integer Min, Max, Increment;
    };
    // The first-line edit starts at 0 because its direction comes from the list above it. The
    // spacings go down to -100 so that the value behind "Auto" lies within their limits.
    const TEditSetup edits[] = {{LIUpDnEdt, suffix, -textWidth, textWidth, 10},
                                {RIUpDnEdt, suffix, -textWidth, textWidth, 10},
                                {FIUpDnEdt, suffix, 0, textWidth, 10},
                                {SpaceBeforeUpDnEdt, " pt", -100, heightPoints, 100},
                                {SpaceAfterUpDnEdt, " pt", -100, heightPoints, 100},
                                {LineSpacingValUpDnEdt, AnsiString(), 10, 2000, 10}};
    for (const TEditSetup& e : edits) {
        e.Edit.SetNrOfDigitsAfterSeparator(2);
        e.Edit.SetTailString(e.Tail);
        e.Edit.Min = e.Min;
        e.Edit.Max = e.Max;
        e.Edit.Increment = e.Increment;
        e.Edit.Loaded();
        Manager.RegisterEdit(e.Edit);
        // The first-line size also affects the left indent and the row of its list, so it has a
        // handler of its own; the other edits go through the manager.
        if (&e.Edit == &FIUpDnEdt) e.Edit.OnValueChanged = [this](TValidationEdit&) { FirstLineValueChanged(); };
        else e.Edit.OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    }
    for (TUpDownEdit* e : {&SpaceBeforeUpDnEdt, &SpaceAfterUpDnEdt}) {
        // The word gives -100, which GetDataFromControls converts to -20 twips, the value of
        // kAutoSpace.
        e->OnParseText = [](const AnsiString& text, Integer& value) {
            if (CompareText(text, "auto") != 0) return false;
            value = -100;
            return true;
        };
        // One step of 100 down from 0 lands on -100, and the word then replaces the number. The
        // pointer is captured by value, since the loop variable is gone when the handler runs.
        e->OnStep = [e](TUpDownEdit&) {
            if (e->Value() == -100) e->SetText("Auto");
        };
    }
    SetLineUnit(true);
    // 3.00 lines, the same amount that choosing "Multiple" stores as 720.
    LineSpacingValUpDnEdt.SetValue(300);

    const struct {
        TButton& Button;
        const char* Caption;
        int X;
    } buttons[] = {{DefBtn, "&Default...", 8}, {TabsBtn, "Tabs...", 72}, {CopyBtn, "Copy", 136}, {PasteBtn, "Paste", 200}};
    // Left of the OK and Cancel buttons, on their line.
    for (const auto& b : buttons) {
        place(b.Button, *this, b.X, 270, 60, 22);
        b.Button.SetCaption(b.Caption);
    }
    DefBtn.OnClick = [this](TButton&) { MakeDefault(); };
    DefBtn.SetEnabled(static_cast<bool>(ChangeDefaultTemplateHook));
    TabsBtn.OnClick = [this](TButton&) { EditTabs(); };
    CopyBtn.OnClick = [this](TButton&) { CopyFormat(); };
    PasteBtn.OnClick = [this](TButton&) { PasteFormat(); };

    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    if (Undefined()) AttachUndefinedMenu();
    // The first showing keeps values outside the ranges.
    for (TValidationEdit* e : Manager.Edits()) e->RangeCheck = false;
    SetDataToControls();
    for (TValidationEdit* e : Manager.Edits()) e->RangeCheck = true;
    // Turned on last: until now the handlers for the first line and the line spacing kind return
    // at once, so filling the controls can't change Data through them.
    Manager.Active = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Lets one edit serve two units: hundredths of a line, from 0.10 to 20.00 lines, or hundredths of
// a point, up to the page height. The number in the edit is not converted, so SetDataToControls
// calls this before it writes the value that belongs to the new unit.
void TParFormatForm::SetLineUnit(bool lines) {
    if (lineUnitLines_ == int(lines)) return;
    lineUnitLines_ = lines;
    LineSpacingValUpDnEdt.Min = 10;
    LineSpacingValUpDnEdt.Max = lines ? 2000 : TwipsToPointHundredths(std::max(0, pageHeight_));
    LineSpacingValUpDnEdt.SetTailString(lines ? AnsiString() : AnsiString(" pt"));
}

// With an outdent the left slot holds the position of the body and the first-line slot a negative
// offset from it. Left 720 with first -360 becomes left 360, where the first line starts. The
// first-line slot itself stays, so it has to be overwritten next; a second call would subtract the
// outdent again.
void TParFormatForm::TakeBackOutdent() {
    if (Defined(Data[psLeftIndent]) && Defined(Data[psFirstIndent]) && Data[psFirstIndent] < 0)
        Data[psLeftIndent] += Data[psFirstIndent];
}

// The first-line list and edit share one slot, so making either undefined clears both. The check
// boxes are not listed, as gray is their undefined state.
std::vector<std::pair<TControl*, int>> TParFormatForm::UndefinableSlots() {
    return {{&AlignCmbBx, psAlignment},          {&OutlineLvlCmbBx, psOutlineLevel},
            {&LIUpDnEdt, psLeftIndent},          {&RIUpDnEdt, psRightIndent},
            {&FICmbBx, psFirstIndent},           {&FIUpDnEdt, psFirstIndent},
            {&SpaceBeforeUpDnEdt, psSpaceBefore}, {&SpaceAfterUpDnEdt, psSpaceAfter},
            {&LineSpacingCmbBx, psLineSpacingMode}, {&LineSpacingValUpDnEdt, psLineSpacing}};
}

// One menu serves all the listed controls; the control it was opened on tells the handler which
// slot to clear.
void TParFormatForm::AttachUndefinedMenu() {
    auto item = std::make_unique<TMenuItem>();
    item->Caption = "Set &Undefined State";
    item->OnClick = [this](TMenuItem&) {
        if (SetUndefValPopupMenu.PopupComponent != nullptr) SetUndefinedState(*SetUndefValPopupMenu.PopupComponent);
    };
    SetUndefValPopupMenu.Items().Add(std::move(item));
    for (const auto& [control, slot] : UndefinableSlots()) control->PopupMenu = &SetUndefValPopupMenu;
}

void TParFormatForm::SetUndefinedState(const TControl& control) {
    for (const auto& [c, slot] : UndefinableSlots()) {
        if (c != &control) continue;
        // Must run while the outdent is still known. The left edit showed the start of the first
        // line, and after this the left slot holds that very position, so the number shown doesn't
        // jump.
        if (slot == psFirstIndent) TakeBackOutdent();
        Data[slot] = UndefinedAttr;
        // Without a mode the spacing number has no meaning, so it goes too.
        if (slot == psLineSpacingMode) Data[psLineSpacing] = UndefinedAttr;
        // What the user typed there gives way to the empty edit.
        if (auto* edit = dynamic_cast<TUpDownEdit*>(c)) Manager.ReleaseHeldEdit(*edit);
    }
    SetDataToControls();
}

// Reads all controls, whichever one changed. An edit without a usable value leaves its slot alone,
// except that an empty one can make a slot undefined.
void TParFormatForm::GetDataFromControls(TControl*) {
    Manager.HoldInvalidEdits();
    Data[psAlignment] = RowValue(AlignCmbBx, Data[psAlignment], Undefined());
    if ((Flags & pfFixedOutlineLevel) == 0) {
        // UndefinedAttr as the old value makes a missing row recognisable. Passing the slot's own
        // value instead would mix it up with a row number, which Object then would look up.
        const Integer row = RowValue(OutlineLvlCmbBx, UndefinedAttr, Undefined());
        if (row != UndefinedAttr) Data[psOutlineLevel] = static_cast<Integer>(OutlineLvlCmbBx.Object(row));
        else if (Undefined()) Data[psOutlineLevel] = UndefinedAttr;
    }
    // A length is taken only when its edit shows another value than the
    // slot's, so the rounding of the unit never moves a length that was
    // not edited.
    const auto shows = [](const TUpDownEdit& edit, Integer twips) {
        return Defined(twips) && edit.Value() == TwipsToUnitHundredths(twips);
    };
    // The first line is settled before the left indent, whose reading below depends on it. The
    // edit shows a size without a sign, so it is compared with the absolute value and the list
    // supplies the direction: half an inch beside "Outdent" is -720.
    if (Manager.HasEditValue(FIUpDnEdt) &&
        !(Defined(Data[psFirstIndent]) && shows(FIUpDnEdt, std::abs(Data[psFirstIndent])))) {
        const Integer twips = UnitHundredthsToTwips(FIUpDnEdt.Value());
        Data[psFirstIndent] = FICmbBx.ItemIndex() == fiOutdent ? -twips : twips;
    }
    // Takes a value when the edit differs from what the slot would show, makes the slot undefined
    // when the edit was emptied and that is allowed, and otherwise leaves it.
    const auto length = [&](TUpDownEdit& edit, int slot, Integer shown, auto convert) {
        if (Manager.HasEditValue(edit)) {
            if (!shows(edit, shown)) Data[slot] = convert(edit.Value());
        } else if (Undefined() && edit.Text().empty()) {
            Data[slot] = UndefinedAttr;
        }
    };
    // The left edit shows where an outdented first line starts.
    const bool outdent = Defined(Data[psFirstIndent]) && Data[psFirstIndent] < 0;
    const Integer left = Data[psLeftIndent];
    // With left 720 and first -360 the edit shows the equivalent of 360 twips. Entering 0 stores 0
    // + 360 = 360, so the outdent keeps its size and the whole paragraph moves.
    length(LIUpDnEdt, psLeftIndent, outdent && Defined(left) ? left + Data[psFirstIndent] : left, [&](Integer v) {
        const Integer twips = UnitHundredthsToTwips(v);
        return outdent ? twips - Data[psFirstIndent] : twips;
    });
    length(RIUpDnEdt, psRightIndent, Data[psRightIndent], [](Integer v) { return UnitHundredthsToTwips(v); });
    const auto space = [](Integer v) {
        const Integer twips = MulDiv(v, 20, 100);
        // Any negative spacing ends as automatic: -50 is -10 twips and is moved to -20, while -100
        // converts to -20 directly.
        return twips >= -19 && twips <= -1 ? kAutoSpace : twips;
    };
    // Points show twips exactly.
    length(SpaceBeforeUpDnEdt, psSpaceBefore, UndefinedAttr, space);
    // UndefinedAttr as the shown value makes the comparison fail, so a value in the edit is
    // converted each time: 1200 for 12 pt gives 240 twips.
    length(SpaceAfterUpDnEdt, psSpaceAfter, UndefinedAttr, space);
    // For "Single", "1.5 lines" and "Double" the edit is empty, and the slots keep what
    // LineSpacingKindChanged stored.
    if (Manager.HasEditValue(LineSpacingValUpDnEdt)) {
        const Integer v = LineSpacingValUpDnEdt.Value();
        if (lineUnitLines_ == 1) {
            Data[psLineSpacingMode] = 1;
            // In mode 1 a line counts 240, so 150 for 1.5 lines gives 360.
            Data[psLineSpacing] = MulDiv(v, 240, 100);
        } else {
            const Integer twips = PointHundredthsToTwips(v);
            Data[psLineSpacingMode] = 0;
            // Mode 0 tells its two kinds apart by the sign: 12 pt is 240 for "At least" and -240
            // for "Exactly".
            Data[psLineSpacing] = LineSpacingCmbBx.ItemIndex() == lsAtLeast ? twips : -twips;
        }
    }
    const std::pair<TCheckBox*, int> boxes[] = {
        {&ContextSpaceChkBx, psContextualSpacing}, {&KeepWithNextChkBx, psKeepWithNext},
        {&KeepIntactChkBx, psKeepTogether},         {&PageBreakChkBx, psPageBreakBefore},
        {&WidowOrphanChkBx, psWidowControl},        {&DontHyphChkBx, psNoHyphenation},
        {&LineNumChkBx, psNoLineNumbers}};
    for (const auto& [box, slot] : boxes) {
        const TCheckBoxState s = box->State();
        Data[slot] = s == TCheckBoxState::cbChecked ? 1 : s == TCheckBoxState::cbGrayed ? UndefinedAttr : 0;
    }
}

void TParFormatForm::FirstLineKindChanged() {
    if (!Manager.Active) return;
    // The old outdent is undone before a new kind is applied. Going from left 720 and first -720
    // to "Indent" gives left 0 and first 720, and the left edit shows 0 before and after.
    TakeBackOutdent();
    const bool hasValue = Manager.HasEditValue(FIUpDnEdt);
    // Switching between indent and outdent keeps the size; with no size in the edit it starts at
    // 720 twips, half an inch.
    const Integer size = hasValue && Defined(Data[psFirstIndent]) ? std::abs(Data[psFirstIndent]) : 720;
    switch (FICmbBx.ItemIndex()) {
        case fiNone: Data[psFirstIndent] = 0; break;
        case fiIndent: Data[psFirstIndent] = size; break;
        case fiOutdent:
            Data[psFirstIndent] = -size;
            // The body moves right by the outdent, so the left edit keeps
            // showing where the first line starts.
            if (Defined(Data[psLeftIndent])) Data[psLeftIndent] -= Data[psFirstIndent];
            break;
        default: return;
    }
    // Text held in the size edit would otherwise keep the new size from being shown.
    Manager.ReleaseHeldEdit(FIUpDnEdt);
    SetDataToControls();
}

// Writes the typed size straight to Data and adjusts the list but not the edit, so the text isn't
// rewritten while the user types. Text that is neither valid nor empty changes nothing.
void TParFormatForm::FirstLineValueChanged() {
    if (!Manager.Active) return;
    // Keeps the list changes below from calling back into FirstLineKindChanged, which would
    // replace the size just typed.
    Manager.Active = false;
    if (FIUpDnEdt.IsValueValid() && !FIUpDnEdt.Text().empty()) {
        // From left 720 and first -720, typing half the size first brings left back to 0 and then
        // sets -360 and 360. The sum stays 0, so the left edit needs no update.
        TakeBackOutdent();
        const Integer twips = UnitHundredthsToTwips(FIUpDnEdt.Value());
        if (FICmbBx.ItemIndex() == fiOutdent) {
            Data[psFirstIndent] = -twips;
            if (Defined(Data[psLeftIndent])) Data[psLeftIndent] += twips;
        } else {
            Data[psFirstIndent] = twips;
        }
        // Size 0 selects "(none)"; another size typed while the list shows "(none)" or no row
        // counts as an indent.
        if (Data[psFirstIndent] == 0) FICmbBx.SetItemIndex(fiNone);
        else if (FICmbBx.ItemIndex() < fiIndent) FICmbBx.SetItemIndex(fiIndent);
    } else if (FIUpDnEdt.Text().empty()) {
        TakeBackOutdent();
        Data[psFirstIndent] = 0;
        FICmbBx.SetItemIndex(fiNone);
    }
    Manager.Active = true;
}

void TParFormatForm::LineSpacingKindChanged() {
    if (!Manager.Active) return;
    // Starting spacing and mode for each row: multiples of 240 in mode 1, and 12 pt in mode 0,
    // negative for "Exactly".
    static constexpr Integer kSpacing[6][2] = {{240, 1}, {360, 1}, {480, 1}, {240, 0}, {-240, 0}, {720, 1}};
    const int row = LineSpacingCmbBx.ItemIndex();
    if (row < 0) return;
    Data[psLineSpacing] = kSpacing[row][0];
    Data[psLineSpacingMode] = kSpacing[row][1];
    Manager.ReleaseHeldEdit(LineSpacingValUpDnEdt);
    SetDataToControls();
}

// Shows Data in all controls. Setting a control can fire its change handler, so the manager is
// switched off meanwhile; its earlier state is put back and not simply set to true, because the
// constructor calls this before the manager is first turned on.
void TParFormatForm::SetDataToControls() {
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    const auto choose = [](TComboBox& box, int row) {
        if (box.ItemIndex() != row) box.SetItemIndex(row);
    };
    // An alignment without a row leaves the list unselected, and RowValue then keeps the slot
    // unless undefined values are allowed.
    choose(AlignCmbBx, Defined(Data[psAlignment]) && Data[psAlignment] >= 0 && Data[psAlignment] <= 3
                           ? Data[psAlignment]
                           : -1);
    int levelRow = -1;
    for (int r = 0; r < OutlineLvlCmbBx.Count(); ++r)
        if (static_cast<Integer>(OutlineLvlCmbBx.Object(r)) == Data[psOutlineLevel]) levelRow = r;
    choose(OutlineLvlCmbBx, levelRow);

    const auto may = [&](TUpDownEdit& edit, Integer slot) {
        // Where undefined values are allowed, an undefined slot overrides the manager's refusal,
        // so that the edit does become empty.
        return Manager.CanUpdateEdit(edit) || (Undefined() && !Defined(slot));
    };
    const auto show = [&](TUpDownEdit& edit, Integer slot, Integer value) {
        if (!may(edit, slot)) return;
        if (!Defined(slot)) edit.SetEmpty(true);
        else {
            edit.SetEmpty(false);
            edit.SetValue(value);
        }
    };
    const Integer first = Data[psFirstIndent];
    const Integer left = Data[psLeftIndent];
    const bool outdent = Defined(first) && first < 0;
    // The number is computed even for an undefined slot, but show then empties the edit without
    // using it.
    show(LIUpDnEdt, left, TwipsToUnitHundredths(outdent && Defined(left) ? left + first : left));
    show(RIUpDnEdt, Data[psRightIndent], TwipsToUnitHundredths(Data[psRightIndent]));
    choose(FICmbBx, !Defined(first) ? -1 : first == 0 ? fiNone : first > 0 ? fiIndent : fiOutdent);
    // No indent and an undefined one both leave the edit empty; the list tells them apart by
    // "(none)" or no row.
    if (may(FIUpDnEdt, first)) {
        if (!Defined(first) || first == 0) FIUpDnEdt.SetEmpty(true);
        else show(FIUpDnEdt, first, TwipsToUnitHundredths(std::abs(first)));
    }
    for (auto [edit, slot] : {std::pair{&SpaceBeforeUpDnEdt, psSpaceBefore}, std::pair{&SpaceAfterUpDnEdt, psSpaceAfter}}) {
        show(*edit, Data[slot], TwipsToPointHundredths(Data[slot]));
        if (Data[slot] == kAutoSpace && may(*edit, Data[slot])) edit->SetText("Auto");
    }

    const Integer spacing = Data[psLineSpacing];
    const Integer mode = Data[psLineSpacingMode];
    TUpDownEdit& value = LineSpacingValUpDnEdt;
    // Neither slot can be read without the other: 240 is a single line in mode 1 and at least 12
    // pt in mode 0.
    if (!Defined(spacing) || !Defined(mode)) {
        choose(LineSpacingCmbBx, -1);
        SetLineUnit(true);
        if (Manager.CanUpdateEdit(value)) value.SetEmpty(true);
    } else if (mode == 1) {
        SetLineUnit(true);
        // A list already on "Multiple" stays there. Otherwise typing 1.5 would give 360, jump to
        // "1.5 lines" and empty the edit during the entry.
        if (LineSpacingCmbBx.ItemIndex() != lsMultiple) {
            const int fixed = spacing == 240 ? lsSingle : spacing == 360 ? lsOneAndHalf : spacing == 480 ? lsDouble : -1;
            choose(LineSpacingCmbBx, fixed >= 0 ? fixed : lsMultiple);
        }
        if (Manager.CanUpdateEdit(value)) {
            if (LineSpacingCmbBx.ItemIndex() == lsMultiple) {
                value.SetEmpty(false);
                value.SetValue(MulDiv(spacing, 100, 240));
            } else {
                value.SetEmpty(true);
            }
        }
    } else {
        SetLineUnit(false);
        // The sign picks the row, and 0 counts as "Exactly"; the edit then shows the size without
        // its sign.
        choose(LineSpacingCmbBx, spacing <= 0 ? lsExactly : lsAtLeast);
        if (Manager.CanUpdateEdit(value)) {
            value.SetEmpty(false);
            value.SetValue(TwipsToPointHundredths(std::abs(spacing)));
        }
    }

    const std::pair<TCheckBox*, int> boxes[] = {
        {&ContextSpaceChkBx, psContextualSpacing}, {&KeepWithNextChkBx, psKeepWithNext},
        {&KeepIntactChkBx, psKeepTogether},         {&PageBreakChkBx, psPageBreakBefore},
        {&WidowOrphanChkBx, psWidowControl},        {&DontHyphChkBx, psNoHyphenation},
        {&LineNumChkBx, psNoLineNumbers}};
    for (const auto& [box, slot] : boxes)
        box->SetState(Data[slot] == 0   ? TCheckBoxState::cbUnchecked
                      : Data[slot] == 1 ? TCheckBoxState::cbChecked
                                        : TCheckBoxState::cbGrayed);
    PasteBtn.SetEnabled(ParFormatClipboard.HasFormat);
    Manager.Active = wasActive;
}

void TParFormatForm::EditTabs() {
    if (TabManager == nullptr) return;
    const bool mixed = !Defined(Data[psTabTable]);
    TTabsDialogData tabs;
    tabs.DefaultTabWidth = DefaultTabWidth;
    // Mixed paragraphs start the tabs dialog with -1, no table, so a -1 that comes back means no
    // stops were set and the slot can stay undefined.
    tabs.TabTable = mixed ? -1 : Data[psTabTable];
    if (!ExecuteTabsDialog(tabs, *TabManager, UndefinedAttr, 1)) return;
    // Paragraphs with different stops keep theirs unless stops were set.
    if (!mixed || tabs.TabTable != -1) Data[psTabTable] = tabs.TabTable;
}

void TParFormatForm::MakeDefault() {
    if (!ChangeDefaultTemplateHook || !Manager.ValidateEdits()) return;
    // The table level and collapsed state are no default of a paragraph;
    // the style stays as the template has it.
    Data[psTableLevel] = UndefinedAttr;
    Data[psCollapsed] = UndefinedAttr;
    TParFormat format = Data;
    format[psStyle] = UndefinedAttr;
    ChangeDefaultTemplateHook("Do you want the current paragraph settings to become the default paragraph settings?",
                              [&format](TDoc& doc) {
                                  // The lambda refers to the local format, so the hook has to run
                                  // it before MakeDefault returns. The format goes to the whole
                                  // main text of the document the hook passes in.
                                  TDocRange range;
                                  doc.GetMainTextRange(range);
                                  doc.PerformOperation(otFormatParagraphs, {nullptr, &range, &format});
                              });
}

void TParFormatForm::CopyFormat() {
    if (!Manager.ValidateEdits()) return;
    CopyParFormatToClipboard(Data, AnsiString());
    // Enables the Paste button, whose state follows the clipboard record.
    SetDataToControls();
}

void TParFormatForm::PasteFormat() {
    if (!ParFormatClipboard.HasFormat) return;
    const TParFormat& copied = ParFormatClipboard.Format;
    // Relies on the numbering of the ps... constants: slots beyond psNoLineNumbers keep the
    // dialog's own values, apart from the tab table named below.
    for (int slot = 0; slot <= psNoLineNumbers; ++slot) Data[slot] = copied[slot];
    Data[psTabTable] = copied[psTabTable];
    // Every control shows the pasted record, an edit holding a bad entry
    // too.
    for (TValidationEdit* e : Manager.Edits()) Manager.ReleaseHeldEdit(*e);
    SetDataToControls();
}

void TParFormatForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // OK with a bad entry is turned back to 0, which keeps the dialog open. Other results, such as
    // Cancel, pass without a check.
    if (ModalResult == 1 && !Manager.ValidateEdits()) ModalResult = 0;
}

bool ExecuteParFormatDialog(TDoc& doc, TParFormat& format, Byte mode, Integer helpTopic) {
    TPageParams page;
    // Defaults for the case that the caret's paragraph has no section. The dialog uses the page
    // for the limits of its edits and doesn't change it.
    InitPageParams(page);
    if (const TSection* section = doc.GetSectionOfPar(doc.Caret.Par)) page = section->PageParams;
    auto form = std::make_unique<TParFormatForm>(format, page, mode);
    form->DefaultTabWidth = doc.DefaultTabInterval;
    form->SetHelpTopic(helpTopic);
    if (form->ShowModal() != 1) return false;
    // The form edits its own record, so the caller's format changes here, after OK, and stays as
    // it was on Cancel.
    format = form->Data;
    return true;
}
