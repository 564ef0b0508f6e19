// The DOCX reader.

#include "formats/import/docx/DocxReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "formats/export/docx/DOCX.h"
#include "formats/export/UnpackedZip.h"
#include "formats/import/FieldImport.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "foundation/fonts/FontManager.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "foundation/text/CharClasses.h"
#include "platform/rtl/Exceptions.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"

namespace {

// Nesting of unknown containers followed at most; deeper content is
// dropped (the XML tree limits its own depth as well).
constexpr Integer MaxElementDepth = 256;
// Base-style chains followed at most.
constexpr Integer MaxStyleDepth = 32;
// The kind of a "clear" tab stop while formats are merged.
constexpr Integer ClearTabKind = 5;
// Defined slots of source replace those of target.
template <typename Format>
void Overlay(Format& target, const Format& source) {
    // The source wins here, the reverse of the gap-filling merges used elsewhere in the reader: a
    // character style laid over a paragraph's run format replaces what it states, and slots it
    // leaves at UndefinedAttr let the paragraph's value show through.
    for (std::size_t i = 0; i < std::size(target.Slot); ++i)
        if (source.Slot[i] != UndefinedAttr) target.Slot[i] = source.Slot[i];
}

// Cuts at the first colon, so "ct:Override" and "Override" both compare equal to "Override".
// Content type and relationship entries are matched this way, while Word elements are compared
// with their prefix.
AnsiString LocalName(const AnsiString& tag) {
    const std::size_t colon = tag.find(':');
    return colon == AnsiString::npos ? tag : tag.substr(colon + 1);
}

// Matches the literal prefix: "w:style" answers to "style". The length test comes first, so a tag
// too short to match costs no string building.
bool IsWordTag(const TXML* node, const char* local) { return node->Tag.size() > 2 && node->Tag == AnsiString("w:") + local; }

// A length attribute in twips, limited to what a page can hold.
bool WordNumber(const TXML* node, const char* name, Integer& value) {
    // Callers store the value only on true, so an attribute that is absent or no number leaves the
    // format slot as it was, open to a style or a default.
    if (!DocxNumber(node, name, value)) return false;
    value = BoundMeasure(value);
    return true;
}

// Paragraph flags are stored as plain 1 or 0 even while styles are read; the toggle value belongs
// to run properties. A stored 0 is a real value that stops a style from filling the slot, unlike
// UndefinedAttr.
Integer OnOff(const TXML* node) { return DocxOnOff(node) ? 1 : 0; }

// A theme colour's tint or shade: two hexadecimal digits, the share of the
// colour kept (255 all of it); false when the attribute is absent or no
// such number.
bool TintShareOf(const TXML* node, const char* name, double& share) {
    AnsiString text;
    if (!node->GetWordAttribute(name, text) || text.empty() || text.size() > 2) return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    // strtoul accepts leading blanks and signs, so the first character must itself be a
    // hexadecimal digit, and the number must reach the end of the text. "BF" gives 191 / 255,
    // about 0.75; "+5" fails on its first character and "5G" on its last.
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(text[0]))) return false;
    share = static_cast<double>(value) / 255.0;
    return true;
}

// One colour channel from a hue given as a fraction of the full circle: p is the lowest channel
// value, q the highest, t the hue shifted by a third for red or blue. The shift takes t out of
// 0..1 by a third at most, so one wrap is enough. For hue 0 red gets t = 1/3 and returns q, green
// gets t = 0 and returns p.
double HueToChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// A part name as a path inside the package ("/word/document.xml" gives
// "word/document.xml").
AnsiString PackagePath(const AnsiString& partName) {
    AnsiString name = partName;
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    // Leading slashes go however many there are, because ExtractPart appends the result straight
    // to the package folder. A name made of slashes alone becomes empty, which ExtractPart
    // refuses.
    return name;
}

// The folder of a part name ("word/document.xml" gives "word/").
AnsiString PartFolder(const AnsiString& partName) {
    const std::size_t slash = partName.rfind('/');
    // The slash stays at the end, so callers can append "_rels/" or "styles.xml" directly. A part
    // in the package root has an empty folder.
    return slash == AnsiString::npos ? AnsiString() : partName.substr(0, slash + 1);
}

}  // namespace

