// Builds program resources from their readable sources in resources/source
// at build time:
//   ResourceCompiler menus <Menus.txt> <folder>
//     one "_MENU" resource per line ("NAME": items), written as
//     <folder>/<NAME>.bin in the record format of
//     foundation/tables/MenuResources.h;
//   ResourceCompiler idtable <source> <file>
//     an id-indexed text table (foundation/tables/IdTables.h) from lines of
//     a decimal id, a tab and the text;
//   ResourceCompiler hotkeys <source> <file>
//     the default hot-key table from lines of a key as the user reads it
//     ("Ctrl+Shift+F5", "Ctrl+K, Y"), a tab and the command id, sorted by
//     the id: the N key codes (modifiers | key << 8 | chord key << 16),
//     then the N command ids, 32-bit little-endian each.
// Lines starting with "#" and empty lines are skipped. Texts are UTF-8 in
// the source and code page 1252 in the resource. Any error names the line
// and fails the build.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// The code page 1252 byte of a code point; '?' for ones it lacks.
unsigned char To1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    static const std::map<char32_t, unsigned char> high = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
        {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
        {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
        {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};
    const auto it = high.find(c);
    return it == high.end() ? '?' : it->second;
}

std::string Utf8To1252(const std::string& text, const std::string& where) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) Fail(where, "bad UTF-8");
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(static_cast<char>(To1252(c)));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void PutInt32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void WriteFile(const std::string& path, const Bytes& data) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Reads one menu line: "NAME": item; item ... with items "caption" [id]
// [[ items ]].
class TMenuParser {
public:
    TMenuParser(const std::string& line, std::string where) : s_(line), where_(std::move(where)) {}

    std::string Name() {
        std::string name = Quoted();
        Skip();
        if (!Eat(':')) Fail(where_, "\":\" expected after the menu name");
        return name;
    }
    // Items up to the end of the line or the closing bracket of a submenu.
    void Items(Bytes& out, bool nested) {
        for (;;) {
            Skip();
            if (nested && Eat(']')) return;
            if (!nested && at_ >= s_.size()) return;
            Item(out, nested);
            Skip();
            if (Eat(';')) continue;
            if (nested && Eat(']')) return;
            if (!nested && at_ >= s_.size()) return;
            Fail(where_, "\";\" expected at column " + std::to_string(at_ + 1));
        }
    }

private:
    void Item(Bytes& out, bool nested) {
        const std::string caption = Utf8To1252(Quoted(), where_);
        if (caption.size() > 253) Fail(where_, "caption longer than 253 bytes");
        Skip();
        long long id = 0;
        const std::size_t digits = at_;
        bool negative = Eat('-');
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') id = id * 10 + (s_[at_++] - '0');
        if (negative && at_ == digits + 1) Fail(where_, "digits expected after \"-\"");
        if (id > 0x7FFFFFFF) Fail(where_, "command id out of range");
        out.push_back(static_cast<unsigned char>(caption.size()));
        out.insert(out.end(), caption.begin(), caption.end());
        PutInt32(out, static_cast<std::uint32_t>(negative ? -id : id));
        Skip();
        if (Eat('[')) {
            out.push_back(254);
            Items(out, true);
            out.push_back(255);
        }
        (void)nested;
    }
    std::string Quoted() {
        Skip();
        if (!Eat('"')) Fail(where_, "\" expected at column " + std::to_string(at_ + 1));
        std::string text;
        while (at_ < s_.size() && s_[at_] != '"') {
            if (s_[at_] == '\\' && at_ + 1 < s_.size()) ++at_;
            text.push_back(s_[at_++]);
        }
        if (!Eat('"')) Fail(where_, "unterminated caption");
        return text;
    }
    void Skip() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t')) ++at_;
    }
    bool Eat(char c) {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    const std::string& s_;
    std::string where_;
    std::size_t at_ = 0;
};

bool Skipped(const std::string& line) {
    return line.empty() || line[0] == '#';
}

void CompileMenus(const std::string& source, const std::string& folder) {
    const std::vector<std::string> lines = ReadLines(source);
    std::map<std::string, int> seen;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (Skipped(lines[n])) continue;
        const std::string where = source + ":" + std::to_string(n + 1);
        TMenuParser parser(lines[n], where);
        const std::string name = parser.Name();
        if (name.empty() || name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
            Fail(where, "menu names are upper-case letters, digits and \"_\"");
        if (seen[name]++) Fail(where, "menu " + name + " given twice");
        Bytes data;
        parser.Items(data, false);
        WriteFile(folder + "/" + name + ".bin", data);
    }
}

