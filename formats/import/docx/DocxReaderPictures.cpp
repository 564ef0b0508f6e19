// The DOCX reader: pictures (DrawingML and VML, inline and floating),
// drawing shapes, linked pictures and text boxes.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/HorizontalLine.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "formats/export/docx/DOCX.h"
#include "formats/export/web/HTML.h"
#include "formats/export/UnpackedZip.h"
#include "formats/import/docx/DocxReader.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"

namespace {

// The VML elements of drawing shapes and their shape types.
struct TVmlKind {
    const char* Tag;
    Integer Type;
};
constexpr TVmlKind VmlKinds[] = {{"v:rect", RectangleShapeType},
                                 {"v:roundrect", RoundRectangleShapeType},
                                 {"v:oval", EllipseShapeType},
                                 {"v:line", LineShapeType}};

// The flips of a shape's or picture's transform ("a:xfrm").
void ReadFlips(const TXML* transform, TShapeProps& props) {
    WideString flip;
    props.FlipH = transform->GetAttribute("flipH", flip) && (flip == u"1" || flip == u"true");
    props.FlipV = transform->GetAttribute("flipV", flip) && (flip == u"1" || flip == u"true");
}

// The number in an element's text, or false.
bool TextNumber(const TXML* node, long long& value) {
    const AnsiString text = qrv::FromWide(node->Text, CP_UTF8);
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str();
}

long long EmuOr(const TXML* node, const char* name, long long fallback) {
    WideString text;
    if (!node->GetAttribute(name, text)) return fallback;
    const AnsiString narrow = qrv::FromWide(text, CP_UTF8);
    char* end = nullptr;
    const long long value = std::strtoll(narrow.c_str(), &end, 10);
    return end == narrow.c_str() ? fallback : std::clamp<long long>(value, -(1LL << 40), 1LL << 40);
}

// Shapes nested inside each other (groups, text boxes) followed at most.
constexpr Integer MaxShapeDepth = 32;

// The text-box contents ("w:txbxContent") below node, in document order: a
// DrawingML shape's ("wps:txbx") and a VML shape's ("v:textbox") of any
// kind (rectangles and groups as well). A text box inside another one is
// found when that one's text is read.
void CollectTextBoxes(TXML* node, std::vector<TXML*>& boxes, Integer depth = 0) {
    if (depth > MaxShapeDepth) return;
    for (Integer i = 0; i < node->Count(); ++i) {
        TXML* child = node->Child(i);
        if (child->Tag == "w:txbxContent") boxes.push_back(child);
        else CollectTextBoxes(child, boxes, depth + 1);
    }
}

// The DrawingML shape ("wps:wsp") of a drawing's frame when it is a drawing
// shape: one without a text box, or with one when boxes are kept (else its
// text flows into the text).
TXML* DrawingShapeOf(TXML* frame, bool keepBoxes) {
    TXML* shape = frame->FindChild("a:graphic")->FindChild("a:graphicData")->FindChild("wps:wsp");
    return keepBoxes || shape->FindChild("wps:txbx") == XmlNilNode ? shape : XmlNilNode;
}

// The DrawingML group of a drawing frame, or the nil node.
TXML* GroupOf(TXML* frame) { return frame->FindChild("a:graphic")->FindChild("a:graphicData")->FindChild("wpg:wgp"); }

// A colour modifier's value as a share of the whole (the attribute
// counts thousandths of a percent), or -1.
double ModifierOf(TXML* color, const char* tag) {
    WideString value;
    if (!color->FindChild(tag)->GetAttribute("val", value)) return -1;
    const AnsiString text = qrv::FromWide(value, CP_UTF8);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? -1 : std::clamp(number / 100000, 0.0, 10.0);
}

// The declarations of a VML element's style ("name:value;..."), names and
// values without the blanks around them.
std::map<AnsiString, AnsiString> VmlStyle(const TXML* element) {
    WideString style;
    element->GetAttribute("style", style);
    const AnsiString text = qrv::FromWide(style, CP_UTF8);
    const auto trimmed = [](AnsiString part) {
        while (!part.empty() && part.front() == ' ') part.erase(0, 1);
        while (!part.empty() && part.back() == ' ') part.pop_back();
        return part;
    };
    std::map<AnsiString, AnsiString> declarations;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(';', at);
        if (end == AnsiString::npos) end = text.size();
        const AnsiString declaration = text.substr(at, end - at);
        at = end + 1;
        const std::size_t colon = declaration.find(':');
        if (colon != AnsiString::npos) declarations[trimmed(declaration.substr(0, colon))] = trimmed(declaration.substr(colon + 1));
    }
    return declarations;
}

// A VML length in EMU: a value longer than two characters loses its last
// two (the unit: "in" inches, anything else points); a shorter one is a
// number of points. "." is the decimal point whatever the locale.
long long VmlLength(const AnsiString& value) {
    const bool unit = value.size() > 2;
    const double number = std::strtod((unit ? value.substr(0, value.size() - 2) : value).c_str(), nullptr);
    const double points = std::clamp(number, -1e6, 1e6) * (unit && value.substr(value.size() - 2) == "in" ? 72 : 1);
    return static_cast<long long>(points * 12700);
}

// A VML colour: "#" and red, green and blue pairs, or one of the 16 HTML
// colour names (any case); false for anything else.
bool VmlColor(const TXML* element, const char* name, Integer& color) {
    WideString value;
    if (!element->GetAttribute(name, value) || value.empty()) return false;
    AnsiString text = qrv::FromWide(value, CP_UTF8);
    if (text[0] == '#' && text.size() > 6) {
        color = DocxColor(text.substr(1, 6));
        return true;
    }
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    for (const THtmlColor& named : HtmlColors)
        if (text == named.Name) {
            color = named.Value;
            return true;
        }
    return false;
}

