// The DOCX writer's pictures and shapes: media files with their image
// relationships, inline and floating pictures and drawing shapes as
// DrawingML, horizontal rules and picture bullets as VML.

#include <cstdio>

#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "formats/export/docx/DocxNames.h"
#include "formats/export/docx/DocxWriter.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/NumberText.h"
#include "platform/text/CodePage.h"

namespace {

// The shape's place in its frame, its size (EMU) and its flips.
void AddTransform(TXML* spPr, Int64 cx, Int64 cy, const TShapeProps& props) {
    // The flips go on before any child is made, because a node's attributes have to be added
    // together. The offset stays zero, since the shape fills its frame and a floating shape's
    // place on the page is written by Drawing() in the anchor.
    TXML* xfrm = spPr->AddChild("a:xfrm");
    if (props.FlipH) xfrm->AddAttribute("flipH", "1");
    if (props.FlipV) xfrm->AddAttribute("flipV", "1");
    TXML* off = xfrm->AddChild("a:off");
    off->AddAttribute("x", "0");
    off->AddAttribute("y", "0");
    TXML* ext = xfrm->AddChild("a:ext");
    ext->AddAttribute("cx", IntToStr(cx));
    ext->AddAttribute("cy", IntToStr(cy));
}

// Points from twips in the shortest form, with a full stop whatever the
// locale.
AnsiString Points(Integer twips) {
    // A twip is a twentieth of a point, and %g drops trailing zeros: 240 twips give "12", 250 give
    // "12.5".
    char text[32];
    std::snprintf(text, sizeof text, "%g", twips * 0.05);
    AnsiString result = text;
    for (char& c : result)
        if (c == ',') c = '.';
    return result;
}

// The fallback stands in only for an undefined property; a stored 0 is returned as 0.
Integer PropOr(const TShapeProps& props, Integer id, Integer fallback) {
    const Integer value = props.GetProp(id);
    return value == UndefinedAttr ? fallback : value;
}

}  // namespace

// Each call that finds bytes writes a new media file, so a picture used twice is stored twice. The
// relationship is made from relOwner_, which must therefore be the part whose XML will hold the
// returned id; with no owner set nothing is written.
AnsiString TDocxWriter::PictureFile(const TShape& shape) {
    TDocGraphic* graphic = shape.Graphic.get();
    if (graphic == nullptr || graphic->Kind == dgNone || relOwner_ == nullptr) return AnsiString();
    // A metafile is stored as its PNG drawing.
    std::vector<Byte> bytes;
    if (graphic->Kind == dgMetafile) {
        bytes = graphic->BuildPngData();
        UnloadIfOverBudget(*graphic);
    } else {
        bytes = graphic->ReadSourceBytes();
    }
    // Leaving here, before the counter, the content type and the relationship are touched, keeps a
    // picture without bytes from leaving traces in the package.
    if (bytes.empty()) return AnsiString();
    // The row picks both the content-type default and the extension, so kExtensions has to stay in
    // the order of the df constants. A metafile takes the PNG row because its bytes were drawn as
    // PNG above.
    const int row = graphic->Kind == dgJpeg ? dfJpeg : dfPng;
    static const char* const kExtensions[DefaultRowCount] = {"rels", "xml", "jpeg", "png"};
    AddDefault(row);
    // One counter serves the body, headers, notes and bullets, so file names cannot clash in the
    // shared media folder. The first picture is image1.
    ++mediaCounter_;
    const AnsiString name = Format("image%d.%s", mediaCounter_, kExtensions[row]);
    const AnsiString folder = tempFolder_ + "/word/media";
    CreateFolderPath(folder);
    TFileStream file(folder + "/" + name, fmCreate);
    file.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    // The target is relative to the word folder, where the file was put under media, and not to
    // the package root.
    return AddRelationship(relOwner_, docx::RelImage, "media/" + name, false);
}

// A shape gets a run of its own: readers take a run that holds a drawing
// for the drawing alone.
void TDocxWriter::WriteShape(const TShape& shape) {
    // HorizontalRule() and Drawing() use Props without testing it, so a shape that has none must
    // stop here.
    if (!shape.Props) return;
    par_.CurRun = nullptr;
    if (shape.IsHorizontalRule()) HorizontalRule(shape, CurrentRun());
    else Drawing(shape, CurrentRun());
    // Cleared again so that text after the shape does not continue in the shape's run.
    par_.CurRun = nullptr;
}

