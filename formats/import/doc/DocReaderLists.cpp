// The Word DOC reader: list definitions and their overrides, and the
// document's strings (title, subject, author and the rest).

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "formats/export/doc/WinWord.h"
#include "formats/import/doc/CompoundFile.h"
#include "formats/import/doc/DocReader.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "platform/text/CodePage.h"

namespace {

constexpr std::size_t ListRecordSize = 28;
constexpr std::size_t OverrideRecordSize = 16;
constexpr std::size_t LevelTextLimit = 255;
// The property set of the summary information.
const Byte SummaryFormatId[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10, 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};

}  // namespace

// --- Lists ---------------------------------------------------------------------------

// The numbering record of a Word 6/95 paragraph as a list level: number
// format, alignment, the texts before and after the number (the record's
// characters up to the first count, then up to the second), the previous
// levels' numbers, the label's attributes where set, the start and the
// paragraph's indents.
TListLevel Word6ListLevel(const std::vector<Byte>& anld, const TParFormat& par, const std::vector<Integer>& fonts) {
    TListLevel level;
    if (anld.size() < 20) return level;
    level.NumberFormat = anld[0];
    const std::size_t before = anld[1], after = std::max<std::size_t>(anld[2], before);
    const Byte flags = anld[3], set = anld[4], kulIco = anld[5];
    level.Alignment = Byte(std::min(flags & 3, 2));
    const std::size_t textEnd = std::min<std::size_t>(anld.size(), 20 + Word6NumberingTextSize);
    const auto text = [&](std::size_t from, std::size_t to) {
        AnsiString out;
        for (std::size_t i = 20 + from; i < 20 + to && i < textEnd; ++i) out += char(anld[i]);
        return out;
    };
    // A text ends at a zero byte; an after-text of just one stands for a
    // full stop.
    const auto cut = [](AnsiString t) { return t.substr(0, t.find('\0')); };
    const AnsiString afterText = text(before, after);
    level.TextBefore = cut(text(0, before));
    level.TextAfter = afterText == AnsiString(1, '\0') ? AnsiString(".") : cut(afterText);
    if (flags & 0x04) level.ReaderFlag |= ListLevelIncludesPrevious;
    TCharFormat& f = level.CharFormat;
    if (flags & 0x10) f[csBold] = (set & 0x08) ? 1 : 0;
    if (flags & 0x20) f[csItalic] = (set & 0x10) ? 1 : 0;
    if (flags & 0x40) f[csSmallCaps] = (set & 0x20) ? 1 : 0;
    if (flags & 0x80) f[csAllCaps] = (set & 0x40) ? 1 : 0;
    if (set & 0x01) f[csStrike] = (set & 0x80) ? 1 : 0;
    if (set & 0x02) f[csUnderline] = kulIco & 7;
    if (kulIco < 136) f[csColor] = IcoColor(kulIco >> 3);
    const Integer font = Get16(anld, 6);
    if (font < Integer(fonts.size()) && fonts[std::size_t(font)] >= 0) f[csFont] = fonts[std::size_t(font)];
    if (const Integer size = Get16(anld, 8); size != 0) f[csSize] = std::min<Integer>(size, 3276);
    level.Start = std::min<Integer>(Get16(anld, 10), 32767);
    level.ParFormat[psFirstIndent] = par[psFirstIndent];
    level.ParFormat[psLeftIndent] = par[psLeftIndent];
    return level;
}

// Word 6 numbering: a list of its own for the paragraph (or style) at its
// list level, single-level at level 0; the lists of neighbouring
// paragraphs are merged after reading.
void TDocReader::Word6Numbering(const std::vector<Byte>& anld, TParFormat& format) {
    Integer at = format[psListLevel];
    if (at == UndefinedAttr || at < 0 || at >= ListLevelCount) at = 0;
    auto list = std::make_unique<TAutoList>();
    list->SingleLevel = at == 0 ? 1 : 0;
    list->Levels[at] = Word6ListLevel(anld, format, fonts_);
    TDoc& doc = context_.Doc;
    format[psList] = Integer(doc.Objects.Add(list.get()));
    doc.Lists.Add(std::move(list));
}

