/*
 * Expands the given paths into one flat list of files, keeping the order given. Add looks at each
 * path and either appends it or passes it to AddFolder or AddList; AddList calls Add again for
 * each of its lines, with lists switched off, so the recursion ends after one level. All of them
 * append to the same vector, and the first failure ends the run with its reason in error.
 */
#include "tools/album-pack/picture_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Applied to folder entries only; a file named directly is taken whatever its extension. "IMG.JPG"
// matches, while a file called just ".jpg" has no extension and does not.
bool IsPictureName(const fs::path& name) {
    std::string ext = name.extension().u8string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".bmp" || ext == ".jpg" || ext == ".jpeg" || ext == ".jpe";
}

bool AddFolder(const std::string& folder, std::vector<std::string>& files, std::string& error) {
    std::vector<fs::path> found;
    std::error_code ec;
    // increment(ec) reports a read error through ec where ++ would throw. An entry whose type
    // cannot be read sets only typeError, so it is skipped without failing the folder.
    for (fs::directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsPictureName(it->path().filename())) found.push_back(it->path());
    }
    if (ec) {
        error = "cannot read the folder " + folder;
        return false;
    }
    // Directory order is unspecified, so the names are sorted, by their UTF-8 bytes: "10.jpg"
    // comes before "2.jpg", and "B.jpg" before "a.jpg".
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().u8string() < b.filename().u8string(); });
    for (const fs::path& p : found) files.push_back(p.u8string());
    return true;
}

// A file or a folder; a list only where allowLists.
bool Add(const std::string& path, bool allowLists, std::vector<std::string>& files, std::string& error);

bool AddList(const std::string& list, std::vector<std::string>& files, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(list), ec);
    if (!fs::exists(status)) { error = "no such file: " + list; return false; }
    if (!fs::is_regular_file(status)) { error = "not a file: " + list; return false; }
    // Binary mode leaves line ends as they are on every platform; the CR of a CR LF is removed
    // below.
    std::ifstream in(fs::u8path(list), std::ios::binary);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // a byte order mark
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only blank lines are dropped. Spaces around a path are kept and count as part of it.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (!Add(line, false, files, error)) return false;
    }
    if (in.bad()) { error = "cannot read the list " + list; return false; }
    return true;
}

// A lone "@" is an ordinary path. A file whose name begins with @ can be given as "./@name".
bool Add(const std::string& path, bool allowLists, std::vector<std::string>& files, std::string& error) {
    if (allowLists && path.size() > 1 && path[0] == '@') return AddList(path.substr(1), files, error);
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(path), ec);
    if (fs::is_directory(status)) return AddFolder(path, files, error);
    if (!fs::exists(status)) { error = "no such file: " + path; return false; }
    if (!fs::is_regular_file(status)) { error = "not a file: " + path; return false; }
    files.push_back(path);
    return true;
}

}  // namespace

bool ListPictures(const std::vector<std::string>& given, std::vector<std::string>& files, std::string& error) {
    // A path given twice is listed twice. A folder without pictures is no error unless the whole
    // list ends up empty.
    files.clear();
    for (const std::string& path : given)
        if (!Add(path, true, files, error)) return false;
    if (files.empty()) { error = "no pictures given (the folders hold no BMP or JPEG file)"; return false; }
    return true;
}
