/*
 * Works out the desktop settings for a wallpaper placement as pairs of name and text, and leaves
 * storing them to the caller. WallpaperValues takes the origin from WallpaperOrigin and turns it
 * into text with DecimalText.
 */
#include "export/wallpaper_values.h"

#include <string>

namespace {

// Signed decimal without separators; built by hand so every C runtime gives the same text.
CString DecimalText(long long value) {
    // Negated as unsigned, because the lowest long long has no positive counterpart and negating
    // it signed would overflow.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    std::u16string digits;
    // The body runs once even for 0, which gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits.insert(digits.begin(), u'-');
    return CString(digits);
}

bool IsTiled(WallpaperPlacement placement) {
    return placement == WallpaperPlacement::kWhole || placement == WallpaperPlacement::kThisPositionWhole ||
           placement == WallpaperPlacement::kCentreWhole;
}

}  // namespace

void WallpaperOrigin(WallpaperPlacement placement, const WallpaperGeometry& g, long long& x, long long& y) {
    switch (placement) {
        case WallpaperPlacement::kThisPosition:
        case WallpaperPlacement::kThisPositionWhole:
            x = g.clientLeft;
            y = g.clientTop;
            return;
        case WallpaperPlacement::kCentreWhole:
            // Signed division truncating toward zero: negative for a picture larger than the screen.
            x = (static_cast<long long>(g.screenWidth) - g.pictureWidth) / 2;
            // Screen height 768 and picture height 1000 give -232 / 2 = -116; a difference of -3
            // gives -1.
            y = (static_cast<long long>(g.screenHeight) - g.pictureHeight) / 2;
            return;
        // Plain centring needs no origin: untiled and with WallpaperStyle 0, Windows centres the
        // picture itself.
        case WallpaperPlacement::kCentre:
        case WallpaperPlacement::kWhole:
            break;
    }
    x = 0;
    y = 0;
}

std::vector<RegistryText> WallpaperValues(WallpaperPlacement placement, const WallpaperGeometry& geometry) {
    long long x = 0, y = 0;
    WallpaperOrigin(placement, geometry, x, y);
    return {
        {CString(L"TileWallpaper"), CString(IsTiled(placement) ? L"1" : L"0")},
        {CString(L"WallpaperOriginX"), DecimalText(x)},
        {CString(L"WallpaperOriginY"), DecimalText(y)},
        {CString(L"WallpaperStyle"), CString(L"0")},
    };
}

// TileWallpaper is not among these, so applying them leaves its stored value as it was.
std::vector<RegistryText> WallpaperResetValues() {
    return {
        {CString(L"WallpaperOriginX"), CString(L"0")},
        {CString(L"WallpaperOriginY"), CString(L"0")},
        {CString(L"WallpaperStyle"), CString(L"0")},
    };
}
