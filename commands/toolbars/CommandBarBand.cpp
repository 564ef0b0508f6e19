/*
 * Decides which toolbars the band shows, places them in a strip along the top or in a column at
 * either side, and scrolls them with two stepping buttons when they do not fit. Refresh drives it:
 * it rebuilds the bars when alignment, style or on-demand state changed, computes a bit mask of
 * the bars wanted for the document, and calls Layout when that mask changed. Layout turns the mask
 * and firstShown_, the scroll position, into bounds and visibility, then embeds the document bar
 * in its slot. RebuildBars must have run before bars are used, so Layout returns at once until
 * then. PlaceToolbarBand sets the band's own bounds and returns the area left for the rest of the
 * window.
 */
#include "commands/toolbars/CommandBarBand.h"

#include <algorithm>

#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/gui/User.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/mainwindow/Main.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocProject.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"

namespace {

constexpr Cardinal Bit(int bar) {
    return Cardinal(1) << bar;
}

// "View" flags: the document bar only while more than one document is open.
constexpr Word DocBarForSeveralDocuments = 0x100;

// All bits up to the last context bar, less those below the first. With a first index of 2 and a
// last of 4 this would be 0x1F & ~0x03 = 0x1C, bits 2 to 4.
constexpr Cardinal ContextBars = ((Cardinal(1) << (LastContextBar + 1)) - 1) & ~((Cardinal(1) << FirstContextBar) - 1);

// Where a bar or button stands in the band.
template <typename T>
RECT BoundsOf(const T& c) {
    // Right and bottom are exclusive, as Win32 rectangles expect, so a bar at 10 with width 50
    // gives right = 60.
    return RECT{c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
}

// The list bar (16 bulleted, 17 numbered) for the paragraph at the
// selection's start; -1 outside a list or with mixed lists.
int ListBarOf(const TDoc& doc) {
    const Integer handle = doc.CommonParFormat[psList];
    const Integer level = doc.CommonParFormat[psListLevel];
    if (handle == 0 || handle == UndefinedAttr) return -1;
    const TAutoList* list = doc.Objects.FindAs<TAutoList>(static_cast<Cardinal>(handle));
    if (list == nullptr) return -1;
    // If the selected paragraphs share a list but differ in level, the first level decides between
    // bullets and numbers.
    return list->IsLevelBullet(level == UndefinedAttr ? 0 : level) ? 16 : 17;
}

}  // namespace

// These ids serve both as the buttons' Tag and as their picture ids in a horizontal strip.
constexpr Integer StepBackCommand = 151120;
constexpr Integer StepForwardCommand = 151121;
// The pictures of the stepping buttons in a column of bars.
constexpr Integer StepUpImage = 151122;
constexpr Integer StepDownImage = 151123;

// The stepping buttons belong to the band itself, not to a bar: the band paints them, hit-tests
// them and handles their presses. They stay hidden until Layout finds that the bars need
// scrolling.
TCommandBarBand::TCommandBarBand() : buffer_(std::make_unique<TBitmap>()) {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        auto button = std::make_unique<TCommandBarButton>();
        button->Tag = i == 0 ? StepBackCommand : StepForwardCommand;
        button->Framed = false;
        button->SetVisible(false);
        steps_[i] = std::move(button);
    }
}

TCommandBarBand::~TCommandBarBand() = default;

void TCommandBarBand::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TCommandBarBand";
}

// 0 is the strip along the top, 1 the column at the left edge, 2 the column at the right edge.
Byte TCommandBarBand::Align() {
    return static_cast<Byte>(GetToolBandAlign(Options));
}

