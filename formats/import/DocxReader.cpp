// The DOCX reader.

#include "formats/import/DocxReader.h"

#include <algorithm>
#include <cstdlib>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "formats/export/UnpackedZip.h"
#include "formats/import/LoadContext.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/text/CharClasses.h"
#include "platform/rtl/Exceptions.h"
#include "platform/text/CodePage.h"

namespace {

// Nesting of unknown containers followed at most; deeper content is
// dropped (the XML tree limits its own depth as well).
constexpr Integer MaxElementDepth = 256;
// Base-style chains followed at most.
constexpr Integer MaxStyleDepth = 32;

// Sets every slot to UndefinedAttr, the mark for "not stated here". Character and paragraph
// formats both expose a Slot array, so one template serves both. The merges below tell a property
// that was set to 0 from one that was never mentioned by this mark.
template <typename Format>
void Undefine(Format& format) {
    std::fill(std::begin(format.Slot), std::end(format.Slot), UndefinedAttr);
}

// Undefined slots of target take the slot of source.
template <typename Format>
void MergeUndefined(Format& target, const Format& source) {
    // A value already in target wins, so callers merge from the most specific source to the most
    // general: own properties, then style, then defaults.
    for (std::size_t i = 0; i < std::size(target.Slot); ++i)
        if (target.Slot[i] == UndefinedAttr) target.Slot[i] = source.Slot[i];
}

// Defined slots of source replace those of target.
template <typename Format>
void Overlay(Format& target, const Format& source) {
    // The opposite precedence of MergeUndefined. It suits a target that is already filled, where
    // MergeUndefined would find no free slot.
    for (std::size_t i = 0; i < std::size(target.Slot); ++i)
        if (source.Slot[i] != UndefinedAttr) target.Slot[i] = source.Slot[i];
}

// Drops the namespace prefix up to the first colon, so "ct:Override" and "Override" both give
// "Override".
AnsiString LocalName(const AnsiString& tag) {
    const std::size_t colon = tag.find(':');
    return colon == AnsiString::npos ? tag : tag.substr(colon + 1);
}

// Compares the whole tag with its "w:" prefix; the same local name under another prefix does not
// match.
bool IsWordTag(const TXML* node, const char* local) { return node->Tag.size() > 2 && node->Tag == AnsiString("w:") + local; }

// A number attribute "w:name"; false when absent or no number.
bool WordNumber(const TXML* node, const char* name, Integer& value) {
    AnsiString text;
    if (!node->GetWordAttribute(name, text) || text.empty()) return false;
    char* end = nullptr;
    // Parsing stops at the first character that is no digit, so "12.7" gives 12; text without
    // leading digits fails and leaves value as it was.
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    // Limits the result to -31680 through 126720, so "200000" becomes 126720. The number therefore
    // fits an Integer, and callers can negate it without overflow.
    value = static_cast<Integer>(std::clamp<long long>(number, -31680, 31680 * 4));
    return true;
}

// An on/off property: present without value, or "1", "true", "on".
Integer OnOff(const TXML* node) {
    AnsiString value;
    if (!node->GetWordAttribute("val", value)) return 1;
    // Only the four listed words switch the property off; any other text, an empty value included,
    // counts as on.
    return value == "0" || value == "false" || value == "off" || value == "none" ? 0 : 1;
}

// Maps the value of an underline element to the code stored in csUnderline.
Integer UnderlineCode(const AnsiString& value) {
    static const struct {
        const char* Name;
        Integer Code;
    } codes[] = {{"none", 0},          {"single", 1},         {"words", 2},           {"double", 3},
                 {"dotted", 4},        {"thick", 6},          {"dash", 7},            {"dotDash", 9},
                 {"dotDotDash", 10},   {"wave", 11},          {"dottedHeavy", 20},    {"dashedHeavy", 23},
                 {"dashDotHeavy", 25}, {"dashDotDotHeavy", 26}, {"wavyHeavy", 27},    {"dashLong", 39},
                 {"wavyDouble", 43},   {"dashLongHeavy", 55}};
    for (const auto& c : codes)
        if (value == c.Name) return c.Code;
    // An empty or unlisted name falls back to the code of "single", so the text stays underlined;
    // only "none" gives 0.
    return 1;
}

}  // namespace

