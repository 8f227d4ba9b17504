// The GUI test driver: a console program that runs inside the viewer's virtual desktop. Its
// output goes to the file ALBUM_GUI_LOG names (a program started into a virtual desktop has no
// console of ours), and its result, when it ends, to ALBUM_GUI_STATUS.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <io.h>

int wmain(int argc, wchar_t** argv) {
    wchar_t log[MAX_PATH] = L"", status[MAX_PATH] = L"";
    ::GetEnvironmentVariableW(L"ALBUM_GUI_LOG", log, MAX_PATH);
    ::GetEnvironmentVariableW(L"ALBUM_GUI_STATUS", status, MAX_PATH);
    if (*log) {
        _wfreopen(log, L"w", stdout);
        _dup2(_fileno(stdout), _fileno(stderr));
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
    ::SetCursorPos(0, 0);  // the pointer off the viewer's window: no stray mouse messages
    testing::InitGoogleTest(&argc, argv);
    int nResult = RUN_ALL_TESTS();
    if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::printf("gui_driver: no test matched the filter\n");
        nResult = 1;
    }
    std::fflush(stdout);
    if (*status) {
        FILE* f = _wfopen(status, L"wb");
        if (f) {
            std::fprintf(f, "%d\n", nResult);
            std::fclose(f);
        }
    }
    return nResult;
}
