// The RTF reader: the scanner, groups, text, stories and the destinations
// closed (the control words are in RtfReaderWords.cpp).

#include "formats/import/rtf/RtfReader.h"

#include <algorithm>
#include <cstring>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/HorizontalLine.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "formats/export/rtf/RTF.h"
#include "formats/import/FieldImport.h"
#include "formats/import/ImportHelpers.h"
#include "formats/export/encryption/Encrypt.h"
#include "formats/import/LoadContext.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "formats/import/rtf/RtfWords.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/OptionCatalogue.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "foundation/tables/FileFormats.h"
#include "pictures/JPEG.h"
#include "pictures/PNG.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/text/CharSets.h"

namespace {

// Bytes of the input kept unread before a token is looked at, so that a
// control word, a parameter or a \'hh sequence is seen whole.
constexpr Integer RefillMargin = 32;
// Letters kept of a control word; longer words are consumed and unknown.
constexpr Integer MaxWordLetters = 32;
// The character set Mac files give Japanese fonts (\fcharset78): Shift JIS,
// read as code page 932.
constexpr Integer MacJapaneseCharset = 78;
// Field type code that asks for the type of the instruction's first word.
constexpr Byte AskFieldType = 255;

bool IsLetter(Byte b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
bool IsDigit(Byte b) { return b >= '0' && b <= '9'; }
Integer HexValue(Byte b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return -1;
}

AnsiString Trimmed(const AnsiString& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && static_cast<Byte>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<Byte>(text[last - 1]) <= ' ') --last;
    return text.substr(first, last - first);
}

WideString TrimmedWide(const WideString& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && text[first] <= u' ') ++first;
    while (last > first && text[last - 1] <= u' ') --last;
    return text.substr(first, last - first);
}

