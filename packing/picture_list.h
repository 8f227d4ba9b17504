// The pictures named on album-pack's command line, as a list of files: a file stands for itself,
// a folder for its BMP and JPEG files in name order (not its subfolders), and @FILE for the files
// and folders that the UTF-8 text file FILE names one a line (blank lines ignored; relative
// paths, as on the command line, from the current folder).
#pragma once
#include <string>
#include <vector>

struct GatheredPictures {
    std::vector<std::string> files;     // UTF-8 paths, in album order
    std::vector<std::string> problems;  // one line each: every path that gave no picture, and why
    std::vector<std::string> warnings;  // one line each
    bool Ok() const { return problems.empty(); }
};

// The order a folder gives its pictures, and a list sorted by name: by their file names (the
// last part of each UTF-8 path).
bool PictureNameLess(const std::string& a, const std::string& b);

// UTF-8 paths in. Problems: "no such file: P" for a path that does not exist, "not a file: P" for
// one that is neither a file nor a folder (or a folder given as a list), why a list or folder
// could not be read, and "no pictures given" when nothing else is wrong but no file was found.
GatheredPictures GatherPictures(const std::vector<std::string>& given);
