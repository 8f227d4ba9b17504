/*
 * Builds the two album blocks from a description, or a description from the blocks, and checks
 * whether pictures and names survive the way there and back. The checks for a list and the real
 * build run the same helpers, so that both reach the same verdicts: StoreTexts and StoredName
 * convert to Shift_JIS, PreparePicture loads and checks a picture, and RestoreNames writes blocks
 * and parses them again to learn the file names. RestoreNames depends on a PackAlbum whose texts,
 * names, picture count and first bytes are already filled in. Problems are collected instead of
 * ending the work at the first, and finished blocks come out only when there are none.
 */
#include "packing/packing.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "export/export_path.h"
#include "export/file_names.h"
#include "framework/cstring.h"
#include "packing/blocks.h"
#include "packing/exif.h"
#include "packing/texts.h"

namespace fs = std::filesystem;

namespace {

// One byte of the field is kept for the terminating zero.
constexpr size_t kMaxNameBytes = sizeof(AlbumEntry::name) - 1;

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
    return out;
}

// The picture's name in Shift_JIS, at most 259 bytes; false with why.
bool StoredName(const AlbumPicture& picture, std::string& out, std::string& problem) {
    // The limit counts bytes, not characters: 130 kanji at two bytes each make 260 and are too
    // long.
    if (!TextToShiftJis(picture.name, "the picture's name", out, problem)) return false;
    if (out.size() <= kMaxNameBytes) return true;
    problem = "the picture's name is longer than 259 Shift_JIS bytes";
    return false;
}

// One picture read, checked through the display path and, with fit, fitted: stored receives what
// the album keeps of it, reasons every problem found.
// A person's quarter turns on top of what the check found: stored anew, turned.
void TurnReport(int quarterTurns, PictureReport& report) {
    // A failed picture, one without a size, or a full circle of turns keeps its report as it is.
    if (!report.bOk || report.width == 0 || quarterTurns % 4 == 0) return;
    report.orientation = TurnedOrientation(report.orientation, quarterTurns);
    report.bRefit = true;
    // An odd number of quarter turns lays the picture on its side: 4000 x 3000 is reported as 3000
    // x 4000.
    if (quarterTurns % 2 != 0) std::swap(report.width, report.height);
}

// The order matters: the check fills state and report, the turn then changes the report's
// orientation and size, and FitPicture works from the result. With fit false, stored keeps the
// original bytes and bRefit only tells that they would be replaced. One reason at most is added to
// reasons, and earlier ones stay.
void PreparePicture(const AlbumPicture& picture, const PrepareOptions& options, bool fit, std::vector<BYTE>& stored,
                    PictureReport& report, std::vector<std::string>& reasons, RenderState* pState = nullptr) {
    std::string problem;
    // Bytes already in memory win over the source file. If reading fails, the report is reset so
    // that it holds nothing but this problem.
    if (picture.bytes.empty() && !ReadPictureFile(picture.source, stored, problem)) {
        report = PictureReport();
        report.problem = problem;
    } else {
        if (!picture.bytes.empty()) stored = picture.bytes;
        RenderState ownState;
        RenderState& state = pState ? *pState : ownState;
        CheckPicture(stored, picture.Label(), options, state, report);
        TurnReport(picture.quarterTurns, report);
        if (fit && report.bOk && report.bRefit && !FitPicture(state, report, options, stored, report.problem))
            report.bOk = false;
    }
    if (!report.bOk) reasons.push_back(report.problem);
}

// The file names restoring gives the entries, decided as the viewer decides them: blocks made
// from the names and each picture's first byte (its format) are read back as the viewer reads
// them. names[i] is empty where the viewer refuses the name; part[i] says what it refused.
struct RestoredNames {
    std::vector<CString> names, parts;
};

