/*
 * Lays out a list of command numbers as buttons and value boxes, paints them through an off-screen
 * picture and turns mouse input into commands, hints, drags and resizes. BuildFromCommands makes
 * the items and passes what does not fit to an overflow bar, another TCommandBar whose OwnerBar
 * points back here; UpdateButtons then brings in the command states. A timer drives hover,
 * extended hints and the opening of the overflow. While toolbars are customised, presses start
 * drags or sizings instead of commands. Several of these paths rebuild the bar, so pointers to its
 * items must not be kept across them.
 */
#include "commands/toolbars/CommandBar.h"

#include <algorithm>
#include <cstdlib>

#include "commands/CommandManager.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "foundation/graphics/GuiColors.h"
#include "commands/toolbars/SizingLine.h"
#include "commands/toolbars/ToolbarSizing.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "foundation/app/App.h"
#include "foundation/controls/ComboBoxHint.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/HintWindow.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/gui/Timer.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Ticks.h"
#include "shell/mainwindow/Main.h"

namespace {

constexpr Integer cmHighlightButton = 704;
constexpr Integer cmFontColorButton = 705;
constexpr Integer DropArrowImage = 151130;
// Hover is polled at this interval, so the delays below are noticed at the first timer tick after
// they have passed and can come about one interval late.
constexpr UINT HoverInterval = 50;
constexpr Cardinal ExpandAfterMs = 501;
constexpr Cardinal CollapseAfterMs = 201;
constexpr Cardinal ExtendedHintAfterMs = 3000;

// A size in half-points as points ("10.5", "12").
AnsiString HalfPointsText(Integer halfPoints) {
    return halfPoints % 2 == 0 ? Format("%d", halfPoints / 2) : Format("%d.5", halfPoints / 2);
}

// The Undo and Redo buttons name the step they would take (" Typing"),
// while enabled outside customising.
AnsiString UndoStepName(Integer command, bool enabled) {
    if ((command != 3840 && command != 3860) || !enabled || GetCommandManager().CustomizingToolbars) return {};
    const TDoc* doc = GetCommandTargetDoc();
    if (doc == nullptr) return {};
    // The step at UndoIndex is named for 3840 and the one after it for 3860. With UndoIndex 4 in a
    // history of 5 steps, 3840 reads step 4, while 3860 asks for step 5, past the end; the kind
    // becomes 255 and no name is added, as long as OperationKindCount does not exceed 255.
    const Integer index = command == 3840 ? doc->UndoIndex : doc->UndoIndex + 1;
    const Byte kind = index >= 0 && index < doc->UndoHistory.Count() ? doc->UndoHistory[index]->Kind : 255;
    return kind < OperationKindCount ? " " + AnsiString(OperationNames[kind]) : AnsiString();
}

// The style box asks this before it shows the selection's style. The font and size boxes do not
// ask; they stay blank when their attribute is UndefinedAttr.
bool SelectionFormatsShown(const TDoc& doc) {
    // A table row end or a floating picture in the selection gives no
    // single paragraph or font to show.
    return doc.SelectedShapes.Count() == 0;
}

}  // namespace

// A box is a window of its own, so the bar gets no mouse messages over it. This passes on what the
// bar needs, with the box's Left and Top added to reach the bar's coordinates: a press at 5, 4 in
// a box standing at 100, 3 arrives as 105, 7. What is not taken here goes on to TAdvComboBox.
void TCommandBarComboBox::WndProc(TMessage& message) {
    auto* bar = dynamic_cast<TCommandBar*>(Parent());
    if (message.Msg == WM_MOUSEMOVE && bar != nullptr) {
        bar->PointerMoved();
        if (GetCommandManager().CustomizingToolbars &&
            bar->OnBoxSizingEdge(*this, POINT{Left() + GET_X_LPARAM(message.LParam), Top() + GET_Y_LPARAM(message.LParam)}))
            SetCursor(LoadSystemCursor(IDC_SIZEWE));
    }
    // While customising a click on a box selects its bar and opens nothing;
    // on the bar being customised the box drags as the buttons do. The bar
    // takes the press as its own (selecting may build the bar again, and
    // this box with it: nothing of the box is used after).
    if ((message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) && bar != nullptr &&
        GetCommandManager().CustomizingToolbars) {
        message.Result = 0;
        bar->PressWhileCustomizing(POINT{Left() + GET_X_LPARAM(message.LParam), Top() + GET_Y_LPARAM(message.LParam)},
                                   true, message.Msg == WM_LBUTTONDBLCLK);
        return;
    }
    // A release that came before the bar took the mouse (a quick drag)
    // ends the bar's drag all the same.
    if (message.Msg == WM_LBUTTONUP && bar != nullptr && GetCommandManager().CustomizingToolbars) {
        message.Result = 0;
        // Sending the message, instead of calling MouseUp, takes the release through the bar's
        // WndProc, which ends a running sizing before it looks at a drag.
        SendMessage(bar->Handle(), WM_LBUTTONUP, message.WParam,
                    MAKELPARAM(Left() + GET_X_LPARAM(message.LParam), Top() + GET_Y_LPARAM(message.LParam)));
        return;
    }
    TAdvComboBox::WndProc(message);
}

TCommandBar::TCommandBar() : buffer_(std::make_unique<TBitmap>()) {}

TCommandBar::~TCommandBar() = default;

void TCommandBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TCommandBar";
    // A double click on the sizing edge resets the bar's width; elsewhere
    // it is a press like any other.
    params.ClassStyle |= CS_DBLCLKS;
}

// Replaces the bar's items with those of the list. A 0 ends the list, -1 leaves an empty place one
// button wide, -2 starts a new row, and cmToolbarRowBreak is an item that ends its row. Items go
// from left to right until rows are used up, and the rest becomes the overflow. An item's Position
// is its index in the list plus positionBase_, so places and row marks count too. With keepSize
// the bar's own bounds stay as they are.
void TCommandBar::BuildFromCommands(const std::vector<Integer>& commands, int rows, int width, bool keepSize) {
    CancelExtendedHint();
    // These point into the item lists cleared below and would dangle. The extended hint is
    // cancelled before them, while the bar still has the items it was shown for.
    hot_ = pressed_ = nullptr;
    hoverBox_ = nullptr;
    ShiftedBy = 0;
    buttons_.clear();
    // The hints go before the boxes because each was made with a reference to its box.
    boxHints_.clear();
    boxes_.clear();
    overflow_.clear();
    const TToolbarMetrics& m = ToolbarMetrics();
    TToolbarManager& manager = GetToolbarManager();
    const TToolbarSettings& settings = manager.ActiveSettings();
    const bool customizing = GetCommandManager().CustomizingToolbars;
    // An overflow bar hanging under its bar at the top placement starts
    // its rows at its top edge.
    const bool vertical = TCommandBarBand::Align() != 0;
    const int margin = OwnerBar != nullptr && !vertical ? 0 : m.Spacing + 1;
    // A single row of a bar without overflow (the floating toolbar) takes
    // every item however wide.
    const bool oneRowAnyWidth = rows == 1 && overflowHost_ == nullptr && OwnerBar == nullptr;
    // An x of 1 means that the row is still empty. The fit tests below accept any item there, so
    // an item wider than the bar still gets a place, and moving to a new row cannot go on for
    // ever.
    int x = 1;
    int row = 0;
    bool took = false;
    std::size_t index = 0;
    for (; index < commands.size() && commands[index] != 0; ++index) {
        const Integer id = commands[index];
        // This row change is not checked against rows, so a caller that uses -2 has to pass at
        // least as many rows as its list makes.
        if (id == -2) {
            x = 1;
            ++row;
            continue;
        }
        const bool split = IsSplitButtonCommand(id);
        int w = m.ButtonSize;
        if (id == cmToolbarSeparator) w = m.SeparatorWidth;
        else if (IsValueBoxCommand(id)) w = ScaleToolbarPixels(settings.GetComboWidth(Tag, id));
        else if (split) w += m.SeparatorWidth;
        // The footprint has a gap on both sides, but x later advances by one gap less, since
        // neighbours share it. With buttons of 24 and a spacing of 2 the footprint is 28 and the
        // step 26: in a width of 60 the items at x 1 and 27 fit (27 + 28 = 55), and the third, at
        // 53, does not.
        const int footprint = w + 2 * m.Spacing;
        // Looks for a row that takes the item. A new row puts x back to 1, where the item fits, so
        // this moves down by one row at most; it stops without a fit when the last row is full.
        for (;;) {
            const bool fits = x == 1 || x + footprint < width || oneRowAnyWidth || id == cmToolbarRowBreak;
            if (fits) break;
            if (row + 1 >= rows) break;
            x = 1;
            ++row;
        }
        const bool fits = x == 1 || x + footprint < width || oneRowAnyWidth || id == cmToolbarRowBreak;
        // The index still stands on the item that found no room, so that item becomes the first of
        // the overflow.
        if (!fits) break;
        took = true;
        const int left = x + m.Spacing;
        const int top = margin + (m.ButtonSize + m.Spacing) * row;
        if (id == -1) {
            // An empty place.
        } else if (IsValueBoxCommand(id)) {
            AddBox(id, positionBase_ + static_cast<Integer>(index), left, top, w);
        } else {
            auto button = std::make_unique<TCommandBarButton>();
            button->Tag = id;
            button->Position = positionBase_ + static_cast<Integer>(index);
            button->IsSeparator = id == cmToolbarSeparator;
            button->IsRowBreak = id == cmToolbarRowBreak;
            const int bw = button->IsSeparator ? m.SeparatorWidth : m.ButtonSize;
            button->SetBounds(left, top, bw, m.ButtonSize);
            // An id for which FindImage gives a negative result falls back to cell 0, so the cell
            // is usable as an index from below.
            button->ImageCell = std::max(ToolbarImages().FindImage(id), 0);
            if (button->IsSeparator) button->ImageWidth = m.ArrowWidth;
            if (button->IsRowBreak) button->SetVisible(customizing);
            // UpdateButtons fetches the tool colour just for buttons whose ColorBar is not -1. The
            // 0 opts these two in, and the next update puts the current colour there.
            if (id == cmHighlightButton || id == cmFontColorButton) button->ColorBar = 0;
            TCommandBarButton* main = button.get();
            buttons_.push_back(std::move(button));
            if (split) {
                // The narrow arrow part follows its main button in the list and carries the same
                // Tag and Position, so both stand for one item. They point at each other with
                // plain pointers, which stay valid while the list grows because the list holds the
                // buttons through unique_ptr.
                auto part = std::make_unique<TCommandBarButton>();
                part->Tag = id;
                part->Position = positionBase_ + static_cast<Integer>(index);
                part->IsDropDownPart = true;
                part->SetBounds(left + m.ButtonSize, top, m.SeparatorWidth, m.ButtonSize);
                part->ImageCell = std::max(ToolbarImages().FindImage(DropArrowImage), 0);
                part->ImageWidth = m.ArrowWidth;
                part->LinkedPart = main;
                main->LinkedPart = part.get();
                buttons_.push_back(std::move(part));
            }
        }
        x = x + footprint - m.Spacing;
        if (id == cmToolbarRowBreak) {
            // A row break in the last row still belongs to this bar. The index steps past it, and
            // the overflow starts with the item after it.
            if (row + 1 >= rows) {
                ++index;
                break;
            }
            x = 1;
            ++row;
        }
    }
    // The overflow bar numbers its items from here. If twelve entries of a list based at 0 stay on
    // this bar, its first item gets Position 12, and a drag between the two bars can name places
    // in one common list.
    const Integer overflowStart = positionBase_ + static_cast<Integer>(index);
    for (; index < commands.size() && commands[index] != 0; ++index) overflow_.push_back(commands[index]);
    // An empty list gives 0 rows, which DropPlaceAt treats as an empty bar. A row break at the end
    // of the list, with rows still left, counts the empty row after it as well.
    rowsUsed_ = took ? row + 1 : row;
    if (overflowHost_ != nullptr) {
        // The overflow bar is made when something first overflows and then kept. Later builds run
        // it again even with an empty list, which removes the items it had before.
        if (!overflowBar_ && !overflow_.empty()) MakeOverflowBar();
        if (overflowBar_ && !foreignOverflow_) {
            if (expanded_ && overflow_.empty()) Collapse();
            // Lines at its sides (and its top beside a column of bars); at
            // its bottom unless the banner hangs there.
            overflowBar_->EdgeFlags = static_cast<Byte>((vertical ? 7 : 3) | (BannerAllowed() ? 0 : 8));
            // Its items carry their places in this bar's list. Beside a
            // column it takes the bar's width at the top placement, then
            // narrows to its items (the banner's text and 30 pixels at
            // least).
            overflowBar_->positionBase_ = overflowStart;
            // With unlimited rows nothing is left over in the nested call, so the overflow bar
            // makes no overflow bar of its own and the recursion ends after one level.
            overflowBar_->BuildFromCommands(overflow_, INT32_MAX,
                                            vertical ? ScaleToolbarPixels(settings.DefaultBarWidth(Tag)) : width);
            if (vertical && !overflow_.empty()) {
                int right = 0;
                for (const auto& b : overflowBar_->buttons_) right = std::max(right, b->Left() + b->Width());
                for (const auto& b : overflowBar_->boxes_) right = std::max(right, b->Left() + b->Width());
                int narrow = right + m.Spacing + 1;
                if (BannerAllowed())
                    narrow = std::max<int>(narrow, TCommandBarCatHintWindow::MeasureText(TCommandBarCatHintWindow::GetBannerText(*this)).cx + 30);
                if (narrow < overflowBar_->Width())
                    overflowBar_->SetBounds(overflowBar_->Left(), overflowBar_->Top(), narrow, overflowBar_->Height());
            }
        }
    }
    if (!keepSize) {
        // An ordinary bar keeps the height of the rows it was given, even when its items fill
        // fewer. An overflow bar, or one with unlimited rows, is as high as the rows it used.
        const int r = rows == INT32_MAX || OwnerBar != nullptr ? rowsUsed_ : rows;
        const int bottomMargin = OwnerBar != nullptr && (!vertical || r == 0) ? 0 : m.Spacing + 1;
        // Two rows with buttons of 24 and a spacing of 2 give 3 + 2 * 26 + 1 = 56 pixels.
        // ShowRowsLine repeats this sum for the line that marks the future bottom edge, so the two
        // have to change together.
        SetBounds(Left(), Top(), width, bottomMargin + r * (m.ButtonSize + m.Spacing) + (r > 0 ? 1 : 0));
    }
    Invalidate();
}