TDocxReader::TDocxReader(TLoadContext& context) : context_(context) {}

// The trees are cleared by hand because members are destroyed only after this body has run, and
// the nodes must be gone before the pools are freed.
TDocxReader::~TDocxReader() {
    trees_.Clear();
    FreeXmlPools();
}

// Runs the whole import and turns a failure into one message and a false result. Paragraphs
// appended before an exception are not taken back here.
bool TDocxReader::Read() {
    try {
        CreateXmlPools();
        if (!ReadPackage()) {
            context_.ReportOpeningError();
            return false;
        }
    } catch (const EAbort&) {
        // An abort passes through to the caller without the error message. This handler has to
        // stand before the one for Exception, which would otherwise catch it.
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

// Extracts and parses a part; XmlNilNode when the package has no such part.
// A part name is a path inside the package: one that climbs out of it is
// no part.
TXML* TDocxReader::LoadPart(const AnsiString& partName) {
    AnsiString name = partName;
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    // Any ".." refuses the name, even inside a file name such as "a..b.xml", and so does a
    // backslash. Leading slashes were removed first, as package part names normally begin with
    // one.
    if (name.empty() || name.find("..") != AnsiString::npos || name.find('\\') != AnsiString::npos) return XmlNilNode;
    TUnpackedZip* zip = context_.Package.Zip();
    const AnsiString path = context_.Package.Folder() + name;
    if (!zip || !zip->ExtractFile(path, AnsiString())) return XmlNilNode;
    // The part is parsed from its extracted copy. The tree goes into trees_, which is cleared in
    // the destructor, so node pointers can be used throughout the read.
    return LoadXmlFile(path, trees_);
}

// Looks for the first Override entry whose content type is that of a main document, macro-enabled
// document or template, and returns its part name.
AnsiString TDocxReader::FindMainPart(TXML* contentTypes) {
    for (Integer i = 0; i < contentTypes->Count(); ++i) {
        const TXML* entry = contentTypes->Child(i);
        WideString type, part;
        if (LocalName(entry->Tag) != "Override" || !entry->GetAttribute("ContentType", type) ||
            !entry->GetAttribute("PartName", part))
            continue;
        // The types are searched for as substrings, so whatever stands before or after them in the
        // attribute does not matter.
        if (type.find(u"wordprocessingml.document.main+xml") != WideString::npos ||
            type.find(u"ms-word.document.macroEnabled.main+xml") != WideString::npos ||
            type.find(u"wordprocessingml.template.main+xml") != WideString::npos)
            return qrv::FromWide(part, CP_UTF8);
    }
    // Without a matching entry the customary location is tried; if that part is absent too,
    // ReadPackage finds no body and fails.
    return "word/document.xml";
}

// The order matters: styles and defaults must be complete before the first body element is read,
// because paragraphs and runs only look styles up.
bool TDocxReader::ReadPackage() {
    TXML* contentTypes = LoadPart("[Content_Types].xml");
    // A missing part arrives as XmlNilNode, which has no children, so this one test covers both an
    // absent and an empty content types part.
    if (contentTypes->Count() == 0) return false;
    const AnsiString mainPart = FindMainPart(contentTypes);
    TXML* document = LoadPart(mainPart);
    TXML* body = document->FindChild("w:body");
    if (body == XmlNilNode) return false;

    // defaults_ starts undefined so that, after ReadStyles, only the slots the document left open
    // are filled from the context's current formats.
    Undefine(defaults_.Char);
    Undefine(defaults_.Par);
    // The styles part lies beside the main part.
    AnsiString folder = mainPart;
    while (!folder.empty() && folder.front() == '/') folder.erase(0, 1);
    // "word/document.xml" gives the folder "word/", and so "word/styles.xml"; a main part at the
    // top of the package gives an empty folder.
    const std::size_t slash = folder.rfind('/');
    folder = slash == AnsiString::npos ? AnsiString() : folder.substr(0, slash + 1);
    ReadStyles(LoadPart(folder + "styles.xml"));
    MergeUndefined(defaults_.Char, context_.CurCharFormat);
    MergeUndefined(defaults_.Par, context_.CurParFormat);

    TDoc& doc = context_.Doc;
    // Reading continues in the last paragraph the document already has; no new one is made first.
    context_.CurPar = doc.Par(doc.ParCount() - 1);
    emitted_ = DefaultCharFormat;
    for (Integer i = 0; i < body->Count(); ++i) {
        ReadElement(body->Child(i));
        context_.ShowProgress();
    }
    return true;
}

// The document defaults and the styles, each with its base styles applied.
void TDocxReader::ReadStyles(TXML* root) {
    // The chained FindChild calls need no checks between them: a missing element is XmlNilNode,
    // which acts as an element without children, so nothing is set.
    TXML* docDefaults = root->FindChild("w:docDefaults");
    ReadRunProps(docDefaults->FindChild("w:rPrDefault")->FindChild("w:rPr"), defaults_.Char);
    ReadParProps(docDefaults->FindChild("w:pPrDefault")->FindChild("w:pPr"), defaults_.Par);
    for (Integer i = 0; i < root->Count(); ++i) {
        const TXML* style = root->Child(i);
        AnsiString type, isDefault;
        WideString id;
        if (!IsWordTag(style, "style") || !style->GetWordAttributeW("styleId", id)) continue;
        style->GetWordAttribute("type", type);
        style->GetWordAttribute("default", isDefault);
        // The first paragraph style marked as default is kept; later ones do not replace it.
        if (type == "paragraph" && (isDefault == "1" || isDefault == "true") && defaultParStyle_.empty())
            defaultParStyle_ = id;
        // The result is not needed here; the call fills styles_. A style already resolved as the
        // base of an earlier one is returned at once.
        StyleFormats(id, root, 0);
    }
}

// Returns the resolved formats of a style, from styles_ when known, otherwise built from the
// styles part under root. With XmlNilNode as root it is a plain lookup that gives nullptr for an
// unknown id, which is how paragraphs and runs call it.
const TDocxReader::TStyleFormats* TDocxReader::StyleFormats(const WideString& id, TXML* root, Integer depth) {
    if (const auto found = styles_.find(id); found != styles_.end()) return &found->second;
    // Stops loops of base styles. If A is based on B and B on A, resolving A asks for B, which
    // asks for A again and gets nullptr; B is stored with its own properties only, and A then
    // inherits from B.
    if (root == XmlNilNode || depth > MaxStyleDepth || stylesInProgress_[id]) return nullptr;
    TXML* style = XmlNilNode;
    // The search ends at the first style with this id, so a later duplicate is ignored.
    for (Integer i = 0; i < root->Count() && style == XmlNilNode; ++i) {
        WideString styleId;
        if (IsWordTag(root->Child(i), "style") && root->Child(i)->GetWordAttributeW("styleId", styleId) &&
            styleId == id)
            style = root->Child(i);
    }
    if (style == XmlNilNode) return nullptr;
    stylesInProgress_[id] = true;
    TStyleFormats formats;
    Undefine(formats.Char);
    Undefine(formats.Par);
    ReadRunProps(style->FindChild("w:rPr"), formats.Char);
    ReadParProps(style->FindChild("w:pPr"), formats.Par);
    WideString base;
    if (style->FindChild("w:basedOn")->GetWordAttributeW("val", base) && !base.empty()) {
        // The base comes back with its own bases already merged, so one merge here brings in the
        // whole chain. A base that cannot be resolved is left out and the style keeps its own
        // properties.
        if (const TStyleFormats* baseFormats = StyleFormats(base, root, depth + 1)) {
            MergeUndefined(formats.Char, baseFormats->Char);
            MergeUndefined(formats.Par, baseFormats->Par);
        }
    }
    stylesInProgress_[id] = false;
    // A std::map does not move its elements on insertion, so the returned pointer stays valid
    // while more styles are added.
    return &styles_.emplace(id, formats).first->second;
}

// Dispatches one element by its tag. ReadParagraph and ReadRun come back here for their children,
// so depth_ counts the nesting across all three.
void TDocxReader::ReadElement(TXML* node) {
    if (depth_ >= MaxElementDepth) return;
    ++depth_;
    const AnsiString& tag = node->Tag;
    if (tag == "w:p") {
        ReadParagraph(node);
    } else if (tag == "w:r") {
        ReadRun(node);
    } else if (tag == "w:t") {
        // Text outside a paragraph is dropped, since the run formats and the tag state are set up
        // by ReadParagraph.
        if (inParagraph_) ReadText(node->Text);
    } else if (tag == "w:pPr" || tag == "w:rPr" || tag == "w:sectPr" || tag == "w:tblPr" || tag == "w:trPr" ||
               tag == "w:tcPr" || tag == "w:tblGrid") {
        // Properties, read where they belong.
    } else if (tag == "w:del" || tag == "w:moveFrom") {
        // Tracked deletions and the old place of moved text: the text as
        // it now stands leaves them out.
    } else {
        // A table, for example, is passed through row by row and cell by cell until its paragraphs
        // are reached, which become ordinary paragraphs in reading order.
        for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));
    }
    --depth_;
}

