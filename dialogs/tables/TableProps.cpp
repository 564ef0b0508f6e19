// The Table Properties dialog.

#include "dialogs/tables/TableProps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "dialogs/tables/TableDialogLayout.h"
#include "dialogs/tables/DefaultTable.h"
#include "dialogs/tables/TableBorderEdit.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/editing/EditingUtilities.h"
#include "document/model/Section.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/tables/MeasureUnits.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Edits table properties in row records supplied by the caller. A control's event goes to
// ControlChange, which changes Records and then has SetDataToControls show the result in the other
// controls; filling_ keeps those writes from coming back as edits. Table, column and cell widths
// typed by the user wait in pendingEdit_ and are applied before an action that depends on the
// records or moves the selection. Record indexes count just the map rows that have a row object,
// so selected map rows are translated before use.
constexpr Integer kNoColor = static_cast<Integer>(0xFF000000u);
// Upper limit of the length edits in twips, 22 inches at 1440 twips to the inch. It is converted
// to the user's unit when an edit is set up.
constexpr Integer kMaxTwips = 31680;
// The least width the table, column and cell width edits accept in the length unit, 9 points.
// SetCellPercentWidths also leaves this much to the cells it takes room from.
constexpr Integer kMinCellWidth = 180;

// The border widths offered, in twips, with their labels.
struct TBorderWidthItem {
    Integer Twips;
    const char* Label;
};
// The second entry is the fallback: SetDataToControls preselects index 1 and ChosenBorder uses 10
// twips when nothing is selected. A change of order here has to keep those two in step.
constexpr TBorderWidthItem kBorderWidths[] = {{5, "1/4 pt"},   {10, "1/2 pt"},  {15, "3/4 pt"},
                                              {20, "1 pt"},    {30, "1 1/2 pt"}, {45, "2 1/4 pt"},
                                              {60, "3 pt"},    {90, "4 1/2 pt"}, {120, "6 pt"}};

// The masks of the four border buttons: sides removed, sides set.
struct TBorderButtonMasks {
    unsigned Remove, Set;
};
// Indexed by the button's Tag, in the order remove all, inside, outside, all. Bits 0 to 3 are the
// outside sides and bits 4 and 5 the inside lines, so the inside button removes 0x0F and sets
// 0x30.
constexpr TBorderButtonMasks kBorderButtons[] = {{0x3F, 0}, {0x0F, 0x30}, {0x30, 0x0F}, {0, 0x3F}};

// Values of several cells or rows shown as one: equal values stay,
// differing ones become mixed.
struct TCommonValue {
    // The same value stands for mixed and for nothing added, so an empty set of cells looks mixed
    // to the controls.
    Integer Value = UndefinedAttr;
    bool Any = false;
    void Add(Integer v) {
        // A mixed result stays mixed: after 10 and 20 the value is undefined, and another 20
        // differs from that and leaves it undefined.
        if (!Any) Value = v;
        else if (Value != v) Value = UndefinedAttr;
        Any = true;
    }
};

// What the dialog keeps for the program's run: the page last active on
// OK and the targets of the borders and shading (0 the cells, 1 the whole
// table).
struct TTablePropsMemory {
    int Page = 0;
    Integer BorderTarget = 0;
    Integer ShadingTarget = 0;
};

TTablePropsMemory& Remembered() {
    static TTablePropsMemory memory;
    return memory;
}

// Items are found by the number attached to them and not by position, as the cells item can be
// missing. Without a match the selection stays as it was.
void SelectTarget(TComboBox& box, Integer target) {
    for (int i = 0; i < box.Count(); ++i)
        if (static_cast<Integer>(box.Object(i)) == target) box.SetItemIndex(i);
}

}  // namespace

// Records is the caller's own vector and is changed in place. OrigRecords is a copy taken before
// the first edit; grayed check boxes go back to it, and ExecuteTablePropertiesDialog compares with
// it to find untouched rows.
TTablePropsForm::TTablePropsForm(TDoc& doc, const TTableMap& map, std::vector<TRowRecord>& records)
    : TStdDlgForm(420, 330), Doc(doc), Map(map), Records(records), OrigRecords(records) {
    SetCaption("Table Properties");
    SetHelpTopic(37630);
    PlaceDesigned(Pages, *this, 8, 8, 404, 280);
    const std::pair<TTabSheet*, const char*> pages[] = {{&TablePage, "  T&able  "},   {&RowPage, "  Ro&w  "},
                                                        {&ColumnPage, "  Col&umn  "}, {&CellPage, "  C&ell  "},
                                                        {&BordersPage, "  Bor&ders  "}, {&ShadingPage, "  Shad&ing  "}};
    for (const auto& [page, caption] : pages) {
        page->SetCaption(caption);
        Pages.AddPage(*page);
    }
    PlaceDesigned(DefBtn, *this, 8, 296, 90, 24);
    DefBtn.SetCaption("Default...");
    DefBtn.SetEnabled(!IsDefaultTableDoc(Doc));
    DefBtn.OnClick = [this](TButton&) { DefBtnClick(); };
    // Has to be known before BuildRowPage, which looks at the selected rows to decide which check
    // boxes may be grayed.
    selectedRows_ = SelectedRows();
    TPageParams page;
    Doc.GetCaretPageParams(page);
    // The room between the page margins is the base for the table width in percent. The lower
    // limit of 1 keeps margins that fill the page from giving a zero or negative divisor.
    availableWidth_ = std::max<Integer>(1, page.PageWidth - page.LeftMargin - page.RightMargin);
    BuildTablePage();
    BuildRowPage();
    BuildColumnPage();
    BuildCellPage();
    BuildBordersPage();
    BuildShadingPage();
    // The page last used; whole columns or rows selected open their page
    // instead of the table, row or column page.
    int pageIndex = std::clamp(Remembered().Page, 0, Pages.PageCount() - 1);
    const Byte kind = Doc.GetTableSelectionKind();
    if (pageIndex <= pgColumn && kind == TDoc::tskColumns) pageIndex = pgColumn;
    else if (pageIndex <= pgColumn && kind == TDoc::tskRows) pageIndex = pgRow;
    Pages.SetActivePageIndex(pageIndex);
    // A cell selection turns both target lists back to the cells. The remembered values themselves
    // are reset, so this outlasts the dialog even when it is cancelled.
    if (Doc.HasSelection() && Doc.IsCellSelection(*Doc.Selection)) Remembered().BorderTarget = Remembered().ShadingTarget = 0;
    // The targets are chosen before the first refresh, because SetDataToControls reads them to
    // decide whose borders and shading to show and which border width to preselect.
    SelectTarget(BorderCmbBx, Remembered().BorderTarget);
    SelectTarget(ShadingCmbBx, Remembered().ShadingTarget);
    SetDataToControls(nullptr);
    CenterTableDialog(*this);
}

namespace {

void PlaceLabel(TLabel& l, TWinControl& parent, const char* caption, int x, int y, int w) {
    // The label sits 3 lower than asked, so callers can pass the y of the 21-high edit or list
    // beside it and the texts line up.
    PlaceDesigned(l, parent, x, y + 3, w, 16);
    l.SetCaption(caption);
}

}  // namespace

void TTablePropsForm::Edited(TValidationEdit& edit) {
    // SetDataToControls is writing the edits at this point; its values are not the user's and must
    // not be marked as changed.
    if (filling_) return;
    // ValidateEdits checks just the edits listed here, so a value that came with the table and
    // lies out of range does not block OK until the user touches it.
    if (std::find(changedEdits_.begin(), changedEdits_.end(), &edit) == changedEdits_.end())
        changedEdits_.push_back(&edit);
    // A width changes the edges of many cells, so it is held back. Further changes in the same
    // edit keep the same pointer, and the value is read once, when the edit is applied. Going to
    // another width edit applies the first.
    if (&edit == &TableWidthEdt || &edit == &ColWidthEdt || &edit == &CellWidthEdt) {
        if (pendingEdit_ != nullptr && pendingEdit_ != &edit) ApplyPendingEdit();
        pendingEdit_ = &edit;
        return;
    }
    ControlChange(edit);
}

void TTablePropsForm::ApplyPendingEdit() {
    TValidationEdit* edit = pendingEdit_;
    if (edit == nullptr) return;
    // Cleared before the call, so that ControlChange sees nothing pending and the same width is
    // not applied a second time by the next action.
    pendingEdit_ = nullptr;
    ControlChange(*edit);
}

