// The Picture dialog.

#include "dialogs/pictures/ShpFormat.h"

#include <algorithm>
#include <cstdio>

#include "document/model/shapes/DocGraphic.h"
#include "pictures/JPEG.h"
#include "pictures/PNG.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/text/StringHelpers.h"
#include "platform/gui/Gdi.h"

namespace {

// The tab page shown when the dialog last closed with OK.
int lastPicturePage = 0;

// In the order of the wb constants, since the index is also the box number. The ampersand marks
// the access key and \r breaks the caption into lines.
constexpr const char* kWrapCaptions[WrapStyleCount] = {
    "&In line\rwith text", "S&quare", "Ti&ght", "Thro&ugh", "T&op and\rbottom", "Behin&d\rtext", "In &front\rof text"};
// The thumbnail's side and the selection frame around it, in pixels at
// design size.
constexpr int kThumbnailSize = 36;
constexpr int kThumbnailFrame = 2;

// One entry of a frame box. The value travels as the item's object, which ShowFrame searches for
// and ChosenFrame reads back, so lists may leave values out and differ in order.
struct TFrameItem {
    const char* Text;
    Integer Value;
};
// The frames each position box offers.
constexpr TFrameItem kHorzFrames[] = {{"Margin", 0},       {"Page", 1},          {"Column", 2},
                                      {"Left margin", 4},  {"Right margin", 5},  {"Inside margin", 6},
                                      {"Outside margin", 7}};
// Value 2 is the paragraph here, where the horizontal list has the column.
constexpr TFrameItem kVertAbsFrames[] = {{"Margin", 0},         {"Page", 1},          {"Paragraph", 2},
                                         {"Top margin", 4},     {"Bottom margin", 5}, {"Inside margin", 6},
                                         {"Outside margin", 7}};
// The paragraph is missing from the aligned list, so an aligned picture that carries frame 2 shows
// no frame chosen.
constexpr TFrameItem kVertAlignFrames[] = {{"Margin", 0},        {"Page", 1},          {"Top margin", 4},
                                           {"Bottom margin", 5}, {"Inside margin", 6}, {"Outside margin", 7}};

// The array's length is deduced from the argument, so a frame added to a table shows up without a
// count to update.
template <std::size_t N>
void FillFrames(TComboBox& box, const TFrameItem (&items)[N]) {
    box.Style = TComboBoxStyle::csDropDownList;
    for (const TFrameItem& item : items) box.AddItem(item.Text, item.Value);
}

// Selects the item carrying the value (none for a mixed or missing one).
void ShowFrame(TComboBox& box, Integer value) {
    // Stays -1 when no item carries the value, which clears the selection. The mixed marker relies
    // on this, as no list contains it.
    int found = -1;
    for (int i = 0; i < box.Count() && found < 0; ++i)
        if (static_cast<Integer>(box.Object(i)) == value) found = i;
    if (box.ItemIndex() != found) box.SetItemIndex(found);
}

// With nothing selected the answer is 0, the margin.
Integer ChosenFrame(const TComboBox& box) {
    return box.ItemIndex() >= 0 ? static_cast<Integer>(box.Object(box.ItemIndex())) : 0;
}

// An edit shows a value in the user's unit, or nothing when it is mixed.
void ShowTwips(TUpDownEdit& edit, Integer twips) {
    // The mixed marker is an ordinary integer, so it has to be caught before the conversion or it
    // would be shown as a length.
    if (twips == PictureValueMixed) edit.SetEmpty(true);
    else edit.SetValue(TwipsToUnitHundredths(twips));
}

// For the percents, which need no unit conversion; otherwise like ShowTwips.
void ShowNumber(TUpDownEdit& edit, Integer value) {
    if (value == PictureValueMixed) edit.SetEmpty(true);
    else edit.SetValue(value);
}

}  // namespace

