// The desktop settings a wallpaper command records: REG_SZ values under
// HKEY_CURRENT_USER\Control Panel\desktop, computed here so they can be checked anywhere.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/cstring.h"

// The five placements of the wallpaper menu.
enum class WallpaperPlacement {
    kCentre,             // at 0, 0, not tiled
    kWhole,              // tiled from 0, 0
    kThisPosition,       // not tiled, at the window's client area
    kThisPositionWhole,  // tiled from the window's client area
    kCentreWhole,        // tiled from the point that centres the picture on the screen
};

struct WallpaperGeometry {
    long clientLeft = 0;  // the client area's top-left corner in screen coordinates
    long clientTop = 0;
    int screenWidth = 0;  // SM_CXSCREEN, SM_CYSCREEN
    int screenHeight = 0;
    uint32_t pictureWidth = 0;
    uint32_t pictureHeight = 0;
};

struct RegistryText {
    CString name;
    CString text;
};

// Where the wallpaper's tiling starts for a placement.
void WallpaperOrigin(WallpaperPlacement placement, const WallpaperGeometry& geometry, long long& x, long long& y);

// The values in the order they are written: TileWallpaper, WallpaperOriginX, WallpaperOriginY,
// WallpaperStyle.
std::vector<RegistryText> WallpaperValues(WallpaperPlacement placement, const WallpaperGeometry& geometry);

// What is written when the system refuses the file: origin and style back to "0"
// (TileWallpaper keeps what was written before).
std::vector<RegistryText> WallpaperResetValues();