// Works through hue, saturation and lightness and changes the lightness alone, so the hue stays.
// The low byte of the colour is red. Pure red 0x0000FF with shade 0.5: lightness 0.5 becomes 0.25,
// so q is 0.5 and p is 0, and the result is 0x000080. With tint and shade both 1 the lightness is
// left alone.
Integer TintedColor(Integer color, double tint, double shade) {
    const double r = (color & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0, b = ((color >> 16) & 0xFF) / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    double lightness = (high + low) / 2, hue = 0, saturation = 0;
    // A grey has no hue, and the divisions by d below would be divisions by zero. Its saturation
    // stays 0, which later leaves the three channels equal to the lightness.
    if (high > low) {
        const double d = high - low;
        saturation = lightness > 0.5 ? d / (2 - high - low) : d / (high + low);
        // The hue is counted in sixths of the circle from red. Adding 6 when green is below blue
        // keeps it from going negative: red 1, green 0, blue 0.5 gives -0.5 + 6 = 5.5, which
        // becomes about 0.917 after the division by 6.
        if (high == r) hue = (g - b) / d + (g < b ? 6 : 0);
        else if (high == g) hue = (b - r) / d + 2;
        else hue = (r - g) / d + 4;
        hue /= 6;
    }
    // The shade scales the lightness towards black, then the tint moves it towards white. Black
    // with tint 0.5 gives 0 * 0.5 + 0.5 = 0.5, a middle grey that a plain multiplication could not
    // reach.
    lightness = std::clamp(lightness * shade * tint + (1 - tint), 0.0, 1.0);
    double channels[3] = {lightness, lightness, lightness};
    if (saturation > 0) {
        const double q = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
        const double p = 2 * lightness - q;
        channels[0] = HueToChannel(p, q, hue + 1.0 / 3);
        channels[1] = HueToChannel(p, q, hue);
        channels[2] = HueToChannel(p, q, hue - 1.0 / 3);
    }
    // Rounds each channel to 0..255 and puts red in the low byte, then green, then blue, the
    // layout the colour came in. The clamp catches small floating-point excursions beyond the
    // range.
    Integer result = 0;
    for (int k = 0; k < 3; ++k)
        result |= static_cast<Integer>(std::lround(std::clamp(channels[k], 0.0, 1.0) * 255)) << (8 * k);
    return result;
}

TDocxReader::TDocxReader(TLoadContext& context) : context_(context) {}

TDocxReader::~TDocxReader() {
    // The trees are released before the pools, the reverse of the order in Read, which creates the
    // pools before the first part is parsed.
    trees_.Clear();
    FreeXmlPools();
}

// Runs the whole import and turns failures into one reported opening error and a false result. The
// document may hold part of the text by then, since the body is written into it as it is parsed.
bool TDocxReader::Read() {
    try {
        CreateXmlPools();
        if (!ReadPackage()) {
            context_.ReportOpeningError();
            return false;
        }
    } catch (const EAbort&) {
        // An abort is no opening error, so it is passed on unreported. Its handler stands ahead of
        // the general one, because handlers are tried in order.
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
    // Callers get XmlNilNode and not a null pointer, so they can chain FindChild, Count and
    // attribute reads on an absent part without testing it first.
    const AnsiString path = ExtractPart(partName);
    return path.empty() ? XmlNilNode : LoadXmlFile(path, trees_);
}

// The file a part is extracted to; empty when the package has no such
// part.
AnsiString TDocxReader::ExtractPart(const AnsiString& partName) {
    const AnsiString name = PackagePath(partName);
    // The test is plain: any two dots in a row refuse the name, even inside a file name such as
    // "a..b.xml", and so does a backslash. A refused name looks to the callers like a part the
    // package does not have.
    if (name.empty() || name.find("..") != AnsiString::npos || name.find('\\') != AnsiString::npos) return AnsiString();
    TUnpackedZip* zip = context_.Package.Zip();
    const AnsiString path = context_.Package.Folder() + name;
    if (!zip || !zip->ExtractFile(path, AnsiString())) return AnsiString();
    return path;
}

// Takes the first Override entry whose content type contains one of the three main-document types:
// plain documents, macro-enabled ones and templates. The returned name may begin with a slash;
// callers pass it through PackagePath before they take its folder.
AnsiString TDocxReader::FindMainPart(TXML* contentTypes) {
    for (Integer i = 0; i < contentTypes->Count(); ++i) {
        const TXML* entry = contentTypes->Child(i);
        WideString type, part;
        if (LocalName(entry->Tag) != "Override" || !entry->GetAttribute("ContentType", type) ||
            !entry->GetAttribute("PartName", part))
            continue;
        if (type.find(u"wordprocessingml.document.main+xml") != WideString::npos ||
            type.find(u"ms-word.document.macroEnabled.main+xml") != WideString::npos ||
            type.find(u"wordprocessingml.template.main+xml") != WideString::npos)
            return qrv::FromWide(part, CP_UTF8);
    }
    // Without a matching entry the conventional name is tried. If the package has no such part
    // either, ReadPackage fails when it extracts it.
    return "word/document.xml";
}

// A part with its relationships ("_rels/<name>.rels" beside it).
TDocxReader::TPart TDocxReader::LoadPartWithRels(const AnsiString& partName) {
    TPart part;
    part.Root = LoadPart(partName);
    part.Folder = PartFolder(PackagePath(partName));
    // Relationships are looked for only when the part itself was found. The folder is kept either
    // way; relative relationship targets are resolved against it.
    part.Rels = part.Root != XmlNilNode ? LoadRels(partName) : XmlNilNode;
    return part;
}

// The relationships of a part ("_rels/<name>.rels" in its folder).
TXML* TDocxReader::LoadRels(const AnsiString& partName) {
    const AnsiString name = PackagePath(partName);
    const AnsiString folder = PartFolder(name);
    // For "/word/document.xml" the name is "word/document.xml" and the folder "word/", which gives
    // "word/_rels/document.xml.rels".
    return LoadPart(folder + "_rels/" + name.substr(folder.size()) + ".rels");
}

// Looks an id up among the relationships of the given part; the same id can mean something else in
// another part, so the caller has to pass the part the id was read from. The target comes back as
// written, not yet resolved against the folder.
bool TDocxReader::FindRelationship(const TPart& from, const WideString& id, WideString& target,
                                   bool& external) const {
    target.clear();
    external = false;
    // Rels can be a null pointer in a part that was never loaded. For a part without relationships
    // it is XmlNilNode, and the loop finds nothing.
    if (id.empty() || from.Rels == nullptr) return false;
    for (Integer i = 0; i < from.Rels->Count(); ++i) {
        const TXML* rel = from.Rels->Child(i);
        WideString relId, mode;
        if (LocalName(rel->Tag) != "Relationship" || !rel->GetAttribute("Id", relId) || relId != id) continue;
        // The first entry with the id decides. The result is true even if that entry has no
        // Target, in which case target stays empty.
        rel->GetAttribute("Target", target);
        external = rel->GetAttribute("TargetMode", mode) && mode == u"External";
        return true;
    }
    return false;
}

// The part a relationship of from names (an empty tree when the id names
// none, or an external target).
TDocxReader::TPart TDocxReader::LoadPartById(const TPart& from, const WideString& id) {
    const TPart none{XmlNilNode, XmlNilNode, AnsiString()};
    WideString target;
    bool external = false;
    // An external target names something outside the package, so there is nothing to extract, and
    // it is treated like an unknown id.
    if (!FindRelationship(from, id, target, external) || external) return none;
    const AnsiString name = DocxResolveTarget(from.Folder, qrv::FromWide(target, CP_UTF8));
    return name.empty() ? none : LoadPartWithRels(name);
}

// The part whose content type ends with the suffix (after the
// officedocument or package prefix); empty when the package has none.
// When several parts have the type (a glossary brings its own settings,
// styles and fonts), the one the main document names among its
// relationships is the document's.
AnsiString TDocxReader::FindPartByType(TXML* contentTypes, const char* suffix) {
    // Matches the end of the content type, so one suffix covers types with different prefixes. The
    // first match is remembered as the fallback, and a match that the main document itself refers
    // to ends the search.
    const WideString wanted = qrv::ToWide(suffix, CP_UTF8);
    AnsiString first;
    for (Integer i = 0; i < contentTypes->Count(); ++i) {
        const TXML* entry = contentTypes->Child(i);
        WideString type, part;
        if (LocalName(entry->Tag) != "Override" || !entry->GetAttribute("ContentType", type) ||
            !entry->GetAttribute("PartName", part))
            continue;
        // The length is tested first because the unsigned subtraction would wrap around for a type
        // shorter than the suffix.
        if (type.size() < wanted.size() || type.compare(type.size() - wanted.size(), wanted.size(), wanted) != 0)
            continue;
        const AnsiString name = qrv::FromWide(part, CP_UTF8);
        if (first.empty()) first = name;
        // This needs main_.Rels and main_.Folder, which ReadPackage therefore sets before it looks
        // for any part by type.
        if (IsMainRelationshipTarget(name)) return name;
    }
    return first;
}

// Whether a relationship of the main document names the part.
bool TDocxReader::IsMainRelationshipTarget(const AnsiString& partName) const {
    AnsiString name = partName;
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    // Targets are resolved against the main part's folder before they are compared, since they may
    // be written relative to it, while the name was stripped of its leading slashes above.
    // External targets are skipped because they name no part.
    if (main_.Rels == nullptr) return false;
    for (Integer i = 0; i < main_.Rels->Count(); ++i) {
        const TXML* rel = main_.Rels->Child(i);
        WideString target, mode;
        if (LocalName(rel->Tag) != "Relationship" || !rel->GetAttribute("Target", target)) continue;
        if (rel->GetAttribute("TargetMode", mode) && mode == u"External") continue;
        if (DocxResolveTarget(main_.Folder, qrv::FromWide(target, CP_UTF8)) == name) return true;
    }
    return false;
}

// The order of the steps matters. Settings, fonts and the theme come first, because run properties
// look up theme colours and fonts; then the lists, which the styles refer to; then the styles,
// which paragraphs refer to by index; and the body last. Moving a step forward would leave its
// lookups empty without any error.
bool TDocxReader::ReadPackage() {
    TXML* contentTypes = LoadPart("[Content_Types].xml");
    // A package whose content types cannot be read, or that lists none, is refused before anything
    // is written to the document.
    if (contentTypes->Count() == 0) return false;
    // The main part is parsed last, its body read element by element as
    // the parse goes; its relationships come first.
    const AnsiString mainName = FindMainPart(contentTypes);
    // The main part is extracted but not parsed here. Its path is kept for the streamed parse at
    // the end, and failing now leaves the document untouched.
    const AnsiString mainPath = ExtractPart(mainName);
    if (mainPath.empty()) return false;
    main_.Root = XmlNilNode;
    main_.Folder = PartFolder(PackagePath(mainName));
    main_.Rels = LoadRels(mainName);

    TDoc& doc = context_.Doc;
    // For parts where the tree alone is needed; an absent part gives XmlNilNode, which the reading
    // methods take as an empty one.
    auto partOf = [&](const char* suffix) {
        const AnsiString name = FindPartByType(contentTypes, suffix);
        return name.empty() ? XmlNilNode : LoadPart(name);
    };
    // For parts with content of their own: links and pictures in them are named by ids that must
    // be looked up in that part's own relationships, so these are loaded as well.
    auto storyPartOf = [&](const char* suffix) {
        const AnsiString name = FindPartByType(contentTypes, suffix);
        return name.empty() ? TPart{XmlNilNode, XmlNilNode, AnsiString()} : LoadPartWithRels(name);
    };
    footnotesPart_ = storyPartOf("wordprocessingml.footnotes+xml");
    endnotesPart_ = storyPartOf("wordprocessingml.endnotes+xml");
    footnotesRoot_ = footnotesPart_.Root;
    endnotesRoot_ = endnotesPart_.Root;
    // A separator note without a separator of its own is no standard
    // separator line.
    const auto customSeparator = [](TXML* root, const char* tag) {
        // The first note of type "separator" decides, and only the first run of its first
        // paragraph is examined. A part without such a note counts as standard, so its flag stays
        // set.
        for (Integer i = 0; i < root->Count(); ++i) {
            TXML* note = root->Child(i);
            AnsiString type;
            if (note->Tag == tag && note->GetWordAttribute("type", type) && type == "separator")
                return note->FindChild("w:p")->FindChild("w:r")->FindChild("w:separator") == XmlNilNode;
        }
        return false;
    };
    // Bit 1 stands for the standard footnote separator and bit 2 for the endnote one; each is
    // cleared when the file replaces that line with content of its own.
    if (customSeparator(footnotesRoot_, "w:footnote")) doc.NoteSeparatorFlags &= ~1;
    if (customSeparator(endnotesRoot_, "w:endnote")) doc.NoteSeparatorFlags &= ~2;

    footnoteProps_ = doc.Sections.Get(0)->Footnotes;
    endnoteProps_ = doc.Sections.Get(0)->Endnotes;
    ReadSettings(partOf("wordprocessingml.settings+xml"));
    ReadFontTable(partOf("wordprocessingml.fontTable+xml"));
    ReadTheme(partOf("officedocument.theme+xml"));
    ReadDocProps(partOf("package.core-properties+xml"), partOf("extended-properties+xml"));
    // Picture bullets name their pictures among the numbering part's
    // relationships.
    numberingPart_ = storyPartOf("wordprocessingml.numbering+xml");
    walk_.Story = &numberingPart_;
    ReadNumbering(numberingPart_.Root);

    AnsiString stylesName = FindPartByType(contentTypes, "wordprocessingml.styles+xml");
    if (stylesName.empty()) {
        // A package that does not declare a styles part may still hold one, so the usual name
        // beside the main part is tried. If that fails too, ReadStyles gets an empty tree.
        stylesName = PartFolder(PackagePath(mainName)) + "styles.xml";
    }
    stylesRoot_ = LoadPart(stylesName);
    ReadStyles(stylesRoot_);
    // Needs both the lists and the numbering styles, so it comes after ReadNumbering and
    // ReadStyles. The body must not be read before it, or paragraphs could meet lists whose levels
    // are not filled in yet.
    LinkListStyles();
    // The document defaults now get a value for every slot the program's defaults define. They had
    // to stay partial until here, because ReadStyles builds on what the file itself states.
    MergeUndefinedSlots(context_.CurCharFormat, DefaultCharFormat);
    MergeUndefinedSlots(context_.CurParFormat, DefaultParFormat);
    // ReadParagraph uses style 0 for paragraphs that name no style, so a file without paragraph
    // styles is given a normal style to stand there.
    if (doc.Styles->Count() == 0 && StyleManager) StyleManager->EnsureNormalStyle(*doc.Styles);

    // The text starts in the last paragraph the document already has. From here on one paragraph
    // is always open: finishing one opens the next.
    context_.CurPar = doc.Par(doc.ParCount() - 1);
    walk_.Story = &main_;
    // Emitted mirrors the character format a reader of the content stream would have at this
    // point. A stream starts from the default format, so the mirror has to start there too.
    walk_.Emitted = DefaultCharFormat;
    // The body is read once, in order, each element as soon as it is
    // parsed and dropped after: the tree of the body and the text made from
    // it are never both held whole.
    main_.Root = LoadXmlFileStreamed(mainPath, trees_, "w:body", [this](TXML& element) {
        ReadElement(&element);
        context_.ShowProgress();
    });
    if (main_.Root->FindChild("w:body") == XmlNilNode) return false;
    // A note reference still waiting for its mark is closed before the remaining open objects are,
    // so that its end tag is written in the paragraph it belongs to.
    ClosePendingMark();
    CloseOpenObjects(context_);
    doc.SetFlag(sfFieldIndexStale, true);
    // The style sheet shows what the text shows: the document defaults
    // fill what the file's styles leave open (the style pass then keeps
    // only the differences).
    if (!styleIds_.empty()) {
        TCharFormat charDefaults = context_.CurCharFormat;
        // These slots tie text to a character style, a list, a table or an outline level; they are
        // no part of the look. Left in, they would give every style of the sheet that leaves them
        // open a list or an outline level of its own.
        charDefaults[csCharStyle] = UndefinedAttr;
        TParFormat parDefaults = context_.CurParFormat;
        for (const int slot : {psStyle, psOutlineLevel, psList, psListLevel, psTableLevel, psCollapsed})
            parDefaults[slot] = UndefinedAttr;
        for (Integer i = 0; i < doc.Styles->Count(); ++i) {
            MergeUndefinedSlots(doc.Styles->Get(i)->CharFormat, charDefaults);
            MergeDocxParFormat(doc.Styles->Get(i)->ParFormat, parDefaults);
            // Clear stops are dropped after the merge and not before it: they must still be there
            // to hide the default stops at their positions.
            DropClearTabs(doc.Styles->Get(i)->ParFormat);
        }
    }
    return true;
}

// The kinds of the fonts the document uses, so that a font that is not
// installed is replaced by one of its kind: the family the table states,
// else its PANOSE classification; the pitch it states (else the
// classification's), unless the classification says monospaced.
void TDocxReader::ReadFontTable(TXML* root) {
    // The table serves font substitution alone, so without a font manager there is nobody to tell.
    if (FontManager == nullptr) return;
    for (Integer i = 0; i < root->Count(); ++i) {
        TXML* font = root->Child(i);
        AnsiString name, family, pitch, panose;
        if (font->Tag != "w:font" || !font->GetWordAttribute("name", name) || name.empty()) continue;
        font->FindChild("w:family")->GetWordAttribute("val", family);
        font->FindChild("w:pitch")->GetWordAttribute("val", pitch);
        font->FindChild("w:panose1")->GetWordAttribute("val", panose);
        // The byte holds the family in its high four bits and the pitch in its low four, the
        // layout of the Windows pitch-and-family value. Each half is a fallback for what the table
        // does not state. A "swiss" family with "variable" pitch gives 0x20 | 0x02 = 0x22.
        const Byte classified = PanoseFontKind(panose);
        Byte kind = family == "roman"        ? FF_ROMAN
                    : family == "swiss"      ? FF_SWISS
                    : family == "modern"     ? FF_MODERN
                    : family == "script"     ? FF_SCRIPT
                    : family == "decorative" ? FF_DECORATIVE
                                             : Byte(classified & 0xF0);
        Byte pitchBits = pitch == "fixed"      ? FIXED_PITCH
                         : pitch == "variable" ? VARIABLE_PITCH
                                               : Byte(classified & 0x0F);
        if ((classified & 0x0F) == FIXED_PITCH) pitchBits = FIXED_PITCH;
        // The call is made for its effect on the font manager, which receives the kind with the
        // name; the index is not used here. Fonts about which nothing is known are passed over.
        if (kind != 0 || pitchBits != DEFAULT_PITCH)
            FontManager->GetFontIndex(name, FontManager->DefaultCharset(), false, Byte(kind | pitchBits));
    }
}

// The theme's minor and major Latin typefaces, which run fonts may name,
// and its colours, under the names runs give them.
void TDocxReader::ReadTheme(TXML* root) {
    // Pairs each colour element of the theme with the names runs use for it. The dark and light
    // colours go by two names, one as a shade and one by its use for text or background, and both
    // must find the same value.
    static const struct {
        const char* Scheme;
        const char* Names[2];
    } colors[] = {{"a:dk1", {"dark1", "text1"}},        {"a:lt1", {"light1", "background1"}},
                  {"a:dk2", {"dark2", "text2"}},        {"a:lt2", {"light2", "background2"}},
                  {"a:accent1", {"accent1", ""}},       {"a:accent2", {"accent2", ""}},
                  {"a:accent3", {"accent3", ""}},       {"a:accent4", {"accent4", ""}},
                  {"a:accent5", {"accent5", ""}},       {"a:accent6", {"accent6", ""}},
                  {"a:hlink", {"hyperlink", ""}},       {"a:folHlink", {"followedHyperlink", ""}}};
    TXML* scheme = root->FindChild("a:themeElements")->FindChild("a:clrScheme");
    for (const auto& color : colors) {
        TXML* entry = scheme->FindChild(color.Scheme);
        WideString value;
        // An entry gives its colour directly or as a system colour; for the latter the value
        // stored with the file is taken, so the result does not depend on the machine. An entry
        // with neither is left out of the map, and ThemeColor then leaves its slot alone.
        if (!entry->FindChild("a:srgbClr")->GetAttribute("val", value) &&
            !entry->FindChild("a:sysClr")->GetAttribute("lastClr", value))
            continue;
        const Integer rgb = DocxColor(qrv::FromWide(value, CP_UTF8));
        for (const char* name : color.Names)
            if (*name != '\0') themeColors_[name] = rgb;
    }
    TXML* fonts = root->FindChild("a:themeElements")->FindChild("a:fontScheme");
    const auto typeface = [&](const char* tag) {
        WideString name;
        fonts->FindChild(tag)->FindChild("a:latin")->GetAttribute("typeface", name);
        // The value -1 says the theme gives no such font. ReadRunFonts ignores negative indexes,
        // so the font named on the run stays.
        if (name.empty() || !FontManager) return -1;
        return FontManager->GetFontIndex(qrv::FromWide(name, CP_ACP), FontManager->DefaultCharset(), false);
    };
    themeMinorFont_ = typeface("a:minorFont");
    themeMajorFont_ = typeface("a:majorFont");
}

// The document defaults become the running formats; the paragraph styles
// fill the document's style sheet, each with its base styles resolved
// (toggles first, then every slot the style leaves open taken from its
// chain), so that the style pass after reading keeps only differences.
// Character styles stay with the reader, numbering styles give the lists
// that style-linked lists take.
void TDocxReader::ReadStyles(TXML* root) {
    TDoc& doc = context_.Doc;
    // Sizes are in half-points, so 20 means 10 points. It is set before the document defaults are
    // read, so that a size stated there replaces it.
    context_.CurCharFormat[csSize] = 20;
    TXML* docDefaults = root->FindChild("w:docDefaults");
    ReadRunProps(docDefaults->FindChild("w:rPrDefault")->FindChild("w:rPr"), context_.CurCharFormat);
    ReadParProps(docDefaults->FindChild("w:pPrDefault")->FindChild("w:pPr"), context_.CurParFormat);
    // The document defaults cannot put paragraphs into a style, so whatever the property reader
    // stored in this slot is reset.
    context_.CurParFormat[psStyle] = DefaultParFormat[psStyle];
    if (root != XmlNilNode) {
        const AnsiString language = qrv::FromWide(docDefaults->FindChild("zqv:defLang")->Text, CP_UTF8);
        // The value is a language number. Text that does not start with a number gives 0, and
        // larger or negative values are brought into the 16-bit range.
        doc.DefaultFormat[csLanguage] = std::clamp<Integer>(std::atoi(language.c_str()), 0, 0xFFFF);
    }

    // Base and next styles are kept as ids while the file is read, because a style may name one
    // that comes later and the final order is not known yet.
    struct TReadStyle {
        std::unique_ptr<TStyle> Style;
        WideString Id, Base, Next;
    };
    std::vector<TReadStyle> read;
    std::size_t defaultAt = SIZE_MAX;
    // While this is set, ReadRunProps stores an "on" as a toggle and ReadParProps accepts a list
    // level without a list. It must be cleared before the body is read, where "on" simply means
    // on.
    readingStyle_ = true;
    for (Integer i = 0; i < root->Count(); ++i) {
        TXML* node = root->Child(i);
        AnsiString type, isDefault;
        WideString id;
        if (!IsWordTag(node, "style")) continue;
        node->GetWordAttributeW("styleId", id);
        node->GetWordAttribute("type", type);
        if (type == "numbering") {
            // A numbering style adds nothing to the style sheet. Its list number is kept for
            // LinkListStyles, which runs once the styles have been read.
            Integer numId = 0;
            if (DocxNumber(node->FindChild("w:pPr")->FindChild("w:numPr")->FindChild("w:numId"), "val", numId))
                numberingStyleLists_[id] = numId;
            continue;
        }
        // A style without a type counts as a paragraph style. Character styles are handled in the
        // second pass below, and table styles are not taken into the sheet.
        if (!type.empty() && type != "paragraph") continue;
        TReadStyle style;
        style.Style = std::make_unique<TStyle>(doc.Styles.get());
        // Everything starts undefined, so that what the style states can be told from what it
        // inherits. With real defaults here the base styles could never fill anything.
        style.Style->CharFormat = UndefinedCharFormat;
        style.Style->ParFormat = UndefinedParFormat;
        style.Id = id;
        node->FindChild("w:basedOn")->GetWordAttributeW("val", style.Base);
        node->FindChild("w:next")->GetWordAttributeW("val", style.Next);
        WideString name;
        node->FindChild("w:name")->GetWordAttributeW("val", name);
        style.Style->StoredName = style.Style->DisplayName = qrv::FromWide(name.empty() ? id : name, CP_ACP);
        ReadParProps(node->FindChild("w:pPr"), style.Style->ParFormat);
        ReadRunProps(node->FindChild("w:rPr"), style.Style->CharFormat);
        if (style.Style->CharFormat[csHighlight] == UndefinedAttr)
            ReadParShading(node->FindChild("w:pPr"), style.Style->CharFormat);
        // The ids are not collected yet, so a style reference among a style's own properties could
        // only have become index 0. The base style is the link that counts, and it is resolved
        // below.
        style.Style->ParFormat[psStyle] = UndefinedAttr;
        style.Style->CharFormat[csCharStyle] = UndefinedAttr;
        const AnsiString hotKey = qrv::FromWide(node->FindChild("zqv:hotKey")->Text, CP_UTF8);
        style.Style->HotKey = std::atoi(hotKey.c_str());
        node->GetWordAttribute("default", isDefault);
        // The first style marked as default is the one taken. Its index is the current size
        // because the style is added on the next line.
        if (defaultAt == SIZE_MAX && (isDefault == "1" || isDefault == "true")) defaultAt = read.size();
        read.push_back(std::move(style));
    }
    readingStyle_ = false;
    // Paragraphs without a style of their own have the default style,
    // which the style sheet keeps first.
    if (defaultAt != SIZE_MAX && defaultAt > 0)
        std::rotate(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(defaultAt),
                    read.begin() + static_cast<std::ptrdiff_t>(defaultAt) + 1);
    // The ids are collected after the rotation, so their positions match the list built below and
    // StyleIndex gives valid indexes. With styles A, B, C and C the default, the order becomes C,
    // A, B, and A moves from 0 to 1.
    for (const TReadStyle& style : read) styleIds_.push_back(style.Id);

    TStyleList list(&doc);
    for (std::size_t i = 0; i < read.size(); ++i) {
        TStyle& style = *read[i].Style;
        // Ids can be turned into indexes only now that they have all been collected. A base that
        // does not exist gives -1, the same as no base.
        style.BaseStyle = read[i].Base.empty() ? -1 : StyleIndex(read[i].Base);
        style.NextStyle = read[i].Next.empty() ? -1 : StyleIndex(read[i].Next);
        // A style that names no next style, or an unknown one, is followed by itself.
        if (style.NextStyle < 0) style.NextStyle = static_cast<Integer>(i);
        list.Add(std::move(read[i].Style));
    }
    // The toggles are resolved against complete formats, so copies are filled from the program's
    // defaults. The running formats themselves stay partial until ReadPackage completes them.
    TCharFormat runningChar = context_.CurCharFormat;
    TParFormat runningPar = context_.CurParFormat;
    MergeUndefinedSlots(runningChar, DefaultCharFormat);
    MergeUndefinedSlots(runningPar, DefaultParFormat);
    ResolveStyleInheritance(list, runningChar, runningPar);
    // Every slot a style leaves open takes the value of the nearest style
    // of its chain that has one (the chains end: loops are cut above).
    const Integer count = list.Count();
    // The formats are copied before any slot is filled, so each base contributes what it holds
    // itself and the result does not depend on whether a base comes before or after the styles
    // built on it.
    std::vector<TCharFormat> ownChar(static_cast<std::size_t>(count));
    std::vector<TParFormat> ownPar(static_cast<std::size_t>(count));
    for (Integer i = 0; i < count; ++i) {
        ownChar[static_cast<std::size_t>(i)] = list.Get(i)->CharFormat;
        ownPar[static_cast<std::size_t>(i)] = list.Get(i)->ParFormat;
    }
    for (Integer i = 0; i < count; ++i) {
        TStyle& style = *list.Get(i);
        Integer steps = 0;
        // Walks from the nearest base outwards. Merging fills only open slots, so the first value
        // met stands: if the style and its base have no size and the base's base has 24, the style
        // gets 24. The step limit ends the walk even if the links do not.
        for (Integer b = style.BaseStyle; b >= 0 && b < count && b != i && steps < count; b = list.Get(b)->BaseStyle, ++steps) {
            MergeUndefinedSlots(style.CharFormat, ownChar[static_cast<std::size_t>(b)]);
            MergeDocxParFormat(style.ParFormat, ownPar[static_cast<std::size_t>(b)]);
        }
    }
    doc.Styles->Assign(list);
    context_.StylesHoldDifferences = false;

    // Character styles, with their own base chains; their on/off
    // properties toggle what the run has from its paragraph.
    readingStyle_ = true;
    for (Integer i = 0; i < root->Count(); ++i) {
        const TXML* node = root->Child(i);
        AnsiString type;
        WideString id;
        if (!IsWordTag(node, "style") || !node->GetWordAttribute("type", type) || type != "character" ||
            !node->GetWordAttributeW("styleId", id))
            continue;
        // This call also fills the cache that ReadRun depends on: runs look their style up with an
        // empty tree, so a character style that was not resolved here would have no effect on the
        // text.
        const TStyleFormats* formats = StyleFormats(id, root, 0);
        if (formats == nullptr) continue;
        WideString name;
        node->FindChild("w:name")->GetWordAttributeW("val", name);
        // The note reference formats take a toggle as on.
        TCharFormat format = formats->Char;
        // Works on a copy. The cached format must keep its toggles, because they are resolved
        // later against the paragraph each run stands in.
        ResolveCharToggles(format, DefaultCharFormat);
        context_.ReadCharStyles.push_back({qrv::FromWide(name.empty() ? id : name, CP_ACP), format});
    }
    readingStyle_ = false;
}

// The index of the document style with the style id (the last one with
// it), -1 when there is none.
Integer TDocxReader::StyleIndex(const WideString& id) const {
    // The search goes backwards so that the last of several styles with the same id is found; i--
    // in the condition lets the unsigned index stop after 0.
    for (std::size_t i = styleIds_.size(); i-- > 0;)
        if (styleIds_[i] == id) return static_cast<Integer>(i);
    return -1;
}

// A list whose definition names a numbering style takes the definition of
// that style's list (keeping its own number and level overrides).
void TDocxReader::LinkListStyles() {
    for (const TStyleLinkedList& linked : styleLinkedLists_) {
        const auto style = numberingStyleLists_.find(linked.Link);
        if (style == numberingStyleLists_.end()) continue;
        const auto source = lists_.find(style->second);
        // A list that is its own source is skipped, since there is nothing to copy.
        if (source == lists_.end() || source->second == linked.List) continue;
        // Assign brings the source's number along with its levels, so the list's own number is
        // saved and put back. The list object stays the same one, and what already refers to it
        // keeps working.
        const Integer id = linked.List->ListId;
        linked.List->Assign(*source->second);
        linked.List->ListId = id;
        for (Integer k = 0; k < linked.Num->Count(); ++k) {
            TXML* override = linked.Num->Child(k);
            if (override->Tag != "w:lvlOverride") continue;
            TXML* lvl = override->FindChild("w:lvl");
            // The overrides are applied after the copy, which would otherwise replace them with
            // the source's levels.
            if (lvl != XmlNilNode) ReadListLevel(lvl, *linked.List);
        }
    }
}

// Whether an open field around the text is a table of contents.
bool TDocxReader::InTocField() const {
    // A level has no field while its instruction is being collected or when none could be made, so
    // the pointer is tested first.
    for (const TFieldLevel& level : walk_.Fields)
        if (level.Field != nullptr && level.Field->Kind == fkField && level.Field->FieldType == ftTOC) return true;
    return false;
}

// Resolves a style with its base chain and remembers the result, so each style is worked out once.
// With XmlNilNode as the tree it is a pure cache lookup. Null means an unknown style, a chain that
// is too deep or a loop; callers then go on without the style.
const TDocxReader::TStyleFormats* TDocxReader::StyleFormats(const WideString& id, TXML* root, Integer depth) {
    if (const auto found = styles_.find(id); found != styles_.end()) return &found->second;
    // A style that is still being resolved has been reached again through its own bases. For A
    // based on B based on A, the second visit to A gives null, so B is stored with its own values
    // and A is then filled from B.
    if (root == XmlNilNode || depth > MaxStyleDepth || stylesInProgress_[id]) return nullptr;
    TXML* style = XmlNilNode;
    for (Integer i = 0; i < root->Count() && style == XmlNilNode; ++i) {
        WideString styleId;
        if (IsWordTag(root->Child(i), "style") && root->Child(i)->GetWordAttributeW("styleId", styleId) &&
            styleId == id)
            style = root->Child(i);
    }
    if (style == XmlNilNode) return nullptr;
    stylesInProgress_[id] = true;
    TStyleFormats formats;
    UndefineSlots(formats.Char);
    UndefineSlots(formats.Par);
    ReadRunProps(style->FindChild("w:rPr"), formats.Char);
    ReadParProps(style->FindChild("w:pPr"), formats.Par);
    if (formats.Char[csHighlight] == UndefinedAttr) ReadParShading(style->FindChild("w:pPr"), formats.Char);
    WideString base;
    if (style->FindChild("w:basedOn")->GetWordAttributeW("val", base) && !base.empty()) {
        if (const TStyleFormats* baseFormats = StyleFormats(base, root, depth + 1)) {
            // A toggle on a toggle of the base switches nothing.
            std::vector<int> cancelled;
            for (const int slot : CharToggleSlots)
                if (formats.Char[slot] == ToggleAttr && baseFormats->Char[slot] == ToggleAttr) cancelled.push_back(slot);
            MergeUndefinedSlots(formats.Char, baseFormats->Char);
            // Both toggles go, so the slot is open and the paragraph's value stands: a bold style
            // based on a bold style leaves normal text normal. This comes after the merge, which
            // would otherwise put the base's toggle back into the open slot.
            for (const int slot : cancelled) formats.Char[slot] = UndefinedAttr;
            MergeUndefinedSlots(formats.Par, baseFormats->Par);
        }
    }
    stylesInProgress_[id] = false;
    return &styles_.emplace(id, formats).first->second;
}


// --- Body walk ---------------------------------------------------------------------------

void TDocxReader::ReadElement(TXML* node) {
    // Containers inside containers are followed by recursion, so the limit bounds the use of the
    // stack. Returning before the counter goes up keeps it balanced.
    if (depth_ >= MaxElementDepth) return;
    ++depth_;
    switch (DocxWordElementIndex(node->Tag)) {
        case dwP: ReadParagraph(node); break;
        case dwR: ReadRun(node); break;
        case dwT:
            // Text needs an open paragraph to go into; a text element anywhere else is dropped.
            if (walk_.InParagraph) ReadText(node->Text);
            break;
        case dwTbl: ReadTable(node); break;
        case dwTr: ReadRow(node); break;
        case dwTc: ReadCell(node); break;
        case dwFldSimple: ReadSimpleField(node); break;
        case dwHyperlink: ReadHyperlink(node); break;
        case dwBookmarkStart: ReadBookmarkStart(node); break;
        case dwBookmarkEnd: ReadBookmarkEnd(node); break;
        case dwSectPr:
            // The body's last section.
            if (walk_.Story == &main_ && !inHeaderFooter_ && !inNote_) {
                TDoc& doc = context_.Doc;
                ReadSectionProps(node, *doc.Sections.Get(doc.Sections.Count() - 1));
            }
            break;
        // Properties, read where they belong.
        case dwPPr:
        case dwRPr:
        case dwTrPr: break;
        default: {
            const AnsiString& tag = node->Tag;
            // Table properties are read where they belong; tracked
            // deletions and the old place of moved text are left out of
            // the text as it now stands.
            if (tag == "w:tblPr" || tag == "w:tcPr" || tag == "w:tblGrid" || tag == "w:tblPrEx" || tag == "w:del" ||
                tag == "w:moveFrom")
                break;
            // An element without a case of its own is a transparent container: its children are
            // read as if they stood in its place. This is how inserted text in "w:ins" and the
            // content of content controls reach the document.
            for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));
            break;
        }
    }
    --depth_;
}