// Works in three steps: the bars of the toolbar style, then those the document's state brings, and
// last the removal of the disabled ones. It changes nothing in the band; Refresh compares the
// result with the current mask.
Cardinal TCommandBarBand::ComputeMask(const TToolbarSettings& settings, TDoc* doc, bool customizing) {
    Cardinal mask = settings.Style == 1 ? (ContextBars | Bit(ClassicBar)) : (Bit(HelpBar + 1) - 1);
    // Style 1 starts with the whole context range set, which is kept only while the context bars
    // themselves are being customised. Otherwise the range is cleared here and the tests below set
    // single bits again.
    if (!(customizing && settings.CustomizeContextBars)) mask &= ~ContextBars;
    if (!customizing && CurrentDocProject) mask |= Bit(14);
    const TViewOptions& view = Options.View;
    // While customising, the document bar counts as wanted even with one document open, so that it
    // can be edited.
    if (view.DocBar && view.DocBarAlign == TDocBar::dpEmbedded &&
        ((view.Flags & DocBarForSeveralDocuments) == 0 || GetDocDispatcher().Docs.Count() > 1 || customizing))
        mask |= Bit(DocumentBarIndex);
    if (!customizing && doc != nullptr) {
        TCommandManager& manager = GetCommandManager();
        if (doc->EditedHeaderFooter != nullptr) mask |= Bit(15);
        if (const int list = ListBarOf(*doc); list >= 0) mask |= Bit(list);
        if (GetDocDispatcher().IsSideBySide()) mask |= Bit(18);
        if (doc->IsSelectionInOneTable()) mask |= Bit(19);
        // Pictures selected as objects bring the Picture bar; horizontal
        // lines, selected or in the selected text, the Horizontal Line bar.
        for (Integer i = 0; i < doc->SelectedShapes.Count(); ++i)
            if (!doc->SelectedShapes[i]->IsHorizontalRule()) mask |= Bit(20);
        for (const TShape* shape : doc->CollectSelectedShapes())
            if (shape->IsHorizontalRule()) mask |= Bit(21);
        // Lists that are out of date are ignored rather than collected here, so the field bars
        // depend on Refresh having collected them before this call.
        if (doc->SelectionFieldListsCurrent) {
            const auto count = [&](int list) { return doc->SelectionFieldLists[list].Count(); };
            if (count(sflTOCs) > 0) mask |= Bit(12);
            if (count(sflIndexes) > 0) mask |= Bit(13);
            if (count(sflHyperlinks) > 0) mask |= Bit(11);
            const bool foot = count(sflFootnotes) > 0, end = count(sflEndnotes) > 0;
            // Footnotes and endnotes together bring one bar, 24, in place of 22 and 23.
            if (foot && end) mask |= Bit(24);
            else if (foot) mask |= Bit(22);
            else if (end) mask |= Bit(23);
        }
        if (manager.IsEnabled(15640)) mask |= Bit(25);
        if (doc->IsSpotlightActive()) mask |= Bit(26);
        if (doc->IsSplitView()) mask |= Bit(27);
        if (doc->PrintPreview) mask |= Bit(28);
        if (manager.IsEnabled(4546) || manager.IsEnabled(4547)) mask |= Bit(10);
    }
    // This comes last so that a disabled bar stays away whatever asked for it above. The range
    // test keeps a stored index outside the bars from reaching the shift in Bit.
    for (int bar : settings.DisabledBars)
        if (bar >= 0 && bar < ToolbarBarCount) mask &= ~Bit(bar);
    return mask;
}

// nullptr for an index out of range and also for a valid one before RebuildBars has made the bars.
TCommandBar* TCommandBarBand::Bar(int index) const {
    return index >= 0 && index < ToolbarBarCount ? bars_[static_cast<std::size_t>(index)].get() : nullptr;
}

// The bar must exist already. In a column the bars share one width and each has its own number of
// rows; in a strip each has its own width and they share the number of rows.
void TCommandBarBand::BuildBar(int index) {
    TCommandBar& bar = *bars_[static_cast<std::size_t>(index)];
    const TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    const bool vertical = Align() != 0;
    const int width = ScaleToolbarPixels(vertical ? settings.GetToolBandWidth() : settings.GetBarWidth(index));
    const int rows = vertical ? settings.GetBarRows(index) : settings.CommandRows;
    bar.EdgeFlags = EdgeStyle(index);
    bar.BuildFromCommands(settings.BarCommandList(index), rows, width);
}

Byte TCommandBarBand::EdgeStyle(int index) const {
    // In a column each bar has lines at its top, bottom and inner side; on
    // demand the strip floats over the documents and its bars close it
    // with a line at the bottom.
    const Byte style = Align() == 1 ? 14 : Align() == 2 ? 13 : ToolbarBandOnDemand() ? 11 : 3;
    // In a column the document bar follows the help bar, whose bottom line
    // its top line stands for.
    if (index == HelpBar && Align() != 0 && Shown(DocumentBarIndex)) return static_cast<Byte>(style & ~8);
    return style;
}