bool SameTextIgnoringCase(const AnsiString& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

TRtfReader::TRtfReader(TLoadContext& context) : context_(context), doc_(context.Doc) {}

TRtfReader::~TRtfReader() {
    for (TFrame& frame : frames_)
        for (TPar* par : frame.Pars) ReleasePar(par);
}

bool TRtfReader::Read() {
    try {
        Run();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
    } catch (const std::bad_alloc&) {
    }
    if (context_.Options.Source == dsFile) context_.ReportOpeningError();
    return false;
}

// --- Scanner ---------------------------------------------------------------------------

inline void TRtfReader::Refill() {
    TLoadInput& in = context_.Input;
    if (!in.AtInputEnd && in.Available() < RefillMargin) in.ReadNextChunk();
}

inline Byte TRtfReader::Peek(Integer ahead) const { return context_.Input.Peek(ahead); }

void TRtfReader::Run() {
    TLoadInput& in = context_.Input;
    if (context_.Options.Format == fiEncrypted) in.ReadPos = std::min<Integer>(EncryptedHeaderSize, in.BufferFill);
    TGroup base;
    base.Char = DefaultCharFormat;
    base.Par = DefaultParFormat;
    groups_.reserve(64);
    groups_.push_back(base);
    emitted_ = DefaultCharFormat;
    defaultFont_ = DefaultCharFormat[csFont];
    charPatternColor_ = AutoColor;
    section_ = doc_.Sections.Get(doc_.Sections.Count() - 1);
    doc_.Sections.Get(0)->PageParams.NoEndnotes = 1;
    row_ = std::make_unique<TTableRow>();
    MakeDefaultRowRecord(0, row_->Record);
    // A row read keeps the edges its cells give unless the file makes it a
    // share of the width.
    row_->Record.PreferredWidth = 0;
    InitCellRecord(cell_);
    doc_.Props.CreationTime = doc_.Props.ModificationTime = doc_.Props.PrintTime = 0;
    bool opened = false;
    while (!done_) {
        Refill();
        if (in.ReadPos >= in.BufferFill) break;
        const Byte b = in.Buffer[in.ReadPos];
        if (b == '{') {
            OpenGroup();
            opened = true;
            continue;
        }
        if (b == '}') {
            ++in.ReadPos;
            if (groups_.size() > 1) CloseGroup();
            if (opened && groups_.size() == 1) done_ = true;
            continue;
        }
        if (b == '\\') {
            Backslash();
            continue;
        }
        top().AtStart = false;
        if (b < 32 || b == 0x96 || b == 0x97 || b == 0xA0) {
            ++in.ReadPos;
            if (b == '\r' || b == '\n' || (b < 32 && b != '\t')) continue;
            if (top().SkipText) continue;
            if (InBody()) AddSpecialChar(b);
            else if (Collecting()) Collect(&b, 1);
            continue;
        }
        PlainRun();
    }
    while (groups_.size() > 1) CloseGroup();
    FinishReading();
}

void TRtfReader::OpenGroup() {
    ++context_.Input.ReadPos;
    if (InBody()) CommitTabs(top().Par);
    TGroup group = top();
    group.Ignorable = false;
    group.AtStart = true;
    group.OwnsDest = false;
    if (group.Dest == dStylesheet) {
        group.Dest = group.Ends = dStyle;
        group.OwnsDest = true;
        style_ = std::make_unique<TReadStyle>();
        style_->Style = std::make_unique<TStyle>(doc_.Styles.get());
        style_->Style->CharFormat = UndefinedCharFormat;
        style_->Style->ParFormat = UndefinedParFormat;
        text8_.clear();
        context_.ReadTabs.Clear();
    } else if (group.Dest == dFontTable && top().OwnsDest) {
        // An entry of the table starts; groups inside an entry (\panose,
        // \falt) leave the entry being read alone.
        fontNumber_ = -1;
        fontCharset_ = 0;
        fontFamily_ = 0;
        text8_.clear();
    }
    groups_.push_back(group);
}

void TRtfReader::CloseGroup() {
    const TGroup closing = groups_.back();
    if (groups_.size() == 2 && closing.Dest == dBody) {
        CommitTabs(groups_.back().Par);
        context_.CurPar->Format = groups_.back().Par;
        finalParSet_ = true;
    }
    groups_.pop_back();
    if (closing.OwnsDest) EndDestination(closing);
    else if (closing.Dest == dFontTable && top().OwnsDest && top().Dest == dFontTable) EndFontEntry();
    if (reference_ != nullptr && static_cast<Integer>(groups_.size()) < referenceDepth_) SetReference(false);
    const TGroup& now = top();
    for (int slot = CharFormatSlotCount - 1; slot >= 0; --slot)
        if (closing.Char[slot] != now.Char[slot]) NoteSlot(slot);
}

// Passes over the rest of the current group, its closing brace included,
// and closes it. Backslashes step over the byte after them; \binN data is
// stepped over whole.
void TRtfReader::SkipGroupRest() {
    TLoadInput& in = context_.Input;
    groups_.back().Dest = dSkip;
    groups_.back().OwnsDest = false;
    Integer depth = 1;
    while (depth > 0) {
        Refill();
        if (in.ReadPos >= in.BufferFill) break;
        const Byte b = in.Buffer[in.ReadPos];
        if (b == '\\') {
            if (Peek(1) == 'b' && Peek(2) == 'i' && Peek(3) == 'n' && (IsDigit(Peek(4)) || Peek(4) == '-')) {
                in.ReadPos += 4;
                Int64 count = 0;
                bool negative = false;
                if (Peek() == '-') {
                    negative = true;
                    ++in.ReadPos;
                }
                while (IsDigit(Peek())) {
                    if (count < 0x7FFFFFFF) count = count * 10 + (Peek() - '0');
                    ++in.ReadPos;
                    Refill();
                }
                if (Peek() == ' ') ++in.ReadPos;
                if (!negative) SkipBinary(count);
                continue;
            }
            in.ReadPos = std::min(in.ReadPos + 2, in.BufferFill);
        } else if (b == '{') {
            ++depth;
            ++in.ReadPos;
        } else if (b == '}') {
            --depth;
            ++in.ReadPos;
        } else {
            ++in.ReadPos;
        }
    }
    // The base group stays: a destination word before any brace skips the
    // rest of the input.
    if (groups_.size() > 1) CloseGroup();
}

void TRtfReader::SkipBinary(Int64 count) {
    TLoadInput& in = context_.Input;
    while (count > 0) {
        Refill();
        const Integer available = in.BufferFill - in.ReadPos;
        if (available <= 0) break;
        const Integer step = static_cast<Integer>(std::min<Int64>(count, available));
        if (top().Dest == dPicture) hexData_.insert(hexData_.end(), in.Buffer + in.ReadPos, in.Buffer + in.ReadPos + step);
        in.ReadPos += step;
        count -= step;
        if (in.AtInputEnd && in.ReadPos >= in.BufferFill) break;
        if (!in.AtInputEnd && in.Available() == 0) in.ReadNextChunk();
    }
}

void TRtfReader::Backslash() {
    TLoadInput& in = context_.Input;
    const Byte next = Peek(1);
    if (IsLetter(next)) {
        ControlWord();
        return;
    }
    if (next == '*') {
        top().Ignorable = true;
        in.ReadPos += 2;
        return;
    }
    top().AtStart = false;
    if (next == '\'') {
        HexEscapes();
        return;
    }
    in.ReadPos = std::min(in.ReadPos + 2, in.BufferFill);
    const bool skip = top().SkipText;
    switch (next) {
        case '\\':
        case '{':
        case '}':
            if (skip) break;
            if (InBody()) StoreByte(next);
            else if (Collecting()) Collect(&next, 1);
            break;
        case '~':
            if (skip) break;
            if (InBody()) StoreSpecial(ccNoBreakSpace);
            else if (Collecting()) Collect(reinterpret_cast<const Byte*>(" "), 1);
            break;
        case '_':
            if (!skip && InBody()) StoreSpecial(ccNoBreakHyphen);
            break;
        case '-':
            if (!skip && InBody()) StoreSpecial(ccOptionalHyphen);
            break;
        case '\r':
        case '\n': DoWord(rw_par, 0, false); break;
        default: break;
    }
}

// Cuts the word at ReadPos (on its backslash) and runs it. Nearly every
// word lies whole within the buffer: it is cut there in one pass; a word
// that reaches the buffer's end before the input's is cut again across
// refills.
void TRtfReader::ControlWord() {
    TLoadInput& in = context_.Input;
    if (in.BufferFill - in.ReadPos < RefillMargin) Refill();
    const Byte* const end = in.Buffer + in.BufferFill;
    const Byte* q = in.Buffer + in.ReadPos + 1;
    // The letters are looked up where they stand in the buffer.
    const Byte* const letters = q;
    LongWord hash = RtfWordHashStart;
    while (q < end) {
        const Byte letter = *q | 0x20;
        if (static_cast<Byte>(letter - 'a') > 'z' - 'a') break;
        hash = RtfWordHashStep(hash, static_cast<char>(letter));
        ++q;
    }
    const auto count = static_cast<Integer>(q - letters);
    bool negative = false;
    if (q + 1 < end && *q == '-' && IsDigit(q[1])) {
        negative = true;
        ++q;
    }
    bool hasParam = false;
    Int64 value = 0;
    while (q < end && IsDigit(*q)) {
        hasParam = true;
        if (value <= 0xFFFFFFFFLL) value = value * 10 + (*q - '0');
        ++q;
    }
    // The byte after the word decides where it ends (a '-' before its
    // digits, the space it may take): it must be in the buffer.
    if (q + 1 >= end && !in.AtInputEnd) {
        ControlWordAcrossRefills();
        return;
    }
    if (q < end && *q == ' ') ++q;
    in.ReadPos = static_cast<Integer>(q - in.Buffer);
    if (negative) value = -value;
    RunControlWord(reinterpret_cast<const char*>(letters), count, hash, count > MaxWordLetters, value, hasParam);
}

// Cuts the word at ReadPos (on its backslash) whole, refilling as it goes,
// and runs it. The bytes are read straight from the buffer; a refill is
// due only where fewer than RefillMargin bytes are left.
void TRtfReader::ControlWordAcrossRefills() {
    TLoadInput& in = context_.Input;
    ++in.ReadPos;
    char letters[MaxWordLetters];
    Integer count = 0;
    bool tooLong = false;
    LongWord hash = RtfWordHashStart;
    for (;;) {
        if (in.BufferFill - in.ReadPos < RefillMargin) Refill();
        const Byte* p = in.Buffer + in.ReadPos;
        const Byte* const stop = in.Buffer + (in.AtInputEnd ? in.BufferFill : in.BufferFill - RefillMargin + 1);
        const Byte* q = p;
        while (q < stop && IsLetter(*q)) {
            if (count < MaxWordLetters) {
                const char letter = static_cast<char>(*q | 0x20);
                letters[count++] = letter;
                hash = RtfWordHashStep(hash, letter);
            } else {
                tooLong = true;
            }
            ++q;
        }
        in.ReadPos += static_cast<Integer>(q - p);
        if (q < stop || q == p || in.AtInputEnd) break;
    }
    Refill();
    bool negative = false;
    bool hasParam = false;
    Int64 value = 0;
    if (Peek() == '-' && IsDigit(Peek(1))) {
        negative = true;
        ++in.ReadPos;
    }
    for (;;) {
        if (in.BufferFill - in.ReadPos < RefillMargin) Refill();
        const Byte* p = in.Buffer + in.ReadPos;
        const Byte* const stop = in.Buffer + (in.AtInputEnd ? in.BufferFill : in.BufferFill - RefillMargin + 1);
        const Byte* q = p;
        while (q < stop && IsDigit(*q)) {
            hasParam = true;
            if (value <= 0xFFFFFFFFLL) value = value * 10 + (*q - '0');
            ++q;
        }
        in.ReadPos += static_cast<Integer>(q - p);
        if (q < stop || q == p || in.AtInputEnd) break;
    }
    Refill();
    if (Peek() == ' ') ++in.ReadPos;
    if (negative) value = -value;
    RunControlWord(letters, count, hash, tooLong, value, hasParam);
}

// Looks the cut word up and runs it: a destination when it opens its
// group, else its action.
void TRtfReader::RunControlWord(const char* letters, Integer count, LongWord hash, bool tooLong, Int64 value,
                                bool hasParam) {
    const TRtfWordInfo word = tooLong ? TRtfWordInfo{} : RtfReaderWordInfo(letters, count, hash);
    const Integer code = word.Code;
    const Integer param = BoundRead(value, word.Range.Low, word.Range.High);
    if (top().AtStart) {
        top().AtStart = false;
        const Integer handled = code >= 0 ? StartDestination(code) : 0;
        if (handled == 1) return;
        if (handled == 2 || word.Destination ||
            (top().Ignorable && !(code == rw_cs && top().Dest == dStyle))) {
            SkipGroupRest();
            return;
        }
    }
    if (code >= 0) DoWord(code, param, hasParam);
}

// A run of \'hh sequences, decoded and stored (or collected) as one piece
// of text; bytes below 32 are dropped from the body text.
void TRtfReader::HexEscapes() {
    TLoadInput& in = context_.Input;
    Byte run[256];
    Integer n = 0;
    const auto flush = [&] {
        if (n == 0) return;
        const TGroup& g = top();
        if (!g.SkipText) {
            if (g.Dest == dBody) {
                // In a double-byte code page 0x96, 0x97 and 0xA0 are bytes of
                // characters, not dashes and spaces.
                const bool doubleByte = DoubleByteCodePage() != 0;
                Integer start = 0;
                for (Integer i = 0; i < n; ++i) {
                    const Byte b = run[i];
                    const bool plain = b >= 32 && (doubleByte || (b != 0x96 && b != 0x97 && b != 0xA0));
                    if (plain) continue;
                    StoreBytes(run + start, i - start);
                    start = i + 1;
                    AddSpecialChar(b);
                }
                StoreBytes(run + start, n - start);
            } else if (Collecting()) {
                Collect(run, n);
            }
        }
        n = 0;
    };
    for (;;) {
        Refill();
        if (Peek() != '\\' || Peek(1) != '\'') break;
        const Integer high = HexValue(Peek(2));
        const Integer low = HexValue(Peek(3));
        if (high < 0) {
            in.ReadPos = std::min(in.ReadPos + 2, in.BufferFill);
            break;
        }
        if (low < 0) {
            run[n++] = static_cast<Byte>(high);
            in.ReadPos += 3;
        } else {
            run[n++] = static_cast<Byte>(high * 16 + low);
            in.ReadPos += 4;
        }
        if (n == static_cast<Integer>(sizeof run)) flush();
    }
    flush();
}

void TRtfReader::PlainRun() {
    TLoadInput& in = context_.Input;
    Integer n = CountPlainBytes(in.Buffer + in.ReadPos, in.BufferFill - in.ReadPos);
    if (n <= 0) n = 1;
    const Byte* bytes = in.Buffer + in.ReadPos;
    in.ReadPos += n;
    const TGroup& g = top();
    if (g.SkipText) return;
    if (g.Dest == dBody) {
        StoreBytes(bytes, n);
    } else if (g.Dest == dPicture) {
        for (Integer i = 0; i < n; ++i) {
            const Integer v = HexValue(bytes[i]);
            if (v < 0) continue;
            if (hexHalf_) {
                hexData_.push_back(static_cast<Byte>(hexHigh_ * 16 + v));
                hexHalf_ = false;
            } else {
                hexHigh_ = static_cast<Byte>(v);
                hexHalf_ = true;
            }
        }
    } else if (Collecting()) {
        Collect(bytes, n);
    }
}

// After \u: passes over up to UnicodeSkip fallback characters; control
// words and groups met there are passed over without counting.
void TRtfReader::SkipFallback() {
    TLoadInput& in = context_.Input;
    Integer count = top().UnicodeSkip;
    while (count > 0) {
        Refill();
        if (in.ReadPos >= in.BufferFill) return;
        const Byte b = Peek();
        if (b == '}') return;
        if (b == '{') {
            Integer depth = 0;
            while (in.ReadPos < in.BufferFill) {
                const Byte c = Peek();
                if (c == '\\') in.ReadPos = std::min(in.ReadPos + 2, in.BufferFill);
                else {
                    ++in.ReadPos;
                    if (c == '{') ++depth;
                    else if (c == '}' && --depth == 0) break;
                }
                Refill();
            }
            continue;
        }
        if (b == '\\') {
            const Byte next = Peek(1);
            if (next == '\'') {
                in.ReadPos = std::min(in.ReadPos + 4, in.BufferFill);
                --count;
            } else if (IsLetter(next)) {
                ++in.ReadPos;
                while (IsLetter(Peek())) {
                    ++in.ReadPos;
                    Refill();
                }
                if (Peek() == '-') ++in.ReadPos;
                while (IsDigit(Peek())) {
                    ++in.ReadPos;
                    Refill();
                }
                if (Peek() == ' ') ++in.ReadPos;
            } else {
                in.ReadPos = std::min(in.ReadPos + 2, in.BufferFill);
                --count;
            }
            continue;
        }
        ++in.ReadPos;
        if (b >= 32) --count;
    }
}

// --- Text --------------------------------------------------------------------------------

void TRtfReader::StoreBytes(const Byte* bytes, Integer count) {
    if (count <= 0) return;
    const Integer doubleByte = DoubleByteCodePage();
    if (doubleByte != 0) {
        StoreDoubleByteText(bytes, count, doubleByte);
        return;
    }
    if (flags_ & MacFlag) {
        macText_.resize(static_cast<std::size_t>(count));
        MacRomanToAnsi(reinterpret_cast<const char*>(bytes), macText_.data(), count);
        AppendBytes(reinterpret_cast<const Byte*>(macText_.data()), count);
        return;
    }
    AppendBytes(bytes, count);
}

void TRtfReader::StoreByte(Byte b) { StoreBytes(&b, 1); }

// Bytes of the current font's code page into the paragraph as they are.
void TRtfReader::AppendBytes(const Byte* bytes, Integer count) {
    leadByte_ = 0;
    FlushChar();
    TPar* par = context_.CurPar;
    par->Content.AppendData(bytes, count);
    par->Codes.AppendData(bytes, count);
}

// The double-byte code page the current font's character set reads in
// (Mac Japanese as its Windows form), else 0.
Integer TRtfReader::DoubleByteCodePage() const {
    const Integer charset = qrv::FontCharsetOfIndex(top().Char[csFont]);
    if (charset == MacJapaneseCharset) return 932;
    const int codePage = CharsetToCodePage(static_cast<int>(charset));
    return IsDoubleByteCodePage(static_cast<unsigned>(codePage)) ? codePage : 0;
}

// Text in a double-byte code page: a lead byte and the byte after it are
// one character, also where the trail byte comes in the next run (a hex
// escape followed by a plain letter); each character is stored as \uN's
// is. A lead byte that nothing follows is dropped.
void TRtfReader::StoreDoubleByteText(const Byte* bytes, Integer count, Integer codePage) {
    const auto store = [&](const char* pair, std::size_t length) {
        const WideString wide = qrv::ToWide(std::string_view(pair, length), static_cast<unsigned>(codePage));
        for (const WideChar ch : wide) StoreUnicode(ch);
    };
    for (Integer i = 0; i < count; ++i) {
        const Byte b = bytes[i];
        if (leadByte_ != 0) {
            const char pair[2] = {static_cast<char>(leadByte_), static_cast<char>(b)};
            leadByte_ = 0;
            store(pair, 2);
        } else if (IsDBCSLeadByteEx(static_cast<unsigned>(codePage), b)) {
            leadByte_ = b;
        } else if (b < 0x80) {
            StoreUnicode(b);
        } else {
            const char single = static_cast<char>(b);
            store(&single, 1);
        }
    }
}

void TRtfReader::StoreSpecial(Byte code) {
    leadByte_ = 0;
    FlushChar();
    AppendContentTag(context_.CurPar->Content, tcSpecialChar, code);
    context_.CurPar->Codes.AppendByte(code);
}

void TRtfReader::StoreWide(WideChar ch) {
    leadByte_ = 0;
    FlushChar();
    AppendContentTag(context_.CurPar->Content, tcWideChar, ch);
    context_.CurPar->Codes.AppendByte(ccWideChar);
}

bool TRtfReader::AddSpecialChar(Byte b) {
    switch (b) {
        case '\t': StoreSpecial(ccTab); return true;
        case 0x96: StoreSpecial(ccEnDash); return true;
        case 0x97: StoreSpecial(ccEmDash); return true;
        case 0xA0: StoreSpecial(ccNoBreakSpace); return true;
        default: return false;
    }
}

// The character of \uN: a byte of the single-byte code page that holds
// it, in the current font's face switched to that code page's character
// set (and back); a special character; else a UTF-16 character.
void TRtfReader::StoreUnicode(Integer value) {
    const auto ch = static_cast<WideChar>(value & 0xFFFF);
    if (ch < 128) {
        if (ch >= 32) {
            const auto b = static_cast<Byte>(ch);
            AppendBytes(&b, 1);
        } else if (ch == '\t') {
            StoreSpecial(ccTab);
        }
        return;
    }
    const Integer codePage = CodePageForWideChar(ch, NoCodePage);
    if (codePage == NoCodePage || FontManager == nullptr) {
        const Byte special = GetSpecialCharCode(ch);
        if (special != 255) StoreSpecial(special);
        else StoreWide(ch);
        return;
    }
    const AnsiString bytes = WideToAnsiCP(WideString(1, ch), static_cast<int>(codePage));
    if (bytes.size() != 1) {
        StoreWide(ch);
        return;
    }
    const auto b = static_cast<Byte>(bytes[0]);
    if (AddSpecialChar(b)) return;
    if (b < 32) return;
    TCharFormat& format = top().Char;
    const Integer font = format[csFont];
    const Integer charset = qrv::FontCharsetOfIndex(font);
    if (CharsetToCodePage(static_cast<int>(charset)) == codePage || charset == SYMBOL_CHARSET) {
        AppendBytes(&b, 1);
        return;
    }
    const Integer switched = FontManager->GetFontIndexForCharset(qrv::FontIdOfIndex(font), CodePageToCharset(static_cast<int>(codePage)));
    if (switched < 0) {
        StoreWide(ch);
        return;
    }
    format[csFont] = switched;
    NoteSlot(csFont);
    AppendBytes(&b, 1);
    top().Char[csFont] = font;
    NoteSlot(csFont);
}

// Attribute tags for the slots that changed since the last character:
// first in the order the words came, then any other difference.
void TRtfReader::FlushChar() {
    TCharFormat format = top().Char;
    if (format[csHighlight] == AutoColor) format[csHighlight] = top().ParShading;
    TMemory& content = context_.CurPar->Content;
    for (int i = 0; i < pendingCount_; ++i) {
        const int slot = pendingSlots_[i];
        if (format[slot] == emitted_[slot]) continue;
        AppendContentTag(content, static_cast<Word>(slot), static_cast<LongWord>(format[slot]));
        emitted_[slot] = format[slot];
    }
    pendingCount_ = 0;
    if (format == emitted_) return;
    for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
        if (format[slot] == emitted_[slot]) continue;
        AppendContentTag(content, static_cast<Word>(slot), static_cast<LongWord>(format[slot]));
        emitted_[slot] = format[slot];
    }
}