bool VmlFalse(const TXML* element, const char* name) {
    WideString value;
    return element->GetAttribute(name, value) && (value == u"f" || value == u"false");
}

// The scale in percent that shows a picture of natural twips at emu.
Integer ScaleFor(long long emu, Integer natural) {
    if (emu <= 0 || natural <= 0) return 100;
    return static_cast<Integer>(std::clamp<long long>((emu * 1440 + natural * 9144LL / 2) / (natural * 9144LL), 1, 1000));
}

}  // namespace

// The picture a blip or image-data element names: an internal target
// becomes a shape of the document; an external one an INCLUDEPICTURE
// field in the text (nullptr either way when there is no picture).
TShape* TDocxReader::PictureSource(TXML* node, const char* idAttribute) {
    WideString id, target;
    if (!node->GetAttribute(idAttribute, id) || id.empty()) return nullptr;
    bool external = false;
    if (!FindRelationship(*walk_.Story, id, target, external) || target.empty()) return nullptr;
    TDoc& doc = context_.Doc;
    if (external) {
        // A picture bullet is only ever a picture of the package.
        if (readingBullet_) return nullptr;
        // "%20" in the target is a blank.
        WideString path;
        for (std::size_t i = 0; i < target.size(); ++i) {
            if (target.compare(i, 3, u"%20") == 0) {
                path += u' ';
                i += 2;
            } else {
                path += target[i];
            }
        }
        TField* field = doc.AddField(std::make_unique<TField>(fkField, 67));
        field->Instruction = u"INCLUDEPICTURE \"" + path + u"\"";
        TPar* par = context_.CurPar;
        AppendContentTag(par->Content, tcOpenObject, field->Handle());
        par->Content.AppendByte(' ');
        par->Codes.AppendByte(' ');
        AppendContentTag(par->Content, tcCloseObject, field->Handle());
        return nullptr;
    }
    const AnsiString name = DocxResolveTarget(walk_.Story->Folder, qrv::FromWide(target, CP_UTF8));
    TUnpackedZip* zip = context_.Package.Zip();
    if (name.empty() || zip == nullptr) return nullptr;
    const std::size_t dot = name.rfind('.');
    const AnsiString file = MakeTempFileName(dot == AnsiString::npos ? AnsiString(".tmp") : name.substr(dot));
    TShape* shape = nullptr;
    try {
        if (zip->ExtractFile(context_.Package.Folder() + name, file)) shape = doc.CreateShapeFromFile(file, pkDetect, cfSilent);
    } catch (const Exception&) {
        shape = nullptr;
    }
    DeleteFile(file);
    return shape;
}

void TDocxReader::PlaceInline(TShape* shape) {
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tcShape, shape->Handle());
    par->Codes.AppendByte(ccShape);
}

void TDocxReader::ReadDrawing(TXML* drawing) {
    TXML* inlined = drawing->FindChild("wp:inline");
    TXML* anchor = inlined == XmlNilNode ? drawing->FindChild("wp:anchor") : XmlNilNode;
    if (inlined == XmlNilNode && anchor == XmlNilNode) return;
    TXML* frame = inlined != XmlNilNode ? inlined : anchor;
    const bool floating = anchor != XmlNilNode && !inNote_;
    TXML* extent = frame->FindChild("wp:extent");
    const long long cx = std::max<long long>(0, EmuOr(extent, "cx", 0)), cy = std::max<long long>(0, EmuOr(extent, "cy", 0));
    TXML* picture = frame->FindChild("a:graphic")->FindChild("a:graphicData")->FindChild("pic:pic");
    TXML* blip = picture->FindChild("pic:blipFill")->FindChild("a:blip");
    TShape* shape = PictureSource(blip, "r:embed");
    if (shape == nullptr) shape = PictureSource(blip, "r:link");
    if (shape != nullptr) ReadFlips(picture->FindChild("pic:spPr")->FindChild("a:xfrm"), *shape->Props);
    if (shape == nullptr) {
        TXML* drawn = DrawingShapeOf(frame, KeepsTextBoxes(frame));
        if (drawn != XmlNilNode) shape = ReadDrawingShape(drawn);
        if (shape != nullptr) {
            shape->Props->Width = static_cast<Integer>(std::min<long long>(cx / EmuPerTwip, 31680 * 4));
            shape->Props->Height = static_cast<Integer>(std::min<long long>(cy / EmuPerTwip, 31680 * 4));
            if (TXML* box = drawn->FindChild("wps:txbx"); box != XmlNilNode) ReadDrawingTextBox(drawn, *shape);
        }
    }
    if (shape == nullptr) {
        // A group's shapes and pictures float each in its place; a drawing
        // shape that is no picture keeps the text of its text boxes.
        if (TXML* group = GroupOf(frame); group != XmlNilNode && floating) ReadDrawingGroup(group, anchor, cx, cy);
        ReadTextBoxes(frame->FindChild("a:graphic"));
        return;
    }
    TShapeProps& props = *shape->Props;
    WideString lock;
    if (frame->FindChild("wp:cNvGraphicFramePr")->FindChild("a:graphicFrameLocks")->GetAttribute("noChangeAspect", lock))
        props.SetProp(spLockAspectRatio, lock == u"1" || lock == u"true" ? 1 : 0);
    if (cx > 0) props.ScaleX = ScaleFor(cx, props.Width);
    if (cy > 0) props.ScaleY = ScaleFor(cy, props.Height);
    if (!floating) {
        if (frame->FindChild("zqv:zoomToFitPage") != XmlNilNode) props.ZoomToFit = true;
        PlaceInline(shape);
        return;
    }
    PlaceAnchored(shape, anchor, cx, cy);
}

