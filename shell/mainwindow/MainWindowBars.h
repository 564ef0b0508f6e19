#pragma once
// The main window's menu bar and toolbars: their items and buttons run
// commands and follow the commands' states, so they belong to the command
// layer, which makes them for the main window through the makers it sets
// at start-up (InstallProgramServices). The main window owns what they
// make, builds it into its controls and lays it out. It keeps the menu bar
// as long as it lives and frees the toolbars before its document bar,
// Control Board, status bar and client area. Unset, the window has neither.

#include <functional>
#include <memory>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TDocBar;
class TWinControl;

// The menu bar at the top of the main window, with its menu.
class TMainMenuBar {
public:
    TMainMenuBar() = default;
    virtual ~TMainMenuBar() = default;
    TMainMenuBar(const TMainMenuBar&) = delete;
    TMainMenuBar& operator=(const TMainMenuBar&) = delete;

    // Puts the bar at the top of the window.
    virtual void Attach(TWinControl* parent) = 0;
    // The bar's window, and its height.
    virtual TWinControl& Bar() = 0;
    virtual int BarHeight() = 0;
    // Opens the menu whose access key it is (the system's key-menu
    // command: Alt with a letter).
    virtual void KeyMenu(char accessKey) = 0;
    // Rebuilds the menu's history parts (recent documents, favourites,
    // window list) when they changed.
    virtual void Refresh() = 0;
};

// The band of toolbars beside the documents, the floating toolbar and the
// modeless dialog that customises the bars.
class TMainToolbars {
public:
    TMainToolbars() = default;
    virtual ~TMainToolbars() = default;
    TMainToolbars(const TMainToolbars&) = delete;
    TMainToolbars& operator=(const TMainToolbars&) = delete;

    // Makes the band a hidden child of the window; the window's document
    // bar stands in the band's last bar while it is docked there.
    virtual void Attach(TWinControl* parent, TDocBar* docBar) = 0;
    // The band's window.
    virtual TWinControl& Band() = 0;
    // Whether the window has the band now, and whether the band shows on
    // demand (floating over the documents while the pointer is near its
    // edge).
    virtual bool BandWanted() const = 0;
    virtual bool BandOnDemand() const = 0;
    // The edge the band docks to: 0 top, 1 left, 2 right.
    virtual Byte BandAlign() const = 0;
    // Shows or hides the band by BandWanted and places it in the area; the
    // rest of the area comes back (the whole area for a band on demand,
    // whose showing is left to the window).
    virtual RECT PlaceBand(const RECT& area) = 0;
    // The band's placement or thickness differs from the one it was last
    // placed with.
    virtual bool BandPlacementChanged() const = 0;
    // Brings the band's bars up to the document state (doc may be nullptr).
    virtual void RefreshBand(TDoc* doc) = 0;
    // Nothing of the band is in use (no menu, box list or overflow bar
    // open, the focus in none of its boxes).
    virtual bool BandIdle() const = 0;
    // The floating toolbar's buttons follow the commands' states while it
    // shows.
    virtual void UpdateFloatingToolbar() = 0;
    // Shows the drop-down menu of a toolbar button's command at the point,
    // clear of the excluded rectangle (screen coordinates), and runs what
    // is chosen (the status bar's language part opens the language
    // button's menu).
    virtual void DropDown(Integer command, POINT screen, const RECT& exclude) = 0;
};

struct TMainWindowBarMakers {
    std::function<std::unique_ptr<TMainMenuBar>()> MenuBar;
    std::function<std::unique_ptr<TMainToolbars>()> Toolbars;
};

TMainWindowBarMakers& MainWindowBarMakers();