void TDocxReader::ReadParagraph(TXML* node) {
    // A paragraph inside an open one is dropped whole, since it would end the outer paragraph in
    // the middle of its content.
    if (walk_.InParagraph) return;
    walk_.InParagraph = true;
    // AddCnfBits changes the conditional-format bits for this paragraph. They are put back at the
    // end, so that the next paragraph of the cell starts from the cell's own.
    const std::string savedCnf = cnfBits_;
    TXML* props = node->FindChild("w:pPr");
    AddCnfBits(props);
    // Direct properties first, then those of the paragraph's own list
    // level, the style, the style's list level, the table style and the
    // document defaults.
    TParFormat format;
    // The merges below fill only slots that are still open, so their order is the order of
    // precedence. With a direct left indent of 720 and 360 in the style, the paragraph keeps 720;
    // reordering the calls would change the look of documents.
    UndefineSlots(format);
    ReadParProps(props, format);
    // A heading whose body is collapsed.
    if (props->FindChild("w15:collapsed") != XmlNilNode) format[psCollapsed] = 1;
    MergeListLevel(format);
    const TStyleList& styles = *context_.Doc.Styles;
    // A paragraph without a style gets index 0, where ReadStyles put the default style.
    const Integer styleIndex = format[psStyle] == UndefinedAttr ? 0 : std::max<Integer>(0, format[psStyle]);
    const TStyle* style = styleIndex < styles.Count() ? styles.Get(styleIndex) : nullptr;
    TCharFormat styleChar;
    UndefineSlots(styleChar);
    if (style) {
        // This is noted before the merge, because afterwards the list slot may hold the style's
        // list. If the paragraph has a list of its own, that list's level has been merged already
        // and outranks the style; a list that comes from the style ranks below the style's own
        // indents.
        const bool ownList = format[psList] != UndefinedAttr;
        TParFormat styleFormat = style->ParFormat;
        styleFormat[psStyle] = UndefinedAttr;
        MergeDocxParFormat(format, styleFormat);
        if (!ownList) MergeListLevel(format);
        styleChar = style->CharFormat;
    }
    if (walk_.TableDepth == 1) TableStyleParProps(format);
    MergeDocxParFormat(format, context_.CurParFormat);
    MergeUndefinedSlots(format, DefaultParFormat);
    // Clear stops have done their work once the style, list and default stops are merged. Dropping
    // them earlier would let an inherited stop come back.
    DropClearTabs(format);
    // List 0 means no list, so a level left over from a style has no meaning and is reset.
    if (format[psList] == 0) format[psListLevel] = 0;
    format[psStyle] = style ? styleIndex : 0;
    // A table level is given when the table ends.
    format[psTableLevel] = DefaultParFormat[psTableLevel];

    // Builds the format runs of this paragraph start from: the style, the paragraph's shading, the
    // table style, then the defaults. The shading replaces the highlight of the style, while the
    // later steps only fill what is open.
    walk_.ParRunBase = styleChar;
    ReadParShading(props, walk_.ParRunBase);
    if (walk_.TableDepth == 1) TableStyleRunProps(walk_.ParRunBase);
    MergeUndefinedSlots(walk_.ParRunBase, context_.CurCharFormat);
    MergeUndefinedSlots(walk_.ParRunBase, DefaultCharFormat);
    walk_.ParRunBase[csCharStyle] = DefaultCharFormat[csCharStyle];
    // A paragraph's content starts from the default format, so the mirror is reset and
    // WriteDifferences states the paragraph's base format at its beginning.
    walk_.Emitted = DefaultCharFormat;
    walk_.RunFormat = walk_.ParRunBase;
    WriteDifferences();

    for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));

    // The paragraph mark carries the mark's own run properties.
    walk_.RunFormat = walk_.ParRunBase;
    // The mark's properties are applied to the paragraph's base and not to the last run, whose
    // format would otherwise reach the mark.
    ReadRunProps(props->FindChild("w:rPr"), walk_.RunFormat);
    WriteDifferences();
    TPar* par = context_.CurPar;
    par->Format = format;
    TXML* sectPr = props->FindChild("w:sectPr");
    TDoc& doc = context_.Doc;
    // Sections divide the main text only. In tables, notes, headers and footers section properties
    // are passed over, and the paragraph ends with an ordinary mark.
    if (sectPr != XmlNilNode && walk_.Story == &main_ && walk_.TableDepth == 0 && !inHeaderFooter_ && !inNote_) {
        // The properties at this paragraph describe the section it ends, which is the last one so
        // far. A new section with default values is added for the text that follows, and a later
        // paragraph or the end of the body fills that one in.
        TSection* section = doc.Sections.Get(doc.Sections.Count() - 1);
        ReadSectionProps(sectPr, *section);
        AppendContentTag(par->Content, tcSectionBreak, section->Handle());
        par->Codes.AppendByte(ccSectionBreak);
        auto made = std::make_unique<TSection>(&doc);
        made->SetDefaults();
        // The raw pointer is registered before the move, after which the unique pointer would be
        // empty.
        doc.Objects.Add(made.get());
        doc.Sections.Add(std::move(made));
    } else {
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
    }
    // Opens the next paragraph at once, with this one's format, so a story that has just finished
    // a paragraph has an empty one after it. CloseField relies on this to find the paragraph
    // before the current one.
    StartPar(format);
    cnfBits_ = savedCnf;
    walk_.InParagraph = false;
}

