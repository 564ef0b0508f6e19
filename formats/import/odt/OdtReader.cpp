// The ODT reader: the package, settings, document properties, lengths and
// colours, formatting properties and styles (the body is in
// OdtReaderBody.cpp).

#include "formats/import/odt/OdtReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "formats/export/UnpackedZip.h"
#include "formats/import/FieldImport.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "formats/import/odt/OdfValues.h"
#include "foundation/fonts/FontManager.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/CodePages.h"
#include "foundation/styles/TabManager.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/rtl/Exceptions.h"
#include "platform/text/CodePage.h"

namespace {

// Keeps the process-wide XML switches for the read and puts them back.
struct TXmlModes {
    // The copies are taken when the object is created. Restoring them in the destructor covers
    // each way out of Read, including a rethrown EAbort and the early return of ReadPackage, which
    // leaves two switches on.
    bool TextNodes = XmlTextNodes, OdtMode = XmlOdtMode, Trim = XmlTrimText;
    ~TXmlModes() {
        XmlTextNodes = TextNodes;
        XmlOdtMode = OdtMode;
        XmlTrimText = Trim;
    }
};

}  // namespace

TOdtReader::TOdtReader(TLoadContext& context) : context_(context) {}

// The trees are cleared first, while the pools still exist. The node pointers in content_ and
// styles_ are not usable after this.
TOdtReader::~TOdtReader() {
    trees_.Clear();
    FreeXmlPools();
}

// Returns true for a read document. Missing content, a library exception or a lack of memory ends
// in one error report and false, whereas EAbort passes through to the caller without a report.
bool TOdtReader::Read() {
    // Declared outside the try block so that the switches are still to be restored when a handler
    // runs.
    TXmlModes modes;
    try {
        CreateXmlPools();
        // A false result falls out of the try block to the same report as a caught exception.
        if (ReadPackage()) return true;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
    } catch (const std::bad_alloc&) {
    }
    context_.ReportOpeningError();
    return false;
}

// Extracts one part of the package and parses it. A part that can't be extracted gives XmlNilNode,
// not a null pointer, so callers chain FindChild and Count on the result without testing it. The
// trees are handed to trees_, which the destructor clears.
TXML* TOdtReader::LoadPart(const char* name) {
    TUnpackedZip* zip = context_.Package.Zip();
    const AnsiString path = context_.Package.Folder() + name;
    if (!zip || !zip->ExtractFile(path, AnsiString())) return XmlNilNode;
    return LoadXmlFile(path, trees_);
}

// Reads the parts in the order their data is needed: content and styles are parsed first, then the
// settings, because tabsRelativeToIndent_ decides how ReadStyles treats tab stops. The styles are
// resolved before the body that refers to them, and the steps after the body work on the finished
// document.
bool TOdtReader::ReadPackage() {
    // Both switches are global and affect the parsing that follows. With them on, text is found in
    // child nodes, which is how DataStyleToFormat picks it up.
    XmlOdtMode = true;
    XmlTextNodes = true;
    content_ = LoadPart("content.xml");
    // The content is the one part the read can't do without. If another part is missing, its nil
    // node has no children and its step finds nothing.
    if (content_->Count() == 0) return false;
    styles_ = LoadPart("styles.xml");
    // Off again for the next two parts, since ReadSettings and ReadMeta take the text directly
    // from the element's own Text.
    XmlTextNodes = false;
    XmlOdtMode = false;
    ReadSettings(LoadPart("settings.xml"));
    TXML* meta = LoadPart("meta.xml");

    ReadStyles();
    TDoc& doc = context_.Doc;
    // The body is read into the paragraph the document already has at its end.
    context_.CurPar = doc.Par(doc.ParCount() - 1);
    // The three character formats start out equal, so the body begins with no difference between
    // what is wanted and what was written.
    runFormat_ = baseFormat_ = emitted_ = DefaultCharFormat;
    ReadChildren(content_->FindChild("office:body")->FindChild("office:text"));
    CloseOpenObjects(context_);
    ReadMeta(meta->FindChild("office:meta"));

    DropEmptyLastSection(context_);
    BindOutlineLinks();
    if (chapterFields_) RetargetChapterFields();
    doc.SetFlag(sfFieldIndexStale, true);
    return true;
}

