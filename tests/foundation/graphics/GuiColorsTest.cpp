// The interface's text colours moved away from the face they stand on.

#include <gtest/gtest.h>

#include "foundation/graphics/GuiColors.h"

namespace {

// One step is worked out for the whole colour, smaller the further base and face lie apart, and
// applied to all three channels: a distance of 0 gives 25, 45 gives 21 and 119 gives 13. The base
// moves up if it is as light as the face or lighter, otherwise down, and each channel is clamped
// to the range 0 to 255.
TEST(ShiftedFromFace, MovesEveryChannelAwayFromTheFaceByTheirNearness) {
    struct TCase {
        const char* Name;
        COLORREF Base, Face, Shifted;
    } cases[] = {
        // Far apart: the step is small (black on white stays black).
        {"black on the light face", RGB(0, 0, 0), RGB(229, 229, 229), RGB(0, 0, 0)},
        {"grey on the light face goes darker", RGB(184, 184, 184), RGB(229, 229, 229), RGB(163, 163, 163)},
        {"light text on a dark face goes lighter", RGB(240, 240, 240), RGB(121, 121, 121), RGB(253, 253, 253)},
        {"grey on a dark face goes lighter", RGB(160, 160, 160), RGB(121, 121, 121), RGB(181, 181, 181)},
        {"the same colour: the largest step up", RGB(100, 100, 100), RGB(100, 100, 100), RGB(125, 125, 125)},
        {"a step up is clamped at 255", RGB(250, 10, 10), RGB(0, 0, 0), RGB(255, 26, 26)},
        {"a step down is clamped at 0", RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 247)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // For blue on white the step is 8 down: blue goes from 255 to 247 although it equals the
        // face's blue, and red and green stay at 0.
        EXPECT_EQ(ShiftedFromFace(c.Base, c.Face), c.Shifted);
    }
}

TEST(GuiColorTable, HasALightAndADarkForm) {
    const TGuiColors light = GuiColorTable(false), dark = GuiColorTable(true);
    EXPECT_FALSE(light.Dark);
    EXPECT_TRUE(dark.Dark);
    struct TCase {
        const char* Name;
        COLORREF TGuiColors::*Entry;
        COLORREF Light, Dark;
    } cases[] = {
        {"text", &TGuiColors::Text, RGB(0, 0, 0), RGB(240, 240, 240)},
        {"disabled text", &TGuiColors::DisabledText, RGB(128, 128, 128), RGB(192, 192, 192)},
        {"selected text", &TGuiColors::SelectedText, RGB(255, 255, 255), RGB(0, 0, 0)},
        {"selection", &TGuiColors::Selection, RGB(42, 144, 255), RGB(200, 223, 247)},
        {"link", &TGuiColors::Link, RGB(0, 0, 255), RGB(160, 192, 255)},
        {"hot link", &TGuiColors::HotLink, RGB(255, 0, 0), RGB(255, 208, 208)},
        {"pressed", &TGuiColors::Pressed, RGB(128, 128, 128), RGB(192, 192, 192)},
        {"edge", &TGuiColors::Edge, RGB(128, 128, 128), RGB(192, 192, 192)},
        {"alert", &TGuiColors::Alert, RGB(255, 0, 0), RGB(255, 128, 128)},
        {"warning text", &TGuiColors::WarningText, RGB(224, 0, 0), RGB(255, 176, 176)},
        {"hot frame", &TGuiColors::HotFrame, RGB(128, 128, 255), RGB(208, 208, 255)},
    };
    // Each row names its entry by a pointer to member, so one loop reads the same field from both
    // tables. An entry without a row here goes unchecked. Selected text is black in the dark form,
    // where the selection behind it is light.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(light.*c.Entry, c.Light);
        EXPECT_EQ(dark.*c.Entry, c.Dark);
    }
}

}  // namespace