// Reuses the ordinary build to make the buttons and then gives them a size, a place and a picture
// of their own. The images are kept by address in the buttons and must live as long as they do.
// Buttons are found again by Tag, so the pictures in the list have to be distinct: FindButton
// would return the first of two equal ones twice.
void TCommandBar::BuildPictureRow(const std::vector<Integer>& pictures, int side, int spacing,
                                  const TToolbarImages& images, bool dialogFrame) {
    // One row, whatever its width; the buttons then take their own places.
    BuildFromCommands(pictures, 1, 1);
    int x = 0;
    for (const Integer picture : pictures) {
        TCommandBarButton* button = FindButton(picture);
        if (button == nullptr) continue;
        button->SetBounds(x, 0, side, side);
        button->Images = &images;
        button->ImageCell = std::max(images.FindImage(picture), 0);
        button->DialogFrame = dialogFrame;
        x += side + spacing;
    }
    // The gap after the last button is taken off again: three pictures of 20 with a spacing of 4
    // leave x at 72 and a width of 68. With no buttons x stays 0, and the maximum keeps the width
    // from going negative.
    SetBounds(Left(), Top(), std::max(x - spacing, 0), side);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A COLORREF has red in its lowest byte, FaceColor has it in the third, so the outer bytes
    // change places: 0x112233 becomes 0x332211.
    FaceColor = static_cast<Integer>((face & 0xFF) << 16 | (face & 0xFF00) | ((face >> 16) & 0xFF));
}

// The new bar shares this bar's Tag, so settings looked up by Tag are those of the same toolbar.
// Its parent is the overflow host and not the band, which lets it hang outside the band; Band
// therefore finds the band through OwnerBar. It stays hidden until Expand.
void TCommandBar::MakeOverflowBar() {
    overflowBar_ = std::make_unique<TCommandBar>();
    overflowBar_->Tag = Tag;
    overflowBar_->OwnerBar = this;
    overflowBar_->SetVisible(false);
    overflowBar_->SetParent(overflowHost_);
}

// Hands out the overflow bar as a container for somebody else's content, making it if needed. From
// then on foreignOverflow_ keeps BuildFromCommands from filling it or setting its edges.
TCommandBar& TCommandBar::OverflowContainer() {
    if (!overflowBar_) MakeOverflowBar();
    foreignOverflow_ = true;
    // Paint reads the flags as 1 for the left line, 2 for the right, 4 for the top and 8 for the
    // bottom. At the top placement without a banner this gives 3 | 8 = 11, lines at both sides and
    // the bottom; beside a column with a banner it gives 7.
    overflowBar_->EdgeFlags = static_cast<Byte>((TCommandBarBand::Align() != 0 ? 7 : 3) | (BannerAllowed() ? 0 : 8));
    return *overflowBar_;
}

bool TCommandBar::HasOverflow() const {
    // A container with foreign content has no entries in overflow_, so its height tells whether
    // there is something to drop out.
    return overflowBar_ && (!overflow_.empty() || (foreignOverflow_ && overflowBar_->Height() > 0));
}

// Makes one value box, colours it, gives it its handlers and contents and puts it into boxes_. The
// handlers are set on the box and capture raw, not the unique_ptr, because the pointer is moved
// into the list at the end while the box stays where it is.
TCommandBarComboBox& TCommandBar::AddBox(Integer command, Integer position, int left, int top, int width) {
    const TToolbarMetrics& m = ToolbarMetrics();
    auto box = std::make_unique<TCommandBarComboBox>();
    box->Tag = command;
    box->Position = position;
    // While the toolbars are customised a band bar's box is a list that
    // names its command and runs nothing.
    const bool customizing = GetCommandManager().CustomizingToolbars && Band() != nullptr;
    box->Style = customizing || command == cmOutlineLevelValue ? TComboBoxStyle::csDropDownList : TComboBoxStyle::csDropDown;
    box->TabStop = true;
    box->DropDownCount = 25;
    box->Hint = ToolbarCommandText(command);
    // On a light bar the box takes the bar's colour with black text; on a
    // dark one the system's window colours keep it readable.
    const Cardinal background =
        FaceColor >= 0 ? static_cast<Cardinal>(FaceColor) : GetToolbarManager().ActiveSettings().BackgroundColor;
    if (!IsDarkColor(background)) {
        const COLORREF face = FaceColor >= 0 ? RGB((FaceColor >> 16) & 0xFF, (FaceColor >> 8) & 0xFF, FaceColor & 0xFF)
                                             : BandBackgroundOf(background);
        box->SetColors(face, RGB(0, 0, 0));
    }
    // The box is centred in the button row: with buttons of 24 and a box 22 high it stands one
    // pixel below the row's top.
    const int height = std::min(m.ButtonSize, ScaleToolbarPixels(22));
    box->SetParent(this);
    box->SetBounds(left, top + (m.ButtonSize - height) / 2, width, height);
    TCommandBarComboBox* raw = box.get();
    // A box being customised gets its name as its single item and no handlers, hint or list.
    // UpdateButtons skips the contents of boxes in that mode, so the name stays.
    if (customizing) {
        raw->AddItem(box->Hint);
        raw->SetItemIndex(0);
        raw->SetVisible(true);
        boxes_.push_back(std::move(box));
        return *raw;
    }
    TToolbarManager& manager = GetToolbarManager();
    box->OnKeyPress = [raw, &manager](TComboBox&, char16_t& key) { manager.ValueBoxKeyPress(*raw, key); };
    // Closing the list runs the command just when an item is selected and the selection was not
    // cancelled.
    box->OnCloseUp = [raw, &manager](TAdvComboBox& sender) {
        if (!sender.SelectionCancelled && sender.ItemIndex() >= 0) manager.ValueBoxClick(*raw);
    };
    if (command == cmStyleByName || command == cmFontNameValue || command == cmFontSizeValue) {
        // The style, font and size under the pointer previewed beside the
        // open list, the box's own drop and close handlers kept.
        const auto dropped = box->OnDropDown;
        // Both handlers are copied before TComboBoxHint is made and read again afterwards as show
        // and hide. Calling both pairs from the new handlers keeps the box's own behaviour;
        // without the copies, closing the list might no longer run ValueBoxClick.
        const auto closed = box->OnCloseUp;
        // 30 x 200 pixels for a style, 50 x 230 for a font, as high as the
        // open list and 120 wide for a size; wider (and higher) where the
        // item's text needs it.
        int height = ScaleToolbarPixels(command == cmStyleByName ? 30 : 50);
        int hintWidth = ScaleToolbarPixels(command == cmStyleByName ? 200 : 230);
        if (command == cmFontSizeValue) {
            // The upper limit of 25 is the box's DropDownCount, the most rows the open list shows.
            // Sixteen sizes at an ItemHeight of 15 give 240 pixels, plus the two borders.
            const int items = std::clamp(static_cast<int>(GetOptionsHolder().FontSizeList().size()), 1, 25);
            height = items * raw->ItemHeight + 2 * GetSystemMetrics(SM_CYBORDER);
            hintWidth = ScaleToolbarPixels(120);
        }
        auto hint = std::make_unique<TComboBoxHint>(
            *raw, [command](TComboBoxHint& shown, HDC dc) { PaintValueBoxHint(command, shown, dc); }, height, hintWidth);
        hint->OnMeasureHint = [command](TComboBoxHint& shown) { return MeasureValueBoxHint(command, shown); };
        const auto show = raw->OnDropDown;
        const auto hide = raw->OnCloseUp;
        raw->OnDropDown = [dropped, show](TComboBox& sender) {
            if (dropped) dropped(sender);
            show(sender);
        };
        raw->OnCloseUp = [closed, hide](TAdvComboBox& sender) {
            // The hint's handler runs before the box's own, which may run the command.
            hide(sender);
            closed(sender);
        };
        boxHints_.push_back(std::move(hint));
    }
    FillBox(*raw);
    raw->SetVisible(true);
    boxes_.push_back(std::move(box));
    return *raw;
}