// Takes two things from the settings: whether tab stops count from the indent, and the zoom. The
// sets are told apart by their name attribute, and other sets are passed over.
void TOdtReader::ReadSettings(TXML* root) {
    TXML* settings = root->FindChild("office:settings");
    for (Integer i = 0; i < settings->Count(); ++i) {
        TXML* set = settings->Child(i);
        WideString name;
        set->GetAttribute("config:name", name);
        if (set->Tag != "config:config-item-set") continue;
        if (name == u"ooo:configuration-settings") {
            for (Integer k = 0; k < set->Count(); ++k) {
                WideString item;
                // Text other than "false" turns the option on, and a missing item leaves the
                // member as it was.
                if (set->Child(k)->GetAttribute("config:name", item) && item == u"TabsRelativeToIndent")
                    tabsRelativeToIndent_ = set->Child(k)->Text != u"false";
            }
        } else if (name == u"ooo:view-settings") {
            TXML* views = set->FindChildWithAttribute("config:config-item-map-indexed", "config:name", u"Views");
            TXML* entry = views->FindChild("config:config-item-map-entry");
            // These defaults hold when the view entry or its items are missing: zoom by
            // percentage, at 100.
            Integer type = 0, factor = 100;
            for (Integer k = 0; k < entry->Count(); ++k) {
                WideString item;
                entry->Child(k)->GetAttribute("config:name", item);
                const AnsiString text = OdfUtf8(entry->Child(k)->Text);
                char* end = nullptr;
                const long value = std::strtol(text.c_str(), &end, 10);
                // strtol leaves end at the start when it finds no digits, which tells unreadable
                // text from a real 0.
                const bool number = end != text.c_str();
                if (item == u"ZoomType") type = number ? static_cast<Integer>(value) : 0;
                else if (item == u"ZoomFactor") factor = number ? static_cast<Integer>(value) : 100;
            }
            TDoc& doc = context_.Doc;
            // A factor of 1200 becomes 500 and a factor of 0 becomes 10. The percentage is stored
            // even if the mode below doesn't use it.
            doc.ZoomPercent = std::clamp<Integer>(factor, 10, 500);
            doc.ZoomMode = type == 1 ? zmTextWidth : type == 2 ? zmWholePage : type == 3 ? zmPageWidth : zmPercent;
        }
    }
}

// Copies the known elements into the document's properties. Repeated keyword elements are joined,
// so "red" and "blue" become "red, blue"; for the other texts the last element wins. A date that
// can't be parsed fails its condition and leaves the property alone.
void TOdtReader::ReadMeta(TXML* meta) {
    TDocProps& props = context_.Doc.Props;
    for (Integer i = 0; i < meta->Count(); ++i) {
        const TXML* node = meta->Child(i);
        const AnsiString& tag = node->Tag;
        TDateTime time = 0;
        if (tag == "dc:title") props.Title = node->Text;
        else if (tag == "dc:subject") props.Subject = node->Text;
        else if (tag == "meta:initial-creator") props.Author = node->Text;
        else if (tag == "dc:creator") props.LastAuthor = node->Text;
        else if (tag == "meta:keyword") props.Keywords += (props.Keywords.empty() ? u"" : u", ") + node->Text;
        else if (tag == "dc:description") props.Comments = node->Text;
        else if (tag == "meta:creation-date" && ParseISO8601DateTime(OdfUtf8(node->Text), time)) props.CreationTime = time;
        else if (tag == "dc:date" && ParseISO8601DateTime(OdfUtf8(node->Text), time)) props.ModificationTime = time;
        else if (tag == "meta:print-date" && ParseISO8601DateTime(OdfUtf8(node->Text), time)) props.PrintTime = time;
    }
}

// --- Properties ------------------------------------------------------------------------

void TOdtReader::ApplyFontName(const WideString& name, TCharFormat& chr) {
    // Without a name or a font manager the font slot is left as it was, so it can still be
    // inherited.
    if (name.empty() || FontManager == nullptr) return;
    WideString face = name;
    Byte kind = 0;
    // The content's declarations are searched before those of the styles. The first one that
    // states a family ends the search; if there is none, the style's font name itself serves as
    // the face.
    for (TXML* root : {content_, styles_}) {
        TXML* decl = root->FindChild("office:font-face-decls")->FindChildWithAttribute("style:font-face", "style:name", name);
        WideString family;
        if (decl == XmlNilNode || !decl->GetAttribute("svg:font-family", family)) continue;
        // The generic family and pitch the declaration states.
        WideString generic, pitch;
        decl->GetAttribute("style:font-family-generic", generic);
        decl->GetAttribute("style:font-pitch", pitch);
        kind = generic == u"roman"        ? FF_ROMAN
               : generic == u"swiss"      ? FF_SWISS
               : generic == u"modern"     ? FF_MODERN
               : generic == u"script"     ? FF_SCRIPT
               : generic == u"decorative" ? FF_DECORATIVE
                                          : FF_DONTCARE;
        // Family and pitch share one byte, as in a Windows LOGFONT: FF_SWISS (0x20) with
        // VARIABLE_PITCH (2) gives 0x22.
        kind |= pitch == u"fixed" ? FIXED_PITCH : pitch == u"variable" ? VARIABLE_PITCH : DEFAULT_PITCH;
        // The family may be a quoted list of fallbacks, of which the first is used: "'Liberation
        // Sans', Arial" becomes "Liberation Sans".
        family.erase(std::remove(family.begin(), family.end(), u'\''), family.end());
        family = family.substr(0, family.find(u','));
        while (!family.empty() && family.back() == u' ') family.pop_back();
        while (!family.empty() && family.front() == u' ') family.erase(0, 1);
        if (!family.empty()) face = family;
        break;
    }
    const Integer index = FontManager->GetFontIndex(OdfUtf8(face), FontManager->DefaultCharset(), false, kind);
    // A negative index means no font was found, and the slot keeps its value.
    if (index >= 0) chr[csFont] = index;
}