// The floating shape's placement as the anchor gives it for an extent of
// cx by cy (EMU): behind the text, in cells, stacking, wrapping, position
// and distances; then anchored at the reading place.
void TDocxReader::PlaceAnchored(TShape* shape, TXML* anchor, long long cx, long long cy) {
    TShapeProps& props = *shape->Props;
    WideString value;
    if (anchor->GetAttribute("behindDoc", value) && (value == u"1" || value == u"true")) props.SetProp(spBehindDocument, 1);
    if (anchor->GetAttribute("layoutInCell", value)) props.SetProp(spLayoutInCell, value == u"1" || value == u"true" ? 1 : 0);
    props.ZOrder = static_cast<Integer>(std::clamp<long long>(EmuOr(anchor, "relativeHeight", 0), 0, 0x7FFFFFFF));
    props.WrapType = wtSquare;
    static const struct {
        const char* Tag;
        Integer Kind;
    } wraps[] = {{"wp:wrapThrough", wtThrough}, {"wp:wrapTight", wtTight}, {"wp:wrapNone", wtNone},
                 {"wp:wrapSquare", wtSquare},   {"wp:wrapTopAndBottom", wtTopBottom}};
    for (const auto& w : wraps) {
        TXML* wrap = anchor->FindChild(w.Tag);
        if (wrap == XmlNilNode) continue;
        props.WrapType = w.Kind;
        if (wrap->GetAttribute("wrapText", value)) {
            if (value == u"left") props.WrapSide = wsLeft;
            else if (value == u"right") props.WrapSide = wsRight;
            else if (value == u"largest") props.WrapSide = wsLargest;
            else if (value == u"bothSides") props.WrapSide = wsBoth;
        }
        TXML* polygon = wrap->FindChild("wp:wrapPolygon");
        for (Integer i = 0; i < polygon->Count(); ++i) {
            const TXML* point = polygon->Child(i);
            if (point->Tag != "wp:lineTo") continue;
            props.Polygon.AppendInteger(static_cast<LongWord>(std::clamp<long long>(EmuOr(point, "x", 0), 0, WrapPolygonExtent)));
            props.Polygon.AppendInteger(static_cast<LongWord>(std::clamp<long long>(EmuOr(point, "y", 0), 0, WrapPolygonExtent)));
        }
        break;
    }
    RECT rect{UndefinedAttr, UndefinedAttr, UndefinedAttr, UndefinedAttr};
    auto position = [&](const char* tag, Integer posProp, Integer relProp, const char* const* aligns,
                        const char* const* frames, decltype(RECT::left)& edge) {
        // A position may stand in alternate content: the fallback's offset
        // rather than the choice's percentage.
        TXML* pos = anchor->FindChild(tag);
        for (Integer i = 0; i < anchor->Count() && pos == XmlNilNode; ++i) {
            TXML* alternate = anchor->Child(i);
            if (alternate->Tag != "mc:AlternateContent") continue;
            pos = alternate->FindChild("mc:Fallback")->FindChild(tag);
            if (pos == XmlNilNode) pos = alternate->FindChild("mc:Choice")->FindChild(tag);
        }
        TXML* align = pos->FindChild("wp:align");
        long long offset = 0;
        if (align == XmlNilNode) {
            if (TextNumber(pos->FindChild("wp:posOffset"), offset))
                edge = static_cast<decltype(RECT::left)>(std::clamp<long long>(offset / EmuPerTwip, -31680 * 4, 31680 * 4));
        } else {
            const AnsiString text = qrv::FromWide(align->Text, CP_UTF8);
            for (Integer k = 0; k < 5; ++k)
                if (text == aligns[k]) {
                    props.SetProp(posProp, k + 1);
                    edge = 0;
                }
        }
        WideString from;
        if (pos->GetAttribute("relativeFrom", from))
            for (Integer k = 0; k < 8; ++k)
                if (qrv::FromWide(from, CP_UTF8) == frames[k]) props.SetProp(relProp, k);
    };
    static const char* const alignsH[] = {"left", "center", "right", "inside", "outside"};
    static const char* const framesH[] = {"margin", "page", "column", "character", "leftMargin", "rightMargin", "insideMargin", "outsideMargin"};
    static const char* const alignsV[] = {"top", "center", "bottom", "inside", "outside"};
    static const char* const framesV[] = {"margin", "page", "paragraph", "line", "topMargin", "bottomMargin", "insideMargin", "outsideMargin"};
    position("wp:positionH", spPosH, spPosRelH, alignsH, framesH, rect.left);
    position("wp:positionV", spPosV, spPosRelV, alignsV, framesV, rect.top);
    if (rect.left != UndefinedAttr) rect.right = static_cast<decltype(RECT::left)>(cx / EmuPerTwip) + rect.left;
    if (rect.top != UndefinedAttr) rect.bottom = static_cast<decltype(RECT::left)>(cy / EmuPerTwip) + rect.top;
    props.PositionRect = rect;
    static const char* const distances[] = {"distL", "distT", "distR", "distB"};
    for (Integer k = 0; k < 4; ++k)
        props.SetProp(spWrapDistLeft + k, static_cast<Integer>(std::clamp<long long>(EmuOr(anchor, distances[k], 0), 0, 1LL << 30)));
    PlaceFloating(shape);
}