void TDocxReader::ReadRun(TXML* node) {
    if (!walk_.InParagraph) return;
    // Each run starts afresh from the paragraph's base, so nothing of the run before it carries
    // over.
    walk_.RunFormat = walk_.ParRunBase;
    TXML* props = node->FindChild("w:rPr");
    WideString charStyle;
    if (props->FindChild("w:rStyle")->GetWordAttributeW("val", charStyle) && !charStyle.empty()) {
        // Only styles cached while the style sheet was read are found; a run that names any other
        // style keeps the paragraph's look.
        if (const TStyleFormats* style = StyleFormats(charStyle, XmlNilNode, 0)) {
            TCharFormat styleChar = style->Char;
            // Entries of a table of contents keep the look of the table,
            // not that of the links they are.
            WideString name;
            const bool inToc = InTocField();
            if (inToc) FindStyle(charStyle)->FindChild("w:name")->GetWordAttributeW("val", name);
            // The style is recognised by its name as well as by its id, because the id can differ
            // from file to file. Underline and colour are opened on the copy, so links outside the
            // table keep them.
            if (inToc && (name == u"Hyperlink" || charStyle == u"Hyperlink")) {
                styleChar[csUnderline] = UndefinedAttr;
                styleChar[csColor] = UndefinedAttr;
            }
            // The toggles are resolved against the paragraph before the overlay, because they
            // depend on the value they switch: a bold character style in a bold heading gives text
            // that is not bold. Afterwards that value would be gone.
            ResolveCharToggles(styleChar, walk_.RunFormat);
            Overlay(walk_.RunFormat, styleChar);
        }
    }
    ReadRunProps(props, walk_.RunFormat);
    walk_.RunFormat[csCharStyle] = DefaultCharFormat[csCharStyle];
    WriteDifferences();
    // Page and column breaks are accepted in body text outside tables. In table cells, notes,
    // headers and footers they become line breaks, so the words before and after them stay apart.
    const bool mainText = walk_.Story == &main_ && walk_.TableDepth == 0 && !inHeaderFooter_ && !inNote_;
    for (Integer i = 0; i < node->Count(); ++i) {
        TXML* child = node->Child(i);
        switch (DocxWordElementIndex(child->Tag)) {
            case dwRPr: break;
            case dwBr: {
                AnsiString type;
                child->GetWordAttribute("type", type);
                const Integer kind = DocxValueIndex(type);
                Byte code = ccLineBreak;
                if (mainText && kind == dvPage) code = ccPageBreak;
                else if (mainText && kind == dvColumn) code = ccColumnBreak;
                AppendSpecial(code);
                break;
            }
            case dwTab:
            case dwPtab: AppendSpecial(ccTab); break;
            case dwNoBreakHyphen: AppendSpecial(ccNoBreakHyphen); break;
            case dwSoftHyphen: AppendSpecial(ccOptionalHyphen); break;
            case dwSym: ReadSymbol(child); break;
            case dwFootnoteRef:
            case dwEndnoteRef: AppendSpecial(ccAutoNoteMark); break;
            case dwFootnoteReference: ReadNoteReference(child, false); break;
            case dwEndnoteReference: ReadNoteReference(child, true); break;
            case dwFldChar: ReadFieldChar(child); break;
            case dwInstrText: ReadInstruction(child); break;
            case dwDrawing: ReadDrawing(child); break;
            case dwPict:
            case dwObject: ReadVml(child); break;
            case dwPgNum:
                // The old page number element becomes a PAGE field with "1" as its result. The new
                // field is taken from the end of the open objects, where CreateImportedField has
                // put it.
                if (CreateImportedField(context_, u"PAGE", ftPAGE, false) != nullptr) {
                    TField* field = context_.OpenObjects.back();
                    ReadText(u"1");
                    CloseField(field);
                }
                break;
            // A paragraph inside a run (outside a text box) is skipped whole.
            case dwP: break;
            case dwUnknown:
                if (child->Tag == "w:cr") AppendSpecial(ccLineBreak);
                else if (child->Tag == "mc:AlternateContent") ReadAlternateContent(child);
                else ReadElement(child);
                break;
            // Text and every other element go to the element walk.
            default: ReadElement(child); break;
        }
    }
}

