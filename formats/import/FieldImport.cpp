// Marked objects while reading.

#include "formats/import/FieldImport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "formats/import/LoadContext.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/text/CharClasses.h"

namespace {

constexpr Byte AskType = 255;
constexpr Byte ShapeField = 95;

bool IsAsciiLetter(WideChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Letters of switch words: "A" to "Z" and every unit from "a" on.
bool IsSwitchLetter(WideChar c) { return (c >= 'A' && c <= 'Z') || c >= 'a'; }

WideChar UpperLatin1(WideChar c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<WideChar>(c - 32);
    return c;
}

// The English word for a French, German or Spanish one, or nullptr.
const char* EnglishSwitchWord(const WideString& word) {
    AnsiString upper;
    for (WideChar c : word) {
        const WideChar u = UpperLatin1(c);
        if (u > 0xFF) return nullptr;
        upper += static_cast<char>(u);
    }
    for (std::size_t k = 0; k < NumericFormatSwitches[0].size(); ++k)
        for (std::size_t language = 1; language < NumericFormatSwitches.size(); ++language)
            if (upper == NumericFormatSwitches[language][k]) return NumericFormatSwitches[0][k];
    return nullptr;
}

WideString Widen(const char* text) {
    WideString w;
    for (const char* p = text; *p; ++p) w += static_cast<WideChar>(static_cast<Byte>(*p));
    return w;
}

// The expression field is named by the "=" it starts with, whatever
// follows ("=2*3", "= 2*3").
constexpr Byte ExpressionField = 34;

// The length of the field name at the start of the instruction: its
// letters, or the run of "=" of an expression field (one or more: earlier
// versions wrote the name twice, "== 2*3").
std::size_t FieldNameLength(const WideString& instruction) {
    std::size_t n = 0;
    while (n < instruction.size() && IsAsciiLetter(instruction[n])) ++n;
    if (n == 0)
        while (n < instruction.size() && instruction[n] == u'=') ++n;
    return n;
}

Integer TypeOfFirstWord(const WideString& instruction) {
    if (!instruction.empty() && instruction[0] == u'=') return ExpressionField;
    const std::size_t space = instruction.find(u' ');
    AnsiString word;
    for (WideChar c : instruction.substr(0, space)) word += static_cast<char>(c < 128 ? UpperLatin1(c) : '?');
    for (int type = 0; type < FieldKindCount; ++type)
        if (word == FieldKindNames[std::size_t(type)] && word != "?") return type;
    for (const auto& alias : FieldKindAliases)
        if (word == alias.name) return alias.id;
    return -1;
}

}  // namespace

WideString TranslateFieldInstruction(const WideString& instruction, Byte type) {
    WideString text = instruction;
    if (type < FieldKindCount && std::strcmp(FieldKindNames[type], "?") != 0) {
        text = Widen(FieldKindNames[type]) + text.substr(FieldNameLength(text));
    }
    // From the end to the start, outside quotes; the field name is never
    // translated.
    bool inQuotes = false;
    std::size_t run = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        const WideChar c = text[i];
        if (c == u'"') {
            inQuotes = !inQuotes;
            run = 0;
        } else if (IsSwitchLetter(c)) {
            ++run;
        } else {
            if (run > 0 && !inQuotes) {
                if (const char* english = EnglishSwitchWord(text.substr(i + 1, run)))
                    text.replace(i + 1, run, Widen(english));
            }
            run = 0;
        }
    }
    return text;
}

namespace {

// Reads the backslash word at `at` (the letters after the backslash) and
// steps past it.
WideString EquationSwitch(const WideString& text, std::size_t& at) {
    WideString word;
    for (++at; at < text.size() && IsAsciiLetter(text[at]); ++at) word += WideChar(text[at] | 0x20);
    return word;
}

// The arguments of the parenthesised list that starts at `at` (its "("),
// split at the commas of its own level; a backslash before a character
// other than a letter makes that character plain. False when the list is
// not closed.
bool EquationArguments(const WideString& text, std::size_t at, std::vector<WideString>& arguments) {
    arguments.assign(1, WideString());
    int depth = 0;
    for (; at < text.size(); ++at) {
        const WideChar c = text[at];
        if (c == u'\\' && at + 1 < text.size() && !IsAsciiLetter(text[at + 1])) {
            arguments.back() += text[++at];
            continue;
        }
        if (c == u'(' && depth++ == 0) continue;
        if (c == u')' && --depth == 0) return true;
        if (c == u',' && depth == 1) arguments.emplace_back();
        else arguments.back() += c;
    }
    return false;
}

}  // namespace