// Builds the three pages, wires each control to Manager, then fills the controls from the model.
// The model works directly on the vectors passed in, so both must outlive the form, and each edit
// reaches props at once, before OK.
TShpFormatForm::TShpFormatForm(const std::vector<TShape*>& shapes, std::vector<std::unique_ptr<TShapeProps>>& props)
    : TStdDlgForm(420, 300), Model(shapes, props) {
    // With several pictures the caption carries their number: three give "Pictures (3)".
    if (shapes.size() > 1) {
        char caption[40];
        std::snprintf(caption, sizeof caption, "Pictures (%d)", static_cast<int>(shapes.size()));
        SetCaption(caption);
    } else {
        SetCaption("Picture");
    }
    SetHelpTopic(19000);
    PlaceDesigned(Pages, *this, 8, 8, 404, 256);
    LayoutPage.SetCaption("  Layout  ");
    PositionPage.SetCaption("  Position  ");
    SizePage.SetCaption("  Size  ");
    Pages.AddPage(LayoutPage);
    Pages.AddPage(PositionPage);
    Pages.AddPage(SizePage);
    AnsiString suffix;
    GetUnitSuffix(suffix);

    // Layout: the wrapping styles' thumbnails side by side, each with its
    // caption below; the side and the distances under them.
    PlaceDesigned(WrapGrpBx, LayoutPage, 6, 6, 384, 102);
    WrapGrpBx.SetCaption("Wrapping style");
    constexpr int cell = 52;
    PlaceDesigned(WrapLstBx, WrapGrpBx, 10, 16, cell * WrapStyleCount, 46);
    WrapLstBx.Columns = WrapStyleCount;
    // One row as high as the list, with as many columns as styles, puts all thumbnails side by
    // side.
    WrapLstBx.ItemHeight = WrapLstBx.ClientRect().bottom;
    for (int box = 0; box < WrapStyleCount; ++box) {
        // Items are added in box order, so an item's index can serve as the box number in the
        // drawing and when the choice is read.
        WrapLstBx.AddItem(kWrapCaptions[box], box);
        TLabel& label = WrapLbl[box];
        PlaceDesigned(label, WrapGrpBx, 10 + box * cell, 66, cell, 30);
        label.SetCaption(kWrapCaptions[box]);
        label.Centered = true;
        label.FocusControl = &WrapLstBx;
        // A click on the caption or its access key (before the focus moves).
        label.OnClick = [this, box](TLabel&) {
            // A click on the caption of the style already chosen changes nothing. Otherwise the
            // selection is set from code and the manager is told explicitly, as a click on the
            // list does through OnClick.
            if (WrapLstBx.ItemIndex() == box) return;
            WrapLstBx.SetItemIndex(box);
            Manager.ControlChanged(WrapLstBx);
        };
    }
    // Paints from back to front: window colour, then the highlight square of a selected item, then
    // the thumbnail over its middle. At design size the square is 40 pixels and the thumbnail 36,
    // so a 2 pixel frame remains visible.
    WrapLstBx.OnDrawItem = [](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
        FillSysColor(dc, rect, COLOR_WINDOW);
        const int side = ScaleDesign(kThumbnailSize), frame = ScaleDesign(kThumbnailFrame);
        const int left = rect.left + (rect.right - rect.left - side) / 2;
        const int top = rect.top + (rect.bottom - rect.top - side) / 2;
        const RECT thumbnail{left, top, left + side, top + side};
        if (selected)
            FillSysColor(dc, RECT{left - frame, top - frame, left + side + frame, top + side + frame}, COLOR_HIGHLIGHT);
        DrawWrapStyleThumbnail(dc, thumbnail, index);
    };
    WrapLstBx.OnClick = [this](TListBox& sender) { Manager.ControlChanged(sender); };
    // The focus reaching the thumbnails with no style chosen (pictures
    // wrapped differently) chooses the one it lands on: the first from
    // Tab, the last from Shift+Tab.
    WrapLstBx.OnEnter = [this](TWinControl&) {
        // Leaves an existing choice alone, and does nothing while the form is being filled, so
        // moving the focus cannot overwrite a style.
        if (!Manager.Active || WrapLstBx.ItemIndex() >= 0) return;
        WrapLstBx.SetItemIndex((GetKeyState(VK_SHIFT) & 0x8000) != 0 ? WrapStyleCount - 1 : 0);
        Manager.ControlChanged(WrapLstBx);
    };
    WrapLstBx.OnDblClick = [this](TListBox& sender) { DlgButtonClick(sender); };
    PlaceDesigned(SideGrpBx, LayoutPage, 6, 114, 150, 110);
    SideGrpBx.SetCaption("Wrap text");
    // The order gives the wrap side its value: GetDataFromControls passes the button's index in
    // sideGroup_ to the model, and SetDataToControls finds the button by it.
    const std::pair<TRadioButton*, const char*> sides[] = {{&BothRadBtn, "Bot&h sides"},
                                                           {&LeftRadBtn, "Left o&nly"},
                                                           {&RightRadBtn, "Righ&t only"},
                                                           {&LargestRadBtn, "Largest onl&y"}};
    int y = 18;
    for (const auto& [button, caption] : sides) {
        PlaceDesigned(*button, SideGrpBx, 10, y, 130, 18);
        button->SetCaption(caption);
        sideGroup_.push_back(button);
        y += 22;
    }
    PlaceDesigned(DistGrpBx, LayoutPage, 164, 114, 226, 110);
    DistGrpBx.SetCaption("Distance from text");
    const char* distCaptions[4] = {"L&eft:", "To&p:", "&Right:", "&Bottom:"};
    for (int k = 0; k < 4; ++k) {
        // Two columns and two rows: k 0 and 1 are left and top in the upper row, 2 and 3 right and
        // bottom in the lower one. The index is also the model's which.
        const int x = 8 + (k % 2) * 108;
        const int top = 22 + (k / 2) * 44;
        PlaceDesigned(DistLbl[k], DistGrpBx, x, top, 100, 16);
        DistLbl[k].SetCaption(distCaptions[k]);
        PlaceDesigned(DistEdt[k], DistGrpBx, x, top + 17, 82, 21);
        DistEdt[k].SetTailString(suffix);
        DistEdt[k].SetNrOfDigitsAfterSeparator(2);
        DistEdt[k].Min = 0;
        // The limit is converted from twips because the edit counts hundredths of the user's unit.
        DistEdt[k].Max = TwipsToUnitHundredths(TPictureFormatModel::MaxDistance);
        DistEdt[k].Increment = 10;
    }

    // Position: each direction aligned to a frame or at a distance from one.
    const auto direction = [&](TGroupBox& group, const char* caption, int top, TRadioButton& align,
                               const char* alignCaption, TComboBox& alignBox, TLabel& alignRelLbl,
                               TComboBox& alignRel, TRadioButton& absolute, const char* absCaption,
                               TUpDownEdit& absEdit, TLabel& absRelLbl, const char* absRelCaption,
                               TComboBox& absRel) {
        // The same layout serves both directions; only the captions, the controls and the top
        // differ, so a change here moves both groups alike.
        PlaceDesigned(group, PositionPage, 6, top, 384, 108);
        group.SetCaption(caption);
        PlaceDesigned(align, group, 10, 32, 130, 18);
        align.SetCaption(alignCaption);
        PlaceDesigned(alignBox, group, 144, 30, 100, 21);
        PlaceDesigned(alignRelLbl, group, 250, 15, 126, 14);
        alignRelLbl.SetCaption("relative to");
        PlaceDesigned(alignRel, group, 250, 30, 126, 21);
        PlaceDesigned(absolute, group, 10, 74, 130, 18);
        absolute.SetCaption(absCaption);
        PlaceDesigned(absEdit, group, 144, 72, 82, 21);
        PlaceDesigned(absRelLbl, group, 250, 57, 126, 14);
        absRelLbl.SetCaption(absRelCaption);
        PlaceDesigned(absRel, group, 250, 72, 126, 21);
        alignBox.Style = TComboBoxStyle::csDropDownList;
        absEdit.SetTailString(suffix);
        absEdit.SetNrOfDigitsAfterSeparator(2);
        // Negative offsets are allowed, as a picture may stand to the left of its frame or above
        // it.
        absEdit.Min = TwipsToUnitHundredths(-TPictureFormatModel::MaxDistance);
        absEdit.Max = TwipsToUnitHundredths(TPictureFormatModel::MaxDistance);
        absEdit.Increment = 10;
    };
    direction(HorzGrpBx, "Horizontal", 6, HAlignRadBtn, "&Alignment", HAlignCmbBx, HAlignRelLbl, HAlignRelCmbBx,
              HAbsRadBtn, "A&bsolute position", HAbsEdt, HAbsRelLbl, "to the &right of", HAbsRelCmbBx);
    direction(VertGrpBx, "Vertical", 120, VAlignRadBtn, "Al&ignment", VAlignCmbBx, VAlignRelLbl, VAlignRelCmbBx,
              VAbsRadBtn, "Absolute p&osition", VAbsEdt, VAbsRelLbl, "belo&w", VAbsRelCmbBx);
    // The items carry no value of their own: the row plus one is the alignment, so Left, Centered
    // and Right are 1, 2 and 3. Reordering them would change what gets stored.
    for (const char* item : {"Left", "Centered", "Right"}) HAlignCmbBx.AddItem(item, 0);
    for (const char* item : {"Top", "Centered", "Bottom"}) VAlignCmbBx.AddItem(item, 0);
    FillFrames(HAlignRelCmbBx, kHorzFrames);
    FillFrames(HAbsRelCmbBx, kHorzFrames);
    FillFrames(VAlignRelCmbBx, kVertAlignFrames);
    FillFrames(VAbsRelCmbBx, kVertAbsFrames);
    // Each group must be filled before SetGroup hands its buttons the group's address further
    // down.
    horzGroup_ = {&HAlignRadBtn, &HAbsRadBtn};
    vertGroup_ = {&VAlignRadBtn, &VAbsRadBtn};

    // Size: the size and its percents, the lock, and what the pictures are.
    PlaceDesigned(SizeGrpBx, SizePage, 6, 6, 186, 76);
    SizeGrpBx.SetCaption("Size");
    PlaceDesigned(ScaleGrpBx, SizePage, 198, 6, 186, 76);
    ScaleGrpBx.SetCaption("Scale");
    const auto row = [&](TLabel& label, const char* caption, TUpDownEdit& edit, TGroupBox& group, int top) {
        PlaceDesigned(label, group, 8, top + 3, 64, 16);
        label.SetCaption(caption);
        PlaceDesigned(edit, group, 74, top, 86, 21);
    };
    row(WidthLbl, "&Width:", WidthEdt, SizeGrpBx, 20);
    row(HeightLbl, "&Height:", HeightEdt, SizeGrpBx, 46);
    row(ScaleXLbl, "Wi&dth:", ScaleXEdt, ScaleGrpBx, 20);
    row(ScaleYLbl, "H&eight:", ScaleYEdt, ScaleGrpBx, 46);
    PlaceDesigned(LockChkBx, SizePage, 10, 90, 180, 18);
    LockChkBx.SetCaption("&Lock aspect ratio");
    PlaceDesigned(ZoomChkBx, SizePage, 204, 90, 180, 18);
    ZoomChkBx.SetCaption("Zoom to &fit page");
    PlaceDesigned(InfoLbl, SizePage, 10, 118, 374, 104);
    InfoLbl.NoPrefix = true;
    for (TUpDownEdit* edit : {&WidthEdt, &HeightEdt}) {
        edit->SetTailString(suffix);
        edit->SetNrOfDigitsAfterSeparator(2);
        // A size of zero cannot be entered; the smallest is one hundredth of the unit.
        edit->Min = 1;
        edit->Increment = 10;
    }
    // The limit is ten times the largest natural size; the floor of 1 twip covers pictures whose
    // natural size is zero.
    WidthEdt.Max = TwipsToUnitHundredths(std::max<Integer>(1, Model.MaxWidth()));
    HeightEdt.Max = TwipsToUnitHundredths(std::max<Integer>(1, Model.MaxHeight()));
    for (TUpDownEdit* edit : {&ScaleXEdt, &ScaleYEdt}) {
        edit->SetTailString("%");
        edit->SetNrOfDigitsAfterSeparator(0);
        edit->Min = TPictureFormatModel::MinScale;
        edit->Max = TPictureFormatModel::MaxScale;
        edit->Increment = 1;
        // A starting value within the range just set; the real percents replace it when
        // SetDataToControls runs at the end.
        edit->SetValue(100);
    }

    for (auto* group : {&sideGroup_, &horzGroup_, &vertGroup_})
        for (TRadioButton* button : *group) {
            button->SetGroup(group);
            // Only the button that has become checked reports a change, so one that loses its mark
            // does not send its own, outdated choice to the model.
            button->OnClick = [this](TCheckBox& sender) {
                if (sender.Checked()) Manager.ControlChanged(sender);
            };
        }
    // A double click on a wrapping style or a wrap side is OK.
    for (TRadioButton* button : sideGroup_)
        button->OnDblClick = [this](TRadioButton& sender) { DlgButtonClick(sender); };
    for (TCheckBox* box : {&LockChkBx, &ZoomChkBx})
        box->OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };
    for (TComboBox* box : {&HAlignCmbBx, &HAlignRelCmbBx, &HAbsRelCmbBx, &VAlignCmbBx, &VAlignRelCmbBx, &VAbsRelCmbBx})
        box->OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    for (TUpDownEdit* edit : {&DistEdt[0], &DistEdt[1], &DistEdt[2], &DistEdt[3], &HAbsEdt, &VAbsEdt, &WidthEdt,
                              &HeightEdt, &ScaleXEdt, &ScaleYEdt}) {
        edit->Loaded();
        Manager.RegisterEdit(*edit);
        edit->OnValueChanged = [this](TValidationEdit& sender) {
            // Values written by SetDataToControls arrive here too, but with the manager inactive,
            // so changed_ collects only the edits changed while the dialog is in use. ValidateData
            // relies on that.
            if (!Manager.Active) return;
            changed_.insert(&sender);
            Manager.ControlChanged(sender);
        };
    }
    ShowInformation(shapes);
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    // Fills the controls while the manager is still inactive, so that the first display is not
    // taken for the user's changes. Only then is the manager switched on.
    SetDataToControls();
    Manager.Active = true;
    // The remembered page is limited to the three pages that exist, 0 to 2.
    Pages.SetActivePageIndex(std::clamp(lastPicturePage, 0, 2));
    // Centres the form on the screen: 420 pixels wide on a screen of 1920 starts at 750.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Sums up format, file size and pixel size over all pictures for the Size page. It runs once from