// Fills the boxes whose items do not depend on the document. The zoom and style lists do depend on
// it and are filled in UpdateButtons.
void TCommandBar::FillBox(TCommandBarComboBox& box) {
    switch (box.Tag) {
        case cmOutlineLevelValue:
            // The second argument is the value UpdateButtons looks for in the selection's format:
            // "Level 1" carries 0, "Level 9" carries 8 and "Body text" carries 9.
            box.AddItem("Body text", 9);
            for (int level = 1; level <= 9; ++level) box.AddItem(Format("Level %d", level), level - 1);
            break;
        case cmFontNameValue:
            if (FontManager) {
                TStringList names;
                FontManager->FillFontNames(names, FavouriteFontsOnly());
                for (Integer i = 0; i < names.Count(); ++i) box.AddItem(names.Get(i));
            }
            break;
        case cmFontSizeValue:
            for (Integer size : GetOptionsHolder().FontSizeList()) box.AddItem(HalfPointsText(size), size);
            break;
        default: break;
    }
}

// Skips drop-down parts, which share the Tag of their main button, so a split command gives its
// main part. Of several buttons with one command the first is returned.
TCommandBarButton* TCommandBar::FindButton(Integer command) const {
    for (const auto& b : buttons_)
        if (b->Tag == command && !b->IsDropDownPart) return b.get();
    return nullptr;
}

TCommandBarComboBox* TCommandBar::FindBox(Integer command) const {
    for (const auto& b : boxes_)
        if (b->Tag == command) return b.get();
    return nullptr;
}

// Acts on a command as if its item had been clicked: a box is focused and opened, a menu button
// drops its menu, and the rest goes to the command manager. The result tells whether this bar
// holds such an item, not whether the command did something; the overflow bar's items are not
// searched.
bool TCommandBar::ClickCommand(Integer command) {
    if (TCommandBarComboBox* box = FindBox(command)) {
        box->SetFocus();
        box->SetDroppedDown(true);
        return true;
    }
    TCommandBarButton* button = FindButton(command);
    if (button == nullptr) return false;
    if (IsDropDownMenuCommand(command)) OpenDropDown(*button);
    else GetCommandManager().HandleClick(command, false);
    return true;
}

// Compares the command manager's state with what the items show and writes the differences.
// Changes to buttons are gathered in changed, so the bar is repainted once at the end and not at
// all when nothing differs. Boxes are windows and repaint themselves.
void TCommandBar::UpdateButtons() {
    const TCommandStateBatch batch;
    TCommandManager& manager = GetCommandManager();
    const bool customizing = manager.CustomizingToolbars;
    // brushShown_ is what Paint last drew. When the Format Brush was switched on or off since
    // then, the frames have to be drawn or removed even if no button changed.
    bool changed = brushShown_ != (manager.FormatBrushActive() && !customizing);
    for (const auto& b : buttons_) {
        TCommandBarButton& button = *b;
        if (button.IsSeparator || button.IsRowBreak) {
            if (button.IsRowBreak && button.Visible() != customizing) {
                button.SetVisible(customizing);
                changed = true;
            }
            // A row break keeps inside the bar.
            if (button.IsRowBreak) {
                // In a bar 200 wide a row break at 185 is cut to 12 pixels; with more room it gets
                // a full button's width, and past the edge it gets 0.
                const int width = std::clamp(Width() - button.Left() - 3, 0, ToolbarMetrics().ButtonSize);
                if (width != button.Width()) button.SetBounds(button.Left(), button.Top(), width, button.Height());
            }
            continue;
        }
        if (button.IsDropDownPart) {
            // The arrow part of 1260 stays enabled when the command itself is not, so its menu can
            // still be opened.
            const bool enabled = customizing || button.Tag == 1260 || manager.IsEnabled(button.Tag);
            if (enabled != button.Enabled()) {
                button.SetEnabled(enabled);
                changed = true;
            }
            continue;
        }
        const bool enabled = customizing || manager.IsEnabled(button.Tag);
        Byte state = TCommandBarButton::bsUp;
        if (!customizing) {
            const Byte check = manager.GetCheckState(button.Tag);
            state = check == TCommandManager::csChecked ? TCommandBarButton::bsDown
                    : check == TCommandManager::csMixed ? TCommandBarButton::bsMixed
                                                        : TCommandBarButton::bsUp;
        }
        if (enabled != button.Enabled() || state != button.State) {
            button.SetEnabled(enabled);
            button.State = state;
            changed = true;
        }
        if (button.ColorBar != -1) {
            const Integer color = GetToolbarManager().ToolColor(button.Tag);
            if (color != button.ColorBar) {
                button.ColorBar = color;
                changed = true;
            }
        }
    }
    TDoc* doc = GetCommandTargetDoc();
    const TMainForm* main = GetMainForm();
    const bool stylesChanged = main != nullptr && main->StyleListChanged;
    for (const auto& b : boxes_) {
        TCommandBarComboBox& box = *b;
        box.SetEnabled(customizing || manager.IsEnabled(box.Tag));
        // A box in use is left alone, but for the style box after a
        // style-list change.
        const bool inUse = box.Focused() || box.DroppedDown();
        if (customizing || (inUse && !(box.Tag == cmStyleByName && stylesChanged))) continue;
        AnsiString text;
        switch (box.Tag) {
            case cmSetZoom: {
                const bool print = doc != nullptr && doc->ViewMode == vmPrintLayout;
                const bool draft = doc != nullptr && doc->ViewMode != vmPrintLayout;
                // The number of items tells which of three lists the box has: 9 without a
                // document, 10 with one outside the print layout and 13 in the print layout. An
                // entry added below has to be counted here too, otherwise the list would be filled
                // again at each update.
                const int wanted = 9 + (draft ? 1 : 0) + (print ? 4 : 0);
                if (box.Count() != wanted) {
                    box.Clear();
                    for (int percent : {500, 250, 200, 150, 100, 75, 50, 25, 10})
                        box.AddItem(Format("%d%%", percent), percent);
                    if (print) {
                        box.AddItem("Page Width", -1);
                        box.AddItem("Text Width", -2);
                        box.AddItem("Whole Pages", -3);
                        box.AddItem("Two Pages", -4);
                    } else if (draft) {
                        box.AddItem("Text Width", -2);
                    }
                }
                if (doc != nullptr) text = Format("%d%%", doc->ZoomPercent);
                break;
            }
            case cmStyleByName: {
                if (doc == nullptr) {
                    if (box.Count() > 0) box.Clear();
                    // With the mark back at 0, a document whose serial number is not 0 has its
                    // styles compared afresh, even if it is the one shown before.
                    box.FilledFor = 0;
                    break;
                }
                // The items (names and style indexes) are compared with the
                // document's styles only after a style-list change or for
                // another document.
                if (stylesChanged || box.FilledFor != doc->SerialNumber) {
                    TStringList names;
                    doc->Styles->GetDisplayNames(names);
                    names.Sort();
                    // Names and style indexes both have to agree. A renumbered style with an
                    // unchanged name also refills the box, because the index stored with the item
                    // would be out of date.
                    bool same = box.Count() == names.Count();
                    for (Integer i = 0; same && i < names.Count(); ++i)
                        same = box.Item(i) == names.Get(i) && box.Object(i) == IntFromObject(names.GetObject(i));
                    if (!same) {
                        box.Clear();
                        for (Integer i = 0; i < names.Count(); ++i)
                            box.AddItem(names.Get(i), IntFromObject(names.GetObject(i)));
                    }
                    box.FilledFor = doc->SerialNumber;
                }
                // In the Format Brush mode the brush's style, when the
                // document has it; else the selection's.
                const Integer brushStyle =
                    manager.FormatBrushActive() ? doc->Styles->IndexOfDisplayName(manager.FormatBrush.StyleName) : -1;
                const Integer style = doc->CommonParFormat[psStyle];
                if (brushStyle >= 0)
                    text = doc->Styles->Get(brushStyle)->DisplayName;
                else if (SelectionFormatsShown(*doc) && style != UndefinedAttr && style >= 0 && style < doc->Styles->Count())
                    text = doc->Styles->Get(style)->DisplayName;
                break;
            }
            case cmOutlineLevelValue: {
                const Integer level = doc != nullptr ? doc->CommonParFormat[psOutlineLevel] : UndefinedAttr;
                int item = -1;
                for (int i = 0; i < box.Count(); ++i)
                    if (box.Object(i) == level) item = i;
                // Without a match, as for a selection of mixed levels, the index becomes -1 and
                // the box shows nothing. The value is set by index here, so the text assignment
                // after the switch is skipped.
                if (box.ItemIndex() != item) box.SetItemIndex(item);
                continue;
            }
            case cmFontNameValue: {
                // One branch is a temporary, so the whole expression gives a copy. The reference
                // keeps that copy alive to the end of the case.
                const TCharFormat& f = manager.FormatBrushActive() ? manager.FormatBrush.CharFormat
                                       : doc != nullptr           ? doc->CommonCharFormat
                                                                  : TCharFormat{};
                const Integer font = f[csFont];
                if ((doc != nullptr || manager.FormatBrushActive()) && FontManager && font != UndefinedAttr && font >= 0 &&
                    font < static_cast<Integer>(FontManager->FontTable().size()))
                    text = FontManager->Entry(font).GetName(FontManager->Families());
                break;
            }
            case cmFontSizeValue: {
                const TCharFormat& f = manager.FormatBrushActive() ? manager.FormatBrush.CharFormat
                                       : doc != nullptr           ? doc->CommonCharFormat
                                                                  : TCharFormat{};
                const Integer size = f[csSize];
                if ((doc != nullptr || manager.FormatBrushActive()) && size != UndefinedAttr && size > 0)
                    text = HalfPointsText(size);
                break;
            }
            default: continue;
        }
        if (box.Text() != text) box.SetText(text);
    }
    if (changed) Invalidate();
    // A closed overflow bar is left out of date on purpose of cost; Expand updates it before
    // showing it.
    if (overflowBar_ && expanded_) overflowBar_->UpdateButtons();
}

