// The DOC writer's tables of the whole document: font and style
// numbering, the style sheet, sections, fonts, document properties (Dop,
// associated strings, summary information), note, bookmark and field
// tables, the piece table, the formatted disk pages and the file
// information block.

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "formats/export/doc/DocWriter.h"
#include "formats/export/doc/DocWriterBytes.h"
#include "formats/export/doc/WinWord.h"
#include "formats/export/WritingContext.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"

namespace {

using qrv::docbytes::Put16;
using qrv::docbytes::Put32;
using qrv::docbytes::Set16;
using qrv::docbytes::Set32;
using qrv::docbytes::Append;
using qrv::docbytes::AddSprm8;
using qrv::docbytes::AddSprm16;
using qrv::docbytes::AddSprm32;

// FIB offsets of the fc/lcb pairs and counts the writer fills.
enum : Integer {
    // The fc names mark pairs: TableBlock stores a block's position in the table stream at the
    // given offset and its length four bytes further on. The fib names mark single values, which
    // WritePages and FinishFib set directly.
    fibFlags = 10,
    fibFcMac = 28,
    fibCbMac = 64,
    fibCcpText = 76,
    fibCcpFtn = 80,
    fibCcpHdd = 84,
    fibCcpEdn = 96,
    fibCcpTxbx = 100,
    fibCcpHdrTxbx = 104,
    fibCpnBteChp = 116,
    fibCpnBtePap = 128,
    fibCpnBteLvc = 140,
    fcStshf = 162,
    fcPlcffndRef = 170,
    fcPlcffndTxt = 178,
    fcPlcfSed = 202,
    fcPlcfHdd = 242,
    fcPlcfBteChpx = 250,
    fcPlcfBtePapx = 258,
    fcSttbfFfn = 274,
    fcPlcfFldMom = 282,
    fcPlcfFldHdr = 290,
    fcPlcfFldFtn = 298,
    fcSttbfBkmk = 322,
    fcPlcfBkf = 330,
    fcPlcfBkl = 338,
    fcDop = 402,
    fcSttbfAssoc = 410,
    fcClx = 418,
    fcPlcfendRef = 522,
    fcPlcfendTxt = 530,
    fcPlcfFldEdn = 538,
    fcPlcffldTxbx = 610,
    fcPlcffldHdrTxbx = 626,
    fcPlfLst = 738,
    fcPlfLfo = 746,
    fcPlcfBteLvc = 842,
    fcSttbListNames = 882,
};

// Reserved style numbers of the three character styles.
constexpr Integer IstdDefaultParagraphFont = 10;
constexpr Integer IstdFootnoteReference = 11;
constexpr Integer IstdEndnoteReference = 12;
// Numbers below 15 are reserved slots. NumberStyles hands out numbers from here upwards to styles
// that don't get a slot of their own.
constexpr Integer FirstUserIstd = 15;

WideString AnsiToWide(const AnsiString& text) { return qrv::ToWide(text, CP_ACP); }

// The count is in 16-bit units and no terminator follows. It is a 16-bit word itself, so the
// callers that write user text cut it first.
void PutWideCounted(std::vector<Byte>& out, const WideString& text) {
    Put16(out, Word(text.size()));
    for (const WideChar c : text) Put16(out, c);
}

// Rounds the size up to the next multiple of 512 and fills with zeros: 513 bytes become 1024,
// while 512 or an empty stream stays as it is.
void PadTo512(std::vector<Byte>& stream) { stream.resize((stream.size() + 511) / 512 * 512, 0); }

}  // namespace

// --- Numbering -------------------------------------------------------------------------

void TDocWriter::NumberFonts() {
    // Two arrays that mirror each other are built here: fontNumbers_ maps a font manager index to
    // its number in the file (-1 for none), and fontOrder_ maps that number back to the index.
    // WriteFonts goes through fontOrder_, so its order must not change once numbers have been
    // written.
    const std::vector<bool>& used = c_.Used.Fonts;
    fontNumbers_.assign(used.size(), -1);
    fontOrder_.clear();
    // Without a font manager the names are empty, so neither standard face is found and both slots
    // get -1.
    const auto nameOf = [](Integer index) {
        return FontManager != nullptr ? FontManager->Entry(index).GetName(FontManager->Families()) : AnsiString();
    };
    // Slots 0 and 1 are set aside for these two faces whether the document uses them or not.
    // FontNumber relies on this when it falls back to 0.
    for (const char* standard : {"Times New Roman", "Symbol"}) {
        Integer found = -1;
        for (Integer i = 0; i < Integer(used.size()) && found < 0; ++i)
            if (used[std::size_t(i)] && fontNumbers_[std::size_t(i)] < 0 && nameOf(i) == standard) found = i;
        if (found >= 0) fontNumbers_[std::size_t(found)] = Integer(fontOrder_.size());
        // When the face is not among the used fonts, -1 is pushed to hold the slot, and WriteFonts
        // then writes a built-in name and character set for it.
        fontOrder_.push_back(found);
    }
    // The fonts of SYMBOL fields are listed too.
    std::vector<bool> symbolFonts(used.size(), false);
    for (Integer f = 0; f < doc_.Fields.Count() && FontManager != nullptr; ++f) {
        const TField* field = doc_.Fields.Get(f);
        if (field->Kind != fkField || field->FieldType != ftSYMBOL) continue;
        Integer code = 0;
        AnsiString face;
        // Just the face matters here; the character code is an output the parser has to be given.
        // A field that names no face adds nothing to the list.
        ParseSymbolInstruction(qrv::FromWide(field->Instruction, CP_ACP), code, face);
        if (face.empty()) continue;
        const Integer index = FontManager->GetFontIndex(face, DEFAULT_CHARSET, false);
        if (index < 0) continue;
        // The index can lie beyond the used flags. Both arrays grow to the same size, because the
        // loop below walks fontNumbers_ and reads symbolFonts with the same index.
        if (std::size_t(index) >= symbolFonts.size()) {
            symbolFonts.resize(std::size_t(index) + 1, false);
            fontNumbers_.resize(std::size_t(index) + 1, -1);
        }
        symbolFonts[std::size_t(index)] = true;
    }
    // The remaining fonts follow in index order from number 2. A font that already holds slot 0 or
    // 1 keeps it, and one that is both used and named by a SYMBOL field is listed once.
    for (Integer i = 0; i < Integer(fontNumbers_.size()); ++i) {
        const bool wanted = (i < Integer(used.size()) && used[std::size_t(i)]) || symbolFonts[std::size_t(i)];
        if (!wanted || fontNumbers_[std::size_t(i)] >= 0) continue;
        fontNumbers_[std::size_t(i)] = Integer(fontOrder_.size());
        fontOrder_.push_back(i);
    }
}