// Styles can change without a rebuild, for instance the help bar's when the document bar comes or
// goes, so Refresh calls this after any new layout.
void TCommandBarBand::ApplyEdgeStyles() {
    for (int i = 0; i < ToolbarBarCount; ++i) {
        TCommandBar* bar = bars_[static_cast<std::size_t>(i)].get();
        const Byte style = EdgeStyle(i);
        if (bar == nullptr || bar->EdgeFlags == style) continue;
        // The mask 7 covers left, right and top. Going from 3 to 11 differs by 8 alone, so the
        // sides count as kept; going from 3 to 14 differs by 13, and the whole bar is redrawn.
        const bool sidesKept = ((bar->EdgeFlags ^ style) & 7) == 0;
        bar->EdgeFlags = style;
        if (!bar->HandleAllocated()) continue;
        // Only the bottom line changed: only it is drawn again.
        const RECT bottom{0, std::max(bar->Height() - 1, 0), bar->Width(), bar->Height()};
        InvalidateRect(bar->Handle(), sidesKept ? &bottom : nullptr, false);
    }
}

// The bar objects are made once and kept; later calls only fill them again from the active
// settings. The pictures are loaded before any bar is built.
void TCommandBarBand::RebuildBars() {
    // The stored records are taken once, when the band is first filled.
    if (!built_) GetToolbarManager().LoadFromOptions();
    LoadToolbarImages(GetToolbarManager().ActiveSettings());
    if (!built_) {
        for (int i = 0; i < ToolbarBarCount; ++i) {
            auto bar = std::make_unique<TCommandBar>();
            bar->Tag = i;
            bar->AccentStripe = i >= FirstContextBar && i <= LastContextBar;
            bar->SetVisible(false);
            bar->SetParent(this);
            // The help bar fills the rest of the strip instead.
            if (i != HelpBar) bar->SetOverflowHost(Parent() != nullptr ? Parent() : this);
            bars_[static_cast<std::size_t>(i)] = std::move(bar);
        }
        // Must be set before Layout is called below, which does nothing while it is false.
        built_ = true;
    }
    // Refresh compares these three values with the current ones to tell when the bars have to be
    // built again.
    builtAlign_ = Align();
    builtStyle_ = GetToolbarManager().ActiveSettings().Style;
    builtOnDemand_ = ToolbarBandOnDemand();
    for (int i = 0; i < ToolbarBarCount; ++i) BuildBar(i);
    Layout();
}

// The band's size across its direction: the column's width, or the height of a strip's command
// rows.
int TCommandBarBand::Thickness() const {
    const TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    if (Align() != 0) return ScaleToolbarPixels(settings.GetToolBandWidth());
    const TToolbarMetrics& m = ComputeToolbarMetrics(settings.ButtonSize, settings.CompactSpacing, 96);
    // The metrics are taken at 96 dpi and the sum is scaled once, which avoids adding up rounding
    // errors. Two rows of 24-pixel buttons with a spacing of 2 give 2 * 26 + 2 + 2 = 56 before
    // scaling.
    return ScaleToolbarPixels(settings.CommandRows * (m.ButtonSize + m.Spacing) + m.Spacing + 2);
}

// Tells that the bar is wanted and exists, not that it can be seen: a shown bar may be scrolled
// out of the band, which is what its Visible() tells. The index is not checked.
bool TCommandBarBand::Shown(int index) const {
    return (mask_ & Bit(index)) != 0 && bars_[static_cast<std::size_t>(index)];
}

int TCommandBarBand::BarLength(int index) const {
    // Reading Width() in a strip would count the slack Layout gave the help bar as part of its
    // length, and the next layout would start from the widened value.
    if (Align() != 0) return bars_[static_cast<std::size_t>(index)]->Height();
    // The width the bar was built for: the help bar's grows with the slack.
    return ScaleToolbarPixels(GetToolbarManager().ActiveSettings().GetBarWidth(index));
}

