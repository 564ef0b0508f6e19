#pragma once
// The toolbar layout of one style (0 tool bands, 1 classic toolbars): which
// bars the user switched off, their command lists, widths and rows, the
// button size and spacing, banners, tooltips, icon brightness, background
// colour and the widths of the value boxes. Each style keeps a record of
// its own, stored as one tagged byte block ("Toolbars", "ToolbarsClassic"
// in the "Internal" section). Pixel values are for 96 dpi; the toolbar
// code scales them to the screen when it uses them.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "dialogs/CommandIds.h"
#include "foundation/graphics/GuiColors.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

constexpr int ToolbarBarCount = 31;
// Bars 10 to 28 are shown only while the document calls for them.
constexpr int FirstContextBar = 10;
constexpr int LastContextBar = 28;
constexpr int HelpBar = 29;
constexpr int DocumentBarIndex = 30;
constexpr int ClassicBar = 7;
// The smallest stored bar or tool-band width.
constexpr Integer MinStoredBarWidth = 36;

// The persistent id of a bar (-1 for an index outside the table) and back
// (-1 for an unknown id).
Integer BarIdOfIndex(int index);
int BarIndexOfId(Integer id);
// The bar's default command list (the classic toolbar's for bar 7 in the
// classic style), and its default rows in the vertical layout.
const std::vector<Integer>& DefaultBarCommands(int index, Byte style);
Integer DefaultBarRows(int index);
// Whether the command shows as a value box (zoom, style, outline level,
// font, font size).
bool IsValueBoxCommand(Integer id);

class TToolbarSettings {
public:
    struct TComboWidth {
        Integer BarId = 0;
        Integer Command = 0;
        Integer Width = 0;
    };

    explicit TToolbarSettings(Byte style);

    // Every default of the style; Customized becomes false.
    void Reset();
    // The stored block: tagged records (u16 tag, u16 length, payload).
    // Decoding starts from the current values (a load follows a Reset);
    // any bytes at all mark the record customised.
    std::vector<Byte> Encode() const;
    void Decode(const std::vector<Byte>& block);

    // The bar's own command list, else its default.
    const std::vector<Integer>& BarCommandList(int bar) const;
    // The bar's own list, made from the default when it has none.
    std::vector<Integer>& EditBarCommands(int bar);
    bool IsBarDisabled(int bar) const;
    void SetBarDisabled(int bar, bool disabled);

    // Widths and rows (96 dpi); the column of the bar and value-box width
    // tables that the button size and spacing choose.
    int WidthColumn() const;
    Integer DefaultBarWidth(int bar) const;
    Integer DefaultToolBandWidth() const;
    Integer GetComboWidth(int bar, Integer command) const;
    void SetComboWidth(int bar, Integer command, Integer width);
    // The widest item of the bar's list plus its spacing.
    Integer GetMinBarWidth(int bar) const;
    Integer GetBarWidth(int bar) const;
    Integer GetToolBandWidth() const;
    Integer GetBarRows(int bar) const;

    Byte Style;
    bool Customized = false;
    bool CustomizeContextBars = false;
    Byte IconBrightness = 1;
    Byte CommandRows = 3;
    bool CompactSpacing = true;
    // 0 Small, 1 Normal, 2 Large.
    Byte ButtonSize = 0;
    std::vector<int> DisabledBars;
    bool ShowBanners = true;
    bool AdvancedTooltips = true;
    std::array<Integer, ToolbarBarCount> BarWidths{};
    std::array<Integer, ToolbarBarCount> BarRows{};
    std::array<std::optional<std::vector<Integer>>, ToolbarBarCount> BarCommands;
    // A colour reference (red in the low byte).
    Cardinal BackgroundColor = 0xFFFFFF;
    Integer ToolBandWidth = 0;
    std::vector<TComboWidth> ComboWidths;
};

// The pixel metrics of the buttons (96 dpi) for a button size and spacing.
struct TToolbarMetrics {
    int ImageSize = 24;
    int ButtonSize = 30;
    int Spacing = 2;
    int SeparatorWidth = 11;
    int ArrowWidth = 9;
};
TToolbarMetrics ComputeToolbarMetrics(Byte buttonSize, bool compactSpacing, int dpi);
// Whether a command's button has a drop-down part of its own, or opens a
// menu with its whole face.
bool IsSplitButtonCommand(Integer id);
bool IsDropDownMenuCommand(Integer id);
// A colour is dark when each of its channels is at most 80.
bool IsDarkColor(Cardinal color);
// The band's background: the colour lightened by its own darkness.
Cardinal BandBackgroundOf(Cardinal color);
// The same as 0xRRGGBB, as the bars' drawing takes colours.
std::uint32_t BandBackgroundRgb(Cardinal color);
// The interface's face colour for a toolbar background colour: the band's
// background a tenth darker, or on a dark background lighter.
Cardinal GuiFaceColorOf(Cardinal color);
// The interface's colour set for a toolbar background colour: the dark form
// for a dark background, the face colour and the text shifted from it.
TGuiColors ToolbarColorsOf(Cardinal background);
// Makes the set of the record's background colour the program's.
void ApplyToolbarColors(const TToolbarSettings& settings);
