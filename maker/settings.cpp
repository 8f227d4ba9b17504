// The album's settings in plain words: check boxes, lists and texts, filled from the setting
// words and read back into them.
#include "framework/hooks.h"
#include "maker/maker_dlg.h"
#include "maker/resource.h"
#include "packing/texts.h"

namespace {

// The window settings: a check box each, word 1 (on) or -1 (off).
struct OnOffControl { int nID; int word; };
const OnOffControl kOnOffControls[] = {
    {IDC_CAPTION, 0}, {IDC_MENU_BAR, 1}, {IDC_FRAME, 2}, {IDC_TOPMOST, 3}, {IDC_COMMENT_AT_START, 4}};

// A list's choices: the text and the word it stores.
struct Choice { const wchar_t* text; int32_t value; };
const Choice kAdvanceChoices[] = {{L"しない", 0},  {L"1 秒", 1},   {L"2 秒", 2},   {L"3 秒", 3},
                                  {L"5 秒", 5},    {L"8 秒", 8},   {L"10 秒", 10}, {L"15 秒", 15},
                                  {L"20 秒", 20},  {L"30 秒", 30}, {L"60 秒", 60}};
const Choice kClickChoices[] = {{L"クリック", 1}, {L"ダブルクリック", 2}};
const Choice kWrapChoices[] = {{L"最初に戻る", 1}, {L"止まる", 2}};

// Fitting to a screen leaves room for the window's frame and caption and for the taskbar.
constexpr int32_t kFrameRoomX = 16, kFrameRoomY = 80;
struct ScreenChoice { const wchar_t* text; uint32_t width, height; };
const ScreenChoice kScreenChoices[] = {{L"しない (そのまま)", 0, 0},
                                       {L"1024x768 の画面", 1024, 768},
                                       {L"1280x800 の画面", 1280, 800},
                                       {L"1366x768 の画面", 1366, 768},
                                       {L"1920x1080 の画面", 1920, 1080}};

template <size_t N>
void FillChoices(HWND hCombo, const Choice (&choices)[N]) {
    CComboBox combo;
    combo.m_hWnd = hCombo;
    for (const Choice& c : choices) combo.SetItemData(combo.AddString(CString(c.text)), c.value);
}

// Chooses the entry storing value; a value no entry stores (an album made elsewhere) gets one.
void ChooseValue(HWND hCombo, int32_t value, const wchar_t* unit) {
    CComboBox combo;
    combo.m_hWnd = hCombo;
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (static_cast<int32_t>(combo.GetItemData(i)) == value) {
            combo.SetCurSel(i);
            return;
        }
    }
    CString text;
    text.Format(L"%d%ls", value, unit);
    int i = combo.AddString(text);
    combo.SetItemData(i, value);
    combo.SetCurSel(i);
}

int32_t ChosenValue(HWND hCombo) {
    CComboBox combo;
    combo.m_hWnd = hCombo;
    int i = combo.GetCurSel();
    return i < 0 ? 0 : static_cast<int32_t>(combo.GetItemData(i));
}

CString ControlText(HWND hWnd) { return CWnd(hWnd).GetWindowText(); }

}  // namespace

void ScreenFitSize(int nChoice, uint32_t& width, uint32_t& height) {
    width = height = 0;
    if (nChoice <= 0 || nChoice >= static_cast<int>(sizeof(kScreenChoices) / sizeof(kScreenChoices[0]))) return;
    width = kScreenChoices[nChoice].width - kFrameRoomX;
    height = kScreenChoices[nChoice].height - kFrameRoomY;
}

void CAlbumMakerDlg::InitSettings() {
    FillChoices(GetDlgItem(IDC_ADVANCE), kAdvanceChoices);
    FillChoices(GetDlgItem(IDC_CLICK_MODE), kClickChoices);
    FillChoices(GetDlgItem(IDC_WRAP_MODE), kWrapChoices);
    CComboBox fit;
    fit.m_hWnd = GetDlgItem(IDC_FIT);
    for (int i = 0; i < static_cast<int>(sizeof(kScreenChoices) / sizeof(kScreenChoices[0])); ++i)
        fit.SetItemData(fit.AddString(CString(kScreenChoices[i].text)), i);
    fit.SetCurSel(0);
    AlbumDescription defaults;
    ShowSettings(defaults);
}

void CAlbumMakerDlg::ShowSettings(const AlbumDescription& album) {
    m_bFilling = true;
    for (const OnOffControl& c : kOnOffControls)
        ::CheckDlgButton(m_hWnd, c.nID, album.words[c.word] == 1 ? BST_CHECKED : BST_UNCHECKED);
    ChooseValue(GetDlgItem(IDC_ADVANCE), album.words[5], L" 秒");
    ChooseValue(GetDlgItem(IDC_CLICK_MODE), album.words[6], L"");
    ChooseValue(GetDlgItem(IDC_WRAP_MODE), album.words[7], L"");
    ::CheckRadioButton(m_hWnd, IDC_NAMES_FILES, IDC_NAMES_TITLE, album.bNames ? IDC_NAMES_FILES : IDC_NAMES_TITLE);
    ::SetDlgItemTextW(m_hWnd, IDC_TITLE, CString::FromUtf8(album.title));
    ::SetDlgItemTextW(m_hWnd, IDC_COMMENT_TITLE, CString::FromUtf8(WithCrLf(album.commentTitle)));
    ::SetDlgItemTextW(m_hWnd, IDC_COMMENT, CString::FromUtf8(WithCrLf(album.comment)));
    // Words the list does not offer (odd values of other tools) are kept as they were.
    std::copy(std::begin(album.words), std::end(album.words), m_words);
    m_bFilling = false;
    OnNamesChanged();
}

void CAlbumMakerDlg::ReadSettings(AlbumDescription& album) const {
    std::copy(std::begin(m_words), std::end(m_words), album.words);
    for (const OnOffControl& c : kOnOffControls) {
        const bool bOn = ::IsDlgButtonChecked(m_hWnd, c.nID) == BST_CHECKED;
        // A word other than 1 and -1 that the box still shows as it was stays as it was.
        if (bOn != (album.words[c.word] == 1)) album.words[c.word] = bOn ? 1 : -1;
    }
    album.words[5] = ChosenValue(GetDlgItem(IDC_ADVANCE));
    album.words[6] = ChosenValue(GetDlgItem(IDC_CLICK_MODE));
    album.words[7] = ChosenValue(GetDlgItem(IDC_WRAP_MODE));
    album.bNames = ::IsDlgButtonChecked(m_hWnd, IDC_NAMES_TITLE) != BST_CHECKED;
    album.title = album.bNames ? std::string() : ControlText(GetDlgItem(IDC_TITLE)).ToUtf8();
    album.commentTitle = ControlText(GetDlgItem(IDC_COMMENT_TITLE)).ToUtf8();
    album.comment = ControlText(GetDlgItem(IDC_COMMENT)).ToUtf8();
}

PrepareOptions CAlbumMakerDlg::ReadPrepareOptions() const {
    PrepareOptions options;
    ScreenFitSize(ChosenValue(GetDlgItem(IDC_FIT)), options.fitWidth, options.fitHeight);
    return options;
}