// Looks for a number in three steps: the font's own, then that of a listed font with the same font
// id, then 0. It relies on NumberFonts having run.
Integer TDocWriter::FontNumber(Integer fontIndex) const {
    if (fontIndex >= 0 && fontIndex < Integer(fontNumbers_.size()) && fontNumbers_[std::size_t(fontIndex)] >= 0)
        return fontNumbers_[std::size_t(fontIndex)];
    // An unlisted entry of the same face: that face's number.
    for (std::size_t i = 0; i < fontNumbers_.size(); ++i)
        if (fontNumbers_[i] >= 0 && qrv::FontIdOfIndex(Integer(i)) == qrv::FontIdOfIndex(fontIndex)) return fontNumbers_[i];
    // Number 0 is the Times New Roman slot, which NumberFonts fills in every case.
    return 0;
}

// Works in two passes, so that built-in styles get their fixed numbers before the others are
// spread over the free range. With built-in ids 0, 1, -1 and 1 in list order, the numbers become
// 0, 1, 15 and 16, and cstd_ becomes 17.
void TDocWriter::NumberStyles() {
    const Integer count = doc_.Styles ? doc_.Styles->Count() : 0;
    istds_.assign(std::size_t(count), -1);
    std::vector<bool> taken(FirstUserIstd, false);
    taken[IstdDefaultParagraphFont] = taken[IstdFootnoteReference] = taken[IstdEndnoteReference] = true;
    for (Integer i = 0; i < count; ++i) {
        const Integer id = doc_.Styles->Get(i)->BuiltInId;
        // The first style with a given id takes the slot. A second one with the same id stays at
        // -1 and is numbered like a user style below.
        if (id >= 0 && id <= 9 && !taken[std::size_t(id)]) {
            istds_[std::size_t(i)] = id;
            taken[std::size_t(id)] = true;
        }
    }
    Integer next = FirstUserIstd;
    for (Integer& istd : istds_)
        if (istd < 0) istd = next++;
    // The count is at least 15, so the slots of the three character styles exist even in a
    // document without styles.
    cstd_ = std::max<Integer>(FirstUserIstd, next);
}

// An index outside the style list gives style 0 rather than failing.
Integer TDocWriter::Istd(Integer styleIndex) const {
    return styleIndex >= 0 && styleIndex < Integer(istds_.size()) ? istds_[std::size_t(styleIndex)] : 0;
}

// --- Style sheet -----------------------------------------------------------------------