void TTablePropsForm::BuildTablePage() {
    AnsiString suffix;
    GetUnitSuffix(suffix);
    const auto lengthEdit = [&](TValidationEdit& e, Integer minTwips) {
        e.SetNrOfDigitsAfterSeparator(2);
        e.SetTailString(suffix);
        // Edits hold whole hundredths of the user's unit. With inches, 1440 twips are the value
        // 100, shown with two decimals as 1.00.
        e.Min = TwipsToUnitHundredths(minTwips);
        e.Max = TwipsToUnitHundredths(kMaxTwips);
        e.Loaded();
        e.OnValueChanged = [this](TValidationEdit& sender) { Edited(sender); };
        validatedEdits_.push_back(&e);
    };
    PlaceLabel(TableWidthLbl, TablePage, "Table wid&th:", 10, 12, 110);
    PlaceDesigned(TableWidthEdt, TablePage, 124, 12, 90, 21);
    lengthEdit(TableWidthEdt, kMinCellWidth);
    PlaceDesigned(TableWidthCmbBx, TablePage, 222, 12, 120, 21);
    AnsiString unitName;
    GetUnitName(unitName);
    // The items of all three width lists are added here, although the column and cell lists are
    // placed by their own pages later. Index 0 is percent and index 1 the unit; ControlChange and
    // the refresh rely on that order.
    for (TComboBox* box : {&TableWidthCmbBx, &ColWidthCmbBx, &CellWidthCmbBx}) {
        box->Style = TComboBoxStyle::csDropDownList;
        box->AddItem("Percent");
        box->AddItem(unitName);
        box->OnChange = [this](TComboBox& sender) { ControlChange(sender); };
    }

    PlaceDesigned(AlignGrpBx, TablePage, 8, 44, 380, 76);
    AlignGrpBx.SetCaption("Alignment");
    const std::pair<TRadioButton*, const char*> aligns[] = {
        {&TableLAlignRadBtn, "&Left"}, {&TableCAlignRadBtn, "&Center"}, {&TableRAlignRadBtn, "&Right"}};
    int x = 20;
    for (const auto& [radio, caption] : aligns) {
        PlaceDesigned(*radio, TablePage, x, 64, 90, 18);
        radio->SetCaption(caption);
        radio->SetGroup(&tableAlignGroup_);
        tableAlignGroup_.push_back(radio);
        radio->OnClick = [this](TCheckBox& sender) {
            // The button that loses its mark may report a click too; acting on the checked one
            // alone gives a single change of alignment.
            if (sender.Checked()) ControlChange(sender);
        };
        x += 100;
    }
    PlaceLabel(LeftIndentLbl, TablePage, "I&ndent from left:", 20, 90, 110);
    PlaceDesigned(LeftIndentEdt, TablePage, 134, 90, 90, 21);
    lengthEdit(LeftIndentEdt, 0);
    // A table may start left of the text margin, so the lower limit set by lengthEdit is replaced
    // by the negative of the upper one.
    LeftIndentEdt.Min = -LeftIndentEdt.Max;

    PlaceDesigned(MarginsGrpBx, TablePage, 8, 130, 380, 80);
    MarginsGrpBx.SetCaption("Default cell margins");
    const std::tuple<TLabel*, TValidationEdit*, const char*, int, int> margins[] = {
        {&DefLMarginLbl, &DefLMarginEdt, "Le&ft:", 20, 150},  {&DefTMarginLbl, &DefTMarginEdt, "T&op:", 200, 150},
        {&DefRMarginLbl, &DefRMarginEdt, "Ri&ght:", 20, 178}, {&DefBMarginLbl, &DefBMarginEdt, "&Bottom:", 200, 178}};
    for (const auto& [label, edit, caption, mx, my] : margins) {
        PlaceLabel(*label, TablePage, caption, mx, my, 60);
        PlaceDesigned(*edit, TablePage, mx + 64, my, 90, 21);
        lengthEdit(*edit, 0);
    }
}

void TTablePropsForm::BuildRowPage() {
    PlaceDesigned(RowLbl, RowPage, 10, 12, 200, 16);
    PlaceDesigned(PrevRowBtn, RowPage, 210, 8, 86, 24);
    PrevRowBtn.SetCaption("<< &Previous");
    PlaceDesigned(NextRowBtn, RowPage, 302, 8, 86, 24);
    NextRowBtn.SetCaption("&Next >>");
    PrevRowBtn.OnClick = [this](TButton&) { MoveToRow(false); };
    NextRowBtn.OnClick = [this](TButton&) { MoveToRow(true); };
    PlaceDesigned(RowHeightChkBx, RowPage, 10, 48, 120, 18);
    RowHeightChkBx.SetCaption("Specify &height:");
    RowHeightChkBx.OnClick = [this](TCheckBox& sender) { ControlChange(sender); };
    PlaceDesigned(RowHeightCmbBx, RowPage, 134, 46, 90, 21);
    RowHeightCmbBx.Style = TComboBoxStyle::csDropDownList;
    // The order matters: ControlChange reads index 1 as an exact height and stores it as a
    // negative number, and index 0 as a minimum height, stored as a positive one.
    RowHeightCmbBx.AddItem("at least");
    RowHeightCmbBx.AddItem("exactly");
    RowHeightCmbBx.OnChange = [this](TComboBox& sender) { ControlChange(sender); };
    PlaceDesigned(RowHeightEdt, RowPage, 232, 46, 90, 21);
    AnsiString suffix;
    GetUnitSuffix(suffix);
    RowHeightEdt.SetNrOfDigitsAfterSeparator(2);
    RowHeightEdt.SetTailString(suffix);
    RowHeightEdt.Min = 0;
    RowHeightEdt.Max = TwipsToUnitHundredths(kMaxTwips);
    RowHeightEdt.Loaded();
    RowHeightEdt.OnValueChanged = [this](TValidationEdit& sender) { Edited(sender); };
    validatedEdits_.push_back(&RowHeightEdt);
    PlaceDesigned(CantSplitChkBx, RowPage, 10, 84, 360, 18);
    // The caption says the opposite of the stored field: a ticked box means KeepTogether is false.
    // ControlChange and showFlag both turn the value round.
    CantSplitChkBx.SetCaption("Allow row to &break across pages");
    PlaceDesigned(HeaderRowChkBx, RowPage, 10, 110, 360, 18);
    HeaderRowChkBx.SetCaption("&Repeat as header row at the top of each page");
    for (TCheckBox* box : {&CantSplitChkBx, &HeaderRowChkBx})
        box->OnClick = [this](TCheckBox& sender) { ControlChange(sender); };
    // Grayed only where the rows came with different values.
    TCommonValue height, split, header;
    // The original records are used, not the edited ones, because the grayed state stands for each
    // row's original value and ControlChange puts exactly that back.
    for (Integer r : selectedRows_) {
        height.Add(OrigRecords[r].Height);
        split.Add(OrigRecords[r].KeepTogether);
        header.Add(OrigRecords[r].HeaderRow);
    }
    RowHeightChkBx.AllowGrayed = height.Value == UndefinedAttr;
    CantSplitChkBx.AllowGrayed = split.Value == UndefinedAttr;
    HeaderRowChkBx.AllowGrayed = header.Value == UndefinedAttr;
}

void TTablePropsForm::BuildColumnPage() {
    PlaceDesigned(ColLbl, ColumnPage, 10, 12, 200, 16);
    PlaceDesigned(PrevColBtn, ColumnPage, 210, 8, 86, 24);
    PrevColBtn.SetCaption("<< &Previous");
    PlaceDesigned(NextColBtn, ColumnPage, 302, 8, 86, 24);
    NextColBtn.SetCaption("&Next >>");
    PrevColBtn.OnClick = [this](TButton&) { MoveToColumn(false); };
    NextColBtn.OnClick = [this](TButton&) { MoveToColumn(true); };
    PlaceLabel(ColWidthLbl, ColumnPage, "Column wid&th:", 10, 44, 110);
    PlaceDesigned(ColWidthEdt, ColumnPage, 124, 44, 90, 21);
    PlaceDesigned(ColWidthCmbBx, ColumnPage, 222, 44, 120, 21);
    AnsiString suffix;
    GetUnitSuffix(suffix);
    // The cell width edit is set up here together with the column width edit; BuildCellPage just
    // places it. Both begin in the length unit, and ShowWidthUnit changes them to percent where
    // the cells ask for it.
    for (TValidationEdit* e : {&ColWidthEdt, &CellWidthEdt}) {
        e->SetNrOfDigitsAfterSeparator(2);
        e->SetTailString(suffix);
        e->Min = TwipsToUnitHundredths(kMinCellWidth);
        e->Max = TwipsToUnitHundredths(kMaxTwips);
        e->Loaded();
        e->OnValueChanged = [this](TValidationEdit& sender) { Edited(sender); };
        validatedEdits_.push_back(e);
    }
}

void TTablePropsForm::BuildCellPage() {
    PlaceLabel(CellWidthLbl, CellPage, "Cell wid&th:", 10, 12, 110);
    PlaceDesigned(CellWidthEdt, CellPage, 124, 12, 90, 21);
    PlaceDesigned(CellWidthCmbBx, CellPage, 222, 12, 120, 21);
    PlaceDesigned(VAlignGrpBx, CellPage, 8, 44, 380, 50);
    VAlignGrpBx.SetCaption("Vertical alignment");
    const std::pair<TRadioButton*, const char*> aligns[] = {
        {&CellTAlignRadBtn, "To&p"}, {&CellCAlignRadBtn, "&Center"}, {&CellBAlignRadBtn, "&Bottom"}};
    int x = 20;
    for (const auto& [radio, caption] : aligns) {
        PlaceDesigned(*radio, CellPage, x, 66, 90, 18);
        radio->SetCaption(caption);
        radio->SetGroup(&cellAlignGroup_);
        cellAlignGroup_.push_back(radio);
        radio->OnClick = [this](TCheckBox& sender) {
            if (sender.Checked()) ControlChange(sender);
        };
        x += 100;
    }
    PlaceDesigned(SameAsTableChkBx, CellPage, 10, 106, 300, 18);
    SameAsTableChkBx.SetCaption("&Same as the whole table");
    SameAsTableChkBx.OnClick = [this](TCheckBox& sender) { ControlChange(sender); };
    AnsiString suffix;
    GetUnitSuffix(suffix);
    const std::tuple<TLabel*, TValidationEdit*, const char*, int, int> margins[] = {
        {&CellLMarginLbl, &CellLMarginEdt, "Le&ft:", 20, 132},  {&CellTMarginLbl, &CellTMarginEdt, "T&op:", 200, 132},
        {&CellRMarginLbl, &CellRMarginEdt, "Ri&ght:", 20, 160}, {&CellBMarginLbl, &CellBMarginEdt, "Botto&m:", 200, 160}};
    for (const auto& [label, edit, caption, mx, my] : margins) {
        PlaceLabel(*label, CellPage, caption, mx, my, 60);
        PlaceDesigned(*edit, CellPage, mx + 64, my, 90, 21);
        edit->SetNrOfDigitsAfterSeparator(2);
        edit->SetTailString(suffix);
        edit->Min = 0;
        edit->Max = TwipsToUnitHundredths(kMaxTwips);
        edit->Loaded();
        edit->OnValueChanged = [this](TValidationEdit& sender) { Edited(sender); };
        validatedEdits_.push_back(edit);
    }
    TCommonValue sameAsTable;
    // As on the row page, the third state is offered only if the cells came with different
    // answers, some with padding of their own and some without.
    for (const TCellRef& c : TargetCells(false))
        sameAsTable.Add(!OrigRecords[c.Row].Cells[c.Cell].HasOwnPadding());
    SameAsTableChkBx.AllowGrayed = sameAsTable.Value == UndefinedAttr;
}

