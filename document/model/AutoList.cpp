/*
 * Copies, compares and classifies list definitions. The single-level flag decides which levels
 * take part: when it is set, comparison, bullet tests and picture copying stop after level 0. The
 * bullet queries read their level through UsedLevel, so an index outside 0..8 falls back to level
 * 0 and never reads past the array.
 */
#include "document/model/AutoList.h"

#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"

bool SamePictureBullet(const TShape* a, const TShape* b) {
    // Shapes cannot be compared by their picture yet; the same shape is the
    // same picture.
    return a == b;
}

void TAutoList::Assign(const TAutoList& src) {
    SingleLevel = src.SingleLevel;
    for (int i = 0; i < ListLevelCount; ++i) Levels[i] = src.Levels[i];
}

void TAutoList::AssignForDoc(const TAutoList& src, TDoc& doc) {
    Assign(src);
    for (int i = 0; i < (SingleLevel ? 1 : ListLevelCount); ++i) {
        TShape* picture = Levels[i].PictureBullet;
        // Assign copied the bare pointer, so a picture of another document is still shared here
        // until its copy replaces it.
        if (picture && picture->Doc != &doc) Levels[i].PictureBullet = doc.CopyShape(*picture);
    }
}

const TListLevel& TAutoList::UsedLevel(Integer level) const {
    if (SingleLevel || level < 0 || level >= ListLevelCount) return Levels[0];
    return Levels[level];
}

bool TAutoList::SameAs(const TAutoList& other, Cardinal flags) const {
    if (SingleLevel != other.SingleLevel) return false;
    // Starts at index 0 for a single-level list, so its other levels may differ, and at 8 for a
    // multi-level one.
    for (int i = SingleLevel ? 0 : ListLevelCount - 1; i >= 0; --i) {
        const TListLevel& a = Levels[i];
        const TListLevel& b = other.Levels[i];
        if (a.NumberFormat != b.NumberFormat) return false;
        if (flags & lcOnlyNumberFormats) continue;
        if (!(flags & lcIgnoreStarts) && a.Start != b.Start) return false;
        if (!(a.CharFormat == b.CharFormat) || !(a.ParFormat == b.ParFormat)) return false;
        if (a.Alignment != b.Alignment || a.LevelText != b.LevelText || a.Follower != b.Follower ||
            a.NoRestart != b.NoRestart || a.LegalNumbering != b.LegalNumbering) {
            return false;
        }
        if (!SamePictureBullet(a.PictureBullet, b.PictureBullet)) return false;
    }
    return true;
}

Integer TAutoList::GetListKind() const {
    if (!SingleLevel) return 2;
    return IsLevelBullet(0) ? 0 : 1;
}

bool TAutoList::IsLevelBullet(Integer level) const {
    const Integer format = UsedLevel(level).NumberFormat;
    // 255 lies above the bullet threshold and needs its own test: 23 is a bullet, 22 and 255 are
    // not.
    return format >= lnfFirstBullet && format != lnfNoNumber;
}

bool TAutoList::IsAllBullets() const {
    for (int i = 0; i < (SingleLevel ? 1 : ListLevelCount); ++i) {
        if (IsLevelNumbered(i)) return false;
    }
    return true;
}