// Writes the rule as a VML rectangle that the o:hr attributes turn into a horizontal rule. Size
// and fill are written only when the shape defines them.
void TDocxWriter::HorizontalRule(const TShape& shape, TXML* run) {
    const TShapeProps& props = *shape.Props;
    TXML* rect = run->AddWordChild("pict")->AddChild("v:rect");
    AnsiString style;
    const Integer width = PropOr(props, spWidthHR, 0);
    const Integer height = PropOr(props, spHeightHR, 0);
    if (width > 0) style = "width:" + Points(width) + "pt";
    // The semicolon is needed only after a width: 9000 by 30 twips gives
    // "width:450pt;height:1.5pt", and without a width just "height:1.5pt".
    if (height > 0) style += (style.empty() ? "" : ";") + AnsiString("height:") + Points(height) + "pt";
    if (!style.empty()) rect->AddAttribute("style", style);
    // The fallback is -1 so that a stored 0 percent is still written, while an undefined one
    // leaves the attribute out.
    const Integer percent = PropOr(props, spPctHR, -1);
    if (percent >= 0) rect->AddAttribute("o:hrpct", IntToStr(percent));
    const Integer align = PropOr(props, spAlignHR, 0);
    rect->AddAttribute("o:hralign", align == 1 ? "center" : align == 2 ? "right" : "left");
    rect->AddAttribute("o:hrstd", "t");
    rect->AddAttribute("o:hrnoshade", "t");
    rect->AddAttribute("o:hr", "t");
    // An undefined or automatic colour has no RGB value to write, so the attribute is left out for
    // both.
    const Integer fill = props.GetProp(spFillColor);
    if (fill != UndefinedAttr && fill != AutoColor) rect->AddAttribute("fillcolor", "#" + DocxRgbText(fill));
    rect->AddAttribute("stroked", "f");
}

// The sized v:shape is made before the picture is looked up, so a bullet without bytes keeps its
// size and merely lacks the image.
void TDocxWriter::PictureBullet(const TShape& shape, TXML* parent) {
    if (!shape.Props) return;
    const TShapeProps& props = *shape.Props;
    TXML* vml = parent->AddWordChild("pict")->AddChild("v:shape");
    // The scale is a percentage: 1440 twips at 50 become 720, written as 36pt.
    const Integer width = MulDiv(props.Width, props.ScaleX, 100);
    const Integer height = MulDiv(props.Height, props.ScaleY, 100);
    vml->AddAttribute("style", "width:" + Points(width) + "pt;height:" + Points(height) + "pt");
    const AnsiString id = PictureFile(shape);
    if (id.empty()) return;
    TXML* image = vml->AddChild("v:imagedata");
    image->AddAttribute("r:id", id);
    image->AddAttribute("o:title", "");
}

