// The text, selection and editing keys of a one-line edit field.

#include "platform/gui/EditField.h"

#include <algorithm>

#include "platform/gui/Clipboard.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"

namespace {

// 0xA0 is the no-break space, which ends a word here like an ordinary one.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

void TEditField::SetText(const WideString& text) {
    text_ = text;
    // The caret keeps its place as far as the new text reaches. The undo state goes, so a text set
    // by the program can't be undone to the one before.
    selStart_ = std::min<int>(Caret(), static_cast<int>(text_.size()));
    selLength_ = 0;
    anchor_ = selStart_;
    canUndo_ = false;
    typing_ = false;
}

// Checks neither ReadOnly nor MaxLength and saves no undo state; that is up to the caller. With
// "abcdef", start 2 and length 3, inserting "X" gives "abXf" and the caret at 3.
void TEditField::ReplaceSelection(const WideString& text) {
    text_.replace(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_), text);
    selStart_ += static_cast<int>(text.size());
    selLength_ = 0;
    anchor_ = selStart_;
}

void TEditField::SetSelection(int start, int length) {
    const int size = static_cast<int>(text_.size());
    start = std::clamp(start, 0, size);
    // Limited by the start already clamped above: in a text of 5, a request for start 4 and length
    // 10 selects 1 unit.
    length = std::clamp(length, 0, size - start);
    selStart_ = start;
    selLength_ = length;
    anchor_ = start;
    typing_ = false;
}

void TEditField::MoveCaret(int to, bool extend) {
    to = std::clamp(to, 0, static_cast<int>(text_.size()));
    if (!extend) {
        selStart_ = to;
        selLength_ = 0;
        anchor_ = to;
    } else {
        // The anchor stays where the selection began, so the caret can cross it: from anchor 5,
        // moving to 2 selects 2 to 5, and moving on to 7 selects 5 to 7.
        selStart_ = std::min(anchor_, to);
        selLength_ = std::abs(anchor_ - to);
    }
    typing_ = false;
}

// There is a single undo state, overwritten each time, so this must run before the text or
// selection is touched.
void TEditField::Remember() {
    undoText_ = text_;
    undoStart_ = selStart_;
    undoLength_ = selLength_;
    canUndo_ = true;
}

// Swapping rather than copying leaves the undone text as the next undo state, so a second Undo
// brings it back.
void TEditField::Undo() {
    std::swap(text_, undoText_);
    std::swap(selStart_, undoStart_);
    std::swap(selLength_, undoLength_);
    anchor_ = selStart_;
    typing_ = false;
}

void TEditField::Copy() const {
    // A secret field's text never goes to the clipboard from here, and an empty selection leaves
    // the clipboard's content alone.
    if (Secret || selLength_ == 0) return;
    const std::u16string_view part(text_.data() + selStart_, static_cast<std::size_t>(selLength_));
    WriteClipboardText(WideString(part));
}

int TEditField::Room() const {
    // Without a limit any positive answer will do: TypeChar only asks whether one unit fits, and
    // paste checks MaxLength before it relies on the number.
    if (MaxLength <= 0) return 1;
    // Selected units count as free since they will be replaced. The result is negative when a text
    // longer than the limit was set: 12 units under a limit of 10 give -2.
    return MaxLength - (static_cast<int>(text_.size()) - selLength_);
}

int TEditField::CharStep(int from, int direction) const {
    const int size = static_cast<int>(text_.size());
    int at = std::clamp(from + direction, 0, size);
    // The two halves of a character beyond the first plane go together.
    if (at > 0 && at < size && IsHighSurrogate(text_[static_cast<std::size_t>(at - 1)]) &&
        IsLowSurrogate(text_[static_cast<std::size_t>(at)]))
        at += direction;
    // If a pair fills units 3 and 4, a step back from 5 first reaches 4, between the halves, and
    // goes on to 3.
    return at;
}

int TEditField::WordStep(int from, int direction) const {
    const int size = static_cast<int>(text_.size());
    int at = from;
    // Forward skips the rest of the word and then the blanks; backward skips blanks first and then
    // the word. Both stop at the start of a word or an end of the text: in "ab  cd", 0 goes
    // forward to 4, and 4 goes back to 0.
    if (direction > 0) {
        while (at < size && !IsBlank(text_[static_cast<std::size_t>(at)])) ++at;
        while (at < size && IsBlank(text_[static_cast<std::size_t>(at)])) ++at;
    } else {
        while (at > 0 && IsBlank(text_[static_cast<std::size_t>(at - 1)])) --at;
        while (at > 0 && !IsBlank(text_[static_cast<std::size_t>(at - 1)])) --at;
    }
    return at;
}

// Returns whether the text changed, which decides if the owner reports a change.
bool TEditField::TypeChar(char16_t c) {
    if (ReadOnly) return false;
    if (c == 8) {
        if (selLength_ == 0 && selStart_ == 0) return false;
        Remember();
        typing_ = false;
        // With nothing selected, the character before the caret is made the selection, so the
        // replacement below removes it, both halves of a surrogate pair included.
        if (selLength_ == 0) {
            const int start = CharStep(selStart_, -1);
            selLength_ = selStart_ - start;
            selStart_ = start;
        }
        ReplaceSelection(WideString());
        return true;
    }
    // Control codes such as Tab, Enter and those of Ctrl with a letter are not inserted.
    if (c < 0x20 || c == 0x7F || Room() <= 0) return false;
    // Characters typed in a row share the state saved before the first, so one Undo takes back the
    // run. Moving the caret, deleting or pasting clears typing_ and starts a new run.
    if (!typing_) Remember();
    ReplaceSelection(WideString(1, c));
    typing_ = true;
    return true;
}

