#include "foundation/forms/MessageBoxWatcher.h"

namespace {

IMessageBoxWatcher* messageBoxWatcher = nullptr;

}  // namespace

IMessageBoxWatcher* GetMessageBoxWatcher() { return messageBoxWatcher; }

void SetMessageBoxWatcher(IMessageBoxWatcher* watcher) { messageBoxWatcher = watcher; }