// Reads one paragraph into context_.CurPar: resolves its formats, writes the starting character
// tags, reads the children, then closes it with the paragraph mark.
void TDocxReader::ReadParagraph(TXML* node) {
    // A paragraph nested in an open one, as in a text box, is left out whole; reading it would
    // overwrite parRunBase_ and emitted_ of the outer paragraph.
    if (inParagraph_) return;
    inParagraph_ = true;
    TXML* props = node->FindChild("w:pPr");
    TParFormat format;
    Undefine(format);
    ReadParProps(props, format);
    WideString styleId;
    props->FindChild("w:pStyle")->GetWordAttributeW("val", styleId);
    // Without a style id the default paragraph style applies, and the next line also falls back to
    // it when the named style is unknown.
    const TStyleFormats* style = StyleFormats(styleId.empty() ? defaultParStyle_ : styleId, XmlNilNode, 0);
    if (!style && !styleId.empty()) style = StyleFormats(defaultParStyle_, XmlNilNode, 0);
    TCharFormat styleChar;
    Undefine(styleChar);
    if (style) {
        // Precedence is fixed by the order of merging: the paragraph's own properties, then the
        // style, the document defaults and last the built-in defaults.
        MergeUndefined(format, style->Par);
        styleChar = style->Char;
    }
    MergeUndefined(format, defaults_.Par);
    MergeUndefined(format, DefaultParFormat);
    // Styles are applied as the paragraph's own formats.
    format[psStyle] = DefaultParFormat[psStyle];
    // ReadParProps fills none of these four slots, so a value differing from the default could
    // only have come from context_.CurParFormat by way of defaults_.
    format[psTabTable] = DefaultParFormat[psTabTable];
    format[psList] = DefaultParFormat[psList];
    format[psListLevel] = DefaultParFormat[psListLevel];
    format[psTableLevel] = DefaultParFormat[psTableLevel];

    // The base format of every run in this paragraph: paragraph style, then document defaults,
    // then built-in defaults. Each run starts again from it.
    parRunBase_ = styleChar;
    MergeUndefined(parRunBase_, defaults_.Char);
    MergeUndefined(parRunBase_, DefaultCharFormat);
    parRunBase_[csCharStyle] = DefaultCharFormat[csCharStyle];
    // Each paragraph's tags are written against DefaultCharFormat, so formats shared with the
    // previous paragraph are written again.
    emitted_ = DefaultCharFormat;
    runFormat_ = parRunBase_;
    WriteDifferences();

    for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));

    // The paragraph mark carries the mark's own run properties.
    runFormat_ = parRunBase_;
    // The mark starts from the paragraph's base, not from the last run, so bold in the last run
    // does not carry over to it.
    ReadRunProps(props->FindChild("w:rPr"), runFormat_);
    WriteDifferences();
    TPar* par = context_.CurPar;
    // The mark goes into both Content and Codes, like any other character, and must come after all
    // the text.
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.AppendByte(ccParEnd);
    par->Format = format;
    context_.AppendPar(format);
    inParagraph_ = false;
}

