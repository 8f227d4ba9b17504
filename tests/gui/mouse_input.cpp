// Real mouse and keyboard input from the test program (see gui_support.h).
#include "tests/gui/gui_support.h"

namespace {

constexpr DWORD kHoldMs = 50;  // between a button's press and release, and between events

// One event at a screen point. The position goes into every event: under Wine a button event
// without it acts at wherever the system last put the pointer, not where the test moved it.
void Send(POINT screen, DWORD dwButton, DWORD dwData = 0) {
    // 0..65535 over the screen, rounded up so that the system's scaling gives back the pixel.
    int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((static_cast<long long>(screen.x) * 65536 + cx - 1) / cx);
    input.mi.dy = static_cast<LONG>((static_cast<long long>(screen.y) * 65536 + cy - 1) / cy);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwButton;
    input.mi.mouseData = dwData;
    ::SendInput(1, &input, sizeof input);
}

// The keys of the navigation block and the arrows send the extended flag with their scan code;
// the same keys of the number pad do not.
bool IsExtendedKey(WORD vk) {
    switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT:
    case VK_DOWN: case VK_INSERT: case VK_DELETE:
        return true;
    default:
        return false;
    }
}

}  // namespace

void MouseMoveTo(POINT screen) {
    Send(screen, 0);
    ::Sleep(kHoldMs);
}

void MousePress(POINT screen) {
    Send(screen, MOUSEEVENTF_LEFTDOWN);
    ::Sleep(kHoldMs);
}

void MouseRelease(POINT screen) {
    Send(screen, MOUSEEVENTF_LEFTUP);
    ::Sleep(kHoldMs);
}

void MouseClick(POINT screen) {
    MouseMoveTo(screen);
    MousePress(screen);
    MouseRelease(screen);
}

void MouseDoubleClick(POINT screen) {
    MouseClick(screen);
    MousePress(screen);
    MouseRelease(screen);
}

void MouseDrag(POINT from, POINT to) {
    MouseMoveTo(from);
    MousePress(from);
    MouseMoveTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
    MouseMoveTo(to);
    MouseRelease(to);
}

void MouseRightClick(POINT screen) {
    MouseMoveTo(screen);
    Send(screen, MOUSEEVENTF_RIGHTDOWN);
    ::Sleep(kHoldMs);
    Send(screen, MOUSEEVENTF_RIGHTUP);
    ::Sleep(kHoldMs);
}

void MouseWheel(POINT screen, int nDelta) {
    Send(screen, MOUSEEVENTF_WHEEL, static_cast<DWORD>(nDelta));
}

void KeyPress(WORD vk) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0;
    ::SendInput(1, &input, sizeof input);
    ::Sleep(kHoldMs);
    input.ki.dwFlags |= KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof input);
    ::Sleep(kHoldMs);
}

void KeyChord(WORD modifier, WORD vk) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = modifier;
    ::SendInput(1, &input, sizeof input);
    ::Sleep(kHoldMs);
    KeyPress(vk);
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof input);
    ::Sleep(kHoldMs);
}

void TypeKeys(const std::string& text) {
    for (char c : text) {
        SHORT scan = ::VkKeyScanW(static_cast<wchar_t>(c));
        if (scan == -1) continue;
        if (scan & 0x100) KeyChord(VK_SHIFT, static_cast<WORD>(scan & 0xFF));
        else KeyPress(static_cast<WORD>(scan & 0xFF));
    }
}
