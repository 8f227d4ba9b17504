/*
 * Keeps the state of one restoring run without touching any file itself. For each file the caller
 * asks Decide, passes the person's reply to Answer if the step is kAsk, and then records the
 * outcome with Written, Kept or Left; the closing message is built from those three lists.
 */
#include "export/restore_run.h"

#include "album/format_number.h"

namespace {

// A message box grows with its text: a run over a large album names its first files and counts
// the rest.
constexpr size_t kNamesShown = 5;

// "heading（n個）：a、b ほかm個", or "heading：なし" for no file.
CString NameLine(const wchar_t* heading, const std::vector<CString>& names) {
    CString line(heading);
    if (names.empty()) return line + L"：なし";
    line += L"（" + FormatNumber(static_cast<uint32_t>(names.size())) + L"個）：";
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
        if (i > 0) line += L"、";
        line += names[i];
    }
    // Seven names show the first five, then " ほか2個".
    if (names.size() > kNamesShown) {
        line += L" ほか" + FormatNumber(static_cast<uint32_t>(names.size() - kNamesShown)) + L"個";
    }
    return line;
}

}  // namespace

CRestoreRun::Step CRestoreRun::Decide(ExistingFile existing) const {
    switch (existing) {
    case ExistingFile::kNone: return Step::kWrite;
    case ExistingFile::kSameBytes: return Step::kKeep;
    case ExistingFile::kOtherBytes: break;
    }
    // Reached only for other bytes, so a standing "replace all" does not rewrite a file that
    // already matches.
    if (!m_bStanding) return Step::kAsk;
    return m_bReplaceAll ? Step::kReplace : Step::kLeave;
}

// The single answers leave m_bStanding alone, so the next differing file is asked about again.
bool CRestoreRun::Answer(ReplaceAnswer answer) {
    switch (answer) {
    case ReplaceAnswer::kReplace: return true;
    case ReplaceAnswer::kLeave: return false;
    case ReplaceAnswer::kReplaceAll: m_bStanding = true; m_bReplaceAll = true; return true;
    case ReplaceAnswer::kLeaveAll: m_bStanding = true; m_bReplaceAll = false; return false;
    }
    // A value outside the enumeration counts as leaving the file.
    return false;
}

CString CRestoreRun::SuccessMessage(const CString& folder) const {
    // Files found with the same bytes count as restored, though nothing was written for them.
    bool bRestored = !m_written.empty() || !m_kept.empty();
    CString text = folder + (bRestored ? L"\nに画像ファイルを作成しました。" : L"\nに画像ファイルは作成しませんでした。");
    text += L"\n";
    if (!m_written.empty()) text += L"\n" + NameLine(L"作成したファイル", m_written);
    if (!m_kept.empty()) text += L"\n" + NameLine(L"同じ内容で既にあったファイル", m_kept);
    if (!m_left.empty()) text += L"\n" + NameLine(L"そのまま残したファイル", m_left);
    return text;
}

CString CRestoreRun::FailureMessage(const CString& path, UINT nUntried) const {
    // The list of written files appears even when empty, as "なし", so the person sees that nothing
    // was made before the stop.
    CString text = RestoreFailedText() + L"\n" + path + L"\n\n" + NameLine(L"作成したファイル", m_written);
    if (!m_kept.empty()) text += L"\n" + NameLine(L"同じ内容で既にあったファイル", m_kept);
    if (!m_left.empty()) text += L"\n" + NameLine(L"そのまま残したファイル", m_left);
    if (nUntried > 0) text += L"\n残りの" + FormatNumber(nUntried) + L"個は作成していません。";
    return text;
}

CString ReplaceQuestion(const CString& path) {
    return path + L"\nは既にあり、アルバムの画像とは内容が違います。\nアルバムの画像で置き換えますか？";
}
