/*
 * Runs real modal dialogs and checks how messages reach the virtual handlers of CDialog and what
 * DoModal returns. The probe posts one message to itself at initialisation, its overrides record
 * what arrives, and the test reads those records after the dialog has closed. Another test asks
 * for a template that cannot be loaded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/win32/dialog.h"

namespace {

// Posts one message once the dialog runs, and records what reached its handlers.
class CProbeDialog : public CDialog {
public:
    CProbeDialog(UINT message, WPARAM wParam) : CDialog(200), m_message(message), m_wParam(wParam) {}

    HWND m_hWndAtInit = nullptr;
    std::vector<UINT> m_commands;  // OnCmdMsg ids
    bool m_bOk = false, m_bCancel = false;
    // Both start at -1 so that a handler never reached differs from the expected 42 and 0.
    LRESULT m_appResult = -1, m_unhandledResult = -1;

protected:
    BOOL OnInitDialog() override {
        m_hWndAtInit = m_hWnd;
        // Posted, not sent, so it is handled after OnInitDialog has returned.
        PostMessage(m_message, m_wParam, 0);
        return TRUE;
    }
    // IDOK and IDCANCEL go to OnOK and OnCancel without being recorded here; the test expects
    // m_commands to stay empty for them.
    BOOL OnCmdMsg(UINT nID, UINT) override {
        m_commands.push_back(nID);
        if (nID == 77) {
            // A message handled in OnMessage returns its result to the sender; one left to the
            // default processing returns the default's.
            m_appResult = SendMessage(WM_APP);
            m_unhandledResult = SendMessage(WM_APP + 1);
            EndDialog(1234);
        }
        return TRUE;
    }
    void OnOK() override {
        m_bOk = true;
        // The base call closes the dialog with IDOK; without it DoModal would keep waiting.
        CDialog::OnOK();
    }
    void OnCancel() override {
        m_bCancel = true;
        CDialog::OnCancel();
    }
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_APP) {
            *pResult = 42;
            return TRUE;
        }
        // WM_APP + 1 takes this path, and its sender gets 0 back.
        return CDialog::OnMessage(message, wParam, lParam, pResult);
    }

private:
    UINT m_message;
    WPARAM m_wParam;
};

TEST(DialogTest, DefaultsAndDispatch) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        INT_PTR result;
        bool bOk, bCancel;
    };
    const Case cases[] = {
        {"Enter", WM_COMMAND, IDOK, IDOK, true, false},
        {"Esc", WM_COMMAND, IDCANCEL, IDCANCEL, false, true},
        {"close box", WM_CLOSE, 0, IDCANCEL, false, true},
        {"own command", WM_COMMAND, 77, 1234, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProbeDialog dialog(c.message, c.wParam);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_NE(dialog.m_hWndAtInit, nullptr);
        EXPECT_EQ(dialog.m_hWnd, nullptr);  // the window is gone, and the object knows it
        EXPECT_EQ(dialog.m_bOk, c.bOk);
        EXPECT_EQ(dialog.m_bCancel, c.bCancel);
        // Only the own command ends with 1234, so this picks the row whose handler sent the two
        // extra messages.
        if (c.result == 1234) {
            EXPECT_EQ(dialog.m_commands, std::vector<UINT>{77});
            EXPECT_EQ(dialog.m_appResult, 42);
            EXPECT_EQ(dialog.m_unhandledResult, 0);
        } else {
            EXPECT_TRUE(dialog.m_commands.empty());
        }
    }
}

TEST(DialogTest, MissingTemplateFails) {
    class CMissing : public CDialog {
    public:
        CMissing() : CDialog(999) {}
    } dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace
