// The Columns dialog.

#include "dialogs/tables/Columns.h"

#include <algorithm>
#include <memory>

#include "dialogs/tables/TableDialogLayout.h"
#include "dialogs/tables/ColumnPresets.h"
#include "document/model/PageParams.h"
#include "document/model/Document.h"
#include "document/model/formatting/SectionFormatChange.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/tables/MeasureUnits.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/StringList.h"

namespace {

// The "Apply to" choice kept for the program's run (255: none yet).
Byte& RememberedApplyTo() {
    // The static lives inside the function, so the returned reference stays valid after the call
    // and an assignment through it replaces the remembered choice.
    static Byte choice = 255;
    return choice;
}

}  // namespace

// The order of the steps matters: the page must be read before the presets, whose narrow patterns
// depend on its text width, and Format before the check boxes, which take their third state from
// it. The controls are filled once all handlers are set, and Manager.Active is turned on only
// after that.
TColumnEditForm::TColumnEditForm(TDoc& doc, bool sectionOnly) : TStdDlgForm(530, 350), Doc(doc) {
    SetCaption("Columns");
    SetHelpTopic(15100);
    Doc.GetCaretPageParams(Page);
    UpdateColumnPresets(Page);
    Doc.GetSelectionSectFormat(Format);
    const auto place = [](TWinControl& c, int x, int y, int w, int h, TWinControl& parent) {
        PlaceDesigned(c, parent, x, y, w, h);
    };
    place(PatternsGrpBx, 8, 8, 364, 92, *this);
    PatternsGrpBx.SetCaption("Patterns");
    const char* const patterns[] = {"&One", "T&wo", "&Three", "&Left", "&Right"};
    for (int i = 0; i < ColumnPresetCount; ++i) {
        // The form is the parent, not the group box, so these are form coordinates; the boxes
        // start at x 22, 92, 162, 232 and 302.
        place(PresetBoxes[i], 22 + i * 70, 26, 52, 50, *this);
        // The tag is the index into ColumnPresets(), so one handler can serve all five boxes.
        PresetBoxes[i].Tag = i;
        PresetBoxes[i].OnChoose = [this](TColumnPatternBox& sender) {
            if (Manager.Active) ApplyPattern(sender.Tag);
        };
        PresetBoxes[i].OnDoubleClick = [this](TColumnPatternBox&) { DlgButtonClick(*this); };
        place(PresetLbls[i], 16 + i * 70, 79, 64, 16, *this);
        PresetLbls[i].SetCaption(patterns[i]);
        PresetLbls[i].FocusControl = &PresetBoxes[i];
    }
    place(ColCountLbl, 10, 114, 130, 16, *this);
    ColCountLbl.SetCaption("&Number of columns:");
    place(ColCountUpDnEdt, 144, 111, 60, 21, *this);
    ColCountUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    ColCountUpDnEdt.Min = 1;
    ColCountUpDnEdt.Max = MaxSectionColumns;
    ColCountUpDnEdt.Increment = 1;
    ColCountUpDnEdt.Loaded();
    place(LineBetweenChkBx, 240, 113, 130, 18, *this);
    LineBetweenChkBx.SetCaption("Line &between");
    // The third state is offered only when the selected sections differ in this setting; otherwise
    // a click just switches between on and off.
    LineBetweenChkBx.AllowGrayed = Format.LineBetween == UndefinedAttr;
    LineBetweenChkBx.OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };

    place(WidthGrpBx, 8, 142, 364, 146, *this);
    WidthGrpBx.SetCaption("Width and spacing");
    place(ColNoLbl, 16, 162, 50, 16, *this);
    ColNoLbl.SetCaption("Col #:");
    place(ColWidthLbl, 80, 162, 100, 16, *this);
    ColWidthLbl.SetCaption("W&idth:");
    place(ColSpacingLbl, 200, 162, 100, 16, *this);
    ColSpacingLbl.SetCaption("&Spacing:");
    AnsiString suffix;
    GetUnitSuffix(suffix);
    // With margins wider than the page the text width is negative; the limit then becomes 0
    // instead of falling below Min.
    const Integer maxLength = TwipsToUnitHundredths(std::max<Integer>(0, TextWidth()));
    for (int r = 0; r < ShownColumns; ++r) {
        place(ColLbls[r], 24, 184 + r * 26, 40, 16, *this);
        place(ColWidthUpDnEdts[r], 80, 182 + r * 26, 90, 21, *this);
        place(ColSpacingUpDnEdts[r], 200, 182 + r * 26, 90, 21, *this);
        for (TUpDownEdit* e : {&ColWidthUpDnEdts[r], &ColSpacingUpDnEdts[r]}) {
            e->SetNrOfDigitsAfterSeparator(2);
            e->SetTailString(suffix);
            e->Min = 0;
            e->Max = maxLength;
            e->Increment = 10;
            e->Loaded();
            // Registered edits are the ones DlgButtonClick has checked through ValidateEdits; the
            // column count is not registered here and is checked there separately.
            Manager.RegisterEdit(*e);
            e->OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
        }
    }
    place(ScrlBar, 318, 182, 17, 73, *this);
    ScrlBar.Vertical = true;
    ScrlBar.OnChange = [this](TScrollBar& sender) { Manager.ControlChanged(sender); };
    place(EqualWidthChkBx, 16, 262, 200, 18, *this);
    EqualWidthChkBx.SetCaption("&Equal column width");
    EqualWidthChkBx.AllowGrayed = Format.EqualColumns == UndefinedAttr;
    EqualWidthChkBx.OnClick = [this](TCheckBox& sender) {
        if (!Manager.Active) return;
        // This has to come before ControlChanged, while Format still describes the equal layout:
        // the column entries take over the widths now on display. Without it the rows would switch
        // to whatever the entries held before.
        if (!sender.Checked()) ExpandEqualColumns(Format, Page);
        Manager.ControlChanged(sender);
    };
    place(ApplyToLbl, 10, 300, 70, 16, *this);
    ApplyToLbl.SetCaption("&Apply to:");
    place(ApplyToCmbBx, 84, 297, 180, 21, *this);
    ApplyToCmbBx.Style = TComboBoxStyle::csDropDownList;
    TStringList choices;
    Byte choice = RememberedApplyTo();
    if (sectionOnly) {
        choice = atThisSection;
        choices.AddObject(ApplyToCaption(atThisSection), reinterpret_cast<void*>(std::intptr_t(atThisSection)));
    } else {
        Doc.GetApplyToChoices(1, choices, choice);
    }
    ApplyToCmbBx.SetEnabled(!sectionOnly);
    for (Integer i = 0; i < choices.Count(); ++i)
        ApplyToCmbBx.AddItem(choices[i], reinterpret_cast<std::intptr_t>(choices.GetObject(i)));
    // A choice that is not in the list falls back to the first item.
    int index = 0;
    for (int i = 0; i < ApplyToCmbBx.Count(); ++i)
        if (ApplyToCmbBx.Object(i) == choice) index = i;
    ApplyToCmbBx.SetItemIndex(index);
    // The choice is not part of Format, so nothing is read from the controls; the refresh hands
    // the new choice to the preview.
    ApplyToCmbBx.OnChange = [this](TComboBox&) { SetDataToControls(); };
    place(PreviewGrpBx, 380, 8, 142, 280, *this);
    PreviewGrpBx.SetCaption("Preview");
    place(PreviewImg, 388, 26, 126, 254, *this);

    ColCountUpDnEdt.OnValueChanged = [this](TValidationEdit& sender) {
        if (!Manager.Active) return;
        if (!sender.IsValueValid()) {
            // An edit the user has just emptied is not reported, so that the old number can be
            // deleted before a new one is typed.
            if (!sender.Empty() && !sender.Text().empty()) sender.ReportInvalidValue();
            return;
        }
        const Integer count = sender.Value();
        // A single column has no widths or spacing to keep, so the whole "One" pattern replaces
        // the format, apart from the line between.
        if (count == 1) {
            ApplyPattern(cpOne);
            return;
        }
        const Integer before = Format.ColumnCount;
        // The count is stored here because GetDataFromControls reads the other controls but not
        // this edit.
        Format.ColumnCount = count;
        // Added columns need widths, so growing from 2 to 3 gives all three entries the equal
        // layout's widths, replacing individual ones. Shrinking from 3 to 2 leaves the first two
        // entries as they are.
        if (before == UndefinedAttr || count > before) ExpandEqualColumns(Format, Page);
        Manager.ControlChanged(sender);
    };
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    SetDataToControls();
    Manager.Active = true;
    CenterTableDialog(*this);
    ColCountUpDnEdt.SetFocus();
}

// The number comes from the item's object, not its position, because the list differs with the
// choices offered. Without a selected item the whole document is meant.
Byte TColumnEditForm::ApplyTo() const {
    const int i = ApplyToCmbBx.ItemIndex();
    return i >= 0 ? static_cast<Byte>(ApplyToCmbBx.Object(i)) : static_cast<Byte>(atWholeDocument);
}

// Replaces the edited format with a preset, except for the line between columns, which is not part
// of what a pattern is matched by. Manager.Active ends up true whatever it was before.
void TColumnEditForm::ApplyPattern(int pattern) {
    const Integer lineBetween = Format.LineBetween;
    Format = ColumnPresets()[static_cast<std::size_t>(pattern)];
    Format.LineBetween = lineBetween;
    Manager.Active = false;
    SetDataToControls();
    Manager.Active = true;
}

// The two check boxes and the scroll position are read on each call, but a width or spacing only
// from the edit that changed. The other rows show computed, unit-converted values, and reading
// those back could alter twips the user never touched.
void TColumnEditForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    const auto state = [](const TCheckBox& box) {
        return box.State() == TCheckBoxState::cbChecked  ? 1
               : box.State() == TCheckBoxState::cbGrayed ? UndefinedAttr
                                                          : 0;
    };
    Format.LineBetween = state(LineBetweenChkBx);
    Format.EqualColumns = state(EqualWidthChkBx);
    // Equal columns are edited through the first row alone, so the rows go back to column 1.
    scrollPos_ = Format.EqualColumns == 1 ? 0 : ScrlBar.Position();
    const Integer count = Format.ColumnCount;
    if (count == UndefinedAttr || count < 1) return;
    for (int r = 0; r < ShownColumns && scrollPos_ + r < count; ++r) {
        const Integer column = scrollPos_ + r;
        if (sender == &ColWidthUpDnEdts[r] && Manager.HasEditValue(ColWidthUpDnEdts[r])) {
            const Integer width = UnitHundredthsToTwips(ColWidthUpDnEdts[r].Value());
            // An equal layout stores no width, only the spacing, so a typed width is turned into
            // the spacing it leaves. With 9000 twips of text, three columns of 2800 leave 600 for
            // two gaps, 300 each; three of 3200 do not fit and give 0.
            if (Format.EqualColumns == 1 && count > 1) Format.ColumnSpacing = std::max<Integer>(0, TextWidth() - width * count) / (count - 1);
            else Format.Columns[column].Width = width;
        }
        if (sender == &ColSpacingUpDnEdts[r] && Manager.HasEditValue(ColSpacingUpDnEdts[r])) {
            const Integer spacing = UnitHundredthsToTwips(ColSpacingUpDnEdts[r].Value());
            // One spacing serves all gaps of an equal layout; otherwise each column has its own.
            if (Format.EqualColumns == 1) Format.ColumnSpacing = spacing;
            else Format.Columns[column].SpaceAfter = spacing;
        }
    }
}