void CompileIdTable(const std::string& source, const std::string& target) {
    const std::vector<std::string> lines = ReadLines(source);
    std::map<std::uint32_t, std::string> texts;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (Skipped(lines[n])) continue;
        const std::string where = source + ":" + std::to_string(n + 1);
        const std::size_t tab = lines[n].find('\t');
        if (tab == std::string::npos || tab == 0) Fail(where, "an id and a tab expected");
        const std::string digits = lines[n].substr(0, tab);
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 10)
            Fail(where, "the id is not a decimal number");
        const unsigned long long id = std::stoull(digits);
        if (id > 0xFFFFFFFFull) Fail(where, "id out of range");
        std::string text = Utf8To1252(lines[n].substr(tab + 1), where);
        if (text.size() > 1023) Fail(where, "text longer than 1023 bytes");
        if (!texts.emplace(static_cast<std::uint32_t>(id), text).second) Fail(where, "id given twice");
    }
    Bytes out;
    const std::uint32_t count = static_cast<std::uint32_t>(texts.size());
    PutInt32(out, count);
    for (const auto& entry : texts) PutInt32(out, entry.first);
    std::uint32_t offset = 4 + 8 * count;
    for (const auto& entry : texts) {
        PutInt32(out, offset << 10 | static_cast<std::uint32_t>(entry.second.size()));
        offset += static_cast<std::uint32_t>(entry.second.size());
    }
    if (offset >= (1u << 22)) Fail(source, "table larger than its offsets can address");
    for (const auto& entry : texts) out.insert(out.end(), entry.second.begin(), entry.second.end());
    WriteFile(target, out);
}

// The virtual key of a key's name: a letter or digit, F1 to F24, the named
// keys, "Num 0" to "Num 9" and the keypad's operators, the keys of the
// punctuation characters on a US layout, or "#" and two hex digits for a
// key message that carries that character code.
unsigned KeyOfName(const std::string& name, const std::string& where) {
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return static_cast<unsigned char>(name[0]);
    static const std::map<std::string, unsigned> named = {
        {"Backspace", 0x08}, {"Tab", 0x09}, {"Clear", 0x0C}, {"Enter", 0x0D}, {"Esc", 0x1B}, {"Space", 0x20},
        {"PgUp", 0x21}, {"PgDn", 0x22}, {"End", 0x23}, {"Home", 0x24}, {"Left", 0x25}, {"Up", 0x26},
        {"Right", 0x27}, {"Down", 0x28}, {"Ins", 0x2D}, {"Del", 0x2E}, {"Num *", 0x6A}, {"Num +", 0x6B},
        {"Num -", 0x6D}, {"Num .", 0x6E}, {"Num /", 0x6F}, {"=", 0xBB}, {",", 0xBC}, {"-", 0xBD}, {".", 0xBE},
        {"[", 0xDB}, {"]", 0xDD}};
    if (const auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() == 5 && name.rfind("Num ", 0) == 0 && name[4] >= '0' && name[4] <= '9')
        return 0x60u + static_cast<unsigned>(name[4] - '0');
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
        const int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 24) return 0x70u + static_cast<unsigned>(n - 1);
    }
    if (name.size() == 3 && name[0] == '#' && name.find_first_not_of("0123456789ABCDEF", 1) == std::string::npos)
        return static_cast<unsigned>(std::stoul(name.substr(1), nullptr, 16));
    Fail(where, "unknown key \"" + name + "\"");
}

// "Ctrl+Alt+Shift+F5": the modifiers (Shift 1, Alt 2, Ctrl 4) and the key
// (a "+" after the modifiers is the key itself).
std::uint32_t KeyOfText(const std::string& text, const std::string& where) {
    std::uint32_t modifiers = 0;
    std::size_t at = 0;
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, bit] : {std::pair<const char*, std::uint32_t>{"Ctrl+", 4}, {"Alt+", 2}, {"Shift+", 1}}) {
            const std::string p = prefix;
            if (text.compare(at, p.size(), p) == 0 && text.size() > at + p.size()) {
                if (modifiers & bit) Fail(where, "a modifier given twice");
                modifiers |= bit;
                at += p.size();
                more = true;
            }
        }
    }
    return modifiers | KeyOfName(text.substr(at), where) << 8;
}

void CompileHotKeys(const std::string& source, const std::string& target) {
    const std::vector<std::string> lines = ReadLines(source);
    std::vector<std::uint32_t> codes, commands;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (Skipped(lines[n])) continue;
        const std::string where = source + ":" + std::to_string(n + 1);
        const std::size_t tab = lines[n].find('\t');
        if (tab == std::string::npos || tab == 0) Fail(where, "a key and a tab expected");
        const std::string key = lines[n].substr(0, tab);
        const std::string digits = lines[n].substr(tab + 1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            Fail(where, "the command id is not a decimal number");
        const std::uint32_t command = static_cast<std::uint32_t>(std::stoul(digits));
        if (!commands.empty() && command < commands.back()) Fail(where, "the rows are not sorted by command id");
        // A chord: the prefix, ", " and the second key without modifiers.
        const std::size_t comma = key.find(", ");
        std::uint32_t code = KeyOfText(key.substr(0, comma), where);
        if (comma != std::string::npos) code |= KeyOfName(key.substr(comma + 2), where) << 16;
        codes.push_back(code);
        commands.push_back(command);
    }
    Bytes out;
    for (std::uint32_t code : codes) PutInt32(out, code);
    for (std::uint32_t command : commands) PutInt32(out, command);
    WriteFile(target, out);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string mode = argc == 4 ? argv[1] : "";
        if (mode == "menus") CompileMenus(argv[2], argv[3]);
        else if (mode == "idtable") CompileIdTable(argv[2], argv[3]);
        else if (mode == "hotkeys") CompileHotKeys(argv[2], argv[3]);
        else throw std::runtime_error("usage: ResourceCompiler menus|idtable|hotkeys <source> <target>");
    } catch (const std::exception& e) {
        std::cerr << "ResourceCompiler: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
