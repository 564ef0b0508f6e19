// The DOC writer's pictures. Inline pictures and horizontal rules: a
// special character whose run points into the Data stream, where the
// picture record (PICF), its shape container and, for a picture, the
// picture's store entry with the JPEG or PNG bytes follow one another.
// Floating shapes: an anchor character with a shape record (FSPA) in the
// anchor table of its story, and the drawing layer in the table stream
// whose picture store points at the pictures in the WordDocument stream.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "formats/export/doc/DocWriter.h"
#include "formats/export/doc/DocWriterBytes.h"
#include "formats/export/doc/WinWord.h"
#include "pictures/PNG.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

namespace {

using qrv::docbytes::Put16;
using qrv::docbytes::Put32;
using qrv::docbytes::Set16;
using qrv::docbytes::Set32;
using qrv::docbytes::Append;
using qrv::docbytes::SprmByte;
using qrv::docbytes::AddSprm8;
using qrv::docbytes::AddSprm32;

constexpr Integer MaxGoal = 31680;

// The first shape id of the cluster after those of the main text's and the
// headers' drawings, where the inline shapes take theirs.
constexpr Cardinal InlineShapeIdBase = 3072;

// FIB offsets of the tables of text-box texts and of their break tables,
// for the main text and for headers and footers.
constexpr Integer TextBoxTextTables[2] = {602, 618};
constexpr Integer TextBoxBreakTables[2] = {754, 762};

// An Office drawing record header.
void RecordHeader(std::vector<Byte>& out, Word verInstance, Word type, LongWord length) {
    Put16(out, verInstance);
    Put16(out, type);
    Put32(out, length);
}

// The 36-byte body of a picture store entry.
void StoreEntryBody(std::vector<Byte>& out, Byte blipType, std::size_t pictureBytes, LongWord refs, LongWord delay) {
    out.push_back(blipType);
    out.push_back(blipType);
    for (int i = 0; i < 18; ++i) out.push_back(0);
    Put32(out, LongWord(pictureBytes + 25));
    Put32(out, refs);
    Put32(out, delay);
    Put32(out, 0);
}

// A picture record: its header (the length counts the 17-byte identifier
// and tag with the bytes, as readers of the format expect), 17 zero bytes,
// the picture.
void PictureRecord(std::vector<Byte>& out, Byte blipType, const std::vector<Byte>& picture) {
    RecordHeader(out, blipType == 5 ? 0x46A0 : 0x6E00, Word(0xF018 + blipType), LongWord(picture.size() + 17));
    for (int i = 0; i < 17; ++i) out.push_back(0);
    Append(out, picture);
}

void Property(std::vector<Byte>& out, Word id, LongWord value) {
    Put16(out, id);
    Put32(out, value);
}

// The picture as JPEG (blip type 5) or PNG (6) bytes; metafiles are
// drawn into a PNG. Empty when the bytes cannot be read or the metafile
// cannot be drawn.
std::vector<Byte> PictureBytes(TDocGraphic& graphic, Byte& blipType) {
    if (graphic.Kind == dgJpeg || graphic.Kind == dgPng) {
        blipType = graphic.Kind == dgJpeg ? 5 : 6;
        return graphic.ReadSourceBytes();
    }
    blipType = 6;
    std::vector<Byte> png = graphic.BuildPngData();
    UnloadIfOverBudget(graphic);
    return png;
}

}  // namespace

