// The pictures named on album-pack's command line, as a list of files: a file stands for itself,
// a folder for its BMP and JPEG files in name order (not its subfolders), and @FILE for the files
// and folders that the UTF-8 text file FILE names one a line (blank lines ignored; relative
// paths, as on the command line, from the current folder).
#pragma once
#include <string>
#include <vector>

// UTF-8 paths in, UTF-8 paths out. On failure: false, with "no such file: P" for a path that does
// not exist, "not a file: P" for one that is neither a file nor a folder (or a folder given as a
// list), or why a list or folder could not be read.
bool ListPictures(const std::vector<std::string>& given, std::vector<std::string>& files, std::string& error);