// Text goes in runs by the code page each script needs: ASCII and the
// font's own code page as bytes in the font; a run of another script (Greek,
// Cyrillic, Central European, ...) as bytes in the font's variant of that
// character set; special characters as their codes; what no single-byte
// code page holds as UTF-16 characters.
void TDocxReader::ReadText(const WideString& text) {
    // Text inside a field instruction belongs to the instruction.
    for (const TFieldLevel& level : walk_.Fields)
        if (level.Collecting) return;
    if (text.empty()) return;
    TPar* par = context_.CurPar;
    const int length = static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
    const Integer savedFont = walk_.RunFormat[csFont];
    // The run may leave its font open, and then the paragraph's applies. The font's character set
    // decides which characters can be stored as single bytes.
    const Integer runFont = savedFont != UndefinedAttr ? savedFont : walk_.ParRunBase[csFont];
    const int fontCodePage = runFont >= 0 && runFont != UndefinedAttr
                                 ? CharsetToCodePage(static_cast<int>(qrv::FontCharsetOfIndex(runFont)))
                                 : 1252;
    // Plain ASCII, most of the text of any document, goes in as its bytes
    // in one step, as the character-by-character walk below would store it,
    // unless that walk would first look for the run font's Western variant
    // (which can add the variant to the font table).
    const bool plain = std::all_of(text.begin(), text.begin() + length, [](WideChar c) {
        // Control characters, the backslash and the braces are left to the walk below, which
        // stores them as codes or wide characters or drops them.
        return c >= 32 && c < 128 && c != u'\\' && c != u'{' && c != u'}';
    });
    const bool seeksVariant = fontCodePage != 0 && fontCodePage != 42 && fontCodePage != 1252 &&
                              FontManager != nullptr && runFont >= 0 && runFont != UndefinedAttr;
    if (plain && !seeksVariant) {
        for (TMemory* stream : {&par->Content, &par->Codes}) {
            // Both streams grow by the same number of bytes, because plain text takes one byte per
            // character in each of them. Writing them in one step keeps them in line.
            const Integer at = stream->Size();
            stream->SetSize(at + length);
            std::copy(text.begin(), text.begin() + length, stream->Data() + at);
        }
        WriteDifferences();
        ClosePendingMark();
        return;
    }
    std::string converted(static_cast<std::size_t>(length), '\0');
    std::vector<int> runEnds;
    std::vector<Integer> codePages;
    // Of the results, the run ends and code pages are used; the converted bytes are not, because
    // the walk below converts each character in its own font. A run goes from start up to, but not
    // including, its end.
    SplitWideTextByCodePage(text.data(), converted.data(), length, runEnds, codePages);
    int start = 0;
    for (std::size_t r = 0; r < runEnds.size(); ++r) {
        const int end = runEnds[r];
        // Code page 42 marks a symbol font, whose bytes do not stand for characters of a script.
        // With 0 no byte is tried, and characters from 128 up go in as special codes or as UTF-16.
        int byteCodePage = fontCodePage == 42 ? 0 : fontCodePage;
        const Integer runCodePage = codePages[r];
        bool switched = false;
        if (byteCodePage != 0 && runCodePage != NoCodePage && runCodePage > 0 && runCodePage != fontCodePage && FontManager != nullptr &&
            runFont >= 0 && runFont != UndefinedAttr) {
            const Integer variant = FontManager->GetFontIndexForCharset(qrv::FontIdOfIndex(runFont),
                                                                        CodePageToCharset(static_cast<int>(runCodePage)));
            // The font manager may answer with a font of another character set. It is taken only
            // if its set is the one the run needs, since the bytes would otherwise read back as
            // different letters.
            if (variant >= 0 && qrv::FontCharsetOfIndex(variant) == CodePageToCharset(static_cast<int>(runCodePage))) {
                walk_.RunFormat[csFont] = variant;
                byteCodePage = static_cast<int>(runCodePage);
                switched = true;
            }
        }
        for (int k = start; k < end; ++k) {
            const WideChar c = text[static_cast<std::size_t>(k)];
            if (c == u'\r' || c == u'\n') {
                AppendSpecial(ccLineBreak);
            } else if (c == u'\t') {
                AppendSpecial(ccTab);
            } else if (c < 32) {
                // Other control characters have no place in the text and are left out.
                continue;
            } else if (c < 128 && c != u'\\' && c != u'{' && c != u'}') {
                par->Content.AppendByte(static_cast<Byte>(c));
                par->Codes.AppendByte(static_cast<Byte>(c));
            } else if (const Byte code = GetSpecialCharCode(c); code != 255) {
                AppendSpecial(code);
            } else {
                // A byte only where it reads back as the character.
                AnsiString byte;
                if (c >= 128 && byteCodePage != 0) byte = qrv::FromWide(std::u16string_view(&c, 1), static_cast<unsigned>(byteCodePage));
                // The conversion may replace a character by a similar one, so the byte must be 128
                // or more and give the same character back. In code page 1252 U+00E9 becomes 0xE9
                // and returns unchanged, so it is stored as a byte. A character turned into a
                // plain letter or a question mark fails the test and goes in as UTF-16.
                if (byte.size() == 1 && static_cast<Byte>(byte[0]) >= 128 &&
                    qrv::ToWide(byte, static_cast<unsigned>(byteCodePage)) == WideString(1, c)) {
                    // The format goes out before the byte, so that a switched font is in force
                    // when the byte is read in that font's code page.
                    WriteDifferences();
                    par->Content.AppendByte(static_cast<Byte>(byte[0]));
                    par->Codes.AppendByte(static_cast<Byte>(byte[0]));
                } else {
                    AppendWide(c);
                }
            }
        }
        // Only the wanted format goes back; the tag that returns to the run's own font is written
        // by the next WriteDifferences.
        if (switched) walk_.RunFormat[csFont] = savedFont;
        start = end;
    }
    WriteDifferences();
    ClosePendingMark();
}