// Returns the visible button at a point in the bar's coordinates, right and bottom edges excluded.
// Separators are passed over, while drop-down parts, row breaks and disabled buttons are found;
// MouseDown has to test Enabled itself.
TCommandBarButton* TCommandBar::ButtonAt(POINT p) const {
    for (const auto& b : buttons_) {
        const TCommandBarButton& button = *b;
        if (!button.Visible() || button.IsSeparator) continue;
        if (p.x >= button.Left() && p.x < button.Left() + button.Width() && p.y >= button.Top() &&
            p.y < button.Top() + button.Height())
            return b.get();
    }
    return nullptr;
}

// Makes a button the one under the pointer, or none with null. It returns at once when nothing
// changes, which matters because mouse moves and timer ticks call it again and again.
void TCommandBar::SetHot(TCommandBarButton* button) {
    if (button == hot_) return;
    if (hot_) hot_->Hot = false;
    // This also sets hoverTick_ to 0 and therefore has to come before the new hover is started
    // below. The new start is at least 1, since 0 means that no hover is being timed.
    CancelExtendedHint();
    hot_ = button;
    // The hover of a command starts; a separator, row break or drop-down
    // part has no hint of its own.
    if (hot_ != nullptr && !hot_->IsSeparator && !hot_->IsRowBreak && !hot_->IsDropDownPart && GetCapture() == 0)
        hoverTick_ = std::max<Cardinal>(GetTickCount(), 1);
    if (hot_) {
        hot_->Hot = true;
        Hint = hot_->IsRowBreak ? AnsiString()
               : HintOf         ? HintOf(hot_->Tag)
                                : GetCommandManager().GetCommandHint(hot_->Tag, true, false, false);
        // The step's name is added to the command manager's hint but not to one given by HintOf.
        if (!HintOf && !hot_->IsDropDownPart) Hint += UndoStepName(hot_->Tag, hot_->Enabled());
    } else {
        Hint.clear();
    }
    Invalidate();
}

// CheckHover calls this after SetHot, so when the pointer goes from a button to a box hot_ is
// already null and the box's hover can start.
void TCommandBar::SetHoverBox(TCommandBarComboBox* box) {
    if (box == hoverBox_) return;
    if (hoverBox_ != nullptr) CancelExtendedHint();
    hoverBox_ = box;
    // The hover of a box starts unless its list or a menu is open.
    if (box != nullptr && hot_ == nullptr && !box->DroppedDown() && TrackedPopupWindow() == 0 && GetCapture() == 0)
        hoverTick_ = std::max<Cardinal>(GetTickCount(), 1);
}

// Tests the cursor's current position against the control's rectangle. A window lying over the
// control is not noticed; where that matters, CheckHover also asks WindowFromPoint.
bool TCommandBar::PointerOver(const TWinControl& control) const {
    if (!control.Visible()) return false;
    POINT screen{};
    GetCursorPos(screen);
    const POINT p = control.ScreenToClient(screen);
    return p.x >= 0 && p.y >= 0 && p.x < control.Width() && p.y < control.Height();
}

void TCommandBar::StartTimer() {
    if (!hoverTimer_) {
        // Nothing tells a window that the pointer left it: a timer looks.
        hoverTimer_ = std::make_unique<TTimer>();
        hoverTimer_->SetOnTimer([this](TTimer&) { CheckHover(); });
        hoverTimer_->SetInterval(HoverInterval);
    }
    hoverTimer_->SetEnabled(true);
}

// One tick of the hover timer. It finds the item under the pointer, then checks the extended hint,
// and then opens or closes the overflow and banner. While a button is pressed the item search is
// left out, so the pressed button keeps its hot look until the release.
void TCommandBar::CheckHover() {
    if (!HandleAllocated()) return;
    const bool inside = PointerOver(*this);
    if (pressed_ == nullptr) {
        POINT screen{};
        GetCursorPos(screen);
        const HWND under = WindowFromPoint(screen);
        SetHot(inside && under == Handle() ? ButtonAt(ScreenToClient(screen)) : nullptr);
        // A value box under the pointer (or a window inside it).
        TCommandBarComboBox* box = nullptr;
        for (HWND w = inside ? under : HWND{}; w != 0 && w != Handle() && box == nullptr; w = GetParent(w))
            for (const auto& b : boxes_)
                if (b->HandleAllocated() && b->Handle() == w) box = b.get();
        SetHoverBox(box);
    }
    // The time has to be read after SetHot and SetHoverBox, which may just have set hoverTick_.
    // With an earlier reading, a start of 1000 and a now of 999 would give an unsigned difference
    // of over four thousand million, and the hint would come at once.
    const Cardinal now = GetTickCount();
    CheckExtendedHint(now);
    const bool busy = GetCapture() != 0;
    const bool hasOverflow = HasOverflow();
    if (GetCommandManager().CustomizingToolbars && OwnerBar == nullptr && Band() != nullptr) {
        // While customising only the bar being customised is dropped out,
        // and it stays so.
        if (CustomizedHere()) Expand();
        else Collapse();
    } else if (hasOverflow || BannerAllowed()) {
        const TCommandBarBand* band = Band();
        const TCommandBarCatHintWindow* banner = band != nullptr ? band->BannerMade() : nullptr;
        const bool overOverflow =
            expanded_ && ((hasOverflow && PointerOver(*overflowBar_)) ||
                          (banner != nullptr && banner->ShownFor() == this && PointerOver(*banner)));
        bool focusInOverflow = false;
        if (hasOverflow)
            for (const auto& box : overflowBar_->Boxes()) focusInOverflow |= box->Focused() || box->DroppedDown();
        // restTick_ times the rest on a closed bar and leaveTick_ the absence from an open one, 0
        // meaning not running. A rest begun at 1000 opens the overflow at the first tick from 1501
        // on; an absence begun at 5000 closes it from 5201 on. Reaching the overflow bar or banner
        // in between sets leaveTick_ back to 0, so the pointer may cross a gap. A mouse capture
        // holds off both.
        if (inside) {
            leaveTick_ = 0;
            if (!expanded_ && !busy) {
                if (restTick_ == 0) restTick_ = now;
                else if (now - restTick_ >= ExpandAfterMs) Expand();
            }
        } else if (expanded_ && !overOverflow && !focusInOverflow && !busy) {
            if (leaveTick_ == 0) leaveTick_ = now;
            else if (now - leaveTick_ >= CollapseAfterMs) Collapse();
        } else if (!expanded_) {
            restTick_ = 0;
        } else {
            leaveTick_ = 0;
        }
    }
    // The timer runs while the pointer is on the bar or its overflow shows.
    if (!inside && !expanded_ && hot_ == nullptr && hoverTimer_) hoverTimer_->SetEnabled(false);
}

// An overflow bar's parent is the host, so the search goes through its owner. The result is null
// for a bar that stands outside a band, and callers use that to leave out customising and banners.
TCommandBarBand* TCommandBar::Band() const {
    const TCommandBar& bar = OwnerBar != nullptr ? *OwnerBar : *this;
    return dynamic_cast<TCommandBarBand*>(bar.Parent());
}

bool TCommandBar::ShowsExtendedHints() const {
    const TCommandBar& bar = OwnerBar != nullptr ? *OwnerBar : *this;
    return bar.Tag != HelpBar && ExtendedHintBand() != nullptr && GetToolbarManager().ActiveSettings().AdvancedTooltips;
}

// Ends the timing of the current hover and hides the hint if it is shown for this bar. The hint
// window belongs to the band and may be showing for another bar, which is left alone.
void TCommandBar::CancelExtendedHint() {
    hoverTick_ = 0;
    const TCommandBarBand* band = ExtendedHintBand();
    TCommandBarExtHintWindow* hint = band != nullptr ? band->ExtendedHintMade() : nullptr;
    if (hint != nullptr && hint->ShownFor() == this) hint->HideHint();
}