// A level record: its fixed part, paragraph and character property lists
// and its text. An override's level takes property lists and text only
// when it has them, and keeps its restart rule.
bool TDocReader::ReadListLevel(const std::vector<Byte>& block, std::size_t& at, TListLevel& level, bool override) {
    if (at + ListRecordSize > block.size()) return false;
    const std::size_t fixed = at;
    const std::size_t chpxSize = block[fixed + 24], papxSize = block[fixed + 25];
    const std::size_t papxAt = fixed + ListRecordSize, chpxAt = papxAt + papxSize, textAt = chpxAt + chpxSize;
    if (textAt + 2 > block.size()) return false;
    const std::size_t textLength = std::size_t(Get16(block, Int64(textAt)));
    if (textAt + 2 + 2 * textLength > block.size()) return false;
    level.Start = std::clamp<Integer>(Get32(block, Int64(fixed)), 0, 32767);
    level.NumberFormat = block[fixed + 4];
    const Byte flags = block[fixed + 5];
    level.Alignment = Byte(std::min(flags & 3, 2));
    level.LegalNumbering = (flags & 4) ? 1 : 0;
    if (!override) level.NoRestart = (flags & 8) ? 1 : 0;
    level.Follower = std::min<Byte>(block[fixed + 15], lfNothing);
    if (papxSize > 0 || !override) {
        TParFormat par = UndefinedParFormat;
        ApplyParSprms(std::vector<Byte>(block.begin() + Int64(papxAt), block.begin() + Int64(chpxAt)), par, false);
        par[psList] = par[psListLevel] = par[psStyle] = UndefinedAttr;
        if (par[psTabTable] == -1) par[psTabTable] = UndefinedAttr;
        level.ParFormat = par;
    }
    if (chpxSize > 0 || !override) {
        const std::vector<Byte> chpx(block.begin() + Int64(chpxAt), block.begin() + Int64(textAt));
        TCharFormat chars = UndefinedCharFormat;
        ApplyCharSprms(chpx, chars, DefaultCharFormat);
        level.CharFormat = chars;
        // A picture bullet: the flag and the picture's number among the
        // file's picture bullets, bound after reading.
        Integer picture = 0;
        bool pictureBullet = false;
        for (std::size_t k = 0; k + 2 <= chpx.size();) {
            const Word opcode = Word(Get16(chpx, Int64(k)));
            const Integer length = SprmOperandLength(opcode, chpx, k + 2);
            if (length <= 0 || k + 2 + std::size_t(length) > chpx.size()) break;
            if (opcode == sprmCPbiGrf) pictureBullet = (Get16(chpx, Int64(k + 2)) & 1) != 0;
            if (opcode == sprmCPbiIBullet) picture = Get32(chpx, Int64(k + 2));
            k += 2 + std::size_t(length);
        }
        level.ReaderFlag = pictureBullet ? ListLevelPendingPicture : 0;
        level.ReaderValue = pictureBullet ? picture : 0;
    }
    if (textLength > 0 || !override) {
        WideString text;
        for (std::size_t k = 0; k < textLength && k < LevelTextLimit; ++k) {
            WideChar c = WideChar(Get16(block, Int64(textAt + 2 + 2 * k)));
            if (c >= 0xF000 && c <= 0xF0FF) c = WideChar(c & 0xFF);
            text += c;
        }
        level.LevelText = text;
    }
    at = textAt + 2 + 2 * textLength;
    return true;
}

