#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/restore_run.h"

namespace {

using Step = CRestoreRun::Step;

// One file of a run: what lies at its path, what Decide must say, and (when it asks) the answer
// given and whether the file is then replaced.
struct FileCase {
    ExistingFile existing;
    Step expected;
    ReplaceAnswer answer = ReplaceAnswer::kLeave;
    bool bReplaced = false;
};

TEST(RestoreRun, AFileOfOtherBytesIsReplacedOnlyWhenThePersonSaysSo) {
    const std::vector<std::vector<FileCase>> runs = {
        // Answers for one file stand for that file alone.
        {{ExistingFile::kNone, Step::kWrite},
         {ExistingFile::kSameBytes, Step::kKeep},
         {ExistingFile::kOtherBytes, Step::kAsk, ReplaceAnswer::kReplace, true},
         {ExistingFile::kOtherBytes, Step::kAsk, ReplaceAnswer::kLeave, false},
         {ExistingFile::kOtherBytes, Step::kAsk, ReplaceAnswer::kReplace, true}},
        // "Replace all" answers every later file of other bytes; the rest go on as before.
        {{ExistingFile::kOtherBytes, Step::kAsk, ReplaceAnswer::kLeave, false},
         {ExistingFile::kOtherBytes, Step::kAsk, ReplaceAnswer::kReplaceAll, true},
         {ExistingFile::kOtherBytes, Step::kReplace},
         {ExistingFile::kSameBytes, Step::kKeep},
         {ExistingFile::kNone, Step::kWrite},
         {ExistingFile::kOtherBytes, Step::kReplace}},
        // "Leave all" keeps every later file of the person's; new files are still written.
        {{ExistingFile::kOtherBytes, Step::kAsk, ReplaceAnswer::kLeaveAll, false},
         {ExistingFile::kNone, Step::kWrite},
         {ExistingFile::kOtherBytes, Step::kLeave},
         {ExistingFile::kSameBytes, Step::kKeep}},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        CRestoreRun run;
        for (size_t i = 0; i < runs[r].size(); ++i) {
            SCOPED_TRACE("run " + std::to_string(r) + ", file " + std::to_string(i));
            const FileCase& c = runs[r][i];
            ASSERT_EQ(run.Decide(c.existing), c.expected);
            if (c.expected == Step::kAsk) {
                EXPECT_EQ(run.Answer(c.answer), c.bReplaced);
            }
        }
    }
}

struct Outcome {
    std::vector<const wchar_t*> written, kept, left;
};

CRestoreRun RunOf(const Outcome& outcome) {
    CRestoreRun run;
    for (const wchar_t* name : outcome.written) run.Written(name);
    for (const wchar_t* name : outcome.kept) run.Kept(name);
    for (const wchar_t* name : outcome.left) run.Left(name);
    return run;
}

TEST(RestoreRun, TheSuccessMessageNamesWhatBecameOfEachFile) {
    struct Case {
        Outcome outcome;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {{{L"small.JPG"}, {}, {}}, L"C:\\Album\\\nに画像ファイルを作成しました。\n\n作成したファイル（1個）：small.JPG"},
        {{{}, {L"small.jpg"}, {}},
         L"C:\\Album\\\nに画像ファイルを作成しました。\n\n同じ内容で既にあったファイル（1個）：small.jpg"},
        // Nothing written and nothing found: the person left their file as it was.
        {{{}, {}, {L"small.jpg"}}, L"C:\\Album\\\nに画像ファイルは作成しませんでした。\n\nそのまま残したファイル（1個）：small.jpg"},
        {{{L"a.JPG", L"b.BMP"}, {L"c.JPG"}, {L"Beach.jpg", L"d."}},
         L"C:\\Album\\\nに画像ファイルを作成しました。\n\n作成したファイル（2個）：a.JPG、b.BMP\n"
         L"同じ内容で既にあったファイル（1個）：c.JPG\nそのまま残したファイル（2個）：Beach.jpg、d."},
        // A large album names its first files and counts the others.
        {{{L"1.JPG", L"2.JPG", L"3.JPG", L"4.JPG", L"5.JPG", L"6.JPG", L"7.JPG"}, {}, {}},
         L"C:\\Album\\\nに画像ファイルを作成しました。\n\n作成したファイル（7個）：1.JPG、2.JPG、3.JPG、4.JPG、5.JPG ほか2個"},
    };
    for (const Case& c : cases) {
        CString message = RunOf(c.outcome).SuccessMessage(CString(L"C:\\Album\\"));
        EXPECT_EQ(message, c.expected) << message.ToUtf8();
    }
}

TEST(RestoreRun, TheFailureMessageNamesTheFileAndWhatWasDoneBefore) {
    struct Case {
        Outcome outcome;
        UINT nUntried;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {{{}, {}, {}}, 0, L"画像ファイルの作成に失敗しました。\nC:\\Album\\e.JPG\n\n作成したファイル：なし"},
        {{{L"a.JPG", L"b.JPG", L"c.JPG", L"d.JPG"}, {}, {}}, 2,
         L"画像ファイルの作成に失敗しました。\nC:\\Album\\e.JPG\n\n作成したファイル（4個）：a.JPG、b.JPG、c.JPG、d.JPG\n"
         L"残りの2個は作成していません。"},
        {{{L"a.JPG"}, {L"b.JPG"}, {L"c.JPG"}}, 1,
         L"画像ファイルの作成に失敗しました。\nC:\\Album\\e.JPG\n\n作成したファイル（1個）：a.JPG\n"
         L"同じ内容で既にあったファイル（1個）：b.JPG\nそのまま残したファイル（1個）：c.JPG\n残りの1個は作成していません。"},
    };
    for (const Case& c : cases) {
        CString message = RunOf(c.outcome).FailureMessage(CString(L"C:\\Album\\e.JPG"), c.nUntried);
        EXPECT_EQ(message, c.expected) << message.ToUtf8();
    }
}

TEST(RestoreRun, TheQuestionNamesTheFile) {
    EXPECT_EQ(ReplaceQuestion(CString(L"C:\\Album\\small.jpg")),
              L"C:\\Album\\small.jpg\nは既にあり、アルバムの画像とは内容が違います。\nアルバムの画像で置き換えますか？");
}

}  // namespace