void TTablePropsForm::SetUpColorPal(TColorPal& pal, const char* special) {
    // The special entry has the same colour value for borders and shading; only its caption
    // differs, "Auto" in one and "(None)" in the other.
    pal.SpecialColors[0] = static_cast<LongWord>(kNoColor);
    pal.SpecialCaptions[0] = special;
    pal.SpecialSwatches[0] = kColorPalNoSwatch;
    pal.SelectedColor = static_cast<LongWord>(kNoColor);
}

// Up to 49 colours are shown as a palette on the page itself; from 50 on the drop-down list takes
// its place.
bool TTablePropsForm::ShadingPaletteInline() const { return ProgramPalette().size() < 50; }

LongWord TTablePropsForm::ChosenShading() const {
    // Both palettes exist all the time, so the choice has to be read from the one in use; the
    // other may hold an old colour.
    return ShadingPaletteInline() ? ShadingColorPal.SelectedColor : ShadingColorCmbBx.Palette().SelectedColor;
}

void TTablePropsForm::ShowShading(Integer color) {
    const bool inline_ = ShadingPaletteInline();
    // The palette can be changed while the dialog is open and may cross the limit of 50 colours,
    // so the choice of control is checked at each call. Placement, label and focus target are
    // touched only when it really changes.
    if (ShadingColorPal.Visible() != inline_ || ShadingColorCmbBx.Visible() == inline_) {
        ShadingColorPal.SetVisible(inline_);
        ShadingColorCmbBx.SetVisible(!inline_);
        if (inline_) PlaceLabel(ShadingColorLbl, ShadingPage, "&Color:", 176, 10, 150);
        else PlaceLabel(ShadingColorLbl, ShadingPage, "&Color:", 10, 60, 150);
        ShadingColorLbl.FocusControl = inline_ ? static_cast<TWinControl*>(&ShadingColorPal) : &ShadingColorCmbBx;
    }
    if (!inline_) {
        ShowColor(ShadingColorCmbBx, color);
        return;
    }
    // A colour the palette offers, or none, only moves the pressed mark;
    // another one needs the custom swatch laid out.
    const LongWord shown = static_cast<LongWord>(color);
    const std::vector<LongWord>& palette = ProgramPalette();
    const bool offered = shown == kColorPalMixed || std::find(palette.begin(), palette.end(), shown) != palette.end();
    ShadingColorPal.SelectedColor = shown;
    // If the layout still has a custom swatch from an earlier colour, the buttons are rebuilt even
    // for an offered colour, so that the old swatch goes away.
    if (offered && !ShadingColorPal.Layout().HasCustom) ShadingColorPal.Invalidate();
    else ShadingColorPal.RebuildButtons();
}

void TTablePropsForm::ShowColor(TColorPalComboBox& box, Integer color) {
    box.Palette().SelectedColor = static_cast<LongWord>(color);
    box.ColorChanged();
}

void TTablePropsForm::BuildBordersPage() {
    PlaceLabel(BorderLbl, BordersPage, "&Modify borders of:", 10, 10, 150);
    PlaceDesigned(BorderCmbBx, BordersPage, 10, 30, 150, 21);
    PlaceLabel(BorderWidthLbl, BordersPage, "Border wid&th to apply:", 10, 60, 150);
    PlaceDesigned(BorderWidthCmbBx, BordersPage, 10, 80, 150, 21);
    PlaceLabel(BorderColorLbl, BordersPage, "Border &color to apply:", 10, 110, 150);
    PlaceDesigned(BorderColorCmbBx, BordersPage, 10, 130, 150, 21);
    PlaceLabel(BorderPreviewLbl, BordersPage, "Click below to apply borders:", 176, 10, 210);
    PlaceDesigned(BorderPaintBox, BordersPage, 176, 30, 210, 160);
    BorderCmbBx.Style = TComboBoxStyle::csDropDownList;
    BorderCmbBx.OnChange = [this](TComboBox& sender) { ControlChange(sender); };
    BorderWidthCmbBx.Style = TComboBoxStyle::csDropDownList;
    // Each item carries its width in twips as its attached number; drawing, ChosenBorder and the
    // width lookups read that number and not the label.
    for (const TBorderWidthItem& item : kBorderWidths) BorderWidthCmbBx.AddItem(item.Label, item.Twips);
    BorderWidthCmbBx.DropDownCount = 9;
    // Each width as its label, right-aligned in a column as wide as the
    // widest, then a bar of that width in the item's text colour.
    BorderWidthCmbBx.OnDrawItem = [](TComboBox& sender, HDC dc, int index, const RECT& rect, bool) {
        int column = 0;
        SIZE size{};
        for (const TBorderWidthItem& item : kBorderWidths) {
            GetTextExtentPoint32(dc, item.Label, static_cast<int>(std::strlen(item.Label)), size);
            column = std::max(column, static_cast<int>(size.cx));
        }
        const AnsiString& text = sender.Item(index);
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), size);
        const int mid = (rect.top + rect.bottom) / 2;
        TextOut(dc, rect.left + 5 + column - static_cast<int>(size.cx), mid - static_cast<int>(size.cy) / 2,
                text.c_str(), static_cast<int>(text.size()));
        // Thin widths could come to zero pixels, so the bar has at least one. A thickness of 3 is
        // drawn from mid - 1 to mid + 2.
        const int thickness = std::max(1, TwipsToPixels(static_cast<Integer>(sender.Object(index))));
        const RECT bar{rect.left + 5 + column + 15, mid - thickness / 2, rect.right - 5, mid - thickness / 2 + thickness};
        FillRectColor(dc, bar, GetTextColor(dc));
    };
    SetUpColorPal(BorderColorCmbBx.Palette(), "Auto");
    BorderPaintBox.OnSideClick = [this](TBorderPreview&, int side, Cardinal heldMs) { SideClicked(side, heldMs); };
    BorderPaintBox.OnHoverChange = [this](TBorderPreview& sender, int side) {
        // Moving over the preview ends the wait of a typed width, so the preview and its hint are
        // read after the records have caught up.
        ApplyPendingEdit();
        // NoSide is no index into the six sides, so it must be sorted out before the lookup.
        sender.Hint = side == TBorderPreview::NoSide ? AnsiString()
                                                     : BorderHintText(sender.Sides()[static_cast<std::size_t>(side)]);
    };
    BorderPaintBox.OnContextMenu = [this](TBorderPreview&, POINT screen) { BorderMenu(screen); };
    // Four square buttons in a row under the preview, every other place
    // of seven.
    const std::pair<TBorderButton*, const char*> buttons[] = {{&RemoveAllBtn, "Remove all borders"},
                                                              {&SetInsideBtn, "Set inside borders"},
                                                              {&SetOutsideBtn, "Set outside borders"},
                                                              {&SetAllBtn, "Set all borders"}};
    // Seven places of 25 take 175 of the 210 wide preview, which leaves 17 in front. The buttons
    // start at 176 + 17 = 193 and follow at steps of 50: 243, 293 and 343, at a top of 200.
    constexpr int kPreviewLeft = 176, kPreviewWidth = 210, kButtonTop = 30 + 160 + 10, kButton = 25;
    int tag = 0;
    for (const auto& [button, hint] : buttons) {
        PlaceDesigned(*button, BordersPage, kPreviewLeft + (kPreviewWidth - 7 * kButton) / 2 + 2 * tag * kButton,
                      kButtonTop, kButton, kButton);
        button->Hint = hint;
        // The tag is the index into kBorderButtons, so the buttons above must be listed in the
        // order of those masks.
        button->Tag = tag++;
        button->OnClick = [this](TButton& sender) { ApplyBorderButton(sender.Tag); };
    }
}

void TTablePropsForm::BuildShadingPage() {
    PlaceLabel(ShadingLbl, ShadingPage, "&Modify shading of:", 10, 10, 150);
    PlaceDesigned(ShadingCmbBx, ShadingPage, 10, 30, 150, 21);
    ShadingCmbBx.Style = TComboBoxStyle::csDropDownList;
    ShadingCmbBx.OnChange = [this](TComboBox& sender) { ControlChange(sender); };
    // The combo under the target list; the palette, taller, beside it.
    PlaceDesigned(ShadingColorCmbBx, ShadingPage, 10, 80, 150, 21);
    PlaceDesigned(ShadingColorPal, ShadingPage, 176, 30, 182, 180);
    TColorPal* const palettes[] = {&ShadingColorPal, &ShadingColorCmbBx.Palette()};
    for (TColorPal* pal : palettes) {
        SetUpColorPal(*pal, "(None)");
        // A palette changed in either shows in both.
        pal->OnPaletteChanged = [this](TColorPal&) {
            // Both palettes are rebuilt, and the full refresh then lets ShowShading decide anew
            // whether the page shows the palette or the list.
            ShadingColorPal.RebuildButtons();
            ShadingColorCmbBx.Palette().RebuildButtons();
            SetDataToControls(nullptr);
        };
    }
    ShadingColorCmbBx.OnChange = [this](TComboBox& sender) { ControlChange(sender); };
    ShadingColorPal.OnSelect = [this](TColorPal& sender) { ControlChange(sender); };
    ShadingColorPal.RebuildButtons();
    // The cells item first (its text set by the refresh), then the table.
    for (TComboBox* box : {&BorderCmbBx, &ShadingCmbBx}) {
        // The attached numbers 0 and 1 are what the code compares; the caption is replaced and the
        // cells item may be dropped by SetDataToControls.
        box->AddItem("current cell", 0);
        box->AddItem("whole table", 1);
        box->SetItemIndex(0);
    }
}

