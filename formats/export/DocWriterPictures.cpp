// The DOC writer's inline pictures and horizontal rules: a special
// character whose run points into the Data stream, where the picture
// record (PICF), its shape container and, for a picture, the picture's
// store entry with the JPEG or PNG bytes follow one another.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/model/DocGraphic.h"
#include "document/model/Shape.h"
#include "document/model/ShapeProps.h"
#include "formats/export/DocWriter.h"
#include "formats/export/DocWriterBytes.h"
#include "formats/export/WinWord.h"
#include "pictures/PNG.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

using namespace qrv::docbytes;

namespace {

constexpr Integer MaxGoal = 31680;

// An Office drawing record header.
void RecordHeader(std::vector<Byte>& out, Word verInstance, Word type, LongWord length) {
    Put16(out, verInstance);
    Put16(out, type);
    Put32(out, length);
}

void Property(std::vector<Byte>& out, Word id, LongWord value) {
    Put16(out, id);
    Put32(out, value);
}

// The picture as JPEG (blip type 5) or PNG (6) bytes; metafiles are
// rendered to PNG. Empty when it cannot be had.
std::vector<Byte> PictureBytes(TDocGraphic& graphic, Byte& blipType) {
    if (graphic.Kind == dgJpeg || graphic.Kind == dgPng) {
        blipType = graphic.Kind == dgJpeg ? 5 : 6;
        return graphic.ReadSourceBytes();
    }
    blipType = 6;
    const std::unique_ptr<TBitmap> bitmap = graphic.GetBitmap();
    if (bitmap == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0) return {};
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    TPNGImage png;
    png.SetPixelFormat(TPixelFormat::pf24bit);
    png.SetSize(bitmap->Width(), bitmap->Height());
    for (int y = 0; y < bitmap->Height(); ++y)
        std::memcpy(png.ScanLine(y), bitmap->ScanLine(y), std::size_t(png.RowBytes()));
    TMemoryStream stream;
    png.SaveToStream(stream);
    return std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size());
}

}  // namespace

void TDocWriter::InlineShape(TShape& shape) {
    if (!shape.Props) return;
    const TShapeProps& props = *shape.Props;
    const bool rule = shape.IsHorizontalRule();
    Byte blipType = 0;
    std::vector<Byte> picture;
    if (!rule) {
        if (shape.Graphic == nullptr || shape.Graphic->Kind == dgNone) return;
        picture = PictureBytes(*shape.Graphic, blipType);
        if (picture.empty()) throw Exception("A picture of the document cannot be read.");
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
    Put32(container, 0);
    Put32(container, 0x0A00);
    RecordHeader(container, Word((optCount << 4) | 3), 0xF00B, LongWord(fopt.size()));
    Append(container, fopt);
    if (tertiaryCount > 0) {
        RecordHeader(container, Word((tertiaryCount << 4) | 3), 0xF122, LongWord(tertiary.size()));
        Append(container, tertiary);
    }
    RecordHeader(container, 0x0000, 0xF010, 4);
    Put32(container, rule ? 0x80000000u : 0);
    if (!rule) {
        // The picture's store entry and the picture itself. The picture
        // record's length counts its 17-byte identifier and tag with the
        // bytes, as readers of the format expect.
        RecordHeader(container, Word(0x0002 + 16 * blipType), 0xF007, LongWord(picture.size() + 61));
        container.push_back(blipType);
        container.push_back(blipType);
        for (int i = 0; i < 18; ++i) container.push_back(0);
        Put32(container, LongWord(picture.size() + 25));
        for (int i = 0; i < 12; ++i) container.push_back(0);
        RecordHeader(container, blipType == 5 ? 0x46A0 : 0x6E00, Word(0xF018 + blipType), LongWord(picture.size() + 17));
        for (int i = 0; i < 17; ++i) container.push_back(0);
        Append(container, picture);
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
    Append(data_, picf);
    Append(data_, container);
    SpecialRun(1, extra);
    hasPictures_ = true;
}
