// The Windows Write reader.

#include "formats/import/WriReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Page numbers from the header are turned into file offsets by multiplying with this size. The
// text starts at page 1, right behind the header page.
constexpr Integer PageSize = 128;
// Laid out as MakeCharFormat reads it: byte 1 zero means font 0 without bold or italic, byte 2 is
// the size 24, and byte 5 zero means neither super- nor subscript.
constexpr Byte DefaultCharProps[6] = {1, 0, 24, 0, 0, 0};
constexpr Integer MaxFontNameLength = 33;
// Picture header: mapping mode, extents, size in twips, data size, scales.
constexpr Integer PictureHeaderSize = 40;

// The block is filled once, on the first call, and shared by the later ones. Bytes 10 and 11 hold
// 240 as a little-endian word, which MakeParFormat reads as the line spacing; the zero tab
// positions give no tab stops.
const Byte* DefaultParaProps() {
    static Byte block[78] = {};
    static const bool made = [] {
        block[0] = 61;
        block[2] = 30;
        block[10] = 240 & 0xFF;
        block[11] = 240 >> 8;
        return true;
    }();
    (void)made;
    return block;
}

}  // namespace

TWriReader::TWriReader(TLoadContext& context) : context_(context) {}

// Loads the whole input into memory, then works out the page ranges, the fonts and finally the
// text. The order matters: ReadFontTable needs the page count from ReadHeader, and ReadText turns
// font numbers into indexes through fonts_.
bool TWriReader::Read() {
    // A preview that shows no text reads nothing.
    if (context_.Doc.Flag(sfSkipText)) return true;
    try {
        if (!LoadFile()) {
            context_.ReportOpeningError();
            return false;
        }
        ReadHeader();
        ReadFontTable();
        ReadText();
    } catch (const EAbort&) {
        // An abort goes on to the caller without the error message that the other failures show.
        throw;
    } catch (const Exception&) {
        context_.ReportOpeningError();
        return false;
    } catch (const std::bad_alloc&) {
        context_.ReportOpeningError();
        return false;
    }
    return true;
}

// Takes the input from the file or, without one, from the memory buffer. Both must hold at least
// the header page; ReadHeader relies on this for a page count of 1 or more.
bool TWriReader::LoadFile() {
    TLoadInput& input = context_.Input;
    if (TFileStream* file = input.File()) {
        size_ = input.InputSize;
        // The upper bound keeps the size within an Integer, which ReadBuffer is given as its
        // count.
        if (size_ < PageSize || size_ > 0x7FFFFFFF) return false;
        file_.resize(static_cast<std::size_t>(size_));
        file->SetPosition(0);
        file->ReadBuffer(file_.data(), static_cast<Integer>(size_));
    } else {
        size_ = input.BufferFill;
        if (size_ < PageSize) return false;
        file_.assign(input.Buffer, input.Buffer + input.BufferFill);
    }
    // Made after file_ has its final size and contents; file_ is not changed again while the text
    // is read.
    bytes_ = TByteReader(file_);
    return true;
}

void TWriReader::ReadHeader() {
    // Counts whole pages, so 300 bytes make 2 pages and the last 44 bytes belong to none. The cap
    // is the largest value the 16-bit page fields can hold.
    const Integer filePages = static_cast<Integer>(std::min<Int64>(size_ / PageSize, 0xFFFF));
    pageCount_ = bytes_.U16At(96);
    // The older files of this layout leave the page count 0 and keep no
    // font-name table.
    olderLayout_ = pageCount_ == 0;
    if (pageCount_ == 0 || pageCount_ > filePages) pageCount_ = filePages;
    // Keeping the end inside the counted pages lets ReadText index file_ directly. The page count
    // is at least 1, so the lower bound does not exceed the upper one.
    textEnd_ = std::clamp<Int64>(bytes_.U32At(14), PageSize, static_cast<Int64>(pageCount_) * PageSize);
    fontTablePage_ = bytes_.U16At(28);
    // Rounds up to the page after the text: an end at 300 gives (300 + 127) / 128 = 3. The result
    // is at most pageCount_, as the clamp below requires.
    const Integer firstCharPage = static_cast<Integer>((textEnd_ + PageSize - 1) / PageSize);
    const Integer paraPage = std::clamp<Integer>(bytes_.U16At(18), firstCharPage, pageCount_);
    charPages_.First = firstCharPage;
    charPages_.Limit = paraPage;
    paraPages_.First = paraPage;
    // The range runs to the last page, not to the next part of the file. AdvanceParaRuns stops
    // taking records once a run's limit reaches the text end.
    paraPages_.Limit = pageCount_;
}

