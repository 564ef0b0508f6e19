// The data rules of the Picture dialog.

#include "dialogs/pictures/PictureFormatModel.h"

#include <algorithm>
#include <cmath>

#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/Shape.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The frame an absolute position starts relative to: the column
// horizontally, the paragraph vertically.
constexpr Integer kAbsoluteFrame = 2;
// SetDistance's which and the Distance array of the summary both index this table, so its order
// has to stay left, top, right, bottom.
const Integer kDistanceIds[4] = {spWrapDistLeft, spWrapDistTop, spWrapDistRight, spWrapDistBottom};

// Takes a value into a merged one: the first value as it is, a different
// one after it as mixed.
void MergeInto(Integer& merged, Integer value, bool first) {
    // The first value needs the flag because merged starts out as the mixed marker itself. Merging
    // 100, 100, 200, 100 gives 100, 100, mixed, mixed: once mixed, a later plain value differs
    // from the marker and leaves it mixed.
    if (first) merged = value;
    else if (merged != value) merged = PictureValueMixed;
}

// Translates a copy's wrap mode into the dialog's box number. Two boxes share the mode without
// wrapping, so there the behind-document property decides; for the other modes that property is
// not looked at.
Integer WrapStyleOf(const TShapeProps& p) {
    switch (p.WrapType) {
        case wtInline: return wbInline;
        case wtSquare: return wbSquare;
        case wtTight: return wbTight;
        case wtThrough: return wbThrough;
        case wtTopBottom: return wbTopBottom;
        default: return p.GetProp(spBehindDocument) > 0 ? wbBehind : wbInFront;
    }
}

// The caller does the division in floating point and this only rounds the result to the nearest
// integer, halves away from zero: 2.5 becomes 3.
Integer RoundDiv(double value) { return static_cast<Integer>(std::lround(value)); }

}  // namespace

// Keeps references to both vectors, which must stay parallel: index i means the same picture in
// each. The ratios are taken here, before any edit, so a picture that is already locked keeps the
// shape it was opened with.
TPictureFormatModel::TPictureFormatModel(const std::vector<TShape*>& shapes,
                                         std::vector<std::unique_ptr<TShapeProps>>& props)
    : shapes_(shapes), props_(props) {
    ComputeAspects();
}

// Asks the copy, not the shape, so the answer changes as soon as SetWrapStyle has stored a new
// mode.
bool TPictureFormatModel::Floating(std::size_t i) const { return props_[i]->WrapType != wtInline; }

RECT TPictureFormatModel::FrameOf(std::size_t i) const {
    const TShapeProps& p = *props_[i];
    const RECT& r = p.PositionRect;
    // One undefined side is enough to treat the whole rectangle as not set.
    if (r.left != UndefinedAttr && r.right != UndefinedAttr && r.top != UndefinedAttr && r.bottom != UndefinedAttr)
        return r;
    // The fallback frame stands at 0, 0 with the scaled natural size. A scale of zero or less
    // counts as 100: a 2000 by 1000 picture with scales 50 and 0 gets a 1000 by 1000 frame.
    const Integer sx = p.ScaleX > 0 ? p.ScaleX : 100;
    const Integer sy = p.ScaleY > 0 ? p.ScaleY : 100;
    return RECT{0, 0, MulDiv(p.Width, sx, 100), MulDiv(p.Height, sy, 100)};
}

// Stores the fallback before handing out the reference, so a setter that changes one side finds
// the other three defined. The reference points into the copy itself.
RECT& TPictureFormatModel::Frame(std::size_t i) {
    props_[i]->PositionRect = FrameOf(i);
    return props_[i]->PositionRect;
}

// Takes each picture's current width to height ratio, the one FollowWidth and FollowHeight
// restore. The size edits do not call this; otherwise the new width would already be part of the
// ratio and the height would never follow.
void TPictureFormatModel::ComputeAspects() {
    aspect_.assign(props_.size(), 1.0);
    for (std::size_t i = 0; i < props_.size(); ++i) {
        const TShapeProps& p = *props_[i];
        double w = 0, h = 0;
        if (Floating(i)) {
            const RECT f = FrameOf(i);
            w = f.right - f.left;
            h = f.bottom - f.top;
        } else {
            // Left undivided by 100, as the factor cancels in the ratio: 3000 by 2000 at 50% and
            // 100% gives 150000 / 200000 = 0.75.
            w = static_cast<double>(p.Width) * p.ScaleX;
            h = static_cast<double>(p.Height) * p.ScaleY;
        }
        // A picture without a usable size keeps the ratio 1.0, so the divisions by aspect_ never
        // meet a zero.
        if (w > 0 && h > 0) aspect_[i] = w / h;
    }
}

