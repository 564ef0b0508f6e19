/*
 * Stores a shape's integer properties as a flat list of id and value pairs beside plain fields for
 * size, scale, wrap, flips and position, and converts the pairs to and from RTF property groups. A
 * property at its default is normally not stored, so lookups fall back to the default table.
 * Loading resets the set to that of a new shape and then lets a small group-stack reader fill it
 * through the same setter other callers use. Switching a shape between inline and floating trades
 * its scales against a position rectangle so that the displayed size is kept.
 */
#include "document/model/shapes/ShapeProps.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <strings.h>

#include "foundation/styles/FormatRecords.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "foundation/text/CharClasses.h"
#include "platform/rtl/MulDiv.h"

// Four x,y pairs, the corners of the shape's rectangle clockwise from the top right.
// HasWrapPolygon compares bytes, so the same rectangle begun at another corner counts as a polygon
// of its own.
const Integer DefaultWrapPolygon[8] = {21600, 0, 21600, 21600, 0, 21600, 0, 0};

namespace {

// Ids without a name are skipped by SaveToRtf and left in place when SetFloating makes a shape
// inline.
bool IsNamedProp(Integer id) { return !GetShapePropName(id).empty(); }

// A signed decimal number that fits 32 bits: an optional "-" and at least
// one digit, nothing else but blanks around it.
bool ParseSignedDecimal(const AnsiString& text, Integer& value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && text[i] == '-') {
        negative = true;
        ++i;
    }
    long long magnitude = 0;
    std::size_t digits = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping here keeps a long run of digits from overflowing the accumulator. The limit is
        // one above the largest Integer so that "-2147483648" still parses; the same digits
        // without the sign are refused once the sign is applied.
        if (magnitude > 2147483648LL) return false;
    }
    while (i < n && text[i] == ' ') ++i;
    if (digits == 0 || i != n) return false;
    const long long v = negative ? -magnitude : magnitude;
    if (v > std::numeric_limits<Integer>::max()) return false;
    value = static_cast<Integer>(v);
    return true;
}

// Appends the "(x,y)" vertices of a wrap polygon text; a pair with a
// missing or oversized number is left out, and so is all text outside the
// parentheses (such as the leading counts).
void ParseVertices(const AnsiString& text, TMemory& polygon) {
    std::size_t i = 0;
    // For "8;2;(0,0);(21600,0)" the search jumps to each "(", so the counts in front are never
    // read and two vertices are appended.
    while ((i = text.find('(', i)) != AnsiString::npos) {
        const std::size_t close = text.find(')', i);
        // An unclosed parenthesis ends the parse; the vertices found before it stay.
        if (close == AnsiString::npos) return;
        const AnsiString inside = text.substr(i + 1, close - i - 1);
        i = close + 1;
        const std::size_t comma = inside.find(',');
        if (comma == AnsiString::npos) continue;
        Integer x = 0;
        Integer y = 0;
        if (ParseSignedDecimal(inside.substr(0, comma), x) && ParseSignedDecimal(inside.substr(comma + 1), y)) {
            polygon.AppendInteger(static_cast<LongWord>(x));
            polygon.AppendInteger(static_cast<LongWord>(y));
        }
    }
}

// Reads the shape-property groups of RTF text: {\sp{\sn name}{\sv value}}.
// Other control words and groups are passed over; braces that do not match
// end the groups they can.
class TShapePropReader {
public:
    // Both arguments are held by reference and must outlive the reader.
    TShapePropReader(const AnsiString& text, TShapeProps& props) : text_(text), props_(props) {}

    void Run() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '{') {
                // A group starts as gkOther until a control word in it says otherwise, so text in
                // a group nested inside a name or value is not collected.
                groups_.push_back(gkOther);
            } else if (c == '}') {
                CloseGroup();
            } else if (c == '\\') {
                ControlWord();
            } else if (c != '\r' && c != '\n') {
                Text(c);
            }
        }
    }

