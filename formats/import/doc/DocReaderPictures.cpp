// The Word DOC reader: pictures, inline (their header and drawing records
// in the Data stream) and floating (anchored by a shape record of the
// drawing layer, their picture in its picture store).

#include <algorithm>

#include <zlib.h>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/HorizontalLine.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "formats/import/doc/DocReader.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"

// One drawing record: its header and where its body lies.
struct TDrawingRecord {
    Integer Instance = 0, Version = 0, Type = 0;
    std::size_t Body = 0, End = 0;
};

namespace {

using TRecord = TDrawingRecord;

// The record at at, inside [at, limit); false when its header does not fit
// (its body is cut at limit).
bool RecordAt(const std::vector<Byte>& b, std::size_t at, std::size_t limit, TRecord& r) {
    if (at + 8 > limit || limit > b.size()) return false;
    const Integer verInstance = Get16(b, Int64(at));
    r.Version = verInstance & 0x0F;
    r.Instance = verInstance >> 4;
    r.Type = Get16(b, Int64(at) + 2);
    r.Body = at + 8;
    r.End = r.Body + std::min<std::size_t>(std::size_t(LongWord(Get32(b, Int64(at) + 4))), limit - r.Body);
    return true;
}

// The largest picture read (bytes).
constexpr std::size_t MaxPictureSize = std::size_t(256) << 20;

// A picture record's image as the bytes of a file and its extension; false
// for kinds the program does not show (or a record that is unsound).
bool BlipFile(const std::vector<Byte>& b, const TRecord& blip, std::vector<Byte>& file, const char*& extension) {
    struct TKind {
        Integer Type, SingleInstance;
        bool Tag, Metafile;
        const char* Extension;
    };
    static const TKind kinds[] = {{0xF01A, 0x3D4, false, true, ".emf"}, {0xF01B, 0x216, false, true, ".wmf"},
                                  {0xF01D, 0x46A, true, false, ".jpg"}, {0xF02A, 0x6E2, true, false, ".jpg"},
                                  {0xF01E, 0x6E0, true, false, ".png"}, {0xF01F, 0x7A8, true, false, ".bmp"}};
    const auto kind = std::find_if(std::begin(kinds), std::end(kinds), [&](const TKind& k) { return k.Type == blip.Type; });
    if (kind == std::end(kinds)) return false;
    std::size_t at = blip.Body + 16 + (blip.Instance == kind->SingleInstance ? 0 : 16);
    extension = kind->Extension;
    if (kind->Metafile) {
        if (at + 34 > blip.End) return false;
        const std::size_t size = std::size_t(LongWord(Get32(b, Int64(at))));
        const bool deflated = b[at + 32] == 0;
        at += 34;
        if (!deflated) {
            file.assign(b.begin() + Int64(at), b.begin() + Int64(blip.End));
            return !file.empty();
        }
        if (size == 0 || size > MaxPictureSize) return false;
        file.resize(size);
        uLongf length = uLongf(size);
        if (uncompress(file.data(), &length, b.data() + at, uLong(blip.End - at)) != Z_OK) return false;
        file.resize(length);
        return !file.empty();
    }
    at += 1;
    if (at >= blip.End) return false;
    if (blip.Type != 0xF01F) {
        file.assign(b.begin() + Int64(at), b.begin() + Int64(blip.End));
        return true;
    }
    // A bitmap without its file header: the header is made here.
    const std::vector<Byte> dib(b.begin() + Int64(at), b.begin() + Int64(blip.End));
    const LongWord headerSize = LongWord(Get32(dib, 0));
    if (headerSize < 12 || headerSize > dib.size()) return false;
    const Integer bits = headerSize == 12 ? Get16(dib, 10) : Get16(dib, 14);
    LongWord colours = headerSize >= 36 ? LongWord(Get32(dib, 32)) : 0;
    if (colours == 0 && bits <= 8) colours = LongWord(1) << bits;
    LongWord offset = 14 + headerSize + colours * (headerSize == 12 ? 3 : 4);
    if (headerSize == 40 && Get32(dib, 16) == 3) offset += 12;
    file = {'B', 'M'};
    const LongWord total = LongWord(14 + dib.size());
    for (const LongWord v : {total, LongWord(0), offset})
        for (int k = 0; k < 4; ++k) file.push_back(Byte(v >> (8 * k)));
    file.insert(file.end(), dib.begin(), dib.end());
    return true;
}

// The packed fill and line flags: each flag with a use bit 16 places
// higher that says it is given.
constexpr Integer FillBooleans = 0x01BF;  // filled: 0x10
constexpr Integer LineBooleans = 0x01FF;  // line: 0x08

// The drawing properties a shape takes from its tables.
bool IsTakenProperty(Integer id, bool floating) {
    switch (id) {
        case spLockAspectRatio:
        case spTextLeft:
        case spTextTop:
        case spTextRight:
        case spTextBottom:
        case spFillColor:
        case spFilled:
        case spLineColor:
        case spLineWidth:
        case spLine:
        case spPctHR:
        case spAlignHR:
        case spHeightHR:
        case spWidthHR:
        case 946:
        case 947:
        case 948: return true;
        case 900:
        case 901:
        case 902:
        case 903:
        case spPosH:
        case spPosRelH:
        case spPosV:
        case spPosRelV:
        case spLayoutInCell: return floating;
        default: return false;
    }
}

// The flips among the flags after a shape record's id (0x40 left to right,
// 0x80 top to bottom).
void ShapeRecordFlips(const std::vector<Byte>& b, const TRecord& fsp, TShapeProps& props) {
    if (fsp.Body + 8 > fsp.End) return;
    const LongWord flags = LongWord(Get32(b, Int64(fsp.Body) + 4));
    props.FlipH = (flags & 0x40) != 0;
    props.FlipV = (flags & 0x80) != 0;
}

}  // namespace

