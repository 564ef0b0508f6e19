/*
 * Gives strings numbers with a reference count, all held in one map inside this process. AddAtom
 * reuses the number of a text that SameText finds equal, and DeleteAtom frees it with the last
 * reference.
 */
#include "platform/instance/InstanceAtoms.h"

#include "platform/rtl/TextCompare.h"

#include <map>

namespace {

constexpr unsigned kFirstAtom = 0xC000;
constexpr unsigned kLastAtom = 0xFFFF;

struct TAtomEntry {
    AnsiString Text;
    unsigned References = 0;
};

std::map<Word, TAtomEntry>& AtomTable() {
    static std::map<Word, TAtomEntry> table;
    return table;
}

}  // namespace

Word AddAtom(const AnsiString& text) {
    if (text.empty()) return 0;
    auto& table = AtomTable();
    for (auto& [atom, entry] : table) {
        if (SameText(entry.Text, text)) {
            ++entry.References;
            return atom;
        }
    }
    // Counts in unsigned, since a 16-bit counter would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (unsigned atom = kFirstAtom; atom <= kLastAtom; ++atom) {
        Word key = static_cast<Word>(atom);
        if (table.find(key) == table.end()) {
            table[key] = TAtomEntry{text, 1};
            return key;
        }
    }
    return 0;
}

AnsiString GetAtomName(Word atom) {
    auto& table = AtomTable();
    auto it = table.find(atom);
    return it == table.end() ? AnsiString() : it->second.Text;
}

Word DeleteAtom(Word atom) {
    auto& table = AtomTable();
    auto it = table.find(atom);
    // An unknown atom comes back unchanged; 0 means success.
    if (it == table.end()) return atom;
    if (--it->second.References == 0) table.erase(it);
    return 0;
}