// Shows the extended hint once the pointer has stayed on an item long enough. A hint already shown
// for this bar stays until neither a button nor a box is under the pointer.
void TCommandBar::CheckExtendedHint(Cardinal now) {
    TCommandBarBand* band = ExtendedHintBand();
    if (band == nullptr) return;
    if (const TCommandBarExtHintWindow* shown = band->ExtendedHintMade(); shown != nullptr && shown->ShownFor() == this) {
        if (hot_ == nullptr && hoverBox_ == nullptr) CancelExtendedHint();
        return;
    }
    // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFF00 and a now
    // of 0x00000C00 give 0xD00, 3328 ms, which is past the limit.
    if (hoverTick_ == 0 || (hot_ == nullptr && hoverBox_ == nullptr) || now - hoverTick_ <= ExtendedHintAfterMs ||
        GetCapture() != 0)
        return;
    if (!ShowsExtendedHints()) return;
    TCommandBarExtHintWindow& hint = band->ExtendedHint();
    bool listOpen = TrackedPopupWindow() != 0;
    for (const auto& box : boxes_) listOpen |= box->DroppedDown();
    if (listOpen) {
        // Cancelling sets hoverTick_ to 0, so closing the list does not bring the hint up by
        // itself; the pointer has to start a new hover.
        CancelExtendedHint();
        return;
    }
    POINT pointer{};
    GetCursorPos(pointer);
    const POINT origin = ClientToScreen(POINT{0, 0});
    const RECT rect{origin.x, origin.y, origin.x + Width(), origin.y + Height()};
    // A bar that drops out more commands or its banner keeps the place
    // under it free.
    const bool beside = OwnerBar == nullptr && (HasOverflow() || (expanded_ && BannerAllowed()));
    // The test above has made sure that at least one of the two is set, and a button goes before a
    // box.
    const Integer command = hot_ != nullptr ? hot_->Tag : hoverBox_->Tag;
    const TCommandBar& owner = OwnerBar != nullptr ? *OwnerBar : *this;
    if (const Byte align = TCommandBarBand::Align(); align != 0 && owner.overflowHost_ != nullptr) {
        // Beside the column, under the banner or the overflow bar the bar
        // drops out (while customising only for the bar being customised).
        const TCommandBarCatHintWindow* banner = band->BannerMade();
        RECT under{};
        const auto screenRect = [](const TWinControl& c) {
            const POINT o = c.ClientToScreen(POINT{0, 0});
            return RECT{o.x, o.y, o.x + c.Width(), o.y + c.Height()};
        };
        const bool customizing = GetCommandManager().CustomizingToolbars;
        if (!customizing || owner.CustomizedHere()) {
            if (owner.HasOverflow() && owner.overflowBar_->Visible())
                under = screenRect(*owner.overflowBar_);
            if (banner != nullptr && banner->ShownFor() == &owner) {
                const RECT b = screenRect(*banner);
                if (under.bottom <= under.top) under = b;
                else under.bottom = b.bottom;
            }
        }
        const POINT origin2 = owner.ClientToScreen(POINT{0, 0});
        hint.ShowBesideColumn(this, command, RECT{origin2.x, origin2.y, origin2.x + owner.Width(), origin2.y + owner.Height()},
                              under, pointer, align);
    } else {
        hint.ShowFor(this, command, rect, pointer, beside);
    }
    // The ordinary tooltip gives way.
    Hint.clear();
    if (App != nullptr) App->CancelHint();
}

bool TCommandBar::BannerAllowed() const {
    return OwnerBar == nullptr && overflowHost_ != nullptr && Tag != HelpBar && Band() != nullptr &&
           GetToolbarManager().ActiveSettings().ShowBanners;
}

