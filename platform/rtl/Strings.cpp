/*
 * Builds the list operations on a handful of primitives that a derived class supplies, such as
 * Count, Get, Insert and Delete. Parsed text, loaded files and entries copied from another list
 * all arrive through Add, so an override of Add or Insert sees them too. Loading reads the bytes
 * into one buffer and hands it to SetText, which replaces the entries. Saving goes through
 * FileText, which ends each entry with a line end, where Text only puts line ends between entries.
 */
#include "platform/rtl/Strings.h"

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/LocaleHook.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/rtl/Stream.h"

namespace {

// Bytes are compared unsigned; with a signed char, 0xE9 would be negative and pass for a control
// character.
bool NeedsQuotes(const AnsiString& s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= ' ' || c == '"' || c == ',') return true;
    }
    return false;
}

// Zero is left out so that the skipping loops in SetCommaText stop at the terminator.
bool IsBlank(unsigned char c) { return c >= 1 && c <= ' '; }

}  // namespace

Integer TStrings::Add(const AnsiString& s) {
    const Integer index = Count();
    Insert(index, s);
    return index;
}

Integer TStrings::AddObject(const AnsiString& s, void* object) {
    // The object goes to the index Add reports, so an override that places entries elsewhere must
    // return the real position.
    const Integer index = Add(s);
    PutObject(index, object);
    return index;
}

void TStrings::InsertObject(Integer index, const AnsiString& s, void* object) {
    Insert(index, s);
    PutObject(index, object);
}

Integer TStrings::IndexOf(const AnsiString& s) const {
    const Integer n = Count();
    for (Integer i = 0; i < n; ++i) {
        // The virtual CompareStrings decides what equal means, so a derived list changes this
        // search by overriding it.
        if (CompareStrings(Get(i), s) == 0) return i;
    }
    return -1;
}

Integer TStrings::IndexOfObject(const void* object) const {
    const Integer n = Count();
    for (Integer i = 0; i < n; ++i) {
        if (GetObject(i) == object) return i;
    }
    return -1;
}

void TStrings::Exchange(Integer i, Integer j) {
    // Both halves of entry i are saved first, because the next two writes overwrite them.
    const AnsiString s = Get(i);
    void* object = GetObject(i);
    Put(i, Get(j));
    PutObject(i, GetObject(j));
    Put(j, s);
    PutObject(j, object);
}

void TStrings::Move(Integer from, Integer to) {
    if (from == to) return;
    const AnsiString s = Get(from);
    void* object = GetObject(from);
    // Removing first shifts the later entries down: moving 0 to 2 in A, B, C leaves B, C and then
    // inserts A at 2, giving B, C, A.
    Delete(from);
    InsertObject(to, s, object);
}

void TStrings::AddStrings(const TStrings& other) {
    if (&other == this) {
        // The count is taken once, before appending; a loop that asked again would chase its own
        // additions without end.
        const Integer n = Count();
        for (Integer i = 0; i < n; ++i) AddObject(Get(i), GetObject(i));
        return;
    }
    const Integer n = other.Count();
    for (Integer i = 0; i < n; ++i) AddObject(other.Get(i), other.GetObject(i));
}

void TStrings::Assign(const TStrings& other) {
    // Clearing would empty the source as well when both are the same list.
    if (&other == this) return;
    Clear();
    AddStrings(other);
}

AnsiString TStrings::Text() const {
    AnsiString text;
    const Integer n = Count();
    for (Integer i = 0; i < n; ++i) {
        if (i > 0) text += "\r\n";
        text += Get(i);
    }
    return text;
}

void TStrings::SetText(const AnsiString& text) {
    Clear();
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size && text[pos] != '\0') {
        std::size_t end = pos;
        while (end < size && text[end] != '\0' && text[end] != '\r' && text[end] != '\n') ++end;
        // Two line ends in a row give an empty entry: "a\r\n\r\nb" becomes "a", "" and "b".
        Add(text.substr(pos, end - pos));
        pos = end;
        // Taking CR and then LF makes the pair one line end. In the order LF CR they count as two.
        if (pos < size && text[pos] == '\r') ++pos;
        if (pos < size && text[pos] == '\n') ++pos;
    }
}

AnsiString TStrings::CommaText() const {
    const Integer n = Count();
    // A lone empty entry must be quoted, since an empty text reads back as a list with no entries.
    if (n == 1 && Get(0).empty()) return "\"\"";
    AnsiString text;
    for (Integer i = 0; i < n; ++i) {
        if (i > 0) text += ',';
        const AnsiString s = Get(i);
        if (!NeedsQuotes(s)) {
            text += s;
            continue;
        }
        text += '"';
        // The entries a b and c"d come out as "a b","c""d".
        for (const char ch : s) {
            if (ch == '"') text += '"';
            text += ch;
        }
        text += '"';
    }
    return text;
}

void TStrings::SetCommaText(const AnsiString& text) {
    Clear();
    const char* p = text.c_str();
    auto at = [&p] { return static_cast<unsigned char>(*p); };
    while (IsBlank(at())) ++p;
    while (*p != '\0') {
        AnsiString s;
        if (*p == '"') {
            ++p;
            while (*p != '\0') {
                if (*p == '"') {
                    // A quote followed by another stands for one quote in the entry; a single one
                    // closes it. Without a closing quote the entry runs to the end of the text.
                    if (p[1] != '"') {
                        ++p;
                        break;
                    }
                    ++p;
                }
                s += *p++;
            }
        } else {
            while (at() > ' ' && *p != ',') s += *p++;
        }
        Add(s);
        while (IsBlank(at())) ++p;
        // The comma is optional after the blanks, so "a b,c" gives three entries, while "a,,b"
        // gives an empty one in the middle.
        if (*p == ',') {
            // A comma at the very end announces one more empty entry, which the outer loop would
            // miss because it stops at the terminator: "a," gives "a" and "".
            if (p[1] == '\0') Add(AnsiString());
            do {
                ++p;
            } while (IsBlank(at()));
        }
    }
}

AnsiString TStrings::FileText() const {
    AnsiString text;
    const Integer n = Count();
    for (Integer i = 0; i < n; ++i) {
        text += Get(i);
        text += "\r\n";
    }
    return text;
}

void TStrings::LoadFromFile(const AnsiString& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    const Int64 size = file.Size();
    // Read takes its count as a 32-bit Integer, which sets the upper limit.
    if (size < 0 || size > 0x7FFFFFFF) throw EReadError(fileName);
    AnsiString text(static_cast<std::size_t>(size), '\0');
    // A short read counts as a failure, and it is raised before SetText clears the entries.
    if (size > 0 && file.Read(text.data(), static_cast<Integer>(size)) != size) throw EReadError(fileName);
    SetText(text);
}

void TStrings::SaveToFile(const AnsiString& fileName) const {
    const AnsiString text = FileText();
    TSafeFileStream::WriteFile(fileName, text.data(), text.size());
}

void TStrings::LoadFromStream(TStream& stream) {
    // At or past the end nothing is left to read, and the list becomes empty.
    const Int64 size = stream.Size() - stream.Position();
    AnsiString text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) stream.ReadBuffer(text.data(), static_cast<Integer>(size));
    SetText(text);
}

void TStrings::SaveToStream(TStream& stream) const {
    const AnsiString text = FileText();
    stream.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

int TStrings::CompareStrings(const AnsiString& a, const AnsiString& b) const {
    return LocaleCompare(a, b, false);
}

void TStrings::IndexError(Integer index) {
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}