// the constructor, as nothing in the dialog changes the graphics.
void TShpFormatForm::ShowInformation(const std::vector<TShape*>& shapes) {
    // Kinds in the order JPEG, PNG, metafile.
    const std::pair<Byte, const char*> kinds[] = {{dgJpeg, "JPEG"}, {dgPng, "PNG"}, {dgMetafile, "metafile"}};
    int counts[3] = {0, 0, 0};
    double bytes = 0;
    Integer pixelWidth = -1, pixelHeight = -1;
    // Stays true while each measured picture has the same pixel size; only then is a size shown.
    bool onePixelSize = true;
    for (const TShape* shape : shapes) {
        TDocGraphic* graphic = shape->Graphic.get();
        // A shape without a graphic adds nothing to the counts or bytes and does not spoil the
        // common pixel size.
        if (!graphic) continue;
        for (int k = 0; k < 3; ++k)
            if (graphic->Kind == kinds[k].first) ++counts[k];
        bytes += static_cast<double>(graphic->ReadSourceBytes().size());
        // A picture of another kind is not measured in pixels here, and a single one suppresses
        // the pixel line for the whole selection.
        if (graphic->Kind != dgPng && graphic->Kind != dgJpeg) {
            onePixelSize = false;
            continue;
        }
        // A picture not in memory is decoded to be measured and let go
        // again.
        const bool wasUnloaded = graphic->Unloaded;
        // Whether it was unloaded is noted before this call, since the call changes that state;
        // the note decides whether the picture is let go again below.
        graphic->SetUnloaded(false);
        const TBitmap* raster = graphic->Png ? static_cast<const TBitmap*>(graphic->Png.get()) : graphic->Jpeg.get();
        // The size is copied out before the graphic may be unloaded again, so raster is not used
        // after that. No raster gives -1, which rules out a common size.
        const Integer w = raster ? raster->Width() : -1, h = raster ? raster->Height() : -1;
        if (wasUnloaded) graphic->SetUnloaded(true);
        // The first measured picture sets the size to match and later ones are compared with it:
        // 800 x 600 followed by 640 x 480 clears the flag.
        if (w < 0) onePixelSize = false;
        else if (pixelWidth < 0) pixelWidth = w, pixelHeight = h;
        else if (w != pixelWidth || h != pixelHeight) onePixelSize = false;
    }
    int kindCount = 0;
    AnsiString formats;
    for (int k = 0; k < 3; ++k) {
        if (counts[k] == 0) continue;
        ++kindCount;
        if (!formats.empty()) formats += ", ";
        formats += kinds[k].second;
    }
    // With more than one kind the list is built again with counts: two JPEG files and one PNG read
    // "JPEG (2), PNG (1)", while two JPEG files alone read "JPEG".
    if (kindCount > 1) {
        formats.clear();
        for (int k = 0; k < 3; ++k) {
            if (counts[k] == 0) continue;
            if (!formats.empty()) formats += ", ";
            formats += AnsiString(kinds[k].second) + " (" + std::to_string(counts[k]) + ")";
        }
    }
    AnsiString text = AnsiString(kindCount > 1 ? "Graphic formats" : "Graphic format") + ": " + formats + "\r\r" +
                      (shapes.size() == 1 ? "Graphic file size" : "Total graphic file size") + ": " +
                      FormatNumberSpaceGrouped(bytes) + " bytes\r\r";
    // The second test covers a selection in which nothing was measured, where the flag is still
    // true but no size is known.
    if (onePixelSize && pixelWidth >= 0)
        text += "Original size in pixels: " + FormatNumberSpaceGrouped(pixelWidth) + " x " +
                FormatNumberSpaceGrouped(pixelHeight);
    InfoLbl.SetCaption(text);
}