// The shapes and pictures of a floating DrawingML group, each floating in
// its own place: its rectangle in the group's child frame ("a:chOff",
// "a:chExt") mapped onto the group's extent. The group's position
// applies to each (an aligned group's shapes are aligned each alone); text
// boxes and groups inside the group are left to the text-box reading.
void TDocxReader::ReadDrawingGroup(TXML* group, TXML* anchor, long long cx, long long cy) {
    TXML* frame = group->FindChild("wpg:grpSpPr")->FindChild("a:xfrm");
    const long long childX = EmuOr(frame->FindChild("a:chOff"), "x", 0), childY = EmuOr(frame->FindChild("a:chOff"), "y", 0);
    const long long childW = EmuOr(frame->FindChild("a:chExt"), "cx", cx), childH = EmuOr(frame->FindChild("a:chExt"), "cy", cy);
    if (childW <= 0 || childH <= 0) return;
    const auto twips = [](long long emu) { return static_cast<Integer>(std::clamp<long long>(emu / EmuPerTwip, -31680 * 4, 31680 * 4)); };
    Integer stacked = 0;
    for (Integer i = 0; i < group->Count(); ++i) {
        TXML* child = group->Child(i);
        TShape* shape = nullptr;
        TXML* transform = XmlNilNode;
        if (child->Tag == "wps:wsp" && child->FindChild("wps:txbx") == XmlNilNode) {
            shape = ReadDrawingShape(child);
            transform = child->FindChild("wps:spPr")->FindChild("a:xfrm");
        } else if (child->Tag == "pic:pic") {
            shape = PictureSource(child->FindChild("pic:blipFill")->FindChild("a:blip"), "r:embed");
            transform = child->FindChild("pic:spPr")->FindChild("a:xfrm");
            if (shape != nullptr) ReadFlips(transform, *shape->Props);
        }
        if (shape == nullptr) continue;
        TXML* offset = transform->FindChild("a:off");
        TXML* extent = transform->FindChild("a:ext");
        const long long w = std::max(0LL, EmuOr(extent, "cx", 0)) * cx / childW;
        const long long h = std::max(0LL, EmuOr(extent, "cy", 0)) * cy / childH;
        TShapeProps& props = *shape->Props;
        if (shape->IsDrawingShape()) {
            props.Width = twips(w);
            props.Height = twips(h);
        } else {
            if (w > 0) props.ScaleX = ScaleFor(w, props.Width);
            if (h > 0) props.ScaleY = ScaleFor(h, props.Height);
        }
        PlaceAnchored(shape, anchor, w, h);
        // In the group's stacking place, in the order of the group.
        props.ZOrder += stacked++;
        RECT& rect = props.PositionRect;
        const Integer dx = twips((EmuOr(offset, "x", childX) - childX) * cx / childW);
        const Integer dy = twips((EmuOr(offset, "y", childY) - childY) * cy / childH);
        if (rect.left != UndefinedAttr && !props.HasProp(spPosH)) rect.left += dx, rect.right += dx;
        if (rect.top != UndefinedAttr && !props.HasProp(spPosV)) rect.top += dy, rect.bottom += dy;
    }
}

// The shape floats, anchored by an empty kind-7 object at the reading
// place.
void TDocxReader::PlaceFloating(TShape* shape) {
    TField* holder = context_.Doc.AddField(std::make_unique<TField>(fkShapeAnchor, 0));
    holder->AnchoredShape = shape->Handle();
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tcOpenObject, holder->Handle());
    AppendContentTag(par->Content, tcCloseObject, holder->Handle());
}

// A drawing shape of the document from its DrawingML shape properties:
// its type from the preset geometry (a rectangle for presets without a
// type of their own), its flips, its fill and its line.
TShape* TDocxReader::ReadDrawingShape(TXML* shape) {
    TXML* properties = shape->FindChild("wps:spPr");
    WideString preset;
    properties->FindChild("a:prstGeom")->GetAttribute("prst", preset);
    static const struct {
        const char16_t* Preset;
        Integer Type;
    } types[] = {{u"roundRect", RoundRectangleShapeType}, {u"ellipse", EllipseShapeType}, {u"line", LineShapeType},
                 {u"straightConnector1", LineShapeType}};
    Integer type = RectangleShapeType;
    for (const auto& t : types)
        if (preset == t.Preset) type = t.Type;
    TDoc& doc = context_.Doc;
    TShape* made = doc.AddShape(std::make_unique<TShape>(&doc));
    TShapeProps& props = *made->Props;
    props.SetProp(spShapeType, type);
    ReadFlips(properties->FindChild("a:xfrm"), props);
    // A fill of its own, else the style's (a gradient shows its first
    // colour).
    TXML* style = shape->FindChild("wps:style");
    const auto styleRef = [&](const char* tag) {
        TXML* ref = style->FindChild(tag);
        WideString index;
        return ref->GetAttribute("idx", index) && index != u"0" ? ref : XmlNilNode;
    };
    TXML* gradient = properties->FindChild("a:gradFill")->FindChild("a:gsLst")->FindChild("a:gs");
    if (properties->FindChild("a:noFill") != XmlNilNode) {
        props.SetProp(spFilled, 0);
    } else if (TXML* fill = properties->FindChild("a:solidFill"); fill != XmlNilNode) {
        props.SetProp(spFilled, 1);
        props.SetProp(spFillColor, DrawingColor(fill));
    } else if (gradient != XmlNilNode) {
        props.SetProp(spFilled, 1);
        props.SetProp(spFillColor, DrawingColor(gradient));
    } else if (TXML* ref = styleRef("a:fillRef"); ref != XmlNilNode) {
        props.SetProp(spFilled, 1);
        props.SetProp(spFillColor, DrawingColor(ref));
    }
    TXML* line = properties->FindChild("a:ln");
    if (line->FindChild("a:noFill") != XmlNilNode) props.SetProp(spLine, 0);
    else if (TXML* fill = line->FindChild("a:solidFill"); fill != XmlNilNode) props.SetProp(spLineColor, DrawingColor(fill));
    else if (TXML* ref = styleRef("a:lnRef"); ref != XmlNilNode) props.SetProp(spLineColor, DrawingColor(ref));
    if (WideString width; line->GetAttribute("w", width))
        props.SetProp(spLineWidth, static_cast<Integer>(std::clamp<long long>(EmuOr(line, "w", 9525), 0, 1LL << 30)));
    return made;
}