// Builds the run's format in three layers, each overriding the one before: paragraph base,
// character style, the run's own properties. Then writes the tags and the children.
void TDocxReader::ReadRun(TXML* node) {
    if (!inParagraph_) return;
    runFormat_ = parRunBase_;
    TXML* props = node->FindChild("w:rPr");
    WideString charStyle;
    if (props->FindChild("w:rStyle")->GetWordAttributeW("val", charStyle) && !charStyle.empty()) {
        // Overlay is needed because runFormat_ is already filled from the base. Slots the
        // character style leaves undefined keep the paragraph's value.
        if (const TStyleFormats* style = StyleFormats(charStyle, XmlNilNode, 0)) Overlay(runFormat_, style->Char);
    }
    ReadRunProps(props, runFormat_);
    runFormat_[csCharStyle] = DefaultCharFormat[csCharStyle];
    // The tags must precede the run's characters; the functions that append text write no format
    // tags themselves.
    WriteDifferences();
    for (Integer i = 0; i < node->Count(); ++i) {
        TXML* child = node->Child(i);
        const AnsiString& tag = child->Tag;
        if (tag == "w:rPr") continue;
        if (tag == "w:br") {
            AnsiString type;
            child->GetWordAttribute("type", type);
            // A break without a type, or with any type other than "page" and "column", becomes a
            // line break.
            AppendSpecial(type == "page" ? ccPageBreak : type == "column" ? ccColumnBreak : ccLineBreak);
        } else if (tag == "w:tab" || tag == "w:ptab") {
            AppendSpecial(ccTab);
        } else if (tag == "w:cr") {
            AppendSpecial(ccLineBreak);
        } else if (tag == "w:noBreakHyphen") {
            AppendSpecial(ccNoBreakHyphen);
        } else if (tag == "w:softHyphen") {
            AppendSpecial(ccOptionalHyphen);
        } else if (tag == "w:sym") {
            ReadSymbol(child);
        } else if (tag == "w:p") {
            // A paragraph inside a run (outside a text box) is skipped whole.
        } else {
            ReadElement(child);
        }
    }
}

