/*
 * Translates RTF control words into the reader's own codes and tells which words open a
 * destination. Both answers come from one table, built at first use and indexed by the number that
 * the shared RTF word list gives a word. Words that list does not hold are compared by name
 * against a short extra list.
 */
#include "formats/import/RtfWords.h"

#include <array>
#include <cstring>
#include <string_view>

#include "formats/export/RTF.h"

namespace {

// The position of a name is its reader code, so the names must stay in the order of the word list.
constexpr const char* kNames[RtfReaderWordCount] = {
#define QRV_RTF_WORD_NAME(name) #name,
    QRV_RTF_READER_WORDS(QRV_RTF_WORD_NAME)
#undef QRV_RTF_WORD_NAME
};

// Words of other writers that the dialect's table does not hold.
constexpr TRtfWord kForeign[] = {rw_bin, rw_deff, rw_nestcell, rw_nestrow, rw_nonesttables};

constexpr const char* kDestinations[] = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atnicn", "atnid", "atnref", "atntime",
    "atrfend", "atrfstart", "author", "autosavedorigfmt", "autosavedorigname", "bkmkend", "bkmkstart",
    "buptim", "colortbl", "comment", "company", "creatim", "datafield", "do", "doccomm", "dptxbxtext",
    "falt", "field", "file", "filetbl", "fldinst", "fldrslt", "fnetwork", "fontemb", "fontfile", "fonttbl",
    "footer", "footerf", "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "generator",
    "header", "headerf", "headerl", "headerr", "info", "jpegdata", "keywords", "levelnumbers", "leveltext",
    "lfolevel", "list", "listlevel", "listoverride", "listoverridetable", "listpicture", "listtable",
    "listtext", "nextfile", "nonshppict", "objalias", "objclass", "objdata", "object", "objname", "objsect",
    "objtime", "operator", "picprop", "pict", "pn", "pnseclvl", "pntext", "pntxta", "pntxtb", "printim",
    "private1", "result", "revtbl", "revtim", "rxe", "shp", "shpinst", "shppict", "shprslt", "shptxt", "sn",
    "sp", "stylesheet", "subject", "sv", "tc", "template", "title", "txe", "ud", "upr", "xe",
};

// Both arrays are indexed by control word number, not by reader code.
struct TCodeTable {
    std::array<Integer, RtfControlWordCount> Codes{};
    std::array<bool, RtfControlWordCount> Destinations{};
    TCodeTable() {
        // Words the reader has no code for keep -1.
        Codes.fill(-1);
        for (const char* name : kDestinations) {
            const Integer number = TagStrs().Lookup(name, static_cast<Integer>(std::strlen(name)));
            // A name the shared list does not know has no number and is skipped.
            if (number >= 0) Destinations[static_cast<std::size_t>(number)] = true;
        }
        for (Integer code = 0; code < RtfReaderWordCount; ++code) {
            const char* name = kNames[code];
            const Integer number = TagStrs().Lookup(name, static_cast<Integer>(std::strlen(name)));
            if (number >= 0) Codes[static_cast<std::size_t>(number)] = code;
        }
    }
};

const TCodeTable& Table() {
    static const TCodeTable table;
    return table;
}

}  // namespace

bool IsRtfDestinationWord(Integer number) {
    // The range test comes first, so the -1 of a failed lookup simply gives false.
    return number >= 0 && number < RtfControlWordCount && Table().Destinations[static_cast<std::size_t>(number)];
}

Integer RtfReaderWordCode(const char* letters, Integer count) {
    const TCodeTable& table = Table();
    const Integer number = TagStrs().Lookup(letters, count);
    // A word found here can still return -1; the extra names are tried only when the lookup itself
    // fails.
    if (number >= 0) return table.Codes[static_cast<std::size_t>(number)];
    // The length is given explicitly because the letters need not end with a zero.
    const std::string_view word(letters, static_cast<std::size_t>(count));
    for (const TRtfWord code : kForeign)
        if (word == kNames[code]) return code;
    return -1;
}
