// album-pack: makes albums (the two blocks, or a copy of the viewer that carries them).
#include <iostream>
#include <string>
#include <vector>

#include "tools/album-pack/pack.h"

#ifdef _WIN32
#include <windows.h>

#include "framework/cstring.h"

int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);  // messages quote texts and paths in UTF-8
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(CString(argv[i]).ToUtf8());
    return RunAlbumPack(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
    return RunAlbumPack(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
#endif