bool TPictureFormatModel::Locked(std::size_t i) const { return props_[i]->GetProp(spLockAspectRatio) > 0; }

// Merges every copy field by field and changes none of them. With no pictures the fields keep
// their initial mixed marker.
TPictureSummary TPictureFormatModel::Summary() const {
    TPictureSummary s;
    for (std::size_t i = 0; i < props_.size(); ++i) {
        const TShapeProps& p = *props_[i];
        const bool first = i == 0;
        MergeInto(s.WrapStyle, WrapStyleOf(p), first);
        MergeInto(s.WrapSide, p.WrapSide, first);
        // The properties hold EMU while the summary holds twips; the integer division drops a
        // remainder smaller than a twip.
        for (int k = 0; k < 4; ++k) MergeInto(s.Distance[k], p.GetProp(kDistanceIds[k]) / EmuPerTwip, first);
        MergeInto(s.PosH, p.GetProp(spPosH), first);
        MergeInto(s.PosRelH, p.GetProp(spPosRelH), first);
        MergeInto(s.PosV, p.GetProp(spPosV), first);
        MergeInto(s.PosRelV, p.GetProp(spPosRelV), first);
        Integer width = 0, height = 0, sx = p.ScaleX, sy = p.ScaleY;
        if (Floating(i)) {
            const RECT f = FrameOf(i);
            MergeInto(s.Left, f.left, first);
            MergeInto(s.Top, f.top, first);
            width = f.right - f.left;
            height = f.bottom - f.top;
            // For a floating picture the frame rules the displayed size, so the percent is worked
            // out from it and the stored scale is ignored: a 1500 twip frame for a natural width
            // of 3000 shows 50. A natural size of zero shows 100 instead of dividing by it.
            sx = p.Width > 0 ? MulDiv(width, 100, p.Width) : 100;
            sy = p.Height > 0 ? MulDiv(height, 100, p.Height) : 100;
        } else {
            // An inline picture has no position of its own and counts as standing at 0, 0.
            // InlineCount tells the dialog that positions do not apply.
            MergeInto(s.Left, 0, first);
            MergeInto(s.Top, 0, first);
            width = MulDiv(p.Width, sx, 100);
            height = MulDiv(p.Height, sy, 100);
            ++s.InlineCount;
        }
        MergeInto(s.Width, width, first);
        MergeInto(s.Height, height, first);
        MergeInto(s.ScaleX, sx, first);
        MergeInto(s.ScaleY, sy, first);
        MergeInto(s.LockAspect, Locked(i) ? 1 : 0, first);
        MergeInto(s.ZoomToFit, p.ZoomToFit ? 1 : 0, first);
    }
    return s;
}

// The limit comes from the largest picture because one edit serves them all. MaxScale / 100 is the
// whole factor 10, so a natural width of 3000 twips allows 30000; without pictures the result is
// 0.
Integer TPictureFormatModel::MaxWidth() const {
    Integer most = 0;
    for (const auto& p : props_) most = std::max(most, p->Width * (MaxScale / 100));
    return most;
}

Integer TPictureFormatModel::MaxHeight() const {
    Integer most = 0;
    for (const auto& p : props_) most = std::max(most, p->Height * (MaxScale / 100));
    return most;
}

void TPictureFormatModel::SetWrapStyle(Integer box) {
    if (box < 0 || box >= WrapStyleCount) return;
    // Indexed by box number. The last two boxes share wtNone, which is why WrapStyleOf needs a
    // property to tell them apart.
    static constexpr Integer modes[WrapStyleCount] = {wtInline, wtSquare, wtTight, wtThrough,
                                                      wtTopBottom, wtNone, wtNone};
    const Integer mode = modes[box];
    for (std::size_t i = 0; i < props_.size(); ++i) {
        TShapeProps& p = *props_[i];
        TShape& shape = *shapes_[i];
        // Tight and through wrapping follow an outline, so one is traced from the graphic when the
        // copy has none. An outline already there is kept.
        if ((mode == wtTight || mode == wtThrough) && !p.HasWrapPolygon() && shape.Graphic)
            shape.Graphic->TraceWrapPolygon(p.Polygon);
        if (box == wbTight || box == wbThrough || box == wbBehind) p.SetProp(spBehindDocument, 1);
        else p.RemoveProp(spBehindDocument);
        // Runs while the copy still holds its previous WrapType; the assignment comes after it, so
        // swapping the two lines would hide the old mode from the call.
        p.SetFloating(shape, mode);
        p.WrapType = mode;
    }
    // A picture that turned inline or floating now takes its size from the scales or from the
    // frame instead, so the ratios are measured again.
    ComputeAspects();
}