void TRtfReader::NoteSlot(int slot) {
    for (int i = 0; i < pendingCount_; ++i)
        if (pendingSlots_[i] == slot) return;
    if (pendingCount_ < CharFormatSlotCount) pendingSlots_[pendingCount_++] = slot;
}

bool TRtfReader::Collecting() const {
    switch (top().Dest) {
        case dFontTable:
        case dColorTable:
        case dStyle:
        case dKeyCode:
        case dInfoText:
        case dOrigName:
        case dOrigFormat:
        case dLevelText:
        case dFieldInst:
        case dBookmarkStart:
        case dBookmarkEnd:
        case dShapePropName:
        case dShapePropValue:
        case dOldNumberingText: return true;
        default: return false;
    }
}

Integer TRtfReader::CurrentCodePage() const {
    const Integer charset = qrv::FontCharsetOfIndex(top().Char[csFont]);
    if (charset == SYMBOL_CHARSET) return 1252;
    const int codePage = CharsetToCodePage(static_cast<int>(charset));
    return codePage > 0 ? codePage : 1252;
}

void TRtfReader::Collect(const Byte* bytes, Integer count) {
    const Byte dest = top().Dest;
    if (dest == dFontTable || dest == dColorTable) {
        for (Integer i = 0; i < count; ++i) {
            if (bytes[i] != ';') {
                if (dest == dFontTable) text8_ += static_cast<char>(bytes[i]);
                continue;
            }
            if (dest == dFontTable) EndFontEntry();
            else EndColorEntry();
        }
        return;
    }
    if (dest == dLevelText) {
        // Level texts hold the level numbers as bytes 0..8.
        for (Integer i = 0; i < count; ++i) {
            const Byte b = bytes[i];
            if (b < 128) textWide_ += static_cast<WideChar>(b);
            else textWide_ += AnsiToWideCP(AnsiString(1, static_cast<char>(b)), 1252);
        }
        return;
    }
    text8_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    const Integer codePage = CurrentCodePage();
    // The Windows code pages 1250 to 1258 read ASCII as itself: a run
    // without other bytes needs no conversion.
    const bool asciiAsItself =
        codePage >= 1250 && codePage <= 1258 && IsValidCodePage(static_cast<unsigned>(codePage));
    Integer start = 0;
    for (Integer i = 0; i <= count; ++i) {
        if (i < count && bytes[i] != 0) continue;
        if (i > start) {
            const Byte* const first = bytes + start;
            const Byte* const last = bytes + i;
            if (asciiAsItself && std::all_of(first, last, [](Byte b) { return b < 0x80; }))
                textWide_.append(first, last);
            else
                textWide_ += AnsiToWideCP(AnsiString(reinterpret_cast<const char*>(first), static_cast<std::size_t>(i - start)),
                                          static_cast<int>(codePage));
        }
        start = i + 1;
    }
}