void TWriReader::ReadFontTable() {
    if (olderLayout_ || fontTablePage_ >= pageCount_ || fontTablePage_ == 0) return;
    Int64 pos = static_cast<Int64>(fontTablePage_) * PageSize;
    const Integer count = bytes_.U16At(pos);
    pos += 2;
    const Int64 end = static_cast<Int64>(pageCount_) * PageSize;
    // A stored count of 0 sets no limit; the loop then ends at a zero length, at an entry that
    // does not fit, or at the end of the pages.
    while (pos + 2 <= end && (count == 0 || static_cast<Integer>(fonts_.size()) < count)) {
        const Word length = bytes_.U16At(pos);
        if (length == 0) break;
        if (length == 0xFFFF) {
            // The table goes on at the start of the next page: from position 400 to (400 / 128 +
            // 1) * 128 = 512.
            pos = (pos / PageSize + 1) * PageSize;
            continue;
        }
        const Int64 entry = pos + 2;
        if (entry + length > end) break;
        const Byte* name = bytes_.DataAt(entry + 1);
        // An entry is one byte that is skipped here and then the name, so the name has length - 1
        // bytes at most, even without a closing zero.
        const Integer room = std::min<Integer>(length - 1, MaxFontNameLength);
        Integer n = 0;
        while (n < room && name[n] != 0) ++n;
        const AnsiString fontName(reinterpret_cast<const char*>(name), static_cast<std::size_t>(n));
        Integer index = DefaultCharFormat[csFont];
        if (FontManager && !fontName.empty()) {
            const Integer found = FontManager->GetFontIndex(fontName, FontManager->DefaultCharset(), false);
            if (found >= 0) index = found;
        }
        // An entry whose name is empty or unknown still gets a slot, with the default font.
        // Character runs name fonts by position, so leaving one out would shift those behind it.
        fonts_.push_back(index);
        pos = entry + length;
    }
}

bool TWriReader::NextRun(TRunPages& pages, Int64& limit, Byte* block, Integer blockSize, const Byte* defaults,
                         bool& changed) {
    for (;;) {
        if (pages.Page < 0) {
            pages.Page = pages.First;
            pages.Record = 0;
        }
        if (pages.Page >= pages.Limit) return false;
        const Int64 page = static_cast<Int64>(pages.Page) * PageSize;
        // Records of 6 bytes start at offset 4, and the page's last byte holds their number. (128
        // - 5) / 6 = 20 is the most that fit before that byte.
        const Integer records = std::min<Integer>(bytes_.U8At(page + PageSize - 1), (PageSize - 5) / 6);
        if (pages.Record >= records) {
            ++pages.Page;
            pages.Record = 0;
            continue;
        }
        const Int64 record = page + 4 + 6 * pages.Record++;
        limit = bytes_.U32At(record);
        const Integer props = bytes_.U16At(record + 4);
        // LastProps starts at -2, which no 16-bit value equals, so the first record reports a
        // change and the block gets filled.
        changed = props != pages.LastProps;
        pages.LastProps = props;
        if (!changed) return true;
        // The stored bytes replace just the front of the defaults. A character record with 3
        // stored bytes sets bytes 0 to 2 and leaves 3 to 5 at their defaults; offset 0xFFFF means
        // defaults throughout.
        std::memcpy(block, defaults, static_cast<std::size_t>(blockSize));
        const Integer at = 4 + props;
        if (props != 0xFFFF && at < PageSize - 1) {
            // The stored bytes stay inside their page and the block.
            const Integer length = std::min({Integer(bytes_.U8At(page + at)), PageSize - 1 - at - 1, blockSize});
            if (length > 0 && bytes_.Has(page + at + 1, length))
                std::memcpy(block, bytes_.DataAt(page + at + 1), static_cast<std::size_t>(length));
        }
        return true;
    }
}

void TWriReader::MakeCharFormat() {
    charFormat_ = DefaultCharFormat;
    const Byte* b = charProps_;
    charFormat_[csBold] = b[1] & 1;
    charFormat_[csItalic] = (b[1] >> 1) & 1;
    // The font number is split: six low bits in byte 1 above bold and italic, three high bits in
    // byte 4. With b[1] = 13 and b[4] = 1 the text is bold in font 3 + 64 = 67. A number beyond
    // fonts_, which is empty for the older layout, keeps the default font.
    const Integer font = (b[1] >> 2) + (b[4] & 7) * 64;
    if (font < static_cast<Integer>(fonts_.size())) charFormat_[csFont] = fonts_[std::size_t(font)];
    if (b[2] != 0) charFormat_[csSize] = b[2];
    charFormat_[csUnderline] = b[3] & 1;
    // The byte is signed: 6 gives superscript (1), while 250 reads as -6 and gives subscript (2).
    const signed char offset = static_cast<signed char>(b[5]);
    charFormat_[csScript] = offset > 0 ? 1 : offset < 0 ? 2 : 0;
}