void TPictureFormatModel::SetWrapSide(Integer side) {
    for (std::size_t i = 0; i < props_.size(); ++i)
        if (Floating(i)) props_[i]->WrapSide = side;
}

void TPictureFormatModel::SetDistance(int which, Integer twips) {
    if (which < 0 || which > 3) return;
    for (std::size_t i = 0; i < props_.size(); ++i)
        if (Floating(i)) props_[i]->SetProp(kDistanceIds[which], twips * EmuPerTwip);
}

void TPictureFormatModel::SetAlignH(Integer posh) {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        if (!Floating(i)) continue;
        TShapeProps& p = *props_[i];
        // Coming from a position that is not aligned, the frame starts over at 0, the margin;
        // switching between alignments keeps the chosen frame. The test has to read the old
        // spPosH, so it stands before the line that overwrites it.
        if (p.GetProp(spPosH) < 1 || p.GetProp(spPosH) > 3) p.SetProp(spPosRelH, 0);
        p.SetProp(spPosH, posh);
    }
}

void TPictureFormatModel::SetAlignV(Integer posv) {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        if (!Floating(i)) continue;
        TShapeProps& p = *props_[i];
        // As in SetAlignH. Vertically this also drops the paragraph frame of an absolute position,
        // which the dialog does not offer for aligned ones.
        if (p.GetProp(spPosV) < 1 || p.GetProp(spPosV) > 3) p.SetProp(spPosRelV, 0);
        p.SetProp(spPosV, posv);
    }
}

// The frame is written first because KeepPlace converts the page position by the properties in the
// copy. An aligned picture gets no new rectangle, as its place follows from the alignment.
void TPictureFormatModel::SetRelH(Integer frame) {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        if (!Floating(i)) continue;
        props_[i]->SetProp(spPosRelH, frame);
        if (props_[i]->GetProp(spPosH) == 0) KeepPlace(i, true);
    }
}

void TPictureFormatModel::SetRelV(Integer frame) {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        if (!Floating(i)) continue;
        props_[i]->SetProp(spPosRelV, frame);
        if (props_[i]->GetProp(spPosV) == 0) KeepPlace(i, false);
    }
}

// Both properties must be in the copy before KeepPlace runs, or the offset would be measured from
// the former frame.
void TPictureFormatModel::SetAbsoluteH() {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        if (!Floating(i)) continue;
        props_[i]->SetProp(spPosH, 0);
        props_[i]->SetProp(spPosRelH, kAbsoluteFrame);
        KeepPlace(i, true);
    }
}

void TPictureFormatModel::SetAbsoluteV() {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        if (!Floating(i)) continue;
        props_[i]->SetProp(spPosV, 0);
        props_[i]->SetProp(spPosRelV, kAbsoluteFrame);
        KeepPlace(i, false);
    }
}

void TPictureFormatModel::KeepPlace(std::size_t i, bool horizontal) {
    const TShape& shape = *shapes_[i];
    const RECT& page = shape.PageRect;
    // Without a page width or a laid-out rectangle there is no place to convert, so the frame
    // stays as it is.
    if (shape.Frame.PageWidth <= 0 || page.right <= page.left) return;
    RECT relative{};
    shape.PageToRelativeRect(shape.Frame, page, relative, *props_[i]);
    RECT& f = Frame(i);
    if (horizontal) {
        // The far side is set first, while f.left still holds the old value. A frame from 100 to
        // 600 moved to 300 becomes 300 to 800; in the other order the width would change.
        f.right = relative.left + (f.right - f.left);
        f.left = relative.left;
    } else {
        f.bottom = relative.top + (f.bottom - f.top);
        f.top = relative.top;
    }
}

