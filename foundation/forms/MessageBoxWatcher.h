#pragma once
// Who is told that a message box opens and that it closed: work of a layer
// above that must not go on behind a box (the spelling check as you type)
// or must catch up after one (the main window's menus and bars, the caret
// of an operation that asked) registers itself here. Every box tells each
// registered watcher in the order they registered, a box opened from
// inside another one too; with nothing registered nobody is told.

class IMessageBoxWatcher {
public:
    virtual ~IMessageBoxWatcher() = default;

    // checkingAsYouType: spelling was checked as you type when the box
    // opened (the box switches that option off while it shows).
    virtual void MessageBoxOpened(bool checkingAsYouType) = 0;
    virtual void MessageBoxClosed() = 0;
};

// A watcher registered twice is told once; removing one not registered
// does nothing.
void AddMessageBoxWatcher(IMessageBoxWatcher* watcher);
void RemoveMessageBoxWatcher(IMessageBoxWatcher* watcher);

// Called by the message box: tells every watcher registered now (one that
// a watcher removes meanwhile is not told).
void NotifyMessageBoxOpened(bool checkingAsYouType);
void NotifyMessageBoxClosed();