// Appends text character by character, with one byte in Codes for each UTF-16 unit kept, while
// Content takes either the plain byte or a tag.
void TDocxReader::ReadText(const WideString& text) {
    TPar* par = context_.CurPar;
    for (const WideChar c : text) {
        if (c == u'\r' || c == u'\n') {
            AppendSpecial(ccLineBreak);
        } else if (c == u'\t') {
            AppendSpecial(ccTab);
        } else if (c < 32) {
            // Other control characters are dropped and leave no trace in Content or Codes.
            continue;
        } else if (c < 128 && c != u'\\' && c != u'{' && c != u'}') {
            par->Content.AppendByte(static_cast<Byte>(c));
            par->Codes.AppendByte(static_cast<Byte>(c));
        } else if (const Byte code = GetSpecialCharCode(c); code != 255) {
            AppendSpecial(code);
        } else {
            AppendWide(c);
        }
    }
}

void TDocxReader::ReadSymbol(TXML* node) {
    AnsiString hex;
    // At most four characters are accepted, which suits a single WideChar; "F0B7", for instance,
    // gives 0xF0B7.
    if (!node->GetWordAttribute("char", hex) || hex.empty() || hex.size() > 4) return;
    char* end = nullptr;
    const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
    // Text with anything but hexadecimal digits at its end, or a zero code, yields no character.
    if (*end != '\0' || code == 0) return;
    AnsiString font;
    if (node->GetWordAttribute("font", font) && !font.empty() && FontManager) {
        const Integer index = FontManager->GetFontIndex(font, FontManager->DefaultCharset(), false);
        if (index >= 0) {
            // The symbol's font applies to this one character. The second WriteDifferences puts
            // the run's font back, since more text of the same run may follow. If the font is not
            // found, the symbol is written in the run's own font.
            const TCharFormat saved = runFormat_;
            runFormat_[csFont] = index;
            WriteDifferences();
            AppendWide(static_cast<WideChar>(code));
            runFormat_ = saved;
            WriteDifferences();
            return;
        }
    }
    AppendWide(static_cast<WideChar>(code));
}

