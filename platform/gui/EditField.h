#pragma once
// The text of a one-line edit field with its selection, and what the
// editing keys do to it. The edit box and the combo box's edit field keep
// their text here, so that every box of every window answers the keys
// alike and no editing key is left over for the program's hot keys:
// typed characters replace the selection; Backspace and Delete remove it
// or the character before or after the caret; Left, Right, Home and End
// move the caret (Ctrl+Left and Ctrl+Right by words), with Shift they
// extend the selection from its fixed end; Ctrl+A selects everything;
// Ctrl+C, Ctrl+X and Ctrl+V (and Ctrl+Insert, Shift+Delete, Shift+Insert)
// copy, cut and paste plain text through the clipboard, a paste into a
// one-line field keeping its first line only; Ctrl+Z takes the last change back and a second
// Ctrl+Z brings it back. Characters typed one after another are one
// change; moving the caret or setting the text ends it, and setting the
// text leaves nothing to take back.

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TEditField {
public:
    // What a key did: it is not an editing key, it was taken (the caret or
    // selection may have moved), or it changed the text.
    enum class TKeyEffect { keNone, keTaken, keChanged };

    const WideString& Text() const { return text_; }
    // Replaces the text; the caret stays where it was as far as the new
    // text reaches, with nothing selected.
    void SetText(const WideString& text);
    // Replaces the selection (or inserts at the caret) and puts the caret
    // after the new text.
    void ReplaceSelection(const WideString& text);

    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    // The moving end of the selection, where the caret shows.
    int Caret() const { return selStart_ == anchor_ ? selStart_ + selLength_ : selStart_; }
    void SetSelection(int start, int length);
    void SelectAll() { SetSelection(0, static_cast<int>(text_.size())); }

    // A typed UTF-16 unit: Backspace (8) or a character from 0x20 up
    // (other control codes and DEL are dropped); true when the text changed.
    bool TypeChar(char16_t c);
    // A key-down with the state of Shift and Ctrl.
    TKeyEffect KeyDown(int virtualKey, bool shift, bool ctrl);

    // A read-only field moves and copies but does not change; a password
    // field neither copies nor cuts.
    bool ReadOnly = false;
    bool Secret = false;
    // The most characters typing or pasting may reach (0 for no limit): a
    // paste is cut to what fits. A longer text set by the program stays.
    int MaxLength = 0;
    // The text may hold line breaks (a memo's): a paste keeps its lines.
    bool MultiLine = false;

    // Draws the shown text (the text or its mask, as long as the text) at
    // (x, y) in the DC's font and colour; with the focus the selection is
    // inverted, or the caret drawn when nothing is selected.
    void Draw(HDC dc, int x, int y, const WideString& shown, bool focused) const;

private:
    void MoveCaret(int to, bool extend);
    void Remember();
    void Undo();
    void Copy() const;
    // The caret's place one character (a surrogate pair as one) or one
    // word before (-1) or after (1) from.
    int CharStep(int from, int direction) const;
    int WordStep(int from, int direction) const;
    // How many characters may replace the selection under MaxLength
    // (positive without a limit).
    int Room() const;

    WideString text_;
    int selStart_ = 0;
    int selLength_ = 0;
    int anchor_ = 0;  // the fixed end of the selection while Shift extends it
    // The text and selection before the last change, and whether typing
    // goes on with that change.
    WideString undoText_;
    int undoStart_ = 0;
    int undoLength_ = 0;
    bool canUndo_ = false;
    bool typing_ = false;
};
