#include "packing/picture_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool IsPictureName(const fs::path& name) {
    std::string ext = name.extension().u8string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".bmp" || ext == ".jpg" || ext == ".jpeg" || ext == ".jpe";
}

void AddFolder(const std::string& folder, GatheredPictures& out) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsPictureName(it->path().filename())) found.push_back(it->path());
    }
    if (ec) {
        out.problems.push_back("cannot read the folder " + folder);
        return;
    }
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return PictureNameLess(a.u8string(), b.u8string()); });
    for (const fs::path& p : found) out.files.push_back(p.u8string());
}

}  // namespace

bool PictureNameLess(const std::string& a, const std::string& b) {
    return fs::u8path(a).filename().u8string() < fs::u8path(b).filename().u8string();
}

namespace {

// A file or a folder; a list only where allowLists.
void Add(const std::string& path, bool allowLists, GatheredPictures& out);

void AddList(const std::string& list, GatheredPictures& out) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(list), ec);
    if (!fs::exists(status)) return out.problems.push_back("no such file: " + list);
    if (!fs::is_regular_file(status)) return out.problems.push_back("not a file: " + list);
    std::ifstream in(fs::u8path(list), std::ios::binary);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // a byte order mark
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        Add(line, false, out);
    }
    if (in.bad()) out.problems.push_back("cannot read the list " + list);
}

void Add(const std::string& path, bool allowLists, GatheredPictures& out) {
    if (allowLists && path.size() > 1 && path[0] == '@') return AddList(path.substr(1), out);
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(path), ec);
    if (fs::is_directory(status)) return AddFolder(path, out);
    if (!fs::exists(status)) return out.problems.push_back("no such file: " + path);
    if (!fs::is_regular_file(status)) return out.problems.push_back("not a file: " + path);
    out.files.push_back(path);
}

}  // namespace

GatheredPictures GatherPictures(const std::vector<std::string>& given) {
    GatheredPictures out;
    for (const std::string& path : given) Add(path, true, out);
    if (out.files.empty() && out.problems.empty())
        out.problems.push_back("no pictures given (the folders hold no BMP or JPEG file)");
    return out;
}