// Drops out the overflow bar, the banner or both. It does nothing without a host, when already
// open, or when there is nothing to show. The place is worked out in this bar's coordinates and
// moved to the host's, where it is limited to the client area.
void TCommandBar::Expand() {
    const bool hasOverflow = HasOverflow();
    const bool banner = BannerAllowed();
    if (overflowHost_ == nullptr || expanded_ || (!hasOverflow && !banner)) return;
    expanded_ = true;
    restTick_ = leaveTick_ = 0;
    if (overflowBar_ && overflowBar_->FarSide != FarSide) {
        overflowBar_->FarSide = FarSide;
        overflowBar_->Invalidate();
    }
    // It hangs under the bar at the top placement and opens beside it, away
    // from the window's edge, in a column of bars.
    const Byte align = Band() != nullptr ? TCommandBarBand::Align() : 0;
    // The form's width: the overflow bar's, or an empty one as wide as the
    // banner's text and 50 pixels more.
    const int formWidth =
        hasOverflow ? overflowBar_->Width()
                    : TCommandBarCatHintWindow::MeasureText(TCommandBarCatHintWindow::GetBannerText(*this)).cx + 50;
    // Under the document bar the documents hang one pixel higher.
    const int below = Height() - 1 - (foreignOverflow_ && hasOverflow ? 1 : 0);
    // The one pixel makes the two borders overlap. In a column at the left the form starts at
    // Width() - 1; at the right a form 200 wide starts at -199 and ends at 1. At the top placement
    // it starts on the bar's last pixel row.
    POINT at = align == 1 ? POINT{Width() - 1, 0} : align == 2 ? POINT{1 - formWidth, 0} : POINT{0, below};
    at = overflowHost_->ScreenToClient(ClientToScreen(at));
    const RECT area = overflowHost_->ClientRect();
    RECT form{at.x, at.y, at.x + formWidth, at.y};
    if (hasOverflow) {
        // A bar of 300 that would start at 600 in a host 800 wide moves back to 500. Zero is
        // applied last, so a bar wider than the host starts at the left edge and is cut off at the
        // right.
        at.x = std::max<int>(0, std::min<int>(at.x, area.right - overflowBar_->Width()));
        // Beside a column it keeps 30 pixels above the bottom (and 30 more
        // for the banner under it).
        const int gap = align != 0 ? 30 + (banner ? 30 : 0) : 0;
        at.y = std::max<int>(0, std::min<int>(at.y, area.bottom - overflowBar_->Height() - gap));
        overflowBar_->SetBounds(at.x, at.y, overflowBar_->Width(), overflowBar_->Height());
        // The states were not kept up while the bar was closed, so they are brought up to date
        // before it becomes visible.
        overflowBar_->UpdateButtons();
        overflowBar_->SetVisible(true);
        SetWindowPos(overflowBar_->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        overflowBar_->Invalidate();
        // The banner is placed by where the overflow bar ended up after the limits. Without an
        // overflow bar the form keeps a height of 0 at the bar's edge.
        form = RECT{at.x, at.y, at.x + overflowBar_->Width(), at.y + overflowBar_->Height()};
    }
    // The band is not null here, because BannerAllowed has already asked for it.
    if (banner) Band()->Banner(*overflowHost_).ShowFor(*this, form);
    StartTimer();
}

void TCommandBar::Collapse() {
    if (!expanded_) return;
    expanded_ = false;
    restTick_ = leaveTick_ = 0;
    if (overflowBar_) overflowBar_->SetVisible(false);
    if (TCommandBarBand* band = Band())
        if (TCommandBarCatHintWindow* banner = band->BannerMade()) banner->HideFor(*this);
}

// False for an overflow bar even when its owner is the selected one, so code that serves both bars
// asks the owner instead.
bool TCommandBar::CustomizedHere() const {
    const TCustomizeToolbarsForm* form = OpenCustomizeToolbarsForm();
    return form != nullptr && GetCommandManager().CustomizingToolbars && OwnerBar == nullptr && Band() != nullptr &&
           form->SelectedBar() == Tag;
}

void TCommandBar::SelectForCustomizing() {
    const TCommandBar& bar = OwnerBar != nullptr ? *OwnerBar : *this;
    if (TCustomizeToolbarsForm* form = OpenCustomizeToolbarsForm(); form != nullptr && bar.Band() != nullptr)
        form->SelectBar(static_cast<int>(bar.Tag));
}

// Finds what a drag would pick up. Unlike ButtonAt it takes separators too, and it gives the main
// button for a press on a drop-down part, so a split button moves as one item.
TCommandBarButton* TCommandBar::DragItemAt(POINT p) const {
    for (const auto& b : buttons_) {
        TCommandBarButton& button = *b;
        if (!button.Visible() || p.x < button.Left() || p.x >= button.Left() + button.Width() || p.y < button.Top() ||
            p.y >= button.Top() + button.Height())
            continue;
        return button.IsDropDownPart && button.LinkedPart != nullptr ? button.LinkedPart : &button;
    }
    return nullptr;
}

// Turns a point on the bar into an index of the shared list before which a dropped item would
// stand, with the place of its mark. The nearest item in the pointer's row decides. A place
// returned as it was constructed means that there is nowhere to drop.
TCommandBar::TDropPlace TCommandBar::DropPlaceAt(POINT p) const {
    TDropPlace place;
    if (p.x < 0 || p.y < 0 || p.x >= Width() || p.y >= Height()) return place;
    const TToolbarMetrics& m = ToolbarMetrics();
    const int pitch = m.ButtonSize + m.Spacing;
    const int firstTop = OwnerBar != nullptr && TCommandBarBand::Align() == 0 ? 0 : m.Spacing + 1;
    if (rowsUsed_ <= 0) {
        // An empty bar (a custom bar not filled yet) takes the item anywhere
        // on it as its first, marked where its first button would stand.
        place.Before = positionBase_;
        place.MarkerX = 1 + m.Spacing - m.Spacing / 2 - 1;
        place.MarkerTop = firstTop;
        return place;
    }
    // With a pitch of 26 and a spacing of 2, a y of 30 is in row 1. The limits give points in the
    // top margin to the first row and those below the last row to the last.
    const auto rowOf = [&](int y) { return std::clamp((y - m.Spacing) / pitch, 0, rowsUsed_ - 1); };
    const int row = rowOf(p.y);
    int best = INT32_MAX;
    const auto consider = [&](Integer position, int left, int right, int centre) {
        // The centre is used because a value box may be lower than a button and then starts
        // further down; by its centre it counts to the same row as its neighbours.
        if (rowOf(centre) != row) return;
        const int distance = p.x < left ? left - p.x : p.x >= right ? p.x - right + 1 : 0;
        if (distance >= best) return;
        best = distance;
        // The nearer half decides. For an item from 29 to 53 a pointer at 40 means before it,
        // marked at 27 with a spacing of 2. The place after its left neighbour, which ends at 27,
        // is marked at 27 as well, so one gap has one mark from both sides.
        const bool before = p.x - left < right - p.x;
        place.Before = before ? position : position + 1;
        place.MarkerX = before ? left - m.Spacing / 2 - 1 : right + m.Spacing / 2 - 1;
        place.MarkerTop = firstTop + pitch * row;
    };
    for (const auto& b : buttons_) {
        const TCommandBarButton& button = *b;
        if (!button.Visible() || button.IsDropDownPart) continue;
        // The arrow part is counted into its main button's width, so nothing can be dropped
        // between the two.
        const int right = button.Left() + button.Width() + (button.LinkedPart != nullptr ? button.LinkedPart->Width() : 0);
        consider(button.Position, button.Left(), right, button.Top() + button.Height() / 2);
    }
    for (const auto& box : boxes_)
        consider(box->Position, box->Left(), box->Left() + box->Width(), box->Top() + box->Height() / 2);
    return place;
}

TCommandBar::TDropPlace TCommandBar::ShowDropMarker(POINT p) {
    const TDropPlace place = DropPlaceAt(p);
    ShowDropPlace(place);
    return place;
}

void TCommandBar::ShowDropPlace(const TDropPlace& place) {
    // DragMove calls this for each mouse move; an unchanged mark causes no repaint.
    if (place.Before == marker_.Before && place.MarkerX == marker_.MarkerX && place.MarkerTop == marker_.MarkerTop) return;
    marker_ = place;
    Invalidate();
}

void TCommandBar::HideDropMarker() {
    if (marker_.Before < 0) return;
    marker_ = TDropPlace{};
    Invalidate();
}

// The other bar that shares this bar's list. For an overflow bar it is the owner; for an owner it
// is the overflow bar while that is open and holds items of the list, otherwise null.
TCommandBar* TCommandBar::DragPartner() const {
    if (OwnerBar != nullptr) return OwnerBar;
    return overflowBar_ && expanded_ && !overflow_.empty() ? overflowBar_.get() : nullptr;
}

// Follows the pointer during a drag. The press becomes a drag when the pointer has moved by
// DragThreshold in one direction; after that, coming back to the start does not undo it.
void TCommandBar::DragMove(POINT p) {
    if (!dragging_) {
        if (std::abs(p.x - dragStart_.x) < DragThreshold && std::abs(p.y - dragStart_.y) < DragThreshold) return;
        dragging_ = true;
        SetHot(nullptr);
    }
    if (OnPaletteDrop) {
        const bool takes = OnPaletteDrag && OnPaletteDrag(ClientToScreen(p));
        SetCursor(takes ? LoadCursorResource("DragText") : LoadSystemCursor(IDC_NO));
        return;
    }
    // The item drops on this bar or on its partner (the overflow bar and
    // the bar it drops out of share one list); the place is marked there.
    TCommandBar* partner = DragPartner();
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < Width() && p.y < Height();
    const bool overPartner = partner != nullptr && PointerOver(*partner);
    TCommandBar* target = inside ? this : overPartner ? partner : nullptr;
    // The mouse is captured, so p is in this bar's coordinates even over the partner and has to go
    // through the screen to reach the partner's.
    TDropPlace place = target != nullptr ? target->DropPlaceAt(target->ScreenToClient(ClientToScreen(p))) : TDropPlace{};
    // Dropped on its own place or right after itself it would not move.
    if (place.Before == dragFrom_ || place.Before == dragFrom_ + 1) place = TDropPlace{};
    dropBefore_ = place.Before;
    for (TCommandBar* bar : {this, partner}) {
        if (bar == nullptr) continue;
        if (bar == target) bar->ShowDropPlace(place);
        else bar->HideDropMarker();
    }
    // Off the bar (and its partner) the item will be taken off.
    SetCursor(place.Before >= 0        ? LoadCursorResource("DragText")
              : inside || overPartner ? LoadSystemCursor(IDC_NO)
                                      : LoadCursorResource("DragRmv"));
}

// Ends a press or drag and carries out the drop. What it needs is copied first and the drag's
// members are reset before ReleaseCapture, which sends WM_CAPTURECHANGED at once: with dragFrom_
// still set, WndProc would call this method again.
void TCommandBar::EndDrag(POINT p, bool dropped) {
    const Integer from = dragFrom_;
    const bool dragged = dragging_;
    if (OnPaletteDrop) {
        dragFrom_ = -1;
        dragging_ = false;
        if (pressed_ != nullptr) pressed_->Pressed = false;
        pressed_ = nullptr;
        if (GetCapture() == Handle()) ReleaseCapture();
        Invalidate();
        if (OnPaletteDragEnded) OnPaletteDragEnded();
        // The drop builds this bar again: nothing of its items is used
        // after it.
        if (dropped && dragged) OnPaletteDrop(paletteCommand_, ClientToScreen(p));
        return;
    }
    const Integer before = dropBefore_;
    // The partner is fetched before the state changes, so that its mark can be removed and the
    // pointer tested against it below.
    TCommandBar* partner = DragPartner();
    dragFrom_ = -1;
    dragging_ = false;
    dropBefore_ = -1;
    marker_ = TDropPlace{};
    if (partner != nullptr) partner->HideDropMarker();
    if (pressed_ != nullptr) pressed_->Pressed = false;
    pressed_ = nullptr;
    if (GetCapture() == Handle()) ReleaseCapture();
    Invalidate();
    TCustomizeToolbarsForm* form = OpenCustomizeToolbarsForm();
    // A plain click ends here: it has selected the bar at the press, and there is nothing to move.
    if (!dropped || !dragged || form == nullptr) return;
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < Width() && p.y < Height();
    const bool overPartner = partner != nullptr && PointerOver(*partner);
    // The dialog rebuilds the bars: nothing of this bar's items is used
    // after it.
    if (before >= 0) form->MoveBarCommand(static_cast<int>(from), static_cast<int>(before));
    else if (!inside && !overPartner) form->RemoveBarCommand(static_cast<int>(from));
}

// Tells which size a press at the point would change. In a column the bottom 3 pixels size the
// rows and the outer 3 the width. The bottom corners are kept out of the rows: on a bar 100 by 60
// with its outer edge at the right, 50, 58 sizes the rows and 98, 58 the width.
TCommandBar::TSizing TCommandBar::SizingEdgeAt(POINT p) const {
    const int w = Width(), h = Height();
    const Byte align = TCommandBarBand::Align();
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < w && p.y < h;
    // The outer edge: the left one on the far side, else the right one.
    const bool outerEdge = inside && (FarSide ? p.x < 3 : p.x >= w - 3);
    // At the top placement the overflow bar hanging under the bar being
    // customised sizes that bar by the same edge.
    if (OwnerBar != nullptr && align == 0 && OwnerBar->CustomizedHere() && Tag != HelpBar && outerEdge)
        return TSizing::Width;
    if (OwnerBar != nullptr || !CustomizedHere() || !inside) return TSizing::None;
    if (align == 0) return Tag != HelpBar && outerEdge ? TSizing::Width : TSizing::None;
    if (p.y >= h - 3 && p.x >= 3 && p.x < w - 3) return TSizing::Rows;
    return outerEdge ? TSizing::Width : TSizing::None;
}

// True on the last 3 pixels of a box, so 177 to 179 for a box from 100 with a width of 80. Boxes
// on an overflow bar are not sized.
bool TCommandBar::OnBoxSizingEdge(const TCommandBarComboBox& box, POINT p) const {
    const int right = box.Left() + box.Width();
    return OwnerBar == nullptr && CustomizedHere() && box.Visible() && p.x >= right - 3 && p.x < right &&
           p.y >= box.Top() && p.y < box.Top() + box.Height();
}

// Rounds the dragged bottom edge to the nearest number of rows, with 1 as the least. With a pitch
// of 26 and a spacing of 2, a bar of two rows is 56 high: moved down by 10 it gives 154 / 52 = 2
// rows, moved by 11 it gives 156 / 52 = 3.
int TCommandBar::RowsAt(int screenY) const {
    const TToolbarMetrics& m = ToolbarMetrics();
    const int pitch = m.ButtonSize + m.Spacing;
    // The pointer stands for the bottom edge where it was grabbed.
    const int bottom = sizingStartSize_ + screenY - sizingStart_;
    return std::max(1, (2 * (bottom - m.Spacing) + pitch) / (2 * pitch));
}

void TCommandBar::StartSizing(TSizing what, TCommandBarComboBox* box) {
    POINT screen{};
    GetCursorPos(screen);
    sizing_ = what;
    sizingBox_ = box;
    // The start is kept in screen coordinates because the bar may move or change its size under
    // the pointer while it is being sized.
    sizingStart_ = what == TSizing::Rows ? screen.y : screen.x;
    sizingStartSize_ = what == TSizing::Box ? box->Width() : what == TSizing::Rows ? Height() : Width();
    SetCapture(Handle());
    if (what != TSizing::Rows) ShowSizeHint(sizingStartSize_);
    else ShowRowsLine(GetToolbarManager().ActiveSettings().GetBarRows(Tag));
}

void TCommandBar::ShowRowsLine(int rows) {
    if (!rowsLine_) rowsLine_ = std::make_unique<TSizingLine>();
    const TToolbarMetrics& m = ToolbarMetrics();
    // The bar's bottom edge for that many rows, 3 pixels up.
    const int bottom = m.Spacing + 1 + rows * (m.ButtonSize + m.Spacing) + 1;
    const POINT origin = ClientToScreen(POINT{0, 0});
    rowsLine_->Color = 0xFFFFFF ^ BandBackgroundRgb(GetToolbarManager().ActiveSettings().BackgroundColor);
    rowsLine_->ShowAt(origin.x, origin.y + bottom - 3, Width());
}

void TCommandBar::ShowSizeHint(int pixels) {
    if (!sizeHint_) sizeHint_ = THintWindow::New();
    const AnsiString text = Format("%d pixels", pixels);
    // Copying the characters one by one is enough here, as the text has just digits and ASCII
    // letters.
    const WideString wide(text.begin(), text.end());
    RECT r = sizeHint_->CalcHintRect(300, wide, nullptr);
    POINT screen{};
    GetCursorPos(screen);
    OffsetRect(r, screen.x + 12 - r.left, screen.y + 20 - r.top);
    sizeHint_->ActivateHint(r, wide);
}

void TCommandBar::SizingMove() {
    POINT screen{};
    GetCursorPos(screen);
    TCommandBarBand* band = Band();
    const Byte align = TCommandBarBand::Align();
    switch (sizing_) {
        case TSizing::Box: {
            // The box follows the edge; the bar is built anew at the release.
            const TSizingRange range = ComboWidthRange();
            const int width = std::clamp(sizingStartSize_ + screen.x - sizingStart_, range.Least, range.Most);
            if (sizingBox_ != nullptr && width != sizingBox_->Width())
                sizingBox_->SetBounds(sizingBox_->Left(), sizingBox_->Top(), width, sizingBox_->Height());
            ShowSizeHint(width);
            SetCursor(LoadSystemCursor(IDC_SIZEWE));
            break;
        }
        case TSizing::Rows:
            // A line marks the row boundary nearest the pointer; the bar
            // keeps its size until the edge is let go.
            ShowRowsLine(RowsAt(screen.y));
            SetCursor(LoadSystemCursor(IDC_SIZENS));
            break;
        case TSizing::Width: {
            if (align == 0) {
                // The bar follows the edge, between its least width and the
                // screen's; a bar on the far side grows to the left, its
                // right edge staying where it is.
                const int least = ScaleToolbarPixels(GetToolbarManager().ActiveSettings().GetMinBarWidth(Tag));
                const int moved = screen.x - sizingStart_;
                // On the far side a move to the left widens the bar, so the sign is turned: 30
                // pixels to the left add 30. The upper limit is raised to the least width if the
                // screen is narrower, because std::clamp needs its limits in order.
                const int width = std::clamp(sizingStartSize_ + (FarSide ? -moved : moved), least,
                                             std::max(least, GetSystemMetrics(SM_CXSCREEN)));
                // The bar and the overflow bar under it, whichever was
                // grabbed.
                for (TCommandBar* bar : {this, OwnerBar != nullptr ? OwnerBar : DragPartner()})
                    if (bar != nullptr && width != bar->Width()) {
                        // A bar on the far side from 500 to 700 that grows to 230 gets 470 as its
                        // left edge, and its right edge stays at 700.
                        const int left = bar->FarSide ? bar->Left() + bar->Width() - width : bar->Left();
                        bar->SetBounds(left, bar->Top(), width, bar->Height());
                    }
                ShowSizeHint(width);
            } else if (band != nullptr) {
                // The whole column follows the outer edge.
                const TSizingRange range = ToolBandWidthRange();
                const int moved = screen.x - sizingStart_;
                const int width = std::clamp(sizingStartSize_ + (align == 1 ? moved : -moved), range.Least, range.Most);
                if (width != band->Width()) {
                    const int right = band->Left() + band->Width();
                    band->SetBounds(align == 1 ? band->Left() : right - width, band->Top(), width, band->Height());
                    // The bars in the band have to be laid out again for the new width before the
                    // next move.
                    band->Layout();
                }
                ShowSizeHint(width);
            }
            SetCursor(LoadSystemCursor(IDC_SIZEWE));
            break;
        }
        case TSizing::None: break;
    }
}

// Ends a sizing and stores the result or restores the old size. As in EndDrag, the state is copied
// and cleared before ReleaseCapture, since WM_CAPTURECHANGED would otherwise come back here as a
// cancelled sizing.
void TCommandBar::EndSizing(bool cancelled) {
    const TSizing what = sizing_;
    TCommandBarComboBox* box = sizingBox_;
    sizing_ = TSizing::None;
    sizingBox_ = nullptr;
    if (sizeHint_) sizeHint_->HideHint();
    if (rowsLine_) rowsLine_->Hide();
    if (GetCapture() == Handle()) ReleaseCapture();
    POINT screen{};
    GetCursorPos(screen);
    const int dpi = std::max<int>(ScreenPixelsPerInch(), 96);
    // Sizes are handed on in pixels at 96 dpi: 150 pixels on a 144 dpi screen become 100. The
    // lower limit on dpi also keeps the divisor from being 0.
    const auto at96 = [dpi](int pixels) { return static_cast<Integer>(pixels) * 96 / dpi; };
    // The dialog and the sizing functions store the new size and build the
    // bars again: nothing of this bar's items is used after.
    if (!cancelled && what == TSizing::Box && box != nullptr && box->Width() != sizingStartSize_) {
        ComboResized(static_cast<int>(Tag), box->Tag, at96(box->Width()));
    } else if (!cancelled && what == TSizing::Rows && RowsAt(screen.y) != GetToolbarManager().ActiveSettings().GetBarRows(Tag)) {
        BarRowsChanged(static_cast<int>(Tag), RowsAt(screen.y));
    } else if (!cancelled && what == TSizing::Width && TCommandBarBand::Align() != 0) {
        if (const TCommandBarBand* band = Band(); band != nullptr && band->Width() != sizingStartSize_)
            ToolBandResized(at96(band->Width()));
    } else if (!cancelled && what == TSizing::Width) {
        if (TCustomizeToolbarsForm* form = OpenCustomizeToolbarsForm()) form->BarResized(static_cast<int>(Tag), at96(Width()));
    } else if (what != TSizing::None) {
        // Let go of or not moved: everything goes back to its size.
        RebuildToolbars();
    }
}

// Handles a press while customising, with p in the bar's coordinates even when it came from a box.
// A palette starts a drag straight away. A bar in a band is first selected, and then the press is
// tried as a box sizing, an edge sizing and a drag, in that order.
void TCommandBar::PressWhileCustomizing(POINT p, bool onBox, bool doubleClick) {
    CancelExtendedHint();
    if (OnPaletteDrop) {
        // A palette's item, button or box, drags out at once.
        TCommandBarButton* item = DragItemAt(p);
        Integer command = item != nullptr ? item->Tag : 0;
        Integer position = item != nullptr ? item->Position : -1;
        for (const auto& box : boxes_)
            if (item == nullptr && box->Visible() && p.x >= box->Left() && p.x < box->Left() + box->Width() &&
                p.y >= box->Top() && p.y < box->Top() + box->Height()) {
                command = box->Tag;
                position = box->Position;
            }
        // Empty ground has no position, and no drag starts from it.
        if (position < 0) return;
        pressed_ = item;
        if (item != nullptr) item->Pressed = true;
        paletteCommand_ = command;
        // dragFrom_ marks the drag as running. pressed_ cannot do that, because it stays null when
        // a box is dragged; MouseUp and WndProc therefore test dragFrom_ first.
        dragFrom_ = position;
        dragStart_ = p;
        dragging_ = false;
        SetCapture(Handle());
        Invalidate();
        return;
    }
    if (Band() == nullptr) return;
    const auto customized = [this] { return OwnerBar != nullptr ? OwnerBar->CustomizedHere() : CustomizedHere(); };
    // Has to be read before the selection, which would make it true for a press that merely
    // selects the bar.
    const bool selected = customized();
    // A click selects the bar (which rebuilds the bars); the selected
    // bar's items (buttons, separators, row breaks and value boxes) drag.
    SelectForCustomizing();
    // Asked again because the selection may not have taken effect, for instance when no dialog is
    // open.
    if (!customized()) return;
    // A box pressed on a bar not yet selected went with the bars built
    // anew, and its release with it: that press only selects.
    if (onBox && !selected) return;
    if (onBox) {
        for (const auto& box : boxes_) {
            if (!OnBoxSizingEdge(*box, p)) continue;
            // A second press on the edge soon after the first gives the box
            // its default width.
            const Cardinal now = std::max<Cardinal>(GetTickCount(), 1);
            // Letting go of an edge that did not move rebuilds the toolbars, so the second press
            // may reach a newly made box that reports no double click. The time of the first press
            // is therefore kept on the bar and compared here. It goes back to 0 after a second
            // press, so a third one counts as a first.
            const bool second = doubleClick || (boxEdgePressTick_ != 0 && now - boxEdgePressTick_ <= GetDoubleClickTime());
            boxEdgePressTick_ = second ? 0 : now;
            if (second) ComboResized(static_cast<int>(Tag), box->Tag, 0);
            else StartSizing(TSizing::Box, box.get());
            return;
        }
    }
    // Edges are tried before items, because a button or separator can reach into the edge's
    // pixels.
    if (const TSizing edge = onBox ? TSizing::None : SizingEdgeAt(p); edge != TSizing::None) {
        StartSizing(edge, nullptr);
        return;
    }
    TCommandBarButton* item = DragItemAt(p);
    Integer position = item != nullptr ? item->Position : -1;
    if (item == nullptr)
        for (const auto& box : boxes_)
            if (box->Visible() && p.x >= box->Left() && p.x < box->Left() + box->Width() && p.y >= box->Top() &&
                p.y < box->Top() + box->Height())
                position = box->Position;
    if (position < 0) return;
    pressed_ = item;
    if (item != nullptr) item->Pressed = true;
    dragFrom_ = position;
    dragStart_ = p;
    dragging_ = false;
    SetCapture(Handle());
    Invalidate();
}

// Starts an ordinary press or, while customising, hands it over. The command does not run yet; the
// capture makes sure that the release comes here even when the pointer has left the bar.
void TCommandBar::MouseDown(POINT p) {
    CancelExtendedHint();
    if (GetCommandManager().CustomizingToolbars && (Band() != nullptr || OnPaletteDrop)) {
        PressWhileCustomizing(p);
        return;
    }
    TCommandBarButton* button = ButtonAt(p);
    if (button == nullptr || !button->Enabled()) return;
    pressed_ = button;
    button->Pressed = true;
    SetCapture(Handle());
    Invalidate();
}

void TCommandBar::MouseUp(POINT p) {
    // This comes first because a dragged box leaves pressed_ null, and the release would otherwise
    // be dropped below.
    if (dragFrom_ >= 0) {
        EndDrag(p, true);
        return;
    }
    TCommandBarButton* button = pressed_;
    pressed_ = nullptr;
    if (button == nullptr) return;
    button->Pressed = false;
    if (GetCapture() == Handle()) ReleaseCapture();
    Invalidate();
    // Letting go anywhere but on the pressed button cancels the click.
    if (ButtonAt(p) != button) return;
    // A click handler takes the place of the command manager altogether, for menu commands too.
    if (OnButtonClick) {
        OnButtonClick(button->Tag);
        return;
    }
    TCommandManager& manager = GetCommandManager();
    if (!manager.CustomizingToolbars && (button->IsDropDownPart || IsDropDownMenuCommand(button->Tag))) {
        OpenDropDown(*button);
        return;
    }
    // A command run from the overflow bar closes it.
    if (OwnerBar != nullptr) OwnerBar->Collapse();
    // This comes last because the command may rebuild the bar and delete the button.
    manager.HandleClick(button->Tag, false);
}

// Drops the menu of a button or of a split button's arrow part. The button is drawn pressed for as
// long as the call to DropDown lasts.
void TCommandBar::OpenDropDown(TCommandBarButton& button) {
    SetHot(nullptr);
    TCommandBarButton& face = button.IsDropDownPart && button.LinkedPart ? *button.LinkedPart : button;
    const POINT origin = ClientToScreen(POINT{face.Left(), face.Top()});
    // Spans both halves of a split button, 24 + 10 pixels for example, so the menu is lined up
    // with the main part's left edge and not with the arrow.
    const RECT exclude{origin.x, origin.y, origin.x + face.Width() + (button.IsDropDownPart ? button.Width() : 0),
                       origin.y + face.Height()};
    button.Pressed = true;
    Invalidate();
    PlayEventSound(seToolbarMenuDrop);
    GetToolbarManager().DropDown(button.Tag, POINT{exclude.left, exclude.bottom}, exclude);
    button.Pressed = false;
    Invalidate();
}

// Composes the bar in an array of 0xRRGGBB pixels and copies it to the screen in one step, so no
// half-drawn state shows. Later layers cover earlier ones: background, edge lines and stripe,
// customising marks, buttons, Format Brush frames and the drop mark.
void TCommandBar::Paint(HDC dc) {
    const int w = std::max(Width(), 1), h = std::max(Height(), 1);
    if (buffer_->Width() != w || buffer_->Height() != h) {
        buffer_->SetPixelFormat(TPixelFormat::pf32bit);
        buffer_->SetSize(w, h);
    }
    const TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    TButtonLook look;
    look.Background = FaceColor >= 0 ? static_cast<std::uint32_t>(FaceColor) : BandBackgroundRgb(settings.BackgroundColor);
    look.DarkBackground = IsDarkColor(FaceColor >= 0 ? static_cast<Cardinal>(FaceColor) : settings.BackgroundColor);
    look.Brightness = settings.IconBrightness;
    TCommandManager& manager = GetCommandManager();
    look.Customizing = look.AllEnabled = manager.CustomizingToolbars;
    look.FormatBrush = manager.FormatBrushActive() && !look.Customizing;
    // Remembered for UpdateButtons, which asks for a repaint when the brush's state no longer
    // matches.
    brushShown_ = look.FormatBrush;
    // A bar on a dialog's face takes the form of the set for that face.
    look.TakeColors(FaceColor >= 0 ? GuiColorTable(look.DarkBackground) : GuiColors());
    const std::uint32_t edge = look.Edge;
    const Byte align = TCommandBarBand::Align();
    // The context bars' stripe runs along the bar's outer edge: the top at
    // the top placement, the left or right edge at a side.
    const auto striped = [&](int x, int y) {
        if (!AccentStripe || look.Customizing) return false;
        if (align == 1 && Band() != nullptr) return x <= 2 && y >= 1 && y < h - 1;
        if (align == 2 && Band() != nullptr) return x >= w - 3 && y >= 1 && y < h - 1;
        return y <= 2 && x >= 1 && x < w - 1;
    };
    // Rows are top-down in the picture but bottom-up in memory: the
    // buttons draw through a row table.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool line = ((EdgeFlags & 1) && x == 0) || ((EdgeFlags & 2) && x == w - 1) ||
                              ((EdgeFlags & 4) && y == 0) || ((EdgeFlags & 8) && y == h - 1);
            std::uint32_t& pixel = pixels[static_cast<std::size_t>(y) * w + x];
            pixel = line ? edge : look.Background;
            if (striped(x, y)) pixel = 0xFF8090;
        }
    PaintCustomizeMarkers(pixels, w, h);
    for (const auto& b : buttons_)
        if (b->Visible()) b->Paint(pixels.data(), w, h, look);
    if (look.FormatBrush) {
        // The boxes whose values the Format Brush carries: a double red
        // frame, one and two pixels outside them.
        for (const auto& box : boxes_) {
            if (!box->Visible() || !TCommandManager::IsFormatBrushCommand(box->Tag)) continue;
            for (int inset = 1; inset <= 2; ++inset) {
                const int l = box->Left() - inset, t = box->Top() - inset;
                const int r = box->Left() + box->Width() - 1 + inset, b = box->Top() + box->Height() - 1 + inset;
                const auto put = [&](int x, int y) {
                    // The frame lies outside the box and can reach past the bar, so points off the
                    // picture are left out.
                    if (x >= 0 && y >= 0 && x < w && y < h) pixels[static_cast<std::size_t>(y) * w + x] = 0xFF0000;
                };
                for (int x = l; x <= r; ++x) put(x, t), put(x, b);
                for (int y = t; y <= b; ++y) put(l, y), put(r, y);
            }
        }
    }
    if (marker_.Before >= 0) {
        // The drop place of a dragged item, inverted.
        const int height = ToolbarMetrics().ButtonSize;
        for (int y = std::max(marker_.MarkerTop, 0); y < std::min(marker_.MarkerTop + height, h); ++y)
            for (int x = std::max(marker_.MarkerX, 0); x < std::min(marker_.MarkerX + 2, w); ++x) {
                std::uint32_t& pixel = pixels[static_cast<std::size_t>(y) * w + x];
                // Inverting keeps the mark visible on light and dark bars alike: 0xF0F0F0 becomes
                // 0x0F0F0F.
                pixel ^= 0xFFFFFF;
            }
    }
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint32_t*>(buffer_->ScanLine(y));
        std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(y) * w,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * w, row);
    }
    BitBlt(dc, 0, 0, w, h, buffer_->Canvas().Handle(), 0, 0, SRCCOPY);
    // The wizard's frame around the band runs across the bars in it.
    if (TCommandBarBand* band = Band(); band && band->PersonalizeBlink)
        PaintPersonalizeFrame(dc, RECT{-Left(), -Top(), band->Width() - Left(), band->Height() - Top()});
}