void TDocxReader::ReadSymbol(TXML* node) {
    AnsiString hex;
    // Up to four hexadecimal digits fit one UTF-16 unit, so the conversion to WideChar below loses
    // nothing: "F0B7" is 0xF0B7.
    if (!node->GetWordAttribute("char", hex) || hex.empty() || hex.size() > 4) return;
    char* end = nullptr;
    const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
    if (*end != '\0' || code == 0) return;
    AnsiString font;
    if (node->GetWordAttribute("font", font) && !font.empty() && FontManager) {
        const Integer index = FontManager->GetFontIndex(font, FontManager->DefaultCharset(), false);
        if (index >= 0) {
            const TCharFormat saved = walk_.RunFormat;
            // The symbol's font holds for this one character. The format is written before it and
            // again after restoring, so the text that follows is back in the run's font.
            walk_.RunFormat[csFont] = index;
            WriteDifferences();
            AppendWide(static_cast<WideChar>(code));
            walk_.RunFormat = saved;
            WriteDifferences();
            ClosePendingMark();
            return;
        }
    }
    // Without a font of its own, or when that font cannot be had, the character is shown in the
    // run's font.
    AppendWide(static_cast<WideChar>(code));
    ClosePendingMark();
}

// Adds one character to both streams: a whole tag in the content and a single byte in the codes.
// Codes therefore counts characters, while Content also holds format and object tags; that is why
// the size of Codes serves to tell whether a paragraph or a field is empty.
void TDocxReader::AppendSpecial(Byte code) {
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tcSpecialChar, code);
    par->Codes.AppendByte(code);
}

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
        Integer value = walk_.RunFormat[slot];
        // A slot the run leaves open falls back to the paragraph's value, and one that is open in
        // both is left as it is. After a bold run, a plain run finds 0 against an emitted 1 and
        // writes the tag that ends the bold.
        if (value == UndefinedAttr) value = walk_.ParRunBase[slot];
        if (value == UndefinedAttr || value == walk_.Emitted[slot]) continue;
        AppendContentTag(content, static_cast<Word>(slot), static_cast<LongWord>(value));
        // The mirror has to follow each written tag. If it did not, the same tag would be
        // repeated, or a later change back would be taken for no change.
        walk_.Emitted[slot] = value;
    }
}

void TDocxReader::ReadRunProps(TXML* props, TCharFormat& format) {
    // In a style, a true toggle is the opposite of what the base gives.
    const auto toggle = [&](const TXML* p) { return DocxOnOff(p) ? (readingStyle_ ? ToggleAttr : 1) : 0; };
    // Properties are applied in file order and a later one replaces an earlier one in the same
    // slot. Highlight and shading share csHighlight, so when a run has both, the one that stands
    // later decides.
    for (Integer i = 0; i < props->Count(); ++i) {
        const TXML* p = props->Child(i);
        Integer number = 0;
        AnsiString value;
        switch (DocxWordElementIndex(p->Tag)) {
            case dwB: format[csBold] = toggle(p); break;
            case dwI: format[csItalic] = toggle(p); break;
            case dwStrike: format[csStrike] = toggle(p); break;
            case dwDstrike: format[csDoubleStrike] = toggle(p); break;
            case dwSmallCaps: format[csSmallCaps] = toggle(p); break;
            case dwCaps: format[csAllCaps] = toggle(p); break;
            case dwShadow: format[csShadow] = toggle(p); break;
            case dwOutline: format[csOutline] = toggle(p); break;
            case dwEmboss: format[csEmboss] = toggle(p); break;
            case dwImprint: format[csEngrave] = toggle(p); break;
            case dwU:
                if (p->GetWordAttribute("val", value)) DocxUnderlineType(value, format[csUnderline]);
                if (p->GetWordAttribute("color", value)) format[csUnderlineColor] = DocxColor(value);
                else ThemeColor(p, "themeColor", "themeTint", "themeShade", format[csUnderlineColor]);
                break;
            case dwSz:
                // Half-points again: 2 to 2000 means 1 to 1000 points. A size outside that range
                // is ignored, and the inherited one stays.
                if (DocxNumber(p, "val", number) && number > 1 && number <= 2000) format[csSize] = number;
                break;
            case dwColor:
                if (p->GetWordAttribute("val", value)) format[csColor] = DocxColor(value);
                // A colour named only by the theme.
                else ThemeColor(p, "themeColor", "themeTint", "themeShade", format[csColor]);
                break;
            case dwHighlight:
                if (p->GetWordAttribute("val", value)) {
                    Integer color = AutoColor;
                    DocxHiliteColor(value, color);
                    format[csHighlight] = color;
                }
                break;
            case dwShd: ReadShading(p, format[csHighlight]); break;
            case dwVertAlign:
                if (p->GetWordAttribute("val", value)) {
                    const Integer script = DocxValueIndex(value);
                    // Any other value, such as "baseline", is stored as 0 and not left open, so
                    // that it ends a superscript coming from the style.
                    format[csScript] = script == dvSuperscript ? 1 : script == dvSubscript ? 2 : 0;
                }
                break;
            case dwPosition:
                // The file counts half-points and the slot whole points, so 5 becomes 2. The limit
                // of 1584 points is 22 inches.
                if (DocxNumber(p, "val", number)) format[csOffset] = std::clamp<Integer>(number / 2, -1584, 1584);
                break;
            case dwSpacing:
                if (WordNumber(p, "val", number)) format[csSpacing] = number;
                break;
            case dwKern:
            case dwKerning:
                if (DocxNumber(p, "val", number)) format[csKerning] = std::clamp<Integer>(number, 0, 3276);
                break;
            case dwNoProof:
                if (!readingStyle_ && DocxOnOff(p)) format[csLanguage] = 1024;
                break;
            case dwLang:
                if (p->GetWordAttribute("val", value)) {
                    const Integer language = LanguageTagToLangId(value);
                    // Results up to 1024 are not taken, so a tag that gives no usable language
                    // cannot be mistaken for the value 1024, which the case above uses for text
                    // without proofing.
                    if (language > 1024) format[csLanguage] = language;
                }
                break;
            case dwW:
                // The width is a percentage of the normal one; values outside 1 to 600 leave the
                // inherited scale.
                if (DocxNumber(p, "val", number) && number >= 1 && number <= 600) format[csScale] = number;
                break;
            case dwRFonts:
                if (FontManager) ReadRunFonts(p, format);
                break;
            case dwUnknown:
                if (p->Tag == "zqv:hilite") {
                    // The program's own highlight colour, a decimal colour value.
                    const AnsiString text = qrv::FromWide(p->Text, CP_UTF8);
                    char* end = nullptr;
                    const long long color = std::strtoll(text.c_str(), &end, 10);
                    // The number is parsed in 64 bits, so one too large for a colour is seen as
                    // such and not wrapped. Text without digits, negative numbers and values above
                    // 24 bits give the automatic colour.
                    format[csHighlight] =
                        end == text.c_str() || color < 0 || color > 0xFFFFFF ? AutoColor : static_cast<Integer>(color);
                }
                break;
            default: break;
        }
    }
}

void TDocxReader::ReadRunFonts(const TXML* fonts, TCharFormat& format) {
    AnsiString value;
    if ((fonts->GetWordAttribute("ascii", value) && !value.empty()) ||
        (fonts->GetWordAttribute("hAnsi", value) && !value.empty())) {
        // A run has one font here, so the name for ASCII text is preferred and the one for other
        // Western text serves when it is absent or empty. If the font manager finds no font, the
        // slot stays as it was.
        const Integer index = FontManager->GetFontIndex(value, FontManager->DefaultCharset(), false);
        if (index >= 0) format[csFont] = index;
    }
    // A theme font, named as well, takes the place of the name.
    if (fonts->GetWordAttribute("asciiTheme", value) || fonts->GetWordAttribute("hAnsiTheme", value)) {
        // Only the minor and major Western theme fonts are known; another theme name gives -1 and
        // leaves the font found above. The indexes come from ReadTheme, which must have run before
        // any run properties are read.
        const Integer index = value == "minorHAnsi" ? themeMinorFont_ : value == "majorHAnsi" ? themeMajorFont_ : -1;
        if (index >= 0) format[csFont] = index;
    }
}

