#pragma once
// A combo box: an edit field (or, in the list style, the chosen item
// shown) with a drop-down list of text items, each with an object value.
//
// The box reports what happens as notifications (CBN_*), performed on
// itself as CN_COMMAND with the code in the high word of wParam; the base
// handling runs OnChange for a new selection or an edited text, and
// DropDown when the list opens. Key and text messages meant for the edit
// field or the list pass through ComboWndProc, which descendants may
// filter. The edit field's text, selection and editing keys are those of
// TEditField; a text put there from an item (a choice, the list closed
// with Esc) is shown selected, so typing replaces it. While the list is
// open, Up, Down, a typed letter and the mouse move only its highlight
// (CurSel), with no notification and the shown text staying; Enter or a
// click on an item closes it with that item, the notifications coming once
// the list is gone (so a mouse choice and a key choice run the same change
// handler on the same selection, and a handler may ask a question). Esc
// closes it and puts back the selection it opened with, whose text it
// shows again through the edit field. On a closed box Up and Down
// choose the item before or after. With OnDrawItem set the owner draws
// the items of the list and, in the list style, the chosen item in the
// box (index -1 there while nothing is chosen is not drawn).

#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/EditField.h"
#include "platform/gui/WinControl.h"

constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr unsigned CBN_SELCHANGE = 1;
constexpr unsigned CBN_EDITCHANGE = 5;
constexpr unsigned CBN_DROPDOWN = 7;
constexpr unsigned CBN_CLOSEUP = 8;
constexpr unsigned CBN_SELENDOK = 9;
constexpr unsigned CBN_SELENDCANCEL = 10;

enum class TComboBoxStyle { csDropDown, csDropDownList };

// Which part of the combo box a ComboWndProc message is for.
enum class TComboPart { cpEdit, cpList };

class TComboBox : public TWinControl {
public:
    TComboBox();
    ~TComboBox() override;

    TComboBoxStyle Style = TComboBoxStyle::csDropDown;

    int Count() const { return static_cast<int>(items_.size()); }
    const AnsiString& Item(int index) const { return items_[static_cast<std::size_t>(index)].Text; }
    std::intptr_t Object(int index) const { return items_[static_cast<std::size_t>(index)].Object; }
    void AddItem(const AnsiString& text, std::intptr_t object = 0);
    void SetObject(int index, std::intptr_t object);
    // Removes every item; the selection goes, the edited text stays.
    void Clear();
    // The index of the item with exactly this text, or -1.
    int IndexOf(const AnsiString& text) const;

    // The chosen item (-1 none). Setting it shows the item's text and sends
    // no notification.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // The highlighted item while the list is open, else ItemIndex.
    int CurSel() const { return dropped_ ? listIndex_ : itemIndex_; }

    AnsiString Text() const;
    void SetText(const AnsiString& text);
    const WideString& WideText() const { return field_.Text(); }
    // Shows the text without notification.
    void SetWideText(const WideString& text);
    // The selection in the edit field.
    int SelStart() const { return field_.SelStart(); }
    int SelLength() const { return field_.SelLength(); }
    void SetSelection(int start, int length);
    void SelectAll() { SetSelection(0, static_cast<int>(field_.Text().size())); }

    bool DroppedDown() const { return dropped_; }
    // Opens the list (CBN_DROPDOWN first) or closes it keeping the
    // highlighted item (CBN_SELENDOK, CBN_CLOSEUP, then CBN_SELCHANGE when
    // the selection changed).
    void SetDroppedDown(bool dropped);
    // Closes the open list without a choice: CBN_SELENDCANCEL, the
    // selection and text it opened with come back, CBN_CLOSEUP.
    void CancelDropDown();
    // The open list's width: the widest item, at least the box's width.
    int DropDownWidth();
    int ItemHeight = 16;
    int DropDownCount = 8;
    // The fill and text colours of the enabled box (not of its open list);
    // SystemColor keeps the system's window and window-text colours.
    static constexpr COLORREF SystemColor = 0xFFFFFFFF;
    COLORREF Color = SystemColor;
    COLORREF FontColor = SystemColor;
    void SetColors(COLORREF color, COLORREF fontColor);

    std::function<void(TComboBox& sender)> OnChange;
    std::function<void(TComboBox& sender)> OnDropDown;
    // Draws item `index` in `rect` on the filled background; the DC has the
    // dialog font and the text colour of the state set.
    std::function<void(TComboBox& sender, HDC dc, int index, const RECT& rect, bool selected)> OnDrawItem;
    // Runs for every typed character before the box uses it; it may change
    // the character or set it to 0 to drop it.
    std::function<void(TComboBox& sender, char16_t& key)> OnKeyPress;

    // The open list keeps Enter and Esc for itself.
    UINT DialogCode() const override {
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped_ ? DLGC_WANTALLKEYS : 0);
    }
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    // Messages for the edit field or the list: WM_KEYDOWN, WM_SYSKEYDOWN,
    // WM_CHAR (wParam the UTF-16 unit) and WM_SETTEXT (lParam a
    // const WideString*); the base handles them.
    virtual void ComboWndProc(TMessage& message, TComboPart part);
    // The list is about to open: runs OnDropDown.
    virtual void DropDown();
    virtual void Change();
    // Sends a notification to the box itself as CN_COMMAND.
    void Notify(unsigned code);
    // One typed character (after OnKeyPress): edits the text, or in the
    // list style chooses the next item starting with it.
    void TypeChar(char16_t c);
    // Fills the box, draws its frame and drop-down button, and selects the
    // dialog font with a transparent background; the rectangle left for
    // the shown item or text.
    RECT PaintFrame(HDC dc);

private:
    class TDropList;
    struct TItem {
        AnsiString Text;
        std::intptr_t Object = 0;
    };
    void ShowItemText(int index);
    void MoveHighlight(int to);
    void Choose(int index);
    void Paint(HDC dc);

    void EditChanged();

    std::vector<TItem> items_;
    TEditField field_;
    int itemIndex_ = -1;
    int listIndex_ = -1;
    int openedIndex_ = -1;
    WideString openedText_;
    bool dropped_ = false;
    std::unique_ptr<TDropList> list_;
};
