/*
 * Describes the document formats in one table and derives names, extensions, file dialog filters
 * and format guesses from it. A format number is a row position, while the save dialog counts only
 * the savable rows and starts at 1, so two functions translate between these numberings. Extension
 * tests all go through LowerFileExt, which makes them ignore case.
 */
#include "foundation/tables/FileFormats.h"

#include <cctype>
#include <iterator>

namespace {

struct TFileFormat {
    const char* Name;
    const char* Extension;
    const char* OpenFilterLine;
    bool Savable;
};

// The extension lists in HasDocumentExtension and in the "All Document Types" filter are written
// out separately, so a new row needs an entry there too.
constexpr TFileFormat Formats[DocumentFormatsCount] = {
    {"RTF", "rtf", "Rich Text Format (*.rtf)|*.rtf", true},
    {"DOC", "doc", "MS Word DOC (*.doc)|*.doc", true},
    {"DOCX", "docx", "MS Word DOCX (*.docx)|*.docx", true},
    {"ODT", "odt", "OpenDocument ODF (*.odt)|*.odt", false},
    {"COD", "cod", "Encrypted Documents (*.cod)|*.cod", true},
    {"WRI", "wri", "Windows Write (*.wri)|*.wri", false},
    {"TXT", "txt", "Text Files (*.txt)|*.txt", true},
};

bool InTable(Integer format) {
    return format >= 0 && format < DocumentFormatsCount;
}

// The listed extensions must be lower case and have no dot.
bool ExtensionIn(const AnsiString& path, std::initializer_list<const char*> extensions) {
    const AnsiString ext = LowerFileExt(path);
    // Leaves out an empty extension, for which comparing from position 1 would throw, and a lone
    // dot.
    if (ext.size() < 2) return false;
    for (const char* e : extensions) {
        if (ext.compare(1, AnsiString::npos, e) == 0) return true;
    }
    return false;
}

}  // namespace

AnsiString FormatName(Integer format) {
    return InTable(format) ? Formats[format].Name : "";
}

AnsiString FormatExtension(Integer format) {
    // A number outside the table gets the first row's extension, "rtf", whereas FormatName gives
    // an empty text.
    return InTable(format) ? Formats[format].Extension : Formats[0].Extension;
}

bool IsSavableFormat(Integer format) {
    return InTable(format) && Formats[format].Savable;
}

Integer FormatIndexFromName(const AnsiString& name) {
    for (Integer f = DocumentFormatsCount - 1; f >= 0; --f) {
        if (name == Formats[f].Name) return f;
    }
    return NoFormatIndex;
}

AnsiString OpenDocumentFilter() {
    AnsiString filter;
    // Every row gets a line, so format f stands at filter position f + 1.
    for (const TFileFormat& f : Formats) filter += AnsiString(f.OpenFilterLine) + "|";
    return filter +
           "All Document Types|*.rtf;*.doc;*.docx;*.dot;*.odt;*.cod;*.wri;*.txt|"
           "All Files (*.*)|*.*";
}

AnsiString SaveAsFilter() {
    AnsiString filter;
    for (const TFileFormat& f : Formats) {
        if (f.Savable) filter += AnsiString(f.OpenFilterLine) + "|";
    }
    // Removes the closing "|"; this relies on at least one row being savable.
    filter.pop_back();
    return filter;
}

// Counts the savable rows before the format: for COD, row 4, these are rows 0, 1 and 2, so the
// result is 4.
Integer FormatToSaveFilterIndex(Integer format) {
    Integer index = 1;
    for (Integer f = 0; f < DocumentFormatsCount && f < format; ++f) {
        if (Formats[f].Savable) ++index;
    }
    return index;
}

Integer SaveFilterIndexToFormat(Integer filterIndex) {
    Integer position = 0;
    Integer last = 0;
    for (Integer f = 0; f < DocumentFormatsCount; ++f) {
        if (!Formats[f].Savable) continue;
        last = f;
        if (++position == filterIndex) return f;
    }
    // An index below 1 gives the first format, and one past the end gives the last savable row: 9
    // gives 6, TXT.
    return filterIndex < 1 ? 0 : last;
}

AnsiString LowerFileExt(const AnsiString& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of(PathDelim);
    // A dot before the last path delimiter belongs to a folder name, not to an extension.
    if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return AnsiString();
    AnsiString ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool HasDocumentExtension(const AnsiString& path) {
    return ExtensionIn(path, {"rtf", "doc", "docx", "odt", "cod", "wri", "txt"});
}

bool IsWebOrMediaFile(const AnsiString& path) {
    return ExtensionIn(path, {"htm", "html", "shtml", "xml", "cgi", "pl", "php", "asp", "wav", "midi", "wmv", "avi",
                              "mp3", "mpg", "mpeg"});
}

// A known format that cannot be saved also gives the fallback, as "a.odt" does.
Integer SavableFormatOfName(const AnsiString& path, Integer fallback) {
    const AnsiString ext = LowerFileExt(path);
    for (Integer f = 0; f < DocumentFormatsCount; ++f) {
        if (Formats[f].Savable && ext.size() > 1 && ext.compare(1, AnsiString::npos, Formats[f].Extension) == 0)
            return f;
    }
    return fallback;
}