void TDocWriter::StyleEntry(const TStyle* style, Integer index, std::vector<Byte>& out) const {
    // index < 0: one of the three character styles, by its istd.
    const std::size_t start = out.size();
    // The entry's length goes here once it is known; the end of this method fills it in.
    Put16(out, 0);
    // 0xFFF in the base field means that the style is based on no other.
    Integer builtIn = -1, kind = 1, base = 0xFFF, next = 0;
    AnsiString name;
    TCharFormat charFormat = UndefinedCharFormat;
    TParFormat parFormat = UndefinedParFormat;
    if (style == nullptr) {
        kind = 2;
        // The caller passes the character style's number negated, so -11 stands for number 11.
        next = -index;
        builtIn = next == IstdDefaultParagraphFont ? 65 : next == IstdFootnoteReference ? 38 : 42;
        name = next == IstdDefaultParagraphFont ? "Default Paragraph Font" : next == IstdFootnoteReference ? "Footnote Reference" : "Endnote Reference";
        if (next != IstdDefaultParagraphFont) {
            base = IstdDefaultParagraphFont;
            charFormat = next == IstdFootnoteReference ? doc_.FootnoteRefFormat : doc_.EndnoteRefFormat;
        }
    } else {
        builtIn = style->BuiltInId;
        name = style->StoredName.empty() ? style->DisplayName : style->StoredName;
        const Integer count = doc_.Styles->Count();
        // A base that is out of range or is the style itself is written as no base. An invalid
        // next style becomes the style itself.
        base = style->BaseStyle >= 0 && style->BaseStyle < count && style->BaseStyle != index ? Istd(style->BaseStyle) : 0xFFF;
        next = style->NextStyle >= 0 && style->NextStyle < count ? Istd(style->NextStyle) : Istd(index);
        // The effective formats include what the style inherits. Clearing whatever equals the
        // base's effective format leaves the differences, which is what the file stores, as a
        // reader adds the base again.
        style->GetEffectiveFormats(&charFormat, &parFormat, 0);
        if (base != 0xFFF) {
            TCharFormat baseChar{};
            TParFormat basePar{};
            doc_.Styles->Get(style->BaseStyle)->GetEffectiveFormats(&baseChar, &basePar, 0);
            ClearCharAttrsEqualTo(charFormat, baseChar);
            ClearParAttrsEqualTo(parFormat, basePar);
        } else {
            // A root style: only what a Word reader assumes for an absent
            // property may be left out (it takes font 0 and 10 points).
            ClearCharAttrsEqualTo(charFormat, WriterBaseCharFormat);
            ClearParAttrsEqualTo(parFormat, DocBaseParFormat);
        }
        // These are set after the comparison with the base, so that it cannot clear them. The
        // table level has no place in a style and is taken out.
        parFormat[psStyle] = index;
        parFormat[psList] = Integer(style->ListHandle());
        parFormat[psTableLevel] = UndefinedAttr;
    }
    // Built-in ids from 0 to 90 are stored with bit 14 set, so 65 becomes 0x4041. Other styles
    // share the value 0x0FFE, which marks a user style.
    Put16(out, Word(builtIn >= 0 && builtIn <= 90 ? builtIn | 0x4000 : 0x0FFE));
    // The kind takes the low four bits and the base the upper twelve: a paragraph style without a
    // base gives 0xFFF1, one based on style 0 gives 0x0001.
    Put16(out, Word((kind & 0x0F) | ((base & 0xFFF) << 4)));
    // The low four bits count the property blocks that follow: two for a paragraph style
    // (paragraph, then character properties) and one for a character style. The count must agree
    // with what is written below.
    Put16(out, Word((kind == 1 ? 2 : 1) | ((next & 0xFFF) << 4)));
    Put16(out, 0);  // bchUpe, set with cbStd
    Put16(out, 0);
    const WideString wide = AnsiToWide(name);
    // The count leaves out the zero that ends the name.
    Put16(out, Word(wide.size()));
    for (const WideChar c : wide) Put16(out, c);
    Put16(out, 0);
    // Evenness is measured from the entry's own start. The property blocks have to begin on even
    // offsets, and padding bytes are not part of a block's stored length.
    const auto pad = [&]() {
        if ((out.size() - start) % 2) out.push_back(0);
    };
    std::vector<Byte> list;
    if (kind == 1) {
        pad();
        BuildPapx(parFormat, true, index, list);
        Put16(out, Word(list.size()));
        Append(out, list);
    }
    pad();
    BuildChpx(charFormat, list);
    Put16(out, Word(list.size()));
    Append(out, list);
    pad();
    // The length leaves out its own two bytes. The same value goes to offset 8, the field that was
    // left at zero above.
    const Word cb = Word(out.size() - start - 2);
    Set16(out, start, cb);
    Set16(out, start + 8, cb);
}

void TDocWriter::WriteStylesheet() {
    // The style sheet starts on a 512-byte boundary of the table stream, so this padding has to
    // come before TableBlock records the position.
    if (!table_.empty()) PadTo512(table_);
    std::vector<Byte> stsh;
    // 20 is the size in bytes of the ten words that follow; a word added to or removed from this
    // header changes it.
    Put16(stsh, 20);
    Put16(stsh, Word(cstd_));
    Put16(stsh, 10);
    Put16(stsh, 1);
    Put16(stsh, 105);
    Put16(stsh, 15);
    Put16(stsh, 3);
    for (int i = 0; i < 4; ++i) Put16(stsh, 0);
    // Turns the style-to-number map round. NumberStyles gives no number twice, so no entry
    // overwrites another, and -1 marks a slot without a document style.
    std::vector<Integer> byIstd(std::size_t(cstd_), -1);
    for (std::size_t i = 0; i < istds_.size(); ++i) byIstd[std::size_t(istds_[i])] = Integer(i);
    for (Integer istd = 0; istd < cstd_; ++istd) {
        const Integer index = byIstd[std::size_t(istd)];
        if (index >= 0) {
            StyleEntry(doc_.Styles->Get(index), index, stsh);
        } else if (istd == IstdDefaultParagraphFont || istd == IstdFootnoteReference || istd == IstdEndnoteReference) {
            StyleEntry(nullptr, -istd, stsh);
        } else {
            // A reader finds a style by counting entries, so an unused slot still needs one. A
            // zero length stands for it.
            if (stsh.size() % 2) stsh.push_back(0);
            Put16(stsh, 0);
        }
    }
    TableBlock(fcStshf, stsh);
}

// --- Sections --------------------------------------------------------------------------