// The picture's image from its picture record: a shape of the document,
// or nullptr when there is none the program can show.
TShape* TDocReader::ShapeFromBlip(const std::vector<Byte>& bytes, std::size_t at, std::size_t limit) {
    TRecord blip;
    std::vector<Byte> image;
    const char* extension = nullptr;
    if (!RecordAt(bytes, at, limit, blip) || !BlipFile(bytes, blip, image, extension)) return nullptr;
    const AnsiString path = MakeTempFileName(extension);
    TShape* shape = nullptr;
    try {
        TSafeFileStream::WriteFile(path, image.data(), image.size());
        shape = context_.Doc.CreateShapeFromFile(path, pkDetect, cfSilent);
    } catch (const Exception&) {
        shape = nullptr;
    }
    DeleteFile(path);
    return shape;
}

// A Windows metafile of mapping mode mm and extent extX by extY kept as
// the bytes of the Data stream in [from, end): a shape of the document,
// or nullptr when there are none or they cannot be kept.
TShape* TDocReader::MetafilePicture(std::size_t from, std::size_t end, Integer mm, Integer extX, Integer extY) {
    if (from >= end || end > data_.size()) return nullptr;
    auto shape = std::make_unique<TShape>(&context_.Doc);
    shape->Props->Width = 1;
    shape->Props->Height = 1;
    TDocGraphic& graphic = *shape->Graphic;
    graphic.Kind = dgMetafile;
    graphic.IsWinMetafile = true;
    graphic.MapMode = mm;
    graphic.ExtX = extX;
    graphic.ExtY = extY;
    try {
        graphic.SetSource(AnsiString(), data_.data() + from, Integer(end - from));
    } catch (const Exception&) {
        return nullptr;
    }
    return context_.Doc.AddShape(std::move(shape));
}