private:
    // The kind belongs to the innermost open group: Text collects by it and CloseGroup acts on it.
    enum TGroupKind : Byte { gkOther, gkProperty, gkName, gkValue };

    void ControlWord() {
        if (pos_ >= text_.size()) return;
        const char first = text_[pos_];
        if (!IsLetter(first)) {
            // A control symbol: escaped characters stand for themselves.
            ++pos_;
            if (first == '\\' || first == '{' || first == '}') Text(first);
            return;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsLetter(text_[pos_])) ++pos_;
        const AnsiString word = text_.substr(start, pos_ - start);
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        // One space after a control word is its delimiter and not text: "\sn fFlipH" must give the
        // name "fFlipH" without a leading blank for the lookup to match.
        if (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (groups_.empty()) return;
        TGroupKind& kind = groups_.back();
        if (word == "sp") {
            kind = gkProperty;
            // The name is cleared at the start and the end of a property group, so a value without
            // a name of its own cannot be applied to the preceding property.
            name_.clear();
        } else if (word == "sn") {
            kind = gkName;
            name_.clear();
        } else if (word == "sv") {
            kind = gkValue;
            value_.clear();
        }
    }

    void Text(char c) {
        if (groups_.empty()) return;
        if (groups_.back() == gkName) name_ += c;
        else if (groups_.back() == gkValue) value_ += c;
    }

    void CloseGroup() {
        if (groups_.empty()) return;
        const TGroupKind kind = groups_.back();
        groups_.pop_back();
        // A value takes effect only when its group closes, using the name its sibling group left
        // in name_. A value group still open at the end of the text is therefore dropped.
        if (kind == gkValue) ApplyValue();
        else if (kind == gkProperty) name_.clear();
    }

    void ApplyValue() {
        // The flips are fields and not pairs in the list, so they are caught before the id lookup.
        const bool flipH = strcasecmp(name_.c_str(), "fFlipH") == 0;
        if (flipH || strcasecmp(name_.c_str(), "fFlipV") == 0) {
            Integer flag = 0;
            if (ParseSignedDecimal(value_, flag)) (flipH ? props_.FlipH : props_.FlipV) = flag != 0;
            return;
        }
        const int id = FindShapePropId(name_);
        if (id < 0 || id == spPib) return;
        if (id == spWrapPolygonVertices) {
            ParseVertices(value_, props_.Polygon);
            return;
        }
        Integer value = 0;
        if (ParseSignedDecimal(value_, value)) props_.SetProp(id, value);
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    const AnsiString& text_;
    TShapeProps& props_;
    std::size_t pos_ = 0;
    std::vector<TGroupKind> groups_;
    AnsiString name_;
    AnsiString value_;
};

}  // namespace

void qrv::InitNewShapeProps(TShapeProps& props) {
    TShapeProps fresh;
    // This must come first, since Assign overwrites every field set below.
    props.Assign(fresh);
    props.SetProp(spShapeType, PictureFrameShapeType);
    props.ScaleX = 100;
    props.ScaleY = 100;
    props.PositionRect = RECT{UndefinedAttr, UndefinedAttr, UndefinedAttr, UndefinedAttr};
}

Integer TShapeProps::GetProp(Integer id) const {
    for (std::size_t i = 0; i < items_.size(); i += 2)
        if (items_[i] == id) return items_[i + 1];
    return GetShapePropDefault(id);
}

// Tells a stored property from one that merely reads as its default, a difference GetProp does not
// show.
bool TShapeProps::HasProp(Integer id) const {
    for (std::size_t i = 0; i < items_.size(); i += 2)
        if (items_[i] == id) return true;
    return false;
}

void TShapeProps::SetProp(Integer id, Integer value) {
    // Storing a default means removing the pair; GetProp then still returns the same value. The
    // two exceptions are stored even at their default, so that HasProp can see they were set
    // explicitly. UndefinedAttr removes any property, these two included.
    if (value == GetShapePropDefault(id) && id != spLockAspectRatio && id != spLayoutInCell) value = UndefinedAttr;
    for (std::size_t i = items_.size(); i >= 2; i -= 2) {
        if (items_[i - 2] != id) continue;
        if (value == UndefinedAttr) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i - 2),
                                                 items_.begin() + static_cast<std::ptrdiff_t>(i));
        else items_[i - 1] = value;
        return;
    }
    if (value == UndefinedAttr) return;
    // Inserts before the first id that is not smaller: with ids 10 and 30 stored, 20 goes in at
    // index 2, between the two pairs.
    std::size_t at = 0;
    while (at < items_.size() && items_[at] < id) at += 2;
    const Integer pair[2] = {id, value};
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), pair, pair + 2);
}