void TDocWriter::SectionSprms(const TSection& s, const TSection* before, std::vector<Byte>& out) const {
    // A fresh section supplies the default values. Several properties are left out when they equal
    // these, whereas page size and margins are written regardless.
    TSection defaults(&doc_);
    defaults.SetDefaults();
    const TPageParams& p = s.PageParams;
    const TPageParams& d = defaults.PageParams;
    if (p.Landscape) AddSprm8(out, sprmSBOrientation, 2);
    AddSprm16(out, sprmSXaPage, p.PageWidth);
    AddSprm16(out, sprmSYaPage, p.PageHeight);
    AddSprm16(out, sprmSDxaLeft, p.LeftMargin);
    AddSprm16(out, sprmSDxaRight, p.RightMargin);
    AddSprm16(out, sprmSDyaTop, p.TopMargin);
    AddSprm16(out, sprmSDyaBottom, p.BottomMargin);
    if (p.HeaderDistance != d.HeaderDistance) AddSprm16(out, sprmSDyaHdrTop, p.HeaderDistance);
    if (p.FooterDistance != d.FooterDistance) AddSprm16(out, sprmSDyaHdrBottom, p.FooterDistance);
    if (p.DifferentFirstPage) AddSprm8(out, sprmSFTitlePage, 1);
    if (p.NoEndnotes) AddSprm8(out, sprmSFEndnote, 0);
    const TSectionFormat& f = s.Format;
    // A column count of zero is treated as one column.
    const Integer columns = std::max<Integer>(1, f.ColumnCount);
    // The file stores one less than the number of columns: three columns give 2.
    if (columns != std::max<Integer>(1, defaults.Format.ColumnCount)) AddSprm16(out, sprmSCcolumns, columns - 1);
    const auto breakCode = [](Integer kind) { return kind == sbContinuous ? 0 : kind == sbNewPage ? 2 : kind == sbEvenPage ? 3 : 4; };
    // The break code comes from the section before, since the file records with a section how that
    // section begins. The first section has none before it and uses its own.
    const Integer code = breakCode((before != nullptr ? before : &s)->Format.BreakKind);
    if (code != breakCode(defaults.Format.BreakKind)) AddSprm8(out, sprmSBkc, code);
    if (columns > 1) {
        if (f.EqualColumns != defaults.Format.EqualColumns) AddSprm8(out, sprmSFEvenlySpaced, f.EqualColumns);
        if (f.ColumnSpacing != defaults.Format.ColumnSpacing) AddSprm16(out, sprmSDxaColumns, f.ColumnSpacing);
        // These two properties take a three-byte operand, the column's index and then a 16-bit
        // value, so they are put together by hand instead of with the AddSprm helpers.
        for (Integer i = 0; i < columns && i < MaxSectionColumns; ++i) {
            Put16(out, sprmSDxaColWidth);
            out.push_back(Byte(i));
            Put16(out, Word(f.Columns[i].Width));
            Put16(out, sprmSDxaColSpacing);
            out.push_back(Byte(i));
            Put16(out, Word(f.Columns[i].SpaceAfter));
        }
        if (f.LineBetween != defaults.Format.LineBetween) AddSprm8(out, sprmSLBetween, f.LineBetween);
    }
    AddSprm8(out, sprmSNfcPgn, PageNumFormatToWord(s.PageNumberFormat));
    // The start number is written together with the restart flag; without them the numbering
    // continues from the section before.
    if (s.PageNumberStart != ContinuePageNumbers) {
        AddSprm8(out, sprmSFPgnRestart, 1);
        AddSprm16(out, sprmSPgnStart97, s.PageNumberStart);
    }
    AddSprm8(out, sprmSFpc, s.Footnotes.Position);
    AddSprm16(out, sprmSNfcFtnRef, s.Footnotes.NumberFormat);
    AddSprm16(out, sprmSNFtn, s.Footnotes.StartNumber);
    AddSprm8(out, sprmSRncFtn, s.Footnotes.Restart);
    AddSprm16(out, sprmSNfcEdnRef, s.Endnotes.NumberFormat);
    AddSprm16(out, sprmSNEdn, s.Endnotes.StartNumber);
    AddSprm8(out, sprmSRncEdn, s.Endnotes.Restart);
    // A count of zero means no line numbering, and the other line number settings are then left
    // out.
    if (p.LineNumberCountBy > 0) {
        AddSprm16(out, sprmSNLnnMod, p.LineNumberCountBy);
        AddSprm8(out, sprmSLnc, p.LineNumberRestart);
        AddSprm16(out, sprmSDxaLnn, p.LineNumberDistance);
        // The file stores the first line number less one, so a start at 1 is written as 0.
        AddSprm16(out, sprmSLnnMin, p.LineNumberStart - 1);
    }
}

void TDocWriter::WriteSections() {
    std::vector<LongWord> sepx;
    const TSection* before = nullptr;
    // The properties go to the main stream and the table of positions to the table stream. An
    // entry without a section gets an empty property list, which keeps the number of records equal
    // to the number of sections.
    for (const auto& [cp, section] : sections_) {
        std::vector<Byte> sprms;
        if (section != nullptr) SectionSprms(*section, before, sprms);
        // The position is taken before the length word is written, because the record must point
        // at that word and not at the properties behind it.
        sepx.push_back(Fc());
        Put16(word_, Word(sprms.size()));
        Append(word_, sprms);
        before = section;
    }
    std::vector<Byte> plc;
    // The table holds one more position than it has records. Sections ending at 100 and 250 give
    // 0, 100 and 250, followed by two records of 12 bytes.
    Put32(plc, 0);
    for (const auto& entry : sections_) Put32(plc, LongWord(entry.first));
    for (const LongWord fc : sepx) {
        Put16(plc, 0);
        Put32(plc, fc);
        Put16(plc, 0);
        Put32(plc, 0);
    }
    TableBlock(fcPlcfSed, plc);
}

// --- Fonts and document properties -----------------------------------------------------

void TDocWriter::WriteFonts() {
    std::vector<Byte> sttb;
    // Written as 32 bits, the count fills the first word and leaves the second, the size of extra
    // data per entry, at zero.
    Put32(sttb, LongWord(fontOrder_.size()));
    for (std::size_t k = 0; k < fontOrder_.size(); ++k) {
        const Integer index = fontOrder_[k];
        // These values serve the two standard slots when the document has no such font; an entry
        // of the font manager replaces them.
        AnsiString name = k == 0 ? "Times New Roman" : "Symbol";
        Integer charset = k == 1 ? SYMBOL_CHARSET : ANSI_CHARSET;
        if (index >= 0 && FontManager != nullptr) {
            const TRegFont& entry = FontManager->Entry(index);
            name = entry.GetName(FontManager->Families());
            charset = entry.Charset;
            // A default character set says nothing about the font, so a mapped entry takes that of
            // its family.
            if (charset == DEFAULT_CHARSET && entry.Mapped && entry.FamilyIndex >= 0 &&
                entry.FamilyIndex < Integer(FontManager->Families().size()))
                charset = FontManager->Families()[std::size_t(entry.FamilyIndex)]->Charset;
        }
        // A face name has at most 31 characters (the record's length is a
        // byte).
        const WideString wide = qrv::ToWide(name, CP_UTF8).substr(0, 31);
        std::vector<Byte> ffn(40, 0);
        // The length byte doesn't count itself: 40 fixed bytes, the name and a two-byte
        // terminator, less one. "Arial" gives 2 * 5 + 41 = 51, and the longest name, 31
        // characters, gives 103.
        ffn[0] = Byte(2 * wide.size() + 41);
        ffn[4] = Byte(charset);
        for (const WideChar c : wide) Put16(ffn, c);
        Put16(ffn, 0);
        Append(sttb, ffn);
    }
    TableBlock(fcSttbfFfn, sttb);
}