// Translates one properties element into format slots. Slots that no attribute mentions are not
// touched, so a caller that undefined them first can tell what the element set. Paragraph and
// character attributes are accepted from either kind of element. Attributes are taken in their
// stored order, so where two write the same slot the later one wins.
void TOdtReader::ApplyProperties(TXML* node, TParFormat& par, TCharFormat& chr) {
    const Integer attributes = node->AttributeCount();
    for (Integer i = 0; i < attributes; ++i) {
        const AnsiString name = node->AttributeName(i);
        const WideString wide = node->AttributeValue(i);
        const AnsiString value = OdfUtf8(wide);
        if (name == "fo:background-color") chr[csHighlight] = OdfColorToColorRef(value);
        else if (name == "fo:break-before") par[psPageBreakBefore] = value == "page";
        else if (name == "fo:color") chr[csColor] = OdfColorToColorRef(value);
        else if (name == "fo:font-size") {
            const TOdfLength length = ParseOdfLength(value);
            // Sizes are kept in half points, so "10.5pt" becomes 21. A percentage is stored as a
            // negative number, "80%" as -80, until ResolveStyles knows the size it refers to.
            if (length.Unit == ouPoint) chr[csSize] = static_cast<Integer>(std::lround(length.Number * 2));
            else if (length.Unit == ouPercent) chr[csSize] = -static_cast<Integer>(length.Number);
        } else if (name == "fo:font-style") chr[csItalic] = value != "normal";
        else if (name == "fo:font-variant") {
            chr[csSmallCaps] = value == "small-caps";
            // Small capitals and all capitals exclude each other: turning one on clears the other,
            // here and at fo:text-transform.
            if (value == "small-caps") chr[csAllCaps] = 0;
        } else if (name == "fo:font-weight") chr[csBold] = value != "normal";
        else if (name == "fo:hyphenate") par[psNoHyphenation] = value != "true";
        else if (name == "fo:keep-together") par[psKeepTogether] = value == "always";
        else if (name == "fo:keep-with-next") par[psKeepWithNext] = value == "always";
        else if (name == "fo:language") {
            WideString country;
            if (value == "zxx") chr[csLanguage] = 1024;
            else if (node->GetAttribute("fo:country", country) && !country.empty()) {
                // The language is looked up as a tag with its country, such as "en-GB". A result
                // of 0 means the tag is unknown, and the slot stays as it is.
                const LANGID language = LanguageTagToLangId(value + "-" + OdfUtf8(country));
                if (language != 0) chr[csLanguage] = language;
            }
        } else if (name == "fo:letter-spacing") chr[csSpacing] = value == "normal" ? 0 : OdfLengthToTwips(value);
        else if (name == "fo:line-height") {
            const TOdfLength length = ParseOdfLength(value);
            if (length.Unit == ouPercent) {
                // A percentage is stored in mode 1 with 240 for 100%, so "150%" gives 360.
                par[psLineSpacing] = static_cast<Integer>(std::lround(240.0 * std::nearbyint(length.Number) / 100));
                par[psLineSpacingMode] = 1;
            } else {
                // A fixed height is stored negative, which tells it from the positive value of
                // style:line-height-at-least in the same mode: "0.5cm" gives -283 here and 283
                // there.
                par[psLineSpacing] = -OdfLengthToTwips(value);
                par[psLineSpacingMode] = 0;
            }
        } else if (name == "fo:margin-bottom") par[psSpaceAfter] = OdfLengthToTwips(value);
        else if (name == "fo:margin-left") par[psLeftIndent] = OdfLengthToTwips(value);
        else if (name == "fo:margin-right") par[psRightIndent] = OdfLengthToTwips(value);
        else if (name == "fo:margin-top") par[psSpaceBefore] = OdfLengthToTwips(value);
        else if (name == "fo:orphans" || name == "fo:widows") par[psWidowControl] = std::atoi(value.c_str()) != 0;
        else if (name == "fo:text-align")
            par[psAlignment] = value == "center" ? 1 : value == "end" || value == "right" ? 2 : value == "justify" ? 3 : 0;
        else if (name == "fo:text-indent") par[psFirstIndent] = OdfLengthToTwips(value);
        else if (name == "fo:text-shadow") {
            chr[csShadow] = value != "none";
            // Shadow and outline exclude each other in the same way as the two kinds of capitals.
            if (value != "none") chr[csOutline] = 0;
        } else if (name == "fo:text-transform") {
            chr[csAllCaps] = value == "uppercase";
            if (value == "uppercase") chr[csSmallCaps] = 0;
        } else if (name == "style:font-name") ApplyFontName(wide, chr);
        else if (name == "style:font-relief") {
            // Both slots are written each time, so "none" clears them and "engraved" also removes
            // an inherited emboss.
            chr[csEmboss] = value == "embossed";
            chr[csEngrave] = value == "engraved";
        } else if (name == "style:letter-kerning") chr[csKerning] = value == "true" ? 20 : 0;
        else if (name == "style:line-height-at-least") {
            par[psLineSpacing] = OdfLengthToTwips(value);
            par[psLineSpacingMode] = 0;
        } else if (name == "style:line-spacing") {
            // The distance is added to 240, the value that 100% has above: "0.1in" gives 144 + 240
            // = 384.
            par[psLineSpacing] = OdfLengthToTwips(value) + 240;
            par[psLineSpacingMode] = 0;
        } else if (name == "style:tab-stop-distance") {
            const Integer distance = OdfLengthToTwips(value);
            // This setting belongs to the whole document and not to a format. A distance outside
            // the range leaves the document's interval unchanged.
            if (distance >= 15 && distance <= 31680) context_.Doc.DefaultTabInterval = distance;
        } else if (name == "style:text-line-through-style") {
            chr[csStrike] = value != "none";
            // Without a line there can be no double line either, so both slots are cleared.
            if (value == "none") chr[csDoubleStrike] = 0;
        } else if (name == "style:text-line-through-type") {
            chr[csStrike] = value != "double" && value != "none";
            chr[csDoubleStrike] = value == "double";
        } else if (name == "style:text-outline") {
            chr[csOutline] = value == "true";
            if (value == "true") chr[csShadow] = 0;
        } else if (name == "style:text-position") {
            // A keyword, or the raise as a percentage of the font size.
            Integer script = 0;
            // Just the start of the value counts and the font size after it is ignored: "super
            // 58%" gives 1, "-33% 58%" gives 2 because the number is negative, and "0% 100%" gives
            // 0.
            if (value.rfind("super", 0) == 0) script = 1;
            else if (value.rfind("sub", 0) == 0) script = 2;
            else if (const double raise = ParseOdfLength(value).Number; raise != 0) script = raise > 0 ? 1 : 2;
            chr[csScript] = script;
        } else if (name == "style:text-scale") {
            // "150%" gives 150. Text without a number parses as 0 and is raised to 1, so the scale
            // can't become zero.
            chr[csScale] = std::clamp<Integer>(static_cast<Integer>(std::lround(ParseOdfLength(value).Number)), 1, 600);
        } else if (name == "style:text-underline-color") chr[csUnderlineColor] = OdfColorToColorRef(value);
        else if (name == "style:text-underline-style") {
            // One underline code depends on four attributes, so the other three are fetched from
            // the node here, wherever they stand among the attributes.
            WideString width, type, mode;
            node->GetAttribute("style:text-underline-width", width);
            node->GetAttribute("style:text-underline-type", type);
            node->GetAttribute("style:text-underline-mode", mode);
            const bool heavy = width == u"bold", twice = type == u"double";
            // Stays undefined for a style not listed below, and then the slot is not written. For
            // solid lines the word mode is tested before double, and double before bold.
            Integer code = UndefinedAttr;
            if (value == "dash") code = heavy ? 23 : 7;
            else if (value == "dot-dash") code = heavy ? 25 : 9;
            else if (value == "dot-dot-dash") code = heavy ? 26 : 10;
            else if (value == "dotted") code = heavy ? 20 : 4;
            else if (value == "long-dash") code = heavy ? 55 : 39;
            else if (value == "none") code = 0;
            else if (value == "solid") code = mode == u"skip-white-space" ? 2 : twice ? 3 : heavy ? 6 : 1;
            else if (value == "wave") code = twice ? 43 : heavy ? 27 : 11;
            if (code != UndefinedAttr) chr[csUnderline] = code;
        } else if (name == "style:use-window-font-color") {
            // Just "true" has an effect; "false" must not disturb a colour set by fo:color.
            if (value == "true") chr[csColor] = AutoColor;
        }
    }
    TXML* tabs = node->FindChild("style:tab-stops");
    // No tab element means the style says nothing about tabs, so the slot stays undefined and is
    // inherited. An element without usable stops is different: it stores -1 below, which keeps an
    // ancestor's stops from being merged in.
    if (tabs == XmlNilNode) return;
    // The context's table is shared scratch space. It is emptied before use and again afterwards,
    // so no stops leak into the next style.
    TTabTable& table = context_.ReadTabs;
    table.Clear();
    for (Integer i = 0; i < tabs->Count(); ++i) {
        const TXML* tab = tabs->Child(i);
        WideString position, type, leader;
        if (tab->Tag != "style:tab-stop" || !tab->GetAttribute("style:position", position)) continue;
        const Integer at = OdfLengthToTwips(OdfUtf8(position));
        // Stops at or before the start, and unreadable positions, which parse as 0, are left out.
        if (at <= 0) continue;
        tab->GetAttribute("style:type", type);
        tab->GetAttribute("style:leader-text", leader);
        const Integer kind = type == u"center" ? tkCentre : type == u"right" ? tkRight : type == u"char" ? tkDecimal : tkLeft;
        const WideChar first = leader.empty() ? 0 : leader[0];
        // The leader is chosen by its first character: ". ." gives 1, "-" gives 2, "_" gives 3,
        // and other text gives none.
        const Integer fill = first == u'.' ? 1 : first == u'-' ? 2 : first == u'_' ? 3 : 0;
        table.AddTab(MakeTabStop(std::min<Integer>(at, 31680), kind, fill));
    }
    if (table.Count() == 0) {
        par[psTabTable] = -1;
        return;
    }
    // The file may list stops in any order, so they are sorted before the table is looked up.
    table.Sort();
    par[psTabTable] = TabManager != nullptr ? TabManager->GetTableIndex(table) : -1;
    table.Clear();
}