int TCommandBarBand::Margin() {
    // Full screen without any window element: the bars keep off the
    // screen's edges by a frame's width.
    const bool bare = IsFullScreen() && (Options.View.FullScreenGui & 0x7F) == 0;
    return Align() == 0 && bare ? GetSystemMetrics(SM_CXFRAME) : 0;
}

// Measures the shown bars, decides on scrolling and the first bar, then walks along the band
// placing or hiding each. With keep set, bars in a strip keep their present width and expanded
// bars are left open; ClickCommand uses this to scroll a bar into view.
void TCommandBarBand::Layout(bool keep) {
    if (!built_) return;
    CancelAllExtendedHints();
    const bool vertical = Align() != 0;
    const int margin = Margin();
    const int bandLength = vertical ? Height() : Width();
    // Neighbouring bars overlap by one pixel so that they share an edge line. Bars of 100 and 80
    // pixels therefore take 1 + 99 + 79 = 179.
    int total = 1;
    int count = 0;
    int lowest = -1;
    for (int i = 0; i < ToolbarBarCount; ++i)
        if (Shown(i)) {
            total += BarLength(i) - 1;
            ++count;
            if (lowest < 0) lowest = i;
        }
    firstShown_ = std::max(firstShown_, std::max(lowest, 0));
    int available = std::max(bandLength - 2 * margin, 1);
    // A single bar does not scroll even when it is too long; its length is cut to the room
    // available instead.
    scrolling_ = count > 1 && available < total;
    int start = margin;
    if (scrolling_) {
        // Leaves room for a stepping button at each end. A column needs one pixel more because
        // PlaceStepButtons sets its buttons one pixel in from the margin.
        start = margin + ScaleToolbarPixels(24) + (vertical ? 1 : 0);
        available = std::max(bandLength - 2 * start, 1);
        while (firstShown_ > 0 && !Shown(firstShown_)) --firstShown_;
        int placed = 1;
        for (int i = firstShown_; i < ToolbarBarCount; ++i)
            if (Shown(i)) placed += std::min(BarLength(i), available) - 1;
        // Room left at the far end takes in the bars before the first one.
        for (int i = firstShown_ - 1; i >= 0 && placed < available; --i) {
            if (!Shown(i)) continue;
            const int length = std::min(BarLength(i), available);
            // With 300 pixels available and 179 placed, an earlier bar of 100 makes 278 and is
            // taken in; the next one of 40 would make 317 and ends the search. This keeps the band
            // from showing a gap after scrolling too far.
            if (placed + length - 1 > available) break;
            placed += length - 1;
            firstShown_ = i;
        }
        // A positive last argument means that bars remain beyond the far end, which enables the
        // forward button.
        PlaceStepButtons(vertical, bandLength, margin, placed - available);
    } else {
        firstShown_ = 0;
        for (auto& step : steps_) {
            if (step->Visible()) Repaint(BoundsOf(*step));
            step->SetVisible(false);
        }
    }
    // The band is redrawn once, where bars moved, came or went.
    const TRedrawOff redrawOff(HandleAllocated() && Visible() ? Handle() : HWND{});
    int p = start;
    const int end = start + available;
    for (int i = 0; i < ToolbarBarCount; ++i) {
        TCommandBar& bar = *bars_[static_cast<std::size_t>(i)];
        // A hidden bar counts as an empty rectangle, which Repaint ignores. The old place is taken
        // before anything moves so that the band can redraw what the bar uncovers.
        const RECT was = bar.Visible() ? BoundsOf(bar) : RECT{0, 0, 0, 0};
        // The column at the right edge, and the document bar after the
        // help bar (which ends the strip but for it), lie on the far side.
        const bool farSide = (vertical && Align() == 2) ||
                             (!vertical && !scrolling_ && i == DocumentBarIndex && Shown(HelpBar));
        if (bar.FarSide != farSide) {
            bar.FarSide = farSide;
            bar.Invalidate();
        }
        const auto hide = [&] {
            // The overflow bar is a child of another window, so hiding the bar alone would leave
            // it standing.
            bar.Collapse();
            bar.SetVisible(false);
            Repaint(was);
        };
        if (!Shown(i) || i < firstShown_) {
            hide();
            continue;
        }
        const int length = std::min(BarLength(i), available);
        // Moving p to the end hides the bars that follow as well; otherwise a shorter later bar
        // could slip into the gap and appear out of order.
        if (p + length > end) {
            hide();
            p = end;
            continue;
        }
        // A bar that stays where it is is not moved (moving draws it again).
        const auto place = [&bar](int left, int top, int width, int height) {
            if (!(BoundsOf(bar) == RECT{left, top, left + width, top + height})) bar.SetBounds(left, top, width, height);
        };
        if (vertical) {
            place(0, p, Width(), bar.Height());
        } else {
            // Without scrolling the help bar takes the rest of the strip,
            // its buttons flush right.
            const int slack = i == HelpBar && !scrolling_ ? std::max(available - total, 0) : 0;
            place(p, 0, keep ? bar.Width() : length + slack, bar.Height());
            if (i == HelpBar && slack != bar.ShiftedBy) {
                // The buttons move by the change in slack, not by the whole of it. With 40 already
                // applied and a new slack of 100 they go 60 pixels to the right.
                for (const auto& button : bar.Buttons())
                    button->SetBounds(button->Left() + slack - bar.ShiftedBy, button->Top(), button->Width(), button->Height());
                bar.ShiftedBy = slack;
                bar.Invalidate();
            }
            p += slack;
        }
        const RECT now = BoundsOf(bar);
        if (!bar.Visible() || !(now == was)) {
            Repaint(was);
            Repaint(now);
        }
        bar.SetVisible(true);
        // An expanded bar drops out again from its new place.
        if (bar.Expanded() && !keep) {
            bar.Collapse();
            bar.Expand();
        }
        // One pixel less than the length, so that the next bar covers this one's last line, as
        // counted in the total above.
        p += length - 1;
    }
    // Comes last because the document bar is fitted into its slot, whose bounds are final only
    // now.
    EmbedDocBar();
}

