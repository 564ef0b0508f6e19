#pragma once
// Kerning pairs of the 8-bit characters, per font and pixel height. Layout
// asks for the amount between two characters when a format kerns; the
// manager keeps one table current so that queries in one format cost a
// comparison.

#include <array>
#include <memory>
#include <vector>

#include "foundation/fonts/FontManager.h"
#include "foundation/system/Memory.h"
#include "platform/fonts/InfoContext.h"

// The pairs of one font as the system reports them, 8 bytes each: first
// character (16 bits), second character (16 bits), amount (signed 32 bits,
// pixels), ordered by first and then second character.
class TKerningPairs : public TMemory {
public:
    // Reads the pairs of the font selected into `dc`.
    TKerningPairs(TFormatSlots format, TInfoContext& dc, Integer pixelHeight);

    // The amount between two characters (0 when the font does not kern
    // them); `table` may be null.
    static Integer GetKernAmount(const TKerningPairs* table, Byte first, Byte second);

    struct TIndexEntry {
        Integer First = 0;  // pair number of the first pair of the character
        Integer Count = 0;  // pairs of the character whose both characters are below 256
    };
    std::array<TIndexEntry, 256> Index{};
    TFormatKey Key{};       // slot 1 holds the pixel height
};

class TKerningManager {
public:
    TKerningManager() = default;
    TKerningManager(const TKerningManager&) = delete;
    TKerningManager& operator=(const TKerningManager&) = delete;
    ~TKerningManager();

    // Makes the table of a format and height current, reading it from `dc`
    // (with the font selected) when there is none yet.
    TKerningPairs* SelectPairs(TFormatSlots format, Integer pixelHeight, TInfoContext& dc);
    // Frees every table (the installed fonts changed).
    void Clear();

    TKerningPairs* Current() const { return current_; }
    const std::vector<std::unique_ptr<TKerningPairs>>& Tables() const { return tables_; }

private:
    std::vector<std::unique_ptr<TKerningPairs>> tables_;
    TKerningPairs* current_ = nullptr;
};

// The program's kerning manager while it exists (owned by whoever created it).
extern TKerningManager* KerningManager;