void TRtfReader::CollectWide(WideChar ch) {
    text8_ += ch < 128 ? static_cast<char>(ch) : '?';
    textWide_ += ch;
}

// --- Paragraphs and stories ----------------------------------------------------------

void TRtfReader::CommitTabs(TParFormat& target) {
    TTabTable& tabs = context_.ReadTabs;
    if (tabs.Count() == 0) return;
    tabs.Sort();
    target[psTabTable] = TabManager != nullptr ? TabManager->GetTableIndex(tabs) : -1;
    tabs.Clear();
}

void TRtfReader::EndParagraph(Byte code, Word tag, Cardinal value) {
    TPar* par = context_.CurPar;
    leadByte_ = 0;
    // The mark takes the character format in force, as the text before it
    // does (an empty paragraph keeps its font and size).
    FlushChar();
    AppendContentTag(par->Content, tag, value);
    par->Codes.AppendByte(code);
    CommitTabs(top().Par);
    par->Format = top().Par;
    if (storyFrame_ >= 0) NewStoryPar();
    else context_.AppendPar(top().Par);
    emitted_ = DefaultCharFormat;
    pendingCount_ = 0;
}

TPar* TRtfReader::NewStoryPar() {
    TPar* par = AcquirePar(&doc_);
    par->Format = top().Par;
    frames_[static_cast<std::size_t>(storyFrame_)].Pars.push_back(par);
    context_.CurPar = par;
    emitted_ = DefaultCharFormat;
    pendingCount_ = 0;
    return par;
}

// Starts a note or header/footer story: its paragraphs are kept aside
// until the main text is complete; the object opens its first paragraph.
void TRtfReader::StartStory(TGroup& group, Byte kind) {
    TFrame frame;
    frame.SavedPar = context_.CurPar;
    frame.SavedEmitted = emitted_;
    frame.SavedStory = storyFrame_;
    frame.SavedOpen = std::move(context_.OpenObjects);
    context_.OpenObjects.clear();
    auto object = std::make_unique<TField>(kind, 0);
    frame.Object = doc_.AddField(std::move(object));
    frames_.push_back(std::move(frame));
    group.Frame = static_cast<Integer>(frames_.size()) - 1;
    storyFrame_ = group.Frame;
    NewStoryPar();
    AppendContentTag(context_.CurPar->Content, tcOpenObject, frames_.back().Object->Handle());
}

