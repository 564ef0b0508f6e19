#include "platform/instance/InstanceAtoms.h"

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

bool SameAscii(const AnsiString& a, const AnsiString& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

Word AddAtom(const AnsiString& text) {
    if (text.empty()) return 0;
    auto& table = AtomTable();
    for (auto& [atom, entry] : table) {
        if (SameAscii(entry.Text, text)) {
            ++entry.References;
            return atom;
        }
    }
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
    if (it == table.end()) return atom;
    if (--it->second.References == 0) table.erase(it);
    return 0;
}
