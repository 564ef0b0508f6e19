/*
 * Names languages by their LANGID, remembers the recently used ones and draws them as list items.
 * The name list is built once, on the first call that needs it, and each name carries its LANGID
 * in the entry's object slot. The history is a separate vector with the newest language first;
 * loading and later use both go through AddToHistory, which keeps it short and free of duplicates.
 */
#include "foundation/text/LangManager.h"

#include <algorithm>
#include <cstdint>

#include "foundation/graphics/DrawUtils.h"
#include "foundation/text/CodePages.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsStorage.h"
#include "platform/gui/Canvas.h"

namespace {

constexpr Cardinal kMixed = 0x80000000u;
constexpr Cardinal kNoProofing = 1024;
constexpr LANGID kLatin = 1142;

// The object slot holds the number itself, not an address, so it must not be dereferenced or
// freed; LangOfEntry casts it back.
void* AsObject(LANGID lang) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(lang)); }

// Index 0 gives "A" and index 7, the last one MaxHistory allows, gives "H".
AnsiString HistoryKey(std::size_t index) { return AnsiString(1, static_cast<char>('A' + index)); }

}  // namespace

LANGID TLangManager::LangOfEntry(const TStringList& names, Integer index) {
    return static_cast<LANGID>(reinterpret_cast<std::uintptr_t>(names.GetObject(index)));
}

void TLangManager::Init() { LoadHistory(GetOptionsHolder().GetStorage()); }

const TStringList& TLangManager::Names() const {
    // The list is filled from a const method, hence the mutable members; call_once keeps two
    // threads from filling it together.
    std::call_once(namesListed_, [this] { ListNames(); });
    return names_;
}

void TLangManager::ListNames() const {
    for (unsigned primary = 1; primary <= 146; ++primary) {
        if (primary == 127) continue;
        for (unsigned sub = 1;; ++sub) {
            // A LANGID has the primary language in its low 10 bits and the sublanguage above them:
            // 118 + 1024 * 1 is 1142, the value of kLatin.
            const auto lang = static_cast<LANGID>(primary + 1024 * sub);
            const AnsiString name = GetLocaleLanguageName(lang);
            if (!name.empty()) {
                names_.AddObject(name, AsObject(lang));
            } else if (lang == kLatin) {
                names_.AddObject("Latin", AsObject(lang));
                break;
            } else if (sub >= 2) {
                // A missing first sublanguage does not end the search, but a gap from the second
                // on does.
                break;
            }
        }
    }
    names_.Sort();
}

void TLangManager::LoadHistory(TSettingsStorage& store) {
    history_.clear();
    store.OpenKey("LangHistory");
    const Integer count = store.ReadInteger("Count", 0, MaxHistory, -1);
    const LANGID user = GetUserDefaultLangID();
    // A negative count means that no history is stored; a stored 0 is different and leaves the
    // history empty.
    if (count < 0) {
        // The languages of the valid spell checkers go in front of the
        // user's language once the spell checkers are installed.
        AddToHistory(user);
        return;
    }
    // Read from the oldest to the newest, because AddToHistory puts each one in front: adding C,
    // B, A leaves A, B, C.
    for (Integer i = count - 1; i >= 0; --i) {
        AddToHistory(static_cast<LANGID>(store.ReadInteger(HistoryKey(static_cast<std::size_t>(i)), 0, 0xFFFF, user)));
    }
}

void TLangManager::SaveHistory(TSettingsStorage& store) const {
    store.OpenKey("LangHistory");
    // Letters left from a longer history are not removed here; they do no harm, as loading reads
    // only as many as Count says.
    for (std::size_t i = history_.size(); i-- > 0;) store.WriteInteger(HistoryKey(i), history_[i]);
    store.WriteInteger("Count", static_cast<Integer>(history_.size()));
}

AnsiString TLangManager::GetLanguageName(Cardinal lang) const {
    if (lang == kMixed || lang == kNoProofing) return "<none>";
    const TStringList& names = Names();
    for (Integer i = 0; i < names.Count(); ++i) {
        if (LangOfEntry(names, i) == lang) return names.Strings(i);
    }
    return "<Another language (ID: " + std::to_string(lang) + ")>";
}

void TLangManager::AddToHistory(LANGID lang) {
    // Removing the language first means that a known one only moves: adding C to A, B, C gives C,
    // A, B. The cut below then drops the oldest only when a new language makes a ninth.
    history_.erase(std::remove(history_.begin(), history_.end(), lang), history_.end());
    history_.insert(history_.begin(), lang);
    if (history_.size() > static_cast<std::size_t>(MaxHistory)) history_.resize(MaxHistory);
}

void TLangManager::DrawLanguageItem(Cardinal lang, TCanvas& canvas, bool separator, const RECT& rect) const {
    canvas.FillRect(rect);
    const AnsiString name = GetLanguageName(lang);
    const int height = canvas.TextHeight(name);
    int x = rect.left + 3;
    if (HasSpellchecker && HasSpellchecker(lang)) {
        // The spellchecker mark of the shared glyph strip.
        TBitmap mark;
        DrawStripGlyph(13, mark, canvas.Brush.Color);
        BitBlt(canvas.Handle(), x, rect.top + (rect.bottom - rect.top - mark.Height()) / 2, mark.Width(), mark.Height(),
               mark.Canvas().Handle(), 0, 0, SRCCOPY);
        x += mark.Width() + 3;
    }
    canvas.TextOut(x, rect.top + (rect.bottom - rect.top - height) / 2, name);
    if (separator) {
        canvas.Pen.Color = canvas.Font.Color;
        canvas.Pen.Width = 1;
        canvas.Pen.Style = PS_SOLID;
        for (const int y : {rect.bottom - 3, rect.bottom - 1}) {
            canvas.MoveTo(rect.left, y);
            canvas.LineTo(rect.right, y);
        }
    }
}

Integer TLangManager::FindLanguageInCounts(std::span<const TLangCount> counts, Cardinal lang) {
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // A row with a count of 0 does not end the search, so a later row of the same language can
        // still be found.
        if (counts[i].Lang == lang && counts[i].Count > 0) return static_cast<Integer>(i);
    }
    return -1;
}