// A colour given by its name in the theme, with the element's tint or
// shade; the slot is left as it was when the theme has no such colour.
void TDocxReader::ThemeColor(const TXML* node, const char* nameAttribute, const char* tintAttribute,
                             const char* shadeAttribute, Integer& slot) const {
    AnsiString name;
    if (!node->GetWordAttribute(nameAttribute, name)) return;
    const auto theme = themeColors_.find(name);
    if (theme == themeColors_.end()) return;
    double tint = 1, shade = 1;
    // An attribute that is absent or malformed leaves its share at 1, which changes nothing in
    // TintedColor. If neither is given, the theme's colour is used exactly as it is, without a
    // round trip through the conversion.
    const bool tinted = TintShareOf(node, tintAttribute, tint), shaded = TintShareOf(node, shadeAttribute, shade);
    slot = tinted || shaded ? TintedColor(theme->second, tint, shade) : theme->second;
}

void TDocxReader::ReadShading(const TXML* shd, Integer& color) const {
    AnsiString pattern, value;
    shd->GetWordAttribute("val", pattern);
    // A solid pattern covers the background with its foreground colour, so "color" is what shows.
    // For the other patterns the fill is taken and the pattern itself is not reproduced. A colour
    // given directly goes before the theme's.
    const bool solid = pattern == "solid";
    if (shd->GetWordAttribute(solid ? "color" : "fill", value)) color = DocxColor(value);
    else if (solid) ThemeColor(shd, "themeColor", "themeTint", "themeShade", color);
    else ThemeColor(shd, "themeFill", "themeFillTint", "themeFillShade", color);
}

void TDocxReader::ReadParShading(TXML* props, TCharFormat& format) const {
    TXML* shd = props->FindChild("w:shd");
    if (shd == XmlNilNode) return;
    Integer color = AutoColor;
    ReadShading(shd, color);
    // An automatic colour means no shading and leaves the slot open, so a base style's highlight
    // can still apply; storing it would end the inheritance.
    if (color != AutoColor) format[csHighlight] = color;
}

void TDocxReader::ReadParProps(TXML* props, TParFormat& format) {
    for (Integer i = 0; i < props->Count(); ++i) {
        TXML* p = props->Child(i);
        Integer number = 0;
        AnsiString value;
        WideString wide;
        switch (DocxWordElementIndex(p->Tag)) {
            case dwJc:
                if (p->GetWordAttribute("val", value)) {
                    if (value == "left" || value == "start") format[psAlignment] = 0;
                    else if (value == "center") format[psAlignment] = 1;
                    else if (value == "right" || value == "end") format[psAlignment] = 2;
                    else if (value == "both" || value == "distribute") format[psAlignment] = 3;
                }
                break;
            case dwInd:
                // "start" and "end" are the newer names of the same attributes and are tried when
                // "left" or "right" gives no number.
                if (WordNumber(p, "left", number) || WordNumber(p, "start", number)) format[psLeftIndent] = number;
                if (WordNumber(p, "right", number) || WordNumber(p, "end", number)) format[psRightIndent] = number;
                if (WordNumber(p, "firstLine", number)) format[psFirstIndent] = number;
                // The first line and hanging indents share one slot, the hanging one as a negative
                // number: 360 becomes -360. It is read second, so it wins when a file has both.
                if (WordNumber(p, "hanging", number)) format[psFirstIndent] = -number;
                break;
            case dwSpacing: ReadParSpacing(p, format); break;
            case dwKeepNext: format[psKeepWithNext] = OnOff(p); break;
            case dwKeepLines: format[psKeepTogether] = OnOff(p); break;
            case dwPageBreakBefore: format[psPageBreakBefore] = OnOff(p); break;
            case dwWidowControl: format[psWidowControl] = OnOff(p); break;
            case dwSuppressAutoHyphens: format[psNoHyphenation] = OnOff(p); break;
            case dwSuppressLineNumbers: format[psNoLineNumbers] = OnOff(p); break;
            case dwContextualSpacing: format[psContextualSpacing] = OnOff(p); break;
            case dwOutlineLvl:
                // Levels run from 0 to 9, where 9 is body text; other numbers are ignored.
                if (DocxNumber(p, "val", number) && number >= 0 && number <= 9) format[psOutlineLevel] = number;
                break;
            case dwPStyle:
                // An unknown style gives index 0, the default style, and not an open slot.
                if (p->GetWordAttributeW("val", wide)) format[psStyle] = std::max<Integer>(0, StyleIndex(wide));
                break;
            case dwNumPr: {
                Integer numId = 0;
                const bool hasList = DocxNumber(p->FindChild("w:numId"), "val", numId);
                if (hasList) format[psList] = ListHandle(numId);
                // A style may give a level without a list, because the list can come from its
                // base. In a paragraph's own properties a level alone is ignored, so that the
                // level of the style's list stays.
                if (hasList || readingStyle_) {
                    Integer level = 0;
                    DocxNumber(p->FindChild("w:ilvl"), "val", level);
                    format[psListLevel] = std::clamp<Integer>(level, 0, ListLevelCount - 1);
                }
                break;
            }
            case dwTabs: ReadTabs(p, format); break;
            default: break;
        }
    }
}

void TDocxReader::ReadParSpacing(const TXML* p, TParFormat& format) {
    Integer number = 0;
    AnsiString automatic, value;
    if (p->GetWordAttribute("beforeAutospacing", automatic) && DocxOnOff(p) &&
        (automatic == "1" || automatic == "true" || automatic == "on"))
        format[psSpaceBefore] = -20;
    else if (WordNumber(p, "before", number))
        format[psSpaceBefore] = number;
    if (p->GetWordAttribute("afterAutospacing", automatic) &&
        (automatic == "1" || automatic == "true" || automatic == "on"))
        format[psSpaceAfter] = -20;
    else if (WordNumber(p, "after", number))
        format[psSpaceAfter] = number;
    if (WordNumber(p, "line", number)) {
        // A line spacing of 0 would put lines on top of each other, so it is read as 240, which is
        // single spacing in the automatic mode.
        if (number == 0) number = 240;
        p->GetWordAttribute("lineRule", value);
        // The mode tells multiples from measures, and the sign tells exact from minimum heights. A
        // line value of 360 without a rule gives 360 in mode 1, one and a half lines; "exact" with
        // 240 gives -240 in mode 0; "atLeast" with 240 gives 240 in mode 0.
        if (value.empty() || value == "auto") {
            format[psLineSpacing] = std::abs(number);
            format[psLineSpacingMode] = 1;
        } else if (value == "exact") {
            format[psLineSpacing] = -std::abs(number);
            format[psLineSpacingMode] = 0;
        } else {
            format[psLineSpacing] = std::abs(number);
            format[psLineSpacingMode] = 0;
        }
    }
}

// Tab stops; a "clear" stop (kind 5) hides the stop a style or list level
// has at its position until the formats are merged.
void TDocxReader::ReadTabs(TXML* tabs, TParFormat& format) {
    // A scratch table shared through the context, so it is cleared before use and again after its
    // stops have been handed on.
    TTabTable& table = context_.ReadTabs;
    table.Clear();
    for (Integer i = 0; i < tabs->Count(); ++i) {
        const TXML* tab = tabs->Child(i);
        Integer position = 0;
        if (!IsWordTag(tab, "tab") || !WordNumber(tab, "pos", position)) continue;
        AnsiString value, leaderName;
        tab->GetWordAttribute("val", value);
        // Kinds that are not recognised keep -1, and their stops are skipped rather than turned
        // into left ones.
        Integer kind = -1;
        switch (DocxValueIndex(value)) {
            case dvBar: kind = tkBar; break;
            case dvCenter: kind = tkCentre; break;
            case dvDecimal: kind = tkDecimal; break;
            case dvLeft: kind = tkLeft; break;
            case dvRight:
            case dvEnd: kind = tkRight; break;
            case dvClear: kind = ClearTabKind; break;
            default:
                if (value == "start") kind = tkLeft;
                break;
        }
        if (kind < 0) continue;
        tab->GetWordAttribute("leader", leaderName);
        Integer leader = 0;
        switch (DocxValueIndex(leaderName)) {
            case dvDot:
            case dvMiddleDot: leader = 1; break;
            case dvHyphen: leader = 2; break;
            case dvHeavy:
            case dvUnderscore: leader = 3; break;
            default: break;
        }
        table.AddTab(MakeTabStop(position, kind, leader));
    }
    if (table.Count() == 0) {
        // No usable stop means the paragraph says nothing about tabs, so the slot is open and the
        // style's stops apply.
        format[psTabTable] = UndefinedAttr;
        return;
    }
    table.Sort();
    // The format holds the index of a table kept by the tab manager, not the stops themselves.
    // Sorting first gives tables with the same stops the same order.
    format[psTabTable] = TabManager != nullptr ? TabManager->GetTableIndex(table) : UndefinedAttr;
    table.Clear();
}

void TDocxReader::MergeDocxParFormat(TParFormat& target, const TParFormat& source) {
    Integer& tabs = target[psTabTable];
    const Integer from = source[psTabTable];
    // Tab stops add up along the chain, unlike other slots, where the nearer value replaces the
    // farther one. When both sides have a table, a merged one is made; in the other cases the
    // plain merge at the end is enough.
    if (tabs != UndefinedAttr && from != UndefinedAttr && from >= 0 && from != tabs && TabManager != nullptr) {
        const TTabTable* own = TabManager->Table(tabs);
        const TTabTable* other = TabManager->Table(from);
        if (own != nullptr && other != nullptr) {
            TTabTable merged;
            // The target's own stops come first, and a source stop is taken only where the target
            // has none, a clear stop included. Own stops "clear 720, left 1440" with 720 and 2880
            // from the style give "clear 720, 1440, 2880", and DropClearTabs then leaves 1440 and
            // 2880.
            merged.Assign(*own);
            for (const Cardinal stop : other->Stops())
                if (!own->HasTabAt(TabStopPosition(stop))) merged.AddTab(stop);
            merged.Sort();
            tabs = TabManager->GetTableIndex(merged);
        }
    }
    // The tab slot is defined by now if a merged table was made, so this step does not touch it
    // and fills the other slots.
    MergeUndefinedSlots(target, source);
}

void TDocxReader::DropClearTabs(TParFormat& format) {
    const Integer index = format[psTabTable];
    const TTabTable* table = TabManager != nullptr && index != UndefinedAttr ? TabManager->Table(index) : nullptr;
    if (table == nullptr) return;
    TTabTable kept;
    for (const Cardinal stop : table->Stops())
        if (TabStopKind(stop) != ClearTabKind) kept.AddTab(stop);
    // The slot changes only if a stop was really dropped; otherwise the existing table is kept and
    // no lookup is needed.
    if (kept.Count() != table->Count()) format[psTabTable] = TabManager->GetTableIndex(kept);
}

// --- Story paragraphs ------------------------------------------------------------------

void TDocxReader::StartPar(const TParFormat& format) {
    // Body paragraphs are appended to the document. While a story such as a note is being read,
    // StoryPars points to its own list, and new paragraphs go there, so the body is not disturbed.
    if (walk_.StoryPars == nullptr) {
        context_.AppendPar(format);
    } else {
        TPar* par = AcquirePar(&context_.Doc);
        par->Format = format;
        walk_.StoryPars->push_back(par);
        context_.CurPar = par;
    }
    // The new paragraph's content is read from the default format. With the old mirror, a format
    // equal to the last one written would not be stated again, and the paragraph would lose it.
    walk_.Emitted = DefaultCharFormat;
}