// Tab positions measured from the left indent become positions from the
// margin.
void TOdtReader::ShiftTabsByIndent(TParFormat& format) {
    // Nothing is shifted if the file measures tabs from the margin, if the format has no table, or
    // if the indent is zero or not set. The function doesn't record that it ran: a second call on
    // the same format would shift the stops again.
    const Integer indent = format[psLeftIndent];
    if (!tabsRelativeToIndent_ || TabManager == nullptr || format[psTabTable] == UndefinedAttr ||
        format[psTabTable] < 0 || indent == UndefinedAttr || indent == 0)
        return;
    const TTabTable* source = TabManager->Table(format[psTabTable]);
    if (source == nullptr) return;
    // The moved stops are gathered in a local table, and the source is left unchanged because
    // other formats may hold its index.
    TTabTable shifted;
    for (Integer i = 0; i < source->Count(); ++i) {
        Integer position = 0, kind = 0, leader = 0;
        UnpackTabStop(source->Stop(i), position, kind, leader);
        // With an indent of 720 a stop at 1440 moves to 2160. A hanging or very large indent is
        // kept within 0 to 31680.
        shifted.AddTab(MakeTabStop(std::clamp<Integer>(position + indent, 0, 31680), kind, leader));
    }
    TTabTable& table = context_.ReadTabs;
    table.Clear();
    for (Integer i = 0; i < shifted.Count(); ++i) table.AddTab(shifted.Stop(i));
    table.Sort();
    format[psTabTable] = TabManager->GetTableIndex(table);
    table.Clear();
}

