#pragma once
// Who is told that a message box opens and that it closed: work of a layer
// above that must not go on behind a box (the spelling check as you type)
// registers itself here. Every box tells both, a box opened from inside
// another one too; with nothing registered nobody is told.

class IMessageBoxWatcher {
public:
    virtual ~IMessageBoxWatcher() = default;

    // checkingAsYouType: spelling was checked as you type when the box
    // opened (the box switches that option off while it shows).
    virtual void MessageBoxOpened(bool checkingAsYouType) = 0;
    virtual void MessageBoxClosed() = 0;
};

// The registered watcher; nullptr when none is.
IMessageBoxWatcher* GetMessageBoxWatcher();
void SetMessageBoxWatcher(IMessageBoxWatcher* watcher);
