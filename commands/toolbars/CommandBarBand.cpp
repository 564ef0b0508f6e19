#include "commands/toolbars/CommandBarBand.h"

#include <algorithm>

#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/Field.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/Gdi.h"
#include "shell/DocDisp.h"
#include "shell/DocProject.h"

namespace {

constexpr Cardinal Bit(int bar) {
    return Cardinal(1) << bar;
}

constexpr Cardinal ContextBars = ((Cardinal(1) << (LastContextBar + 1)) - 1) & ~((Cardinal(1) << FirstContextBar) - 1);

// The list bar (16 bulleted, 17 numbered) for the paragraph at the
// selection's start; -1 outside a list or with mixed lists.
int ListBarOf(const TDoc& doc) {
    const Integer handle = doc.CommonParFormat[psList];
    const Integer level = doc.CommonParFormat[psListLevel];
    if (handle == 0 || handle == UndefinedAttr) return -1;
    const TAutoList* list = doc.Objects.FindAs<TAutoList>(static_cast<Cardinal>(handle));
    if (list == nullptr) return -1;
    return list->IsLevelBullet(level == UndefinedAttr ? 0 : level) ? 16 : 17;
}

}  // namespace

TCommandBarBand::TCommandBarBand() = default;
TCommandBarBand::~TCommandBarBand() = default;

void TCommandBarBand::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TCommandBarBand";
}

Byte TCommandBarBand::Align() {
    return static_cast<Byte>(GetToolBandAlign(Options));
}

Cardinal TCommandBarBand::ComputeMask(const TToolbarSettings& settings, TDoc* doc, bool customizing) {
    Cardinal mask = settings.Style == 1 ? (ContextBars | Bit(ClassicBar)) : (Bit(HelpBar + 1) - 1);
    if (!(customizing && settings.CustomizeContextBars)) mask &= ~ContextBars;
    if (!customizing && CurrentDocProject) mask |= Bit(14);
    if (!customizing && doc != nullptr) {
        TCommandManager& manager = GetCommandManager();
        if (doc->EditedHeaderFooter != nullptr) mask |= Bit(15);
        if (const int list = ListBarOf(*doc); list >= 0) mask |= Bit(list);
        if (GetDocDispatcher().IsSideBySide()) mask |= Bit(18);
        if (doc->IsSelectionInOneTable()) mask |= Bit(19);
        if (doc->SelectedShapes.Count() > 0) mask |= Bit(20);
        if (doc->SelectionFieldListsCurrent) {
            const auto count = [&](int list) { return doc->SelectionFieldLists[list].Count(); };
            if (count(sflTOCs) > 0) mask |= Bit(12);
            if (count(sflIndexes) > 0) mask |= Bit(13);
            if (count(sflHyperlinks) > 0) mask |= Bit(11);
            const bool foot = count(sflFootnotes) > 0, end = count(sflEndnotes) > 0;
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
    for (int bar : settings.DisabledBars)
        if (bar >= 0 && bar < ToolbarBarCount) mask &= ~Bit(bar);
    return mask;
}

TCommandBar* TCommandBarBand::Bar(int index) const {
    return index >= 0 && index < ToolbarBarCount ? bars_[static_cast<std::size_t>(index)].get() : nullptr;
}

void TCommandBarBand::BuildBar(int index) {
    TCommandBar& bar = *bars_[static_cast<std::size_t>(index)];
    const TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    const bool vertical = Align() != 0;
    const int width = ScaleToolbarPixels(vertical ? settings.GetToolBandWidth() : settings.GetBarWidth(index));
    const int rows = vertical ? settings.GetBarRows(index) : settings.CommandRows;
    bar.EdgeFlags = Align() == 1 ? 14 : Align() == 2 ? 13 : 3;
    bar.BuildFromCommands(settings.BarCommandList(index), rows, width);
}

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
        built_ = true;
    }
    builtAlign_ = Align();
    builtStyle_ = GetToolbarManager().ActiveSettings().Style;
    // The document bar keeps its own place outside the band.
    for (int i = 0; i < ToolbarBarCount; ++i)
        if (i != DocumentBarIndex) BuildBar(i);
    Layout();
}

int TCommandBarBand::Thickness() const {
    const TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    if (Align() != 0) return ScaleToolbarPixels(settings.GetToolBandWidth());
    const TToolbarMetrics& m = ComputeToolbarMetrics(settings.ButtonSize, settings.CompactSpacing, 96);
    return ScaleToolbarPixels(settings.CommandRows * (m.ButtonSize + m.Spacing) + m.Spacing + 2);
}