Integer TDocxReader::StoryParCount() const {
    // Counts the open paragraph as well, so the current one is at count - 1 when the story is read
    // in order.
    return walk_.StoryPars == nullptr ? context_.Doc.ParCount() : static_cast<Integer>(walk_.StoryPars->size());
}

TPar* TDocxReader::StoryPar(Integer index) const {
    // The index is not checked, so callers must keep it below StoryParCount.
    return walk_.StoryPars == nullptr ? context_.Doc.Par(index) : (*walk_.StoryPars)[static_cast<std::size_t>(index)];
}

// A reference whose own mark follows closes after that mark.
void TDocxReader::ClosePendingMark() {
    // Usually nothing is waiting; the callers invoke this after each piece of text, and the first
    // one after a note reference finds the mark to close.
    if (pendingMark_ == nullptr) return;
    AppendContentTag(context_.CurPar->Content, tcCloseObject, pendingMark_->Handle());
    pendingMark_ = nullptr;
}

// --- Fields, hyperlinks, bookmarks -----------------------------------------------------

void TDocxReader::ReadFieldChar(TXML* node) {
    // A complex field is spread over several runs: "begin" opens a level that collects the
    // instruction, "separate" creates the field and lets the result through, and "end" closes it
    // and drops the level. Levels are stacked, so a field inside the result of another works the
    // same way.
    AnsiString type;
    node->GetWordAttribute("fldCharType", type);
    auto& fields = walk_.Fields;
    auto collecting = [&] {
        // An outer level that is still collecting means that this field stands in another one's
        // instruction. No field is made for it then, and ReadText drops its result.
        return std::any_of(fields.begin(), fields.end(), [](const TFieldLevel& l) { return l.Collecting; });
    };
    if (type == "begin") {
        AnsiString lock;
        node->GetWordAttribute("fldLock", lock);
        // Fields nested too deeply are counted instead of stacked. Their ends are matched against
        // the count first, which keeps the levels of the outer fields in step with their own ends.
        if (fields.size() < MaxReadFieldDepth) fields.push_back(TFieldLevel{nullptr, {}, true, lock == "1" || lock == "true" || lock == "on"});
        else ++ignoredFields_;
    } else if (type == "separate") {
        if (ignoredFields_ > 0 || fields.empty()) return;
        fields.back().Collecting = false;
        if (!collecting()) MakeComplexField();
    } else if (type == "end") {
        if (ignoredFields_ > 0) {
            --ignoredFields_;
            return;
        }
        if (fields.empty()) return;
        fields.back().Collecting = false;
        if (!collecting()) {
            // No field yet means that the file had no "separate" mark, or that the field could not
            // be created. The creation is tried here, so a field without a result still gets into
            // the document.
            if (fields.back().Field == nullptr) {
                // Without a result: what the instruction shows, if anything.
                MakeComplexField();
                if (const TField* field = fields.back().Field) ReadText(FieldTextWithoutResult(field->Instruction));
            }
            if (TField* field = fields.back().Field) CloseField(field);
        }
        // The level goes even if it never had a field, since each "begin" that pushed one has to
        // be balanced.
        fields.pop_back();
    }
}

void TDocxReader::ReadInstruction(TXML* node) {
    auto& fields = walk_.Fields;
    if (ignoredFields_ > 0 || fields.empty()) return;
    // The text goes to the innermost level, so the instruction of a nested field does not mix with
    // the outer one. Once nothing is collecting any more, stray instruction text is ignored.
    if (std::any_of(fields.begin(), fields.end(), [](const TFieldLevel& l) { return l.Collecting; }))
        fields.back().Instruction += node->Text;
}

void TDocxReader::MakeComplexField() {
    TFieldLevel& level = walk_.Fields.back();
    level.Field = CreateImportedField(context_, level.Instruction, AnyFieldType, false);
    // Without a field the level stays on the stack with a null pointer: the result is then read as
    // ordinary text, and the end mark finds nothing to close.
    if (level.Field != nullptr) {
        if (level.Locked) level.Field->Flags |= ffLockedResult;
        // Remembers where the result begins. If neither the paragraph nor the size of its codes
        // has changed when the field ends, the result is empty; format tags do not count, as they
        // go to the content alone.
        fieldStarts_[level.Field] = {context_.CurPar, context_.CurPar->Codes.Size()};
    }
}

// Ends a field, a hyperlink or a bookmark: an empty field result becomes a
// blank; the end mark goes where the last character stands (at the end of
// the previous paragraph when the current one is still empty).
void TDocxReader::CloseField(TField* field) {
    TPar* par = context_.CurPar;
    if (const auto start = fieldStarts_.find(field); start != fieldStarts_.end()) {
        // The blank is added before the end tag is written, so it lies inside the field and gives
        // it something to show.
        if (start->second.first == par && start->second.second == par->Codes.Size()) {
            par->Content.AppendByte(' ');
            par->Codes.AppendByte(' ');
        }
        fieldStarts_.erase(start);
    }
    auto& open = context_.OpenObjects;
    // Searches from the last opened object. A reverse iterator points one place behind its
    // element, so next(at).base() is the forward iterator to the element itself. Objects opened
    // after this one stay open, since fields and bookmarks may overlap.
    if (const auto at = std::find(open.rbegin(), open.rend(), field); at != open.rend()) open.erase(std::next(at).base());
    const Integer count = StoryParCount();
    // The end stays in this paragraph if it has text, if there is no earlier paragraph, or if the
    // object was opened at its start; moving the end back would then put it before the beginning.
    // Index entry fields stay where they are as well.
    const bool here = par->Codes.Size() > 0 || count < 2 || (field->Kind == fkField && field->FieldType == ftXE) ||
                      IsObjectOpenedAtParStart(context_, field);
    if (here) {
        AppendContentTag(par->Content, tcCloseObject, field->Handle());
        return;
    }
    TMemory& previous = StoryPar(count - 2)->Content;
    TMemory tag;
    AppendContentTag(tag, tcCloseObject, field->Handle());
    // The previous paragraph ends with the tag of its paragraph mark. Inserting one tag size
    // before the end puts the closing tag in front of that mark, so the object ends with the last
    // text of the paragraph.
    previous.InsertData(tag.Data(), std::max<Integer>(0, previous.Size() - ContentTagSize), tag.Size());
}

void TDocxReader::ReadSimpleField(TXML* node) {
    WideString instruction;
    node->GetWordAttributeW("instr", instruction);
    // Outside a paragraph no field is made, but the children are still read, so their content is
    // not lost.
    TField* field = walk_.InParagraph ? CreateImportedField(context_, instruction, AnyFieldType, false) : nullptr;
    if (field != nullptr) {
        AnsiString lock;
        if (node->GetWordAttribute("fldLock", lock) && (lock == "1" || lock == "true" || lock == "on")) field->Flags |= ffLockedResult;
        fieldStarts_[field] = {context_.CurPar, context_.CurPar->Codes.Size()};
    }
    for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));
    if (field != nullptr) {
        // The start is looked up again after the children were read, because fields nested in them
        // add and remove entries of the same map.
        const auto start = fieldStarts_.find(field);
        if (start != fieldStarts_.end() && start->second.first == context_.CurPar && start->second.second == context_.CurPar->Codes.Size())
            ReadText(FieldTextWithoutResult(field->Instruction));
        // If the instruction had no text to show either, CloseField puts a blank into the field.
        CloseField(field);
    }
}

void TDocxReader::ReadHyperlink(TXML* node) {
    TField* field = nullptr;
    if (walk_.InParagraph) {
        WideString id, target, anchor, tooltip;
        node->GetAttribute("r:id", id);
        bool external = false;
        // The id belongs to the story being read, so a link in a note is looked up in the notes
        // part. If nothing is found, the target stays empty and the link consists of its anchor, a
        // place in this document.
        FindRelationship(*walk_.Story, id, target, external);
        node->GetWordAttributeW("anchor", anchor);
        node->GetWordAttributeW("tooltip", tooltip);
        const WideString instruction =
            BuildHyperlinkInstruction(qrv::FromWide(target, CP_UTF8), qrv::FromWide(anchor, CP_UTF8), tooltip);
        field = CreateImportedField(context_, instruction, ftHYPERLINK, false);
        if (field != nullptr) fieldStarts_[field] = {context_.CurPar, context_.CurPar->Codes.Size()};
    }
    for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));
    if (field != nullptr) {
        // A link without text of its own is given the text its instruction yields, so that it can
        // be seen in the document.
        const auto start = fieldStarts_.find(field);
        if (start != fieldStarts_.end() && start->second.first == context_.CurPar && start->second.second == context_.CurPar->Codes.Size())
            ReadText(FieldTextWithoutResult(field->Instruction));
        CloseField(field);
    }
}

void TDocxReader::ReadBookmarkStart(TXML* node) {
    WideString name, id;
    // Names are unique in the document, so a second bookmark with a name already used is dropped.
    // Its id is never recorded, and its end mark therefore finds nothing. Bookmarks in headers and
    // footers are not read.
    if (inHeaderFooter_ || !node->GetWordAttributeW("name", name) || name.empty() || !bookmarkNames_.insert(name).second)
        return;
    node->GetWordAttributeW("id", id);
    auto made = std::make_unique<TField>(fkBookmark, 0);
    made->Instruction = name;
    TField* bookmark = context_.Doc.AddField(std::move(made));
    // This works between paragraphs as well: the current paragraph is then the empty one just
    // opened, and the bookmark begins at its start.
    AppendContentTag(context_.CurPar->Content, tcOpenObject, bookmark->Handle());
    context_.OpenObjects.push_back(bookmark);
    // The end mark repeats the id and not the name, so the id leads back to the bookmark. If an id
    // is used twice, the later bookmark takes it.
    bookmarkIds_[id] = bookmark;
}

void TDocxReader::ReadBookmarkEnd(TXML* node) {
    WideString id;
    if (inHeaderFooter_ || !node->GetWordAttributeW("id", id)) return;
    const auto found = bookmarkIds_.find(id);
    if (found == bookmarkIds_.end()) return;
    TField* bookmark = found->second;
    // The id is freed before the bookmark is closed, so a repeated end mark does nothing and the
    // id can be used again.
    bookmarkIds_.erase(found);
    // The bookmark may have been closed in the meantime with other open objects; a second end tag
    // for it must not be written.
    if (std::find(context_.OpenObjects.begin(), context_.OpenObjects.end(), bookmark) == context_.OpenObjects.end())
        return;
    // Bookmarks have no entry in fieldStarts_, so an empty one is closed as it is, without the
    // blank a field would get.
    CloseField(bookmark);
}
