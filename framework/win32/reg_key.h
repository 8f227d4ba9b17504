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
    // Precondition: no key open. Opens the key, making it when missing (RegCreateKeyExW's result).
    LONG Create(HKEY hKeyParent, const wchar_t* lpszKeyName) {
        return ::RegCreateKeyExW(hKeyParent, lpszKeyName, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_hKey,
                                 nullptr);
    }
    // Precondition: a key is open. Writes a REG_DWORD value.
    LONG SetDWORDValue(const wchar_t* lpszValueName, DWORD value) {
        return ::RegSetValueExW(m_hKey, lpszValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                sizeof(value));
    }
    // Precondition: a key is open. Reads a REG_DWORD value; ERROR_SUCCESS when it was one.
    LONG QueryDWORDValue(const wchar_t* lpszValueName, DWORD& value) const {
        DWORD type = 0, size = sizeof(value);
        LONG result = ::RegQueryValueExW(m_hKey, lpszValueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        return result == ERROR_SUCCESS && type != REG_DWORD ? ERROR_INVALID_DATA : result;
    }
    // Precondition: a key is open. Reads a REG_SZ value of up to MAX_PATH characters.
    LONG QueryStringValue(const wchar_t* lpszValueName, CString& value) const {
        wchar_t text[MAX_PATH + 1] = L"";
        DWORD type = 0, size = sizeof(text) - sizeof(wchar_t);
        LONG result = ::RegQueryValueExW(m_hKey, lpszValueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        if (result != ERROR_SUCCESS) return result;
        if (type != REG_SZ) return ERROR_INVALID_DATA;
        text[size / sizeof(wchar_t)] = L'\0';
        value = CString(text);
        return ERROR_SUCCESS;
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