void TDocWriter::WriteDop() {
    std::vector<Byte> dop(500, 0);
    // The file keeps one set of these options for the whole document, while the model keeps them
    // with sections. The section at the end of the exported range decides, or a default one if
    // there is none.
    const TSection* last = doc_.GetSectionOfPar(c_.Options.Range.End.Par);
    TSection defaults(&doc_);
    defaults.SetDefaults();
    if (last == nullptr) last = &defaults;
    const TPageParams& p = last->PageParams;
    dop[0] = Byte((p.DifferentOddEven ? 1 : 0) | ((last->Footnotes.Position & 3) << 5));
    // The start number sits above two bits for the restart rule: start 1 with restart 0 gives 4.
    // The endnote word at offset 52 is packed in the same way.
    Set16(dop, 2, Word((last->Footnotes.StartNumber << 2) | (last->Footnotes.Restart & 3)));
    dop[5] = Byte((doc_.HyphenationOptions & 1) << 3);
    dop[6] = Byte((p.MirrorMargins ? 1 : 0) << 5);
    Set16(dop, 10, Word(doc_.DefaultTabInterval));
    Set16(dop, 14, Word(doc_.HyphenationZone));
    Set16(dop, 16, Word(doc_.HyphenationLimit));
    Set16(dop, 18, Word(doc_.DefaultFormat[csLanguage]));
    Set32(dop, 20, EncodeDTTM(doc_.Props.CreationTime));
    Set32(dop, 24, EncodeDTTM(doc_.Props.ModificationTime));
    Set32(dop, 28, EncodeDTTM(doc_.Props.PrintTime));
    Set16(dop, 52, Word((last->Endnotes.StartNumber << 2) | (last->Endnotes.Restart & 3)));
    Set16(dop, 54, Word(last->Endnotes.Position & 3));
    const Integer zoom = doc_.ZoomPercent;
    const Byte mode = doc_.ZoomMode;
    // The view kind lies above the percentage, which begins at bit 3. A plain 100 percent gives
    // 0x0320, and page width at 100 percent gives 0x2320. Modes not named here share 0x1000.
    const Word kind = mode == zmPageWidth ? 0x2000 : mode == zmTextWidth ? 0x3000 : mode == zmPercent ? 0 : 0x1000;
    Set16(dop, 82, Word((zoom << 3) | kind));
    Set16(dop, 410, 18);
    Set16(dop, 492, Word(last->Footnotes.NumberFormat));
    Set16(dop, 494, Word(last->Endnotes.NumberFormat));
    TableBlock(fcDop, dop);
}

void TDocWriter::WriteAssociatedStrings() {
    const TDocProps& props = doc_.Props;
    // The last author is left empty when it is the same as the author; SummaryInformation follows
    // the same rule.
    const WideString lastAuthor = props.LastAuthor == props.Author ? WideString() : props.LastAuthor;
    // The position in this array is the string's meaning to a reader. Slots left null are written
    // as empty strings, so that the later ones keep their place.
    const WideString* strings[18] = {};
    strings[2] = &props.Title;
    strings[3] = &props.Subject;
    strings[4] = &props.Keywords;
    strings[5] = &props.Comments;
    strings[6] = &props.Author;
    strings[7] = &lastAuthor;
    std::vector<Byte> sttb;
    // 0xFFFF announces 16-bit characters; the number of strings and a zero size for extra data
    // follow.
    Put16(sttb, 0xFFFF);
    Put16(sttb, 18);
    Put16(sttb, 0);
    for (const WideString* s : strings) PutWideCounted(sttb, s == nullptr ? WideString() : s->substr(0, 256));
    TableBlock(fcSttbfAssoc, sttb);
}