// Takes over the value of the one control that changed and no other. Reading them all would write
// blanks, or values shown for several pictures at once, into copies the user did not mean to
// change.
void TShpFormatForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    // An edit's value goes to the model only when the manager has one for it and it lies within
    // the limits, so half-typed input leaves the pictures as they were.
    const auto taken = [this](TUpDownEdit& edit) { return Manager.HasEditValue(edit) && edit.IsValueValid(); };
    // The index is -1 when the pictures are wrapped differently and no style is chosen; that must
    // not reach the model as a style.
    if (sender == &WrapLstBx && WrapLstBx.ItemIndex() >= 0) Model.SetWrapStyle(WrapLstBx.ItemIndex());
    for (int side = 0; side < 4; ++side)
        if (sender == sideGroup_[static_cast<std::size_t>(side)]) Model.SetWrapSide(side);
    // The sender test comes first, so changing one distance leaves the other three alone, even
    // where they differ between the pictures.
    for (int k = 0; k < 4; ++k)
        if (sender == &DistEdt[k] && taken(DistEdt[k])) Model.SetDistance(k, UnitHundredthsToTwips(DistEdt[k].Value()));
    // Switching to alignment with nothing chosen in the box takes its first entry: index -1 is
    // raised to 0 and stored as 1, Left. Either frame box leads to SetRelH, which by itself keeps
    // an absolute picture in place.
    if (sender == &HAlignRadBtn) Model.SetAlignH(std::max(0, HAlignCmbBx.ItemIndex()) + 1);
    else if (sender == &HAlignCmbBx && HAlignCmbBx.ItemIndex() >= 0) Model.SetAlignH(HAlignCmbBx.ItemIndex() + 1);
    else if (sender == &HAlignRelCmbBx || sender == &HAbsRelCmbBx)
        Model.SetRelH(ChosenFrame(*static_cast<TComboBox*>(sender)));
    else if (sender == &HAbsRadBtn) Model.SetAbsoluteH();
    else if (sender == &HAbsEdt && taken(HAbsEdt)) Model.SetLeft(UnitHundredthsToTwips(HAbsEdt.Value()));
    else if (sender == &VAlignRadBtn) Model.SetAlignV(std::max(0, VAlignCmbBx.ItemIndex()) + 1);
    else if (sender == &VAlignCmbBx && VAlignCmbBx.ItemIndex() >= 0) Model.SetAlignV(VAlignCmbBx.ItemIndex() + 1);
    else if (sender == &VAlignRelCmbBx || sender == &VAbsRelCmbBx)
        Model.SetRelV(ChosenFrame(*static_cast<TComboBox*>(sender)));
    else if (sender == &VAbsRadBtn) Model.SetAbsoluteV();
    else if (sender == &VAbsEdt && taken(VAbsEdt)) Model.SetTop(UnitHundredthsToTwips(VAbsEdt.Value()));
    else if (sender == &WidthEdt && taken(WidthEdt)) Model.SetWidth(UnitHundredthsToTwips(WidthEdt.Value()));
    else if (sender == &HeightEdt && taken(HeightEdt)) Model.SetHeight(UnitHundredthsToTwips(HeightEdt.Value()));
    else if (sender == &ScaleXEdt && taken(ScaleXEdt)) Model.SetScaleX(ScaleXEdt.Value());
    else if (sender == &ScaleYEdt && taken(ScaleYEdt)) Model.SetScaleY(ScaleYEdt.Value());
    else if (sender == &LockChkBx) Model.SetLockAspect(LockChkBx.Checked());
    else if (sender == &ZoomChkBx) Model.SetZoomToFit(ZoomChkBx.Checked());
}

