#include "export/win32/desktop_wallpaper.h"

#include <windows.h>

namespace {

// The desktop settings key, open for setting values while the object lives.
class DesktopKey {
public:
    DesktopKey() {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\desktop", 0, KEY_SET_VALUE, &m_hKey) != ERROR_SUCCESS) {
            m_hKey = nullptr;
        }
    }
    ~DesktopKey() {
        if (m_hKey) RegCloseKey(m_hKey);
    }
    DesktopKey(const DesktopKey&) = delete;
    DesktopKey& operator=(const DesktopKey&) = delete;

    bool IsOpen() const { return m_hKey != nullptr; }
    void Set(const std::vector<RegistryText>& values) {
        for (const RegistryText& value : values) {
            // REG_SZ data of a W call: the UTF-16 text and its terminating NUL.
            DWORD bytes = static_cast<DWORD>((value.text.GetLength() + 1) * sizeof(wchar_t));
            RegSetValueExW(m_hKey, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.GetString()), bytes);
        }
    }

private:
    HKEY m_hKey = nullptr;
};

}  // namespace

bool LoadSystemWallpaper(const CString& path) {
    return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(path.GetString()), SPIF_UPDATEINIFILE) != FALSE;
}

void ApplyDesktopWallpaper(const std::vector<RegistryText>& values, const CString& path, WallpaperLoader loadWallpaper) {
    {
        DesktopKey key;
        if (!key.IsOpen()) return;
        key.Set(values);
    }
    if (loadWallpaper(path)) return;
    {
        DesktopKey key;
        if (!key.IsOpen()) return;
        key.Set(WallpaperResetValues());
    }
    loadWallpaper(CString(L""));
}
