// Adding an envelope page (operation type otAddEnvelope). The
// envelope is a section of its own with the envelope's page size, no
// margins and empty one-point headers and footers; the return address and
// the delivery address go in with the two envelope styles, placed by
// indents and space before from the "Internal\Envelopes" positions.

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/editing/DocContentOperations.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/text/CodePages.h"
#include "foundation/system/Memory.h"

namespace {

// A No. 10 envelope when the options hold no size.
constexpr Integer DefaultEnvelopeWidth = 13680;
constexpr Integer DefaultEnvelopeHeight = 5940;
// Positions in ten-thousandths of the envelope's size.
constexpr Integer PositionScale = 10000;
// The font size of the empty headers and footers (half-points).
constexpr Integer HeaderFooterFontSize = 2;

// The two envelope styles when "AddrFont" cannot supply them.
const char* const EnvelopeStyleTemplate =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
    "{\\stylesheet{\\s0\\f0\\fs24 Normal;}"
    "{\\s36\\f0\\fs24\\sbasedon0 envelope address;}"
    "{\\s37\\f0\\fs20\\sbasedon0 envelope return;}}"
    "\\pard\\plain\\par}";

Integer OrDefault(Integer value, Integer fallback) { return value > 0 ? value : fallback; }

bool HasEnvelopeStyles(const TDoc& scratch) {
    return scratch.Styles && scratch.Styles->IndexOfBuiltIn(bsEnvelopeAddress) >= 0 &&
           scratch.Styles->IndexOfBuiltIn(bsEnvelopeReturn) >= 0;
}

// Imports the envelope styles the document lacks.
void ImportEnvelopeStyles(TDoc& doc, const TDoc& scratch) {
    std::vector<Integer> chosen;
    for (Integer id : {bsEnvelopeAddress, bsEnvelopeReturn}) {
        const Integer index = scratch.Styles->IndexOfBuiltIn(id);
        if (index >= 0 && doc.Styles->IndexOfBuiltIn(id) < 0) chosen.push_back(index);
    }
    if (chosen.empty()) return;
    // The styles go in with the character format they show in the
    // template: one that repeats its base's font or size holds neither once
    // read, and would take the document's own instead (the language stays
    // the document's).
    TStyleList source(&doc);
    source.Assign(*scratch.Styles);
    for (Integer index : chosen) {
        TStyle& style = *source.Get(index);
        TCharFormat shown;
        style.GetEffectiveFormats(&shown, nullptr, 0);
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            if (shown[slot] != UndefinedAttr) style.CharFormat[slot] = shown[slot];
    }
    auto copy = std::make_unique<TStyleList>(&doc);
    copy->Assign(*doc.Styles);
    TImportStylesInfo request(&source);
    request.Chosen = std::move(chosen);
    if (!copy->ImportStyles(request, false)) return;
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyles = std::move(copy);
    doc.ChangeStyleList(nullptr, nullptr, std::move(info));
}

// The envelope section's six header/footer objects: new, empty and one
// point high, so that the pages before lend it nothing.
void AddEmptyHeadersFooters(TDoc& doc, TSection& section) {
    TField* none[HeaderFooterCount] = {};
    doc.SetSectHeaderFooters(&section, none);
    TCharFormat tiny = UndefinedCharFormat;
    tiny[csSize] = HeaderFooterFontSize;
    for (int hf = 0; hf < HeaderFooterCount; ++hf) {
        TField* object = doc.AddHeaderFooterStory(&section, hf);
        Integer first = 0, last = 0;
        if (!object || !doc.GetHeaderFooterSpan(object, first, last)) continue;
        TDocRange range;
        MakeDocRange(first, 0, last, doc.GetParLength(last), range);
        doc.FormatFont(nullptr, &range, 0, tiny);
    }
}

void SetEnvelopePage(TDoc& doc, const TSection& section, Integer width, Integer height) {
    TPageParams params;
    InitPageParams(params);
    params.PageWidth = width;
    params.PageHeight = height;
    params.Landscape = 1;
    params.LeftMargin = params.RightMargin = params.TopMargin = params.BottomMargin = 0;
    params.HeaderDistance = params.FooterDistance = 0;
    params.TextWidth = width;
    TDocRange range;
    MakeDocRange(section.FirstPar, 0, section.LastPar, doc.GetParLength(section.LastPar), range);
    doc.ChangePageParams(params, range);
}

void TakeCaretTarget(TDoc& doc) {
    const TPostActions& post = doc.GetPostActions();
    if (post.HasCaretTarget()) doc.Caret = post.CaretTarget;
}

// Trailing line ends: a delivery address loses them all, a return address
// keeps exactly one.
WideString TrimAddress(const AnsiString& address, bool delivery) {
    WideString text = Utf8ToWide(address);
    auto endsWith = [&](std::u16string_view tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (delivery) {
        while (text.size() > 2 && endsWith(u"\r\n")) text.resize(text.size() - 2);
    } else {
        while (endsWith(u"\r\n\r\n")) text.resize(text.size() - 2);
        if (!endsWith(u"\r\n")) text += u"\r\n";
    }
    return text;
}

// One address inserted at the caret in the style, indented and spaced;
// returns the height it takes (twips).
Integer AddressBlock(TDoc& doc, const AnsiString& address, Integer builtInStyle, Integer leftIndent,
                     Integer spaceBefore, bool delivery, Integer pageWidth) {
    const WideString text = TrimAddress(address, delivery);
    const Integer firstPar = doc.Caret.Par;
    {
        const TStateFlagScope programTyping(doc, TDoc::sfProgramTyping);
        doc.UpdateTypingFormat(doc.Caret, true);
        TMemory bytes;
        bytes.AppendWideString(text);
        doc.InsertPlainText(bytes, doc.Caret, TDoc::iptWideText);
    }
    TakeCaretTarget(doc);
    Integer lastPar = doc.Caret.Par;
    // A return address ends with its line end: the caret stands on the
    // paragraph after it.
    if (!delivery && lastPar > firstPar) --lastPar;
    TDocRange range;
    MakeDocRange(firstPar, 0, lastPar, doc.GetParLength(lastPar), range);
    const Integer style = doc.Styles->IndexOfBuiltIn(builtInStyle);
    if (style >= 0) {
        doc.ApplyStyle(nullptr, &range, nullptr, nullptr, true, style);
        TCharFormat direct = doc.Styles->Get(style)->CharFormat;
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            if (direct[slot] == UndefinedAttr) direct[slot] = DefaultCharFormat[slot];
        doc.FormatFont(nullptr, &range, 0, direct);
    }
    Integer lines = 0;
    Integer lineHeight = 0;
    for (Integer p = firstPar; p <= lastPar; ++p) {
        TPar* par = doc.Par(p);
        par->ResetLines(true, pageWidth);
        lines += par->GetLineCount();
        if (p == firstPar && par->GetLineCount() > 0) lineHeight = par->Lines->Last()->Height;
    }
    Integer height = lineHeight * lines;
    if (leftIndent != 0) {
        TParFormat indent = UndefinedParFormat;
        indent[psLeftIndent] = leftIndent;
        doc.FormatParagraphs(nullptr, &range, indent);
    }
    if (spaceBefore != 0) {
        TParFormat before = UndefinedParFormat;
        before[psSpaceBefore] = spaceBefore;
        TDocRange first;
        MakeDocRange(firstPar, 0, firstPar, doc.GetParLength(firstPar), first);
        doc.FormatParagraphs(nullptr, &first, before);
        height += spaceBefore;
    }
    return height;
}

}  // namespace

std::unique_ptr<TDoc> LoadEnvelopeStyles() {
    auto scratch = std::make_unique<TDoc>(true);
    const AnsiString& given = Options.Internal.Envelopes.AddrFont;
    if (!given.empty() && LoadScratchBytes(*scratch, given, fiRtf) && HasEnvelopeStyles(*scratch)) return scratch;
    Options.Internal.Envelopes.AddrFont = EnvelopeStyleTemplate;
    scratch = std::make_unique<TDoc>(true);
    if (!LoadScratchBytes(*scratch, Options.Internal.Envelopes.AddrFont, fiRtf)) return nullptr;
    return scratch;
}

void AddEnvelope(TDoc& doc, const AnsiString& deliveryAddress, const AnsiString& returnAddress, Byte flag) {
    const TEnvelopeOptions& envelope = Options.Internal.Envelopes;
    const Integer width = OrDefault(envelope.Width, DefaultEnvelopeWidth);
    const Integer height = OrDefault(envelope.Height, DefaultEnvelopeHeight);
    doc.Deselect(slNoUIUpdate);
    doc.UpdateSectionRanges();
    const TSection* current = doc.GetSectionOfPar(doc.Caret.Par);
    const bool firstOfSection = current && current->FirstPar == doc.Caret.Par;
    const bool empty = doc.GetParLength(doc.Caret.Par) <= 1;
    if (!firstOfSection || !empty || (flag == 0 && doc.Sections.Count() == 1)) {
        const TStateFlagScope programTyping(doc, TDoc::sfProgramTyping);
        TMemory text;
        text.AppendByte(12);
        text.AppendByte(0);
        text.AppendByte(1);
        doc.InsertTypedText(text, 0);
        TakeCaretTarget(doc);
    }
    doc.UpdateSectionRanges();
    TSection* section = doc.GetSectionOfPar(doc.Caret.Par);
    if (!section) return;
    const TDocPosition caret = doc.Caret;
    AddEmptyHeadersFooters(doc, *section);
    doc.Caret = caret;
    doc.UpdateSectionRanges();
    SetEnvelopePage(doc, *section, width, height);

    const std::unique_ptr<TDoc> styles = LoadEnvelopeStyles();
    if (styles && HasEnvelopeStyles(*styles)) ImportEnvelopeStyles(doc, *styles);
    doc.Caret = caret;

    Integer used = 0;
    if (!returnAddress.empty()) {
        used = AddressBlock(doc, returnAddress, bsEnvelopeReturn,
                            width * OrDefault(envelope.ReturnLeft, 1000) / PositionScale,
                            height * OrDefault(envelope.ReturnTop, 1000) / PositionScale, false, width);
    }
    const Integer deliveryTop = height * OrDefault(envelope.DeliveryTop, 5000) / PositionScale;
    AddressBlock(doc, deliveryAddress, bsEnvelopeAddress,
                 width * OrDefault(envelope.DeliveryLeft, 4000) / PositionScale, std::max<Integer>(0, deliveryTop - used),
                 true, width);
    doc.GetPostActions().CaretTarget = doc.Caret;
}