void TCommandBarBand::Repaint(const RECT& area) {
    if (area.right <= area.left || area.bottom <= area.top || !HandleAllocated()) return;
    InvalidateRect(Handle(), &area, false);
}

// Hands the document bar its slot, the slot's overflow container and the metrics of the toolbars.
// It does nothing unless the document bar is embedded and its bar is shown.
void TCommandBarBand::EmbedDocBar() {
    if (docBar_ == nullptr || TDocBar::Position() != TDocBar::dpEmbedded || !Shown(DocumentBarIndex)) return;
    TCommandBar& slot = *bars_[DocumentBarIndex];
    const TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    const TToolbarMetrics& m = ToolbarMetrics();
    TDocBar::TEmbedding embedding;
    embedding.Slot = &slot;
    embedding.Container = &slot.OverflowContainer();
    embedding.Vertical = Align() != 0;
    embedding.Rows = embedding.Vertical ? settings.GetBarRows(DocumentBarIndex) : settings.CommandRows;
    embedding.ButtonSize = m.ButtonSize;
    embedding.Spacing = m.Spacing;
    embedding.Background = BandBackgroundOf(settings.BackgroundColor);
    // Must be read before Embed, which can change the height of the container and with it the
    // answer.
    const bool hadOverflow = slot.HasOverflow();
    docBar_->Embed(embedding);
    // The documents that drop out changed: an expanded bar drops out anew.
    if (slot.Expanded() && hadOverflow != slot.HasOverflow()) {
        // Collapsing comes first in both cases, so a slot whose documents all fit again does not
        // keep an empty overflow bar open.
        slot.Collapse();
        if (slot.HasOverflow()) slot.Expand();
    }
}

// Sets the two buttons at the ends of the band, centred across it. firstShown_ must be final by
// now, since the back button's state is worked out from it.
void TCommandBarBand::PlaceStepButtons(bool vertical, int bandLength, int margin, int beyond) {
    const int size = ScaleToolbarPixels(24);
    TCommandBarButton& back = *steps_[0];
    TCommandBarButton& forward = *steps_[1];
    if (vertical) {
        const int x = (Width() - size) / 2;
        back.SetBounds(x, margin + 1, size, size);
        forward.SetBounds(x, bandLength - size - margin - 1, size, size);
    } else {
        const int y = (Height() - size) / 2;
        back.SetBounds(margin, y, size, size);
        forward.SetBounds(bandLength - size - margin, y, size, size);
    }
    Repaint(BoundsOf(back));
    Repaint(BoundsOf(forward));
    // A negative result from FindImage becomes cell 0, so the button is never given a negative
    // cell.
    back.ImageCell = std::max(ToolbarImages().FindImage(vertical ? StepUpImage : StepBackCommand), 0);
    forward.ImageCell = std::max(ToolbarImages().FindImage(vertical ? StepDownImage : StepForwardCommand), 0);
    // The back button is enabled only if a shown bar, not just any index, lies before the first
    // one.
    bool before = false;
    for (int i = 0; i < firstShown_; ++i) before |= Shown(i);
    back.SetEnabled(before);
    forward.SetEnabled(beyond > 0);
    back.SetVisible(true);
    forward.SetVisible(true);
}