// The colour of the colour element in holder: an RGB value, or a colour of
// the theme by its DrawingML name; luminance, shade and tint modifiers
// applied. UndefinedAttr when there is none.
Integer TDocxReader::DrawingColor(TXML* holder) const {
    static const struct {
        const char* Drawing;
        const char* Theme;
    } names[] = {{"bg1", "background1"}, {"tx1", "text1"}, {"bg2", "background2"}, {"tx2", "text2"},
                 {"dk1", "dark1"},       {"lt1", "light1"}, {"dk2", "dark2"},       {"lt2", "light2"}};
    WideString value;
    Integer color = UndefinedAttr;
    TXML* element = holder->FindChild("a:srgbClr");
    if (element->GetAttribute("val", value) && value.size() == 6) {
        color = DocxColor(qrv::FromWide(value, CP_UTF8));
    } else if (element = holder->FindChild("a:schemeClr"); element->GetAttribute("val", value)) {
        AnsiString name = qrv::FromWide(value, CP_UTF8);
        for (const auto& n : names)
            if (name == n.Drawing) name = n.Theme;
        if (const auto theme = themeColors_.find(name); theme != themeColors_.end()) color = theme->second;
    }
    if (color == UndefinedAttr) return UndefinedAttr;
    const double mod = ModifierOf(element, "a:lumMod"), off = ModifierOf(element, "a:lumOff");
    // The lightness times lumMod plus lumOff is a tint of 1 - lumOff over
    // a shade of lumMod / (1 - lumOff).
    if ((mod >= 0 || off >= 0) && off < 1) {
        const double kept = off >= 0 ? 1 - off : 1;
        color = TintedColor(color, kept, (mod >= 0 ? mod : 1) / kept);
    }
    const double shade = ModifierOf(element, "a:shade"), tint = ModifierOf(element, "a:tint");
    if (shade >= 0 || tint >= 0) color = TintedColor(color, tint >= 0 ? tint : 1, shade >= 0 ? shade : 1);
    return color;
}

// A VML shape of a run: its picture, or a horizontal rule; either goes
// into the text like a character; else a drawing shape. The text of its
// text boxes flows into the text.
void TDocxReader::ReadVml(TXML* pict) {
    bool boxed = false;
    if (TShape* shape = ReadVmlShape(pict)) PlaceInline(shape);
    else boxed = ReadVmlDrawingShape(pict);
    if (!boxed) ReadTextBoxes(pict);
}

// A VML rectangle, rounded rectangle, ellipse or line without picture or
// rule, a floating text box ("v:shape" or one of those with "v:textbox"),
// or the shapes of a VML group; true when a text box kept its text.
bool TDocxReader::ReadVmlDrawingShape(TXML* pict) {
    if (TXML* group = pict->FindChild("v:group"); group != XmlNilNode) {
        ReadVmlGroup(group);
        return false;
    }
    for (const TVmlKind& kind : VmlKinds)
        if (TXML* element = pict->FindChild(kind.Tag); element != XmlNilNode)
            return ReadVmlElement(element, kind.Type, element, nullptr, 0);
    if (TXML* element = pict->FindChild("v:shape"); element->FindChild("v:textbox") != XmlNilNode)
        return ReadVmlElement(element, TextBoxShapeType, element, nullptr, 0);
    return false;
}

// The shapes of a VML group ("v:group"), each where the group's
// coordinates ("coordorigin", "coordsize") put it within the group's
// place; the group places and wraps them all, stacked in its order
// (groups inside it left out).
void TDocxReader::ReadVmlGroup(TXML* group) {
    const auto pair = [&](const char* name, long long fallbackX, long long fallbackY, long long& x, long long& y) {
        WideString text;
        x = fallbackX;
        y = fallbackY;
        if (!group->GetAttribute(name, text)) return;
        const AnsiString both = qrv::FromWide(text, CP_UTF8);
        const std::size_t comma = both.find(',');
        char* end = nullptr;
        const long long first = std::strtoll(both.c_str(), &end, 10);
        if (end != both.c_str()) x = first;
        if (comma != AnsiString::npos) {
            const char* second = both.c_str() + comma + 1;
            const long long value = std::strtoll(second, &end, 10);
            if (end != second) y = value;
        }
    };
    TVmlGroup place;
    pair("coordorigin", 0, 0, place.OriginX, place.OriginY);
    pair("coordsize", 1000, 1000, place.SizeX, place.SizeY);
    if (place.SizeX == 0 || place.SizeY == 0) return;
    Integer stacked = 0;
    for (Integer i = 0; i < group->Count(); ++i) {
        TXML* child = group->Child(i);
        for (const TVmlKind& kind : VmlKinds)
            if (child->Tag == kind.Tag) ReadVmlElement(child, kind.Type, group, &place, stacked++);
    }
}