void TWriReader::MakeParFormat() {
    parFormat_ = DefaultParFormat;
    const Byte* b = paraProps_;
    TByteReader props(paraProps_, ParaPropsSize);
    parFormat_[psAlignment] = b[1] & 3;
    parFormat_[psRightIndent] = props.S16At(4);
    parFormat_[psLeftIndent] = props.S16At(6);
    parFormat_[psFirstIndent] = props.S16At(8);
    const Integer spacing = static_cast<Integer>(props.U16At(10));
    if (spacing > 0) parFormat_[psLineSpacing] = spacing;
    // These two flags steer SkipSpecialParagraphs, so they must belong to the paragraph run that
    // covers pos_.
    headerFooterPara_ = (b[16] & 0x06) != 0;
    picturePara_ = (b[16] & 0x10) != 0;
    TTabTable& tabs = context_.ReadTabs;
    tabs.Clear();
    // Up to 14 stops of 4 bytes start at offset 22; the last takes bytes 74 to 77 and so just fits
    // the block. A zero position ends the list.
    for (int k = 0; k < 14; ++k) {
        const Integer position = static_cast<Integer>(props.U16At(22 + 4 * k));
        if (position == 0) break;
        tabs.AddTab(MakeTabStop(position, (b[24 + 4 * k] & 7) != 0 ? tkDecimal : tkLeft, 0));
    }
    if (tabs.Count() > 0 && TabManager) {
        tabs.Sort();
        parFormat_[psTabTable] = TabManager->GetTableIndex(tabs);
    }
}

void TWriReader::NextParaRun() {
    bool changed = false;
    if (!NextRun(paraPages_, paraLimit_, paraProps_, ParaPropsSize, DefaultParaProps(), changed)) {
        // With no record left, the last run's format and flags stay in force up to the text end.
        paraLimit_ = textEnd_;
        return;
    }
    if (changed) MakeParFormat();
}

void TWriReader::NextCharRun() {
    bool changed = false;
    if (!NextRun(charPages_, charLimit_, charProps_, CharPropsSize, DefaultCharProps, changed)) {
        charLimit_ = textEnd_;
        return;
    }
    if (changed) MakeCharFormat();
}

// A limit is the offset just past its run: with pos_ at 300, a run ending at 300 is over and the
// next is taken.
void TWriReader::AdvanceParaRuns() {
    // Each call takes a record or, with none left, ends the runs at the
    // text end, so this always ends.
    while (paraLimit_ <= pos_ && paraLimit_ < textEnd_) NextParaRun();
}

void TWriReader::ApplyCharRuns() {
    if (charLimit_ > pos_ || charLimit_ >= textEnd_) return;
    while (charLimit_ <= pos_ && charLimit_ < textEnd_) NextCharRun();
    // Writes every slot, defaults too, since the earlier run may have set something, such as bold,
    // that now has to be switched off.
    AppendCharAttributes(false);
}

void TWriReader::AppendCharAttributes(bool changedOnly) {
    TMemory& content = context_.CurPar->Content;
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        if (!changedOnly || charFormat_[slot] != DefaultCharFormat[slot])
            AppendContentTag(content, static_cast<Word>(slot), static_cast<LongWord>(charFormat_[slot]));
}

// Passes over header, footer and picture paragraphs that follow one another. A picture becomes a
// shape in the current paragraph; one inside a header or footer is dropped with it.
void TWriReader::SkipSpecialParagraphs() {
    while (pos_ < textEnd_ && (headerFooterPara_ || picturePara_)) {
        // Going on by at least one byte makes the loop end even if the run's limit is not beyond
        // pos_.
        const Int64 end = std::min(std::max(paraLimit_, pos_ + 1), textEnd_);
        if (picturePara_ && !headerFooterPara_) InsertPicture(pos_, end);
        pos_ = end;
        AdvanceParaRuns();
        ApplyCharRuns();
    }
}