void TCommandBar::PaintCustomizeMarkers(std::vector<std::uint32_t>& pixels, int w, int h) const {
    // The bar being customised (and its overflow bar) is marked by 3-pixel
    // bars along its edges: red where the mouse sizes it, blue elsewhere.
    const bool overflow = OwnerBar != nullptr;
    // CustomizedHere is false for an overflow bar itself, so the owner answers for it.
    if (!(overflow ? OwnerBar->CustomizedHere() : CustomizedHere())) return;
    constexpr std::uint32_t Red = 0xFF0000, Blue = 0x0000FF;
    // Right and bottom are excluded and the rectangle is cut to the picture, so a bar lower than 3
    // pixels does not write outside the array.
    const auto fill = [&](int l, int t, int r, int b, std::uint32_t color) {
        for (int y = std::max(t, 0); y < std::min(b, h); ++y)
            for (int x = std::max(l, 0); x < std::min(r, w); ++x) pixels[static_cast<std::size_t>(y) * w + x] = color;
    };
    const Byte align = TCommandBarBand::Align();
    const bool far = FarSide;
    if (align != 0) {
        if (overflow) {
            // A double blue frame: the overflow bar is not sized.
            for (int inset : {0, 2}) {
                fill(inset, inset, w - inset, inset + 1, Blue);
                fill(inset, h - 1 - inset, w - inset, h - inset, Blue);
                fill(inset, inset, inset + 1, h - inset, Blue);
                fill(w - 1 - inset, inset, w - inset, h - inset, Blue);
            }
            return;
        }
        // The outer edge sizes the column's width, the bottom its rows.
        fill(0, 0, w, 3, Blue);
        fill(0, h - 3, w, h, Red);
        fill(0, 3, 3, h - 3, far ? Red : Blue);
        fill(w - 3, 3, w, h - 3, far ? Blue : Red);
        return;
    }
    // The help bar's width cannot be sized, as in SizingEdgeAt, so both its sides are blue. The
    // red side for other bars has to follow the same FarSide rule as the edge that reacts to the
    // mouse.
    const bool sizable = Tag != HelpBar;
    fill(0, 0, 3, h, sizable && far ? Red : Blue);
    fill(w - 3, 0, w, h, sizable && !far ? Red : Blue);
    if (EdgeFlags & 4) fill(0, 0, w, 3, Blue);
    // The bottom mark is left out while an overflow bar with items hangs there, so the two bars
    // share one outline; the overflow bar draws the bottom itself.
    if (!(expanded_ && overflowBar_ && overflowBar_->RowsUsed() > 0)) fill(0, h - 3, w, h, Blue);
}

