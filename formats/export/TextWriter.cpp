// The plain-text writer.

#include "formats/export/TextWriter.h"

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/fields/FieldInstructions.h"
#include "formats/export/SaveBuffer.h"
#include "formats/export/WritingContext.h"
#include "formats/import/ImportHelpers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/text/CodePage.h"

namespace {

constexpr Byte CR = 13;
constexpr Byte LF = 10;

class TTextWriter {
public:
    TTextWriter(TWritingContext& context, bool utf16) : c_(context), utf16_(utf16) {}

    void Write();

private:
    void WriteParagraph(Integer parIndex, Integer start, Integer end, bool toMark);
    void WriteLabel(const TPar& par);
    void WriteCodes(Integer parIndex, Integer start, Integer end);
    void WriteSpecial(Integer parIndex, Byte code);
    void PutWideAsAnsi(const TPar& par, Integer charIndex);
    void PutUnitAsAnsi(WideChar unit);
    static WideString DecodedText(const TPar& par);
    void PutChar(WideChar ch);
    void PutBreak();

    TWritingContext& c_;
    const bool utf16_;
    bool simple_ = false;
};

void TTextWriter::Write() {
    simple_ = (c_.Options.Options & soTextBreaksAsSpaces) != 0;
    const TDocRange& range = c_.Options.Range;
    const Integer first = range.Start.Par;
    const Integer last = range.End.Par;
    Integer endOffset = range.End.Offset;
    const TPar& lastPar = *c_.Doc.Pars[last];
    const Integer lastLength = lastPar.Codes.Size();
    const bool endsAtMark = endOffset >= lastLength;
    // A file does not end with a line break: the last paragraph's mark stays
    // out. A document read without a window may end without one, and then
    // its last character is text.
    if (c_.ToFile() && endsAtMark && endOffset > 0 && endOffset <= lastLength) {
        const Byte code = lastPar.Codes.Data()[endOffset - 1];
        if (code == ccParEnd || code == ccRowEnd) --endOffset;
    }
    if (first == last) {
        WriteParagraph(first, range.Start.Offset, endOffset, endsAtMark);
    } else {
        for (Integer p = first; p <= last; ++p) {
            const Integer length = c_.Doc.Pars[p]->Codes.Size();
            const Integer start = p == first ? range.Start.Offset : 0;
            const Integer end = p == last ? endOffset : length;
            WriteParagraph(p, start, end, p == last ? endsAtMark : true);
            if (p != last) c_.StepProgress();
        }
    }
    if (c_.ToFile()) c_.Buffer.Flush();
}

void TTextWriter::WriteParagraph(Integer parIndex, Integer start, Integer end, bool toMark) {
    const TPar& par = *c_.Doc.Pars[parIndex];
    if (start == 0 && toMark && c_.ToFile() && par.LabelPar != nullptr && par.GetList() != nullptr) WriteLabel(par);
    if (start >= end) return;
    if (utf16_) {
        const TStateFlagScope plainText(c_.Doc, sfPlainTextWriting);
        const WideString text = c_.Doc.GetTextW(TTextPart{parIndex, start, end - start}, 0);
        for (WideChar ch : text) c_.Buffer.PutWord(Word(ch));
    } else {
        WriteCodes(parIndex, start, end);
    }
}

void TTextWriter::WriteLabel(const TPar& par) {
    const TAutoList* list = par.GetList();
    const Integer level = par.ListLevelInUse;
    const bool bullet =
        level >= 0 && level < ListLevelCount && IsBulletNumberFormat(list->Levels[level].NumberFormat);
    if (bullet) {
        PutChar(u'*');
    } else {
        // The model's label text may carry a trailing blank; exactly one
        // space separates label and text.
        WideString label = par.GetListLabelText();
        while (!label.empty() && (label.back() == u' ' || label.back() == u'\t')) label.pop_back();
        if (utf16_) {
            for (WideChar ch : label) c_.Buffer.PutWord(Word(ch));
        } else {
            c_.Buffer.PutText(qrv::FromWide(label, CP_ACP));
        }
    }
    PutChar(u' ');
}

void TTextWriter::WriteCodes(Integer parIndex, Integer start, Integer end) {
    const TPar& par = *c_.Doc.Pars[parIndex];
    const Byte* codes = par.Codes.Data();
    Integer i = start;
    WideString decoded;
    while (i < end) {
        if (codes[i] >= 32) {
            // The bytes that stop a plain run are ordinary characters here.
            const Integer run = std::max<Integer>(1, CountPlainBytes(codes + i, end - i));
            if (std::all_of(codes + i, codes + i + run, [](Byte b) { return b < 0x80; })) {
                c_.Buffer.PutBytes(codes + i, run);
            } else {
                // Bytes beyond ASCII are in the code page of their font's
                // character set, which need not be the system's.
                if (decoded.empty()) decoded = DecodedText(par);
                for (Integer k = i; k < i + run; ++k) {
                    if (codes[k] < 0x80) c_.Buffer.PutByte(codes[k]);
                    else PutUnitAsAnsi(k < Integer(decoded.size()) ? decoded[std::size_t(k)] : u'?');
                }
            }
            i += run;
        } else if (codes[i] == ccWideChar) {
            PutWideAsAnsi(par, i);
            ++i;
        } else {
            WriteSpecial(parIndex, codes[i]);
            ++i;
        }
    }
}

// Every character beyond ASCII, a UTF-16 character or a byte of its font's
// code page, is written as its byte in the system code page; only a
// character outside that code page becomes "?".
void TTextWriter::PutWideAsAnsi(const TPar& par, Integer charIndex) {
    const TContentStream stream(par.Content);
    TContentItem item;
    if (stream.ItemAt(stream.OffsetOfChar(charIndex, par.Codes.Size()), item) && item.IsTag &&
        item.Code == tcWideChar) {
        PutUnitAsAnsi(static_cast<WideChar>(item.Value));
        return;
    }
    c_.Buffer.PutByte('?');
}

void TTextWriter::PutUnitAsAnsi(WideChar unit) {
    char bytes[2];
    bool lost = false;
    const int n = WideCharToMultiByte(CP_ACP, 0, &unit, 1, bytes, 2, nullptr, &lost);
    if (n > 0 && !lost) c_.Buffer.PutBytes(reinterpret_cast<const Byte*>(bytes), n);
    else c_.Buffer.PutByte('?');
}

// One UTF-16 unit per character of the paragraph.
WideString TTextWriter::DecodedText(const TPar& par) {
    const TContentStream stream(par.Content);
    WideString text(static_cast<std::size_t>(stream.CharacterCount()), u'\0');
    if (!text.empty()) stream.DecodeUnicode(text.data());
    return text;
}

void TTextWriter::WriteSpecial(Integer parIndex, Byte code) {
    switch (code) {
        case ccParEnd:
        case ccSectionBreak:
        case ccColumnBreak:
        case ccLineBreak: PutBreak(); break;
        case ccCellEnd: {
            const bool rowEnds = parIndex + 1 < c_.Doc.Pars.Count() && c_.Doc.Pars[parIndex + 1]->Codes.Size() > 0 &&
                                 c_.Doc.Pars[parIndex + 1]->Codes.Data()[0] == ccRowEnd;
            if (simple_) c_.Buffer.PutByte(' ');
            else if (rowEnds) PutBreak();
            else c_.Buffer.PutByte('\t');
            break;
        }
        case ccRowEnd:
            // A row end alone in its paragraph follows a cell end that broke
            // the line already; one that closes the row's last cell (as read
            // from RTF) ends the row's line itself.
            if (c_.Doc.Pars[parIndex]->Codes.Size() > 1) PutBreak();
            break;
        case ccPageBreak: c_.Buffer.PutByte(simple_ ? ' ' : 12); break;
        case ccTab: c_.Buffer.PutByte(simple_ ? ' ' : '\t'); break;
        case ccShape:
        case ccNoBreakSpace:
        case ccEnSpace:
        case ccEmSpace:
        case ccQuarterEmSpace: c_.Buffer.PutByte(' '); break;
        case ccNoBreakHyphen: c_.Buffer.PutByte('-'); break;
        case ccEmDash: c_.Buffer.PutByte(simple_ ? '-' : 151); break;
        case ccEnDash: c_.Buffer.PutByte(simple_ ? '-' : 150); break;
        case ccOptionalHyphen:
            if (simple_) c_.Buffer.PutByte('-');
            break;
        default: break;
    }
}

void TTextWriter::PutChar(WideChar ch) {
    if (utf16_) c_.Buffer.PutWord(Word(ch));
    else c_.Buffer.PutByte(Byte(ch));
}

void TTextWriter::PutBreak() {
    if (simple_) {
        c_.Buffer.PutByte(' ');
    } else {
        c_.Buffer.PutByte(CR);
        c_.Buffer.PutByte(LF);
    }
}

}  // namespace

Byte WriteText(TWritingContext& context, bool utf16) {
    try {
        TTextWriter(context, utf16).Write();
        return 0;
    } catch (const Exception&) {
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}