void TWriReader::InsertPicture(Int64 start, Int64 end) {
    if (start + PictureHeaderSize > end) return;
    const Word mappingMode = bytes_.U16At(start);
    if (mappingMode == 227 || mappingMode == 228) return;
    const Int64 data = start + PictureHeaderSize;
    // The stored size is cut to what the paragraph holds behind the picture header.
    const Int64 size = std::min<Int64>(bytes_.U32At(start + 32), end - data);
    if (size <= 0) return;
    TDoc& doc = context_.Doc;
    auto shape = std::make_unique<TShape>(&doc);
    TShapeProps& props = *shape->Props;
    props.Width = bytes_.U16At(start + 10);
    props.Height = bytes_.U16At(start + 12);
    // Scales are stored in tenths: 1500 gives 150. A value below 10 divides to 0 and is replaced
    // by 100.
    const Integer scaleX = bytes_.U16At(start + 36) / 10;
    const Integer scaleY = bytes_.U16At(start + 38) / 10;
    props.ScaleX = scaleX > 0 ? scaleX : 100;
    props.ScaleY = scaleY > 0 ? scaleY : 100;
    TDocGraphic& graphic = *shape->Graphic;
    graphic.Kind = dgMetafile;
    graphic.IsWinMetafile = true;
    graphic.MapMode = mappingMode & 15;
    graphic.ExtX = static_cast<std::int16_t>(bytes_.U16At(start + 2));
    graphic.ExtY = static_cast<std::int16_t>(bytes_.U16At(start + 4));
    graphic.SetSource(AnsiString(), bytes_.DataAt(data), static_cast<Integer>(size));
    Integer top = 0;
    // Puts the picture above the shapes already there: with orders 1 and 4 present it gets 5, and
    // the first shape gets 1.
    for (Integer i = 0; i < doc.Shapes.Count(); ++i) top = std::max(top, doc.Shapes[i]->Props->ZOrder);
    props.ZOrder = top + 1;
    // The plain pointer is taken before the shape moves into doc.Shapes, which then owns it. The
    // tag in the paragraph refers to the shape by its handle in doc.Objects.
    TShape* raw = shape.get();
    const Cardinal handle = doc.Objects.Add(raw);
    doc.Shapes.Add(std::move(shape));
    AppendContentTag(context_.CurPar->Content, tcShape, handle);
    // Content and Codes are kept in step: what stands for a character goes into both, while format
    // tags go into Content alone.
    context_.CurPar->Codes.AppendByte(ccShape);
}

void TWriReader::EndParagraph() {
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.AppendByte(ccParEnd);
    // Must happen before AdvanceParaRuns replaces parFormat_ with the format of the next
    // paragraph.
    par->Format = parFormat_;
    context_.AppendPar(parFormat_);
}

void TWriReader::ReadText() {
    // Both kinds of run are needed before any text: the first paragraph run sets the flags
    // SkipSpecialParagraphs tests, the first character run the format that AppendCharAttributes
    // writes.
    NextParaRun();
    NextCharRun();
    AdvanceParaRuns();
    context_.CurPar = context_.Doc.Par(context_.Doc.ParCount() - 1);
    pos_ = PageSize;
    SkipSpecialParagraphs();
    AppendCharAttributes(true);
    while (pos_ < textEnd_) {
        const Byte c = file_[std::size_t(pos_)];
        TPar* par = context_.CurPar;
        if (c == 9 || c == 12) {
            const Byte code = c == 9 ? ccTab : ccPageBreak;
            AppendContentTag(par->Content, tcSpecialChar, code);
            par->Codes.AppendByte(code);
            ++pos_;
        } else if (c == 13) {
            EndParagraph();
            ++pos_;
            // A line feed right after the carriage return belongs to the same paragraph end.
            if (pos_ < textEnd_ && file_[std::size_t(pos_)] == 10) ++pos_;
            AdvanceParaRuns();
            SkipSpecialParagraphs();
            AppendCharAttributes(true);
            context_.ShowProgress();
        } else if (c < 32) {
            ++pos_;
        } else {
            // Copies a stretch of text at once, but not past the character run, so that new
            // attributes land exactly between two characters. Taking at least 1 byte keeps the
            // loop moving when CountPlainBytes counts none.
            const Int64 runEnd = std::min(std::max(charLimit_, pos_ + 1), textEnd_);
            const Integer n = std::max<Integer>(
                1, CountPlainBytes(file_.data() + pos_, static_cast<Integer>(runEnd - pos_)));
            par->Content.AppendData(file_.data() + pos_, n);
            par->Codes.AppendData(file_.data() + pos_, n);
            pos_ += n;
        }
        ApplyCharRuns();
    }
    // The last paragraph gets its format here, as EndParagraph runs only at a carriage return.
    context_.CurPar->Format = parFormat_;
}