void TCommandBarBand::Layout() {
    if (!built_) return;
    const bool vertical = Align() != 0;
    const int available = vertical ? Height() : Width();
    int p = 0;
    int total = 1;
    for (int i = 0; i < ToolbarBarCount; ++i)
        if ((mask_ & Bit(i)) != 0) total += (vertical ? bars_[static_cast<std::size_t>(i)]->Height() : bars_[static_cast<std::size_t>(i)]->Width()) - 1;
    for (int i = 0; i < ToolbarBarCount; ++i) {
        TCommandBar& bar = *bars_[static_cast<std::size_t>(i)];
        if ((mask_ & Bit(i)) == 0 || i == DocumentBarIndex) {
            bar.Collapse();
            bar.SetVisible(false);
            continue;
        }
        const int length = std::min(vertical ? bar.Height() : bar.Width(), std::max(available, 1));
        if (p + length > available) {
            bar.Collapse();
            bar.SetVisible(false);
            p = available;
            continue;
        }
        if (vertical) {
            bar.SetBounds(0, p, Width(), bar.Height());
        } else if (i == HelpBar && available > total) {
            // The help bar takes the rest of the strip, its buttons flush right.
            const int slack = available - total;
            bar.SetBounds(p, 0, length + slack, bar.Height());
            for (const auto& button : bar.Buttons()) button->SetBounds(button->Left() + slack - bar.ShiftedBy, button->Top(), button->Width(), button->Height());
            bar.ShiftedBy = slack;
        } else {
            bar.SetBounds(p, 0, length, bar.Height());
        }
        bar.SetVisible(true);
        p += length - 1;
    }
    Invalidate();
}

void TCommandBarBand::UpdateButtons() {
    const TCommandStateBatch batch;
    for (int i = 0; i < ToolbarBarCount; ++i)
        if ((mask_ & Bit(i)) != 0 && bars_[static_cast<std::size_t>(i)]) bars_[static_cast<std::size_t>(i)]->UpdateButtons();
}

void TCommandBarBand::Refresh(TDoc* doc) {
    const TCommandStateBatch batch;
    const TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    const bool fresh = !built_ || builtAlign_ != Align() || builtStyle_ != settings.Style;
    if (fresh) RebuildBars();
    if (doc != nullptr && !doc->SelectionFieldListsCurrent) doc->CollectSelectionFields(AnyFieldType);
    const Cardinal mask = ComputeMask(settings, doc, GetCommandManager().CustomizingToolbars);
    if (mask != mask_ || fresh) {
        mask_ = mask;
        Layout();
    }
    UpdateButtons();
}

bool TCommandBarBand::ClickCommand(Integer command) {
    if (!GetCommandManager().IsEnabled(command)) return false;
    for (int i = 0; i < ToolbarBarCount; ++i) {
        if ((mask_ & Bit(i)) == 0 || !bars_[static_cast<std::size_t>(i)]) continue;
        if (bars_[static_cast<std::size_t>(i)]->ClickCommand(command)) return true;
    }
    return false;
}

void TCommandBarBand::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) {
                const Cardinal background = BandBackgroundOf(GetToolbarManager().ActiveSettings().BackgroundColor);
                HBRUSH brush = CreateSolidBrush(background);
                FillRect(dc, ClientRect(), brush);
                DeleteObject(brush);
            });
            return;
        case WM_ERASEBKGND:
            message.Result = 1;
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}

bool ToolbarBandWanted() {
    if (GetCommandManager().CustomizingToolbars) return true;
    if (Options.View.Toolbars == 0) return false;
    return !HiddenByFullScreen(fsToolbars);
}

RECT PlaceToolbarBand(TCommandBarBand& band, const RECT& area) {
    const bool wanted = ToolbarBandWanted();
    if (!wanted) {
        band.SetVisible(false);
        return area;
    }
    const bool fresh = !band.Visible();
    const int thickness = band.Thickness();
    RECT rest = area;
    switch (TCommandBarBand::Align()) {
        case 1:
            band.SetBounds(area.left, area.top, thickness, area.bottom - area.top);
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
    band.SetVisible(true);
    band.PlacementTaken();
    if (fresh) band.Refresh(GetActiveDoc());
    else band.Layout();
    return rest;
}
