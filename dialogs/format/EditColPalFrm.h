#pragma once
// "Customize Colors": edits the program-wide list of palette colours (the
// options' Palette from its item 1 on) as rows of a swatch and the
// colour's name. New appends a colour from the desktop's colour chooser
// (one the list holds already is only selected), Change gives the selected
// row another, Delete removes it, the arrows move it, Restore Default puts
// the 72 default colours back. OK stores the rows in list order after the
// automatic item 0; Cancel changes nothing.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TEditColPalFrm : public TStdDlgForm {
public:
    // The palette colours without the automatic item; the first row is
    // selected.
    explicit TEditColPalFrm(const std::vector<LongWord>& colors);

    // The rows' colours, in list order.
    const std::vector<LongWord>& Colors() const { return colors_; }

    void NewColor();
    void ChangeColor();
    void DeleteColor();
    // Moves the selected row one place up (-1) or down (1).
    void MoveColor(int by);
    void RestoreDefault();

    TLabel ColorsLbl;
    TListBox LstBx;
    TButton NewBtn, EditBtn, DelBtn, UpBtn, DownBtn, RestoreBtn;

private:
    // Shows the rows again with one selected (-1 none) and the buttons'
    // states that follow.
    void ShowRows(int selected);
    void UpdateButtons();

    std::vector<LongWord> colors_;
};

// Runs "Customize Colors" on the options' palette; true when the user
// accepted (the palette then holds the rows).
bool EditPaletteColors();