void TRtfReader::CloseStory(const TGroup& group) {
    TFrame& frame = frames_[static_cast<std::size_t>(group.Frame)];
    CloseOpenObjects(context_);
    TPar* last = context_.CurPar;
    if (last->Codes.Size() == 0 && frame.Pars.size() > 1) {
        // The story ended with a mark: the empty paragraph after it goes,
        // the object closes before that mark.
        TMemory& rest = last->Content;
        frame.Pars.pop_back();
        TPar* previous = frame.Pars.back();
        TMemory& content = previous->Content;
        TMemory tag;
        AppendContentTag(tag, tcCloseObject, frame.Object->Handle());
        const Integer at = std::max<Integer>(0, content.Size() - ContentTagSize);
        content.InsertData(tag.Data(), at, tag.Size());
        (void)rest;
        ReleasePar(last);
    } else {
        AppendContentTag(last->Content, tcCloseObject, frame.Object->Handle());
        AppendContentTag(last->Content, tcSpecialChar, ccParEnd);
        last->Codes.AppendByte(ccParEnd);
        CommitTabs(groups_.back().Par);
        last->Format = group.Par;
    }
    std::vector<TPar*>* target = &context_.HeaderFooterPars;
    if (frame.Object->Kind == fkNoteText) target = frame.Endnote ? &context_.EndnotePars : &context_.FootnotePars;
    target->insert(target->end(), frame.Pars.begin(), frame.Pars.end());
    frame.Pars.clear();
    context_.CurPar = frame.SavedPar;
    context_.OpenObjects = std::move(frame.SavedOpen);
    emitted_ = frame.SavedEmitted;
    pendingCount_ = 0;
    storyFrame_ = frame.SavedStory;
}

void TRtfReader::SetReference(bool on) {
    if (on) {
        if (reference_ != nullptr || storyFrame_ >= 0) return;
        FlushChar();
        auto made = std::make_unique<TField>(fkNoteReference, 0);
        made->Flags = ffAutoNumbered;
        reference_ = doc_.AddField(std::move(made));
        lastReference_ = reference_;
        referenceDepth_ = static_cast<Integer>(groups_.size());
        AppendContentTag(context_.CurPar->Content, tcOpenObject, reference_->Handle());
        return;
    }
    // A reference mark opens in the main text and closes there: a note
    // written inside the mark's run, with its own mark style ended in
    // the note, leaves it open.
    if (reference_ == nullptr || storyFrame_ >= 0) return;
    AppendContentTag(context_.CurPar->Content, tcCloseObject, reference_->Handle());
    reference_ = nullptr;
}

void TRtfReader::FinishReading() {
    SetReference(false);
    CloseOpenObjects(context_);
    // Style list numbers become the lists they name (without a list
    // table, styles name the lists of their old numbering directly).
    if (doc_.Styles && context_.StyleListsById) {
        for (Integer i = 0; i < doc_.Styles->Count(); ++i) {
            TParFormat& format = doc_.Styles->Get(i)->ParFormat;
            const Integer number = format[psList];
            if (number == UndefinedAttr || number == 0) continue;
            format[psList] = ListHandleOfNumber(number);
        }
    }
    if (doc_.Props.ModificationTime == 0) doc_.Props.ModificationTime = doc_.Props.CreationTime;
    doc_.SetFlag(sfFieldIndexStale, true);
    row_.reset();
}

Integer TRtfReader::ListHandleOfNumber(Integer number) const {
    for (Integer i = doc_.Lists.Count() - 1; i >= 0; --i) {
        const TAutoList* list = doc_.Lists.Get(i);
        if (std::find(list->ListRefs.begin(), list->ListRefs.end(), number) != list->ListRefs.end())
            return static_cast<Integer>(list->Handle());
    }
    return 0;
}

// --- Destinations closed -------------------------------------------------------------

void TRtfReader::EndFontEntry() {
    if (fontNumber_ < 0) {
        text8_.clear();
        return;
    }
    AnsiString name = Trimmed(text8_);
    Integer index = defaultFont_;
    // An entry without a name is the default font in the entry's character
    // set, so that its 8-bit text keeps its code page.
    if (FontManager != nullptr && name.empty() && fontCharset_ != 0)
        name = FontManager->Entry(defaultFont_).GetName(FontManager->Families());
    if (FontManager != nullptr && !name.empty()) {
        const Integer found = FontManager->GetFontIndex(name, fontCharset_, false, fontFamily_);
        if (found >= 0) index = found;
    }
    TFontEntry entry{fontNumber_, index};
    const auto at = std::lower_bound(fonts_.begin(), fonts_.end(), entry,
                                     [](const TFontEntry& a, const TFontEntry& b) { return a.Number < b.Number; });
    if (at != fonts_.end() && at->Number == entry.Number) *at = entry;
    else fonts_.insert(at, entry);
    if (firstFont_ < 0) firstFont_ = index;
    fontNumber_ = -1;
    fontCharset_ = 0;
    fontFamily_ = 0;
    text8_.clear();
}

// The default font is the one \deff names, else the table's first entry;
// text before any \f runs in it, with its character set, unless the
// enclosing group chose a font of its own before the table.
void TRtfReader::EndFontTable() {
    EndFontEntry();
    const Integer before = defaultFont_;
    const bool named = defaultFontNumber_ >= 0 && std::any_of(fonts_.begin(), fonts_.end(), [&](const TFontEntry& e) {
                           return e.Number == defaultFontNumber_;
                       });
    if (named) defaultFont_ = FontIndex(defaultFontNumber_);
    else if (firstFont_ >= 0) defaultFont_ = firstFont_;
    if (top().Char[csFont] == before) top().Char[csFont] = defaultFont_;
}

void TRtfReader::EndColorEntry() {
    colors_.push_back(colorDefined_ ? (red_ & 0xFF) | ((green_ & 0xFF) << 8) | ((blue_ & 0xFF) << 16) : AutoColor);
    red_ = green_ = blue_ = 0;
    colorDefined_ = false;
}

void TRtfReader::EndStyle() {
    if (!style_) return;
    std::unique_ptr<TReadStyle> read = std::move(style_);
    AnsiString name = text8_;
    const std::size_t semicolon = name.find(';');
    if (semicolon != AnsiString::npos) name.resize(semicolon);
    name = Trimmed(name);
    text8_.clear();
    CommitTabs(read->Style->ParFormat);
    if (read->CharStyle) {
        context_.ReadCharStyles.push_back({name, read->Style->CharFormat});
        if (SameTextIgnoringCase(name, "footnote reference")) {
            footnoteRefStyle_ = read->Number;
        } else if (SameTextIgnoringCase(name, "endnote reference")) {
            endnoteRefStyle_ = read->Number;
        } else {
            if (SameTextIgnoringCase(name, "Hyperlink")) hyperlinkStyle_ = read->Number;
            charStyles_.emplace_back(read->Number, read->Style->CharFormat);
        }
        return;
    }
    read->Style->StoredName = read->Style->DisplayName = name;
    read->Style->SourceNumber = read->Number;
    styles_.push_back(std::move(read));
}

void TRtfReader::EndStylesheet() {
    if (styles_.empty()) return;
    const auto indexOf = [&](Integer number) -> Integer {
        for (std::size_t i = styles_.size(); i-- > 0;)
            if (styles_[i]->Number == number) return static_cast<Integer>(i);
        return -1;
    };
    TStyleList list(&doc_);
    for (auto& read : styles_) {
        read->Style->BaseStyle = read->Base >= 0 ? indexOf(read->Base) : -1;
        read->Style->NextStyle = read->Next >= 0 ? indexOf(read->Next) : -1;
        list.Add(std::move(read->Style));
    }
    ResolveStyleInheritance(list, DefaultCharFormat, DefaultParFormat);
    styleNumbers_.clear();
    for (std::size_t i = 0; i < styles_.size(); ++i) styleNumbers_.emplace_back(styles_[i]->Number, static_cast<Integer>(i));
    doc_.Styles->Assign(list);
    styles_.clear();
}