// The picture of a picture store entry at at: the picture record after it
// and its name, or (delayed) in the WordDocument stream at its offset.
TShape* TDocReader::ShapeFromStoreEntry(const std::vector<Byte>& bytes, const TRecord& entry, bool mayDelay) {
    if (entry.Body + 36 > entry.End) return nullptr;
    const LongWord size = LongWord(Get32(bytes, Int64(entry.Body) + 20));
    const LongWord delay = LongWord(Get32(bytes, Int64(entry.Body) + 28));
    if (mayDelay && delay > 0 && delay < word_.size())
        return ShapeFromBlip(word_, delay, std::size_t(std::min<Int64>(Int64(delay) + size, Int64(word_.size()))));
    const std::size_t name = std::size_t(bytes[entry.Body + 33]) * 2;
    return ShapeFromBlip(bytes, entry.Body + 36 + name, entry.End);
}

// The properties of a shape's property tables, copied into props; the
// picture store number and the text box number found.
void TDocReader::ShapeProperties(const std::vector<Byte>& bytes, const TRecord& table, bool floating, TShapeProps& props,
                                 Integer& blip, Integer* textBox) {
    const Integer count = table.Instance;
    std::size_t complex = table.Body + 6 * std::size_t(count);
    for (Integer k = 0; k < count && table.Body + 6 * std::size_t(k + 1) <= table.End; ++k) {
        const std::size_t at = table.Body + 6 * std::size_t(k);
        const Integer raw = Get16(bytes, Int64(at));
        const Integer id = raw & 0x3FFF;
        const LongWord value = LongWord(Get32(bytes, Int64(at) + 2));
        if (raw & 0x8000) {
            // Complex data follows the table in the order of the properties.
            const std::size_t from = complex;
            complex = std::min<std::size_t>(complex + value, table.End);
            if (floating && id == spWrapPolygonVertices && from + 6 <= complex) {
                props.Polygon.SetSize(0);
                const std::size_t vertices = std::size_t(Get16(bytes, Int64(from)));
                for (std::size_t v = 0; v < vertices && from + 6 + 8 * (v + 1) <= complex; ++v) {
                    props.Polygon.AppendInteger(LongWord(std::clamp<Integer>(Get32(bytes, Int64(from + 6 + 8 * v)), 0, WrapPolygonExtent)));
                    props.Polygon.AppendInteger(LongWord(std::clamp<Integer>(Get32(bytes, Int64(from + 10 + 8 * v)), 0, WrapPolygonExtent)));
                }
            }
            continue;
        }
        if (raw & 0x4000) {
            if (id == 0x0104 && Integer(value) > 0) blip = Integer(value);
            continue;
        }
        // The text box: its number in the story's table, from 1, in the
        // high word.
        if (id == 128 && textBox != nullptr) *textBox = Integer(value >> 16) - 1;
        if (id == 127 && (value & 0x80)) props.SetProp(spLockAspectRatio, 1);
        else if (id == FillBooleans && (value & 0x00100000)) props.SetProp(spFilled, (value & 0x10) ? 1 : 0);
        else if (id == LineBooleans && (value & 0x00080000)) props.SetProp(spLine, (value & 0x08) ? 1 : 0);
        else if (IsTakenProperty(id, floating)) props.SetProp(id, Integer(value));
    }
}