void TDocWriter::InlineShape(TShape& shape, bool hidden) {
    if (!shape.Props) return;
    const TShapeProps& props = *shape.Props;
    const bool rule = shape.IsHorizontalRule();
    Byte blipType = 0;
    std::vector<Byte> picture;
    if (!rule) {
        if (shape.Graphic == nullptr || shape.Graphic->Kind == dgNone) return;
        picture = PictureBytes(*shape.Graphic, blipType);
        if (picture.empty()) {
            // A JPEG or PNG whose bytes cannot be read fails the save; a
            // metafile that cannot be drawn is left out.
            if (shape.Graphic->Kind != dgMetafile) throw Exception("A picture of the document cannot be read.");
            return;
        }
    }

    // Sizes and scales; a picture larger than Word's limit is reduced and
    // its scales raised to keep the size shown.
    Integer width = props.Width, height = props.Height;
    Integer scaleX = props.ScaleX, scaleY = props.ScaleY;
    bool common = false;
    double reduced = 1;
    if (rule) {
        const Integer hr = props.GetProp(spHeightHR);
        height = hr >= 2 && hr <= MaxGoal ? hr : 30;
    } else {
        if (width > MaxGoal || height > MaxGoal) {
            reduced = double(MaxGoal) / double(std::max(width, height));
            width = Integer(std::nearbyint(width * reduced));
            height = Integer(std::nearbyint(height * reduced));
        }
        if (props.ZoomToFit && props.FitPercent != 0) {
            scaleX = scaleY = props.FitPercent;
            common = true;
        }
    }
    const auto scaled = [&](Integer scale) { return Integer(std::nearbyint(scale * 10 / reduced)); };

    // The shape's property tables.
    std::vector<Byte> fopt, tertiary;
    Integer optCount = 0, tertiaryCount = 0;
    const auto prop = [&](Word id, LongWord value) {
        Property(fopt, id, value);
        ++optCount;
    };
    if (rule) {
        if (props.HasProp(spFillColor)) prop(0x0181, LongWord(props.GetProp(spFillColor)));
        prop(0x01BF, 0x00100010);
        prop(0x01FF, 0x00080000);
    } else {
        prop(0x007F, 0x00E10000 | (props.GetProp(spLockAspectRatio) != 0 && props.GetProp(spLockAspectRatio) != UndefinedAttr ? 0x80 : 0));
        prop(0x4104, 1);
        prop(0x01FF, 0x00080000);
        if (props.HasProp(spFillColor)) prop(0x0181, LongWord(props.GetProp(spFillColor)));
    }
    for (const Integer id : {spPctHR, spAlignHR, spHeightHR, spWidthHR})
        if (props.HasProp(id)) {
            Property(tertiary, Word(id), LongWord(props.GetProp(id)));
            ++tertiaryCount;
        }
    if (rule) {
        Property(tertiary, 0x03BF, 0x38003800);
        ++tertiaryCount;
    }

    std::vector<Byte> container;
    const LongWord containerLength = LongWord(36 + fopt.size() + (tertiaryCount > 0 ? 8 + tertiary.size() : 0));
    RecordHeader(container, 0x000F, 0xF004, containerLength);
    RecordHeader(container, rule ? 0x0012 : 0x04B2, 0xF00A, 8);
    // A shape id of 0 marks no shape: readers then take the picture at its
    // natural size, dropping the scales of the picture record.
    Put32(container, InlineShapeIdBase + ++inlineShapes_);
    Put32(container, 0x0A00 | (props.FlipH ? 0x40 : 0) | (props.FlipV ? 0x80 : 0));
    RecordHeader(container, Word((optCount << 4) | 3), 0xF00B, LongWord(fopt.size()));
    Append(container, fopt);
    if (tertiaryCount > 0) {
        RecordHeader(container, Word((tertiaryCount << 4) | 3), 0xF122, LongWord(tertiary.size()));
        Append(container, tertiary);
    }
    RecordHeader(container, 0x0000, 0xF010, 4);
    Put32(container, rule ? 0x80000000u : 0);
    if (!rule) {
        // The picture's store entry and the picture itself.
        RecordHeader(container, Word(0x0002 + 16 * blipType), 0xF007, LongWord(picture.size() + 61));
        StoreEntryBody(container, blipType, picture.size(), 0, 0);
        PictureRecord(container, blipType, picture);
    }

    std::vector<Byte> picf(68, 0);
    Set32(picf, 0, LongWord(68 + container.size()));
    Set16(picf, 4, 68);
    Set16(picf, 6, 100);
    Set16(picf, 28, Word(width));
    Set16(picf, 30, Word(height));
    Set16(picf, 32, Word(scaled(scaleX)));
    Set16(picf, 34, Word(scaled(scaleY)));
    picf[44] = common ? 1 : 0;

    std::vector<Byte> extra;
    AddSprm32(extra, sprmCPicLocation, Integer(data_.size()));
    AddSprm8(extra, sprmCFSpec, 1);
    if (hidden) AddSprm8(extra, sprmCFVanish, 1);
    Append(data_, picf);
    Append(data_, container);
    SpecialRun(1, extra);
    hasPictures_ = true;
}

