// CRegKey: an open registry key, closed by its owner.
#pragma once
#include <windows.h>

#include "framework/cstring.h"

class CRegKey {
public:
    CRegKey() = default;
    ~CRegKey() { Close(); }
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;

    // Precondition: no key open. Returns the RegOpenKeyExW result (ERROR_SUCCESS when open).
    LONG Open(HKEY hKeyParent, const wchar_t* lpszKeyName, REGSAM samDesired) {
        return ::RegOpenKeyExW(hKeyParent, lpszKeyName, 0, samDesired, &m_hKey);
    }
    // Precondition: a key is open. Writes a REG_SZ value.
    LONG SetStringValue(const wchar_t* lpszValueName, const CString& value) {
        return ::RegSetValueExW(m_hKey, lpszValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                                static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t)));
    }
    void Close() {
        if (m_hKey) ::RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
    HKEY m_hKey = nullptr;
};