// The list definitions (templates) and the overrides that name them: the
// first override of a list makes a document list, later ones without
// start values become other numbers of it, the rest lists of their own.
void TDocReader::ReadLists() {
    if (!word97_) return;
    const Int64 listFc = LongWord(Get32(word_, 0x2E2)), listLcb = LongWord(Get32(word_, 0x2E6));
    const Int64 lfoFc = LongWord(Get32(word_, 0x2EA)), lfoLcb = LongWord(Get32(word_, 0x2EE));
    if (listLcb < 2 || lfoLcb < 4 || listFc + listLcb > Int64(table_.size()) || lfoFc + lfoLcb > Int64(table_.size())) return;
    // The level records follow the list records beyond the block's length.
    const Int64 listEnd = lfoFc > listFc ? lfoFc : Int64(table_.size());
    const std::vector<Byte> lists(table_.begin() + listFc, table_.begin() + listEnd);
    const std::vector<Byte> overrides(table_.begin() + lfoFc, table_.end());
    const Integer listCount = Get16(lists, 0);
    std::vector<std::unique_ptr<TAutoList>> templates;
    std::size_t at = 2 + std::size_t(listCount) * ListRecordSize;
    for (Integer i = 0; i < listCount && 2 + std::size_t(i + 1) * ListRecordSize <= lists.size(); ++i) {
        const std::size_t record = 2 + std::size_t(i) * ListRecordSize;
        auto list = std::make_unique<TAutoList>();
        list->ListId = Get32(lists, Int64(record));
        list->SingleLevel = (lists[record + 26] & 1) ? 1 : 0;
        const int levels = list->SingleLevel ? 1 : ListLevelCount;
        bool sound = true;
        for (int level = 0; level < levels && sound; ++level) sound = ReadListLevel(lists, at, list->Levels[level], false);
        templates.push_back(std::move(list));
        if (!sound) break;
    }
    TDoc& doc = context_.Doc;
    const Integer count = Get32(overrides, 0);
    if (count <= 0 || templates.empty()) return;
    std::size_t levelAt = 4 + std::size_t(count) * OverrideRecordSize;
    for (Integer j = 0; j < count && 4 + std::size_t(j + 1) * OverrideRecordSize <= overrides.size(); ++j) {
        const std::size_t record = 4 + std::size_t(j) * OverrideRecordSize;
        const Integer lsid = Get32(overrides, Int64(record));
        const Integer levelOverrides = overrides[record + 12];
        // The level overrides of this entry, each maybe with a level record.
        struct TLevelOverride {
            Integer Start = 0, Level = 0;
            bool StartAt = false, Formatting = false;
            std::size_t LevelAt = 0;
        };
        std::vector<TLevelOverride> changes;
        bool sound = true;
        for (Integer k = 0; k < levelOverrides && sound; ++k) {
            while (levelAt + 4 <= overrides.size() && LongWord(Get32(overrides, Int64(levelAt))) == 0xFFFFFFFFu) levelAt += 4;
            if (levelAt + 8 > overrides.size()) {
                sound = false;
                break;
            }
            TLevelOverride change;
            change.Start = Get32(overrides, Int64(levelAt));
            const Byte bits = overrides[levelAt + 4];
            change.Level = std::min(bits & 0x0F, ListLevelCount - 1);
            change.StartAt = (bits & 0x10) != 0;
            change.Formatting = (bits & 0x20) != 0;
            levelAt += 8;
            if (change.Formatting) {
                change.LevelAt = levelAt;
                TListLevel skipped;
                sound = ReadListLevel(overrides, levelAt, skipped, true);
            }
            if (sound) changes.push_back(change);
        }
        const auto source = std::find_if(templates.rbegin(), templates.rend(), [&](const auto& list) { return list->ListId == lsid; });
        if (source == templates.rend()) {
            if (!sound) break;
            continue;
        }
        const bool startsChange = std::any_of(changes.begin(), changes.end(), [](const TLevelOverride& c) { return c.StartAt; });
        if (!startsChange && changes.empty() && AddListAlias(doc, lsid, j)) {
            if (!sound) break;
            continue;
        }
        auto list = std::make_unique<TAutoList>();
        list->Assign(**source);
        list->ListId = lsid;
        list->ListRefs.push_back(j);
        for (const TLevelOverride& change : changes) {
            TListLevel& level = list->Levels[change.Level];
            if (change.Formatting) {
                std::size_t from = change.LevelAt;
                ReadListLevel(overrides, from, level, true);
            } else if (change.StartAt) {
                level.Start = std::clamp<Integer>(change.Start, 0, 32767);
            }
        }
        TAutoList* made = list.get();
        doc.Objects.Add(made);
        doc.Lists.Add(std::move(list));
        if (!sound) break;
    }
    if (doc.Lists.Count() > 0) context_.StyleListsById = true;
}