// --- Floating shapes -------------------------------------------------------------------

void TDocWriter::ShapeAnchor(const TField& anchor) {
    auto* shape = doc_.Objects.FindAs<TShape>(anchor.AnchoredShape);
    if (shape == nullptr || !shape->Props) return;
    // The anchor tables list the shapes of the main text and the headers
    // only: a picture anchored in a text box's text goes in at its anchor
    // as an inline picture (a drawing shape there has no picture to keep).
    if (story_ == skTextBoxes || story_ == skHeaderTextBoxes) {
        InlineShape(*shape);
        return;
    }
    const Integer list = story_ == skHeaders ? 1 : 0;
    TFloating entry;
    entry.Shape = shape;
    entry.Cp = Cp() - storyCpBase_;
    SpecialRun(8, SprmByte(sprmCFSpec, 1));
    hasPictures_ = true;
    TShapeProps& props = *shape->Props;
    props.ShapeId = Cardinal(floating_[list].size() + 1 + (list == 1 ? 2048 : 1025));
    const RECT& r = props.PositionRect;
    const bool positioned = r.left != UndefinedAttr;
    Put32(entry.Fspa, props.ShapeId);
    Put32(entry.Fspa, LongWord(positioned ? r.left : 0));
    Put32(entry.Fspa, LongWord(positioned ? r.top : 0));
    Put32(entry.Fspa, LongWord(positioned ? r.right : props.Width));
    Put32(entry.Fspa, LongWord(positioned ? r.bottom : props.Height));
    const Integer behind = props.GetProp(spBehindDocument);
    const Word flags = Word(((props.GetProp(spPosRelH) & 3) << 1) | ((props.GetProp(spPosRelV) & 3) << 3) |
                            ((props.WrapType & 15) << 5) | ((props.WrapSide & 15) << 9) |
                            (behind != UndefinedAttr && behind > 0 ? 0x4000 : 0));
    Put16(entry.Fspa, flags);
    Put32(entry.Fspa, 0);
    floating_[list].push_back(std::move(entry));
}

