/*
 * Keeps one hook for all forms of the class in a function-local static, so it can be set before
 * any form exists.
 */
#include "foundation/forms/CommandForm.h"

namespace {

TCommandForm::TClipboardMessageHook& Hook() {
    static TCommandForm::TClipboardMessageHook hook;
    return hook;
}

}  // namespace

void TCommandForm::SetClipboardMessageHook(TClipboardMessageHook hook) { Hook() = std::move(hook); }

void TCommandForm::WndProc(TMessage& message) {
    if (const TClipboardMessageHook& hook = Hook(); hook && hook(message)) return;
    TForm::WndProc(message);
}