WideString PhoneticGuideBaseText(const WideString& instruction) {
    std::size_t at = instruction.find_first_not_of(u' ');
    if (at == WideString::npos || instruction.size() - at < 2 || (instruction[at] | 0x20) != u'e' ||
        (instruction[at + 1] | 0x20) != u'q')
        return {};
    // The overstrike switch \o, its alignment switches (\ad, \ac, ...) and
    // its list.
    for (at = instruction.find(u'\\', at); at != WideString::npos; at = instruction.find(u'\\', at)) {
        if (EquationSwitch(instruction, at) == u"o") break;
    }
    if (at == WideString::npos) return {};
    while (at < instruction.size() && instruction[at] == u'\\') EquationSwitch(instruction, at);
    while (at < instruction.size() && instruction[at] == u' ') ++at;
    std::vector<WideString> arguments;
    if (at >= instruction.size() || instruction[at] != u'(' || !EquationArguments(instruction, at, arguments)) return {};
    // The guide is the raised argument (\s\up); the others are the base.
    WideString base;
    bool guide = false;
    for (const WideString& argument : arguments) {
        const std::size_t first = argument.find_first_not_of(u' ');
        if (first != WideString::npos && argument.compare(first, 2, u"\\s") == 0) {
            guide = true;
            continue;
        }
        if (argument.find(u'\\') != WideString::npos) return {};
        base += argument;
    }
    return guide ? base : WideString();
}

WideString FieldTextWithoutResult(const WideString& instruction) {
    static constexpr std::u16string_view kMacroButton = u"MACROBUTTON";
    std::size_t at = instruction.find_first_not_of(u' ');
    if (at == WideString::npos) return {};
    std::size_t end = instruction.find(u' ', at);
    if (end == WideString::npos) end = instruction.size();
    const std::u16string_view name(instruction.data() + at, end - at);
    const bool macroButton = name.size() == kMacroButton.size() &&
                             std::equal(name.begin(), name.end(), kMacroButton.begin(),
                                        [](char16_t a, char16_t b) { return (a >= u'a' && a <= u'z' ? a - 32 : a) == b; });
    if (!macroButton) return PhoneticGuideBaseText(instruction);
    // The macro's name, then the text the button shows.
    at = instruction.find_first_not_of(u' ', end);
    if (at == WideString::npos) return {};
    at = instruction.find(u' ', at);
    if (at == WideString::npos) return {};
    at = instruction.find_first_not_of(u' ', at);
    if (at == WideString::npos) return {};
    const std::size_t last = instruction.find_last_not_of(u' ');
    return instruction.substr(at, last + 1 - at);
}

TField* CreateImportedField(TLoadContext& context, const WideString& instruction, Byte type,
                            bool suppressIndexAndToc) {
    std::size_t first = 0, last = instruction.size();
    while (first < last && instruction[first] == u' ') ++first;
    while (last > first && instruction[last - 1] == u' ') --last;
    WideString text;
    for (std::size_t i = first; i < last; ++i)
        if (instruction[i] >= 32 || instruction[i] == u'\t') text += instruction[i];
    if (text.empty()) return nullptr;
    if (type == AskType) {
        const Integer found = TypeOfFirstWord(text);
        if (found < 0) return nullptr;
        type = static_cast<Byte>(found);
    }
    if ((type == ftXE || type == ftTOC) && suppressIndexAndToc) return nullptr;
    TDoc& doc = context.Doc;
    auto made = std::make_unique<TField>(fkField, type);
    made->Instruction = TranslateFieldInstruction(text, type);
    MakeDocPosition(doc.ParCount() - 1, context.CurPar->Codes.Size(), made->Range.Start);
    TField* field = doc.AddField(std::move(made));
    context.OpenObjects.push_back(field);
    if (type == ShapeField) context.RemovalList.push_back(field);
    AppendContentTag(context.CurPar->Content, tcOpenObject, field->Handle());
    return field;
}

void CloseOpenObjects(TLoadContext& context) {
    for (auto it = context.OpenObjects.rbegin(); it != context.OpenObjects.rend(); ++it)
        if (*it) AppendContentTag(context.CurPar->Content, tcCloseObject, (*it)->Handle());
    context.OpenObjects.clear();
}

bool IsObjectOpenedAtParStart(const TLoadContext& context, const TField* object) {
    const TMemory& content = context.CurPar->Content;
    const Cardinal handle = object->Handle();
    TContentStream stream(content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) return false;
        const bool attribute = item.Code <= tcLastAttribute;
        if (!attribute && item.Code != tcOpenObject && item.Code != tcCloseObject) return false;
        if (item.Code == tcOpenObject && item.Value == handle) return true;
    }
    return false;
}
