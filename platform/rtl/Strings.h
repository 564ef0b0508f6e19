#pragma once
// TStrings: the abstract list of 8-bit strings, each entry with an object
// pointer beside it. TStringList is the concrete list; controls may provide
// their own lists of items with the same interface.
//
// An entry's object is an observing pointer or, as many lists use it, a
// small number stored in its place (ObjectFromInt / IntFromObject). A list
// never frees its objects.

#include <cstdint>

#include "platform/rtl/SysTypes.h"

class TStream;

inline void* ObjectFromInt(std::intptr_t value) { return reinterpret_cast<void*>(value); }
inline std::intptr_t IntFromObject(const void* object) { return reinterpret_cast<std::intptr_t>(object); }

class TStrings {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    virtual ~TStrings() = default;

    virtual Integer Count() const = 0;
    // Indexes run from 0 to Count() - 1; others raise EStringListError.
    virtual AnsiString Get(Integer index) const = 0;
    virtual void Put(Integer index, const AnsiString& s) = 0;
    virtual void* GetObject(Integer index) const = 0;
    virtual void PutObject(Integer index, void* object) = 0;
    // Inserts at 0 .. Count().
    virtual void Insert(Integer index, const AnsiString& s) = 0;
    virtual void Delete(Integer index) = 0;
    virtual void Clear() = 0;

    AnsiString operator[](Integer index) const { return Get(index); }

    // Returns the index of the new entry.
    virtual Integer Add(const AnsiString& s);
    Integer AddObject(const AnsiString& s, void* object);
    void InsertObject(Integer index, const AnsiString& s, void* object);
    // The first entry that compares equal (CompareStrings), or -1.
    virtual Integer IndexOf(const AnsiString& s) const;
    Integer IndexOfObject(const void* object) const;
    virtual void Exchange(Integer i, Integer j);
    // Moves an entry with its object; `to` counts after the removal.
    virtual void Move(Integer from, Integer to);
    void AddStrings(const TStrings& other);
    // Replaces the entries with the other list's entries and objects.
    virtual void Assign(const TStrings& other);

    // All entries joined with CR LF between them (none after the last).
    AnsiString Text() const;
    // Clears the list and adds one entry per line: lines end at CR, LF or
    // CR LF, a final line end adds no empty entry, a zero byte ends the text.
    virtual void SetText(const AnsiString& text);

    // Entries separated by commas; an entry holding a blank, a control
    // character, a comma or a double quote is put in double quotes (a
    // quote inside doubled). Reading also splits at blanks outside quotes.
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& text);

    // Files and streams hold one entry per line, each ended with CR LF.
    // LoadFromFile raises EFOpenError or EReadError naming the file;
    // SaveToFile writes through a temporary file renamed into place.
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName) const;
    // Reads from the stream's position to its end.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

protected:
    // < 0, 0 or > 0; plain lists compare through the locale without case.
    virtual int CompareStrings(const AnsiString& a, const AnsiString& b) const;

    [[noreturn]] static void IndexError(Integer index);

private:
    AnsiString FileText() const;
};