bool RestoreNames(const PackAlbum& album, RestoredNames& out) {
    // A working copy is cut down to the first bytes, so the blocks built just for the names stay
    // small and the caller's album keeps its data.
    PackAlbum formats = album;
    for (PackPicture& picture : formats.pictures)
        if (picture.data.size() > 1) picture.data.resize(1);
    const std::vector<BYTE> block139 = WriteSettingsBlock(formats), block138 = WritePictureBlock(formats);
    AlbumData data;
    if (!ParseAlbum(block139.data(), block139.size(), block138.data(), block138.size(), data)) return false;
    out.names.assign(data.nCount, CString());
    out.parts.assign(data.nCount, CString());
    for (UINT i = 0; i < data.nCount; ++i) {
        const AlbumEntry& entry = data.pEntries[i];
        // Pictures are numbered from 1, and the total goes along with the number. This is why
        // callers must size the album fully even to check a single name.
        const CString part = EntryNamePart(data.bEntryNames, entry, data.strName, i + 1, data.nCount);
        out.parts[i] = part + FormatSuffix(entry.format);
        // A refused name is emptied whatever the call left in it, because callers test for refusal
        // with IsEmpty.
        if (!ExportFileName(part, FormatSuffix(entry.format), out.names[i])) out.names[i] = CString();
    }
    delete[] data.pEntries;
    // With a different count the indexes would no longer match the album's pictures.
    return data.nCount == album.pictures.size();
}

std::string RefusedNameReason(const CString& part) {
    return "the viewer cannot restore it as \"" + part.ToUtf8() +
           "\" (a device name such as CON, a character Windows does not allow, or a name ending in a dot or space)";
}

// The album's texts in Shift_JIS into blocks; a problem for each that has no such form.
void StoreTexts(const AlbumDescription& album, PackAlbum& blocks, std::vector<PackProblem>& problems) {
    blocks.bNames = album.bNames;
    std::copy(std::begin(album.words), std::end(album.words), blocks.words);
    // Each out refers to a field of blocks, so the loop below writes straight into the album. The
    // title is stored empty when the pictures have names of their own.
    const struct { std::string text; const char* what; std::string& out; } texts[] = {
        {album.bNames ? std::string() : album.title, "the title", blocks.title},
        {WithCrLf(album.commentTitle), "the comment title", blocks.commentTitle},
        {WithCrLf(album.comment), "the comment", blocks.comment},
    };
    for (const auto& t : texts) {
        std::string problem;
        if (!TextToShiftJis(t.text, t.what, t.out, problem)) problems.push_back({kNoPicture, problem, problem});
    }
}

// A second picture restored to a file already taken, for each; refused names for each.
void CheckRestoreNames(const AlbumDescription& album, const PackAlbum& blocks, std::vector<PictureReport>& reports,
                       std::vector<PackProblem>& problems) {
    // reports is both input and output: pictures already marked as failed are passed over, and
    // those refused here are marked in turn.
    RestoredNames restored;
    if (!RestoreNames(blocks, restored)) {
        problems.push_back({kNoPicture, "the album cannot be read back", "the album cannot be read back"});
        return;
    }
    std::map<std::u16string, size_t> taken;  // FileNameKey -> picture
    for (size_t i = 0; i < reports.size(); ++i) {
        // A failed picture claims no file name, so it cannot make a later one count as a
        // duplicate.
        if (!reports[i].bOk) continue;
        const std::string& label = album.pictures[i].Label();
        std::string reason, line;
        if (restored.names[i].IsEmpty()) {
            reason = RefusedNameReason(restored.parts[i]);
            line = label + ": " + reason;
        } else {
            // emplace leaves an existing entry alone, so a third picture of the same name is also
            // reported against the first one.
            auto placed = taken.emplace(FileNameKey(restored.names[i]).Str(), i);
            if (placed.second) continue;
            const std::string& first = album.pictures[placed.first->second].Label();
            const std::string name = restored.names[i].ToUtf8();
            reason = "restored as \"" + name + "\", as " + first + " is";
            line = first + " and " + label + " would both be restored as \"" + name + "\"";
        }
        reports[i].bOk = false;
        reports[i].problem = reason;
        problems.push_back({i, reason, line});
    }
}

}  // namespace

AlbumPicture PictureFromFile(const std::string& pathUtf8) {
    AlbumPicture picture;
    picture.source = pathUtf8;
    // Only the last extension goes: "trip/img.01.jpg" is named "img.01".
    picture.name = fs::u8path(pathUtf8).stem().u8string();
    return picture;
}