void TShapeProps::RemoveProp(Integer id) {
    // Walking from the end keeps the indices still to be visited valid after an erase.
    for (std::size_t i = items_.size(); i >= 2; i -= 2)
        if (items_[i - 2] == id)
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i - 2),
                         items_.begin() + static_cast<std::ptrdiff_t>(i));
}

// The pairs are compared in list order. An empty polygon and a stored copy of the default one
// count as different, although GetWrapVertices returns the same vertices for both.
bool TShapeProps::SameAs(const TShapeProps& other) const {
    return Width == other.Width && Height == other.Height && ScaleX == other.ScaleX && ScaleY == other.ScaleY &&
           ZoomToFit == other.ZoomToFit && FitPercent == other.FitPercent && WrapType == other.WrapType &&
           WrapSide == other.WrapSide && Polygon.Size() == other.Polygon.Size() &&
           (Polygon.Size() == 0 ||
            std::memcmp(Polygon.Data(), other.Polygon.Data(), static_cast<std::size_t>(Polygon.Size())) == 0) &&
           ZOrder == other.ZOrder && PositionRect == other.PositionRect && FlipH == other.FlipH && FlipV == other.FlipV &&
           items_ == other.items_;
}

// A field added to the class must be copied here and compared in SameAs, as both name the fields
// one by one.
void TShapeProps::Assign(const TShapeProps& other) {
    if (&other == this) return;
    Width = other.Width;
    Height = other.Height;
    ScaleX = other.ScaleX;
    ScaleY = other.ScaleY;
    ZoomToFit = other.ZoomToFit;
    FitPercent = other.FitPercent;
    WrapType = other.WrapType;
    WrapSide = other.WrapSide;
    Polygon.Assign(other.Polygon);
    ZOrder = other.ZOrder;
    PositionRect = other.PositionRect;
    FlipH = other.FlipH;
    FlipV = other.FlipV;
    items_ = other.items_;
}

bool TShapeProps::HasWrapPolygon() const {
    // A vertex takes 8 bytes, so fewer than 24 means fewer than three vertices, which enclose no
    // area.
    if (Polygon.Size() < 24) return false;
    return !(Polygon.Size() == DefaultWrapPolygonSize &&
             std::memcmp(Polygon.Data(), DefaultWrapPolygon, DefaultWrapPolygonSize) == 0);
}

std::vector<POINT> TShapeProps::GetWrapVertices() const {
    const Integer* data = DefaultWrapPolygon;
    Integer count = DefaultWrapPolygonSize / 8;
    // One whole vertex is enough here, whereas HasWrapPolygon asks for three. Bytes left over
    // after the last whole vertex are ignored.
    if (Polygon.Size() >= 8) {
        data = reinterpret_cast<const Integer*>(Polygon.Data());
        count = Polygon.Size() / 8;
    }
    std::vector<POINT> vertices;
    vertices.reserve(static_cast<std::size_t>(count));
    for (Integer i = 0; i < count; ++i) vertices.push_back(POINT{data[2 * i], data[2 * i + 1]});
    return vertices;
}

void TShapeProps::SetWrapVertices(const std::vector<POINT>& vertices) {
    std::vector<Integer> data;
    data.reserve(2 * vertices.size());
    for (const POINT& v : vertices) {
        data.push_back(v.x);
        data.push_back(v.y);
    }
    Polygon.SetData(data.data(), static_cast<Integer>(data.size() * sizeof(Integer)));
}

