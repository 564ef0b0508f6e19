// The plain-text writer.

#include "formats/export/TextWriter.h"

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/structure/FieldInstructions.h"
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
    const Integer lastLength = c_.Doc.Pars[last]->Codes.Size();
    const bool endsAtMark = endOffset >= lastLength;
    // A file does not end with a line break: the last paragraph mark stays
    // out.
    if (c_.ToFile() && endsAtMark && endOffset > 0) --endOffset;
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
    while (i < end) {
        if (codes[i] >= 32) {
            // The bytes that stop a plain run are ordinary characters here.
            const Integer run = std::max<Integer>(1, CountPlainBytes(codes + i, end - i));
            c_.Buffer.PutBytes(codes + i, run);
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

// Readers keep every character beyond ASCII as a UTF-16 character, so one
// that the system code page has is written as its byte there; only a
// character outside the code page becomes "?".
void TTextWriter::PutWideAsAnsi(const TPar& par, Integer charIndex) {
    const TContentStream stream(par.Content);
    TContentItem item;
    if (stream.ItemAt(stream.OffsetOfChar(charIndex, par.Codes.Size()), item) && item.IsTag &&
        item.Code == tcWideChar) {
        const WideChar unit = static_cast<WideChar>(item.Value);
        char bytes[2];
        bool lost = false;
        const int n = WideCharToMultiByte(CP_ACP, 0, &unit, 1, bytes, 2, nullptr, &lost);
        if (n > 0 && !lost) {
            c_.Buffer.PutBytes(reinterpret_cast<const Byte*>(bytes), n);
            return;
        }
    }
    c_.Buffer.PutByte('?');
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
