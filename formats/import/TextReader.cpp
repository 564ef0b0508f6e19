// The plain-text reader.

#include "formats/import/TextReader.h"

#include <algorithm>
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
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

// Reads plain text into the main story of a document, one paragraph for each line. The input is
// first scanned to choose between UTF-8 and 8-bit text, unless the caller says it is UTF-16, and
// is then read through a buffer that is topped up before it runs low. Each character goes to the
// current paragraph twice: as content, which may be a tag, and as a one-byte code. The formats of
// an optional format document must be prepared before the first paragraph starts, since each
// paragraph begins with a copy of them.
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

// Zero means that the byte has no model character and is either text or dropped; 150, for example,
// gives ccEnDash.
constexpr std::array<Byte, 256> TextCharTable = MakeTextCharTable();

constexpr Integer ChunkSize = 65536;

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// starts none.
Integer Utf8SequenceLength(Byte lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and bytes from 0xF5 up would lie beyond the
    // last Unicode character.
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xF0 && lead < 0xF5) return 4;
    return 0;
}

// The end of bytes[0 .. count) without a sequence its last bytes begin but
// do not complete.
std::size_t WholeSequencesEnd(const Byte* bytes, std::size_t count) {
    // Steps back over continuation bytes to the last lead byte. With E2 82 at the end, the lead is
    // 2 back but needs 3 bytes, so both are cut off; with E2 82 AC the sequence is complete and
    // the whole count is returned.
    for (std::size_t back = 1; back <= 3 && back <= count; ++back) {
        const Byte b = bytes[count - back];
        if ((b & 0xC0) == 0x80) continue;
        return Utf8SequenceLength(b) > Integer(back) ? count - back : count;
    }
    return count;
}
// Fewer bytes than this left in the buffer fetch the next chunk first.
constexpr Integer LookAhead = 32;

// The unread bytes are those from readPos_ up to fill_; both restart from the front of the buffer
// at each refill.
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
    bool IsUtf8Input();
    void AppendUtf8Character();
    void AppendWideCharacter(WideChar c);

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
    bool utf8_ = false;
};

void TTextReaderImpl::PrepareFormats() {
    const TDoc* formatDoc = options_.FormatDoc;
    if (formatDoc == nullptr) return;
    TCharFormat format{};
    formatDoc->GetCharFormatAtPos(0, 0, format);
    // The font is exchanged for one that fits the character set of the user's language, as the
    // text may not be in the template's.
    if (FontManager != nullptr && format[csFont] >= 0) {
        format[csFont] = FontManager->GetFontIndexForCharset(format[csFont], GetLangCharset(GetUserDefaultLangID(), true));
    }
    const Integer language = formatDoc->DefaultFormat[csLanguage];
    const bool hasLanguage = language > 0;
    if (hasLanguage) {
        format[csLanguage] = language;
        doc_.DefaultFormat[csLanguage] = language;
    }
    // Only slots that differ from the defaults become tags, and these tags open each paragraph.
    // The language is left out when the format document states none.
    for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
        if (slot == csLanguage && !hasLanguage) continue;
        if (format[slot] != DefaultCharFormat[slot]) AppendContentTag(prefix_, Word(slot), LongWord(format[slot]));
    }
    parFormat_ = formatDoc->Pars[0]->Format;
}

// Whatever the paragraph held before is discarded.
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
    // The main story's count is also the index just after its last paragraph, so the new one goes
    // in before the paragraphs of other stories, which are then renumbered.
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
    // Unread bytes move to the front, so a character cut by the buffer's end becomes whole again.
    // With readPos_ 65516 and fill_ 65536, 20 bytes move and reading goes on behind them.
    std::copy(buffer_.begin() + readPos_, buffer_.begin() + fill_, buffer_.begin());
    readPos_ = 0;
    fill_ = left;
    // A stream may return less than was asked for, so only a read of nothing counts as the end.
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
    // The low byte comes first: 41 00 gives 0x0041. The caller makes sure that the second byte is
    // within the filled part.
    return Word(buffer_[std::size_t(pos)] | (buffer_[std::size_t(pos) + 1] << 8));
}

Integer TTextReaderImpl::PlainRun() const {
    Integer end = readPos_;
    while (end < fill_) {
        const Byte b = buffer_[std::size_t(end)];
        // Stops at the bytes that Read treats in its other branches. Read has already ruled these
        // out for the first byte, so a run is at least one byte long and the loop advances.
        if (b < 32 || TextCharTable[b] != 0 || (utf8_ && b >= 0x80)) break;
        ++end;
    }
    return end - readPos_;
}

// The input is UTF-8 when it starts with the UTF-8 byte-order mark, or when
// all of it is well-formed UTF-8 and holds at least one character beyond
// ASCII (text of the Windows code pages beyond ASCII is hardly ever valid
// UTF-8). The whole stream is scanned once; the reading starts after the
// byte-order mark.
bool TTextReaderImpl::IsUtf8Input() {
    const Int64 start = input_.Position();
    // Up to 3 bytes of an unfinished sequence are carried in front of the next chunk.
    std::vector<Byte> chunk(std::size_t(ChunkSize) + 3);
    std::size_t carried = 0;
    bool multiByte = false;
    bool sound = true;
    for (bool first = true;; first = false) {
        const Integer got = input_.Read(chunk.data() + carried, ChunkSize);
        const std::size_t count = carried + std::size_t(std::max<Integer>(got, 0));
        if (first && count >= 3 && chunk[0] == 0xEF && chunk[1] == 0xBB && chunk[2] == 0xBF) {
            input_.SetPosition(start + 3);
            return true;
        }
        // A sequence cut by the chunk's end is checked with the next chunk.
        const std::size_t whole = got > 0 ? WholeSequencesEnd(chunk.data(), count) : count;
        WideString decoded;
        sound = qrv::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(chunk.data()), whole), decoded, 0);
        multiByte = multiByte || std::any_of(chunk.begin(), chunk.begin() + std::ptrdiff_t(whole), [](Byte b) { return b >= 0x80; });
        if (!sound || got <= 0) break;
        carried = count - whole;
        std::copy(chunk.begin() + std::ptrdiff_t(whole), chunk.begin() + std::ptrdiff_t(count), chunk.begin());
    }
    // The scan has used up the stream, so it goes back to where it started.
    input_.SetPosition(start);
    // Pure ASCII gives false, which does no harm because it reads the same as 8-bit text.
    return sound && multiByte;
}

