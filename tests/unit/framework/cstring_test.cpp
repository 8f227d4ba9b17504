#include <gtest/gtest.h>

#include "framework/cstring.h"
#include "framework/hooks.h"

TEST(CString, BuildsAndComparesWideText) {
    CString a(L"3/8 ");
    CString b = a + L"写真" + CString(L" 5秒");
    EXPECT_EQ(b, L"3/8 写真 5秒");
    EXPECT_EQ(b.GetLength(), 9);
    EXPECT_EQ(b.GetAt(4), u'写');
    EXPECT_NE(b, a);
    b.Empty();
    EXPECT_TRUE(b.IsEmpty());
}

TEST(CString, FormatAndUtf8RoundTrip) {
    CString s;
    s.Format(L"%d/%u %ls", -3, 8u, L"名前");
    EXPECT_EQ(s.ToUtf8(), "-3/8 名前");
    EXPECT_EQ(CString::FromUtf8("縦：1。𠀋"), CString(L"縦：1。𠀋"));
    EXPECT_EQ(CString::FromUtf8("𠀋").GetLength(), 2);  // a surrogate pair
}

TEST(ShiftJis, ConvertsBothWays) {
    // "ﾊﾞｰｼﾞｮﾝ" in half-width katakana and "写真" in double-byte Shift_JIS.
    const char sjis[] = "\xca\xde\xb0\xbc\xde\xae\xdd\x8e\xca\x90\x5e";
    CString text = CStringFromShiftJis(sjis);
    EXPECT_EQ(text, L"ﾊﾞｰｼﾞｮﾝ写真");
    std::string back;
    ASSERT_TRUE(CStringToShiftJis(text, back));
    EXPECT_EQ(back, std::string(sjis));
    // Characters outside code page 932 have no Shift_JIS form.
    EXPECT_FALSE(CStringToShiftJis(CString(L"한국어"), back));
    EXPECT_TRUE(CStringFromShiftJis("", 0).IsEmpty());
}

TEST(Hooks, RecordMessagesAndCaptionsWithoutABackend) {
    AfxClearRecorded();
    AfxMessageBox(CString(L"このファイルは表示出来ません。"));
    AfxSetMainWindowText(CString(L"Progressive復号中..."));
    ASSERT_EQ(AfxRecordedMessages().size(), 1u);
    EXPECT_EQ(AfxRecordedMessages()[0], L"このファイルは表示出来ません。");
    ASSERT_EQ(AfxRecordedCaptions().size(), 1u);
    EXPECT_EQ(AfxRecordedCaptions()[0], L"Progressive復号中...");
    AfxClearRecorded();
    EXPECT_TRUE(AfxRecordedMessages().empty());
}

// A capture keeps what its thread asks to show, boxes and captions alike: a check through the
// decoder on the album maker's thread retitles no window.
TEST(Hooks, ACaptureKeepsMessagesAndCaptionsOfItsThread) {
    AfxClearRecorded();
    {
        AfxMessageCapture capture;
        AfxMessageBox(CString(L"このファイルは表示出来ません。"));
        AfxSetMainWindowText(CString(L"Progressive復号中..."));
        ASSERT_EQ(capture.Messages().size(), 1u);
        ASSERT_EQ(capture.Captions().size(), 1u);
        EXPECT_EQ(capture.Captions()[0], L"Progressive復号中...");
    }
    EXPECT_TRUE(AfxRecordedMessages().empty());
    EXPECT_TRUE(AfxRecordedCaptions().empty());
    AfxSetMainWindowText(CString(L"after"));
    EXPECT_EQ(AfxRecordedCaptions().size(), 1u);
    AfxClearRecorded();
}