// An inline picture: its header in the Data stream, with the drawing
// records of its shape and picture after it (Word 97) or a metafile.
void TDocReader::InlinePicture() {
    if (ole_ || picLocation_ < 0 || Int64(picLocation_) + 68 > Int64(data_.size())) return;
    const std::size_t at = std::size_t(picLocation_);
    const std::size_t end = std::size_t(std::min<Int64>(Int64(at) + LongWord(Get32(data_, Int64(at))), Int64(data_.size())));
    const std::size_t header = std::size_t(Get16(data_, Int64(at) + 4));
    const Integer mm = Get16(data_, Int64(at) + 6);
    if (header < 68 || at + header > end || mm == 98 || mm == 99) return;
    TShape* shape = nullptr;
    auto props = std::make_unique<TShapeProps>();
    Integer blip = 0;
    TRecord r;
    if (mm >= 1 && mm <= 8) {
        shape = MetafilePicture(at + header, end, mm, Signed16(data_, Int64(at) + 8), Signed16(data_, Int64(at) + 10));
    } else if (word97_) {
        // Word 97: drawing records of the picture's shape follow the
        // header, the picture in its store entry.
        for (std::size_t walk = at + header; shape == nullptr && RecordAt(data_, walk, end, r); walk = r.End) {
            if (r.Type == 0xF004) {
                TRecord child;
                for (std::size_t c = r.Body; RecordAt(data_, c, r.End, child); c = child.End) {
                    if (child.Type == 0xF00A) ShapeRecordFlips(data_, child, *props);
                    if (child.Type == 0xF00B || child.Type == 0xF121 || child.Type == 0xF122) ShapeProperties(data_, child, false, *props, blip);
                }
            } else if (r.Type == 0xF007) {
                shape = ShapeFromStoreEntry(data_, r, false);
                break;
            } else {
                break;
            }
            if (r.End <= walk) break;
        }
    }
    const auto takeProps = [&](TShape& target) {
        for (Integer k = 0; k < props->PairCount(); ++k) target.Props->SetProp(props->PairId(k), props->PairValue(k));
    };
    if (shape == nullptr) {
        // A horizontal rule needs no picture of its own: it shows its
        // fill colour.
        auto rule = std::make_unique<TShape>(&context_.Doc);
        takeProps(*rule);
        if (!rule->IsHorizontalRule()) return;
        shape = context_.Doc.AddShape(std::move(rule));
    }
    TShapeProps& shown = *shape->Props;
    takeProps(*shape);
    shown.FlipH = props->FlipH;
    shown.FlipV = props->FlipV;
    GiveRuleItsLook(*shape);
    const Integer width = Get16(data_, Int64(at) + 28), height = Get16(data_, Int64(at) + 30);
    if (width > 0) shown.Width = width;
    if (height > 0) shown.Height = height;
    const auto scale = [&](Integer tenths) { return std::clamp<Integer>(tenths / 10, 1, 1000); };
    shown.ScaleX = scale(Get16(data_, Int64(at) + 32));
    shown.ScaleY = scale(Get16(data_, Int64(at) + 34));
    if ((data_[at + 44] & 0x0F) == 1) {
        shown.ZoomToFit = true;
        shown.FitPercent = shown.ScaleX;
    }
    if (pictureBulletsEnd_ >= 0) {
        pictureBullets_.push_back(shape);
        return;
    }
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tcShape, shape->Handle());
    par->Codes.AppendByte(ccShape);
}

// The list levels marked for a picture bullet take the picture of that
// number.
void TDocReader::BindPictureBullets() {
    TDoc& doc = context_.Doc;
    for (Integer i = 0; i < doc.Lists.Count(); ++i) {
        TAutoList* list = doc.Lists.Get(i);
        for (int level = 0; level < (list->SingleLevel ? 1 : ListLevelCount); ++level) {
            TListLevel& l = list->Levels[level];
            if ((l.ReaderFlag & ListLevelPendingPicture) == 0) continue;
            if (l.ReaderValue >= 0 && l.ReaderValue < Integer(pictureBullets_.size())) {
                l.PictureBullet = pictureBullets_[std::size_t(l.ReaderValue)];
                l.ReaderFlag &= Byte(~ListLevelPendingPicture);
            }
        }
    }
}