void TCommandBar::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_ERASEBKGND:
            // Reports the background as erased. Paint covers the whole bar, and erasing before it
            // would flicker.
            message.Result = 1;
            return;
        case WM_MOUSEMOVE: {
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            // A sizing goes before a drag and a drag before the hover. The first two return here,
            // so no item becomes hot and the hover timer is not started by them.
            if (sizing_ != TSizing::None) {
                SizingMove();
                message.Result = 0;
                return;
            }
            if (const TSizing edge = SizingEdgeAt(p); edge != TSizing::None)
                SetCursor(LoadSystemCursor(edge == TSizing::Rows ? IDC_SIZENS : IDC_SIZEWE));
            if (dragFrom_ >= 0) {
                DragMove(p);
                message.Result = 0;
                return;
            }
            // A pressed button stays hot while the pointer is dragged off it; other buttons do not
            // light up until the release.
            if (pressed_ == nullptr) SetHot(ButtonAt(p));
            StartTimer();
            break;
        }
        case WM_LBUTTONDBLCLK:
            if (const TSizing edge = SizingEdgeAt(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
                edge != TSizing::None) {
                // The default width or rows again.
                message.Result = 0;
                if (edge == TSizing::Rows) BarRowsChanged(static_cast<int>(Tag), 0);
                else if (TCommandBarBand::Align() != 0) ToolBandResized(0);
                else if (TCustomizeToolbarsForm* form = OpenCustomizeToolbarsForm()) form->BarResized(static_cast<int>(Tag), 0);
                return;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            MouseDown(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            message.Result = 0;
            return;
        case WM_LBUTTONUP:
            message.Result = 0;
            if (sizing_ != TSizing::None) {
                EndSizing(false);
                return;
            }
            MouseUp(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            return;
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED:
            // The capture is checked because a change that leaves it with this window is no loss.
            // When EndSizing and EndDrag release the capture themselves, they have already cleared
            // their state, so this does nothing for them.
            if (sizing_ != TSizing::None && (message.Msg == WM_CANCELMODE || GetCapture() != Handle())) {
                // The edge let go of: the bar goes back to its size.
                EndSizing(true);
            }
            if (dragFrom_ >= 0 && (message.Msg == WM_CANCELMODE || GetCapture() != Handle())) {
                // The point is not used for a drop that does not take place, so an empty one will
                // do.
                EndDrag(POINT{}, false);
            } else if (pressed_ != nullptr && message.Msg == WM_CANCELMODE) {
                pressed_->Pressed = false;
                pressed_ = nullptr;
                Invalidate();
            }
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}