// Builds the frame (anchor or inline), then the picture or shape inside it. The schema fixes the
// order of the frame's children: position, extent, wrap, docPr, frame locks, graphic. New elements
// have to be put in at their place in that sequence.
void TDocxWriter::Drawing(const TShape& shape, TXML* run) {
    const TShapeProps& props = *shape.Props;
    const bool drawn = shape.IsDrawingShape();
    // For a drawing shape the empty id is normal, as it has no media file. For a picture it means
    // there is nothing to show, and the run is left without a drawing.
    const AnsiString id = drawn ? AnsiString() : PictureFile(shape);
    if (!drawn && id.empty()) return;
    const bool floating = props.WrapType != wtInline;
    Int64 cx = 0, cy = 0;
    const RECT& r = props.PositionRect;
    // A floating shape with a known rectangle takes its size from that. The others use the natural
    // size and the scale. The widening to Int64 comes before the multiplication, since large sizes
    // in EMU do not fit 32 bits.
    if (floating && r.left != UndefinedAttr) {
        cx = Int64(r.right - r.left) * EmuPerTwip;
        cy = Int64(r.bottom - r.top) * EmuPerTwip;
    } else {
        Integer sx = 100, sy = 100;
        shape.GetScalePercent(sx, sy);
        // Scaled in twips first, then turned into EMU at 12700 to the point and 20 twips to the
        // point: 1440 twips at 50 percent become 720, then 457200.
        cx = MulDiv(MulDiv(props.Width, sx, 100), 12700, 20);
        cy = MulDiv(MulDiv(props.Height, sy, 100), 12700, 20);
    }
    TXML* frame = run->AddWordChild("drawing")->AddChild(floating ? "wp:anchor" : "wp:inline");
    if (!floating) {
        // No distances: readers that take a default put space beside an
        // inline picture that the document does not have.
        for (const char* side : {"distT", "distB", "distL", "distR"}) frame->AddAttribute(side, "0");
    }
    if (floating) {
        frame->AddAttribute("distL", IntToStr(PropOr(props, spWrapDistLeft, 0)));
        frame->AddAttribute("distT", IntToStr(PropOr(props, spWrapDistTop, 0)));
        frame->AddAttribute("distR", IntToStr(PropOr(props, spWrapDistRight, 0)));
        frame->AddAttribute("distB", IntToStr(PropOr(props, spWrapDistBottom, 0)));
        frame->AddAttribute("simplePos", "0");
        frame->AddAttribute("relativeHeight", IntToStr(props.ZOrder));
        frame->AddAttribute("behindDoc", PropOr(props, spBehindDocument, 0) ? "1" : "0");
        frame->AddAttribute("locked", "0");
        frame->AddAttribute("layoutInCell", PropOr(props, spLayoutInCell, 0) ? "1" : "0");
        frame->AddAttribute("allowOverlap", "1");
        TXML* simple = frame->AddChild("wp:simplePos");
        simple->AddAttribute("x", "0");
        simple->AddAttribute("y", "0");
        // An undefined edge counts as offset 0, so that the marker value is never multiplied into
        // a position.
        const Integer left = r.left != UndefinedAttr ? r.left : 0;
        const Integer top = r.top != UndefinedAttr ? r.top : 0;
        // Writes one axis of the anchor. An align of 1 to 5 names an entry of aligns, so 3 is
        // "right" across and "bottom" down; other values mean a free position, written as the
        // offset in EMU. A from outside 0 to 7 falls back to the first entry, the margin.
        const auto position = [&](const char* tag, const char* const* froms, Integer from, const char* const* aligns,
                                  Integer align, Integer offset) {
            TXML* node = frame->AddChild(tag);
            node->AddAttribute("relativeFrom", froms[from >= 0 && from <= 7 ? from : 0]);
            if (align >= 1 && align <= 5) node->AddChild("wp:align")->Text = qrv::ToWide(aligns[align - 1], CP_ACP);
            else node->AddChild("wp:posOffset")->Text = qrv::ToWide(IntToStr(Int64(offset) * EmuPerTwip), CP_ACP);
        };
        // The tables are indexed by the stored property values, so their order must not change.
        static const char* const kFromH[] = {"margin",    "page",       "column",       "character",
                                             "leftMargin", "rightMargin", "insideMargin", "outsideMargin"};
        static const char* const kAlignH[] = {"left", "center", "right", "inside", "outside"};
        static const char* const kFromV[] = {"margin",   "page",         "paragraph",   "line",
                                             "topMargin", "bottomMargin", "insideMargin", "outsideMargin"};
        static const char* const kAlignV[] = {"top", "center", "bottom", "inside", "outside"};
        position("wp:positionH", kFromH, PropOr(props, spPosRelH, 0), kAlignH, PropOr(props, spPosH, 0), left);
        position("wp:positionV", kFromV, PropOr(props, spPosRelV, 0), kAlignV, PropOr(props, spPosV, 0), top);
    }
    TXML* extent = frame->AddChild("wp:extent");
    extent->AddAttribute("cx", IntToStr(cx));
    extent->AddAttribute("cy", IntToStr(cy));
    if (floating) {
        static const char* const kWraps[] = {"wp:wrapTopAndBottom", "wp:wrapSquare", "wp:wrapNone", "wp:wrapTight",
                                             "wp:wrapThrough"};
        const Integer kind = props.WrapType;
        // kWraps follows the order of the wrap types, counted from wtTopBottom as 1.
        if (kind >= wtTopBottom && kind <= wtThrough) {
            TXML* wrap = frame->AddChild(kWraps[kind - 1]);
            const bool own = props.HasWrapPolygon();
            // Only these three wraps have a wrapText attribute in the schema. A side outside 0 to
            // 3 is written as "bothSides".
            if (kind == wtSquare || kind == wtTight || kind == wtThrough) {
                static const char* const kSides[] = {"bothSides", "left", "right", "largest"};
                wrap->AddAttribute("wrapText", kSides[props.WrapSide >= 0 && props.WrapSide <= 3 ? props.WrapSide : 0]);
            }
            if (kind == wtTight || kind == wtThrough) {
                TXML* polygon = wrap->AddChild("wp:wrapPolygon");
                polygon->AddAttribute("edited", own ? "1" : "0");
                std::vector<Integer> points;
                if (own) {
                    // The polygon is stored as raw bytes, four to an Integer, in x, y pairs.
                    // Clearing the lowest bit drops an x without its y: 44 bytes are 11 values, of
                    // which 10 are kept, making five points.
                    const Integer count = props.Polygon.Size() / 4;
                    const auto* values = reinterpret_cast<const Integer*>(props.Polygon.Data());
                    points.assign(values, values + (count & ~1));
                } else {
                    // Without a polygon of its own the shape wraps as its full rectangle, with the
                    // first corner repeated at the end to close the outline.
                    points = {0, 0, 21600, 0, 21600, 21600, 0, 21600, 0, 0};
                }
                // The second argument is the place of the x value in points, not the number of the
                // point, hence the steps of two.
                const auto vertex = [&](const char* tag, std::size_t at) {
                    TXML* node = polygon->AddChild(tag);
                    node->AddAttribute("x", IntToStr(points[at]));
                    node->AddAttribute("y", IntToStr(points[at + 1]));
                };
                if (own) {
                    // Starting at the last point and then drawing to each point closes the outline
                    // without storing a point twice: A, B, C is written as start C, then lines to
                    // A, B and C.
                    vertex("wp:start", points.size() - 2);
                    for (std::size_t at = 0; at + 1 < points.size(); at += 2) vertex("wp:lineTo", at);
                } else {
                    vertex("wp:start", 0);
                    for (std::size_t at = 2; at + 1 < points.size(); at += 2) vertex("wp:lineTo", at);
                }
            }
        }
    }
    TXML* docPr = frame->AddChild("wp:docPr");
    docPr->AddAttribute("id", IntToStr(mediaCounter_));
    docPr->AddAttribute("name", "");
    if (PropOr(props, spLockAspectRatio, 0) != 0) {
        // The prefix is declared on this node as well because a:graphic is its parent's sibling,
        // so the declaration there does not reach it.
        TXML* locks = frame->AddChild("wp:cNvGraphicFramePr")->AddChild("a:graphicFrameLocks");
        locks->AddAttribute("xmlns:a", docx::DrawingMainNs);
        locks->AddAttribute("noChangeAspect", "1");
    }
    TXML* graphic = frame->AddChild("a:graphic");
    graphic->AddAttribute("xmlns:a", docx::DrawingMainNs);
    TXML* data = graphic->AddChild("a:graphicData");
    // A drawing shape ends here; the picture parts and the zoom mark below are for pictures only.
    if (drawn) {
        DrawingShape(shape, data, cx, cy);
        return;
    }
    data->AddAttribute("uri", docx::DrawingPictureNs);
    TXML* pic = data->AddChild("pic:pic");
    pic->AddAttribute("xmlns:pic", docx::DrawingPictureNs);
    TXML* nv = pic->AddChild("pic:nvPicPr");
    TXML* cNvPr = nv->AddChild("pic:cNvPr");
    cNvPr->AddAttribute("id", "0");
    cNvPr->AddAttribute("name", "");
    nv->AddChild("pic:cNvPicPr");
    TXML* fill = pic->AddChild("pic:blipFill");
    fill->AddChild("a:blip")->AddAttribute("r:embed", id);
    // An empty source rectangle means no cropping, and the stretch fills the whole frame with the
    // picture.
    fill->AddChild("a:srcRect");
    fill->AddChild("a:stretch")->AddChild("a:fillRect");
    TXML* spPr = pic->AddChild("pic:spPr");
    spPr->AddAttribute("bwMode", "auto");
    AddTransform(spPr, cx, cy, props);
    spPr->AddChild("a:prstGeom")->AddAttribute("prst", "rect");
    // The last child is the a:prstGeom just added, so this line has to come before anything else
    // is added to spPr.
    spPr->Child(spPr->Count() - 1)->AddChild("a:avLst");
    spPr->AddChild("a:noFill");
    if (props.ZoomToFit) {
        // The name is not one of the schema's, so the mark is a comment node and not an element
        // among the frame's children.
        TXML* mark = frame->AddChild("zqv:zoomToFitPage");
        mark->IsComment = true;
        mark->Text = u"1";
    }
}

