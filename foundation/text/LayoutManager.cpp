/*
 * Keeps a table for each installed keyboard layout of the keys that type each 8-bit character, and
 * uses it to carry a character over to another layout. Refresh builds the list and must run before
 * layouts are looked up by index; TranslateChar needs only two TLayout objects.
 */
#include "foundation/text/LayoutManager.h"

#include "foundation/text/CodePages.h"
#include "foundation/text/LangManager.h"
#include "foundation/app/SharedManagers.h"

TLayoutManager* LayoutManager = nullptr;

namespace {

constexpr Byte kVkShift = 0x10;

}  // namespace

TLayout::TLayout(HKL handle)
    : Handle(handle),
      LanguageName(GetLangManager().GetLanguageName(handle & 0xFFFF)),
      Charset(GetLangCharset(static_cast<LANGID>(handle & 0xFFFF), false)) {
    for (int c = 0; c < 256; ++c) {
        // VkKeyScanEx returns -1 for a character the layout cannot type, which the cast turns into
        // the 0xFFFF that TranslateChar tests for.
        KeyTable[static_cast<std::size_t>(c)] = static_cast<Word>(VkKeyScanEx(static_cast<char>(c), handle));
    }
}

void TLayoutManager::Refresh() {
    // This destroys the old TLayout objects, so references obtained from Layout do not outlive a
    // refresh.
    layouts_.clear();
    const int count = GetKeyboardLayoutList(0, nullptr);
    std::vector<HKL> handles(static_cast<std::size_t>(count));
    const int got = GetKeyboardLayoutList(count, handles.data());
    // The list can change between the two calls, so only the handles really delivered are kept.
    handles.resize(static_cast<std::size_t>(got < count ? got : count));
    for (const HKL h : handles) layouts_.push_back(std::make_unique<TLayout>(h));
    const HKL current = GetCurrentLayout();
    for (Integer i = Count() - 1; i >= 0; --i) {
        if (layouts_[static_cast<std::size_t>(i)]->Handle == current) {
            activeIndex_ = i;
            return;
        }
    }
    // The index kept from before must still name a layout of the new list.
    if (activeIndex_ >= Count()) activeIndex_ = 0;
}

Integer TLayoutManager::IndexOfLanguage(LANGID lang) const {
    for (Integer i = Count() - 1; i >= 0; --i) {
        if ((layouts_[static_cast<std::size_t>(i)]->Handle & 0xFFFF) == lang) return i;
    }
    return activeIndex_;
}

char TLayoutManager::TranslateChar(char c, const TLayout& source, const TLayout& target) {
    const Word key = source.KeyTable[static_cast<Byte>(c)];
    if (key == 0xFFFF) return c;
    Byte state[256] = {};
    if ((key & 0x100) != 0) state[kVkShift] = 0xFF;
    // Preset with c, so that c comes back when ToAsciiEx writes nothing.
    Word buffer[2] = {static_cast<Byte>(c), 0};
    ToAsciiEx(key, 0, state, buffer, 0, target.Handle);
    const auto result = static_cast<Byte>(buffer[0] & 0xFF);
    return result < 32 ? ' ' : static_cast<char>(result);
}

HKL TLayoutManager::GetCurrentLayout() { return GetKeyboardLayout(0); }
