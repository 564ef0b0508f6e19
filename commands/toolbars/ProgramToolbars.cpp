/*
 * Connects the main window to its toolbars: the window calls the TMainToolbars interface, and the
 * calls go on to the one band owned here, to free functions about the band's settings and place,
 * or to the toolbar manager. The band exists from construction but has no parent until Attach. The
 * floating toolbar comes and goes on request, so its users must allow for its absence. The
 * functions at the end reach these objects from a main window.
 */
#include "commands/toolbars/ProgramToolbars.h"

#include <utility>

#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "commands/toolbars/FloatingToolbar.h"
#include "commands/toolbars/ToolbarManager.h"
#include "shell/mainwindow/Main.h"

TProgramToolbars::TProgramToolbars() : band_(std::make_unique<TCommandBarBand>()) {}

// Defined here, where the dialog and floating toolbar types are complete; the header only declares
// them, and unique_ptr needs the full type to delete.
TProgramToolbars::~TProgramToolbars() = default;

void TProgramToolbars::Attach(TWinControl* parent, TDocBar* docBar) {
    band_->SetVisible(false);
    band_->SetParent(parent);
    band_->SetDocBar(docBar);
}

bool TProgramToolbars::BandWanted() const {
    return ToolbarBandWanted();
}

bool TProgramToolbars::BandOnDemand() const {
    return ToolbarBandOnDemand();
}

Byte TProgramToolbars::BandAlign() const {
    return TCommandBarBand::Align();
}

RECT TProgramToolbars::PlaceBand(const RECT& area) {
    return PlaceToolbarBand(*band_, area);
}

bool TProgramToolbars::BandPlacementChanged() const {
    return band_->PlacementChanged();
}

void TProgramToolbars::RefreshBand(TDoc* doc) {
    band_->Refresh(doc);
}

bool TProgramToolbars::BandIdle() const {
    return band_->IsIdle();
}

void TProgramToolbars::UpdateFloatingToolbar() {
    if (floatingToolbar_ && floatingToolbar_->Visible()) floatingToolbar_->Bar().UpdateButtons();
}

void TProgramToolbars::DropDown(Integer command, POINT screen, const RECT& exclude) {
    GetToolbarManager().DropDown(command, screen, exclude);
}

TFloatingToolbar& TProgramToolbars::MakeFloatingToolbar() {
    // The reference holds until FreeFloatingToolbar, so callers should ask again rather than keep
    // it.
    if (!floatingToolbar_) floatingToolbar_ = std::make_unique<TFloatingToolbar>(0);
    return *floatingToolbar_;
}

void TProgramToolbars::FreeFloatingToolbar() {
    floatingToolbar_.reset();
}

void TProgramToolbars::KeepCustomizeToolbars(std::unique_ptr<TCustomizeToolbarsForm> form) {
    // The assignment destroys the dialog kept before, so this must not run from inside that
    // dialog's own code.
    customizeToolbars_ = std::move(form);
}

TProgramToolbars* ProgramToolbarsOf(const TMainForm* main) {
    // The command layer makes every main window's toolbars
    // (InstallProgramServices), so the ones a window has are these.
    return main != nullptr ? static_cast<TProgramToolbars*>(main->Toolbars()) : nullptr;
}

TCommandBarBand* ToolbarBandOf(const TMainForm* main) {
    TProgramToolbars* toolbars = ProgramToolbarsOf(main);
    return toolbars != nullptr ? &toolbars->Band() : nullptr;
}

bool FocusToolbarBox(Integer valueCommand) {
    TCommandBarBand* band = ToolbarBandOf(GetMainForm());
    if (band == nullptr) return false;
    // Toolbars shown on demand come for the box, over the documents as the
    // pointer brings them; they stay while the box has the keyboard.
    if (!band->Visible() && ToolbarBandWanted() && ToolbarBandOnDemand()) {
        band->SetVisible(true);
        // Raises the band above its siblings without moving, sizing or activating it.
        SetWindowPos(band->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        band->Refresh(GetActiveDoc());
    }
    // Still hidden when toolbars are not wanted, or are wanted but not on demand; nothing is
    // clicked then.
    if (!band->Visible()) return false;
    band->ClickCommand(valueCommand);
    return true;
}
