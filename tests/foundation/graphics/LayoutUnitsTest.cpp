/*
 * Checks the conversions between pixels and layout units. Without a document, or with one that is
 * not in ZoomedMeasuring, a pixel is 16 units and the zoom fields have no effect; in
 * ZoomedMeasuring the horizontal functions scale by ZoomPercent and the vertical ones by
 * LayoutZoom.
 */
#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "document/model/LayoutUnits.h"

TEST(LayoutUnits, SixteenthsWithoutScaling) {
    struct Case {
        Integer pixels, units;
    };
    // Negative values mirror around half a pixel: -1 pixel is -31
    // sixteenths, and -16 sixteenths still round to 0.
    // An unbounded width (the largest value) stays the largest value.
    const Case to[] = {{0, 0}, {1, 16}, {5, 80}, {-1, -31}, {-2, -47}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : to) EXPECT_EQ(ToLayoutUnitsX(c.pixels, nullptr), c.units) << c.pixels;
    const Case from[] = {{0, 0}, {1, 8}, {0, 7}, {2, 24}, {1, 23}, {-1, -31}, {0, -16}, {-1, -23}, {0, -8}, {-2, -47}};
    for (const Case& c : from) {
        EXPECT_EQ(FromLayoutUnitsX(c.units, nullptr), c.pixels) << c.units;
        EXPECT_EQ(FromLayoutUnitsY(c.units, nullptr), c.pixels) << c.units;
        EXPECT_EQ(SixteenthsToPixels(c.units), c.pixels) << c.units;
    }
    // A plain -16 for -1 pixel would come back as 0, so negative values need the further offset of
    // 15 units to survive the round trip.
    for (Integer v = -40; v <= 40; ++v) {
        EXPECT_EQ(FromLayoutUnitsX(ToLayoutUnitsX(v, nullptr), nullptr), v);
        EXPECT_EQ(ToLayoutUnitsY(v, nullptr), ToLayoutUnitsX(v, nullptr));
    }
}

TEST(LayoutUnits, DocumentScalesOnlyWhileMeasuringZoomed) {
    TDoc doc(true);
    doc.ZoomPercent = 200;
    doc.LayoutZoom = 150;
    EXPECT_EQ(ToLayoutUnitsX(3, &doc), 48);
    EXPECT_EQ(FromLayoutUnitsY(24, &doc), 2);

    doc.ZoomedMeasuring = true;
    struct Case {
        Integer v, toX, fromX, toY, fromY;
    };
    const Case cases[] = {
        // 3 x 200 % = 6; 3 / 2 = 1.5 rounds up; 3 x 150 % = 4.5 rounds up;
        // 3 / 1.5 = 2.
        {3, 6, 2, 5, 2},
        {4, 8, 2, 6, 3},
        {1, 2, 1, 2, 1},
        {0, 0, 0, 0, 0},
        {-1, -3, 0, -2, 0},
        {-3, -7, -1, -5, -2},
    };
    // Negative values are not mirrored: -3 at 200 % gives -7, one below -6, while -3 / 2 = -1.5
    // comes back as -1.
    for (const Case& c : cases) {
        EXPECT_EQ(ToLayoutUnitsX(c.v, &doc), c.toX) << c.v;
        EXPECT_EQ(FromLayoutUnitsX(c.v, &doc), c.fromX) << c.v;
        EXPECT_EQ(ToLayoutUnitsY(c.v, &doc), c.toY) << c.v;
        EXPECT_EQ(FromLayoutUnitsY(c.v, &doc), c.fromY) << c.v;
    }
}

TEST(LayoutUnits, ScaleOfZeroConvertsUnscaled) {
    TDoc doc(true);
    doc.ZoomedMeasuring = true;
    // A zoom of 0 cannot be divided by, so 16 units per pixel apply: 24 units are 1.5 pixels,
    // rounded to 2.
    doc.LayoutZoom = 0;
    EXPECT_EQ(FromLayoutUnitsY(24, &doc), 2);
    EXPECT_EQ(ToLayoutUnitsY(2, &doc), 32);
}
