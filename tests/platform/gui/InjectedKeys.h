#pragma once
// Keys typed into the window layer as a person presses them, for the
// dialog tests: a key with its modifiers held around it.

#include <vector>

#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"

namespace qrv::test {

// A key (VK_*), the character it types, and the modifiers held around it
// (VK_SHIFT, VK_CONTROL, VK_MENU).
struct TKey {
    int Vk;
    char32_t Char = 0;
    std::vector<int> Held = {};
};

// The modifiers pressed, the key, the modifiers let go in reverse order.
inline void InjectKeyPress(const TKey& k) {
    for (int m : k.Held) InjectKeyDown(m);
    InjectKey(k.Vk, k.Char);
    for (auto it = k.Held.rbegin(); it != k.Held.rend(); ++it) InjectKeyUp(*it);
}

// Each key handled before the next goes to wherever the focus is then.
inline void Press(const std::vector<TKey>& keys) {
    for (const TKey& k : keys) {
        InjectKeyPress(k);
        ProcessQueuedMessages();
    }
}

}  // namespace qrv::test