// The summary information property set: code page UTF-8, title, subject,
// author, keywords, comments, application name, last author.
std::vector<Byte> TDocWriter::SummaryInformation() const {
    static const Byte kFormat[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10, 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
    const TDocProps& props = doc_.Props;
    const WideString lastAuthor = props.LastAuthor == props.Author ? WideString() : props.LastAuthor;
    const struct {
        LongWord Pid;
        WideString Text;
    } texts[] = {{2, props.Title},    {3, props.Subject},  {4, props.Author}, {5, props.Keywords},
                 {6, props.Comments}, {18, u"Quorvane Word Processor 4.0.2.2"}, {8, lastAuthor}};
    std::vector<std::pair<LongWord, std::vector<Byte>>> values;
    std::vector<Byte> codePage;
    Put32(codePage, 2);  // VT_I2
    // The code page tells readers how to decode the strings below, so it must match the UTF-8
    // conversion used for them.
    Put16(codePage, Word(65001));
    Put16(codePage, 0);
    values.push_back({1, codePage});
    for (const auto& t : texts) {
        const AnsiString utf8 = WideToUtf8(t.Text);
        std::vector<Byte> v;
        Put32(v, 30);  // VT_LPSTR
        // The length includes the terminating zero but not the padding. "abcd" takes 4 + 4 + 5 =
        // 13 bytes and is filled up to 16, which keeps the next value on a four-byte boundary.
        Put32(v, LongWord(utf8.size() + 1));
        v.insert(v.end(), utf8.begin(), utf8.end());
        v.push_back(0);
        v.resize((v.size() + 3) / 4 * 4, 0);
        values.push_back({t.Pid, v});
    }
    std::vector<Byte> section;
    // The section's size is filled in after the values have been added.
    Put32(section, 0);
    Put32(section, LongWord(values.size()));
    // Offsets count from the start of the section. Eight header bytes and eight bytes for each of
    // the eight values put the first value at 72 and, as it is 8 bytes long, the second at 80.
    LongWord offset = LongWord(8 + 8 * values.size());
    for (const auto& [pid, v] : values) {
        Put32(section, pid);
        Put32(section, offset);
        offset += LongWord(v.size());
    }
    // The values must follow in the order of the directory above, since the offsets were added up
    // in that order.
    for (const auto& entry : values) Append(section, entry.second);
    Set32(section, 0, LongWord(section.size()));
    std::vector<Byte> out;
    Put16(out, 0xFFFE);
    Put16(out, 0);
    Put32(out, 0x00020006);  // the writing system: Win32
    for (int i = 0; i < 16; ++i) out.push_back(0);
    Put32(out, 1);
    out.insert(out.end(), std::begin(kFormat), std::end(kFormat));
    // The section begins right after this header: 2 + 2 + 4 + 16 + 4 + 16 + 4 = 48 bytes.
    Put32(out, 48);
    Append(out, section);
    return out;
}

// --- Notes, bookmarks, fields ----------------------------------------------------------

void TDocWriter::WriteNotePlcs() {
    // Index 0 is for footnotes and index 1 for endnotes, in these arrays as in notes_.
    const Integer refs[2] = {fcPlcffndRef, fcPlcfendRef}, texts[2] = {fcPlcffndTxt, fcPlcfendTxt};
    for (int k = 0; k < 2; ++k) {
        const TNoteList& list = notes_[k];
        // Without notes no block is written, and the pairs in the file information block are left
        // untouched.
        if (list.RefCps.empty()) continue;
        std::vector<Byte> ref, txt;
        for (const Integer cp : list.RefCps) Put32(ref, LongWord(cp));
        // The reference table needs one position more than it has notes. This closing one lies
        // past the main, footnote and header text, and the words telling automatic from custom
        // marks come after it.
        Put32(ref, LongWord(ccpText_ + ccpFtn_ + ccpHdd_ + 1));
        for (const Word automatic : list.AutoNumbered) Put16(ref, automatic);
        // The text positions are written as they were collected; no closing position is added
        // here.
        for (const Integer cp : list.TextCps) Put32(txt, LongWord(cp));
        TableBlock(refs[k], ref);
        TableBlock(texts[k], txt);
    }
}

// Names and starts run in the same order, but ends have an order of their own, so
// bookmarkEndIndex_ links a start to its end. The story lengths must be final before this runs.
void TDocWriter::WriteBookmarks() {
    if (bookmarks_.empty()) return;
    const Integer final = ccpText_ + ccpFtn_ + ccpHdd_ + ccpEdn_ + ccpTxbx_ + ccpHdrTxbx_;
    // A bookmark still open at the end ends there.
    for (Integer& index : bookmarkEndIndex_) {
        // A negative index marks a bookmark still open. It gets a new end at the close of the last
        // story: with two ends present, its index becomes 2.
        if (index >= 0) continue;
        index = Integer(bookmarkEnds_.size());
        bookmarkEnds_.push_back(final);
    }
    std::vector<Byte> names, starts, ends;
    Put16(names, 0xFFFF);
    Put16(names, Word(bookmarks_.size()));
    Put16(names, 0);
    for (const WideString& name : bookmarks_) PutWideCounted(names, name.substr(0, 255));
    for (const Integer cp : bookmarkStarts_) Put32(starts, LongWord(cp));
    Put32(starts, LongWord(final));
    // A start's record is four bytes, the index of its end in the low word and zero in the high
    // one.
    for (const Integer index : bookmarkEndIndex_) Put32(starts, LongWord(Word(index)));
    for (const Integer cp : bookmarkEnds_) Put32(ends, LongWord(cp));
    Put32(ends, LongWord(final));
    TableBlock(fcSttbfBkmk, names);
    TableBlock(fcPlcfBkf, starts);
    TableBlock(fcPlcfBkl, ends);
}

void TDocWriter::WriteFieldPlcs() {
    // Ties a story to its pair in the file information block and to its length. The length closes
    // the story's table, so the positions count from the start of that story and not of the whole
    // text.
    const struct {
        Integer Story, Fc, Count;
    } order[] = {{skMain, fcPlcfFldMom, ccpText_}, {skHeaders, fcPlcfFldHdr, ccpHdd_},
                 {skFootnotes, fcPlcfFldFtn, ccpFtn_}, {skEndnotes, fcPlcfFldEdn, ccpEdn_},
                 {skTextBoxes, fcPlcffldTxbx, ccpTxbx_}, {skHeaderTextBoxes, fcPlcffldHdrTxbx, ccpHdrTxbx_}};
    for (const auto& o : order) {
        const TFieldPlc& plc = fieldPlcs_[o.Story];
        if (plc.Cps.empty()) continue;
        std::vector<Byte> block;
        for (const Integer cp : plc.Cps) Put32(block, LongWord(cp));
        Put32(block, LongWord(o.Count));
        // One word for each field character follows the positions, in the same order, so Cps and
        // Flds have to be equally long.
        for (const Word fld : plc.Flds) Put16(block, fld);
        TableBlock(o.Fc, block);
    }
}

// --- Lists ---------------------------------------------------------------------------

void TDocWriter::ListLevel(const TListLevel& level, Integer pictureIndex, std::vector<Byte>& out) const {
    // A level is written as a fixed part of 28 bytes, the paragraph properties, the character
    // properties and then the counted text. The fixed part holds both property lengths and is
    // therefore completed last.
    std::vector<Byte> lvlf(28, 0);
    Set32(lvlf, 0, LongWord(level.Start));
    lvlf[4] = Byte(level.NumberFormat);
    lvlf[5] = Byte((level.Alignment & 3) | ((level.LegalNumbering & 1) << 2) | ((level.NoRestart & 1) << 3));
    // Where each level's number stands in the text (1-based).
    std::size_t at = 6;
    // Inside the level text a character with the value 0, 1, 2 and so on stands for the number of
    // that level. The text {0, '.', 1, '.'} has them at 0 and 2, so bytes 6 and 7 become 1 and 3.
    for (WideChar number = 0; number < ListLevelCount; ++number) {
        const std::size_t found = level.LevelText.find(number);
        if (found != WideString::npos && at < 15) lvlf[at++] = Byte(found + 1);
    }
    lvlf[15] = level.Follower;
    TParFormat f = level.ParFormat;
    const Integer tabs = f[psTabTable];
    // Style, list and table membership have no meaning in a level's own format and are removed.
    // The tab table is removed too, but is written by hand below, which is why its index was
    // saved.
    f[psTabTable] = f[psStyle] = f[psList] = f[psListLevel] = f[psTableLevel] = UndefinedAttr;
    std::vector<Byte> papx;
    BuildPapx(f, true, -1, papx);
    if (tabs != UndefinedAttr && tabs >= 0 && TabManager != nullptr && TabManager->Table(tabs) != nullptr) {
        const TTabTable& table = *TabManager->Table(tabs);
        // The operand begins with zero deleted tabs and the number of added ones. The positions
        // come together before the kinds, hence two loops: two stops take 2 + 4 + 2 = 8 bytes.
        std::vector<Byte> operand{0, Byte(table.Count())};
        for (const Cardinal stop : table.Stops()) Put16(operand, Word(TabStopPosition(stop)));
        for (const Cardinal stop : table.Stops()) operand.push_back(Byte((TabStopKind(stop) & 7) | (TabStopLeader(stop) << 3)));
        // The operand's length is stored in one byte, which sets this limit; 84 stops take 254
        // bytes.
        if (operand.size() > 255) operand.resize(255);
        Put16(papx, sprmPChgTabs);
        papx.push_back(Byte(operand.size()));
        Append(papx, operand);
    }
    std::vector<Byte> chpx;
    BuildChpx(level.CharFormat, chpx);
    // Both picture properties are written even without a picture. The second one tells a reader
    // whether the index in the first counts.
    AddSprm32(chpx, sprmCPbiIBullet, pictureIndex >= 0 ? pictureIndex : 0);
    AddSprm16(chpx, sprmCPbiGrf, pictureIndex >= 0 ? 1 : 0);
    lvlf[24] = Byte(chpx.size());
    lvlf[25] = Byte(papx.size());
    // The character properties follow the paragraph properties here, although their length comes
    // first in the fixed part.
    Append(out, lvlf);
    Append(out, papx);
    Append(out, chpx);
    PutWideCounted(out, level.LevelText);
}

// Sorts the lists by the number they were given at collection, which starts at 1; zero or less
// means unused. Numbers {2, 0, 1} give the third list first and the first list second.
std::vector<const TAutoList*> TDocWriter::UsedLists() const {
    std::vector<const TAutoList*> lists(std::size_t(c_.Used.ListCount), nullptr);
    for (Integer i = 0; i < doc_.Lists.Count() && i < Integer(c_.Used.ListNumbers.size()); ++i) {
        const Integer number = c_.Used.ListNumbers[std::size_t(i)];
        if (number > 0 && number <= Integer(lists.size())) lists[std::size_t(number - 1)] = doc_.Lists.Get(i);
    }
    // A number that no list claimed leaves a null entry, which is closed up here so that callers
    // need no null check.
    lists.erase(std::remove(lists.begin(), lists.end(), nullptr), lists.end());
    return lists;
}

void TDocWriter::WriteLists() {
    const std::vector<const TAutoList*> lists = UsedLists();
    if (lists.empty()) return;
    std::vector<Byte> plf, lfo, names;
    Put16(plf, Word(lists.size()));
    for (std::size_t k = 0; k < lists.size(); ++k) {
        std::vector<Byte> lstf(28, 0);
        // List ids start at 65536. The override table below must repeat the same id for the same
        // k, as that is how a reader gets from an override to its list.
        Set32(lstf, 0, LongWord(k + 1 + 65535));
        // 0x0FFF says that no style is linked to this level.
        for (int i = 0; i < ListLevelCount; ++i) Set16(lstf, 8 + 2 * std::size_t(i), 0x0FFF);
        lstf[26] = lists[k]->SingleLevel ? 1 : 0;
        Append(plf, lstf);
    }
    // Picture bullets are numbered in the order they were collected.
    Integer pictures = 0;
    // The levels come after the headers of the whole set of lists, in the same order. A reader
    // tells from the single-level flag whether one level or the full set belongs to a list, so the
    // loop bound must agree with it.
    for (const TAutoList* list : lists)
        for (int level = 0; level < (list->SingleLevel ? 1 : ListLevelCount); ++level)
            ListLevel(list->Levels[level], list->Levels[level].PictureBullet != nullptr ? pictures++ : -1, plf);
    TableBlock(fcPlfLst, plf);
    Put32(lfo, LongWord(lists.size()));
    for (std::size_t k = 0; k < lists.size(); ++k) {
        // An override takes 16 bytes, the list id and 12 zeros, so it changes nothing in the list
        // it names.
        Put32(lfo, LongWord(k + 1 + 65535));
        for (int i = 0; i < 12; ++i) lfo.push_back(0);
    }
    // After the overrides comes one filler value per list.
    for (std::size_t k = 0; k < lists.size(); ++k) Put32(lfo, 0xFFFFFFFF);
    TableBlock(fcPlfLfo, lfo);
    Put16(names, 0xFFFF);
    Put16(names, Word(lists.size()));
    Put16(names, 0);
    // The lists have no names, yet the table needs an entry for each, here an empty string.
    for (std::size_t k = 0; k < lists.size(); ++k) Put16(names, 0);
    TableBlock(fcSttbListNames, names);
}

// --- Piece table, pages, FIB -----------------------------------------------------------

void TDocWriter::WriteClx() {
    // The text is stored in one run, so the piece table has a single piece.
    std::vector<Byte> clx;
    clx.push_back(2);
    // 16 is the size of the table: two character positions of four bytes and one descriptor of 2 +
    // 4 + 2 bytes.
    Put32(clx, 16);
    Put32(clx, 0);
    // Positions count characters, not bytes. A text of 200 bytes has 100 characters in Unicode and
    // 200 in an 8-bit code page.
    Put32(clx, LongWord((fcMac_ - FcMin) >> (unicode_ ? 1 : 0)));
    Put16(clx, 0);
    // For 8-bit text the position is doubled and bit 30 is set, so 2048 would be written as
    // 0x40001000. Unicode text keeps its plain position.
    Put32(clx, unicode_ ? FcMin : ((FcMin * 2) | 0x40000000u));
    Put16(clx, 0);
    TableBlock(fcClx, clx);
}

void TDocWriter::WritePages() {
    if (!hdd_.empty()) {
        std::vector<Byte> plc;
        for (const Integer cp : hdd_) Put32(plc, LongWord(cp));
        TableBlock(fcPlcfHdd, plc);
    }
    // Adds a run of pages to the main stream, writes the table that locates them and stores their
    // number in the file information block. Without a page writer, the table covers the whole text
    // with a single page.
    const auto pages = [&](const std::vector<TFkpPage>& list, const TDocFkpWriter* fkp, Integer fcOffset, Integer countOffset) {
        // Pages are addressed by number, their position divided by 512, so they must start on a
        // boundary: a stream of 5000 bytes is filled up to 5120 and the first page is number 10.
        PadTo512(word_);
        const LongWord first = LongWord(word_.size() / 512);
        for (const TFkpPage& page : list) word_.insert(word_.end(), page.begin(), page.end());
        std::vector<Byte> bin;
        if (fkp != nullptr) {
            bin = fkp->BinTable(first);
        } else {
            Put32(bin, FcMin);
            Put32(bin, fcMac_);
            Put32(bin, first);
        }
        TableBlock(fcOffset, bin);
        Set32(fib_, std::size_t(countOffset), LongWord(list.size()));
    };
    pages(chpx_.Pages(), &chpx_, fcPlcfBteChpx, fibCpnBteChp);
    pages(papx_.Pages(), &papx_, fcPlcfBtePapx, fibCpnBtePap);
    // The page of a format the writer does not use, as Word writes it.
    TFkpPage lvc{};
    // The page begins with the bounds of the text it covers, low byte first, the same range that
    // the table written for it states.
    for (int i = 0; i < 4; ++i) {
        lvc[std::size_t(i)] = Byte(FcMin >> (8 * i));
        lvc[std::size_t(4 + i)] = Byte(fcMac_ >> (8 * i));
    }
    lvc[8] = 254;
    lvc[508] = 2;
    lvc[509] = lvc[510] = lvc[511] = 1;
    pages({lvc}, nullptr, fcPlcfBteLvc, fibCpnBteLvc);
}

// The position is taken before the block is added, so it is where the block begins. Since this
// changes fib_, every call has to come before FinishFib copies it out.
void TDocWriter::TableBlock(Integer fibOffset, const std::vector<Byte>& block) {
    Set32(fib_, std::size_t(fibOffset), LongWord(table_.size()));
    Set32(fib_, std::size_t(fibOffset) + 4, LongWord(block.size()));
    Append(table_, block);
}

void TDocWriter::FinishFib() {
    // Readers expect the main stream in regular sectors, never in the mini
    // stream: a short one is padded to the mini stream's limit.
    if (word_.size() < 4096) word_.resize(4096, 0);
    // This value is the signature by which readers recognise a Word document.
    Set16(fib_, 0, 0xA5EC);
    Set16(fib_, 2, 193);
    Set16(fib_, 6, 1033);
    // The table stream is "1Table"; extended characters; pictures.
    Set16(fib_, fibFlags, Word(0x1200 | (hasPictures_ ? 0x0008 : 0)));
    Set16(fib_, 12, 101);
    Set32(fib_, 24, FcMin);
    Set32(fib_, fibFcMac, fcMac_);
    Set16(fib_, 32, 14);
    Set16(fib_, 62, 22);
    // The size must be read after the padding above, and after WritePages has added its pages.
    Set32(fib_, fibCbMac, LongWord(word_.size()));
    // The story lengths tell a reader where one story ends and the next begins, as their texts
    // share one run of character positions.
    Set32(fib_, fibCcpText, LongWord(ccpText_));
    Set32(fib_, fibCcpFtn, LongWord(ccpFtn_));
    Set32(fib_, fibCcpHdd, LongWord(ccpHdd_));
    Set32(fib_, fibCcpEdn, LongWord(ccpEdn_));
    Set32(fib_, fibCcpTxbx, LongWord(ccpTxbx_));
    Set32(fib_, fibCcpHdrTxbx, LongWord(ccpHdrTxbx_));
    Set16(fib_, 152, 164);
    fib_[1018] = 2;
    fib_[1020] = 0xD9;
    Set16(fib_, 1466, 2);
    Set16(fib_, 1468, 0x010C);
    // The copy overwrites the start of the main stream, so that space must have been kept free of
    // text. It has to be the last step: later changes to fib_ would not reach the stream.
    std::copy(fib_.begin(), fib_.end(), word_.begin());
}