// An override without start values becomes another name of the document
// list made from the same template; otherwise it makes a list of its own
// with the level values it changes.
void TRtfReader::EndListOverride() {
    const TAutoList* found = nullptr;
    for (const auto& list : templates_)
        if (list->ListId == overrideListId_) found = list.get();
    if (found == nullptr) return;
    if (!overrideStarts_ && AddListAlias(doc_, overrideListId_, overrideNumber_)) return;
    auto list = std::make_unique<TAutoList>();
    list->Assign(*found);
    list->ListId = overrideListId_;
    list->ListRefs.push_back(overrideNumber_);
    const int levels = list->SingleLevel ? 1 : ListLevelCount;
    for (int k = 0; k < levels; ++k) {
        const TListLevel& from = overrideLevels_[k];
        TListLevel& to = list->Levels[k];
        if (from.Start != UndefinedAttr) to.Start = from.Start;
        if (from.NumberFormat != UndefinedAttr) to.NumberFormat = from.NumberFormat;
        if (from.Alignment != 255) to.Alignment = from.Alignment;
        if (from.Follower != 255) to.Follower = from.Follower;
        if (from.NoRestart != 255) to.NoRestart = from.NoRestart;
        if (!from.LevelText.empty()) to.LevelText = from.LevelText;
        if (from.PictureBullet != nullptr) to.PictureBullet = from.PictureBullet;
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            if (from.CharFormat[slot] != UndefinedAttr) to.CharFormat[slot] = from.CharFormat[slot];
        for (int slot = 0; slot < ParFormatSlotCount; ++slot)
            if (from.ParFormat[slot] != UndefinedAttr) to.ParFormat[slot] = from.ParFormat[slot];
    }
    doc_.Objects.Add(list.get());
    doc_.Lists.Add(std::move(list));
}

// Old paragraph numbering: a single-level list of its own for the
// paragraph (or style), merged with its neighbours after reading.
void TRtfReader::EndOldNumbering() {
    const std::unique_ptr<TListLevel> level = std::move(oldLevel_);
    // Files with a list table carry old numbering only for older readers.
    if (!level || context_.StyleListsById) return;
    TParFormat& target = ParTarget();
    if (oldListLevel_ >= 0) target[psListLevel] = oldListLevel_;
    if (oldBefore_.empty() && oldAfter_.empty()) return;
    level->ParFormat[psFirstIndent] = target[psFirstIndent];
    level->ParFormat[psLeftIndent] = target[psLeftIndent];
    level->TextBefore = oldBefore_;
    level->TextAfter = oldAfter_;
    level->LevelText = AnsiToWideCP(oldBefore_ + oldAfter_, CurrentCodePage());
    Integer at = target[psListLevel];
    if (at < 0 || at >= ListLevelCount) at = 0;
    auto list = std::make_unique<TAutoList>();
    list->SingleLevel = 1;
    list->Levels[at] = *level;
    target[psList] = static_cast<Integer>(doc_.Objects.Add(list.get()));
    target[psListLevel] = at;
    doc_.Lists.Add(std::move(list));
}

// List levels read before the list pictures name theirs by number.
void TRtfReader::BindPendingPictureBullets() {
    const auto bind = [&](TListLevel& level) {
        if (!(level.ReaderFlag & ListLevelPendingPicture)) return;
        level.ReaderFlag &= static_cast<Byte>(~ListLevelPendingPicture);
        const Integer n = level.ReaderValue;
        level.ReaderValue = 0;
        if (n >= 0 && n < static_cast<Integer>(pictureBullets_.size()))
            level.PictureBullet = pictureBullets_[static_cast<std::size_t>(n)];
    };
    for (auto& list : templates_)
        for (TListLevel& level : list->Levels) bind(level);
    for (Integer i = 0; i < doc_.Lists.Count(); ++i)
        for (TListLevel& level : doc_.Lists.Get(i)->Levels) bind(level);
}

void TRtfReader::EndFieldInstruction(const TGroup& group) {
    if (group.Frame < 0) return;
    TFrame& frame = frames_[static_cast<std::size_t>(group.Frame)];
    if (frame.Object != nullptr) return;
    FlushChar();
    frame.Object = CreateImportedField(context_, textWide_, AskFieldType, false);
    if (frame.Object != nullptr && frame.LockedResult) frame.Object->Flags |= ffLockedResult;
    frame.ResultPar = context_.CurPar;
    frame.ResultStart = context_.CurPar->Codes.Size();
}

void TRtfReader::EndPicture(const TGroup& group) {
    if (group.SkipText) return;
    const bool hasData = pictureFormat_ >= 0 && !hexData_.empty();
    if (!hasData && picProps_.empty()) return;
    auto shape = std::make_unique<TShape>(&doc_);
    TShapeProps& props = *shape->Props;
    if (!picProps_.empty()) props.LoadFromRtf(picProps_);
    if (!hasData) {
        // A horizontal line needs no picture data: it shows its fill
        // colour. Any other picture without data is dropped.
        if (!shape->IsHorizontalRule()) return;
        SetHorizontalLineDefaults(props);
        shape->MakeFillPixelPicture();
        PlaceInlineShape(std::move(shape));
        return;
    }
    const bool raster = pictureFormat_ == dgPng || pictureFormat_ == dgJpeg;
    props.Width = goalW_ > 0 ? goalW_ : raster ? picW_ * 15 : picW_ * 1440 / 2540;
    props.Height = goalH_ > 0 ? goalH_ : raster ? picH_ * 15 : picH_ * 1440 / 2540;
    props.ScaleX = scaleX_;
    props.ScaleY = scaleY_;
    props.ZoomToFit = zoomToFit_;
    if (zoomToFit_) props.FitPercent = scaleX_;
    TDocGraphic& graphic = *shape->Graphic;
    graphic.Kind = static_cast<Byte>(pictureFormat_);
    graphic.IsWinMetafile = pictureWmf_;
    graphic.MapMode = mapMode_;
    graphic.SetSource(AnsiString(), hexData_.data(), static_cast<Integer>(hexData_.size()));
    hexData_.clear();
    // A raster picture stored without any size takes the size of its
    // pixels (it would take no room and show nothing).
    if (raster && (props.Width <= 0 || props.Height <= 0)) {
        graphic.SetUnloaded(false);
        const TBitmap* pixels = graphic.Png ? static_cast<const TBitmap*>(graphic.Png.get()) : graphic.Jpeg.get();
        if (pixels != nullptr) {
            if (props.Width <= 0) props.Width = pixels->Width() * 15;
            if (props.Height <= 0) props.Height = pixels->Height() * 15;
        }
        graphic.SetUnloaded(true);
    }
    // A picture of a shape goes to that shape; one in a shape's text (a
    // picture inside a text box) stands in that text.
    for (std::size_t i = groups_.size(); i-- > 0;) {
        if (groups_[i].Dest == dBody) break;
        if (groups_[i].Dest != dShape || groups_[i].Frame < 0) continue;
        frames_[static_cast<std::size_t>(groups_[i].Frame)].Shape = std::move(shape);
        return;
    }
    if (listPicture_) {
        // A picture bullet: the document keeps it, the list levels name it.
        TShape* raw = shape.get();
        doc_.Objects.Add(raw);
        doc_.Shapes.Add(std::move(shape));
        pictureBullets_.push_back(raw);
        return;
    }
    PlaceInlineShape(std::move(shape));
}