// A list reference of a paragraph: the list with that override number
// (the last one made) and the paragraph formats of its level.
void TDocReader::ApplyListReference(Integer lfo, TParFormat& format) {
    TDoc& doc = context_.Doc;
    if (lfo <= 0) {
        format[psList] = 0;
        return;
    }
    for (Integer i = doc.Lists.Count() - 1; i >= 0; --i) {
        TAutoList* list = doc.Lists.Get(i);
        if (std::find(list->ListRefs.begin(), list->ListRefs.end(), lfo - 1) == list->ListRefs.end()) continue;
        const Integer levelIndex = format[psListLevel] == UndefinedAttr ? 0 : std::clamp<Integer>(format[psListLevel], 0, ListLevelCount - 1);
        const TParFormat& level = list->UsedLevel(levelIndex).ParFormat;
        for (std::size_t slot = 0; slot < std::size(format.Slot); ++slot)
            if (level.Slot[slot] != UndefinedAttr && slot != psList && slot != psListLevel) format.Slot[slot] = level.Slot[slot];
        format[psList] = Integer(list->Handle());
        if (format[psListLevel] == UndefinedAttr) format[psListLevel] = 0;
        return;
    }
}

// --- Document strings ------------------------------------------------------------------

// Title, subject, keywords, comments, author and last author from the
// associated strings, then (Word 97) from the summary information.
void TDocReader::ReadDocumentStrings() {
    std::vector<Byte> sttb;
    if (TableBlock(0x158, 0x19A, sttb)) {
        const std::vector<WideString> strings = ReadStringTable(sttb);
        TDocProps& props = context_.Doc.Props;
        WideString* targets[8] = {nullptr, nullptr, &props.Title, &props.Subject, &props.Keywords, &props.Comments, &props.Author, &props.LastAuthor};
        for (std::size_t i = 2; i < 8 && i < strings.size(); ++i)
            if (!strings[i].empty()) *targets[i] = strings[i];
    }
    // The summary information gives the strings in their code page, which
    // the 8-bit table of a Word 6/95 file does not name.
    ReadSummaryInformation();
}

// The summary information property set: its strings in their code page
// (1250 to 1257 or UTF-8); anything unsound leaves the strings as they are.
void TDocReader::ReadSummaryInformation() {
    std::vector<Byte> set;
    if (!file_->ReadStream(u"\x0005SummaryInformation", set) || set.size() < 48) return;
    const Integer sections = Get32(set, 24);
    if (sections < 1 || !std::equal(std::begin(SummaryFormatId), std::end(SummaryFormatId), set.begin() + 28)) return;
    const Int64 offset = LongWord(Get32(set, 44));
    if (offset + 8 > Int64(set.size())) return;
    const Int64 size = LongWord(Get32(set, offset));
    const Int64 end = std::min<Int64>(offset + size, Int64(set.size()));
    const Integer count = Get32(set, offset + 4);
    if (count < 0 || offset + 8 + 8 * Int64(count) > end) return;
    const auto valueAt = [&](LongWord pid) -> Int64 {
        for (Integer i = 0; i < count; ++i)
            if (LongWord(Get32(set, offset + 8 + 8 * Int64(i))) == pid) {
                const Int64 at = offset + LongWord(Get32(set, offset + 12 + 8 * Int64(i)));
                return at + 8 <= end ? at : -1;
            }
        return -1;
    };
    const Int64 codePageAt = valueAt(1);
    if (codePageAt < 0 || Get32(set, codePageAt) != 2) return;
    const Integer codePage = Get16(set, codePageAt + 4);
    if (!(codePage >= 1250 && codePage <= 1257) && codePage != 65001) return;
    TDocProps& props = context_.Doc.Props;
    const struct {
        LongWord Pid;
        WideString* Target;
    } strings[] = {{2, &props.Title}, {3, &props.Subject}, {4, &props.Author}, {5, &props.Keywords}, {6, &props.Comments}, {8, &props.LastAuthor}};
    for (const auto& s : strings) {
        const Int64 at = valueAt(s.Pid);
        if (at < 0 || Get32(set, at) != 30) continue;
        const Int64 length = LongWord(Get32(set, at + 4));
        if (at + 8 + length > end) continue;
        AnsiString text(reinterpret_cast<const char*>(set.data() + at + 8), std::size_t(length));
        if (const std::size_t zero = text.find('\0'); zero != AnsiString::npos) text.resize(zero);
        if (!text.empty()) *s.Target = qrv::ToWide(text, codePage == 65001 ? CP_UTF8 : codePage);
    }
}