std::vector<Integer> TTablePropsForm::SelectedRows() const {
    std::vector<Integer> rows;
    Integer record = 0;
    const std::vector<Integer> touched = ::SelectedRows(Doc, Map);
    for (Integer r = 0; r < static_cast<Integer>(Map.Rows.size()); ++r) {
        // Map rows without a row object have no record and are not counted. If map row 1 is such a
        // row, a selected map row 2 is reported as record 1.
        if (!Map.Rows[r].Row) continue;
        if (std::find(touched.begin(), touched.end(), r) != touched.end()) rows.push_back(record);
        ++record;
    }
    return rows;
}

std::vector<TCellRef> TTablePropsForm::TargetCells(bool wholeTable) const {
    std::vector<TCellRef> cells;
    if (!wholeTable) {
        std::vector<Integer> recordOf(Map.Rows.size(), -1);
        Integer record = 0;
        // Translates map row indexes into record indexes; rows without a row object keep -1 and
        // their cells are passed over below.
        for (std::size_t r = 0; r < Map.Rows.size(); ++r)
            if (Map.Rows[r].Row) recordOf[r] = record++;
        for (const TCellRef& c : SelectedCells(Doc, Map)) {
            const Integer r = recordOf[static_cast<std::size_t>(c.Row)];
            if (r >= 0 && r < static_cast<Integer>(Records.size()) && c.Cell < Records[r].UsedCells())
                cells.push_back({r, c.Cell});
        }
    }
    // The whole table, and a selection that contains no usable cell, both end here with the
    // complete list. Callers therefore get at least one cell as long as the table has one.
    if (cells.empty()) cells = AllTableCells(Records);
    return cells;
}

std::vector<TCellRef> TTablePropsForm::ColumnCells() const {
    std::vector<TCellRef> cells;
    const std::vector<TCellRef> targets = TargetCells(false);
    for (const TCellRef& c : AllTableCells(Records)) {
        const TRowRecord& row = Records[c.Row];
        for (const TCellRef& t : targets) {
            const TRowRecord& trow = Records[t.Row];
            // Both edges must match a target cell. A cell that spans two columns is not part of
            // either one, and a target that spans two columns finds just cells of the same extent.
            if (IsWithinTolerance(row.CellLeft(c.Cell), trow.CellLeft(t.Cell)) &&
                IsWithinTolerance(row.Cells[c.Cell].Right, trow.Cells[t.Cell].Right)) {
                cells.push_back(c);
                // One match is enough; without the break a cell would be listed once for each
                // target in its column and be resized again for each.
                break;
            }
        }
    }
    return cells;
}

std::vector<std::pair<Integer, Integer>> TTablePropsForm::ColumnGrid() const {
    std::vector<std::pair<Integer, Integer>> grid;
    for (const TCellRef& c : AllTableCells(Records)) {
        const TRowRecord& row = Records[c.Row];
        const std::pair<Integer, Integer> extent{row.CellLeft(c.Cell), row.Cells[c.Cell].Right};
        const bool known = std::any_of(grid.begin(), grid.end(), [&](const std::pair<Integer, Integer>& g) {
            return IsWithinTolerance(g.first, extent.first) && IsWithinTolerance(g.second, extent.second);
        });
        // A column is a distinct pair of left and right edges, not a position in the row. Cells
        // 0-1000 and 1000-2000 in one row and 0-2000 in another give three columns, sorted as
        // 0-1000, 0-2000, 1000-2000.
        if (!known) grid.push_back(extent);
    }
    std::sort(grid.begin(), grid.end());
    return grid;
}