void TCommandBarBand::Step(int direction) {
    if (!scrolling_) return;
    if (direction < 0) {
        // One step down is enough: Layout goes on down past bars that are not shown. The forward
        // branch has to skip them itself, because Layout's downward search would undo the step.
        if (firstShown_ > 0) --firstShown_;
    } else {
        ++firstShown_;
        while (firstShown_ < ToolbarBarCount - 1 && !Shown(firstShown_)) ++firstShown_;
    }
    Layout();
    Invalidate();
}

// Disabled buttons are found too; WndProc checks Enabled() before it takes a press.
TCommandBarButton* TCommandBarBand::StepButtonAt(POINT p) const {
    for (const auto& step : steps_)
        if (step->Visible() && p.x >= step->Left() && p.x < step->Left() + step->Width() && p.y >= step->Top() &&
            p.y < step->Top() + step->Height())
            return step.get();
    return nullptr;
}

// Composes the band in memory and copies it to the window in one go, so that the background is not
// seen without its buttons.
void TCommandBarBand::Paint(HDC dc) {
    const int w = std::max(Width(), 1), h = std::max(Height(), 1);
    if (buffer_->Width() != w || buffer_->Height() != h) {
        buffer_->SetPixelFormat(TPixelFormat::pf32bit);
        buffer_->SetSize(w, h);
    }
    const TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    TButtonLook look;
    look.Background = BandBackgroundRgb(settings.BackgroundColor);
    look.DarkBackground = IsDarkColor(settings.BackgroundColor);
    look.Brightness = settings.IconBrightness;
    look.TakeColors(GuiColors());
    const std::uint32_t edge = look.Edge;
    const Byte align = Align();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, look.Background);
    for (int y = 0; y < h; ++y) {
        // The line lies on the side facing the documents: the last pixel column at the left
        // placement, the first at the right one.
        if (align == 1) pixels[static_cast<std::size_t>(y) * w + (w - 1)] = edge;
        if (align == 2) pixels[static_cast<std::size_t>(y) * w] = edge;
    }
    for (const auto& step : steps_)
        if (step->Visible()) step->Paint(pixels.data(), w, h, look);
    // Copied row by row because the vector holds its rows top first without gaps, while the bitmap
    // gives the address of each row through ScanLine.
    for (int y = 0; y < h; ++y)
        std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(y) * w, pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
                  static_cast<std::uint32_t*>(buffer_->ScanLine(y)));
    BitBlt(dc, 0, 0, w, h, buffer_->Canvas().Handle(), 0, 0, SRCCOPY);
    // Drawn on the window after the copy, so the blinking frame does not get into the buffer.
    if (PersonalizeBlink) PaintPersonalizeFrame(dc, RECT{0, 0, w, h});
}

void TCommandBarBand::UpdateButtons() {
    const TCommandStateBatch batch;
    // Goes by the mask rather than by visibility, so bars scrolled out of the band have current
    // states when they come back.
    for (int i = 0; i < ToolbarBarCount; ++i)
        if ((mask_ & Bit(i)) != 0 && bars_[static_cast<std::size_t>(i)]) bars_[static_cast<std::size_t>(i)]->UpdateButtons();
    // The style box has followed the change.
    if (TMainForm* main = GetMainForm()) main->StyleListChanged = false;
}