// A drawn object at cp: its anchor record, its shape in the drawing
// layer and that shape's picture; floating in the main text and headers,
// inline elsewhere and inside SHAPE fields. A drawing shape floats in the
// main text and headers and is left out elsewhere; a shape with a text
// box gives its text.
void TDocReader::DrawnObject(Integer cp) {
    if (!word97_ || ole_) return;
    const bool header = story_ == dsHeaders;
    std::vector<Byte> plc;
    if (header) TableBlock(0x1E2, 0x1E2, plc);
    else TableBlock(0x1DA, 0x1DA, plc);
    if (plc.size() < 4 + 30) return;
    const Integer count = Integer((plc.size() - 4) / 30);
    const Integer storyCp = cp - StoryStart(header ? dsHeaders : dsMain);
    Integer found = -1;
    for (Integer i = 0; i < count && found < 0; ++i)
        if (Get32(plc, 4 * Int64(i)) == storyCp) found = i;
    if (found < 0) return;
    const std::size_t fspa = 4 * std::size_t(count + 1) + 26 * std::size_t(found);
    Integer shapeId = Get32(plc, Int64(fspa));
    const Integer left = Get32(plc, Int64(fspa) + 4), top = Get32(plc, Int64(fspa) + 8);
    const Integer right = Get32(plc, Int64(fspa) + 12), bottom = Get32(plc, Int64(fspa) + 16);
    const Integer flags = Get16(plc, Int64(fspa) + 20);

    std::vector<Byte> dgg;
    TableBlock(0x22A, 0x22A, dgg);
    // The picture store's entries and the shape's records.
    std::vector<TRecord> store;
    auto props = std::make_unique<TShapeProps>();
    // The shapes stack in the order of the drawing's records.
    Integer blip = 0, textBox = -1, shapeType = 0, stackPlace = 0;
    bool shapeFound = false;
    // A group: its own rectangle, and where its other shapes lie.
    RECT spgr{};
    std::pair<std::size_t, std::size_t> group{0, 0};
    for (int attempt = 0; attempt < 2 && !shapeFound; ++attempt) {
        std::size_t at = 0;
        store.clear();
        stackPlace = 0;
        while (at + 8 <= dgg.size() && !shapeFound) {
            TRecord r;
            if (Get16(dgg, Int64(at) + 2) < 0xF000 || !RecordAt(dgg, at, dgg.size(), r)) {
                ++at;
                continue;
            }
            if (r.Type == 0xF000) {
                TRecord child;
                for (std::size_t c = r.Body; RecordAt(dgg, c, r.End, child); c = child.End) {
                    if (child.Type != 0xF001) continue;
                    TRecord entry;
                    for (std::size_t e = child.Body; RecordAt(dgg, e, child.End, entry); e = entry.End)
                        if (entry.Type == 0xF007) store.push_back(entry);
                }
            } else if (r.Type == 0xF002) {
                // The shape containers, searched through their groups.
                std::vector<std::pair<std::size_t, std::size_t>> pending{{r.Body, r.End}};
                while (!pending.empty() && !shapeFound) {
                    const auto [from, to] = pending.back();
                    pending.pop_back();
                    TRecord child;
                    for (std::size_t c = from; RecordAt(dgg, c, to, child) && !shapeFound; c = child.End) {
                        if (child.Type == 0xF003) {
                            pending.emplace_back(child.Body, child.End);
                            continue;
                        }
                        if (child.Type != 0xF004) continue;
                        ++stackPlace;
                        // A picture frame gives its picture; a shape of
                        // any kind its text box.
                        TRecord part;
                        bool match = false;
                        for (std::size_t p = child.Body; RecordAt(dgg, p, child.End, part); p = part.End) {
                            if (part.Type == 0xF003) pending.emplace_back(part.Body, part.End);
                            if (part.Type == 0xF009 && part.Body + 16 <= part.End) {
                                spgr = RECT{Get32(dgg, Int64(part.Body)), Get32(dgg, Int64(part.Body) + 4),
                                            Get32(dgg, Int64(part.Body) + 8), Get32(dgg, Int64(part.Body) + 12)};
                            }
                            if (part.Type == 0xF00A && Get32(dgg, Int64(part.Body)) == shapeId) {
                                match = true;
                                shapeType = part.Instance;
                                group = {child.End, to};
                                ShapeRecordFlips(dgg, part, *props);
                            }
                            if (match && (part.Type == 0xF00B || part.Type == 0xF121 || part.Type == 0xF122))
                                ShapeProperties(dgg, part, true, *props, blip, &textBox);
                        }
                        shapeFound = match;
                        if (!match) spgr = RECT{};
                    }
                }
            }
            at = std::max(r.End, at + 8);
        }
        // Shape ids of Word's own numbering may sit 1024 higher.
        if (!shapeFound && shapeId >= 1025) shapeId -= 1024;
        else break;
    }
    if (!shapeFound) return;
    const bool inShapeField = !fields_.empty() && fields_.back().Field != nullptr && fields_.back().Field->FieldType == 95;
    const bool mayFloat = !inShapeField && (story_ == dsMain || header);
    const RECT rect{left, top, right, bottom};
    TShape* shape = nullptr;
    if (shapeType == PictureFrameShapeType && blip > 0 && blip <= Integer(store.size())) {
        shape = ShapeFromStoreEntry(dgg, store[std::size_t(blip - 1)], true);
    } else if (textBox >= 0) {
        // A floating text box of the main text keeps its box; elsewhere its
        // text flows into the text.
        const Integer wrap = (flags >> 5) & 0x0F;
        std::vector<TPar*> pars;
        if (story_ == dsMain && mayFloat && !header && wrap != 0 && TakeTextBox(textBox, pars)) {
            shape = context_.Doc.AddShape(std::make_unique<TShape>(&context_.Doc));
            shape->Props->SetProp(spShapeType, shapeType > 0 ? shapeType : TextBoxShapeType);
            KeepTextBoxStory(context_, *shape, std::move(pars));
        } else if (story_ == dsMain || header) {
            PlaceTextBox(header, textBox);
        }
    } else if (shapeType == 0 && spgr.right != spgr.left && spgr.bottom != spgr.top) {
        if (mayFloat) GroupDrawingShapes(dgg, group.first, group.second, spgr, rect, flags, stackPlace);
    } else if (shapeType > 0 && shapeType != PictureFrameShapeType && shapeType != TextBoxShapeType && mayFloat) {
        shape = context_.Doc.AddShape(std::make_unique<TShape>(&context_.Doc));
        shape->Props->SetProp(spShapeType, shapeType);
    }
    if (shape == nullptr) return;
    TShapeProps& shown = *shape->Props;
    for (Integer k = 0; k < props->PairCount(); ++k) shown.SetProp(props->PairId(k), props->PairValue(k));
    if (props->Polygon.Size() > 0) {
        shown.Polygon.SetSize(0);
        shown.Polygon.AppendMemory(props->Polygon);
    }
    shown.FlipH = props->FlipH;
    shown.FlipV = props->FlipV;
    GiveRuleItsLook(*shape);
    PlaceDrawnShape(*shape, rect, flags, mayFloat, stackPlace);
}

