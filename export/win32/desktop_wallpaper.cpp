/*
 * The registry values go in first and the loader runs second, so the new placement is already
 * recorded when the system is asked for the picture.
 */
#include "export/win32/desktop_wallpaper.h"

#include <windows.h>

#include "framework/win32/reg_key.h"

namespace {

// Writes each value as REG_SZ into the desktop settings; false when the key cannot be opened.
bool SetDesktopValues(const std::vector<RegistryText>& values) {
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, L"Control Panel\\desktop", KEY_SET_VALUE) != ERROR_SUCCESS) return false;
    for (const RegistryText& value : values) key.SetStringValue(value.name.GetString(), value.text);
    return true;
}

}  // namespace

bool LoadSystemWallpaper(const CString& path) {
    return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(path.GetString()), SPIF_UPDATEINIFILE) != FALSE;
}

void ApplyDesktopWallpaper(const std::vector<RegistryText>& values, const CString& path, WallpaperLoader loadWallpaper) {
    // The || stops at the first true operand, so a key that will not open ends the call before the
    // loader is asked for anything.
    if (!SetDesktopValues(values) || loadWallpaper(path)) return;
    if (SetDesktopValues(WallpaperResetValues())) loadWallpaper(CString(L""));
}
