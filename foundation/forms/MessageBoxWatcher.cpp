/*
 * Keeps one list of watcher pointers, which it does not own, and passes the opening and closing of
 * message boxes on to them. Each round walks a copy of the list, so a watcher may add or remove
 * entries while being told. An entry added meanwhile waits for the next round.
 */
#include "foundation/forms/MessageBoxWatcher.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<IMessageBoxWatcher*>& Watchers() {
    static std::vector<IMessageBoxWatcher*> watchers;
    return watchers;
}

bool Registered(IMessageBoxWatcher* watcher) {
    const std::vector<IMessageBoxWatcher*>& all = Watchers();
    return std::find(all.begin(), all.end(), watcher) != all.end();
}

}  // namespace

void AddMessageBoxWatcher(IMessageBoxWatcher* watcher) {
    if (watcher != nullptr && !Registered(watcher)) Watchers().push_back(watcher);
}

void RemoveMessageBoxWatcher(IMessageBoxWatcher* watcher) {
    std::vector<IMessageBoxWatcher*>& all = Watchers();
    all.erase(std::remove(all.begin(), all.end(), watcher), all.end());
}

void NotifyMessageBoxOpened(bool checkingAsYouType) {
    const std::vector<IMessageBoxWatcher*> now = Watchers();
    for (IMessageBoxWatcher* w : now)
        if (Registered(w)) w->MessageBoxOpened(checkingAsYouType);
}

void NotifyMessageBoxClosed() {
    const std::vector<IMessageBoxWatcher*> now = Watchers();
    for (IMessageBoxWatcher* w : now)
        if (Registered(w)) w->MessageBoxClosed();
}
