/*
 * Expands the given paths into one flat list of picture files, with problems and warnings
 * collected beside it instead of stopping at the first. GatherPictures hands each path to Add,
 * which passes a folder to AddFolder and a list to AddList; AddList sends its lines back through
 * Add with lists switched off, so the recursion ends there. All of them append to the same
 * GatheredPictures, so the album order is the order given, sorted only within a folder. A file
 * named twice stays in twice.
 */
#include "packing/picture_list.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "packing/list_text.h"
#include "packing/name_order.h"
#include "packing/paths.h"

namespace fs = std::filesystem;

namespace {

// Why a file of a folder gives no picture, or kPicture when it gives one.
enum class FileKind { kPicture, kNotPicture, kEmpty, kUnreadable };

FileKind KindOfFile(const fs::path& path) {
    unsigned char head[2] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return FileKind::kUnreadable;  // in use by another program, or not ours to read
    // A file of one byte ends this read early, which sets failbit but not badbit, so gcount
    // decides: 0 is empty, and 1 is too short for a picture.
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const size_t length = static_cast<size_t>(in.gcount());
    if (in.bad()) return FileKind::kUnreadable;
    if (length == 0) return FileKind::kEmpty;
    return LooksLikePicture(head, length) ? FileKind::kPicture : FileKind::kNotPicture;
}

std::string NamesList(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// One warning for the files of a folder left out for one reason, named in Explorer's order.
void WarnLeftOut(const std::string& folder, std::vector<std::string> paths, const char* one, const char* several,
                 GatheredPictures& out) {
    // No files for this reason means no warning, so AddFolder can call this for each group
    // unasked.
    if (paths.empty()) return;
    SortNamesLogically(paths);
    // Cut to file names only after sorting; the folder already stands at the front of the warning.
    for (std::string& path : paths) path = PathToUtf8(PathFromUtf8(path).filename());
    out.warnings.push_back(folder + ": left out " + std::to_string(paths.size()) + (paths.size() == 1 ? one : several) +
                           ": " + NamesList(paths));
}

void AddFolder(const std::string& folder, GatheredPictures& out) {
    std::vector<std::string> found, notPictures, empty, unreadable;
    std::error_code ec;
    // The error_code forms report a failure in ec instead of throwing. A failure while stepping on
    // ends the loop and is seen after it.
    for (fs::directory_iterator it(PathFromUtf8(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;  // subfolders are not looked into
        const std::string path = PathToUtf8(it->path());
        switch (KindOfFile(it->path())) {
        case FileKind::kPicture: found.push_back(path); break;
        case FileKind::kNotPicture: notPictures.push_back(path); break;
        case FileKind::kEmpty: empty.push_back(path); break;
        case FileKind::kUnreadable: unreadable.push_back(path); break;
        }
    }
    if (ec) {
        out.problems.push_back("cannot read the folder " + folder);
        // Leaves before anything is added, so a folder that fails halfway gives no pictures and no
        // warnings, only the problem.
        return;
    }
    SortNamesLogically(found);
    out.files.insert(out.files.end(), found.begin(), found.end());
    WarnLeftOut(folder, notPictures, " file that is neither BMP nor JPEG", " files that are neither BMP nor JPEG", out);
    WarnLeftOut(folder, empty, " empty file", " empty files", out);
    WarnLeftOut(folder, unreadable, " file that cannot be read", " files that cannot be read", out);
}

}  // namespace

// Only the last parts count: of "b/1.jpg" and "a/1.jpg" neither is less, so their order is up to
// the sort that uses this.
bool PictureNameLess(const std::string& a, const std::string& b) {
    return CompareNamesLogically(CString::FromUtf8(PathToUtf8(PathFromUtf8(a).filename())),
                                 CString::FromUtf8(PathToUtf8(PathFromUtf8(b).filename()))) < 0;
}

namespace {

// A file or a folder; a list only where allowLists. within: " (LIST, line N)" for a path a list
// gave, for its problems.
void Add(const std::string& path, bool allowLists, const std::string& within, GatheredPictures& out);

void AddList(const std::string& list, GatheredPictures& out) {
    const fs::path listPath = PathFromUtf8(list);
    std::error_code ec;
    const fs::file_status status = fs::status(listPath, ec);
    // A status that could not be found out also counts as not existing here, so it ends in this
    // message.
    if (!fs::exists(status)) return out.problems.push_back("no such file: " + list);
    if (!fs::is_regular_file(status)) return out.problems.push_back("not a file: " + list);
    std::ifstream in(listPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return out.problems.push_back("cannot read the list " + list);
    std::vector<std::string> lines;
    std::string problem;
    if (!ReadListLines(bytes, list, lines, problem)) return out.problems.push_back(problem);
    // Empty when the list is named without a folder, as in "list.txt"; its lines are then used
    // unchanged. For "trip/list.txt" the line "../a.jpg" becomes "a.jpg".
    const fs::path folder = listPath.parent_path();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Relative paths start from the list's folder; "/" takes an absolute path as it is.
        const std::string path =
            folder.empty() ? lines[i] : PathToUtf8((folder / PathFromUtf8(lines[i])).lexically_normal());
        // With false, a line that starts with "@" is an ordinary path, so lists cannot name each
        // other in a circle.
        Add(path, false, " (" + list + ", line " + std::to_string(i + 1) + ")", out);
    }
}

void Add(const std::string& path, bool allowLists, const std::string& within, GatheredPictures& out) {
    // A lone "@" names no list and is looked up as a path.
    if (allowLists && path.size() > 1 && path[0] == '@') return AddList(path.substr(1), out);
    std::error_code ec;
    const fs::file_status status = fs::status(PathFromUtf8(path), ec);
    if (fs::is_directory(status)) return AddFolder(path, out);
    if (!fs::exists(status)) return out.problems.push_back("no such file: " + path + within);
    if (!fs::is_regular_file(status)) return out.problems.push_back("not a file: " + path + within);
    out.files.push_back(path);
}

}  // namespace

bool LooksLikePicture(const unsigned char* head, size_t length) {
    // The length is tested first, so head is not read when fewer than two bytes are there.
    return length >= 2 && ((head[0] == 'B' && head[1] == 'M') || (head[0] == 0xFF && head[1] == 0xD8));
}

GatheredPictures GatherPictures(const std::vector<std::string>& given) {
    GatheredPictures out;
    for (const std::string& path : given) Add(path, true, "", out);
    // Added only when nothing else was reported, so that Ok() is false whenever there are no
    // files.
    if (out.files.empty() && out.problems.empty())
        out.problems.push_back("no pictures given (the folders hold no BMP or JPEG file)");
    return out;
}