void TDocxReader::AppendSpecial(Byte code) {
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tcSpecialChar, code);
    par->Codes.AppendByte(code);
}

// Content holds the character itself in a tag, Codes only the placeholder ccWideChar, so the two
// stay in step by character.
void TDocxReader::AppendWide(WideChar c) {
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tcWideChar, c);
    par->Codes.AppendByte(ccWideChar);
}

// Tags for every slot of the run format that differs from what the content
// stream last received.
void TDocxReader::WriteDifferences() {
    TMemory& content = context_.CurPar->Content;
    for (Integer slot = CharFormatSlotCount - 1; slot >= 0; --slot) {
        Integer value = runFormat_[slot];
        if (value == UndefinedAttr) value = parRunBase_[slot];
        // After a bold run, a plain one writes a single bold tag with 0, and a further plain run
        // writes nothing. Recording each value in emitted_ is what keeps this right, so format
        // tags should be written only here.
        if (value == UndefinedAttr || value == emitted_[slot]) continue;
        AppendContentTag(content, static_cast<Word>(slot), static_cast<LongWord>(value));
        emitted_[slot] = value;
    }
}

// Sets only the slots whose properties are present and usable, and leaves the others alone, so the
// same code serves defaults, styles, runs and paragraph marks.
void TDocxReader::ReadRunProps(TXML* props, TCharFormat& format) {
    for (Integer i = 0; i < props->Count(); ++i) {
        const TXML* p = props->Child(i);
        // Elements without the "w:" prefix get an empty name, which matches no branch.
        const AnsiString name = p->Tag.compare(0, 2, "w:") == 0 ? p->Tag.substr(2) : AnsiString();
        Integer number = 0;
        AnsiString value;
        // An explicit off is stored as 0, not left undefined, so a run can cancel the bold of its
        // style.
        if (name == "b") format[csBold] = OnOff(p);
        else if (name == "i") format[csItalic] = OnOff(p);
        else if (name == "strike") format[csStrike] = OnOff(p);
        else if (name == "dstrike") format[csDoubleStrike] = OnOff(p);
        else if (name == "smallCaps") format[csSmallCaps] = OnOff(p);
        else if (name == "caps") format[csAllCaps] = OnOff(p);
        else if (name == "shadow") format[csShadow] = OnOff(p);
        else if (name == "outline") format[csOutline] = OnOff(p);
        else if (name == "emboss") format[csEmboss] = OnOff(p);
        else if (name == "imprint") format[csEngrave] = OnOff(p);
        else if (name == "u") {
            p->GetWordAttribute("val", value);
            format[csUnderline] = UnderlineCode(value);
        } else if (name == "sz" && WordNumber(p, "val", number) && number > 0 && number <= 3276) {
            // The value is in half-points and is stored unchanged: 24 stands for 12 points. Zero,
            // negative and larger values leave the slot as it was.
            format[csSize] = number;
        } else if (name == "color" && p->GetWordAttribute("val", value) && value.size() == 6) {
            char* end = nullptr;
            const unsigned long rgb = std::strtoul(value.c_str(), &end, 16);
            // The file gives red, green, blue; the slot has red in the lowest byte. "FF8000"
            // becomes 0x0080FF. The length test has already left out "auto".
            if (*end == '\0')
                format[csColor] = static_cast<Integer>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
        } else if (name == "vertAlign" && p->GetWordAttribute("val", value)) {
            // Any other value, such as "baseline", stores 0 and so cancels a raised or lowered
            // position from a style.
            format[csScript] = value == "superscript" ? 1 : value == "subscript" ? 2 : 0;
        } else if (name == "rFonts" && FontManager) {
            // The "ascii" font is preferred and "hAnsi" is used only when that is absent or empty.
            // With neither, the font slot is not touched.
            if ((p->GetWordAttribute("ascii", value) && !value.empty()) ||
                (p->GetWordAttribute("hAnsi", value) && !value.empty())) {
                const Integer index = FontManager->GetFontIndex(value, FontManager->DefaultCharset(), false);
                if (index >= 0) format[csFont] = index;
            }
        }
    }
}