// A VML drawing shape with its fill and stroke: floating where the style
// of placed (the shape's own, or its group's) places it absolutely
// (margins, alignment and reference frames, stacking, wrapping from
// "w10:wrap"), else inline. In a group its own "left", "top", "width" and
// "height" (a line's "from" and "to") are in the group's coordinates.
bool TDocxReader::ReadVmlElement(TXML* element, Integer type, TXML* placed, const TVmlGroup* group, Integer stackPlace) {
    WideString rule;
    TXML* textBox = element->FindChild("v:textbox");
    const bool boxed = textBox != XmlNilNode && group == nullptr && KeepsTextBoxes(XmlNilNode) &&
                       VmlStyle(element)["position"] == "absolute";
    if ((textBox != XmlNilNode && !boxed) || element->FindChild("v:imagedata") != XmlNilNode ||
        (element->GetAttribute("o:hr", rule) && rule == u"t"))
        return false;
    TDoc& doc = context_.Doc;
    TShape* shape = doc.AddShape(std::make_unique<TShape>(&doc));
    TShapeProps& props = *shape->Props;
    props.SetProp(spShapeType, type);
    if (VmlFalse(element, "filled")) props.SetProp(spFilled, 0);
    else if (Integer fill = 0; VmlColor(element, "fillcolor", fill)) props.SetProp(spFillColor, fill);
    if (VmlFalse(element, "stroked")) props.SetProp(spLine, 0);
    else if (Integer stroke = 0; VmlColor(element, "strokecolor", stroke)) props.SetProp(spLineColor, stroke);
    WideString value;
    if (element->GetAttribute("strokeweight", value))
        props.SetProp(spLineWidth, static_cast<Integer>(std::clamp(VmlLength(qrv::FromWide(value, CP_UTF8)), 0LL, 1LL << 30)));
    const std::map<AnsiString, AnsiString> own = VmlStyle(element);
    const std::map<AnsiString, AnsiString> style = placed == element ? own : VmlStyle(placed);
    const auto declaredIn = [](const std::map<AnsiString, AnsiString>& declarations, const char* name) {
        const auto found = declarations.find(name);
        return found != declarations.end() ? found->second : AnsiString();
    };
    const auto declared = [&](const char* name) { return declaredIn(style, name); };
    const auto twips = [](long long emu) { return static_cast<Integer>(std::clamp<long long>(emu / EmuPerTwip, -31680 * 4, 31680 * 4)); };
    RECT rect{twips(VmlLength(declared("margin-left"))), twips(VmlLength(declared("margin-top"))), 0, 0};
    rect.right = rect.left + std::max(0, twips(VmlLength(declared("width"))));
    rect.bottom = rect.top + std::max(0, twips(VmlLength(declared("height"))));
    // A length of the shape: in the group's coordinates, mapped onto the
    // group's place, or a VML length.
    const RECT area = rect;
    const auto mapX = [&](long long x) {
        return Integer(std::clamp<long long>(area.left + (x - group->OriginX) * (area.right - area.left) / group->SizeX,
                                             -31680 * 4, 31680 * 4));
    };
    const auto mapY = [&](long long y) {
        return Integer(std::clamp<long long>(area.top + (y - group->OriginY) * (area.bottom - area.top) / group->SizeY,
                                             -31680 * 4, 31680 * 4));
    };
    const auto number = [](const AnsiString& text) { return std::strtoll(text.c_str(), nullptr, 10); };
    if (group != nullptr) {
        const long long left = number(declaredIn(own, "left")), top = number(declaredIn(own, "top"));
        rect = RECT{mapX(left), mapY(top), mapX(left + std::max(0LL, number(declaredIn(own, "width")))),
                    mapY(top + std::max(0LL, number(declaredIn(own, "height"))))};
    }
    if (type == LineShapeType) {
        // A line runs between two points ("x,y"), from its top left.
        const auto point = [&](const char* name, decltype(RECT::left)& x, decltype(RECT::left)& y) {
            WideString text;
            element->GetAttribute(name, text);
            const AnsiString both = qrv::FromWide(text, CP_UTF8);
            const std::size_t comma = both.find(',');
            const AnsiString second = comma == AnsiString::npos ? AnsiString() : both.substr(comma + 1);
            if (group != nullptr) {
                x = mapX(number(both.substr(0, comma)));
                y = mapY(number(second));
            } else {
                x = twips(VmlLength(both.substr(0, comma)));
                y = comma == AnsiString::npos ? 0 : twips(VmlLength(second));
            }
        };
        RECT ends{};
        point("from", ends.left, ends.top);
        point("to", ends.right, ends.bottom);
        rect = RECT{std::min(ends.left, ends.right), std::min(ends.top, ends.bottom), std::max(ends.left, ends.right),
                    std::max(ends.top, ends.bottom)};
        // One running back flips the line that way.
        props.FlipH = ends.right < ends.left;
        props.FlipV = ends.bottom < ends.top;
    }
    // "flip" names the axes mirrored: "x", "y" or both.
    const AnsiString flip = declaredIn(own, "flip");
    if (flip.find('x') != AnsiString::npos) props.FlipH = !props.FlipH;
    if (flip.find('y') != AnsiString::npos) props.FlipV = !props.FlipV;
    props.Width = rect.right - rect.left;
    props.Height = rect.bottom - rect.top;
    if (declared("position") != "absolute" || inNote_) {
        PlaceInline(shape);
        return false;
    }
    static const char* const alignsH[] = {"left", "center", "right", "inside", "outside"};
    static const char* const framesH[] = {"margin", "page", "text", "char", "left-margin-area", "right-margin-area",
                                          "inner-margin-area", "outer-margin-area"};
    static const char* const alignsV[] = {"top", "center", "bottom", "inside", "outside"};
    static const char* const framesV[] = {"margin", "page", "text", "line", "top-margin-area", "bottom-margin-area",
                                          "inner-margin-area", "outer-margin-area"};
    const auto position = [&](const char* alignName, const char* frameName, const char* const* aligns,
                              const char* const* frames, Integer posProp, Integer relProp) {
        for (Integer k = 0; k < 5; ++k)
            if (declared(alignName) == aligns[k]) props.SetProp(posProp, k + 1);
        for (Integer k = 0; k < 8; ++k)
            if (declared(frameName) == frames[k]) props.SetProp(relProp, k);
    };
    position("mso-position-horizontal", "mso-position-horizontal-relative", alignsH, framesH, spPosH, spPosRelH);
    position("mso-position-vertical", "mso-position-vertical-relative", alignsV, framesV, spPosV, spPosRelV);
    // An alignment places the shape, as in DrawingML: its offset is 0.
    if (props.HasProp(spPosH)) rect = RECT{0, rect.top, rect.right - rect.left, rect.bottom};
    if (props.HasProp(spPosV)) rect = RECT{rect.left, 0, rect.right, rect.bottom - rect.top};
    const long long z = std::strtoll(declared("z-index").c_str(), nullptr, 10);
    if (z < 0) props.SetProp(spBehindDocument, 1);
    props.ZOrder = static_cast<Integer>(std::min<long long>((z < 0 ? -z : z) + stackPlace, 0x7FFFFFFF));
    props.WrapType = wtNone;
    static const struct {
        const char16_t* Name;
        Integer Kind;
    } wraps[] = {{u"square", wtSquare}, {u"topAndBottom", wtTopBottom}, {u"tight", wtTight}, {u"through", wtThrough}};
    TXML* wrap = placed->FindChild("w10:wrap");
    if (wrap->GetAttribute("type", value))
        for (const auto& w : wraps)
            if (value == w.Name) props.WrapType = w.Kind;
    if (wrap->GetAttribute("side", value)) props.WrapSide = value == u"left" ? wsLeft : value == u"right" ? wsRight : value == u"largest" ? wsLargest : wsBoth;
    props.PositionRect = rect;
    PlaceFloating(shape);
    if (!boxed) return false;
    // "inset": the inner margins left, top, right, bottom as VML lengths
    // (blank ones keep their defaults).
    WideString inset;
    if (textBox->GetAttribute("inset", inset)) {
        const AnsiString text = qrv::FromWide(inset, CP_UTF8);
        std::size_t at = 0;
        for (Integer k = 0; k < 4 && at <= text.size(); ++k) {
            std::size_t end = text.find(',', at);
            if (end == AnsiString::npos) end = text.size();
            AnsiString part = text.substr(at, end - at);
            while (!part.empty() && part.front() == ' ') part.erase(0, 1);
            if (!part.empty()) props.SetProp(spTextLeft + k, static_cast<Integer>(std::clamp(VmlLength(part), 0LL, 1LL << 30)));
            at = end + 1;
        }
    }
    ReadTextBoxStory(textBox->FindChild("w:txbxContent"), *shape);
    return true;
}