void TRtfReader::PlaceInlineShape(std::unique_ptr<TShape> shape) {
    if (top().Dest != dBody && top().Dest != dShape) return;
    Integer z = 0;
    for (Integer i = 0; i < doc_.Shapes.Count(); ++i) z = std::max(z, doc_.Shapes[i]->Props->ZOrder);
    shape->Props->ZOrder = z + 1;
    TShape* raw = shape.get();
    const Cardinal handle = doc_.Objects.Add(raw);
    doc_.Shapes.Add(std::move(shape));
    FlushChar();
    AppendContentTag(context_.CurPar->Content, tcShape, handle);
    context_.CurPar->Codes.AppendByte(ccShape);
}

// The result of a SHAPE field holds the field's shape: it stands in the
// text where the field is.
bool TRtfReader::InShapeField() const {
    constexpr Byte ShapeFieldType = 95;
    const std::vector<TField*>& open = context_.OpenObjects;
    return !open.empty() && open.back() != nullptr && open.back()->Kind == fkField &&
           open.back()->FieldType == ShapeFieldType;
}

// A shape's text is kept as a text box's story when the shape will float
// with it: a placed text box or drawing shape of the main text, outside
// groups, notes, headers and footers and other text boxes.
bool TRtfReader::KeepsTextBox() const {
    if (frames_.empty() || storyFrame_ >= 0 || InNote()) return false;
    const TFrame& frame = frames_.back();
    if (frame.IsGroup || frame.InHeader || (frames_.size() >= 2 && frames_[frames_.size() - 2].IsGroup)) return false;
    const RECT& r = frame.Rect;
    const bool placed = r.left != UndefinedAttr && r.top != UndefinedAttr && r.right != UndefinedAttr && r.bottom != UndefinedAttr;
    return placed && frame.ShapeType > 0 && frame.ShapeType != PictureFrameShapeType;
}

bool TRtfReader::InNote() const {
    return storyFrame_ >= 0 && frames_[static_cast<std::size_t>(storyFrame_)].Object != nullptr &&
           frames_[static_cast<std::size_t>(storyFrame_)].Object->Kind == fkNoteText;
}

// A picture frame with a picture: inline inside a SHAPE field's result and
// in notes (which hold no floating shapes), floating elsewhere. A drawing
// shape (neither a picture frame nor a text box, and without text) with
// its own rectangle floats without a picture; the shapes of a group,
// placed within the group, have none and are left out, as are those of
// notes and SHAPE fields.
void TRtfReader::EndShape(const TGroup& group) {
    if (group.Frame < 0) return;
    TFrame frame = std::move(frames_[static_cast<std::size_t>(group.Frame)]);
    frames_.pop_back();
    // A group's shapes are placed as they end.
    if (frame.IsGroup) return;
    std::unique_ptr<TShape> shape = std::move(frame.Shape);
    const Integer type = frame.ShapeType;
    if (group.SkipText) return;
    if (!frames_.empty() && frames_.back().IsGroup && !PlaceInGroup(frame, frames_.back())) return;
    const RECT& r = frame.Rect;
    const bool placed = r.left != UndefinedAttr && r.top != UndefinedAttr && r.right != UndefinedAttr && r.bottom != UndefinedAttr;
    // A text box whose text was kept as its story always floats (even in
    // the SHAPE field some writers wrap it in), so that its text stays.
    const bool boxed = frame.TextObject != nullptr;
    if ((shape == nullptr || boxed) && type > 0 && type != PictureFrameShapeType && placed &&
        (boxed || (type != TextBoxShapeType && !frame.HasText && !InShapeField() && !InNote()))) {
        shape = std::make_unique<TShape>(&doc_);
        shape->Props->Width = static_cast<Integer>(std::clamp<Int64>(Int64(r.right) - r.left, 0, 31680 * 4));
        shape->Props->Height = static_cast<Integer>(std::clamp<Int64>(Int64(r.bottom) - r.top, 0, 31680 * 4));
        if (boxed) shape->TextStory = frame.TextObject->Handle();
        PlaceFloatingShape(std::move(shape), frame);
        return;
    }
    if (shape == nullptr || (type != -1 && type != 75)) return;
    if (InShapeField() || InNote()) PlaceInlineShape(std::move(shape));
    else PlaceFloatingShape(std::move(shape), frame);
}

// A shape of a group takes the group's placement, its properties under its
// own, and its rectangle in the group's coordinates mapped onto the
// group's; false when either rectangle is missing.
bool TRtfReader::PlaceInGroup(TFrame& frame, TFrame& group) {
    const RECT& in = frame.InGroup;
    const RECT& space = group.GroupSpace;
    const RECT& onto = group.Rect;
    if (in.left == UndefinedAttr || in.top == UndefinedAttr || in.right == UndefinedAttr || in.bottom == UndefinedAttr ||
        onto.left == UndefinedAttr || onto.top == UndefinedAttr || onto.right == UndefinedAttr || onto.bottom == UndefinedAttr ||
        space.right == space.left || space.bottom == space.top)
        return false;
    const auto map = [](Integer value, Integer from, Integer to, Integer pageFrom, Integer pageTo) {
        return static_cast<Integer>(std::clamp<Int64>(pageFrom + (Int64(value) - from) * (Int64(pageTo) - pageFrom) / (Int64(to) - from),
                                                      -(Int64(1) << 24), Int64(1) << 24));
    };
    frame.Rect = RECT{map(in.left, space.left, space.right, onto.left, onto.right),
                      map(in.top, space.top, space.bottom, onto.top, onto.bottom),
                      map(in.right, space.left, space.right, onto.left, onto.right),
                      map(in.bottom, space.top, space.bottom, onto.top, onto.bottom)};
    frame.Props = group.Props + frame.Props;
    frame.Wrap = group.Wrap;
    frame.WrapSide = group.WrapSide;
    frame.ZOrder = group.ZOrder + group.GroupPlaced++;
    frame.InHeader = group.InHeader;
    return true;
}

// The shape joins the document with its placement, anchored by an empty
// marked object at the place it was read.
void TRtfReader::PlaceFloatingShape(std::unique_ptr<TShape> shape, const TFrame& frame) {
    if (top().Dest != dBody && top().Dest != dShape) return;
    TShapeProps& props = *shape->Props;
    if (!frame.Props.empty()) {
        TShapeProps own;
        own.LoadFromRtf(frame.Props);
        for (Integer k = 0; k < own.PairCount(); ++k) props.SetProp(own.PairId(k), own.PairValue(k));
        if (own.Polygon.Size() > 0) props.Polygon.Assign(own.Polygon);
        props.FlipH = own.FlipH;
        props.FlipV = own.FlipV;
    }
    props.WrapType = frame.Wrap > 0 ? frame.Wrap : wtSquare;
    props.WrapSide = frame.WrapSide;
    props.ZOrder = frame.ZOrder;
    props.PositionRect = frame.Rect;
    shape->PageRect = frame.PageRect;
    if (frame.InHeader || (storyFrame_ >= 0 && frames_[static_cast<std::size_t>(storyFrame_)].Object != nullptr &&
                           frames_[static_cast<std::size_t>(storyFrame_)].Object->Kind == fkHeaderFooter))
        shape->Layer = HeaderFooterLayer;
    TShape* raw = shape.get();
    const Cardinal handle = doc_.Objects.Add(raw);
    doc_.Shapes.Add(std::move(shape));
    auto anchor = std::make_unique<TField>(fkShapeAnchor, 0);
    anchor->AnchoredShape = handle;
    TField* field = doc_.AddField(std::move(anchor));
    FlushChar();
    AppendContentTag(context_.CurPar->Content, tcOpenObject, field->Handle());
    AppendContentTag(context_.CurPar->Content, tcCloseObject, field->Handle());
}

