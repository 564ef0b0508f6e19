/*
 * Writes what the mouse sized into the active toolbar record. Each setter changes its value and
 * then calls Stored, which comes last so that the bars are rebuilt with the new value in place.
 * The setters take widths at 96 dpi, while the two range functions answer in screen pixels.
 */
#include "commands/toolbars/ToolbarSizing.h"

#include <algorithm>

#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "platform/gui/User.h"
#include "shell/mainwindow/Main.h"

namespace {

// The record changed: the bars are built again and the dialog's controls
// (its "Restore Default" button) follow.
void Stored() {
    // Encode returns an empty block while this is false, so the change would not be stored.
    GetToolbarManager().ActiveSettings().Customized = true;
    RebuildToolbars();
    if (TCustomizeToolbarsForm* form = OpenCustomizeToolbarsForm()) form->Refresh();
}

}  // namespace

void ToolBandResized(Integer width) {
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    // The default width is stored as 0, so the column goes on following the button size and
    // spacing.
    s.ToolBandWidth = width == s.DefaultToolBandWidth() ? 0 : std::max<Integer>(width, 0);
    Stored();
}

void BarRowsChanged(int bar, Integer rows) {
    if (bar < 0 || bar >= ToolbarBarCount) return;
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    s.BarRows[static_cast<std::size_t>(bar)] = std::max<Integer>(rows, 0);
    Stored();
}

void ComboResized(int bar, Integer command, Integer width) {
    if (bar < 0 || bar >= ToolbarBarCount) return;
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    s.SetComboWidth(bar, command, width);
    if (TCommandBarBand::Align() == 0) {
        Integer& stored = s.BarWidths[static_cast<std::size_t>(bar)];
        // GetBarWidth already raises a stored width, so this catches a default that is too narrow.
        // With Small compact buttons, setting box 209050 on bar 3 to 200 needs 206 against a
        // default of 118.
        if (s.GetBarWidth(bar) < s.GetMinBarWidth(bar)) stored = s.GetMinBarWidth(bar);
    }
    Stored();
}

TSizingRange ToolBandWidthRange() {
    const TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    TSizingRange range;
    const TMainForm* main = GetMainForm();
    if (const TCommandBarBand* band = ToolbarBandOf(main))
        for (int i = 0; i < ToolbarBarCount; ++i)
            if (const TCommandBar* bar = band->Bar(i); bar != nullptr && bar->Visible())
                range.Least = std::max(range.Least, ScaleToolbarPixels(s.GetMinBarWidth(i)));
    // Most is kept from falling below Least, so a narrow window can't turn the range round.
    range.Most = std::max(range.Least, (main != nullptr ? main->ClientRect().right : GetSystemMetrics(SM_CXSCREEN)) / 3);
    return range;
}

TSizingRange ComboWidthRange() {
    const int least = 2 * GetSystemMetrics(SM_CXVSCROLL);
    return {least, std::max(least, GetSystemMetrics(SM_CXSCREEN) / 4)};
}
