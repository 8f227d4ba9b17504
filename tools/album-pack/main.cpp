// album-pack: makes albums (the two blocks, or a copy of the viewer that carries them).
#include <iostream>
#include <string>
#include <vector>

#include "tools/album-pack/pack.h"

#ifdef _WIN32
#include <windows.h>

#include "framework/cstring.h"

#include <cwchar>

// The longest command line Windows passes to a program (UNICODE_STRING's limit, in characters).
constexpr size_t kMaxCommandLine = 32767;

int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);  // messages quote texts and paths in UTF-8
    // A longer one does not start the program at all; one that reaches the limit may have been cut.
    if (std::wcslen(GetCommandLineW()) + 1 >= kMaxCommandLine) {
        std::cerr << "album-pack: the command line is full (32,767 characters) and may have lost pictures;"
                     " give them as a folder or in a list file (@FILE)\n";
        return 2;
    }
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(CString(argv[i]).ToUtf8());
    return RunAlbumPack(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
    return RunAlbumPack(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
#endif