// --- Styles ----------------------------------------------------------------------------

const TOdtReader::TStyle* TOdtReader::FindStyle(const TStyles& styles, bool prefixed, const WideString& name) const {
    // An empty name finds nothing, which is also what ends the walk up the parents in
    // ResolveStyles.
    if (name.empty()) return nullptr;
    // ReadStyle stores the automatic styles of styles.xml under this prefix, so in mode 3 a
    // prefixed lookup finds those and not their namesakes from the content.
    const WideString wanted = prefixed && mode_ == 3 ? u"_zqv_" + name : name;
    // Searching from the end lets the last style of a name win. The pointer refers into the list
    // itself and becomes invalid once a style is added there.
    for (auto it = styles.rbegin(); it != styles.rend(); ++it)
        if (it->Name == wanted) return &*it;
    return nullptr;
}

// Reads one style into the list for its family and origin. What it says itself goes into OwnChar
// and OwnPar; Char and Par start as copies that ResolveStyles later completes. Styles without a
// name or family, and families other than paragraph and text, are skipped.
void TOdtReader::ReadStyle(TXML* node, bool automatic, bool prefixed) {
    WideString name, family;
    if (!node->GetAttribute("style:name", name) || name.empty() || !node->GetAttribute("style:family", family)) return;
    TStyles* list = nullptr;
    if (family == u"paragraph") list = automatic ? &autoParStyles_ : &parStyles_;
    else if (family == u"text") list = automatic ? &autoTextStyles_ : &textStyles_;
    if (list == nullptr) return;
    TStyle style;
    // Both parts may define an automatic style called "P1". The prefix keeps them apart in the one
    // list, the second becoming "_zqv_P1".
    style.Name = prefixed ? u"_zqv_" + name : name;
    if (!node->GetAttribute("style:display-name", style.DisplayName) || style.DisplayName.empty()) style.DisplayName = name;
    node->GetAttribute("style:parent-style-name", style.Parent);
    node->GetAttribute("style:next-style-name", style.Next);
    node->GetAttribute("style:master-page-name", style.MasterPage);
    // Undefined slots mark what the style leaves open. Without this step a default value would
    // look like the style's own setting and block inheritance.
    UndefineSlots(style.OwnChar);
    UndefineSlots(style.OwnPar);
    ApplyProperties(node->FindChild("style:paragraph-properties"), style.OwnPar, style.OwnChar);
    ApplyProperties(node->FindChild("style:text-properties"), style.OwnPar, style.OwnChar);
    WideString level;
    if (node->GetAttribute("style:default-outline-level", level)) {
        const AnsiString text = OdfUtf8(level);
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        // Levels count from 1 in the file and from 0 here, so "1" becomes 0 and "3" becomes 2.
        // Text without a number gives 9, which ReadOutlineStyle takes as no outline level.
        style.OwnPar[psOutlineLevel] = end == text.c_str() ? 9 : static_cast<Integer>(std::clamp<long>(n - 1, 0, 9));
    }
    style.Char = style.OwnChar;
    style.Par = style.OwnPar;
    list->push_back(std::move(style));
}