std::vector<Integer> TTablePropsForm::SelectedColumns() const {
    const std::vector<std::pair<Integer, Integer>> grid = ColumnGrid();
    std::vector<Integer> columns;
    for (const TCellRef& t : TargetCells(false)) {
        const TRowRecord& row = Records[t.Row];
        for (std::size_t g = 0; g < grid.size(); ++g)
            if (IsWithinTolerance(grid[g].first, row.CellLeft(t.Cell)) && IsWithinTolerance(grid[g].second, row.Cells[t.Cell].Right))
                columns.push_back(static_cast<Integer>(g));
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    // The list is never empty, so callers can take its front and back without a test.
    if (columns.empty()) columns.push_back(0);
    return columns;
}

void TTablePropsForm::MoveToColumn(bool next) {
    // The waiting width belongs to the columns selected now; applied after the move it would
    // resize the new ones.
    ApplyPendingEdit();
    const std::vector<std::pair<Integer, Integer>> grid = ColumnGrid();
    if (grid.size() < 2 || Map.Rows.empty()) return;
    const std::vector<Integer> selected = SelectedColumns();
    const Integer count = static_cast<Integer>(grid.size());
    // The step wraps round. With 3 columns, next from index 2 gives 3 % 3 = 0, and previous from
    // index 0 gives (0 + 3 - 1) % 3 = 2. Going on starts from the last selected column, going back
    // from the first.
    const Integer column = next ? (selected.back() + 1) % count : (selected.front() + count - 1) % count;
    const auto& [left, right] = grid[static_cast<std::size_t>(column)];
    TCompoundFragment* cells =
        Doc.GetColumnCells(Map.Range, Map.Rows.front().Row, left, right, Map.Rows.back().Row);
    if (!cells->IsEmpty()) {
        // The document's real selection is moved, since TargetCells reads it from there. The
        // fragment is copied into the selection and released below whether or not it held cells.
        Doc.Selection->Assign(*cells);
        Doc.NormalizeFragment(*Doc.Selection);
        Doc.MoveCaretToSelectionStart();
        Doc.SelectionChanged();
        Doc.InvalidateWindow();
    }
    ReleaseCompoundFragment(cells);
    // The selected rows are cached and have to be read again before the refresh, which takes the
    // row page from them.
    selectedRows_ = SelectedRows();
    SetDataToControls(nullptr);
}

Integer TTablePropsForm::TableLeft() const {
    Integer left = 0;
    bool first = true;
    for (const TRowRecord& r : Records) {
        // Rows may start at different places, so the table starts at the leftmost one. The first
        // row is taken as it is, because comparing with 0 would hide a positive indent.
        left = first ? r.Left : std::min(left, r.Left);
        first = false;
    }
    return left;
}

Integer TTablePropsForm::TableWidth() const {
    const Integer left = TableLeft();
    Integer width = 0;
    // Measured from the table's left edge, not the row's own. Rows from 0 to 5000 and from 500 to
    // 6000 give a width of 6000.
    for (const TRowRecord& r : Records)
        if (r.UsedCells() > 0) width = std::max(width, r.Cells[r.UsedCells() - 1].Right - left);
    return width;
}

void TTablePropsForm::ShowTwips(TValidationEdit& edit, Integer twips, TControl* sender) {
    // The edit the change came from is left alone, so the user's text is not rewritten while
    // typing.
    if (&edit == sender) return;
    if (twips == UndefinedAttr) edit.SetEmpty(true);
    else edit.SetValue(TwipsToUnitHundredths(twips));
}

bool TTablePropsForm::TwipsOf(TValidationEdit& edit, Integer& twips) const {
    // An empty edit stands for mixed or no value. The caller's variable stays unchanged then, and
    // callers skip the change.
    if (edit.Empty() || !edit.IsValueValid()) return false;
    twips = UnitHundredthsToTwips(edit.Value());
    return true;
}

void TTablePropsForm::ScaleTable(Integer newWidth) {
    const Integer left = TableLeft();
    const Integer width = TableWidth();
    // A table without width has no proportions to keep, and a target of zero or less would fold
    // its cells together, so both leave the records alone.
    if (width <= 0 || newWidth <= 0) return;
    const auto scale = [&](Integer x) {
        // Edges are scaled, not widths, so edges that matched in different rows still match after
        // rounding. From 3000 to 2000, edges at 1000, 2000 and 3000 go to 667, 1333 and 2000. The
        // double keeps the product from overflowing.
        const double scaled = static_cast<double>(x - left) * newWidth / width;
        return left + static_cast<Integer>(std::nearbyint(scaled));
    };
    for (TRowRecord& r : Records) {
        r.Left = scale(r.Left);
        for (Integer c = 0; c < r.UsedCells(); ++c) r.Cells[c].Right = scale(r.Cells[c].Right);
    }
}

void TTablePropsForm::SetCellWidths(const std::vector<TCellRef>& cells, Integer width) {
    // Row by row, left to right: each affected cell takes the width, the
    // cells after it move along.
    for (const TCellRef& c : cells) {
        TRowRecord& row = Records[c.Row];
        // The width is measured after earlier moves. With right edges 1000, 2000, 3000 and the
        // first two cells set to 1500, the edges go to 1500, 2500, 3500 and then to 1500, 3000,
        // 4000. The row grows and nothing is taken from other cells.
        const Integer delta = width - (row.Cells[c.Cell].Right - row.CellLeft(c.Cell));
        for (Integer k = c.Cell; k < row.UsedCells(); ++k) row.Cells[k].Right += delta;
    }
}

void TTablePropsForm::SetCellPercentWidths(const std::vector<TCellRef>& cells, Integer tenths) {
    // Read once before the first change, so the rows share one base for the percentage even when
    // resizing changes the table's width.
    const Integer tableWidth = TableWidth();
    std::vector<Integer> rows;
    for (const TCellRef& c : cells)
        if (std::find(rows.begin(), rows.end(), c.Row) == rows.end()) rows.push_back(c.Row);
    for (Integer r : rows) {
        TRowRecord& row = Records[r];
        const Integer count = row.UsedCells();
        if (count == 0) continue;
        std::vector<bool> affected(static_cast<std::size_t>(count), false);
        for (const TCellRef& c : cells)
            if (c.Row == r && c.Cell < count) affected[static_cast<std::size_t>(c.Cell)] = true;
        const Integer affectedCount = static_cast<Integer>(std::count(affected.begin(), affected.end(), true));
        const Integer others = count - affectedCount;
        const Integer rowWidth = row.Cells[count - 1].Right - row.Left;
        const auto width = [&](Integer k) { return row.Cells[k].Right - row.CellLeft(k); };
        // The cell and every cell after it move by delta.
        const auto grow = [&](Integer k, Integer delta) {
            // Moving the right edges from one cell on changes the width of that cell alone; the
            // cells behind it shift and keep theirs.
            for (Integer j = k; j < count; ++j) row.Cells[j].Right += delta;
        };
        // The affected cells get their share of the table width, but no more than the row can give
        // with the minimum left to each other cell. In a 6000 wide row of three, one cell at 500
        // tenths gets min(3000, 6000 - 360) = 3000.
        const Integer total =
            std::min(MulDiv(tableWidth, affectedCount * tenths, 1000), rowWidth - kMinCellWidth * others);
        // The callers pass cells that exist in their rows, so at least one cell is affected and
        // the division is defined.
        const Integer target = total / affectedCount;
        for (Integer i = 0; i < count; ++i) {
            if (!affected[static_cast<std::size_t>(i)]) continue;
            const Integer d = target - width(i);
            if (d == 0) continue;
            grow(i, d);
            if (d < 0) {
                // The nearest unaffected cell to the right takes the room,
                // else the nearest one to the left.
                Integer k = i + 1;
                while (k < count && affected[static_cast<std::size_t>(k)]) ++k;
                if (k == count)
                    for (k = i - 1; k >= 0 && affected[static_cast<std::size_t>(k)]; --k) {}
                // The room goes to one cell, so the row keeps its width. If the entire row is
                // affected, k ends at -1, no cell takes the room and the row gets shorter.
                if (k >= 0) grow(k, -d);
                continue;
            }
            // The unaffected cells give the room, those to the right first,
            // nearest first, each keeping the minimum width.
            Integer missing = d;
            const auto take = [&](Integer k) {
                if (missing <= 0 || affected[static_cast<std::size_t>(k)]) return;
                // A cell already at or under the minimum gives nothing. With cells of 2000 each
                // and the middle one growing to 3000, the right cell gives min(1000, 1820) = 1000
                // and the left one is not touched.
                const Integer share = std::min(missing, std::max<Integer>(0, width(k) - kMinCellWidth));
                grow(k, -share);
                missing -= share;
            };
            for (Integer k = i + 1; k < count; ++k) take(k);
            for (Integer k = i - 1; k >= 0; --k) take(k);
        }
    }
}

void TTablePropsForm::MoveToRow(bool next) {
    // As with columns, a waiting width has to reach the old selection before it moves.
    ApplyPendingEdit();
    if (Records.size() < 2 || selectedRows_.empty()) return;
    const Integer count = static_cast<Integer>(Records.size());
    const Integer row = next ? (selectedRows_.back() + 1) % count : (selectedRows_.front() + count - 1) % count;
    Integer record = 0;
    for (const TTableMapRow& r : Map.Rows) {
        if (!r.Row) continue;
        // The counter goes up only for rows that have a record, which turns the record index back
        // into a map row.
        if (record++ != row) continue;
        // Selects from the start of the row's first paragraph to the end of its last, so the whole
        // row counts as selected when the rows are read again below.
        Doc.Select(r.First, 0, r.End, Doc.GetParLength(r.End), 0);
        Doc.MoveCaretToSelectionStart();
        Doc.SelectionChanged();
        break;
    }
    selectedRows_ = SelectedRows();
    SetDataToControls(nullptr);
}

TTableBorder TTablePropsForm::ChosenBorder() const {
    // Without a selected width the border gets 10 twips, and a mixed colour, which is no colour to
    // draw with, becomes automatic.
    const int w = BorderWidthCmbBx.ItemIndex();
    const LongWord c = BorderColorCmbBx.Palette().SelectedColor;
    return TTableBorder{w >= 0 ? static_cast<Integer>(BorderWidthCmbBx.Object(w)) : 10, BorderStyleSingle,
                        c != kColorPalMixed ? static_cast<Integer>(c) : kNoColor};
}

void TTablePropsForm::ApplyBorderButton(int tag) {
    ApplyPendingEdit();
    const TBorderButtonMasks& masks = kBorderButtons[tag];
    // A list without a selection is read at its first item, so the lookup does not use index -1.
    const bool whole = static_cast<Integer>(BorderCmbBx.Object(std::max(0, BorderCmbBx.ItemIndex()))) == 1;
    ApplyCellBorders(Records, TargetCells(whole), whole, masks.Remove, masks.Set, ChosenBorder(), nullptr);
    // Passing the preview as the sender makes this a partial refresh: indent and default margins,
    // which borders do not affect, are not rewritten.
    SetDataToControls(&BorderPaintBox);
}

void TTablePropsForm::SideClicked(int side, Cardinal heldMs) {
    ApplyPendingEdit();
    const bool whole = static_cast<Integer>(BorderCmbBx.Object(std::max(0, BorderCmbBx.ItemIndex()))) == 1;
    const std::vector<TCellRef> targets = TargetCells(whole);
    const std::array<TTableBorder, 6> sides = BlockSideBorders(Records, targets);
    const TTableBorder& shown = sides[static_cast<std::size_t>(side)];
    // Holding the button for more than a second picks the side's border up instead of changing it:
    // its width, if the list offers it, and its colour become the ones to apply.
    if (heldMs > 1000) {
        // Styles 1 to 254 are real borders; mixed and unset are negative and 255 is no border, so
        // those have nothing to pick up.
        if (shown.Style < 1 || shown.Style > 254) return;
        for (int i = 0; i < BorderWidthCmbBx.Count(); ++i)
            if (static_cast<Integer>(BorderWidthCmbBx.Object(i)) == shown.Width) BorderWidthCmbBx.SetItemIndex(i);
        ShowColor(BorderColorCmbBx, shown.Color);
        return;
    }
    const TTableBorder chosen = ChosenBorder();
    // A short click works as a switch. If the side already shows exactly the chosen border, its
    // bit goes into the remove mask, otherwise into the set mask; a mixed side is therefore set
    // first and removed by the next click.
    const bool same = shown.Style == BorderStyleSingle && shown.Width == chosen.Width && shown.Color == chosen.Color;
    const unsigned bit = 1u << side;
    ApplyCellBorders(Records, targets, whole, same ? bit : 0, same ? 0 : bit, chosen, nullptr);
    SetDataToControls(&BorderPaintBox);
}

void TTablePropsForm::PasteBorders(unsigned sides) {
    ApplyPendingEdit();
    const bool whole = static_cast<Integer>(BorderCmbBx.Object(std::max(0, BorderCmbBx.ItemIndex()))) == 1;
    // The values come from the clipboard's sides, and sides that are unset or mixed there are
    // passed over by ApplyCellBorders.
    ApplyCellBorders(Records, TargetCells(whole), whole, 0, sides, ChosenBorder(), &BorderClipboard().Sides);
    SetDataToControls(&BorderPaintBox);
}

void TTablePropsForm::BorderMenu(POINT screen) {
    TBorderClipboard& clipboard = BorderClipboard();
    const int side = BorderPaintBox.HoveredSide();
    const bool hovered = side != TBorderPreview::NoSide;
    const std::array<TTableBorder, 6>& sides = BorderPaintBox.Sides();
    bool anyCopied = false;
    // A block can be copied when its sides are all mixed or unset; pasting that would change
    // nothing, so the command is then disabled.
    for (const TTableBorder& b : clipboard.Sides) anyCopied = anyCopied || b.Style >= 0;
    TPopupMenu menu;
    const auto add = [&](const char* caption, bool enabled, std::function<void()> action) {
        auto item = std::make_unique<TMenuItem>();
        item->Caption = caption;
        item->Enabled = enabled;
        if (action) item->OnClick = [action](TMenuItem&) { action(); };
        menu.Items().Add(std::move(item));
    };
    // Side 0 is looked up when no side is under the pointer, just to keep the index valid. A side
    // without a border has a style of 255 and can be copied too, which makes it possible to paste
    // "no border".
    add("Copy Border", hovered && sides[static_cast<std::size_t>(hovered ? side : 0)].Style >= 0, [&] {
        // A single border is kept in slot 0 whichever side it came from, and All tells the two
        // kinds of content apart, so that one paste command at a time is offered.
        clipboard.Sides[0] = sides[static_cast<std::size_t>(side)];
        clipboard.All = false;
    });
    add("Copy All Borders", true, [&] {
        clipboard.Sides = sides;
        clipboard.All = true;
    });
    add("-", true, nullptr);
    add("Paste Border", !clipboard.All && hovered && clipboard.Sides[0].Style >= 0, [&] {
        // PasteBorders takes each side from its own slot, so the border is first moved from slot 0
        // to the side under the pointer.
        clipboard.Sides[static_cast<std::size_t>(side)] = clipboard.Sides[0];
        PasteBorders(1u << side);
    });
    add("Paste All Borders", clipboard.All && anyCopied, [&] { PasteBorders(0x3F); });
    // The actions hold references to locals of this method, so the chosen one has to run here,
    // before it returns.
    if (TMenuItem* chosen = TrackPopupMenu(menu.Items(), screen)) chosen->Click();
}

void TTablePropsForm::ControlChange(TControl& sender) {
    if (filling_) return;
    // Another control is being used, so a typed width is applied first and changes take effect in
    // the order in which the user made them.
    if (pendingEdit_ != nullptr && pendingEdit_ != &sender) ApplyPendingEdit();
    Integer twips = 0;
    if (&sender == &TableWidthCmbBx) {
        // Percent keeps the table's share of the available width.
        const Integer share = TableWidthCmbBx.ItemIndex() == 0 ? MulDiv(TableWidth(), 10000, AvailableWidth()) / 2 : 0;
        for (TRowRecord& r : Records) r.PreferredWidth = share;
    } else if (&sender == &TableWidthEdt) {
        if (TableWidthCmbBx.ItemIndex() == 0) {
            if (!TableWidthEdt.Empty() && TableWidthEdt.IsValueValid()) {
                // The edit holds tenths of a percent: 50.0 is the value 500, which becomes 5000
                // hundredths. The table is scaled to half the available width, and each row stores
                // 2500.
                const Integer hundredths = TableWidthEdt.Value() * 10;
                ScaleTable(MulDiv(AvailableWidth(), hundredths, 10000));
                for (TRowRecord& r : Records) r.PreferredWidth = hundredths / 2;
            }
        } else if (TwipsOf(TableWidthEdt, twips)) {
            ScaleTable(twips);
        }
    } else if (&sender == &TableLAlignRadBtn || &sender == &TableCAlignRadBtn || &sender == &TableRAlignRadBtn) {
        const Integer alignment = &sender == &TableLAlignRadBtn ? 0 : &sender == &TableCAlignRadBtn ? 1 : 2;
        for (TRowRecord& r : Records) r.Alignment = alignment;
    } else if (&sender == &LeftIndentEdt) {
        if (TwipsOf(LeftIndentEdt, twips)) {
            // The rows move by the same distance, so rows that start further in than others keep
            // their offset.
            const Integer delta = twips - TableLeft();
            for (TRowRecord& r : Records) {
                r.Left += delta;
                for (Integer c = 0; c < r.UsedCells(); ++c) r.Cells[c].Right += delta;
            }
        }
    } else if (&sender == &DefLMarginEdt || &sender == &DefTMarginEdt || &sender == &DefRMarginEdt ||
               &sender == &DefBMarginEdt) {
        // The four margins are stored in the order left, top, right, bottom, the same as the sides
        // of a border.
        const int slot = &sender == &DefLMarginEdt ? 0 : &sender == &DefTMarginEdt ? 1 : &sender == &DefRMarginEdt ? 2 : 3;
        if (TwipsOf(static_cast<TValidationEdit&>(sender), twips))
            for (TRowRecord& r : Records) r.Margins[slot] = twips;
    } else if (&sender == &RowHeightChkBx) {
        for (Integer r : selectedRows_) {
            // The sign of a height tells its kind: negative is exact, positive is at least, and
            // zero is none. A height of 1 or -1 just marks it as switched on until the edit
            // supplies a real value.
            if (RowHeightChkBx.State() == TCheckBoxState::cbGrayed) Records[r].Height = OrigRecords[r].Height;
            else if (RowHeightChkBx.Checked()) Records[r].Height = RowHeightCmbBx.ItemIndex() == 1 ? -1 : 1;
            else Records[r].Height = 0;
            // A height being switched on takes what the edit shows.
            if (RowHeightChkBx.Checked() && TwipsOf(RowHeightEdt, twips) && twips > 0)
                Records[r].Height = RowHeightCmbBx.ItemIndex() == 1 ? -twips : twips;
        }
    } else if (&sender == &RowHeightCmbBx) {
        for (Integer r : selectedRows_) {
            // Only the sign changes, so rows with different heights each keep their own.
            const Integer magnitude = std::abs(Records[r].Height);
            Records[r].Height = RowHeightCmbBx.ItemIndex() == 1 ? -magnitude : magnitude;
        }
    } else if (&sender == &RowHeightEdt) {
        if (TwipsOf(RowHeightEdt, twips))
            for (Integer r : selectedRows_) Records[r].Height = RowHeightCmbBx.ItemIndex() == 1 ? -twips : twips;
    } else if (&sender == &CantSplitChkBx || &sender == &HeaderRowChkBx) {
        const TCheckBox& box = static_cast<TCheckBox&>(sender);
        for (Integer r : selectedRows_) {
            bool& value = &sender == &CantSplitChkBx ? Records[r].KeepTogether : Records[r].HeaderRow;
            const bool original = &sender == &CantSplitChkBx ? OrigRecords[r].KeepTogether : OrigRecords[r].HeaderRow;
            if (box.State() == TCheckBoxState::cbGrayed) value = original;
            else value = &sender == &CantSplitChkBx ? !box.Checked() : box.Checked();
        }
    } else if (&sender == &ColWidthEdt || &sender == &CellWidthEdt) {
        TValidationEdit& edit = static_cast<TValidationEdit&>(sender);
        const bool column = &sender == &ColWidthEdt;
        // The continuation cells of a merge come along, so that its edges move in each row it
        // covers and the rows still line up.
        const std::vector<TCellRef> cells =
            column ? ColumnCells() : WithContinuationCells(Records, TargetCells(false));
        if ((column ? ColWidthCmbBx : CellWidthCmbBx).ItemIndex() == 0) {
            if (!edit.Empty() && edit.IsValueValid()) SetCellPercentWidths(cells, edit.Value());
        } else if (TwipsOf(edit, twips)) {
            SetCellWidths(cells, twips);
        }
    } else if (&sender == &ColWidthCmbBx || &sender == &CellWidthCmbBx) {
        // The flag only chooses how the width is shown and edited.
        const bool column = &sender == &ColWidthCmbBx;
        const bool percent = static_cast<TComboBox&>(sender).ItemIndex() == 0;
        for (const TCellRef& c : column ? ColumnCells() : WithContinuationCells(Records, TargetCells(false)))
            Records[c.Row].Cells[c.Cell].RelativeWidth = percent;
    } else if (&sender == &CellTAlignRadBtn || &sender == &CellCAlignRadBtn || &sender == &CellBAlignRadBtn) {
        const Byte align = &sender == &CellTAlignRadBtn ? 0 : &sender == &CellCAlignRadBtn ? 1 : 2;
        for (const TCellRef& c : WithContinuationCells(Records, TargetCells(false)))
            Records[c.Row].Cells[c.Cell].VerticalAlignment = align;
    } else if (&sender == &SameAsTableChkBx) {
        // The grayed state changes nothing. Ticking clears the cell's own margins, so that the
        // row's apply; unticking gives the cell margins of its own, starting from those of the
        // first row as the dialog received it.
        if (SameAsTableChkBx.State() != TCheckBoxState::cbGrayed) {
            for (const TCellRef& c : WithContinuationCells(Records, TargetCells(false))) {
                Integer* margins = Records[c.Row].Cells[c.Cell].Margins;
                for (int k = 0; k < 4; ++k)
                    margins[k] = SameAsTableChkBx.Checked() ? UndefinedAttr : OrigRecords.front().Margins[k];
            }
        }
    } else if (&sender == &CellLMarginEdt || &sender == &CellTMarginEdt || &sender == &CellRMarginEdt ||
               &sender == &CellBMarginEdt) {
        const int slot =
            &sender == &CellLMarginEdt ? 0 : &sender == &CellTMarginEdt ? 1 : &sender == &CellRMarginEdt ? 2 : 3;
        if (TwipsOf(static_cast<TValidationEdit&>(sender), twips))
            for (const TCellRef& c : WithContinuationCells(Records, TargetCells(false)))
                Records[c.Row].Cells[c.Cell].Margins[slot] = twips;
    } else if ((&sender == &ShadingColorCmbBx || &sender == &ShadingColorPal) && ChosenShading() != kColorPalMixed) {
        const bool whole = static_cast<Integer>(ShadingCmbBx.Object(std::max(0, ShadingCmbBx.ItemIndex()))) == 1;
        const Integer color = static_cast<Integer>(ChosenShading());
        const std::vector<TCellRef> cells = WithContinuationCells(Records, TargetCells(whole));
        // A row colour passes to the row's cells without their own first.
        for (const TCellRef& c : cells) {
            TRowRecord& row = Records[c.Row];
            // A cell without its own colour shows the row's. In a red row, giving one cell
            // "(None)" would leave it red, so the other cells take the red first and the row's
            // colour is then cleared. A second cell of the same row finds that done.
            if (row.BackColor == kNoColor) continue;
            for (Integer k = 0; k < row.UsedCells(); ++k)
                if (row.Cells[k].BackColor == kNoColor) row.Cells[k].BackColor = row.BackColor;
            row.BackColor = kNoColor;
        }
        for (const TCellRef& c : cells) Records[c.Row].Cells[c.Cell].BackColor = color;
    }
    // The sender goes along so that the control the user is working with is not overwritten.
    SetDataToControls(&sender);
}

void TTablePropsForm::SetDataToControls(TControl* sender) {
    // Setting values below raises the controls' change events; while this is true, Edited and
    // ControlChange ignore them.
    filling_ = true;
    const bool full = sender == nullptr;
    // The first row speaks for the table in preferred width, alignment and default margins, which
    // ControlChange writes to all rows alike. The list must not be empty, and
    // ExecuteTablePropertiesDialog sees to that.
    const TRowRecord& first = Records.front();
    // Table page: the width in percent of the available width or in the
    // unit.
    const bool percent = first.PreferredWidth != 0;
    if (sender != &TableWidthCmbBx || TableWidthCmbBx.ItemIndex() != (percent ? 0 : 1))
        TableWidthCmbBx.SetItemIndex(percent ? 0 : 1);
    // The range is in tenths, 5.0 to 200.0 percent. Digits and limits are changed before the value
    // is set, because the value is counted in those digits.
    ShowWidthUnit(TableWidthEdt, percent, 50, 2000);
    if (sender != &TableWidthEdt) {
        if (percent) TableWidthEdt.SetValue(MulDiv(TableWidth(), 1000, AvailableWidth()));
        else ShowTwips(TableWidthEdt, TableWidth(), sender);
    }
    // The clamp keeps an unexpected alignment value from indexing past the three buttons.
    tableAlignGroup_[static_cast<std::size_t>(std::clamp<Integer>(first.Alignment, 0, 2))]->Select();
    LeftIndentEdt.SetEnabled(first.Alignment == 0);
    // No other control changes these values: scaling keeps the table's left edge where it is.
    // Rewriting them on a full refresh alone leaves the user's own text in them otherwise.
    if (full) {
        ShowTwips(LeftIndentEdt, TableLeft(), sender);
        ShowTwips(DefLMarginEdt, first.Margins[0], sender);
        ShowTwips(DefTMarginEdt, first.Margins[1], sender);
        ShowTwips(DefRMarginEdt, first.Margins[2], sender);
        ShowTwips(DefBMarginEdt, first.Margins[3], sender);
    }
    // Row page.
    const Integer rowCount = static_cast<Integer>(Records.size());
    PrevRowBtn.SetEnabled(rowCount > 1);
    NextRowBtn.SetEnabled(rowCount > 1);
    char text[64];
    // Selected rows 1, 2, 3 give 3 - 1 + 1 = 3, their count, and so "Rows 2-4"; rows 0 and 2 give
    // 3 against a count of 2 and so "2 rows". The test relies on the list being in ascending
    // order.
    if (selectedRows_.size() == 1) std::snprintf(text, sizeof text, "Row %d", selectedRows_.front() + 1);
    else if (!selectedRows_.empty() &&
             selectedRows_.back() - selectedRows_.front() + 1 == static_cast<Integer>(selectedRows_.size()))
        std::snprintf(text, sizeof text, "Rows %d-%d", selectedRows_.front() + 1, selectedRows_.back() + 1);
    else std::snprintf(text, sizeof text, "%d rows", static_cast<int>(selectedRows_.size()));
    RowLbl.SetCaption(text);
    TCommonValue height, split, header;
    for (Integer r : selectedRows_) {
        height.Add(Records[r].Height);
        split.Add(Records[r].KeepTogether);
        header.Add(Records[r].HeaderRow);
    }
    if (sender != &RowHeightChkBx)
        RowHeightChkBx.SetState(height.Value == UndefinedAttr ? TCheckBoxState::cbGrayed
                                : height.Value != 0           ? TCheckBoxState::cbChecked
                                                              : TCheckBoxState::cbUnchecked);
    // Read after the state was set above, so it is right both for a refreshed box and for one the
    // user has just clicked.
    const bool heightOn = RowHeightChkBx.Checked();
    RowHeightCmbBx.SetEnabled(heightOn);
    RowHeightEdt.SetEnabled(heightOn);
    if (heightOn && height.Value != UndefinedAttr && height.Value != 0 && sender != &RowHeightCmbBx)
        RowHeightCmbBx.SetItemIndex(height.Value < 0 ? 1 : 0);
    if (RowHeightCmbBx.ItemIndex() < 0) RowHeightCmbBx.SetItemIndex(0);
    if (sender != &RowHeightEdt) {
        // A height of 1 or -1 is the mark for "switched on without a value" and is not shown; the
        // edit then keeps what it has, as it does for mixed heights.
        if (!heightOn) RowHeightEdt.SetValue(0);
        else if (height.Value != UndefinedAttr && std::abs(height.Value) > 1)
            RowHeightEdt.SetValue(TwipsToUnitHundredths(std::abs(height.Value)));
    }
    // Inverted flags are shown the other way round: KeepTogether 1 gives true != true, false, so
    // "Allow row to break" is unticked.
    const auto showFlag = [](TCheckBox& box, Integer value, bool inverted) {
        box.SetState(value == UndefinedAttr          ? TCheckBoxState::cbGrayed
                     : (value != 0) != inverted       ? TCheckBoxState::cbChecked
                                                      : TCheckBoxState::cbUnchecked);
    };
    if (sender != &CantSplitChkBx) showFlag(CantSplitChkBx, split.Value, true);
    if (sender != &HeaderRowChkBx) showFlag(HeaderRowChkBx, header.Value, false);
    bool consecutive = !selectedRows_.empty();
    for (std::size_t i = 1; i < selectedRows_.size(); ++i)
        consecutive = consecutive && selectedRows_[i] == selectedRows_[i - 1] + 1;
    // Header rows must form an unbroken run from the top: the selection has to be consecutive and
    // start at the first row or right under a header row. An empty selection fails the first test,
    // so front is not reached.
    HeaderRowChkBx.SetEnabled(consecutive && (selectedRows_.front() == 0 || Records[selectedRows_.front() - 1].HeaderRow));
    // Column and cell pages.
    const std::vector<TCellRef> columnCells = ColumnCells();
    const std::vector<Integer> columns = SelectedColumns();
    if (columns.size() == 1) std::snprintf(text, sizeof text, "Column %d", columns.front() + 1);
    else if (columns.back() - columns.front() + 1 == static_cast<Integer>(columns.size()))
        std::snprintf(text, sizeof text, "Columns %d-%d", columns.front() + 1, columns.back() + 1);
    else std::snprintf(text, sizeof text, "%d columns", static_cast<int>(columns.size()));
    ColLbl.SetCaption(text);
    PrevColBtn.SetEnabled(ColumnGrid().size() > 1);
    NextColBtn.SetEnabled(ColumnGrid().size() > 1);
    ShowWidthGroup(ColWidthEdt, ColWidthCmbBx, columnCells, sender);
    const std::vector<TCellRef> cells = TargetCells(false);
    ShowWidthGroup(CellWidthEdt, CellWidthCmbBx, cells, sender);
    TCommonValue valign, sameAsTable;
    TCommonValue margins[4];
    for (const TCellRef& c : cells) {
        const TTableCell& cell = Records[c.Row].Cells[c.Cell];
        // A merge is represented by its top cell; its continuation cells could otherwise make the
        // values look mixed.
        if (cell.IsContinuation()) continue;
        valign.Add(cell.VerticalAlignment);
        sameAsTable.Add(!cell.HasOwnPadding());
        // A side the cell leaves open shows the row's padding.
        for (int k = 0; k < 4; ++k) margins[k].Add(Records[c.Row].CellPadding(cell, k));
    }
    // With mixed alignments no button is marked, so that none of them seems to apply to the whole
    // selection.
    if (valign.Value != UndefinedAttr) cellAlignGroup_[static_cast<std::size_t>(std::clamp<Integer>(valign.Value, 0, 2))]->Select();
    else
        for (TRadioButton* radio : cellAlignGroup_) radio->SetChecked(false);
    if (sender != &SameAsTableChkBx)
        SameAsTableChkBx.SetState(sameAsTable.Value == UndefinedAttr ? TCheckBoxState::cbGrayed
                                  : sameAsTable.Value != 0          ? TCheckBoxState::cbChecked
                                                                    : TCheckBoxState::cbUnchecked);
    // In the grayed state the edits are disabled and emptied as well, since some of the cells
    // follow the table and some do not.
    const bool ownMargins = SameAsTableChkBx.State() == TCheckBoxState::cbUnchecked;
    TValidationEdit* const cellMargins[4] = {&CellLMarginEdt, &CellTMarginEdt, &CellRMarginEdt, &CellBMarginEdt};
    for (int k = 0; k < 4; ++k) {
        cellMargins[k]->SetEnabled(ownMargins);
        if (!ownMargins) cellMargins[k]->SetEmpty(true);
        else ShowTwips(*cellMargins[k], margins[k].Value, sender);
    }
    // The cells item of the two target lists: none when the whole table
    // or only row ends are selected.
    bool cellsOffered = false;
    if (Doc.GetTableSelectionKind() != TDoc::tskTable) {
        std::vector<Integer> recordOf(Map.Rows.size(), -1);
        Integer record = 0;
        for (std::size_t r = 0; r < Map.Rows.size(); ++r)
            if (Map.Rows[r].Row) recordOf[r] = record++;
        for (const TCellRef& c : SelectedCells(Doc, Map)) {
            const Integer r = recordOf[static_cast<std::size_t>(c.Row)];
            cellsOffered = cellsOffered || (r >= 0 && c.Cell < Records[r].UsedCells());
        }
    }
    const char* cellsCaption = Doc.HasSelection() ? "selected cells" : "current cell";
    for (TComboBox* box : {&BorderCmbBx, &ShadingCmbBx}) {
        // The choice is remembered by its attached number, because rebuilding the list can move or
        // drop items. If the cells item is gone, index 0 is the whole table.
        const Integer chosen = box->ItemIndex() >= 0 ? static_cast<Integer>(box->Object(box->ItemIndex())) : 0;
        const bool matches = cellsOffered ? box->Count() == 2 && box->Item(0) == cellsCaption : box->Count() == 1;
        // The list is rebuilt just when the cells item appears, disappears or changes its caption,
        // so an ordinary refresh leaves it untouched.
        if (!matches) {
            box->Clear();
            if (cellsOffered) box->AddItem(cellsCaption, 0);
            box->AddItem("whole table", 1);
        }
        int index = 0;
        for (int i = 0; i < box->Count(); ++i)
            if (static_cast<Integer>(box->Object(i)) == chosen) index = i;
        if (box->ItemIndex() != index) box->SetItemIndex(index);
    }
    // Borders page.
    const bool wholeBorders = static_cast<Integer>(BorderCmbBx.Object(std::max(0, BorderCmbBx.ItemIndex()))) == 1;
    const std::vector<TCellRef> borderCells = TargetCells(wholeBorders);
    const std::array<TTableBorder, 6> sides = BlockSideBorders(Records, borderCells);
    std::vector<TCellRef> shown;
    for (const TCellRef& c : borderCells)
        if (!Records[c.Row].Cells[c.Cell].IsContinuation()) shown.push_back(c);
    // The preview needs to know just whether the block has an inside line in each direction, so
    // two rows or columns stand for larger numbers as well.
    bool twoRows = false, twoColumns = false;
    for (const TCellNeighbors& n : GetCellNeighbors(Records, shown)) {
        twoRows = twoRows || n.Has(tbTop) || n.Has(tbBottom);
        twoColumns = twoColumns || n.Has(tbLeft) || n.Has(tbRight);
    }
    BorderPaintBox.SetLayout(twoRows ? 2 : 1, twoColumns ? 2 : 1, sides);
    // The buttons picture the block's shape and what each sets; a single
    // cell has no inside to set apart from its outside.
    TBorderButton* const borderButtons[] = {&RemoveAllBtn, &SetInsideBtn, &SetOutsideBtn, &SetAllBtn};
    for (int t = 0; t < 4; ++t)
        borderButtons[t]->SetPicture(twoRows ? 2 : 1, twoColumns ? 2 : 1, kBorderButtons[t].Set);
    SetInsideBtn.SetVisible(twoRows || twoColumns);
    SetOutsideBtn.SetVisible(twoRows || twoColumns);
    // Happens on the first refresh, while no width is selected yet. The first side with a definite
    // border supplies width and colour, and a width that is not offered leaves the 1/2 pt item.
    // Later refreshes keep the user's choice.
    if (BorderWidthCmbBx.ItemIndex() < 0) {
        int item = 1;
        Integer color = kNoColor;
        for (const TTableBorder& side : sides) {
            if (side.Style < 0 || side.Style == BorderStyleNone || side.Style == BorderStyleMixed) continue;
            for (int i = 0; i < BorderWidthCmbBx.Count(); ++i)
                if (static_cast<Integer>(BorderWidthCmbBx.Object(i)) == side.Width) item = i;
            color = side.Color;
            break;
        }
        BorderWidthCmbBx.SetItemIndex(item);
        ShowColor(BorderColorCmbBx, color);
    }
    // Shading page.
    if (sender != &ShadingColorCmbBx && sender != &ShadingColorPal) {
        const bool wholeShading = static_cast<Integer>(ShadingCmbBx.Object(std::max(0, ShadingCmbBx.ItemIndex()))) == 1;
        TCommonValue shading;
        for (const TCellRef& c : TargetCells(wholeShading)) {
            const TRowRecord& row = Records[c.Row];
            const TTableCell& cell = row.Cells[c.Cell];
            // This is the colour the cell really shows: its own, or the row's where it has none.
            if (!cell.IsContinuation()) shading.Add(cell.BackColor == kNoColor ? row.BackColor : cell.BackColor);
        }
        // A mixed shading is the palette's mixed colour.
        ShowShading(shading.Value);
    }
    filling_ = false;
}

bool TTablePropsForm::ValidateEdits() {
    for (TValidationEdit* edit : validatedEdits_) {
        const bool changed = std::find(changedEdits_.begin(), changedEdits_.end(), edit) != changedEdits_.end();
        // An empty or disabled edit is not written to the records, so its content cannot stand in
        // the way of OK.
        if (!changed || !edit->Enabled() || edit->Empty() || edit->Text().empty()) continue;
        if (edit->IsValueValid()) continue;
        // The page with the faulty edit is opened before the message, so the user can see which
        // value is meant.
        for (int p = 0; p < Pages.PageCount(); ++p)
            if (edit->Parent() == Pages.Page(p)) Pages.SetActivePageIndex(p);
        edit->ReportInvalidValue();
        return false;
    }
    return true;
}

void TTablePropsForm::ShowWidthUnit(TValidationEdit& edit, bool percent, Integer percentMin, Integer percentMax) {
    const Integer digits = percent ? 1 : 2;
    // The number of digits doubles as the mark of the current mode, 1 for percent and 2 for the
    // unit. When it already fits, suffix and limits do too, and nothing is reset.
    if (edit.NrOfDigitsAfterSeparator() == digits) return;
    AnsiString suffix;
    if (percent) suffix = " %";
    else GetUnitSuffix(suffix);
    edit.SetNrOfDigitsAfterSeparator(digits);
    edit.SetTailString(suffix);
    edit.Min = percent ? percentMin : TwipsToUnitHundredths(kMinCellWidth);
    edit.Max = percent ? percentMax : TwipsToUnitHundredths(kMaxTwips);
}

void TTablePropsForm::ShowWidthGroup(TValidationEdit& edit, TComboBox& combo, const std::vector<TCellRef>& cells,
                                     TControl* sender) {
    TCommonValue width, percent;
    for (const TCellRef& c : cells) {
        const TRowRecord& row = Records[c.Row];
        const TTableCell& cell = row.Cells[c.Cell];
        if (cell.IsContinuation()) continue;
        width.Add(cell.Right - row.CellLeft(c.Cell));
        percent.Add(cell.RelativeWidth ? 1 : 0);
    }
    // A mixed flag leaves nothing to edit; the combo shows no item then.
    const bool mixed = percent.Value == UndefinedAttr;
    const int item = mixed ? -1 : percent.Value == 1 ? 0 : 1;
    if (&combo != sender && combo.ItemIndex() != item) combo.SetItemIndex(item);
    edit.SetEnabled(!mixed);
    if (mixed) {
        if (&edit != sender) edit.SetEmpty(true);
        return;
    }
    ShowWidthUnit(edit, percent.Value == 1, 10, 1000);
    if (&edit == sender) return;
    const Integer tableWidth = TableWidth();
    if (width.Value == UndefinedAttr) edit.SetEmpty(true);
    else if (percent.Value == 1) edit.SetValue(tableWidth > 0 ? MulDiv(width.Value, 1000, tableWidth) : 0);
    else ShowTwips(edit, width.Value, sender);
}

void TTablePropsForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    // A width typed just before OK is still waiting here and would be lost without this.
    ApplyPendingEdit();
    if (!ValidateEdits()) {
        ModalResult = 0;
        return;
    }
    // Stored only after the edits passed, so a refused OK or a Cancel does not change what the
    // next dialog opens with.
    Remembered().Page = Pages.ActivePageIndex();
    const auto target = [](const TComboBox& box) {
        return box.ItemIndex() >= 0 ? static_cast<Integer>(box.Object(box.ItemIndex())) : 0;
    };
    Remembered().BorderTarget = target(BorderCmbBx);
    Remembered().ShadingTarget = target(ShadingCmbBx);
}

