#pragma once
// The main window's toolbars as the command layer makes them: the band of
// command bars, the floating toolbar of the browse-object kinds (made on
// first use) and the modeless Customize Toolbars dialog, kept from its
// opening until the next one is kept or the toolbars go.

#include <memory>

#include "commands/toolbars/CommandBarBand.h"
#include "shell/mainwindow/MainWindowBars.h"

class TCustomizeToolbarsForm;
class TFloatingToolbar;
class TMainForm;

class TProgramToolbars : public TMainToolbars {
public:
    TProgramToolbars();
    ~TProgramToolbars() override;

    void Attach(TWinControl* parent, TDocBar* docBar) override;
    TCommandBarBand& Band() override { return *band_; }
    bool BandWanted() const override;
    bool BandOnDemand() const override;
    Byte BandAlign() const override;
    RECT PlaceBand(const RECT& area) override;
    bool BandPlacementChanged() const override;
    void RefreshBand(TDoc* doc) override;
    bool BandIdle() const override;
    void UpdateFloatingToolbar() override;
    void DropDown(Integer command, POINT screen, const RECT& exclude) override;

    // The floating toolbar, made on first use; FloatingToolbar is nullptr
    // before.
    TFloatingToolbar& MakeFloatingToolbar();
    TFloatingToolbar* FloatingToolbar() const { return floatingToolbar_.get(); }
    // Made again at its next use (the toolbars' button size changed).
    void FreeFloatingToolbar();
    // The Customize Toolbars dialog; nullptr before it was first kept.
    void KeepCustomizeToolbars(std::unique_ptr<TCustomizeToolbarsForm> form);
    TCustomizeToolbarsForm* CustomizeToolbars() const { return customizeToolbars_.get(); }

private:
    std::unique_ptr<TCommandBarBand> band_;
    std::unique_ptr<TFloatingToolbar> floatingToolbar_;
    // Freed before the band whose bars it customises.
    std::unique_ptr<TCustomizeToolbarsForm> customizeToolbars_;
};

// The main window's toolbars (made by the command layer, which makes every
// main window's bars) and their band; nullptr without a window or before it
// is built.
TProgramToolbars* ProgramToolbarsOf(const TMainForm* main);
TCommandBarBand* ToolbarBandOf(const TMainForm* main);
// Takes the keyboard to the band's box of a value command (the style, font
// or size box) when the main window's band is shown, showing it first when
// the toolbars come on demand; false when there are none.
bool FocusToolbarBox(Integer valueCommand);
