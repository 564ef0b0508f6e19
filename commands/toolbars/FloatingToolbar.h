#pragma once
// The floating toolbar: a small stay-on-top window holding one command bar,
// opened by the browse button of a document window's vertical scroll bar
// to choose the kind of object Ctrl+PgUp and Ctrl+PgDn browse by. It takes
// the keyboard while shown, but a click on it does not take the activation
// from where it is; any key, or the activation going elsewhere, hides it,
// and the browse button it was opened from is drawn released again. While
// a document is open it stays where it was placed.

#include <memory>
#include <vector>

#include "foundation/forms/FormEx.h"

class TCommandBar;

class TFloatingToolbar : public TFormEx {
public:
    // The kind of bar; the browse-object bar (0) is the only one.
    explicit TFloatingToolbar(Byte kind);
    ~TFloatingToolbar() override;

    Byte Kind() const { return kind_; }
    TCommandBar& Bar() const { return *bar_; }
    // The commands of the browse-object bar in its two rows (-2 starts the
    // second, 0 ends the list).
    static const std::vector<Integer>& BrowseObjectCommands();

    // Shows the bar with its right edge at the screen x and its top at
    // `top`, but no lower than 5 pixels above the bottom of the work area,
    // with its buttons refreshed.
    void ShowBeside(int right, int top);
    // Hides the bar; the active document window's browse button is drawn
    // released again and, with focusDocument, takes the focus back.
    void HideBar(bool focusDocument);
    POINT PlacedAt() const { return placedAt_; }

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    Byte kind_;
    std::unique_ptr<TCommandBar> bar_;
    POINT placedAt_{0, 0};
    // Our own move is running.
    bool placing_ = false;
};
