/*
 * Turns the two raw blocks into an AlbumData without copying any picture bytes. ParseAlbum reads
 * the settings first, because they decide whether the picture records carry names, and then walks
 * the records with a second BlockReader. A read that would pass the end of its block returns
 * false, and that result travels up to ParseAlbum. The entry array is handed over only once its
 * last record has been read.
 */
#include "album/album.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Reads a block front to back; every read is checked against the block's real end.
class BlockReader {
public:
    BlockReader(const BYTE* data, size_t length) : m_p(data), m_end(data + length) {}

    size_t Left() const { return static_cast<size_t>(m_end - m_p); }
    const BYTE* Position() const { return m_p; }

    // Built byte by byte, lowest first, so the word needs no alignment and the host's byte order
    // does not matter. The casts come before the shifts because a byte of 0x80 or more shifted by
    // 24 would overflow int.
    bool ReadWord(uint32_t& value) {
        if (Left() < 4) return false;
        value = static_cast<uint32_t>(m_p[0]) | static_cast<uint32_t>(m_p[1]) << 8 |
                static_cast<uint32_t>(m_p[2]) << 16 | static_cast<uint32_t>(m_p[3]) << 24;
        m_p += 4;
        return true;
    }

    // A NUL-terminated string: its bytes without the NUL; steps over the NUL.
    bool ReadString(const char*& text, size_t& length) {
        const void* nul = std::memchr(m_p, 0, Left());
        if (!nul) return false;
        text = reinterpret_cast<const char*>(m_p);
        length = static_cast<size_t>(static_cast<const BYTE*>(nul) - m_p);
        m_p += length + 1;
        return true;
    }

    bool ReadText(CString& out) {
        const char* text;
        size_t length;
        if (!ReadString(text, length)) return false;
        out = CStringFromShiftJis(text, length);
        return true;
    }

    bool Skip(size_t n) {
        if (Left() < n) return false;
        m_p += n;
        return true;
    }

private:
    const BYTE* m_p;
    const BYTE* m_end;
};

bool IsShiftJisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Copies the longest prefix of whole Shift_JIS characters that leaves room for the NUL.
void CopyName(char (&name)[260], const char* text, size_t length) {
    size_t kept = 0;
    while (kept < length) {
        size_t width = IsShiftJisLeadByte(static_cast<unsigned char>(text[kept])) ? 2 : 1;
        if (width > length - kept) width = length - kept;  // a lead byte cut off by the NUL
        // With 258 bytes kept, a two-byte character would make 260, over the 259 that fit, so the
        // copy stops at 258 rather than keep half a character.
        if (kept + width > sizeof name - 1) break;
        kept += width;
    }
    std::memcpy(name, text, kept);
    name[kept] = '\0';
}

void SetFormat(AlbumEntry& entry) {
    const char* tag = "";
    if (entry.size > 0 && entry.data[0] == 0x42) tag = "BMP";
    if (entry.size > 0 && entry.data[0] == 0xFF) tag = "JPG";
    std::strcpy(entry.format, tag);
}

bool ReadSettings(BlockReader& in, AlbumData& out) {
    uint32_t first = 0;
    // Tries the word on a copy so that, without the marker, the title is still read from the
    // block's first byte; a block too short for a word takes that path too.
    BlockReader peek = in;
    if (peek.ReadWord(first) && static_cast<int32_t>(first) == kAlbumNamesMarker) {
        out.bEntryNames = 1;
        in = peek;
    } else {
        out.bEntryNames = 0;
        if (!in.ReadText(out.strName)) return false;
    }
    if (!in.ReadText(out.settings.strCommentTitle) || !in.ReadText(out.settings.strComment)) return false;
    for (auto word : kAlbumSettingWords) {
        uint32_t value;
        if (!in.ReadWord(value)) return false;
        out.settings.*word = static_cast<int32_t>(value);
    }
    return true;  // bytes after the eighth word are ignored
}

bool ReadEntry(BlockReader& in, bool bNames, AlbumEntry& entry) {
    entry.name[0] = '\0';
    if (bNames) {
        const char* text;
        size_t length;
        if (!in.ReadString(text, length)) return false;
        CopyName(entry.name, text, length);
    }
    if (!in.ReadWord(entry.size)) return false;
    // With size 0 this points at whatever follows the record, which is why SetFormat tests the
    // size before it looks at a byte.
    entry.data = in.Position();
    if (!in.Skip(entry.size)) return false;
    SetFormat(entry);
    return true;
}

bool ReadEntries(BlockReader& in, AlbumData& out) {
    uint32_t count = 0;
    if (!in.ReadWord(count) || count == 0) return false;
    // Each record takes at least its size word (and a name's NUL): a count that cannot fit the
    // block is refused before anything is allocated for it.
    const size_t minRecord = out.bEntryNames ? 5 : 4;
    // With 100 bytes left and names present, at most 20 records pass; the second test keeps the
    // array's byte size within a 32-bit size_t.
    if (count > in.Left() / minRecord || count > std::numeric_limits<size_t>::max() / sizeof(AlbumEntry)) return false;
    AlbumEntry* entries = new (std::nothrow) AlbumEntry[count];
    if (!entries) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadEntry(in, out.bEntryNames != 0, entries[i])) {
            delete[] entries;
            return false;
        }
    }
    // Entry 0 exists because a count of 0 was refused above; its name is already cut to fit.
    if (out.bEntryNames) out.strName = CStringFromShiftJis(entries[0].name);
    out.nCount = count;
    out.pEntries = entries;
    return true;
}

}  // namespace

BOOL ParseAlbum(const BYTE* block139, size_t length139, const BYTE* block138, size_t length138, AlbumData& out) {
    // Reset before the first check so that a failure leaves no entries. strName and settings may
    // still hold block 139's values when the pictures fail.
    out.nCount = 0;
    out.pEntries = nullptr;
    out.strName.Empty();
    if (!block139 || !block138) return FALSE;
    BlockReader settings(block139, length139);
    if (!ReadSettings(settings, out)) return FALSE;
    BlockReader pictures(block138, length138);
    return ReadEntries(pictures, out) ? TRUE : FALSE;
}