// Resolves every style along its parents (in its own list, or for
// automatic styles in parents): the nearest ancestor wins, relative sizes
// multiply, and what no ancestor sets comes from the defaults.
void TOdtReader::ResolveStyles(TStyles& styles, const TStyles* parents) {
    const TStyles& chainList = parents ? *parents : styles;
    // The size a percentage refers to when no ancestor gives one, in half points; 24 is used if
    // the defaults have no size either.
    const Integer defaultSize = context_.CurCharFormat[csSize] != UndefinedAttr ? context_.CurCharFormat[csSize] : 24;
    for (auto it = styles.rbegin(); it != styles.rend(); ++it) {
        TStyle& style = *it;
        // Remembers the styles already visited, so a parent chain that loops back ends there.
        // Chains are also cut off at 64 styles.
        std::vector<const TStyle*> seen{&style};
        const WideString* parent = &style.Parent;
        for (const TStyle* base = FindStyle(chainList, false, *parent); base != nullptr && seen.size() < 64;
             base = FindStyle(chainList, false, base->Parent)) {
            if (std::find(seen.begin(), seen.end(), base) != seen.end()) break;
            seen.push_back(base);
            const Integer size = style.Char[csSize];
            // Common styles are combined from what each ancestor sets itself, so the order in
            // which they are resolved doesn't matter. Automatic styles take the parent's finished
            // values.
            const Integer baseSize = parents ? base->Char[csSize] : base->OwnChar[csSize];
            // Needs to run before the merge below: a size inherited from this base would otherwise
            // be multiplied by itself. 80% of a base of 24 is stored as -80 and becomes 19; 80% of
            // a base at 50% becomes -40 and stays relative for the next ancestor.
            if (size != UndefinedAttr && size < 0 && baseSize != UndefinedAttr) {
                style.Char[csSize] = baseSize < 0 ? static_cast<Integer>(std::lround(double(size) * -baseSize / 100))
                                                  : static_cast<Integer>(std::lround(double(-size) * baseSize / 100));
            }
            MergeUndefinedSlots(style.Char, parents ? base->Char : base->OwnChar);
            MergeUndefinedSlots(style.Par, parents ? base->Par : base->OwnPar);
            if (parents) break;  // a resolved common style holds its own chain
        }
        // A percentage still left has met no absolute size on its way up and is applied to the
        // default: -80 with 24 gives 19.
        if (style.Char[csSize] != UndefinedAttr && style.Char[csSize] < 0)
            style.Char[csSize] = static_cast<Integer>(std::lround(double(-style.Char[csSize]) * defaultSize / 100));
        // The defaults fill the slots last, so that they don't hide a value from an ancestor.
        MergeUndefinedSlots(style.Char, context_.CurCharFormat);
        MergeUndefinedSlots(style.Par, context_.CurParFormat);
        style.Char[csSize] = std::clamp<Integer>(style.Char[csSize], 2, 3276);
        // Just a style with tab stops of its own is shifted. Inherited stops were already shifted
        // where they were set, and doing it again would add the indent twice.
        if (style.OwnPar[psTabTable] != UndefinedAttr && style.OwnPar[psTabTable] >= 0) ShiftTabsByIndent(style.Par);
    }
}

// The settings go to the document's first section. A class other than "endnote", or none, counts
// as footnotes, and values not listed here leave the existing setting.
void TOdtReader::ReadNoteConfiguration(TXML* node) {
    WideString noteClass;
    node->GetAttribute("text:note-class", noteClass);
    TSection& first = *context_.Doc.Sections.Get(0);
    TNoteSettings& settings = noteClass == u"endnote" ? first.Endnotes : first.Footnotes;
    WideString value;
    if (node->GetAttribute("style:num-format", value) && !value.empty()) {
        const WideChar c = value[0];
        if (c == u'1') settings.NumberFormat = nfDecimal;
        else if (c == u'I') settings.NumberFormat = nfUpperRoman;
        else if (c == u'i') settings.NumberFormat = nfLowerRoman;
        else if (c == u'A') settings.NumberFormat = nfUpperLetter;
        else if (c == u'a') settings.NumberFormat = nfLowerLetter;
    }
    if (node->GetAttribute("text:footnotes-position", value)) {
        if (value == u"section") settings.Position = npEndOfSection;
        else if (value == u"page") settings.Position = npBottomOfPage;
        else if (value == u"text") settings.Position = npBeneathText;
        else if (value == u"document") settings.Position = npEndOfDocument;
    }
    if (node->GetAttribute("text:start-numbering-at", value)) {
        if (value == u"document") settings.Restart = nrContinuous;
        else if (value == u"chapter") settings.Restart = nrEachSection;
        else if (value == u"page") settings.Restart = nrEachPage;
    }
    // The file counts from 0 and the document from 1, so "0" becomes 1 and "4" becomes 5. The
    // limit keeps the result from 1 to 16383.
    if (node->GetAttribute("text:start-value", value))
        settings.StartNumber = std::clamp(std::atoi(OdfUtf8(value).c_str()) + 1, 1, 16383);
}

