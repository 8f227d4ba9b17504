/*
 * Turns album text into a file path beside the executable, or refuses it. JoinExportPath relies on
 * ExportFileName, which puts the album's part through IsSafeNamePart before adding the suffix; the
 * suffix itself is not checked, so it must be our own text.
 */
#include "export/export_path.h"

#include <string>

namespace {

using Char = CString::Char;

bool IsForbiddenChar(Char c) {
    if (c < 0x20) return true;
    switch (c) {
        case u'<': case u'>': case u':': case u'"': case u'/':
        case u'\\': case u'|': case u'?': case u'*':
            return true;
        default:
            return false;
    }
}

Char AsciiUpper(Char c) { return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 0x20) : c; }

bool IsDeviceDigit(Char c) {
    // Windows also treats the superscript digits 1 to 3 as port numbers.
    return (c >= u'0' && c <= u'9') || c == 0x00B9 || c == 0x00B2 || c == 0x00B3;
}

// Windows opens a device for these names in any folder, whatever follows the first dot and
// with spaces before it ignored.
bool IsDeviceName(const std::u16string& name) {
    // Without a dot, find gives npos and the whole name is taken. "con .txt" becomes "con ", then
    // "con", then "CON", and is refused.
    std::u16string base = name.substr(0, name.find(u'.'));
    while (!base.empty() && base.back() == u' ') base.pop_back();
    for (Char& c : base) c = AsciiUpper(c);
    static const char16_t* const kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    for (const char16_t* device : kDevices) {
        if (base == device) return true;
    }
    // Exactly four characters: "COM1" is a device, "COM" and "COM10" are not.
    return base.size() == 4 && (base.compare(0, 3, u"COM") == 0 || base.compare(0, 3, u"LPT") == 0) &&
           IsDeviceDigit(base[3]);
}

}  // namespace

bool IsSafeNamePart(const CString& part) {
    const std::u16string& s = part.Str();
    // An empty part may still make a name with its suffix; ExportFileName judges the result.
    if (s.empty()) return true;
    for (Char c : s) {
        if (IsForbiddenChar(c)) return false;
    }
    if (s.back() == u'.' || s.back() == u' ') return false;
    return !IsDeviceName(s);
}

CString FolderOfPath(const CString& exePath) {
    const std::u16string& s = exePath.Str();
    size_t slash = s.rfind(u'\\');
    if (slash == std::u16string::npos) return CString();
    return CString(s.substr(0, slash + 1));
}

bool ExportFileName(const CString& part, const CString& suffix, CString& name) {
    if (!IsSafeNamePart(part)) return false;
    name = part + suffix;
    // Tested after joining, since an empty part with the suffix "." gives ".".
    return !(name.IsEmpty() || name == L"." || name == L"..");
}

bool JoinExportPath(const CString& folder, const CString& part, const CString& suffix, CString& path) {
    CString name;
    if (folder.IsEmpty() || !ExportFileName(part, suffix, name)) return false;
    // A folder of 250 characters leaves room for a name of 9. On any failure path keeps its old
    // value.
    if (folder.GetLength() + name.GetLength() > kMaxExportPath) return false;
    path = folder + name;
    return true;
}