PictureReport CheckAlbumPicture(const AlbumDescription& album, size_t index, const PrepareOptions& options,
                                RenderState* pState) {
    PictureReport report;
    // An index past the end returns a default report without touching any picture.
    if (index >= album.pictures.size()) return report;
    const AlbumPicture& picture = album.pictures[index];
    std::vector<std::string> reasons;
    std::vector<BYTE> stored;
    PreparePicture(picture, options, false, stored, report, reasons, pState);
    // Its name at its place: the others' names do not matter here, only their number.
    PackAlbum blocks;
    // Problems with the texts concern the whole album and are dropped here, since this report is
    // for one picture's row.
    std::vector<PackProblem> ignored;
    StoreTexts(album, blocks, ignored);
    blocks.pictures.resize(album.pictures.size());
    for (PackPicture& other : blocks.pictures) other.data = {'B'};
    std::string problem;
    if (album.bNames && !StoredName(picture, blocks.pictures[index].name, problem)) reasons.push_back(problem);
    // The picture was prepared without fitting, so stored still holds the original. One marked for
    // refitting will become a JPEG, which starts with 0xFF, and its restored extension has to
    // follow that.
    if (!stored.empty()) blocks.pictures[index].data.assign(1, report.bRefit ? BYTE(0xFF) : stored[0]);
    RestoredNames restored;
    // A name that could not be stored already has its reason, so restoring it is not tried.
    if (problem.empty() && RestoreNames(blocks, restored) && restored.names[index].IsEmpty())
        reasons.push_back(RefusedNameReason(restored.parts[index]));
    report.bOk = reasons.empty();
    report.problem = Joined(reasons);
    return report;
}

PictureReport CheckPictureAlone(const AlbumPicture& picture, const PrepareOptions& options, RenderState* pState) {
    PictureReport report;
    std::vector<std::string> reasons;
    std::vector<BYTE> stored;
    // PreparePicture leaves verdict and problem in report as well, so reasons can be dropped here.
    PreparePicture(picture, options, false, stored, report, reasons, pState);
    return report;
}

std::vector<std::string> CheckAlbumNames(const AlbumDescription& album, const std::vector<PictureReport>& reports,
                                         std::vector<std::string>* pRestored) {
    const size_t count = album.pictures.size();
    std::vector<std::string> reasons(count);
    PackAlbum blocks;
    std::vector<PackProblem> ignored;
    StoreTexts(album, blocks, ignored);
    blocks.pictures.resize(count);
    std::vector<PictureReport> named(count);
    for (size_t i = 0; i < count; ++i) {
        const AlbumPicture& picture = album.pictures[i];
        named[i].bOk = true;
        // Only the format matters to the name: the stored picture's first byte.
        BYTE first = 'B';
        if (!picture.bytes.empty()) {
            first = picture.bytes[0];
        } else {
            // One byte is read instead of the whole file, which keeps this cheap enough to repeat.
            // A file that cannot be read counts as starting with 'B'.
            std::ifstream in(fs::u8path(picture.source), std::ios::binary);
            char c = 'B';
            if (in.get(c)) first = static_cast<BYTE>(c);
        }
        blocks.pictures[i].data.assign(1, i < reports.size() && reports[i].bRefit ? BYTE(0xFF) : first);
        std::string problem;
        if (album.bNames && !StoredName(picture, blocks.pictures[i].name, problem)) {
            reasons[i] = problem;
            named[i].bOk = false;
        }
    }
    // This has to come before CheckRestoreNames, which clears bOk for refused and duplicate names;
    // after it, those pictures would get no restored name to show.
    if (pRestored) {
        RestoredNames restored;
        pRestored->assign(count, std::string());
        if (RestoreNames(blocks, restored))
            for (size_t i = 0; i < count; ++i)
                if (named[i].bOk) (*pRestored)[i] = restored.parts[i].ToUtf8();
    }
    std::vector<PackProblem> problems;
    CheckRestoreNames(album, blocks, named, problems);
    // kNoPicture is the largest size_t, so this test also drops problems that belong to no
    // picture.
    for (const PackProblem& p : problems)
        if (p.picture < count) reasons[p.picture] = p.reason;
    return reasons;
}