void TPictureFormatModel::SetLeft(Integer twips) {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        if (!Floating(i)) continue;
        RECT& f = Frame(i);
        // Moves the frame without resizing it: the right side is worked out from the old left one
        // before that is replaced.
        f.right = twips + (f.right - f.left);
        f.left = twips;
    }
}

void TPictureFormatModel::SetTop(Integer twips) {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        if (!Floating(i)) continue;
        RECT& f = Frame(i);
        f.bottom = twips + (f.bottom - f.top);
        f.top = twips;
    }
}

// With the aspect locked, the height follows a new width.
void TPictureFormatModel::FollowWidth(std::size_t i) {
    if (!Locked(i)) return;
    TShapeProps& p = *props_[i];
    // A floating picture's height is set through the bottom side: a frame 3000 wide with ratio 1.5
    // gets a height of 2000.
    if (Floating(i)) {
        RECT& f = Frame(i);
        f.bottom = f.top + RoundDiv((f.right - f.left) / aspect_[i]);
    } else if (p.Height > 0) {
        // Solves the ratio for the vertical percent: 3000 by 2000 with ratio 1.5 and ScaleX 50
        // gives 150000 / 3000 = 50. Below 5 the floor wins, and the ratio is then no longer exact.
        p.ScaleY = std::max(MinScale, RoundDiv(static_cast<double>(p.Width) * p.ScaleX / (p.Height * aspect_[i])));
    }
}

// The counterpart of FollowWidth: the height stands and the width is multiplied out from it,
// through the right side of the frame or through ScaleX.
void TPictureFormatModel::FollowHeight(std::size_t i) {
    if (!Locked(i)) return;
    TShapeProps& p = *props_[i];
    if (Floating(i)) {
        RECT& f = Frame(i);
        f.right = f.left + RoundDiv((f.bottom - f.top) * aspect_[i]);
    } else if (p.Width > 0) {
        p.ScaleX = std::max(MinScale, RoundDiv(static_cast<double>(p.Height) * p.ScaleY * aspect_[i] / p.Width));
    }
}

void TPictureFormatModel::SetWidth(Integer twips) {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        TShapeProps& p = *props_[i];
        if (Floating(i)) {
            RECT& f = Frame(i);
            f.right = f.left + twips;
        } else if (p.Width > 0) {
            // An inline picture stores only whole percents, so the size is approximate: 1510 twips
            // of a natural 3000 becomes 50%, which displays as 1500.
            p.ScaleX = std::max(MinScale, MulDiv(twips, 100, p.Width));
        }
        FollowWidth(i);
    }
}

void TPictureFormatModel::SetHeight(Integer twips) {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        TShapeProps& p = *props_[i];
        if (Floating(i)) {
            RECT& f = Frame(i);
            f.bottom = f.top + twips;
        } else if (p.Height > 0) {
            p.ScaleY = std::max(MinScale, MulDiv(twips, 100, p.Height));
        }
        FollowHeight(i);
    }
}

void TPictureFormatModel::SetScaleX(Integer percent) {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        TShapeProps& p = *props_[i];
        if (Floating(i)) {
            RECT& f = Frame(i);
            // A floating picture takes its size from the frame, so the percent is turned into a
            // width there and ScaleX stays untouched: 50% of 3000 puts the right side 1500 from
            // the left.
            f.right = f.left + MulDiv(percent, p.Width, 100);
        } else {
            p.ScaleX = percent;
        }
        FollowWidth(i);
    }
}

void TPictureFormatModel::SetScaleY(Integer percent) {
    for (std::size_t i = 0; i < props_.size(); ++i) {
        TShapeProps& p = *props_[i];
        if (Floating(i)) {
            RECT& f = Frame(i);
            f.bottom = f.top + MulDiv(percent, p.Height, 100);
        } else {
            p.ScaleY = percent;
        }
        FollowHeight(i);
    }
}

void TPictureFormatModel::SetLockAspect(bool lock) {
    for (const auto& p : props_) p->SetProp(spLockAspectRatio, lock ? 1 : 0);
    // Locking keeps the shape the picture has now. One stretched to 2:1 while unlocked stays 2:1
    // from here on, not the ratio measured earlier.
    ComputeAspects();
}

// Applies to inline pictures only; the dialog enables the box when there is at least one.
void TPictureFormatModel::SetZoomToFit(bool zoom) {
    for (std::size_t i = 0; i < props_.size(); ++i)
        if (!Floating(i)) props_[i]->ZoomToFit = zoom;
}