// One UTF-8 sequence at the read position. A sequence that is not sound
// (the file changed since it was checked) gives its first byte as 8-bit
// text.
void TTextReaderImpl::AppendUtf8Character() {
    const std::size_t at = std::size_t(readPos_);
    const Integer length = Utf8SequenceLength(buffer_[at]);
    WideString decoded;
    // Read refills early, so a sequence can run past the filled part only at the very end of the
    // input.
    if (length == 0 || readPos_ + length > fill_ ||
        !qrv::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(buffer_.data() + at), std::size_t(length)), decoded, 0)) {
        cur_->Content.AppendByte(buffer_[at]);
        cur_->Codes.AppendByte(buffer_[at]);
        ++readPos_;
        return;
    }
    readPos_ += length;
    // A character beyond U+FFFF decodes to two UTF-16 units, which are appended one after the
    // other.
    for (WideChar c : decoded) AppendWideCharacter(c);
}

// A character beyond ASCII: a model character where it has one, its byte
// where the system code page holds it (as 8-bit text of that code page
// reads), else a UTF-16 character.
void TTextReaderImpl::AppendWideCharacter(WideChar c) {
    // 255 means that the model has no character of its own for this one.
    if (const Byte code = GetSpecialCharCode(c); code != 255) {
        AppendContentTag(cur_->Content, tcSpecialChar, code);
        cur_->Codes.AppendByte(code);
        return;
    }
    const AnsiString byte = qrv::FromWide(std::u16string_view(&c, 1), CP_ACP);
    // The byte must convert back to the same character, since the code page may have put a similar
    // one or a question mark in its place. Bytes with a table entry are refused too, as they would
    // stand for a model character. On code page 1252, U+00E9 passes as the byte E9.
    if (byte.size() == 1 && Byte(byte[0]) >= 0x80 && TextCharTable[Byte(byte[0])] == 0 &&
        qrv::ToWide(byte, CP_ACP) == WideString(1, c)) {
        cur_->Content.AppendByte(Byte(byte[0]));
        cur_->Codes.AppendByte(Byte(byte[0]));
        return;
    }
    AppendContentTag(cur_->Content, tcWideChar, c);
    cur_->Codes.AppendByte(ccWideChar);
}

void TTextReaderImpl::Read() {
    PrepareFormats();
    utf8_ = !options_.Utf16 && IsUtf8Input();
    // Reading starts in the last paragraph of the main story, so the document must already have
    // one.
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
            // A line end of CR and LF may be split by the buffer's end; refilling first keeps it
            // from ending two paragraphs.
            if (readPos_ + step > fill_) Refill();
            if (readPos_ + step <= fill_) {
                const Word next = UnitAt(readPos_);
                if (next == 13 || next == 10) readPos_ += step;
            }
        } else if (unit == 0) {
            // A zero unit ends the text, even if more input follows.
            break;
        } else if (utf8_ && unit >= 0x80) {
            AppendUtf8Character();
        } else if (unit <= 255 && TextCharTable[unit] != 0) {
            AppendContentTag(cur_->Content, tcSpecialChar, TextCharTable[unit]);
            cur_->Codes.AppendByte(TextCharTable[unit]);
            readPos_ += step;
        } else if (unit < 32) {
            // Other control characters, such as 7, are dropped.
            readPos_ += step;
        } else if (options_.Utf16) {
            AppendContentTag(cur_->Content, tcWideChar, unit);
            cur_->Codes.AppendByte(ccWideChar);
            readPos_ += step;
        } else {
            // Ordinary 8-bit text is copied in whole runs, with the bytes serving as both content
            // and codes.
            const Integer run = PlainRun();
            cur_->Content.AppendData(buffer_.data() + readPos_, run);
            cur_->Codes.AppendData(buffer_.data() + readPos_, run);
            readPos_ += run;
        }
        if (fill_ - readPos_ < LookAhead) Refill();
    }
    // The last paragraph gets no paragraph mark here.
    cur_->ResetLines();
    doc_.SetFlag(sfSectionRangesStale, true);
}

}  // namespace

Byte TextCharCode(Byte input) {
    return TextCharTable[input];
}

bool ReadText(TDoc& doc, TStream& input, const TTextReadOptions& options) {
    // Skipping the text counts as success and leaves the document as it was.
    if (options.SkipText) return true;
    try {
        TTextReaderImpl(doc, input, options).Read();
        return true;
    } catch (const Exception&) {
    } catch (const std::bad_alloc&) {
    }
    // Text from memory has no file name, so its failure is reported only by the result.
    if (!options.FileName.empty()) ShowErrorMessage(Format("Error opening document \"%s\".", options.FileName));
    return false;
}
