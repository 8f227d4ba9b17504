/*
 * Compares the name and text pairs returned for each wallpaper placement with a table of expected
 * texts, using one fixed window position and screen size for every row. A second test covers
 * negative client coordinates and the shorter list that resets the origin and style. Values are
 * read by index, so their order is checked too.
 */
#include <gtest/gtest.h>

#include "export/wallpaper_values.h"

namespace {

struct PlacementCase {
    WallpaperPlacement placement;
    uint32_t width, height;
    const wchar_t* tile;
    // For kCentreWhole the origin is half of screen minus picture: (1024 - 640) / 2 = 192. A
    // larger picture gives a negative origin, (1024 - 1100) / 2 = -38, and an odd difference drops
    // its half, (768 - 771) / 2 = -1, not -2.
    const wchar_t* x;
    const wchar_t* y;
};

// Window client area at (1030, 5) on a 1024 x 768 screen.
const PlacementCase kPlacements[] = {
    {WallpaperPlacement::kCentre, 640, 480, L"0", L"0", L"0"},
    {WallpaperPlacement::kWhole, 640, 480, L"1", L"0", L"0"},
    {WallpaperPlacement::kThisPosition, 640, 480, L"0", L"1030", L"5"},
    {WallpaperPlacement::kThisPositionWhole, 640, 480, L"1", L"1030", L"5"},
    {WallpaperPlacement::kCentreWhole, 640, 480, L"1", L"192", L"144"},
    {WallpaperPlacement::kCentreWhole, 1100, 900, L"1", L"-38", L"-66"},
    {WallpaperPlacement::kCentreWhole, 1025, 771, L"1", L"0", L"-1"},  // truncated toward zero
};

TEST(WallpaperValues, NamesAndTextsInWritingOrder) {
    for (const PlacementCase& c : kPlacements) {
        WallpaperGeometry g;
        g.clientLeft = 1030;
        g.clientTop = 5;
        g.screenWidth = 1024;
        g.screenHeight = 768;
        g.pictureWidth = c.width;
        g.pictureHeight = c.height;
        std::vector<RegistryText> values = WallpaperValues(c.placement, g);
        // Asserted, not expected, because the indexing below needs all four entries.
        ASSERT_EQ(values.size(), 4u);
        SCOPED_TRACE(static_cast<int>(c.placement));
        EXPECT_EQ(values[0].name, L"TileWallpaper");
        EXPECT_EQ(values[0].text, c.tile);
        EXPECT_EQ(values[1].name, L"WallpaperOriginX");
        EXPECT_EQ(values[1].text, c.x);
        EXPECT_EQ(values[2].name, L"WallpaperOriginY");
        EXPECT_EQ(values[2].text, c.y);
        EXPECT_EQ(values[3].name, L"WallpaperStyle");
        EXPECT_EQ(values[3].text, L"0");
    }
}

TEST(WallpaperValues, NegativeClientPositionAndReset) {
    WallpaperGeometry g;
    g.clientLeft = -1234567;
    g.clientTop = -8;
    std::vector<RegistryText> values = WallpaperValues(WallpaperPlacement::kThisPositionWhole, g);
    EXPECT_EQ(values[1].text, L"-1234567");  // no separators
    EXPECT_EQ(values[2].text, L"-8");

    std::vector<RegistryText> reset = WallpaperResetValues();
    // TileWallpaper is not among the three, so a reset leaves the tile setting alone.
    ASSERT_EQ(reset.size(), 3u);
    EXPECT_EQ(reset[0].name, L"WallpaperOriginX");
    EXPECT_EQ(reset[1].name, L"WallpaperOriginY");
    EXPECT_EQ(reset[2].name, L"WallpaperStyle");
    for (const RegistryText& value : reset) EXPECT_EQ(value.text, L"0");
}

}  // namespace
