#pragma once
// TLayoutManager: the keyboard layouts installed in the system, and which
// character the keys that type a character in one layout give in another.
// The case and layout conversion of text uses it to repair text that was
// typed with the wrong layout.

#include <array>
#include <memory>
#include <vector>

#include "platform/rtl/SysTypes.h"
#include "platform/text/KeyboardLayouts.h"

// One installed keyboard layout.
struct TLayout {
    explicit TLayout(HKL handle);

    HKL Handle;
    // The name of the layout's language (its handle's low word).
    AnsiString LanguageName;
    // Per 8-bit character: low byte the virtual key, high byte the shift
    // state that types it; 0xFFFF when the layout cannot type it.
    std::array<Word, 256> KeyTable{};
    // The character set of the layout's language.
    Integer Charset;
};

class TLayoutManager {
public:
    TLayoutManager() = default;
    TLayoutManager(const TLayoutManager&) = delete;
    TLayoutManager& operator=(const TLayoutManager&) = delete;

    // Reads the installed layouts again, in the system's order. The active
    // index becomes that of the current layout (the last entry with its
    // handle); when the current layout is not installed it stays as it was,
    // or becomes 0 when the list has become too short for it.
    void Refresh();

    Integer Count() const { return static_cast<Integer>(layouts_.size()); }
    const TLayout& Layout(Integer index) const { return *layouts_.at(static_cast<std::size_t>(index)); }
    Integer ActiveIndex() const { return activeIndex_; }

    // The last layout of the language; the active index when none is.
    Integer IndexOfLanguage(LANGID lang) const;
    // The character the keys that type c in `source` give in `target`: c
    // itself when `source` cannot type it or `target` gives nothing for
    // those keys, a space for a control character. Only Shift is carried
    // over.
    static char TranslateChar(char c, const TLayout& source, const TLayout& target);
    // The current layout of the system.
    static HKL GetCurrentLayout();

private:
    std::vector<std::unique_ptr<TLayout>> layouts_;
    Integer activeIndex_ = 0;
};

// The program's layout manager, created and freed with the other shared
// managers.
extern TLayoutManager* LayoutManager;
