// Writing the album into a copy of the viewer. Deleting one language of a resource through
// UpdateResourceW reports success under Wine but keeps the block, so the copy's resources are
// rebuilt from scratch: every resource of the original except the two album blocks, then the
// new blocks. This works on Windows too.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/cstring.h"
#include "packing/paths.h"
#include "packing/pe_symbols.h"
#include "packing/viewer_update.h"
#include "packing/windows_error.h"

namespace {

constexpr WORD kJapanese = 1041;  // the language album blocks are stored in
// Resource compilers store string type names upper case; lookups ignore case.
constexpr const wchar_t* kAlbumType = L"IMPORTDATA";

// A resource type or name: an integer id or a string.
class ResourceId {
public:
    explicit ResourceId(LPCWSTR p) {
        if (IS_INTRESOURCE(p)) m_id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(p));
        else m_text = p;
    }
    LPCWSTR Get() const { return m_text.empty() ? MAKEINTRESOURCEW(m_id) : m_text.c_str(); }

private:
    WORD m_id = 0;
    std::wstring m_text;
};

struct Resource {
    ResourceId type, name;
    WORD language;
    std::vector<BYTE> bytes;
};

struct Collector {
    std::vector<Resource> kept;
    bool ok = true;
};

bool IsAlbumBlock(LPCWSTR type, LPCWSTR name) {
    if (IS_INTRESOURCE(type) || _wcsicmp(type, kAlbumType) != 0 || !IS_INTRESOURCE(name)) return false;
    ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
    return id == 138 || id == 139;
}

BOOL CALLBACK OnLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param) {
    Collector& c = *reinterpret_cast<Collector*>(param);
    if (IsAlbumBlock(type, name)) return TRUE;
    HRSRC found = FindResourceExW(module, type, name, language);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!bytes) {
        c.ok = false;
        return FALSE;
    }
    c.kept.push_back({ResourceId(type), ResourceId(name), language,
                      std::vector<BYTE>(bytes, bytes + SizeofResource(module, found))});
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    EnumResourceLanguagesW(module, type, name, OnLanguage, param);
    return reinterpret_cast<Collector*>(param)->ok;
}

BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR param) {
    EnumResourceNamesW(module, type, OnName, param);
    return reinterpret_cast<Collector*>(param)->ok;
}

// ": " and the last Windows error in words; empty when Windows kept no error.
std::string LastError() {
    const DWORD code = GetLastError();
    return code ? ": " + WindowsErrorText(code) : std::string();
}

bool CollectResources(const CString& viewer, std::vector<Resource>& kept, std::string& error) {
    HMODULE module = LoadLibraryExW(viewer, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        error = "cannot open the viewer " + viewer.ToUtf8() + LastError();
        return false;
    }
    Collector c;
    EnumResourceTypesW(module, OnType, reinterpret_cast<LONG_PTR>(&c));  // FALSE also when there are none
    FreeLibrary(module);
    if (!c.ok) {
        error = "cannot read the resources of " + viewer.ToUtf8();
        return false;
    }
    kept = std::move(c.kept);
    return true;
}

bool Add(HANDLE update, LPCWSTR type, LPCWSTR name, WORD language, const std::vector<BYTE>& bytes) {
    return UpdateResourceW(update, type, name, language, const_cast<BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())) != FALSE;
}

bool RebuildResources(const CString& output, const std::vector<Resource>& kept, const std::vector<BYTE>& block138,
                      const std::vector<BYTE>& block139, std::string& error) {
    HANDLE update = BeginUpdateResourceW(output, TRUE);  // TRUE: start from no resources
    if (!update) {
        error = "cannot update " + output.ToUtf8() + LastError();
        return false;
    }
    bool ok = true;
    for (const Resource& r : kept) ok = ok && Add(update, r.type.Get(), r.name.Get(), r.language, r.bytes);
    ok = ok && Add(update, kAlbumType, MAKEINTRESOURCEW(138), kJapanese, block138) &&
         Add(update, kAlbumType, MAKEINTRESOURCEW(139), kJapanese, block139);
    if (!EndUpdateResourceW(update, ok ? FALSE : TRUE) || !ok) {
        error = "cannot write the resources of " + output.ToUtf8() + LastError();
        return false;
    }
    return true;
}

bool ReadWhole(const std::string& path, std::vector<BYTE>& bytes) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The rewrite moves the symbol table of a viewer built with one (a test build) but leaves the
// header's offset as it was; the copy must stay a file that tools can read.
bool RepairSymbols(const std::string& viewer, const std::string& output, std::string& error) {
    std::vector<BYTE> original, copy;
    if (!ReadWhole(viewer, original) || !ReadWhole(output, copy) || !RepairCoffSymbols(original, copy)) {
        error = "cannot read back " + output;
        return false;
    }
    std::ofstream out(PathFromUtf8(output), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(copy.data()), static_cast<std::streamsize>(copy.size()));
    out.close();
    if (out) return true;
    error = "cannot write " + output;
    return false;
}

}  // namespace

namespace {

bool ModuleBlock(HMODULE module, WORD id, std::vector<BYTE>& bytes) {
    HRSRC found = FindResourceExW(module, L"ImportData", MAKEINTRESOURCEW(id), 0);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* p = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!p) return false;
    bytes.assign(p, p + SizeofResource(module, found));
    return true;
}

}  // namespace

bool ReadAlbumFromViewer(const std::string& exe, AlbumDescription& out, std::string& error) {
    HMODULE module = LoadLibraryExW(CString::FromUtf8(exe), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        error = "cannot open " + exe + LastError();
        return false;
    }
    std::vector<BYTE> block138, block139;
    const bool found = ModuleBlock(module, 139, block139) && ModuleBlock(module, 138, block138);
    FreeLibrary(module);
    if (!found) {
        error = exe + " carries no album";
        return false;
    }
    if (ReadAlbumBlocks(block139, block138, out, error)) return true;
    error = exe + ": " + error;
    return false;
}

bool WriteAlbumIntoViewer(const std::string& viewer, const std::string& output,
                          const std::vector<BYTE>& block138, const std::vector<BYTE>& block139, std::string& error) {
    std::error_code ec;
    if (std::filesystem::equivalent(PathFromUtf8(viewer), PathFromUtf8(output), ec)) {
        error = "the new viewer must not be the viewer itself: " + output;
        return false;
    }
    const CString source = CString::FromUtf8(viewer), target = CString::FromUtf8(output);
    std::vector<Resource> kept;
    if (!CollectResources(source, kept, error)) return false;
    if (!CopyFileW(source, target, FALSE)) {
        error = "cannot copy " + viewer + " to " + output + LastError();
        return false;
    }
    if (RebuildResources(target, kept, block138, block139, error) && RepairSymbols(viewer, output, error)) return true;
    DeleteFileW(target);  // a copy without the album would only mislead
    return false;
}