void TTablePropsForm::DefBtnClick() {
    ApplyPendingEdit();
    if (!ValidateEdits()) return;
    // Only the answer of the first button, Yes, goes on. The edited table stays as it is either
    // way; just the defaults for new tables are written.
    if (ShowMessageDlg("Do you want the current table properties to be used to create new tables?", mtConfirmation,
                       mbYes | mbNo) != MessageDlgButtonResult(0))
        return;
    // Each cell's characters as they start in the edited table; its
    // character style stays behind with the document's style list.
    std::vector<std::vector<TCharFormat>> cellChars;
    for (const TTableMapRow& row : Map.Rows) {
        // Rows without a row object are left out, so that entry i of cellChars belongs to
        // Records[i].
        if (!row.Row) continue;
        std::vector<TCharFormat>& chars = cellChars.emplace_back();
        // The map and the document's row can differ in their number of cells; the smaller one
        // keeps both lookups within range.
        for (Integer c = 0; c < std::min(row.Cells(), row.Row->Record.UsedCells()); ++c) {
            CharFormatAtStart(Doc, row.CellFirst[static_cast<std::size_t>(c)], chars.emplace_back());
            chars.back()[csCharStyle] = -1;
        }
    }
    if (!WriteDefaultTable(Records, cellChars)) ShowErrorMessage("Cannot save the default table properties.");
}

bool ExecuteTablePropertiesDialog(TDoc& doc, std::vector<TRowRecord>& records) {
    TTableMap map;
    if (records.empty() || !ReadSelectionTable(doc, map)) return false;
    // The dialog measures the edges layout gives; a row the user left as
    // it was keeps its record as it came (unset edges unset).
    const std::vector<TRowRecord> given = records;
    for (TRowRecord& r : records) ResolveEdges(doc, r);
    auto form = std::make_unique<TTablePropsForm>(doc, map, records);
    if (form->ShowModal() != 1) {
        records = given;
        return false;
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i] == form->OrigRecords[i]) records[i] = given[i];
    return true;
}