TEditField::TKeyEffect TEditField::KeyDown(int virtualKey, bool shift, bool ctrl) {
    const int caret = Caret();
    const int size = static_cast<int>(text_.size());
    const auto remove = [&](int start, int length) {
        // Delete at the end of the text arrives with length 0; leaving here keeps the earlier undo
        // state.
        if (ReadOnly || length == 0) return TKeyEffect::keTaken;
        Remember();
        selStart_ = start;
        selLength_ = length;
        ReplaceSelection(WideString());
        typing_ = false;
        return TKeyEffect::keChanged;
    };
    // A read-only or password field gives nothing to cut.
    const auto cut = [&] {
        if (ReadOnly || Secret) return TKeyEffect::keTaken;
        Copy();
        // Copying has to come first, as the removal empties the selection.
        return remove(selStart_, selLength_);
    };
    const auto paste = [&] {
        if (ReadOnly) return TKeyEffect::keTaken;
        WideString text = ReadClipboardText();
        // A one-line field takes the first line only: "one\r\ntwo" pastes "one". Without a line
        // break the search gives npos and the whole text stays.
        if (!MultiLine) text = text.substr(0, text.find_first_of(u"\r\n"));
        if (MaxLength > 0 && static_cast<int>(text.size()) > Room()) {
            text.resize(static_cast<std::size_t>(std::max(0, Room())));
            // The cut may fall inside a surrogate pair, and half a character must not be left at
            // the end.
            if (!text.empty() && IsHighSurrogate(text.back())) text.pop_back();
        }
        // An empty paste still replaces a selection, which deletes it; with nothing selected
        // either, the undo state is spared.
        if (text.empty() && selLength_ == 0) return TKeyEffect::keTaken;
        Remember();
        ReplaceSelection(text);
        typing_ = false;
        return TKeyEffect::keChanged;
    };
    const bool selected = selLength_ > 0;
    switch (virtualKey) {
        // Left and Right without Shift end a selection at its own end.
        case VK_LEFT:
            // Ctrl wins over an existing selection and steps by words from the caret. With Shift
            // the anchor holds and the selection grows or shrinks.
            MoveCaret(ctrl ? WordStep(caret, -1) : selected && !shift ? selStart_ : CharStep(caret, -1), shift);
            return TKeyEffect::keTaken;
        case VK_RIGHT:
            MoveCaret(ctrl ? WordStep(caret, 1) : selected && !shift ? selStart_ + selLength_ : CharStep(caret, 1),
                      shift);
            return TKeyEffect::keTaken;
        case VK_HOME: MoveCaret(0, shift); return TKeyEffect::keTaken;
        case VK_END: MoveCaret(size, shift); return TKeyEffect::keTaken;
        case VK_DELETE:
            if (shift && !ctrl) return cut();
            if (selected) return remove(selStart_, selLength_);
            // At the end of the text CharStep returns the same place, so the length is 0 and
            // nothing is removed.
            return remove(selStart_, CharStep(selStart_, 1) - selStart_);
        case VK_INSERT:
            if (ctrl && !shift) {
                Copy();
                return TKeyEffect::keTaken;
            }
            if (shift && !ctrl) return paste();
            return TKeyEffect::keNone;
        default: break;
    }
    // The letter commands need Ctrl without Shift; other keys are reported as not taken and left
    // to the owner.
    if (!ctrl || shift) return TKeyEffect::keNone;
    switch (virtualKey) {
        case 'A': SelectAll(); return TKeyEffect::keTaken;
        case 'C': Copy(); return TKeyEffect::keTaken;
        case 'X': return cut();
        case 'V': return paste();
        case 'Z':
            // Taken even with nothing to undo, so the key does not travel on to the owner's
            // default handling.
            if (ReadOnly || !canUndo_) return TKeyEffect::keTaken;
            Undo();
            return TKeyEffect::keChanged;
        default: return TKeyEffect::keNone;
    }
}

void TEditField::Draw(HDC dc, int x, int y, const WideString& shown, bool focused) const {
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    const int n = static_cast<int>(shown.size());
    ExtTextOutW(dc, x, y, 0, nullptr, shown.data(), n, nullptr);
    if (!focused) return;
    const auto offset = [&](int units) {
        SIZE size{0, 0};
        // Measures the text up to a position to find its x; clamping keeps the count within the
        // shown text.
        GetTextExtentPoint32W(dc, shown.data(), std::clamp(units, 0, n), size);
        return x + size.cx;
    };
    if (selLength_ > 0) {
        // Inverting works on pixels already there, so the text must be drawn before the selection
        // or the one-pixel caret.
        InvertRect(dc, RECT{offset(selStart_), y, offset(selStart_ + selLength_), y + tm.tmHeight});
    } else {
        const int at = offset(Caret());
        InvertRect(dc, RECT{at, y, at + 1, y + tm.tmHeight});
    }
}
