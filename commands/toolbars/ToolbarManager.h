#pragma once
// The toolbar manager: the single owner of the two toolbar records (tool
// bands and classic toolbars), the handlers of the value boxes (zoom,
// style, outline level, font, font size) and the drop-down menus that the
// toolbar buttons open.

#include <memory>

#include "commands/toolbars/ToolbarSettings.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TComboBoxHint;
class TCommandBarComboBox;
class TMenuItem;
class TPopupMenu;

class TToolbarManager {
public:
    TToolbarManager();
    ~TToolbarManager();
    TToolbarManager(const TToolbarManager&) = delete;
    TToolbarManager& operator=(const TToolbarManager&) = delete;

    TToolbarSettings& Settings(Byte style) { return style == 1 ? classic_ : bands_; }
    // The record of the style the option "ToolbarStyle" chooses.
    TToolbarSettings& ActiveSettings();

    // The stored records ("Internal" "Toolbars", "ToolbarsClassic") are
    // kept with the options: taken from them at start and handed back
    // whenever a record changed, so that saving the options keeps them.
    void LoadFromOptions();
    void StoreToOptions() const;

    // A value box's text was confirmed (Enter, or an item picked from its
    // list): runs its value command; a number that cannot be used is
    // reported and changes nothing. Then the document takes the focus back.
    void ValueBoxClick(TCommandBarComboBox& box);
    // Enter runs the box (with its list open, a typed text that names no
    // item closes the list and runs), Esc gives the focus back to the
    // document; both are taken from the box.
    void ValueBoxKeyPress(TCommandBarComboBox& box, char16_t& key);

    // Reads a typed zoom (trailing blanks and "%" dropped) or font size
    // (points with one decimal, given in half-points); false with the
    // message to show when it is not a number or out of range.
    static bool ParseZoom(const AnsiString& text, Integer& percent, AnsiString& message);
    static bool ParseFontSize(const AnsiString& text, Integer& halfPoints, AnsiString& message);

    // The items of a button's drop-down menu: its menu resource (the Paste
    // button's followed by the clipboard history), the date or time
    // formats of the document's language (3540, 3560), the underline
    // styles drawn as lines (12160), the recent languages before the
    // language menu (12440), or one disabled "(Empty)" ("(No history)")
    // item. The tall galleries (format palette, lists, quick tables) take
    // columns of as many items as fit beside the control they drop from
    // (its screen rectangle; half the screen without one).
    void FillDropDownMenu(Integer command, TPopupMenu& menu, const RECT* from = nullptr);
    // Fills and shows the drop-down menu of a button's command below the
    // excluded rectangle (the button) and runs what is chosen.
    void DropDown(Integer command, POINT screen, const RECT& exclude);
    // The colour the highlight (704) and font colour (705) buttons apply
    // now (the Format Brush's in its mode), as a colour reference; for the
    // underline colour button (12150) the selection's underline colour;
    // for the cell shading button (16180) the selected cells' common
    // shading (kMixedCellShading when they differ).
    Integer ToolColor(Integer command) const;
    // The highlight, font colour, underline colour and cell shading
    // buttons' drop-down: the colour palette below the button (above it
    // when it does not fit), kept until it hides; a colour picked there
    // becomes the button's colour and is applied (in the Format Brush's
    // mode it goes into the brush).
    void DropColorPalette(Integer command, const RECT& exclude);
    // A colour picked for the highlight (704), font colour (705),
    // underline colour (12150) or cell shading (16180) button.
    void PickToolColor(Integer command, Integer color);
    // The underline colour for the selection (or the Format Brush); text
    // without an underline gets a single one, so the colour shows.
    void PickUnderlineColor(Integer color);

private:
    TToolbarSettings bands_{0};
    TToolbarSettings classic_{1};
};

TToolbarManager& GetToolbarManager();
// The preview beside the open list of the style (209050), font (212100) or
// size (212200) box: the style under the pointer as its name and hot key
// in its character format (at most 14 points) where its first line
// starts; the font as the selected text (in one paragraph), or the word the
// caret is inside when formatting without a selection is on, or else its
// name and hot key, cut with "..." to fit the screen; the size as its
// points and hot key; drawn in that font or at that size with the current
// font, size, bold, italic and underline (the Format Brush's in its mode;
// a font at 16 points when the size is smaller or mixed, a size at most
// 72 points), centred on the page colour.
void PaintValueBoxHint(Integer command, TComboBoxHint& hint, HDC dc);
// The size the preview of the highlighted item needs: the style's sample
// or the font's text 20 pixels wider (and the font's 20 pixels higher)
// than its text.
SIZE MeasureValueBoxHint(Integer command, TComboBoxHint& hint);
// Gives the items of a menu level that show pictures their painters: the
// wrapping styles (15081 to 15087) as pictures of text round a picture
// beside their captions, under the "Wrapping style" heading (150204), the
// level's other lines etched; the picture positions (15097 to 15105) and
// the cell alignments (16120 to 16128) as pictures alone, in three columns.
void AttachMenuItemPainters(TMenuItem& level);
// What a command is called on the toolbars and in their customisation:
// its short hint; the value boxes, separator and row break by their names.
AnsiString ToolbarCommandText(Integer id);
