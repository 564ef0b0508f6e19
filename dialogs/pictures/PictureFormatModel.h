#pragma once
// The data rules of the Picture dialog: one or several pictures edited at
// once through copies of their properties. The summary merges the copies
// (a value that differs between them is Mixed); each change applies to
// every copy in turn: the wrapping style (a picture becomes inline or
// floating by it), the wrap side and the distances from the text, the
// horizontal and vertical position (aligned or absolute, relative to a
// frame), the size in twips or in percent of the natural size with the
// aspect ratio kept while it is locked, and zooming to fit the page.

#include <memory>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "document/model/shapes/ShapeProps.h"
#include "platform/rtl/SysTypes.h"

class TShape;

// A value that differs between the pictures.
constexpr Integer PictureValueMixed = UndefinedAttr;

// The wrapping-style boxes of the dialog, in their order.
enum : Integer {
    wbInline = 0,
    wbSquare = 1,
    wbTight = 2,
    wbThrough = 3,
    wbTopBottom = 4,
    wbBehind = 5,
    wbInFront = 6,
    WrapStyleCount = 7,
};

struct TPictureSummary {
    Integer WrapStyle = PictureValueMixed;
    Integer WrapSide = PictureValueMixed;
    // Left, top, right, bottom distances from the text, twips.
    Integer Distance[4] = {PictureValueMixed, PictureValueMixed, PictureValueMixed, PictureValueMixed};
    Integer PosH = PictureValueMixed, PosRelH = PictureValueMixed, Left = PictureValueMixed;
    Integer PosV = PictureValueMixed, PosRelV = PictureValueMixed, Top = PictureValueMixed;
    // The displayed size, twips, and its percents of the natural size.
    Integer Width = PictureValueMixed, Height = PictureValueMixed;
    Integer ScaleX = PictureValueMixed, ScaleY = PictureValueMixed;
    Integer LockAspect = PictureValueMixed;
    Integer ZoomToFit = PictureValueMixed;
    Integer InlineCount = 0;
};

class TPictureFormatModel {
public:
    static constexpr Integer MinScale = 5;
    static constexpr Integer MaxScale = 1000;
    // The distance limit, twips (22 inches).
    static constexpr Integer MaxDistance = 31680;

    // The pictures and the parallel copies of their properties (observed,
    // both outlive the model).
    TPictureFormatModel(const std::vector<TShape*>& shapes, std::vector<std::unique_ptr<TShapeProps>>& props);

    TPictureSummary Summary() const;
    // The largest 1000% of a picture's natural width and height: the size
    // edits' limits.
    Integer MaxWidth() const;
    Integer MaxHeight() const;

    void SetWrapStyle(Integer box);
    void SetWrapSide(Integer side);
    // which: 0 left, 1 top, 2 right, 3 bottom.
    void SetDistance(int which, Integer twips);
    // Aligned positions: posh (posv) 1 to 3 relative to a frame.
    void SetAlignH(Integer posh);
    void SetAlignV(Integer posv);
    void SetRelH(Integer frame);
    void SetRelV(Integer frame);
    // Absolute positions, relative to the column (the paragraph) from then
    // on; the picture keeps its place on the page, and does so again when
    // another frame is chosen for it (SetRelH, SetRelV); the edge moves the
    // frame.
    void SetAbsoluteH();
    void SetAbsoluteV();
    void SetLeft(Integer twips);
    void SetTop(Integer twips);
    void SetWidth(Integer twips);
    void SetHeight(Integer twips);
    void SetScaleX(Integer percent);
    void SetScaleY(Integer percent);
    void SetLockAspect(bool lock);
    void SetZoomToFit(bool zoom);

private:
    bool Floating(std::size_t i) const;
    // The floating copy's frame, made from the natural size and the scales
    // when it is not set (and stored so by Frame).
    RECT FrameOf(std::size_t i) const;
    RECT& Frame(std::size_t i);
    // Moves the copy's frame along one direction so that, relative to the
    // frame its position names, the picture stands where the layout put it
    // on the page. A picture not laid out yet (or in a table cell) keeps
    // its frame.
    void KeepPlace(std::size_t i, bool horizontal);
    void ComputeAspects();
    bool Locked(std::size_t i) const;
    void FollowWidth(std::size_t i);
    void FollowHeight(std::size_t i);

    const std::vector<TShape*>& shapes_;
    std::vector<std::unique_ptr<TShapeProps>>& props_;
    std::vector<double> aspect_;
};