// Builds the formatting the body refers to, in steps that depend on each other: collect the
// defaults and common styles, complete the defaults, resolve the common styles, collect the
// automatic ones, apply the outline numbering, fill the style sheet, and resolve the automatic
// styles last.
void TOdtReader::ReadStyles() {
    TXML* common = styles_->FindChild("office:styles");
    // The context's current formats collect the file's default style here and then serve as the
    // defaults in ResolveStyles.
    UndefineSlots(context_.CurCharFormat);
    UndefineSlots(context_.CurParFormat);
    for (Integer i = 0; i < common->Count(); ++i) {
        TXML* node = common->Child(i);
        WideString family, noteClass;
        if (node->Tag == "text:notes-configuration") {
            ReadNoteConfiguration(node);
        } else if (node->Tag == "style:default-style" && node->GetAttribute("style:family", family) &&
                   family == u"paragraph") {
            ApplyProperties(node->FindChild("style:paragraph-properties"), context_.CurParFormat, context_.CurCharFormat);
            ApplyProperties(node->FindChild("style:text-properties"), context_.CurParFormat, context_.CurCharFormat);
            // Done now with the default style's own indent, because ResolveStyles doesn't shift
            // stops that a style merely inherits.
            ShiftTabsByIndent(context_.CurParFormat);
        } else if (node->Tag == "style:style") {
            ReadStyle(node, false, false);
        }
    }
    // A percentage in the default style has nothing to refer to, so it is dropped and the built-in
    // size takes its place in the merge below.
    if (context_.CurCharFormat[csSize] != UndefinedAttr && context_.CurCharFormat[csSize] < 0)
        context_.CurCharFormat[csSize] = UndefinedAttr;
    MergeUndefinedSlots(context_.CurCharFormat, DefaultCharFormat);
    MergeUndefinedSlots(context_.CurParFormat, DefaultParFormat);
    // Comes before the automatic styles are resolved, since those copy the finished formats of
    // their parents.
    ResolveStyles(parStyles_, nullptr);
    for (TXML* root : {content_, styles_}) {
        TXML* automatic = root->FindChild("office:automatic-styles");
        // Automatic styles from styles.xml get the name prefix; those from the content keep their
        // names.
        for (Integer i = 0; i < automatic->Count(); ++i)
            if (automatic->Child(i)->Tag == "style:style") ReadStyle(automatic->Child(i), true, root == styles_);
    }
    // The outline numbering reaches the automatic styles through their
    // parents, so it comes before they are resolved.
    ReadOutlineStyle(common->FindChild("text:outline-style"));
    // Runs after the outline numbering, so that the list slots set there reach the style sheet.
    FillStyleSheet();
    ResolveStyles(autoParStyles_, &parStyles_);
}

// The outline numbering becomes the document's first list; every common
// style with an outline level is a member at that level. An outline that
// numbers no level links no style: its headings would get empty labels.
void TOdtReader::ReadOutlineStyle(TXML* node) {
    if (node == XmlNilNode) return;
    TDoc& doc = context_.Doc;
    auto made = std::make_unique<TAutoList>();
    for (Integer i = 0; i < node->Count(); ++i)
        if (node->Child(i)->Tag == "text:outline-level-style") ReadListLevel(node->Child(i), *made);
    // Ownership moves to the document's lists below. The plain pointer stays for the lines that
    // follow and for the reader's own tables.
    TAutoList* list = made.get();
    doc.Objects.Add(list);
    doc.Lists.Add(std::move(made));
    WideString name;
    node->GetAttribute("style:name", name);
    // The two tables grow together, so a list and its names share one index.
    madeLists_.push_back(list);
    listNames_.emplace_back(WideString(), name);
    bool numbers = false;
    // A level counts as numbering if it has both a number format and a label text; one such level
    // is enough.
    for (const TListLevel& level : list->Levels)
        numbers = numbers || (level.NumberFormat != lnfNoNumber && !level.LevelText.empty());
    if (!numbers) return;
    outlineList_ = list;
    for (TStyle& style : parStyles_) {
        const Integer outline = style.OwnPar[psOutlineLevel];
        // Levels 0 to 8 can be members. The value 9, which ReadStyle also stores for an unreadable
        // level, is left out.
        if (outline == UndefinedAttr || outline < 0 || outline >= 9) continue;
        // The common styles are already resolved at this point, so both formats are set: OwnPar
        // goes into the style sheet, and Par is what the automatic styles copy.
        for (TParFormat* format : {&style.OwnPar, &style.Par}) {
            (*format)[psList] = static_cast<Integer>(list->Handle());
            (*format)[psListLevel] = outline;
        }
        const TParFormat& level = list->Levels[outline].ParFormat;
        // The level's indents replace those of the resolved format but not the style's own, so the
        // style sheet doesn't take them for the style's settings.
        if (level[psLeftIndent] != UndefinedAttr) style.Par[psLeftIndent] = level[psLeftIndent];
        if (level[psFirstIndent] != UndefinedAttr) style.Par[psFirstIndent] = level[psFirstIndent];
    }
}

