// One run of restoring (one file or all of them): what becomes of each file, given what lies at
// its path already and what the person answered, and the message that ends the run. A file of
// the person's is never replaced without asking.
#pragma once
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

// What lies at the path a file is restored to.
enum class ExistingFile {
    kNone,        // nothing (or something that is no file: creating it then fails)
    kSameBytes,   // a file holding exactly the bytes restoring would write
    kOtherBytes,  // a file with other bytes, or one that could not be read to tell
};

// The person's answer to the question about a file with other bytes. The answers "for all" stand
// for every later file of the same run.
enum class ReplaceAnswer { kReplace, kLeave, kReplaceAll, kLeaveAll };

class CRestoreRun {
public:
    enum class Step {
        kWrite,    // nothing there: create the file
        kKeep,     // the same bytes are there: restored as it is, nothing written
        kAsk,      // other bytes there: ask the person (then Answer)
        kReplace,  // other bytes there, and the person answered "replace all" before
        kLeave,    // other bytes there, and the person answered "leave all" before
    };

    // What to do with the next file.
    Step Decide(ExistingFile existing) const;
    // Takes the person's answer about the file Decide asked for; true when it is to be replaced.
    bool Answer(ReplaceAnswer answer);

    // What became of each file, by the name it has in the folder.
    void Written(const CString& name) { m_written.push_back(name); }  // created or replaced
    void Kept(const CString& name) { m_kept.push_back(name); }        // the same bytes were there
    void Left(const CString& name) { m_left.push_back(name); }        // the person's own file stays

    UINT WrittenCount() const { return static_cast<UINT>(m_written.size()); }

    // The run ended well: the folder, whether files were made there, and which were written,
    // found as they were, or left.
    CString SuccessMessage(const CString& folder) const;
    // Restoring all stopped at the file of path, which could not be made; nUntried files after
    // it were not tried. Names the file and says what was done before it.
    CString FailureMessage(const CString& path, UINT nUntried) const;

private:
    bool m_bStanding = false;  // an answer for all was given
    bool m_bReplaceAll = false;
    std::vector<CString> m_written, m_kept, m_left;
};

// The first line of every failure of restoring.
inline CString RestoreFailedText() { return CString(L"画像ファイルの作成に失敗しました。"); }

// The question about path, a file with other bytes where a picture is to be restored.
CString ReplaceQuestion(const CString& path);