// The alternative content of a run: a drawing shape or group of the first
// choice; else the fallback's VML shape (a picture, a rule, text boxes) or
// drawing; without either, the text boxes of the first choice, so that
// their text is not lost; else the content is walked (a DrawingML picture
// of the choice is not kept).
void TDocxReader::ReadAlternateContent(TXML* node) {
    TXML* choice = node->FindChild("mc:Choice")->FindChild("w:drawing");
    TXML* frame = choice->FindChild("wp:inline");
    if (frame == XmlNilNode) frame = choice->FindChild("wp:anchor");
    if (DrawingShapeOf(frame, KeepsTextBoxes(frame)) != XmlNilNode || GroupOf(frame) != XmlNilNode) {
        ReadDrawing(choice);
        return;
    }
    TXML* fallback = node->FindChild("mc:Fallback");
    if (TXML* pict = fallback->FindChild("w:pict"); pict != XmlNilNode) {
        ReadVml(pict);
        return;
    }
    if (TXML* drawing = fallback->FindChild("w:drawing"); drawing != XmlNilNode) {
        ReadDrawing(drawing);
        return;
    }
    std::vector<TXML*> boxes;
    CollectTextBoxes(node->FindChild("mc:Choice"), boxes);
    if (boxes.empty()) {
        ReadElement(node);
        return;
    }
    for (TXML* box : boxes) ReadTextBox(box);
}

void TDocxReader::ReadTextBoxes(TXML* shapes) {
    std::vector<TXML*> boxes;
    CollectTextBoxes(shapes, boxes);
    for (TXML* box : boxes) ReadTextBox(box);
}