// The common paragraph styles become the document's style sheet, each
// with what it sets itself (a relative size as the size it comes to), its
// base and its next style; the file's default style is "Normal".
void TOdtReader::FillStyleSheet() {
    if (parStyles_.empty()) return;
    TDoc& doc = context_.Doc;
    TStyleList sheet(&doc);
    // A style's position in parStyles_ is also its index in the sheet, because the loop below adds
    // one entry per style in the same order. A name that isn't found gives -1.
    const auto indexOf = [&](const WideString& name) -> Integer {
        const TStyle* found = FindStyle(parStyles_, false, name);
        return found ? static_cast<Integer>(found - parStyles_.data()) : -1;
    };
    for (const TStyle& read : parStyles_) {
        auto style = std::make_unique<::TStyle>(&sheet);
        const WideString& shown = read.Name == u"Standard" ? WideString(u"Normal") : read.DisplayName;
        // The sheet holds names in code page 1252, so they are converted from the file's Unicode
        // text.
        style->StoredName = style->DisplayName = WideToAnsiCP(shown, 1252);
        style->BaseStyle = indexOf(read.Parent);
        style->NextStyle = std::max<Integer>(0, indexOf(read.Next));
        style->CharFormat = read.OwnChar;
        // The sheet gets no percentages: a style that sets 80% of 24 is stored with its resolved
        // size of 19.
        if (style->CharFormat[csSize] != UndefinedAttr && style->CharFormat[csSize] < 0)
            style->CharFormat[csSize] = read.Char[csSize];
        style->ParFormat = read.OwnPar;
        // The resolved table is taken because its stops have been shifted by the indent; the
        // style's own slot still has the table as read.
        if (style->ParFormat[psTabTable] != UndefinedAttr && style->ParFormat[psTabTable] >= 0)
            style->ParFormat[psTabTable] = read.Par[psTabTable];
        sheet.Add(std::move(style));
    }
    // Inheritance is worked out on the local sheet, so the document receives a finished one.
    ResolveStyleInheritance(sheet, context_.CurCharFormat, context_.CurParFormat);
    doc.Styles->Assign(sheet);
}

// Gives the style sheet index for a style from either list. A common style is recognised by its
// address lying inside parStyles_, and its position is the index. An automatic style is not in the
// sheet, so its parent stands in: with a parent at position 4 the result is 4. No style or no
// known parent gives 0.
Integer TOdtReader::StyleSheetIndex(const TStyle* style) const {
    if (style == nullptr) return 0;
    if (style >= parStyles_.data() && style < parStyles_.data() + parStyles_.size())
        return static_cast<Integer>(style - parStyles_.data());
    const TStyle* parent = FindStyle(parStyles_, false, style->Parent);
    return parent ? static_cast<Integer>(parent - parStyles_.data()) : 0;
}

// Builds a date or time picture from a data style. Its parts are translated in order, so a long
// day, the text "/" and a long numeric month give "dd/MM". A name that isn't found leaves the nil
// node, which has no parts, and the result is empty.
WideString TOdtReader::DataStyleToFormat(const WideString& name) const {
    TXML* style = XmlNilNode;
    for (TXML* root : {content_, styles_}) {
        TXML* automatic = root->FindChild("office:automatic-styles");
        for (const char* tag : {"number:date-style", "number:time-style"}) {
            // The first match is kept: the content is searched before the styles, and date styles
            // before time styles.
            if (style == XmlNilNode) style = automatic->FindChildWithAttribute(tag, "style:name", name);
        }
    }
    WideString picture;
    bool amPm = false;
    // The AM/PM part usually follows the hours, yet it decides between "h" and "H", so it is
    // looked for before the picture is built.
    for (Integer i = 0; i < style->Count(); ++i) amPm = amPm || style->Child(i)->Tag == "number:am-pm";
    for (Integer i = 0; i < style->Count(); ++i) {
        const TXML* part = style->Child(i);
        WideString form, textual;
        part->GetAttribute("number:style", form);
        const bool brief = form == u"short";
        const AnsiString& tag = part->Tag;
        if (tag == "number:am-pm") picture += u"tt";
        else if (tag == "number:day") picture += brief ? u"d" : u"dd";
        else if (tag == "number:day-of-week") picture += brief ? u"ddd" : u"dddd";
        else if (tag == "number:hours") picture += amPm ? (brief ? u"h" : u"hh") : (brief ? u"H" : u"HH");
        else if (tag == "number:minutes") picture += brief ? u"m" : u"mm";
        else if (tag == "number:month") {
            // A month can be a name or a number: with the short form that is "MMM" or "M",
            // otherwise "MMMM" or "MM".
            part->GetAttribute("number:textual", textual);
            picture += textual == u"true" ? (brief ? u"MMM" : u"MMMM") : (brief ? u"M" : u"MM");
        } else if (tag == "number:seconds") picture += brief ? u"s" : u"ss";
        else if (tag == "number:text") picture += part->FindChild("content:zqv")->Text;
        else if (tag == "number:year") picture += brief ? u"yy" : u"yyyy";
    }
    return picture;
}
