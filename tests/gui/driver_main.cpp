// The GUI test driver: a console program that runs inside the viewer's virtual desktop. Its
// output goes to the file ALBUM_GUI_LOG names (a program started into a virtual desktop has no
// console of ours), and its result, when it ends, to ALBUM_GUI_STATUS.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace {

// Waits until the virtual desktop shows what is drawn on it: a window of ours in pure red, read
// back from the screen. Under load the desktop can take seconds to come up.
bool WaitForDesktop() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = ::CreateSolidBrush(RGB(255, 0, 0));
    wc.lpszClassName = L"GuiDriverProbeDesktop";
    ::RegisterClassW(&wc);
    HWND hWnd = ::CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 16, 16, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    bool bShown = false;
    for (int i = 0; i < 600 && !bShown; ++i) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        HDC hScreen = ::GetDC(nullptr);
        bShown = ::GetPixel(hScreen, 8, 8) == RGB(255, 0, 0);
        ::ReleaseDC(nullptr, hScreen);
        if (!bShown) ::Sleep(50);
    }
    ::DestroyWindow(hWnd);
    return bShown;
}

}  // namespace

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
    if (!WaitForDesktop()) std::printf("gui_driver: the desktop shows nothing drawn on it after 30 seconds\n");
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
