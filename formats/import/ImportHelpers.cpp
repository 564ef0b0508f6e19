// Routines the readers share.

#include "formats/import/ImportHelpers.h"

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/shapes/Shape.h"
#include "document/model/TableRow.h"
#include "formats/import/LoadContext.h"
#include "foundation/styles/FormatUtils.h"
#include "platform/text/Locale.h"

namespace {

// Builds, at compile time, a 1 for each byte that may stand inside a plain run and a 0 for each
// that ends it. The SSE2 loop of CountPlainBytes spells out the same stop bytes, so a change here
// must be made there too, or the result would depend on how long the run is.
constexpr std::array<Byte, 256> MakePlainTable() {
    std::array<Byte, 256> t{};
    for (int i = 32; i < 256; ++i) t[std::size_t(i)] = 1;
    for (Byte b : {Byte('\\'), Byte('{'), Byte('}'), Byte(150), Byte(151), Byte(160)}) t[b] = 0;
    return t;
}

constexpr std::array<Byte, 256> PlainBytes = MakePlainTable();

}  // namespace

Integer CountPlainBytes(const Byte* bytes, Integer count) {
    Integer i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a byte below 32 or one of the six others
    // ends the run.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i below = _mm_set1_epi8(static_cast<char>(32 ^ 0x80));
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i enDash = _mm_set1_epi8(static_cast<char>(150));
    const __m128i emDash = _mm_set1_epi8(static_cast<char>(151));
    const __m128i space = _mm_set1_epi8(static_cast<char>(160));
    while (i + 16 <= count) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // SSE2 compares bytes only as signed numbers, so flipping the top bit on both sides gives
        // the unsigned order: 31 becomes -97, below the limit of -96, while 200 becomes 72 and
        // passes.
        __m128i stop = _mm_cmplt_epi8(_mm_xor_si128(v, flip), below);
        stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, open)));
        stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, close), _mm_cmpeq_epi8(v, enDash)));
        stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, emDash), _mm_cmpeq_epi8(v, space)));
        const int mask = _mm_movemask_epi8(stop);
        // Bit k of the mask stands for byte i + k, so the lowest set bit is the first stop: a mask
        // of 0x28 gives i + 3. The zero test must come first, as the bit count is undefined for 0.
        if (mask != 0) return i + __builtin_ctz(static_cast<unsigned>(mask));
        i += 16;
    }
#endif
    // Takes the tail of under 16 bytes, or the whole run without SSE2. The entries are 0 or 1, so
    // the "&" of four is 1 only when all four are plain; the loop after it finds the exact stop.
    while (i + 4 <= count && PlainBytes[bytes[i]] & PlainBytes[bytes[i + 1]] & PlainBytes[bytes[i + 2]] &
                                 PlainBytes[bytes[i + 3]])
        i += 4;
    while (i < count && PlainBytes[bytes[i]]) ++i;
    return i;
}

LongWord NormalizeLangId(LongWord id) {
    if (id == 0) return GetUserDefaultLangID();
    // For example 7 becomes 1031.
    if (id < 256) return id + 1024;
    return id;
}

AnsiString NormalizePathSeparators(const AnsiString& path) {
    AnsiString s = path;
    for (char& c : s)
        if (c == '/') c = '\\';
    AnsiString out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        // The skipped separator is not compared with the one after it, so only pairs collapse:
        // three in a row leave two, and four leave two.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') ++i;
    }
    return out;
}

void InitCellRecord(TTableCell& cell) {
    cell = TTableCell{};
    cell.Right = UndefinedAttr;
    for (Integer& m : cell.Margins) m = UndefinedAttr;
    for (TTableBorder& b : cell.Borders) b.Color = AutoColor;
    cell.BackColor = AutoColor;
}

bool AddListAlias(TDoc& doc, Integer listId, Integer aliasId) {
    for (Integer i = doc.Lists.Count() - 1; i >= 0; --i) {
        TAutoList* list = doc.Lists.Get(i);
        if (list->ListId != listId) continue;
        list->ListRefs.push_back(aliasId);
        return true;
    }
    return false;
}

void DropEmptyLastSection(TLoadContext& context) {
    TDoc& doc = context.Doc;
    // The last paragraph must hold no codes at all, not even an end mark, and a section must
    // remain once the last one is gone.
    if (doc.ParCount() < 2 || context.CurPar->Codes.Size() != 0 || doc.Sections.Count() < 2) return;
    TPar* before = doc.Par(doc.ParCount() - 2);
    if (before->Codes.Size() == 0 || before->Codes.Data()[before->Codes.Size() - 1] != ccSectionBreak ||
        before->Content.Size() < ContentTagSize)
        return;
    doc.Pars.Delete(doc.ParCount() - 1);
    ReleasePar(context.CurPar);
    // The released paragraph must not stay reachable through the context, so reading goes on in
    // the one before.
    context.CurPar = before;
    TSection* last = doc.Sections.Get(doc.Sections.Count() - 1);
    doc.Objects.Remove(last);
    doc.Sections.Delete(doc.Sections.Count() - 1);
    // Content and Codes describe the same text side by side, so the break is replaced in both. The
    // size check above keeps this cut from going below zero.
    before->Content.SetSize(before->Content.Size() - ContentTagSize);
    AppendContentTag(before->Content, tcSpecialChar, ccParEnd);
    before->Codes.Data()[before->Codes.Size() - 1] = ccParEnd;
}

void ContinueWithTextBoxPar(TPar& holder, TPar* first) {
    // These tags must stand between the holder's own text and the box's, or the box's text would
    // run on in the formats last set in the holder.
    for (Integer slot = 0; slot < CharFormatSlotCount; ++slot)
        AppendContentTag(holder.Content, static_cast<Word>(slot), static_cast<LongWord>(DefaultCharFormat[slot]));
    holder.Content.AppendMemory(first->Content);
    holder.Codes.AppendMemory(first->Codes);
    holder.Format = first->Format;
    ReleasePar(first);
}

void KeepTextBoxStory(TLoadContext& context, TShape& shape, std::vector<TPar*> pars) {
    TDoc& doc = context.Doc;
    // EncloseStory does nothing for an empty list, which would leave the shape naming an object
    // without tags; a lone end mark gives the tags a place.
    if (pars.empty()) {
        TPar* empty = AcquirePar(&doc);
        empty->Format = DefaultParFormat;
        AppendContentTag(empty->Content, tcSpecialChar, ccParEnd);
        empty->Codes.AppendByte(ccParEnd);
        pars.push_back(empty);
    }
    for (TPar* par : pars) par->Format[psTableLevel] = 0;
    // The field comes first because both tags and the shape carry its handle.
    TField* object = doc.AddField(std::make_unique<TField>(fkTextBox, 0));
    EncloseStory(pars, *object);
    shape.TextStory = object->Handle();
    // From here the context owns the paragraphs, and its destructor releases those still in the
    // list.
    context.HeaderFooterPars.insert(context.HeaderFooterPars.end(), pars.begin(), pars.end());
}

void EncloseStory(const std::vector<TPar*>& pars, const TField& object) {
    if (pars.empty()) return;
    TMemory open;
    AppendContentTag(open, tcOpenObject, object.Handle());
    pars.front()->Content.InsertData(open.Data(), 0, open.Size());
    TMemory close;
    AppendContentTag(close, tcCloseObject, object.Handle());
    TMemory& last = pars.back()->Content;
    // The size is taken after the start tag went in, which matters when one paragraph is both
    // first and last: one holding just its end mark becomes start tag, end tag, end mark.
    last.InsertData(close.Data(), std::max<Integer>(0, last.Size() - ContentTagSize), close.Size());
}