// Converts the other properties when a shape changes between inline and floating. WrapType is read
// as the old type and not changed here, so the call has to come before the new type is stored. A
// change from one floating type to another does nothing.
void TShapeProps::SetFloating(TShape& shape, Integer newWrapType) {
    if ((WrapType == wtInline) == (newWrapType == wtInline)) return;
    // A drawing shape keeps its type, fill and line either way.
    const bool drawn = shape.IsDrawingShape();
    const auto drawing = [drawn](Integer id) {
        return drawn && (id == spShapeType || id == spFillColor || id == spFilled || id == spLineColor ||
                         id == spLineWidth || id == spLine);
    };
    if (newWrapType == wtInline) {
        for (std::size_t i = items_.size(); i >= 2; i -= 2) {
            const Integer id = items_[i - 2];
            if (id != spLockAspectRatio && IsNamedProp(id) && !drawing(id))
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i - 2),
                             items_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // The natural size stays the one stored with the shape: the scale
        // is taken so that the shape keeps its displayed size.
        if (Width > 0) ScaleX = MulDiv(PositionRect.right - PositionRect.left, 100, Width);
        // A rectangle 720 high over a natural height of 1440 gives 50 percent. A natural size of 0
        // leaves the scale alone, as there is nothing to divide by. The rectangle may be zeroed
        // only after both scales are taken.
        if (Height > 0) ScaleY = MulDiv(PositionRect.bottom - PositionRect.top, 100, Height);
        PositionRect = RECT{0, 0, 0, 0};
        return;
    }
    if (!drawn) {
        RemoveProp(spShapeType);
        // Inserting directly, not through SetProp, stores the pair whatever the default shape type
        // is.
        items_.insert(items_.begin(), {spShapeType, PictureFrameShapeType});
    }
    Integer scaleX = 0;
    Integer scaleY = 0;
    // While ZoomToFit is set this gives the fit percentage, so it must be read before the flag is
    // cleared at the end.
    shape.GetScalePercent(scaleX, scaleY);
    // The shape keeps its place in the text: its bottom stands on the
    // baseline of the character it replaces (a character not laid out
    // counts as standing at its paragraph's top-left corner).
    POINT baseline{0, 0};
    shape.GetAnchorBaseline(baseline);
    PositionRect.left = baseline.x;
    // With the baseline at 500, a height of 1000 and a scale of 50 percent, the top is 0 and the
    // bottom 500, on the baseline.
    PositionRect.top = baseline.y - Height * scaleY / 100;
    PositionRect.right = PositionRect.left + MulDiv(Width, scaleX, 100);
    PositionRect.bottom = PositionRect.top + MulDiv(Height, scaleY, 100);
    // A stored horizontal position wins. Otherwise paragraph alignment 1 becomes 2, 2 becomes 3,
    // and anything else, or no anchor paragraph, becomes 0, the absolute position.
    if (!HasProp(spPosH)) {
        const Integer alignment = shape.AnchorPar ? shape.AnchorPar->Format[psAlignment] : 0;
        SetProp(spPosH, alignment == 1 ? 2 : alignment == 2 ? 3 : 0);
    }
    // Unlike the horizontal position, these replace whatever was stored. Vertical position 0 is
    // absolute, so the rectangle's top computed above counts.
    SetProp(spPosV, 0);
    SetProp(spPosRelH, 2);
    SetProp(spPosRelV, 2);
    SetProp(spLayoutInCell, 1);
    // The rectangle now carries the size the fit gave.
    ZoomToFit = false;
}

// Writes the named pairs and the flips that are set; size, scales, polygon and position rectangle
// are not part of the text.
void TShapeProps::SaveToRtf(AnsiString& out) const {
    out.clear();
    for (std::size_t i = 0; i < items_.size(); i += 2) {
        const AnsiString name = GetShapePropName(items_[i]);
        if (name.empty()) continue;
        out += "{\\sp{\\sn " + name + "}{\\sv " + std::to_string(items_[i + 1]) + "}}";
    }
    if (FlipH) out += "{\\sp{\\sn fFlipH}{\\sv 1}}";
    if (FlipV) out += "{\\sp{\\sn fFlipV}{\\sv 1}}";
}

void TShapeProps::LoadFromRtf(const AnsiString& text) {
    // The reader changes only what the text names, so without this reset old properties would
    // survive and new vertices would be appended to the old polygon. Text with no property groups
    // leaves the set of a new shape.
    qrv::InitNewShapeProps(*this);
    TShapePropReader(text, *this).Run();
}