void TShpFormatForm::SetDataToControls() {
    // The manager is silenced while the controls are written, or each assignment would come back
    // as a user's change. The former state is put back at the end, so the constructor's call
    // leaves it inactive.
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    const TPictureSummary s = Model.Summary();
    // A mixed style falls outside the range and becomes -1, no thumbnail selected.
    const int chosen = s.WrapStyle >= 0 && s.WrapStyle < WrapStyleCount ? static_cast<int>(s.WrapStyle) : -1;
    if (WrapLstBx.ItemIndex() != chosen) WrapLstBx.SetItemIndex(chosen);
    // The side and the left and right distances mean something for the
    // styles text flows around; top and bottom also for top and bottom.
    const Integer style = s.WrapStyle;
    // A mixed selection counts as flowing around, so the side and the distances can still be set
    // for several pictures; the model then skips the inline ones.
    const bool around = style == wbSquare || style == wbTight || style == wbThrough || style == PictureValueMixed;
    const bool aboveBelow = style == wbSquare || style == wbTopBottom || style == PictureValueMixed;
    for (TRadioButton* button : sideGroup_) {
        button->SetEnabled(around);
        // No button is marked for differing sides or where the side does not apply. The clamp
        // keeps an unexpected stored side within the four buttons, so 7 marks the last one.
        const bool on = around && s.WrapSide != PictureValueMixed &&
                        button == sideGroup_[static_cast<std::size_t>(std::clamp<Integer>(s.WrapSide, 0, 3))];
        if (button->Checked() != on) button->SetChecked(on);
    }
    for (int k = 0; k < 4; ++k) {
        // Even indices are left and right, odd ones top and bottom, matching the order of DistEdt.
        const bool enabled = k % 2 == 0 ? around : aboveBelow;
        DistLbl[k].SetEnabled(enabled);
        DistEdt[k].SetEnabled(enabled);
        // Passes over an edit the manager does not want overwritten at the moment, while its
        // enabled state above is still refreshed.
        if (!Manager.CanUpdateEdit(DistEdt[k])) continue;
        // A distance that does not apply shows 0, but only on screen: with the manager inactive
        // the model keeps the stored value, and it shows again once the style allows it.
        if (enabled) ShowTwips(DistEdt[k], s.Distance[k]);
        else DistEdt[k].SetValue(0);
    }

    // Positions are those of floating pictures only.
    const bool floating = s.InlineCount == 0;
    const auto position = [&](Integer pos, Integer rel, Integer edge, TRadioButton& align, TComboBox& alignBox,
                              TComboBox& alignRel, TRadioButton& absolute, TUpDownEdit& absEdit, TComboBox& absRel,
                              std::initializer_list<TWinControl*> rest) {
        for (TWinControl* c : {static_cast<TWinControl*>(&align), static_cast<TWinControl*>(&alignBox),
                               static_cast<TWinControl*>(&alignRel), static_cast<TWinControl*>(&absolute),
                               static_cast<TWinControl*>(&absEdit), static_cast<TWinControl*>(&absRel)})
            c->SetEnabled(floating);
        for (TWinControl* c : rest) c->SetEnabled(floating);
        // Alignments are 1 to 3 and 0 is an absolute offset. Other values, the mixed marker among
        // them, leave both buttons unmarked.
        const bool aligned = floating && pos >= 1 && pos <= 3;
        const bool placed = floating && pos == 0;
        if (align.Checked() != aligned) align.SetChecked(aligned);
        if (absolute.Checked() != placed) absolute.SetChecked(placed);
        // Back from the stored alignment to the row: 2 selects row 1, Centered.
        const int alignRow = aligned ? pos - 1 : -1;
        if (alignBox.ItemIndex() != alignRow) alignBox.SetItemIndex(alignRow);
        // Only the half in use shows its frame; the other gets the mixed marker and so stays
        // blank.
        ShowFrame(alignRel, aligned ? rel : PictureValueMixed);
        ShowFrame(absRel, placed ? rel : PictureValueMixed);
        if (Manager.CanUpdateEdit(absEdit)) {
            // A blank stands for an aligned position as well as for offsets that differ, so an
            // unused offset is not taken for a real zero.
            if (placed && edge != PictureValueMixed) absEdit.SetValue(TwipsToUnitHundredths(edge));
            else absEdit.SetEmpty(true);
        }
    };
    position(s.PosH, s.PosRelH, s.Left, HAlignRadBtn, HAlignCmbBx, HAlignRelCmbBx, HAbsRadBtn, HAbsEdt, HAbsRelCmbBx,
             {&HAlignRelLbl, &HAbsRelLbl});
    position(s.PosV, s.PosRelV, s.Top, VAlignRadBtn, VAlignCmbBx, VAlignRelCmbBx, VAbsRadBtn, VAbsEdt, VAbsRelCmbBx,
             {&VAlignRelLbl, &VAbsRelLbl});

    if (Manager.CanUpdateEdit(WidthEdt)) ShowTwips(WidthEdt, s.Width);
    if (Manager.CanUpdateEdit(HeightEdt)) ShowTwips(HeightEdt, s.Height);
    if (Manager.CanUpdateEdit(ScaleXEdt)) ShowNumber(ScaleXEdt, s.ScaleX);
    if (Manager.CanUpdateEdit(ScaleYEdt)) ShowNumber(ScaleYEdt, s.ScaleY);
    // Grey stands for pictures that differ. The mixed marker is tested first, since a plain truth
    // test could take it for checked.
    LockChkBx.SetState(s.LockAspect == PictureValueMixed ? TCheckBoxState::cbGrayed
                       : s.LockAspect ? TCheckBoxState::cbChecked
                                      : TCheckBoxState::cbUnchecked);
    // Zooming concerns inline pictures only, so with none in the selection the box is disabled.
    ZoomChkBx.SetEnabled(s.InlineCount > 0);
    ZoomChkBx.SetState(s.ZoomToFit == PictureValueMixed ? TCheckBoxState::cbGrayed
                       : s.ZoomToFit ? TCheckBoxState::cbChecked
                                     : TCheckBoxState::cbUnchecked);
    Manager.Active = wasActive;
}