PackResult MakeAlbumBlocks(const AlbumDescription& album, const PrepareOptions& options, const PackProgress& progress) {
    PackResult result;
    PackAlbum blocks;
    StoreTexts(album, blocks, result.problems);
    const size_t count = album.pictures.size();
    // Sized before the loop, so after a stop the pictures not reached still have a default report
    // at their index.
    result.reports.resize(count);
    blocks.pictures.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const AlbumPicture& picture = album.pictures[i];
        PictureReport& report = result.reports[i];
        std::vector<std::string> reasons;
        // The bytes go directly into the album being built, fitted where the report asks for it.
        PreparePicture(picture, options, true, blocks.pictures[i].data, report, reasons);
        std::string problem;
        if (album.bNames && !StoredName(picture, blocks.pictures[i].name, problem)) reasons.push_back(problem);
        result.warnings.insert(result.warnings.end(), report.warnings.begin(), report.warnings.end());
        if (!reasons.empty()) {
            // This also fails a picture whose only fault is its name, which makes
            // CheckRestoreNames pass over it later.
            report.bOk = false;
            report.problem = Joined(reasons);
            for (const std::string& reason : reasons) result.problems.push_back({i, reason, picture.Label() + ": " + reason});
        }
        // The callback is asked after the last picture too, and false there still counts as a
        // stop. A stopped run skips the search for duplicate names and returns empty blocks.
        if (progress && !progress(i + 1, count)) {
            result.bStopped = true;
            return result;
        }
    }
    CheckRestoreNames(album, blocks, result.reports, result.problems);
    // Album order, the texts first.
    std::stable_sort(result.problems.begin(), result.problems.end(), [](const PackProblem& a, const PackProblem& b) {
        return (a.picture + 1) < (b.picture + 1);  // kNoPicture + 1 wraps to 0
    });
    if (!result.problems.empty()) return result;
    result.block139 = WriteSettingsBlock(blocks);
    result.block138 = WritePictureBlock(blocks);
    return result;
}

namespace {

bool WriteFile(const fs::path& path, const std::vector<BYTE>& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk shows in the stream's state before it is tested.
    // A file that could not be opened fails the same test.
    out.close();
    if (out) return true;
    error = "cannot write " + path.u8string();
    return false;
}

}  // namespace

bool WriteBlockFiles(const std::string& dirUtf8, const PackResult& blocks, uintmax_t& bytes, std::string& error) {
    const fs::path dir = fs::u8path(dirUtf8);
    std::error_code ec;
    // The error code is not examined: if the folder cannot be made, the write below fails and
    // supplies the message.
    fs::create_directories(dir, ec);
    bytes = blocks.block138.size() + blocks.block139.size();
    // 139.bin is not attempted once 138.bin has failed. bytes is set before either write, so it
    // says nothing about success.
    return WriteFile(dir / "138.bin", blocks.block138, error) && WriteFile(dir / "139.bin", blocks.block139, error);
}

bool ReadAlbumBlocks(const std::vector<BYTE>& block139, const std::vector<BYTE>& block138, AlbumDescription& out,
                     std::string& error) {
    // Cleared first, so a failed read leaves a default description and not the previous album.
    out = AlbumDescription();
    AlbumData data;
    if (!ParseAlbum(block139.data(), block139.size(), block138.data(), block138.size(), data)) {
        error = "the viewer would not read its album";
        return false;
    }
    out.bNames = data.bEntryNames != 0;
    // The counterpart of StoreTexts: the title is read only from an album without picture names.
    if (!out.bNames) out.title = data.strName.ToUtf8();
    out.commentTitle = data.settings.strCommentTitle.ToUtf8();
    out.comment = data.settings.strComment.ToUtf8();
    for (int i = 0; i < kAlbumSettingWordCount; ++i) out.words[i] = data.settings.*kAlbumSettingWords[i];
    out.pictures.resize(data.nCount);
    for (UINT i = 0; i < data.nCount; ++i) {
        const AlbumEntry& entry = data.pEntries[i];
        if (out.bNames) out.pictures[i].name = CStringFromShiftJis(entry.name).ToUtf8();
        // The bytes are copied out before the entries are released. source stays empty, so
        // PreparePicture later works from these bytes and Label falls back to the name.
        out.pictures[i].bytes.assign(entry.data, entry.data + entry.size);
    }
    delete[] data.pEntries;
    return true;
}
