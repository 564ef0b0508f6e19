// Builds the HTML page of a copied range, run by run: a run is the longest
// stretch of characters with the same bold, italic and underline values.

#include "panels/HtmlClip.h"

#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/text/CodePages.h"

namespace {

// The test runs on single bytes of the UTF-8 form, which works because the bytes of a multi-byte
// character are 128 or above and so cannot match one of these ASCII characters.
AnsiString Escaped(const WideString& text) {
    AnsiString out;
    for (const AnsiString utf8 = WideToUtf8(text); char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#9;"; break;
            default: out += c; break;
        }
    }
    return out;
}

struct TRunStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TRunStyle&) const = default;
};

AnsiString OpenTags(const TRunStyle& s) {
    return AnsiString(s.Bold ? "<b>" : "") + (s.Italic ? "<i>" : "") + (s.Underline ? "<u>" : "");
}

// Closes in the reverse of OpenTags's order so that the elements nest: bold then italic opened,
// italic then bold closed.
AnsiString CloseTags(const TRunStyle& s) {
    return AnsiString(s.Underline ? "</u>" : "") + (s.Italic ? "</i>" : "") + (s.Bold ? "</b>" : "");
}

// An undefined attribute counts as off, so such text is copied plain.
bool On(Integer value) { return value != 0 && value != UndefinedAttr; }

}  // namespace

AnsiString BuildHtmlClip(const TDoc& doc, const TDocRange& range) {
    AnsiString body;
    bool any = false;
    for (Integer p = range.Start.Par; p <= range.End.Par && p < doc.ParCount(); ++p) {
        const Integer length = doc.GetParLength(p);
        const Integer from = p == range.Start.Par ? range.Start.Offset : 0;
        // Leaves out the paragraph's last position even when the range runs on: with length 6,
        // offsets 0 to 4 are copied. A paragraph of length 1 gives an empty element.
        const Integer to = std::min(p == range.End.Par ? range.End.Offset : length, length - 1);
        body += "<p>";
        TRunStyle current;
        WideString run;
        for (Integer i = from; i < to; ++i) {
            TCharFormat format;
            doc.GetCharFormatAtPos(p, i, format);
            const TRunStyle style{On(format[csBold]), On(format[csItalic]), On(format[csUnderline])};
            // The gathered run is written under the old style before the new tags open. When the
            // first character is bold the run is still empty, so only the opening tag is added.
            if (!(style == current)) {
                body += Escaped(run) + CloseTags(current) + OpenTags(style);
                run.clear();
                current = style;
            }
            TDocRange one;
            MakeDocRange(p, i, p, i + 1, one);
            run += doc.GetRangeTextW(one, gtBlanks);
            any = true;
        }
        body += Escaped(run) + CloseTags(current) + "</p>";
    }
    if (!any) return AnsiString();
    return "<html>\r\n<head><meta charset=\"utf-8\"></head>\r\n<body>\r\n<!--StartFragment-->" + body +
           "<!--EndFragment-->\r\n</body>\r\n</html>\r\n";
}
