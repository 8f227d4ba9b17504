// album-pack: makes albums (the two blocks, or a copy of the viewer that carries them).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/album-pack/pack.h"

#ifdef _WIN32
#include <windows.h>

#include <cwchar>

#include "framework/cstring.h"
#else
#include <unistd.h>
#endif

namespace {

// Whatever escapes (an exception the standard library throws, such as running out of memory)
// ends the run with a message and status 1, never with a silent abort. Installed with
// std::set_terminate, so it also serves the release build, whose own code has no exceptions:
// this file alone is compiled with them, to name what was thrown.
[[noreturn]] void OnUncaught() {
    std::string what = "an unexpected failure";
    if (std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            what = "not enough memory";
        } catch (const std::length_error&) {  // a size larger than a container can hold here
            what = "not enough memory";
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    }
    std::fflush(stdout);
    std::fputs(("\nalbum-pack: cannot go on: " + what + "\n").c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

bool ErrIsTerminal() {
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

#ifdef _WIN32
// The longest command line Windows passes to a program (UNICODE_STRING's limit, in characters).
constexpr size_t kMaxCommandLine = 32767;

int wmain(int argc, wchar_t** argv) {
    std::set_terminate(OnUncaught);
    SetConsoleOutputCP(CP_UTF8);  // messages quote texts and paths in UTF-8
    // A longer one does not start the program at all; one that reaches the limit may have been cut.
    if (std::wcslen(GetCommandLineW()) + 1 >= kMaxCommandLine) {
        std::cerr << "album-pack: the command line is full (32,767 characters) and may have lost pictures;"
                     " give them as a folder or in a list file (@FILE)\n";
        return 2;
    }
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(CString(argv[i]).ToUtf8());
    return RunAlbumPack(args, std::cout, std::cerr, ErrIsTerminal());
}
#else
int main(int argc, char** argv) {
    std::set_terminate(OnUncaught);
    return RunAlbumPack(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, ErrIsTerminal());
}
#endif
