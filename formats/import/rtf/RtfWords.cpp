/*
 * Answers what the reader knows of a scanned RTF control word: its code, the range its parameter
 * may take, and whether it opens a destination. The first lookup builds one static hash table from
 * the word names, the destination list and the ranges; later lookups only read it. A lookup probes
 * from the slot chosen by the caller's hash until it meets the word or an empty slot, and an
 * unknown word yields a default TRtfWordInfo.
 */
#include "formats/import/rtf/RtfWords.h"

#include <array>
#include <iterator>
#include <cstring>

#include "formats/export/rtf/RTF.h"
#include "formats/import/ImportHelpers.h"

namespace {

// The index is the word's code, so kNames[rw_bin] must be "bin"; the table builder relies on this
// when it stores the index as Code.
constexpr const char* kNames[RtfReaderWordCount] = {
#define QRV_RTF_WORD_NAME(name) #name,
    QRV_RTF_READER_WORDS(QRV_RTF_WORD_NAME)
#undef QRV_RTF_WORD_NAME
};

// Words of other writers that the dialect's table does not hold.
constexpr TRtfWord kForeign[] = {rw_bin,      rw_cbpat, rw_deff,  rw_fldlock, rw_itap,    rw_nestcell, rw_nestrow,
                                 rw_nonesttables, rw_pndec, rw_pnlcltr, rw_pnlcrm, rw_pnucltr, rw_pnucrm, rw_shpgrp};

// Order does not matter, but names must be lower case, since a lookup folds only the scanned
// letters. A name the dialect lacks is skipped when the table is built.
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
    "private1", "result", "revtbl", "revtim", "rxe", "shp", "shpgrp", "shpinst", "shppict", "shprslt", "shptxt", "sn",
    "sp", "stylesheet", "subject", "sv", "tc", "template", "title", "txe", "ud", "upr", "xe",
};

// The known words in an open-addressing table keyed by their letters,
// built once from the dialect's table.
class TWordTable {
public:
    TWordTable() {
        for (const char* name : kDestinations)
            if (InDialect(name)) Entry(name).Info.Destination = true;
        // A word that is also a destination gets the same slot back from Entry, so its code joins
        // the flag already set there.
        for (Integer code = 0; code < RtfReaderWordCount; ++code)
            if (InDialect(kNames[code])) SetCode(Entry(kNames[code]).Info, code);
        // These go in without the InDialect test, which would drop them.
        for (const TRtfWord code : kForeign) SetCode(Entry(kNames[code]).Info, code);
    }

    // The letters need no terminating zero. The hash must be built with the same start and step as
    // in Entry, or the word is not found.
    TRtfWordInfo Find(const char* letters, Integer count, LongWord hash) const {
        for (std::size_t i = Spread(hash) & kMask;; i = (i + 1) & kMask) {
            const TSlot& slot = slots_[i];
            // Words are never removed, so an empty slot proves that the word is absent.
            if (slot.Name == nullptr) return {};
            if (slot.Hash == hash && slot.Length == count && SameLetters(slot.Name, letters, count)) return slot.Info;
        }
    }

private:
    // The word's hash and length are compared first, so that the letters
    // are compared only for the word that matches.
    struct TSlot {
        const char* Name = nullptr;
        LongWord Hash = 0;
        Integer Length = 0;
        TRtfWordInfo Info;
    };
    // A power of two well above the number of words kept.
    static constexpr std::size_t kSize = 2048;
    static constexpr std::size_t kMask = kSize - 1;
    // Keeps at least half the slots empty, which is what ends the probing loops in Find and Entry.
    static_assert(kSize >= 2 * (RtfReaderWordCount + std::size(kDestinations)));

    static bool InDialect(const char* name) {
        return TagStrs().Lookup(name, static_cast<Integer>(std::strlen(name))) >= 0;
    }
    // The mask keeps only the low 11 bits, so higher bits are folded in first: 0x18005 becomes
    // 0x18006 and starts at slot 6 instead of 5.
    static std::size_t Spread(LongWord hash) { return hash ^ (hash >> 15); }
    // The scanned letters may be capitals: a word is read whatever its case.
    static bool SameLetters(const char* name, const char* letters, Integer count) {
        for (Integer i = 0; i < count; ++i)
            if ((letters[i] | 0x20) != name[i]) return false;
        return true;
    }
    static void SetCode(TRtfWordInfo& info, Integer code) {
        info.Code = code;
        info.Range = RtfReaderParamRange(code);
    }
    // Finds the slot of a name or claims the first empty one on its probe path. A newly claimed
    // slot passes the comparison below at once, so both cases return from the same line. Only the
    // pointer is kept, so names must outlive the table, as string literals do.
    TSlot& Entry(const char* name) {
        const auto length = static_cast<Integer>(std::strlen(name));
        LongWord hash = RtfWordHashStart;
        for (Integer i = 0; i < length; ++i) hash = RtfWordHashStep(hash, name[i]);
        for (std::size_t i = Spread(hash) & kMask;; i = (i + 1) & kMask) {
            TSlot& slot = slots_[i];
            if (slot.Name == nullptr) {
                slot.Name = name;
                slot.Hash = hash;
                slot.Length = length;
            }
            if (slot.Length == length && std::strcmp(slot.Name, name) == 0) return slot;
        }
    }

    std::array<TSlot, kSize> slots_{};
};

}  // namespace

TRtfWordInfo RtfReaderWordInfo(const char* letters, Integer count, LongWord hash) {
    static const TWordTable table;
    if (count <= 0) return {};
    return table.Find(letters, count, hash);
}

TRtfParamRange RtfReaderParamRange(Integer code) {
    constexpr Integer whole = 0x7FFFFFFF;
    switch (code) {
        // Identifiers, only looked up or compared.
        case rw_listid:
        case rw_ls:
        case rw_f:
        case rw_deff:
        case rw_pnf:
        case rw_cs:
        case rw_s:
        case rw_sbasedon:
        case rw_snext:
        case rw_levelpicture:
        case rw_shpz:
        case rw_wrttarg:
        case rw_wrttargtype:
        // The lowest value is written as -whole - 1 because 2147483648 does not fit a 32-bit
        // integer.
        case rw_wrttargrelto: return {-whole - 1, whole};
        // A UTF-16 unit, signed or not.
        case rw_u: return {-0x8000, 0xFFFF};
        // Counts of bytes and positions in the text, checked against the
        // data and the text they count in.
        case rw_bin:
        case rw_dskparnr:
        case rw_dskcharnr: return {0, whole};
        case rw_lang:
        case rw_deflang: return {0, 0xFFFF};
        case rw_red:
        case rw_green:
        case rw_blue:
        case rw_fcharset:
        case rw_tblseltype: return {0, 255};
        case rw_yr:
        case rw_mo:
        case rw_dy:
        case rw_hr:
        case rw_min:
        // One range serves all the date parts and is wide enough for a four-digit year, so a month
        // of 13 still lies within it.
        case rw_sec: return {0, 9999};
        // Any code without a case of its own lands here, so a new word whose parameter is not a
        // length needs a case above.
        default: return RtfPageLengthRange;
    }
}