void TDocWriter::WriteDrawing() {
    const std::size_t m = floating_[0].size(), hs = floating_[1].size();
    if (m + hs == 0) return;
    const LongWord h = hs > 0 ? 1 : 0;
    TEscherRecord dgg(0x000F, 0xF000);
    TEscherRecord& fdgg = dgg.AddChild(0x0000, 0xF006);
    Put32(fdgg.Body, 0x1000);
    Put32(fdgg.Body, 2 + h);
    Put32(fdgg.Body, LongWord(m + hs + 1 + h));
    Put32(fdgg.Body, 1 + h);
    Put32(fdgg.Body, 1 + h);
    Put32(fdgg.Body, LongWord(m + 2));
    if (h) {
        Put32(fdgg.Body, 1);
        Put32(fdgg.Body, LongWord(hs + 1));
    }
    // The picture store: one entry per shape with a picture, main shapes
    // first; the pictures go to the WordDocument stream.
    TEscherRecord& store = dgg.AddChild(0x000F, 0xF001);
    Integer blips = 0;
    std::vector<Integer> blipOf[2];
    for (int list = 0; list < 2; ++list) {
        for (const TFloating& f : floating_[list]) {
            Byte blipType = 0;
            std::vector<Byte> picture;
            if (f.Shape->Graphic != nullptr && f.Shape->Graphic->Kind != dgNone) picture = PictureBytes(*f.Shape->Graphic, blipType);
            if (picture.empty() && f.Shape->Graphic != nullptr && f.Shape->Graphic->Kind != dgMetafile && f.Shape->Graphic->Kind != dgNone)
                throw Exception("A picture of the document cannot be read.");
            if (picture.empty()) {
                blipOf[list].push_back(0);
                continue;
            }
            blipOf[list].push_back(++blips);
            TEscherRecord& entry = store.AddChild(Word(0x0002 | (blipType << 4)), 0xF007);
            StoreEntryBody(entry.Body, blipType, picture.size(), 1, Fc());
            PictureRecord(word_, blipType, picture);
        }
    }
    store.VerInstance = Word(0x000F | (blips << 4));

    std::vector<Byte> out;
    dgg.WriteTo(out);
    for (int list = 0; list < 2; ++list) {
        if (list == 1 && !h) break;
        out.push_back(Byte(list));
        const std::vector<TFloating>& shapes = floating_[list];
        const LongWord group = list == 0 ? 1024 : 2048;
        TEscherRecord dg(0x000F, 0xF002);
        TEscherRecord& fdg = dg.AddChild(Word((list == 0 ? 1 + h : 1) << 4), 0xF008);
        Put32(fdg.Body, LongWord(shapes.size() + 1));
        Put32(fdg.Body, LongWord(list == 0 ? m + 1025 : hs + 2048));
        TEscherRecord& tree = dg.AddChild(0x000F, 0xF003);
        TEscherRecord& groupShape = tree.AddChild(0x000F, 0xF004);
        TEscherRecord& spgr = groupShape.AddChild(0x0001, 0xF009);
        spgr.Body.assign(16, 0);
        TEscherRecord& groupFsp = groupShape.AddChild(0x0002, 0xF00A);
        Put32(groupFsp.Body, group);
        Put32(groupFsp.Body, 5);
        std::vector<std::size_t> order(shapes.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return CompareShapeZOrder(shapes[a].Shape, shapes[b].Shape); });
        for (const std::size_t i : order) {
            const TShape& shape = *shapes[i].Shape;
            const Integer textBox = shapes[i].TextBox;
            const TShapeProps& props = *shape.Props;
            // A drawing shape has its own type and its fill and line flags
            // in their packed form.
            const bool drawn = shape.IsDrawingShape();
            TEscherRecord& sp = tree.AddChild(0x000F, 0xF004);
            TEscherRecord& fsp = sp.AddChild(drawn ? Word(0x0002 | ((props.GetProp(spShapeType) & 0x0FFF) << 4)) : 0x04B2, 0xF00A);
            Put32(fsp.Body, props.ShapeId);
            // An anchor and a type of its own; the flips.
            Put32(fsp.Body, 0x0A00 | (props.FlipH ? 0x40 : 0) | (props.FlipV ? 0x80 : 0));
            TEscherRecord& opt = sp.AddChild(0x0003, 0xF00B);
            const Integer locked = props.GetProp(spLockAspectRatio);
            opt.AddProperty(0x007F, 0x00E10000 | (locked != UndefinedAttr && locked != 0 ? 0x80 : 0));
            // A text box: its text's number in the text-box story, its inner
            // margins where stored.
            if (textBox > 0) {
                opt.AddProperty(0x0080, LongWord(textBox) << 16);
                for (const Integer id : {spTextLeft, spTextTop, spTextRight, spTextBottom})
                    if (const Integer margin = props.GetProp(id); margin != UndefinedAttr) opt.AddProperty(Word(id), LongWord(margin));
            }
            if (blipOf[list][i] > 0) opt.AddProperty(0x4104, LongWord(blipOf[list][i]));
            if (!drawn) opt.AddProperty(0x0106, 2);
            // The stored properties after those, in id order; the wrap
            // polygon as complex data at the end.
            std::vector<std::pair<Integer, Integer>> stored;
            for (Integer k = 0; k < props.PairCount(); ++k) {
                const Integer id = props.PairId(k);
                if (drawn && (id == spFilled || id == spLine)) continue;
                if (id > 0x0106 && id != 0x03B0 && id != 0x03BA && id != spWrapPolygonVertices) stored.push_back({id, props.PairValue(k)});
            }
            if (drawn) {
                stored.push_back({0x01BF, 0x00100000 | (props.GetProp(spFilled) != 0 ? 0x10 : 0)});
                stored.push_back({0x01FF, 0x00080000 | (props.GetProp(spLine) != 0 ? 0x08 : 0)});
            }
            const bool polygon = props.HasWrapPolygon();
            std::vector<Byte> complex;
            if (polygon) {
                const Integer vertices = props.Polygon.Size() / 8;
                Put16(complex, Word(vertices + 1));
                Put16(complex, Word(vertices + 1));
                Put16(complex, 8);
                complex.insert(complex.end(), props.Polygon.Data(), props.Polygon.Data() + 8 * vertices);
                complex.insert(complex.end(), props.Polygon.Data(), props.Polygon.Data() + 8);
                stored.push_back({spWrapPolygonVertices, 0});
            }
            std::sort(stored.begin(), stored.end());
            for (const auto& [id, value] : stored) {
                if (id == spWrapPolygonVertices) opt.AddProperty(0x8383, LongWord(complex.size()));
                else opt.AddProperty(Word(id), LongWord(value));
            }
            const Integer behind = props.GetProp(spBehindDocument);
            opt.AddProperty(0x03BF, props.WrapType != wtNone || (behind != UndefinedAttr && behind > 0) ? 0x00200020 : 0x00600000);
            Append(opt.Body, complex);
            Put32(sp.AddChild(0x0002, 0xF010).Body, 0);
            Put32(sp.AddChild(0x0002, 0xF011).Body, 1);
        }
        if (list == 0) {
            TEscherRecord& background = dg.AddChild(0x000F, 0xF004);
            TEscherRecord& fsp = background.AddChild(0x0012, 0xF00A);
            Put32(fsp.Body, 1025);
            Put32(fsp.Body, 0x0E00);
            TEscherRecord& opt = background.AddChild(0x0003, 0xF00B);
            opt.AddProperty(0x01BF, 0x00100000);
            opt.AddProperty(0x01CB, 0);
            opt.AddProperty(0x01FF, 0x00080000);
            opt.AddProperty(0x0304, 9);
            opt.AddProperty(0x033F, 0x00010001);
            Put32(background.AddChild(0x0002, 0xF011).Body, 1);
        }
        dg.WriteTo(out);
    }
    TableBlock(fcDggInfo, out);
}