// Fills the controls from Format, with Manager.Active off so that handlers testing it ignore the
// values set here. The earlier state is put back at the end, which lets the constructor and
// ApplyPattern call this while it is already off.
void TColumnEditForm::SetDataToControls() {
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    const Integer count = Format.ColumnCount;
    const bool mixed = count == UndefinedAttr;
    for (int i = 0; i < ColumnPresetCount; ++i) {
        const TSectionFormat& pattern = ColumnPresets()[static_cast<std::size_t>(i)];
        // With differing column counts no pattern is marked as the current one.
        PresetBoxes[i].SetPattern(pattern, !mixed && SameColumnSettings(Format, pattern));
    }
    // The edit being typed in is left alone, or its text would be replaced under the user's caret.
    if (Manager.CanUpdateEdit(ColCountUpDnEdt) && Manager.ChangingControl() != &ColCountUpDnEdt) {
        if (mixed) ColCountUpDnEdt.SetEmpty(true);
        else ColCountUpDnEdt.SetValue(count);
    }
    LineBetweenChkBx.SetState(Format.LineBetween == UndefinedAttr ? TCheckBoxState::cbGrayed
                              : Format.LineBetween == 1          ? TCheckBoxState::cbChecked
                                                                 : TCheckBoxState::cbUnchecked);
    LineBetweenChkBx.SetVisible(mixed || count > 1);
    ColNoLbl.SetVisible(!mixed);
    ColWidthLbl.SetVisible(!mixed);
    ColSpacingLbl.SetVisible(!mixed && count > 1);
    const Integer lastScroll = mixed ? 0 : std::max<Integer>(0, count - ShownColumns);
    // The count may have shrunk since the last scroll. Five columns allow positions 0 to 2; after
    // a change to four, position 2 becomes 1, so that the rows show columns 2 to 4.
    scrollPos_ = std::clamp<Integer>(scrollPos_, 0, lastScroll);
    ScrlBar.SetVisible(!mixed && count > ShownColumns);
    ScrlBar.SetEnabled(Format.EqualColumns != 1);
    ScrlBar.SetParams(scrollPos_, 0, lastScroll);
    for (int r = 0; r < ShownColumns; ++r) {
        const Integer n = scrollPos_ + r + 1;
        const bool shown = !mixed && n <= count;
        ColLbls[r].SetVisible(shown);
        ColWidthUpDnEdts[r].SetVisible(shown);
        // The last column has no space after it: of three columns only the first two rows show a
        // spacing.
        ColSpacingUpDnEdts[r].SetVisible(shown && n < count);
        if (!shown) continue;
        ColLbls[r].SetCaption(std::to_string(n));
        const bool individual = Format.EqualColumns != 1;
        // In an equal layout row 1 stands for all columns and the others only display. A single
        // column fills the text width, so its width cannot be edited.
        ColWidthUpDnEdts[r].SetEnabled(count >= 2 && (n == 1 || individual));
        ColSpacingUpDnEdts[r].SetEnabled(n == 1 || individual);
        // The extent is asked for by an index from 0, while n counts from 1 for the label.
        TColumnRecord extent;
        GetColumnExtent(Format, Page, n - 1, extent);
        const Integer width = count < 2 ? TextWidth() : extent.Width;
        if (Manager.CanUpdateEdit(ColWidthUpDnEdts[r]) && Manager.ChangingControl() != &ColWidthUpDnEdts[r])
            ColWidthUpDnEdts[r].SetValue(TwipsToUnitHundredths(width));
        if (Manager.CanUpdateEdit(ColSpacingUpDnEdts[r]) && Manager.ChangingControl() != &ColSpacingUpDnEdts[r])
            ColSpacingUpDnEdts[r].SetValue(TwipsToUnitHundredths(extent.SpaceAfter));
    }
    EqualWidthChkBx.SetState(Format.EqualColumns == UndefinedAttr ? TCheckBoxState::cbGrayed
                             : Format.EqualColumns == 1          ? TCheckBoxState::cbChecked
                                                                 : TCheckBoxState::cbUnchecked);
    EqualWidthChkBx.SetVisible(mixed || count > 1);
    PreviewImg.Show(Page, ApplyTo());
    // Sections with differing counts have no common layout to draw, so the preview gets none.
    PreviewImg.SetColumns(mixed ? std::nullopt : std::optional<TSectionFormat>(Format));
    Manager.Active = wasActive;
}

