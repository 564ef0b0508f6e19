// The plain-text reader.

#include "formats/import/TextReader.h"

#include <array>
#include <new>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/text/Locale.h"

namespace {

constexpr std::array<Byte, 256> MakeTextCharTable() {
    std::array<Byte, 256> table{};
    table[9] = ccTab;
    table[11] = ccLineBreak;
    table[12] = ccPageBreak;
    table[15] = ccColumnBreak;
    table[16] = ccNoBreakHyphen;
    table[31] = ccOptionalHyphen;
    table[150] = ccEnDash;
    table[151] = ccEmDash;
    table[160] = ccNoBreakSpace;
    return table;
}

constexpr std::array<Byte, 256> TextCharTable = MakeTextCharTable();

constexpr Integer ChunkSize = 65536;
// Fewer bytes than this left in the buffer fetch the next chunk first.
constexpr Integer LookAhead = 32;

class TTextReaderImpl {
public:
    TTextReaderImpl(TDoc& doc, TStream& input, const TTextReadOptions& options)
        : doc_(doc), input_(input), options_(options) {}

    void Read();

private:
    void PrepareFormats();
    void StartParagraph(TPar& par);
    void EndParagraph();
    void Refill();
    Word UnitAt(Integer pos) const;
    Integer PlainRun() const;

    TDoc& doc_;
    TStream& input_;
    const TTextReadOptions& options_;
    TMemory prefix_;
    TParFormat parFormat_ = DefaultParFormat;
    TPar* cur_ = nullptr;
    std::vector<Byte> buffer_ = std::vector<Byte>(std::size_t(ChunkSize + LookAhead));
    Integer readPos_ = 0;
    Integer fill_ = 0;
    bool inputEnded_ = false;
};

void TTextReaderImpl::PrepareFormats() {
    const TDoc* formatDoc = options_.FormatDoc;
    if (formatDoc == nullptr) return;
    TCharFormat format{};
    formatDoc->GetCharFormatAtPos(0, 0, format);
    if (FontManager != nullptr && format[csFont] >= 0) {
        format[csFont] = FontManager->GetFontIndexForCharset(format[csFont], GetLangCharset(GetUserDefaultLangID(), true));
    }
    const Integer language = formatDoc->DefaultFormat[csLanguage];
    const bool hasLanguage = language > 0;
    if (hasLanguage) {
        format[csLanguage] = language;
        doc_.DefaultFormat[csLanguage] = language;
    }
    for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
        if (slot == csLanguage && !hasLanguage) continue;
        if (format[slot] != DefaultCharFormat[slot]) AppendContentTag(prefix_, Word(slot), LongWord(format[slot]));
    }
    parFormat_ = formatDoc->Pars[0]->Format;
}

void TTextReaderImpl::StartParagraph(TPar& par) {
    par.Content.SetSize(0);
    par.Codes.SetSize(0);
    par.Content.AppendData(prefix_.Data(), prefix_.Size());
    par.Format = parFormat_;
    par.ResetLines();
}

void TTextReaderImpl::EndParagraph() {
    AppendContentTag(cur_->Content, tcSpecialChar, ccParEnd);
    cur_->Codes.AppendByte(ccParEnd);
    cur_->ResetLines();
    TPar* next = AcquirePar(&doc_);
    const Integer index = doc_.StoryCounts[stMain];
    doc_.Pars.Insert(index, next);
    ++doc_.StoryCounts[stMain];
    doc_.RenumberParsFrom(index);
    cur_ = next;
    StartParagraph(*cur_);
}

void TTextReaderImpl::Refill() {
    if (inputEnded_) return;
    const Integer left = fill_ - readPos_;
    std::copy(buffer_.begin() + readPos_, buffer_.begin() + fill_, buffer_.begin());
    readPos_ = 0;
    fill_ = left;
    while (fill_ < ChunkSize) {
        const Integer got = input_.Read(buffer_.data() + fill_, ChunkSize - fill_);
        if (got <= 0) {
            inputEnded_ = true;
            break;
        }
        fill_ += got;
    }
}

Word TTextReaderImpl::UnitAt(Integer pos) const {
    if (!options_.Utf16) return buffer_[std::size_t(pos)];
    return Word(buffer_[std::size_t(pos)] | (buffer_[std::size_t(pos) + 1] << 8));
}

Integer TTextReaderImpl::PlainRun() const {
    Integer end = readPos_;
    while (end < fill_) {
        const Byte b = buffer_[std::size_t(end)];
        if (b < 32 || TextCharTable[b] != 0) break;
        ++end;
    }
    return end - readPos_;
}

void TTextReaderImpl::Read() {
    PrepareFormats();
    cur_ = doc_.Pars[doc_.StoryCounts[stMain] - 1];
    StartParagraph(*cur_);
    const Integer step = options_.Utf16 ? 2 : 1;
    Refill();
    // A trailing odd byte of UTF-16 input is no unit.
    while (readPos_ + step <= fill_) {
        const Word unit = UnitAt(readPos_);
        if (unit == 13 || unit == 10) {
            EndParagraph();
            readPos_ += step;
            if (readPos_ + step > fill_) Refill();
            if (readPos_ + step <= fill_) {
                const Word next = UnitAt(readPos_);
                if (next == 13 || next == 10) readPos_ += step;
            }
        } else if (unit == 0) {
            break;
        } else if (unit <= 255 && TextCharTable[unit] != 0) {
            AppendContentTag(cur_->Content, tcSpecialChar, TextCharTable[unit]);
            cur_->Codes.AppendByte(TextCharTable[unit]);
            readPos_ += step;
        } else if (unit < 32) {
            readPos_ += step;
        } else if (options_.Utf16) {
            AppendContentTag(cur_->Content, tcWideChar, unit);
            cur_->Codes.AppendByte(ccWideChar);
            readPos_ += step;
        } else {
            const Integer run = PlainRun();
            cur_->Content.AppendData(buffer_.data() + readPos_, run);
            cur_->Codes.AppendData(buffer_.data() + readPos_, run);
            readPos_ += run;
        }
        if (fill_ - readPos_ < LookAhead) Refill();
    }
    cur_->ResetLines();
    doc_.SetFlag(sfSectionRangesStale, true);
}

}  // namespace

Byte TextCharCode(Byte input) {
    return TextCharTable[input];
}

bool ReadText(TDoc& doc, TStream& input, const TTextReadOptions& options) {
    if (options.SkipText) return true;
    try {
        TTextReaderImpl(doc, input, options).Read();
        return true;
    } catch (const Exception&) {
    } catch (const std::bad_alloc&) {
    }
    if (!options.FileName.empty()) ShowErrorMessage(Format("Error opening document \"%s\".", options.FileName));
    return false;
}