void TCommandBarBand::Refresh(TDoc* doc) {
    const TCommandStateBatch batch;
    const TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    const bool fresh =
        !built_ || builtAlign_ != Align() || builtStyle_ != settings.Style || builtOnDemand_ != ToolbarBandOnDemand();
    if (fresh) RebuildBars();
    // Has to come before ComputeMask, which skips the field bars while the lists are out of date.
    if (doc != nullptr && !doc->SelectionFieldListsCurrent) doc->CollectSelectionFields(AnyFieldType);
    const bool customizing = GetCommandManager().CustomizingToolbars;
    const Cardinal mask = ComputeMask(settings, doc, customizing);
    // A rebuild has already laid the bars out, but with the old mask, so a fresh band is laid out
    // again with the new one.
    if (mask != mask_ || fresh) {
        // A context bar that comes scrolls the band towards its far end,
        // where the context bars are.
        if (!customizing && !fresh && (mask & ~mask_ & ContextBars) != 0) firstShown_ = ToolbarBarCount - 1;
        mask_ = mask;
        Layout();
    }
    if (Visible()) ApplyEdgeStyles();
    UpdateButtons();
    RefreshBanner();
}

// Drops the banner out again when the text for its bar has changed, for example after a command
// changed state. An unchanged text returns early, so the banner does not flicker at every Refresh.
void TCommandBarBand::RefreshBanner() {
    if (!banner_ || banner_->ShownFor() == nullptr) return;
    const TCommandBar& shown = *banner_->ShownFor();
    if (TCommandBarCatHintWindow::GetBannerText(shown) == banner_->Text()) return;
    for (int i = 0; i < ToolbarBarCount; ++i) {
        TCommandBar* bar = bars_[static_cast<std::size_t>(i)].get();
        if (bar != &shown || !bar->Expanded()) continue;
        bar->Collapse();
        bar->Expand();
        banner_->Invalidate();
    }
}

// Runs the command on the first shown bar that has it, on the bar itself or in its overflow. False
// when the command is disabled or no shown bar has it.
bool TCommandBarBand::ClickCommand(Integer command) {
    if (!GetCommandManager().IsEnabled(command)) return false;
    for (int i = 0; i < ToolbarBarCount; ++i) {
        if (!Shown(i)) continue;
        TCommandBar& bar = *bars_[static_cast<std::size_t>(i)];
        const auto has = [command](const TCommandBar& b) {
            return b.FindButton(command) != nullptr || b.FindBox(command) != nullptr;
        };
        TCommandBar* overflow = bar.OverflowBar();
        // The overflow list is tested as well because the overflow bar may exist as a container
        // for another control, with no commands of its own.
        const bool inOverflow = !has(bar) && overflow != nullptr && !bar.Overflow().empty() && has(*overflow);
        if (!has(bar) && !inOverflow) continue;
        // A bar scrolled out of the band comes first; a command of its
        // overflow bar drops that out.
        if (!bar.Visible()) {
            firstShown_ = i;
            Layout(true);
        }
        if (!inOverflow) return bar.ClickCommand(command);
        // The overflow bar has to be open before the click, since a value box is focused and
        // dropped down there.
        bar.Expand();
        overflow->Invalidate();
        return overflow->ClickCommand(command);
    }
    return false;
}

TCommandBarExtHintWindow& TCommandBarBand::ExtendedHint() {
    if (!hint_) hint_ = std::make_unique<TCommandBarExtHintWindow>();
    return *hint_;
}

// Made on first use. The host becomes the parent only then; a different host in a later call has
// no effect.
TCommandBarCatHintWindow& TCommandBarBand::Banner(TWinControl& host) {
    if (!banner_) {
        banner_ = std::make_unique<TCommandBarCatHintWindow>();
        banner_->SetParent(&host);
    }
    return *banner_;
}

void TCommandBarBand::CancelAllExtendedHints() {
    for (const auto& bar : bars_)
        if (bar) bar->CancelExtendedHint();
}

// False while a menu is open, a bar has its overflow out, or a value box is dropped down or has
// the focus. Boxes on an overflow bar need no test of their own, as their bar is then expanded.
bool TCommandBarBand::IsIdle() const {
    if (TrackedPopupWindow() != 0) return false;
    const HWND focus = GetFocus();
    for (const auto& bar : bars_) {
        if (!bar) continue;
        if (bar->Expanded()) return false;
        for (const auto& box : bar->Boxes())
            if (box->DroppedDown() || (focus != 0 && box->HandleAllocated() && box->Handle() == focus)) return false;
    }
    return true;
}