// A VML picture ("v:shape" or "v:rect" with its image data, scaled to the
// size of its style) or, without one, a horizontal rule ("o:hr"); nullptr
// when it is neither.
TShape* TDocxReader::ReadVmlShape(TXML* pict) {
    TXML* element = pict->FindChild("v:shape");
    if (element == XmlNilNode) element = pict->FindChild("v:rect");
    if (element == XmlNilNode) return nullptr;
    const std::map<AnsiString, AnsiString> style = VmlStyle(element);
    long long width = 0, height = 0;
    for (const auto& [name, value] : style) {
        if ((name != "width" && name != "height") || value.size() <= 2) continue;
        (name == "width" ? width : height) = std::max(0LL, VmlLength(value));
    }
    TShape* shape = PictureSource(element->FindChild("v:imagedata"), "r:id");
    if (shape != nullptr) {
        TShapeProps& props = *shape->Props;
        if (width > 0) props.ScaleX = ScaleFor(width, props.Width);
        if (height > 0) props.ScaleY = ScaleFor(height, props.Height);
        WideString lock;
        if (element->FindChild("o:lock")->GetAttribute("aspectratio", lock) && lock == u"t")
            props.SetProp(spLockAspectRatio, 1);
        return shape;
    }
    WideString rule;
    if (!element->GetAttribute("o:hr", rule) || rule != u"t") return nullptr;
    TShape* made = context_.Doc.AddShape(std::make_unique<TShape>(&context_.Doc));
    TShapeProps& props = *made->Props;
    constexpr long long emuPerPoint = 12700;
    if (width > 0) props.SetProp(spWidthHR, static_cast<Integer>(std::min<long long>(width * 20 / emuPerPoint, 31680 * 4)));
    if (height > 0) props.SetProp(spHeightHR, static_cast<Integer>(std::min<long long>(height * 20 / emuPerPoint, 31680)));
    WideString value;
    Integer percent = 1000;
    if (element->GetAttribute("o:hrpct", value)) {
        const AnsiString number = qrv::FromWide(value, CP_UTF8);
        char* end = nullptr;
        const long parsed = std::strtol(number.c_str(), &end, 10);
        percent = end == number.c_str() ? UndefinedAttr : static_cast<Integer>(std::clamp<long>(parsed, 0, 1000));
    }
    props.SetProp(spPctHR, percent);
    element->GetAttribute("o:hralign", value);
    props.SetProp(spAlignHR, value == u"center" ? 1 : value == u"right" ? 2 : 0);
    if (Integer fill = 0; VmlColor(element, "fillcolor", fill)) props.SetProp(spFillColor, fill);
    SetHorizontalLineDefaults(props);
    made->MakeFillPixelPicture();
    return made;
}

// Floating text boxes keep their box in the main text; in headers,
// footers, notes and other text boxes (and inline) their text flows into
// the text. frame is the drawing's frame, or the nil node for VML.
bool TDocxReader::KeepsTextBoxes(TXML* frame) const {
    return walk_.Story == &main_ && !inHeaderFooter_ && !inNote_ && !flatTables_ &&
           (frame == XmlNilNode || frame->Tag == "wp:anchor");
}

// A DrawingML shape's text box: a text box proper ("txBox") or a drawing
// shape with text, its inner margins ("wps:bodyPr") and its text.
void TDocxReader::ReadDrawingTextBox(TXML* drawn, TShape& shape) {
    TShapeProps& props = *shape.Props;
    WideString flag;
    if (drawn->FindChild("wps:cNvSpPr")->GetAttribute("txBox", flag) && (flag == u"1" || flag == u"true"))
        props.SetProp(spShapeType, TextBoxShapeType);
    TXML* body = drawn->FindChild("wps:bodyPr");
    static const char* const insets[] = {"lIns", "tIns", "rIns", "bIns"};
    for (Integer k = 0; k < 4; ++k)
        if (WideString value; body->GetAttribute(insets[k], value))
            props.SetProp(spTextLeft + k, static_cast<Integer>(std::clamp<long long>(EmuOr(body, insets[k], 0), 0, 1LL << 30)));
    ReadTextBoxStory(drawn->FindChild("wps:txbx")->FindChild("w:txbxContent"), shape);
}

// A text box's content ("w:txbxContent") as paragraphs; its tables read
// as paragraphs.
std::vector<TPar*> TDocxReader::ReadTextBoxPars(TXML* content) {
    std::vector<TPar*> pars;
    const bool savedFlat = flatTables_;
    flatTables_ = true;
    try {
        ReadStory(content, *walk_.Story, pars);
    } catch (...) {
        flatTables_ = savedFlat;
        throw;
    }
    flatTables_ = savedFlat;
    return pars;
}

// The paragraphs of a kept text box become the shape's text story.
void TDocxReader::ReadTextBoxStory(TXML* content, TShape& shape) {
    KeepTextBoxStory(context_, shape, ReadTextBoxPars(content));
}

// A text box's paragraphs flow into the text where it is anchored: the
// first continues the anchoring paragraph, the rest follow it, and the
// anchoring paragraph's own rest follows them.
void TDocxReader::ReadTextBox(TXML* content) {
    const std::vector<TPar*> pars = ReadTextBoxPars(content);
    if (pars.empty()) return;
    TPar* holder = context_.CurPar;
    const TParFormat holderFormat = holder->Format;
    ContinueWithTextBoxPar(*holder, pars.front());
    for (std::size_t i = 1; i < pars.size(); ++i) AppendStoryPar(pars[i]);
    StartPar(holderFormat);
    WriteDifferences();
}

void TDocxReader::AppendStoryPar(TPar* par) {
    if (walk_.StoryPars != nullptr) {
        walk_.StoryPars->push_back(par);
    } else {
        TDoc& doc = context_.Doc;
        par->Index = doc.ParCount();
        doc.Pars.Add(par);
    }
    context_.CurPar = par;
}