// The base class sets ModalResult first; the checks run only for OK, and resetting the result to 0
// keeps the dialog open. The rows are checked only once the column count has passed.
void TColumnEditForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && (!ColCountUpDnEdt.ReportInvalidValue() || !Manager.ValidateEdits())) ModalResult = 0;
}

// Nothing reaches the document or the remembered choice before OK. The change is then built from a
// copy of the form's format, so the last adjustments do not touch the form.
bool ExecuteColumnsDialog(TDoc& doc, bool sectionOnly) {
    auto form = std::make_unique<TColumnEditForm>(doc, sectionOnly);
    if (form->ShowModal() != 1) return false;
    doc.SetViewMode(vmPrintLayout);
    if (!sectionOnly) RememberedApplyTo() = form->ApplyTo();
    TSectionFormatChange change;
    change.Part = scSectionFormat;
    change.Format = form->Format;
    change.Format.BreakKind = 255;
    TPageParams page;
    doc.GetCaretPageParams(page);
    // Each width edit is limited to the text width, but their sum is not checked while typing: two
    // columns of 6000 twips can be entered for 9000 twips of text. The widths therefore pass
    // through here before the format is applied.
    FitColumnWidthsToText(change.Format, page);
    doc.ApplySectionFormat(form->ApplyTo(), nullptr, change);
    return true;
}