void TDocWriter::WriteShapeAnchors() {
    for (const int list : {1, 0}) {
        const std::vector<TFloating>& shapes = floating_[list];
        if (shapes.empty()) continue;
        std::vector<Byte> plc;
        for (const TFloating& f : shapes) Put32(plc, LongWord(f.Cp));
        Put32(plc, LongWord((fcMac_ - FcMin) >> (unicode_ ? 1 : 0)));
        for (const TFloating& f : shapes) Append(plc, f.Fspa);
        TableBlock(list == 1 ? fcPlcSpaHdr : fcPlcSpaMom, plc);
    }
}

// Each list's table of texts gives the shape of each text (one box, not
// reused) and closes with an empty entry for the story's closing mark; the
// break table has an entry per text in the same places.
void TDocWriter::WriteTextBoxPlcs() {
    for (int list = 0; list < 2; ++list) {
        const std::vector<Integer>& cps = textBoxCps_[list];
        if (cps.empty()) continue;
        std::vector<Byte> texts, breaks;
        for (const Integer cp : cps) Put32(texts, LongWord(cp));
        breaks = texts;
        Word index = 0;
        for (const TFloating& f : floating_[list]) {
            if (f.TextBox == 0) continue;
            Put32(texts, 1);
            Put32(texts, 0);
            Put16(texts, 0);
            Put32(texts, 0xFFFFFFFF);
            Put32(texts, f.Shape->Props->ShapeId);
            Put32(texts, 0);
            Put16(breaks, index++);
            Put16(breaks, 0);
            Put16(breaks, 0x0800);
        }
        texts.resize(texts.size() + 22, 0);
        breaks.resize(breaks.size() + 6, 0);
        TableBlock(TextBoxTextTables[list], texts);
        TableBlock(TextBoxBreakTables[list], breaks);
    }
}