void TCommandBarBand::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_MOUSEMOVE: {
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            TCommandBarButton* over = StepButtonAt(p);
            bool changed = false;
            for (auto& step : steps_) {
                const bool hot = step.get() == over;
                changed |= step->Hot != hot;
                step->Hot = hot;
            }
            if (changed) Invalidate();
            break;
        }
        case WM_LBUTTONDOWN:
        // A double click counts as a press, because Windows sends it in place of the second
        // button-down message and fast clicking would otherwise lose every other step.
        case WM_LBUTTONDBLCLK: {
            TCommandBarButton* step = StepButtonAt(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            if (step != nullptr && step->Enabled()) {
                pressedStep_ = step;
                step->Pressed = true;
                // With the mouse captured, the release arrives here even when the pointer has left
                // the band, so the button does not stay pressed.
                SetCapture(Handle());
                Invalidate();
            }
            message.Result = 0;
            return;
        }
        case WM_LBUTTONUP: {
            TCommandBarButton* step = pressedStep_;
            // Cleared before the capture is released and the band steps, so that no message
            // handled meanwhile finds a stale press.
            pressedStep_ = nullptr;
            if (step == nullptr) break;
            step->Pressed = false;
            if (GetCapture() == Handle()) ReleaseCapture();
            Invalidate();
            // The step is taken only if the button is released over the one that was pressed;
            // moving off it first cancels the click.
            if (StepButtonAt(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}) == step)
                Step(step == steps_[0].get() ? -1 : 1);
            message.Result = 0;
            return;
        }
        case WM_ERASEBKGND:
            // Reports the background as erased, since Paint fills the whole client area; erasing
            // first would flicker.
            message.Result = 1;
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}

bool ToolbarBandWanted() {
    // Customising brings the band up even when the toolbars are switched off, as its bars are what
    // is being edited.
    return GetCommandManager().CustomizingToolbars || Options.View.Toolbars != 0;
}

bool ToolbarBandOnDemand() {
    if (GetCommandManager().CustomizingToolbars) return false;
    // Full screen that does not keep the toolbars shows them on demand.
    return Options.View.Toolbars == 2 || (Options.View.Toolbars == 1 && HiddenByFullScreen(fsToolbars));
}

// Returns the area left over for the other windows. It is the whole area when the band is off or
// floats on demand, and less the band's thickness when it is fixed.
RECT PlaceToolbarBand(TCommandBarBand& band, const RECT& area) {
    const bool wanted = ToolbarBandWanted();
    if (!wanted) {
        band.SetVisible(false);
        return area;
    }
    const bool onDemand = ToolbarBandOnDemand();
    // Must be read before SetVisible below, or a band that just appeared could not be told from
    // one that was there.
    const bool fresh = !band.Visible();
    const int thickness = band.Thickness();
    RECT rest = area;
    switch (TCommandBarBand::Align()) {
        case 1:
            band.SetBounds(area.left, area.top, thickness, area.bottom - area.top);
            // Clamped so that a window narrower than the band leaves an empty area, not an
            // inverted one. An area from 0 to 1000 with a thickness of 40 leaves 40 to 1000.
            rest.left = std::min(area.right, area.left + thickness);
            break;
        case 2:
            band.SetBounds(std::max(area.left, area.right - thickness), area.top, thickness, area.bottom - area.top);
            rest.right = std::max(area.left, area.right - thickness);
            break;
        default:
            band.SetBounds(area.left, area.top, area.right - area.left, thickness);
            rest.top = std::min(area.bottom, area.top + thickness);
            break;
    }
    band.PlacementTaken();
    if (onDemand) {
        // It floats over the documents, shown by the main window while the
        // pointer is near it.
        if (band.Visible()) {
            // Changes only the stacking order; the flags keep position, size and the active window
            // as they are.
            SetWindowPos(band.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            band.Layout();
        }
        return area;
    }
    band.SetVisible(true);
    // The band may have missed changes of the document while it was hidden, so its mask and
    // buttons are brought up to date; one already visible only needs its bars fitted to the new
    // bounds.
    if (fresh) band.Refresh(GetActiveDoc());
    else band.Layout();
    return rest;
}