// The paragraph counterpart of ReadRunProps: slots without a usable property stay as they were,
// for the caller to fill by merging.
void TDocxReader::ReadParProps(TXML* props, TParFormat& format) {
    for (Integer i = 0; i < props->Count(); ++i) {
        const TXML* p = props->Child(i);
        const AnsiString name = p->Tag.compare(0, 2, "w:") == 0 ? p->Tag.substr(2) : AnsiString();
        Integer number = 0;
        AnsiString value;
        if (name == "jc" && p->GetWordAttribute("val", value)) {
            // "distribute" is treated like "both". An unknown word sets nothing, so the style's
            // alignment still applies.
            if (value == "left" || value == "start") format[psAlignment] = 0;
            else if (value == "center") format[psAlignment] = 1;
            else if (value == "right" || value == "end") format[psAlignment] = 2;
            else if (value == "both" || value == "distribute") format[psAlignment] = 3;
        } else if (name == "ind") {
            // "left" takes precedence over "start", which is tried only when "left" gives no
            // number; "right" and "end" work the same way.
            if (WordNumber(p, "left", number) || WordNumber(p, "start", number)) format[psLeftIndent] = number;
            if (WordNumber(p, "right", number) || WordNumber(p, "end", number)) format[psRightIndent] = number;
            if (WordNumber(p, "firstLine", number)) format[psFirstIndent] = number;
            // A hanging indent is a negative first-line indent: 360 is stored as -360. Being read
            // after "firstLine", it wins when both are present.
            if (WordNumber(p, "hanging", number)) format[psFirstIndent] = -number;
        } else if (name == "spacing") {
            if (WordNumber(p, "before", number)) format[psSpaceBefore] = number;
            if (WordNumber(p, "after", number)) format[psSpaceAfter] = number;
            if (WordNumber(p, "line", number)) {
                p->GetWordAttribute("lineRule", value);
                // The sign and the mode together carry the rule. A line value of 240 is stored as
                // -240 for "exact" and as 240 for "atLeast", both with mode 0.
                if (value == "exact") {
                    format[psLineSpacing] = -std::abs(number);
                    format[psLineSpacingMode] = 0;
                } else if (value == "atLeast") {
                    format[psLineSpacing] = std::abs(number);
                    format[psLineSpacingMode] = 0;
                } else if (number > 0) {
                    // Otherwise the number is a multiple in 240ths of a line, marked by mode 1:
                    // 360 means one and a half lines. Zero or negative values are ignored here.
                    format[psLineSpacing] = number;
                    format[psLineSpacingMode] = 1;
                }
            }
        } else if (name == "keepNext") {
            format[psKeepWithNext] = OnOff(p);
        } else if (name == "keepLines") {
            format[psKeepTogether] = OnOff(p);
        } else if (name == "pageBreakBefore") {
            format[psPageBreakBefore] = OnOff(p);
        } else if (name == "widowControl") {
            format[psWidowControl] = OnOff(p);
        } else if (name == "outlineLvl" && WordNumber(p, "val", number) && number >= 0 && number <= 9) {
            // Levels are kept as the file counts them, from 0; 9, the value for body text, is
            // accepted too.
            format[psOutlineLevel] = number;
        }
    }
}
