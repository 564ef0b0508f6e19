/*
 * Gives the do-nothing base store and builds the composite values on its virtual calls, so a back
 * end only has to supply the simple ones. Wide strings go through ReadString and WriteString as
 * UTF-8. Binary blocks become hexadecimal text, which travels through the long-string pair and is
 * cut up by SplitLongString. The long-string and binary calls open a section of their own, so a
 * caller must open its own section again before going on with plain values.
 */
#include "foundation/settings/SettingsStorage.h"

#include <algorithm>

#include "foundation/text/CodePages.h"

namespace {

constexpr std::size_t kLongStringPart = 512;

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What a part read back as when the value is absent: a text no writer
// produces, since parts are never empty.
const AnsiString kMissingPart(1, '\0');

}  // namespace

bool TSettingsStorage::KeyExists(const AnsiString&) { return false; }

void TSettingsStorage::OpenKey(const AnsiString&) {}

bool TSettingsStorage::ReadBool(const AnsiString&, bool def) { return def; }

Integer TSettingsStorage::ReadInteger(const AnsiString&, Integer, Integer, Integer def) { return def; }

AnsiString TSettingsStorage::ReadString(const AnsiString&, const AnsiString& def) { return def; }

void TSettingsStorage::WriteBool(const AnsiString&, bool) {}

void TSettingsStorage::WriteInteger(const AnsiString&, Integer) {}

void TSettingsStorage::WriteString(const AnsiString&, const AnsiString&) {}

WideString TSettingsStorage::ReadWideString(const AnsiString& name, const WideString& def) {
    const AnsiString text = ReadString(name, kMissingPart);
    // The marker tells a missing value from a stored empty one: only the first gives the default,
    // the second gives an empty wide string.
    if (text == kMissingPart) return def;
    return Utf8ToWide(text);
}

void TSettingsStorage::WriteWideString(const AnsiString& name, const WideString& value) {
    WriteString(name, WideToUtf8(value));
}

std::vector<AnsiString> TSettingsStorage::SplitLongString(const AnsiString& text) {
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        // The cut moves right while a blank or control character stands on either side of it. If
        // text[511] is a space and the two characters after it are not blank, the first part takes
        // 513 characters instead of 512.
        std::size_t end = std::min(text.size(), start + kLongStringPart);
        while (end < text.size() && (IsBlankOrControl(text[end]) || IsBlankOrControl(text[end - 1]))) ++end;
        parts.push_back(text.substr(start, end - start));
        start = end;
    }
    return parts;
}

void TSettingsStorage::WriteLongString(const AnsiString& name, const AnsiString& text) {
    OpenKey(name);
    const std::vector<AnsiString> parts = SplitLongString(text);
    // Parts left from an earlier, longer text are not deleted; the new count keeps ReadLongString
    // from reaching them. Empty text stores a count of 0 and no parts.
    WriteInteger("Count", static_cast<Integer>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) WriteString(std::to_string(i), parts[i]);
}

AnsiString TSettingsStorage::ReadLongString(const AnsiString& name, const AnsiString& def) {
    OpenKey(name);
    const Integer count = ReadInteger("Count", -1, 2147483647, -1);
    // A missing count and a stored negative one, clamped to -1, both give the default. A count of
    // 0 is a stored empty text and does not.
    if (count == -1) return def;
    AnsiString text;
    // The count is outside input: a damaged one must not make the loop run
    // on through parts that were never written.
    for (Integer i = 0; i < count; ++i) {
        const AnsiString part = ReadString(std::to_string(i), kMissingPart);
        if (part == kMissingPart) break;
        text += part;
    }
    return text;
}

std::vector<Byte> TSettingsStorage::ReadBinary(const AnsiString& name) {
    const AnsiString text = ReadLongString(name, AnsiString());
    std::vector<Byte> block;
    block.reserve(text.size() / 2);
    // Testing i + 1 leaves out a last digit that has no partner.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) break;
        // The digits "4a" give 4 * 16 + 10 = 74.
        block.push_back(static_cast<Byte>(high * 16 + low));
    }
    return block;
}

void TSettingsStorage::WriteBinary(const AnsiString& name, const void* data, std::size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    const Byte* bytes = static_cast<const Byte*>(data);
    AnsiString text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        // The high half goes first, the order in which ReadBinary puts the two digits together.
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    WriteLongString(name, text);
}