// A horizontal rule takes the rule's defaults and is drawn in its fill
// colour, as the other readers make it.
void TDocReader::GiveRuleItsLook(TShape& shape) {
    if (!shape.IsHorizontalRule()) return;
    SetHorizontalLineDefaults(*shape.Props);
    shape.MakeFillPixelPicture();
}

void TDocReader::GroupDrawingShapes(const std::vector<Byte>& dgg, std::size_t from, std::size_t to, const RECT& spgr,
                                    const RECT& rect, Integer flags, Integer zOrder) {
    const auto map = [](Integer value, Integer groupFrom, Integer groupTo, Integer pageFrom, Integer pageTo) {
        return Integer(std::clamp<Int64>(pageFrom + (Int64(value) - groupFrom) * (Int64(pageTo) - pageFrom) /
                                                         (Int64(groupTo) - groupFrom),
                                         -(Int64(1) << 24), Int64(1) << 24));
    };
    TRecord child;
    for (std::size_t c = from; RecordAt(dgg, c, to, child); c = child.End) {
        if (child.Type != 0xF004) continue;
        Integer type = 0, blip = 0, textBox = -1;
        bool anchored = false;
        RECT inGroup{};
        TShapeProps props;
        TRecord part;
        for (std::size_t p = child.Body; RecordAt(dgg, p, child.End, part); p = part.End) {
            if (part.Type == 0xF00A) {
                type = part.Instance;
                ShapeRecordFlips(dgg, part, props);
            }
            if (part.Type == 0xF00B || part.Type == 0xF121 || part.Type == 0xF122)
                ShapeProperties(dgg, part, true, props, blip, &textBox);
            if (part.Type == 0xF00F && part.Body + 16 <= part.End) {
                anchored = true;
                inGroup = RECT{Get32(dgg, Int64(part.Body)), Get32(dgg, Int64(part.Body) + 4),
                               Get32(dgg, Int64(part.Body) + 8), Get32(dgg, Int64(part.Body) + 12)};
            }
        }
        // Pictures, text boxes and groups within the group are left out.
        if (!anchored || type <= 0 || type == PictureFrameShapeType || type == TextBoxShapeType || textBox >= 0) continue;
        TShape* shape = context_.Doc.AddShape(std::make_unique<TShape>(&context_.Doc));
        TShapeProps& shown = *shape->Props;
        shown.SetProp(spShapeType, type);
        for (Integer k = 0; k < props.PairCount(); ++k) shown.SetProp(props.PairId(k), props.PairValue(k));
        shown.FlipH = props.FlipH;
        shown.FlipV = props.FlipV;
        const RECT placed{map(inGroup.left, spgr.left, spgr.right, rect.left, rect.right),
                          map(inGroup.top, spgr.top, spgr.bottom, rect.top, rect.bottom),
                          map(inGroup.right, spgr.left, spgr.right, rect.left, rect.right),
                          map(inGroup.bottom, spgr.top, spgr.bottom, rect.top, rect.bottom)};
        PlaceDrawnShape(*shape, placed, flags, true, ++zOrder);
    }
}