// A drawing shape as a DrawingML shape: its preset geometry, fill and line,
// and a text box's text with its inner margins.
void TDocxWriter::DrawingShape(const TShape& drawn, TXML* data, Int64 cx, Int64 cy) {
    const TShapeProps& props = *drawn.Props;
    data->AddAttribute("uri", docx::DrawingShapeNs);
    TXML* shape = data->AddChild("wps:wsp");
    shape->AddAttribute("xmlns:wps", docx::DrawingShapeNs);
    TXML* nonVisual = shape->AddChild("wps:cNvSpPr");
    if (props.GetProp(spShapeType) == TextBoxShapeType) nonVisual->AddAttribute("txBox", "1");
    TXML* spPr = shape->AddChild("wps:spPr");
    AddTransform(spPr, cx, cy, props);
    const Integer type = props.GetProp(spShapeType);
    // Types without a preset here, text boxes among them, are written as plain rectangles.
    const char* preset = type == RoundRectangleShapeType ? "roundRect"
                         : type == EllipseShapeType      ? "ellipse"
                         : type == LineShapeType         ? "line"
                                                         : "rect";
    TXML* geometry = spPr->AddChild("a:prstGeom");
    geometry->AddAttribute("prst", preset);
    geometry->AddChild("a:avLst");
    const auto solid = [](TXML* parent, Integer color) {
        parent->AddChild("a:solidFill")->AddChild("a:srgbClr")->AddAttribute("val", DocxRgbText(color));
    };
    // A line encloses no area, so it gets no fill element at all.
    if (type != LineShapeType) {
        if (props.GetProp(spFilled) == 0) spPr->AddChild("a:noFill");
        else solid(spPr, props.GetProp(spFillColor));
    }
    TXML* line = spPr->AddChild("a:ln");
    if (props.GetProp(spLine) == 0) {
        line->AddChild("a:noFill");
    } else {
        // The width is in EMU; the fallback of 9525 is 0.75 points, and the fallback colour 0 is
        // black.
        line->AddAttribute("w", IntToStr(PropOr(props, spLineWidth, 9525)));
        solid(line, PropOr(props, spLineColor, 0));
    }
    Integer first = 0, last = 0;
    // A shape without a text story still gets an empty wps:bodyPr, which the schema requires.
    if (!doc_.GetHeaderFooterSpan(drawn.TextStoryObject(), first, last)) {
        shape->AddChild("wps:bodyPr");
        return;
    }
    TDocRange range;
    MakeDocPosition(first, 0, range.Start);
    MakeDocPosition(last, doc_.GetParLength(last), range.End);
    TXML* content = shape->AddChild("wps:txbx")->AddWordChild("txbxContent");
    // The text goes through the same path as the body's, while the paragraph holding the shape is
    // still being written. Passing the current relOwner_ on keeps the relationships of pictures
    // inside the box in the part that holds the box.
    WriteRange(range, relOwner_, content);
    // The content of a text box needs at least one block, so empty text gets an empty paragraph.
    if (content->Count() == 0) content->AddWordChild("p");
    TXML* body = shape->AddChild("wps:bodyPr");
    static const char* const insets[] = {"lIns", "tIns", "rIns", "bIns"};
    // Relies on the four margin properties having consecutive ids from spTextLeft, in the order of
    // insets: left, top, right, bottom.
    for (Integer k = 0; k < 4; ++k) body->AddAttribute(insets[k], IntToStr(props.GetProp(spTextLeft + k)));
}
