// The pictures a person names, as a list of files: a file stands for itself; a folder for its
// BMP and JPEG files, found by their content whatever their names end in, in Explorer's order
// (name_order.h), not its subfolders; @FILE for the files and folders that the list file FILE
// names one a line (list_text.h), relative paths starting from the list's own folder.
#pragma once
#include <string>
#include <vector>

struct GatheredPictures {
    std::vector<std::string> files;     // UTF-8 paths, in album order
    std::vector<std::string> problems;  // one line each: every path that gave no picture, and why
    std::vector<std::string> warnings;  // one line each: what folders left out
    bool Ok() const { return problems.empty(); }
};

// Whether the first bytes of a file are those of a BMP ("BM") or a JPEG (FF D8) file.
bool LooksLikePicture(const unsigned char* head, size_t length);

// The order a folder gives its pictures, and a list sorted by name: Explorer's order
// (name_order.h) of their file names (the last part of each UTF-8 path).
bool PictureNameLess(const std::string& a, const std::string& b);

// UTF-8 paths in, every one gathered. Problems: "no such file: P" for a path that does not exist,
// "not a file: P" for one that is neither a file nor a folder (or a folder given as a list), why a
// list or folder could not be read, each line of a list naming the list and the line; and "no
// pictures given" when nothing else is wrong but no file was found. Warnings, one for each reason
// a folder left files out: "FOLDER: left out N files that are neither BMP nor JPEG: a.png,
// b.heic", "... N empty files: ...", "... N files that cannot be read: ..." (in use by another
// program, or not the user's to read).
GatheredPictures GatherPictures(const std::vector<std::string>& given);