void TRtfReader::EndDestination(const TGroup& group) {
    switch (group.Ends) {
        case dFontTable: EndFontTable(); break;
        case dStyle: EndStyle(); break;
        case dStylesheet: EndStylesheet(); break;
        case dKeyCode:
            if (style_) {
                Integer key = keyKey_;
                if (key == 0) {
                    const AnsiString text = Trimmed(text8_);
                    if (!text.empty()) key = static_cast<Byte>(text[0]);
                }
                style_->Style->HotKey = key != 0 ? (keyMods_ | (key << 8)) : 0;
            }
            text8_.clear();
            break;
        case dInfoText: {
            const WideString text = TrimmedWide(textWide_);
            TDocProps& props = doc_.Props;
            switch (group.Which) {
                case rw_title: props.Title = text; break;
                case rw_subject: props.Subject = text; break;
                case rw_author: props.Author = text; break;
                case rw_operator: props.LastAuthor = text; break;
                case rw_keywords: props.Keywords = text; break;
                case rw_doccomm: props.Comments = text; break;
                default: break;
            }
            if (group.Which == rw_author && props.LastAuthor.empty()) props.LastAuthor = text;
            break;
        }
        case dInfoDate: {
            TDateTime date = 0, time = 0;
            if (TryEncodeDate(static_cast<Word>(date_[0]), static_cast<Word>(date_[1]), static_cast<Word>(date_[2]), date) &&
                TryEncodeTime(static_cast<Word>(date_[3]), static_cast<Word>(date_[4]), static_cast<Word>(date_[5]), 0, time)) {
                const TDateTime value = date + time;
                if (group.Which == rw_creatim) doc_.Props.CreationTime = value;
                else if (group.Which == rw_revtim) doc_.Props.ModificationTime = value;
                else doc_.Props.PrintTime = value;
            }
            break;
        }
        case dOrigName:
            // Only a safe copy being restored names its original file.
            if (context_.Options.RestoringSafeCopy) {
                const AnsiString name = Trimmed(text8_);
                if (!name.empty()) context_.OriginalName = name;
            }
            break;
        case dOrigFormat:
            if (context_.Options.RestoringSafeCopy) {
                const AnsiString name = Trimmed(text8_);
                for (Integer i = 0; i < fiText; ++i)
                    if (name == FormatName(i)) context_.OriginalFormat = i;
            }
            break;
        case dList:
            if (list_ != nullptr) {
                for (auto& t : templates_)
                    if (t.get() == list_) list_ = nullptr;
            }
            list_ = nullptr;
            break;
        case dListLevel:
            if (level_ != nullptr) {
                CommitTabs(level_->ParFormat);
                // A bullet level has no number: a text that asks for one
                // (some writers put a level's number mark into a bullet's
                // text) is shown as the plain bullet.
                const WideString& text = level_->LevelText;
                if (level_->NumberFormat == lnfFirstBullet &&
                    std::any_of(text.begin(), text.end(), [](WideChar c) { return c < ListLevelCount; }))
                    level_->LevelText = u"\u2022";
            }
            level_ = nullptr;
            break;
        case dLevelText:
            if (level_ != nullptr && !textWide_.empty()) {
                const std::size_t length = std::min<std::size_t>(textWide_[0], textWide_.size() - 1);
                level_->LevelText = textWide_.substr(1, std::min<std::size_t>(length, 255));
            }
            break;
        case dListOverride: EndListOverride(); break;
        case dOverrideLevel:
            if (overrideLevel_ < ListLevelCount - 1) ++overrideLevel_;
            break;
        case dListPicture:
            listPicture_ = false;
            BindPendingPictureBullets();
            break;
        case dOldNumbering: EndOldNumbering(); break;
        case dOldNumberingText:
            (group.Which == 1 ? oldBefore_ : oldAfter_) = text8_;
            text8_.clear();
            break;
        case dField:
            if (group.Frame >= 0) {
                const TFrame& frame = frames_[static_cast<std::size_t>(group.Frame)];
                TField* field = frame.Object;
                // A field stored without a result shows what its
                // instruction shows, if anything (in the text only).
                if (field != nullptr && InBody() && !top().SkipText && frame.ResultPar == context_.CurPar &&
                    frame.ResultStart == context_.CurPar->Codes.Size())
                    for (const WideChar c : FieldTextWithoutResult(field->Instruction)) StoreUnicode(c);
                frames_.pop_back();
                auto& open = context_.OpenObjects;
                const auto it = std::find(open.begin(), open.end(), field);
                if (field != nullptr && it != open.end()) {
                    AppendContentTag(context_.CurPar->Content, tcCloseObject, field->Handle());
                    open.erase(it);
                }
            }
            break;
        case dFieldInst: EndFieldInstruction(group); break;
        case dBookmarkStart: {
            const WideString name = TrimmedWide(textWide_);
            if (name.empty() || group.SkipText) break;
            FlushChar();
            auto made = std::make_unique<TField>(fkBookmark, 0);
            made->Instruction = name;
            TField* bookmark = doc_.AddField(std::move(made));
            AppendContentTag(context_.CurPar->Content, tcOpenObject, bookmark->Handle());
            context_.OpenObjects.push_back(bookmark);
            break;
        }
        case dBookmarkEnd: {
            const WideString name = TrimmedWide(textWide_);
            auto& open = context_.OpenObjects;
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
                if ((*it)->Kind != fkBookmark || (*it)->Instruction != name) continue;
                AppendContentTag(context_.CurPar->Content, tcCloseObject, (*it)->Handle());
                open.erase(std::next(it).base());
                break;
            }
            break;
        }
        case dNote:
        case dHeaderFooter:
            if (group.Frame >= 0) {
                CloseStory(group);
                frames_.pop_back();
            }
            break;
        case dTextBox:
            if (group.Frame >= 0) {
                TField* object = frames_[static_cast<std::size_t>(group.Frame)].Object;
                CloseStory(group);
                frames_.pop_back();
                if (!frames_.empty()) frames_.back().TextObject = object;
            }
            break;
        case dPicture: EndPicture(group); break;
        case dShape: EndShape(group); break;
        case dShapePropName: propName_ = Trimmed(text8_); break;
        case dShapePropValue: {
            const AnsiString value = Trimmed(text8_);
            for (std::size_t i = groups_.size(); i-- > 0;) {
                if (groups_[i].Dest == dPicProp) {
                    picProps_ += "{\\sp{\\sn " + propName_ + "}{\\sv " + value + "}}";
                    break;
                }
                if (groups_[i].Dest == dShape && groups_[i].Frame >= 0) {
                    TFrame& frame = frames_[static_cast<std::size_t>(groups_[i].Frame)];
                    if (propName_ == "shapeType") frame.ShapeType = std::atoi(value.c_str());
                    // A group's coordinates, and a shape's rectangle in its group.
                    static const char* const edges[] = {"Left", "Top", "Right", "Bottom"};
                    const auto edge = [](RECT& rect, int k) -> decltype(RECT::left)& {
                        return k == 0 ? rect.left : k == 1 ? rect.top : k == 2 ? rect.right : rect.bottom;
                    };
                    for (int k = 0; k < 4; ++k) {
                        if (propName_ == AnsiString("group") + edges[k]) edge(frame.GroupSpace, k) = std::atoi(value.c_str());
                        if (propName_ == AnsiString("rel") + edges[k]) edge(frame.InGroup, k) = std::atoi(value.c_str());
                    }
                    frame.Props += "{\\sp{\\sn " + propName_ + "}{\\sv " + value + "}}";
                    break;
                }
            }
            break;
        }
        case dSeparator:
            if (!separatorMarked_) doc_.NoteSeparatorFlags &= static_cast<Byte>(~group.Which);
            break;
        default: break;
    }
}
