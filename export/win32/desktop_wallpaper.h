// Makes a file the desktop wallpaper: records the placement under
// HKEY_CURRENT_USER\Control Panel\desktop and asks the system to load the file.
#pragma once
#include <vector>

#include "export/wallpaper_values.h"
#include "framework/cstring.h"

// Asks the system to load path as the wallpaper (SPI_SETDESKWALLPAPER, saved to the user's
// settings); an empty path removes the wallpaper. True when the system took it.
bool LoadSystemWallpaper(const CString& path);

typedef bool (*WallpaperLoader)(const CString& path);

// Writes values (REG_SZ) and loads path as the wallpaper. When the key cannot be opened nothing
// changes. When the system refuses the file, the reset values are written and the wallpaper is
// removed. No message either way. Tests pass their own loader: Wine takes every file.
void ApplyDesktopWallpaper(const std::vector<RegistryText>& values, const CString& path,
                           WallpaperLoader loadWallpaper = LoadSystemWallpaper);