void TDocReader::PlaceDrawnShape(TShape& shape, const RECT& rect, Integer flags, bool mayFloat, Integer zOrder) {
    TShapeProps& shown = *shape.Props;
    const Integer width = std::abs(static_cast<int16_t>(rect.right - rect.left));
    const Integer height = std::abs(static_cast<int16_t>(rect.bottom - rect.top));
    if (width > 0) shown.Width = width;
    if (height > 0) shown.Height = height;
    shown.ScaleX = shown.ScaleY = 100;
    Integer wrap = (flags >> 5) & 0x0F;
    TPar* par = context_.CurPar;
    // A drawing shape has no inline form: it wraps around.
    if (shape.IsDrawingShape() && (wrap == 0 || wrap > wtThrough)) wrap = wtSquare;
    if (wrap == 0 || wrap > wtThrough || !mayFloat) {
        AppendContentTag(par->Content, tcShape, shape.Handle());
        par->Codes.AppendByte(ccShape);
        return;
    }
    shown.SetFloating(shape, wrap);
    shown.WrapType = wrap;
    shown.WrapSide = std::min<Integer>((flags >> 9) & 0x0F, wsLargest);
    shown.ZOrder = zOrder;
    shown.PositionRect = rect;
    shown.SetProp(spPosRelH, (flags >> 1) & 3);
    shown.SetProp(spPosRelV, (flags >> 3) & 3);
    if (flags & 0x4000) shown.SetProp(spBehindDocument, 1);
    TField* holder = context_.Doc.AddField(std::make_unique<TField>(fkShapeAnchor, 0));
    holder->AnchoredShape = shape.Handle();
    AppendContentTag(par->Content, tcOpenObject, holder->Handle());
    AppendContentTag(par->Content, tcCloseObject, holder->Handle());
}
