#pragma once
// TCharMap: the scrollable grid of the characters of one font (16 columns,
// a few rows), one of them selected; as the row of favourite symbols, each
// character has a font of its own. A click selects the nearest cell, a
// double click asks for the selected character, the arrows, Home, End,
// Page Up and Page Down move the selection, the scroll bar the rows.

#include <functional>
#include <vector>

#include "dialogs/format/SymbolLargePreviewForm.h"
#include "foundation/controls/ScrollBar95.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

// The block of a code in no Unicode block.
constexpr Integer NoUnicodeSubset = static_cast<Integer>(0x80000000u);

class TCharMap : public TWinControl {
public:
    TCharMap();
    ~TCharMap() override;
    TCharMap(const TCharMap&) = delete;
    TCharMap& operator=(const TCharMap&) = delete;

    // Loads the font's characters (the codes of its Unicode character map,
    // else 32 to 255, or the preset ones); the selected code stays when it
    // is there, else the first character is selected.
    void SetFontName(const AnsiString& name);
    const AnsiString& FontName() const { return fontName_; }
    const std::vector<Integer>& Characters() const { return characters_; }
    // The favourites: characters each with its font (the same count); the
    // selection stays on the same pair when it is still there.
    void SetFavourites(const std::vector<Integer>& codes, const std::vector<AnsiString>& fonts);
    const std::vector<AnsiString>& Fonts() const { return fonts_; }
    // The font of the selected character.
    AnsiString SelectedFont() const;
    // Whether the characters came from the font's Unicode character map.
    bool HasUnicodeMap() const { return hasMap_; }

    // Width and height for the columns and visible rows of cells and the
    // scroll bar.
    void AdjustSize();

    Integer SelectedCode() const { return selectedCode_; }
    int SelectedIndex() const { return selectedIndex_; }
    int TopRow() const { return topRow_; }
    int TotalRows() const;
    bool HasCode(Integer code) const { return IndexOf(code) >= 0; }
    // Selects the code (absent: the first character) and brings its row
    // into view.
    void Select(Integer code);
    // The favourite with the code and font (absent: the first).
    void SelectFavourite(Integer code, const AnsiString& font);
    // With a scroll hint (an index) the hinted row is brought into view
    // first, then the selected one. With the preview the large preview
    // shows the character over its cell, else it is hidden.
    void SelectIndex(int index, int scrollHint = -1, bool preview = false);
    // The large preview (observed) that magnifies the selected character
    // while the button is held on a cell or the keys move through the map.
    TSymbolLargePreviewForm* LargePreview = nullptr;
    bool PreviewShown() const { return preview_; }
    void HidePreview();
    // The index of the character under a client point; outside the
    // characters the nearest one of the visible rows when nearest is
    // asked, else -1.
    int CellAt(POINT point, bool nearest) const;

    // The Unicode blocks of the characters (rows of UnicodeSubsets), in
    // the order the characters first meet them; NoUnicodeSubset last when
    // some characters lie in none.
    const std::vector<Integer>& Subsets() const { return subsets_; }
    // The first and the last character of a block (NoUnicodeSubset: of
    // none); -1 when no character lies there.
    int FirstIndexInSubset(Integer subset) const;
    int LastIndexInSubset(Integer subset) const;

    // Shown instead of the font's characters when not empty (set before
    // the font).
    std::vector<Integer> PresetCharacters;

    int Columns = 16;
    int VisibleRows = 5;
    int CellWidth;
    int CellHeight;

    // After every change of the selection; on a double click.
    std::function<void(TCharMap& sender)> OnSelect;
    std::function<void(TCharMap& sender)> OnDblClick;

    UINT DialogCode() const override { return DLGC_WANTARROWS; }
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    int IndexOf(Integer code) const;
    void SetTopRow(int row);
    void UpdateScrollBar();
    void Paint(HDC dc);
    bool KeyDown(int key);
    void PlacePreview();
    void MouseFromPreview(UINT msg, POINT screen);

    TScrollBar95 scrollBar_;
    bool movingScrollBar_ = false;
    AnsiString fontName_;
    bool hasMap_ = false;
    std::vector<Integer> characters_;
    std::vector<AnsiString> fonts_;
    std::vector<Integer> subsets_;
    HFONT gridFont_ = 0;
    int gridTextHeight_ = 0;
    int topRow_ = 0;
    Integer selectedCode_ = 0;
    int selectedIndex_ = -1;
    bool preview_ = false;
    // Whether this map put the preview up.
    bool previewPlaced_ = false;
};