// Checks only edits the user has changed and that hold text. A value from the document outside the
// limits, or a blank for differing pictures, therefore does not keep the dialog from closing. The
// first invalid edit reports itself and ends the search.
bool TShpFormatForm::ValidateData() {
    for (TValidationEdit* edit : Manager.Edits())
        if (changed_.count(edit) && !edit->Text().empty() && !edit->IsValueValid())
            return edit->ReportInvalidValue();
    return true;
}

void TShpFormatForm::DlgButtonClick(TControl& sender) {
    // The base class goes first because it sets ModalResult. Only OK, 1, is checked, so Cancel
    // works with an invalid edit too; setting the result back to 0 keeps the dialog open.
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && !ValidateData()) ModalResult = 0;
}

// The form edits props in place, so after a false result from a cancelled dialog they may hold
// changes and the caller should not apply them. An empty selection, or vectors of different
// length, is refused before a form is made, as the model pairs them by index.
bool ExecutePictureFormatDialog(const std::vector<TShape*>& shapes, std::vector<std::unique_ptr<TShapeProps>>& props) {
    if (shapes.empty() || shapes.size() != props.size()) return false;
    auto form = std::make_unique<TShpFormatForm>(shapes, props);
    if (form->ShowModal() != 1) return false;
    // Remembered on OK only; a cancelled dialog leaves the page for the next opening unchanged.
    lastPicturePage = form->Pages.ActivePageIndex();
    return true;
}
