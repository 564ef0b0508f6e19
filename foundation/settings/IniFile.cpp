#include "foundation/settings/IniFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LocaleHook.h"
#include "platform/rtl/SafeFileStream.h"

namespace {

AnsiString ReadWholeFile(const AnsiString& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return AnsiString();
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Splits at CR LF, LF or a lone CR.
std::vector<AnsiString> SplitLines(const AnsiString& content) {
    std::vector<AnsiString> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < content.size()) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(content.substr(start, i - start));
            i += (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < content.size()) lines.push_back(content.substr(start));
    return lines;
}

// A value never spans lines: a line break inside one is kept as "||", the
// settings' own way of storing line breaks, so that no value can cut the
// file into lines of its own making.
AnsiString OneLine(const AnsiString& text) {
    if (text.find_first_of("\r\n") == AnsiString::npos) return text;
    AnsiString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "||";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Decimal with an optional sign, the whole text, within 32 bits.
bool ParseInteger(const AnsiString& text, Integer& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    Int64 v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return false;
    value = static_cast<Integer>(v);
    return true;
}

}  // namespace

bool TIniFile::TNameLess::operator()(const AnsiString& a, const AnsiString& b) const {
    return LocaleCompare(a, b, false) < 0;
}

TIniFile::TIniFile(const AnsiString& fileName, Byte mode) : fileName_(fileName), mode_(mode) {
    if (mode_ == ModeRead) Parse(ReadWholeFile(fileName_));
}

TIniFile::~TIniFile() {
    if (mode_ != ModeWrite || saved_) return;
    const AnsiString message = Save();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
}

void TIniFile::Parse(const AnsiString& content) {
    TIniFileGroup* group = nullptr;
    for (const AnsiString& line : SplitLines(content)) {
        if (line.empty()) continue;
        if (line[0] == '[') {
            // A header that lost its closing bracket still opens a section
            // of its own, so that the values after it are not taken into
            // the section before.
            const std::size_t end = line.back() == ']' && line.size() > 1 ? line.size() - 1 : line.size();
            const AnsiString name = line.substr(1, end - 1);
            auto& slot = groups_[name];
            if (!slot) slot = std::make_unique<TIniFileGroup>();
            group = slot.get();
            continue;
        }
        if (group == nullptr) continue;
        const std::size_t eq = line.find('=');
        if (eq == AnsiString::npos) continue;
        // A name that occurs twice keeps its last value, as a second write
        // of it would in the registry.
        group->values[line.substr(0, eq)] = line.substr(eq + 1);
    }
}

AnsiString TIniFile::Save() {
    if (mode_ != ModeWrite) return AnsiString();
    // One attempt per state of the lines: a failure is reported to the
    // caller, not again by the destructor.
    saved_ = true;
    AnsiString data;
    for (const AnsiString& line : lines_) {
        data += line;
        data += "\r\n";
    }
    try {
        TSafeFileStream::WriteFile(fileName_, data.data(), data.size());
    } catch (const Exception& e) {
        return e.Message() + ".";
    }
    return AnsiString();
}

const AnsiString* TIniFile::FindValue(const AnsiString& name) const {
    if (current_ == nullptr) return nullptr;
    auto it = current_->values.find(name);
    return it == current_->values.end() ? nullptr : &it->second;
}

bool TIniFile::KeyExists(const AnsiString& name) {
    return mode_ == ModeRead && groups_.count(Prefix + name) != 0;
}

void TIniFile::OpenKey(const AnsiString& name) {
    if (mode_ == ModeRead) {
        auto it = groups_.find(Prefix + name);
        current_ = it == groups_.end() ? nullptr : it->second.get();
        return;
    }
    if (!lines_.empty()) lines_.emplace_back();
    lines_.push_back("[" + OneLine(Prefix + name) + "]");
    saved_ = false;
}

bool TIniFile::ReadBool(const AnsiString& name, bool def) {
    const AnsiString* text = FindValue(name);
    if (text == nullptr) return def;
    return *text == "1";
}

Integer TIniFile::ReadInteger(const AnsiString& name, Integer minimum, Integer maximum, Integer def) {
    const AnsiString* text = FindValue(name);
    Integer value = 0;
    if (text == nullptr || !ParseInteger(*text, value)) return def;
    if (value == def) return value;
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

AnsiString TIniFile::ReadString(const AnsiString& name, const AnsiString& def) {
    const AnsiString* text = FindValue(name);
    return text == nullptr ? def : *text;
}

void TIniFile::WriteBool(const AnsiString& name, bool value) {
    if (mode_ != ModeWrite) return;
    lines_.push_back(name + (value ? "=1" : "=0"));
    saved_ = false;
}

void TIniFile::WriteInteger(const AnsiString& name, Integer value) {
    if (mode_ != ModeWrite) return;
    lines_.push_back(name + "=" + std::to_string(value));
    saved_ = false;
}

void TIniFile::WriteString(const AnsiString& name, const AnsiString& value) {
    if (mode_ != ModeWrite) return;
    lines_.push_back(name + "=" + OneLine(value));
    saved_ = false;
}
