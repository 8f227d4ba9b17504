/*
 * Translates by pattern. JapaneseReason cuts a joined text at "; " and hands each piece to One,
 * which tries the table from top to bottom and takes the first row whose English form fits. Match
 * both tests the form and collects the text standing at each {}, and Fill puts those parts into
 * the numbered places of the Japanese form. A piece that fits no row comes back in English, so a
 * wording changed only in the library shows up untranslated, not as an error.
 */
#include "maker/reasons.h"

#include <vector>

namespace {

// An English reason with {} for each part it quotes, and its Japanese form with {1}, {2}, ...;
// bReasonInside: the one part it quotes is a reason itself (a fitted JPEG's).
struct Translation { const char* english; const char* japanese; bool bReasonInside = false; };
// The English has to agree with the library's wording to the letter. No English form may contain
// "; ", because the text is cut there before the rows are tried. {n} counts the English holes from
// 1; the Japanese form may reorder them or leave one out, as the rows for a single left-out file
// do with their count.
const Translation kTranslations[] = {
    {"the viewer reads BMP and JPEG files only, and this is neither", "BMP でも JPEG でもありません"},
    {"the viewer cannot read its JPEG headers", "JPEG のヘッダーを読めません"},
    {"the viewer does not read its BMP headers (their size, the picture's size, its bit depth or compression)",
     "この BMP には対応していません (ヘッダー、画像の大きさ、色数または圧縮)"},
    {"the viewer cannot make its palette", "パレットを作れません"},
    {"the viewer cannot make a bitmap of its size ({})", "この大きさ ({1}) のビットマップを作れません"},
    {"its decode stops before any of the picture is decoded", "復号が始まる前に止まります"},
    {"its decode breaks off before the end of the picture", "画像の途中で復号が止まります"},
    {"its pixels are cut short, or compressed in a way the viewer does not expand",
     "画素が足りないか、対応していない圧縮です"},
    {"the viewer says \"{}\"", "ビューアの表示:「{1}」"},
    {"cannot be read", "読めません"},
    {"empty picture", "空のファイルです"},
    {"picture larger than 4 GiB", "4 GiB を超えています"},
    {"cannot make its fitted JPEG", "画面に合わせた JPEG を作れません"},
    {"the viewer would not show its fitted JPEG: {}", "画面に合わせた JPEG を表示できません: {1}", true},
    {"the picture's name has no Shift_JIS form for \"{}\" ({}) in \"{}\"", "名前の「{1}」({2}) は保存できません (Shift_JIS にない文字)"},
    {"the title has no Shift_JIS form for \"{}\" ({}) in \"{}\"", "アルバム名の「{1}」({2}) は保存できません (Shift_JIS にない文字)"},
    {"the comment title has no Shift_JIS form for \"{}\" ({}) in \"{}\"", "一言の見出しの「{1}」({2}) は保存できません (Shift_JIS にない文字)"},
    {"the comment has no Shift_JIS form for \"{}\" ({}) in \"{}\"", "ちょっと一言の「{1}」({2}) は保存できません (Shift_JIS にない文字)"},
    {"the picture's name is longer than 259 Shift_JIS bytes", "名前が長すぎます (Shift_JIS で 259 バイトまで)"},
    // The name rule: the name (or the title with the picture's number), what is wrong with it, and
    // the way out as a reason of its own after "; ". A title's form first: it also has the other's.
    {"the viewer cannot restore it: its name \"{}\" (the title and the picture's number) holds {}, which Windows "
     "does not allow in a file name",
     "アルバム名と番号の「{1}」には Windows のファイル名に使えない {2} があり、復元できません"},
    {"the viewer cannot restore it: its name \"{}\" holds {}, which Windows does not allow in a file name",
     "名前「{1}」には Windows のファイル名に使えない {2} があり、復元できません"},
    {"the viewer cannot restore it: its name \"{}\" (the title and the picture's number) ends in a dot, which "
     "Windows drops from a file name",
     "アルバム名と番号の「{1}」が点で終わるため復元できません (Windows はファイル名の末尾の点を取ります)"},
    {"the viewer cannot restore it: its name \"{}\" ends in a dot, which Windows drops from a file name",
     "名前「{1}」が点で終わるため復元できません (Windows はファイル名の末尾の点を取ります)"},
    {"the viewer cannot restore it: its name \"{}\" (the title and the picture's number) ends in a space, which "
     "Windows drops from a file name",
     "アルバム名と番号の「{1}」が空白で終わるため復元できません (Windows はファイル名の末尾の空白を取ります)"},
    {"the viewer cannot restore it: its name \"{}\" ends in a space, which Windows drops from a file name",
     "名前「{1}」が空白で終わるため復元できません (Windows はファイル名の末尾の空白を取ります)"},
    {"the viewer cannot restore it: its name \"{}\" (the title and the picture's number) is one Windows keeps for "
     "a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9)",
     "アルバム名と番号の「{1}」は Windows の装置名 (CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9) のため復元できません"},
    {"the viewer cannot restore it: its name \"{}\" is one Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to "
     "COM9, LPT1 to LPT9)",
     "名前「{1}」は Windows の装置名 (CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9) のため復元できません"},
    {"the viewer cannot restore it: it has no name", "名前がないため復元できません"},
    {"rename the file", "ファイル名を変えてください"},
    {"choose another title", "別のアルバム名にしてください"},
    {"it would be restored as \"{}\", as {} is", "{2} と同じ「{1}」として復元されます"},
    {"rename one of them, or number the pictures with an album title",
     "どちらかの名前を変えるか、アルバム名で番号を付けてください"},
    // Gathering the files and folders a person gave: what gave no picture, and what a folder left out.
    {"no such file: {}", "{1} が見つかりません"},
    {"not a file: {}", "{1} はファイルでもフォルダでもありません"},
    {"cannot read the folder {}", "フォルダ {1} を読めません"},
    {"no pictures given (the folders hold no BMP or JPEG file)", "画像がありません (フォルダに BMP や JPEG のファイルがありません)"},
    {"{}: left out {} file that is neither BMP nor JPEG: {}", "{1} の次のファイルは BMP でも JPEG でもないため、追加しませんでした: {3}"},
    {"{}: left out {} files that are neither BMP nor JPEG: {}", "{1} の次の {2} 個のファイルは BMP でも JPEG でもないため、追加しませんでした: {3}"},
    {"{}: left out {} empty file: {}", "{1} の次のファイルは空のため、追加しませんでした: {3}"},
    {"{}: left out {} empty files: {}", "{1} の次の {2} 個のファイルは空のため、追加しませんでした: {3}"},
    {"{}: left out {} file that cannot be read: {}", "{1} の次のファイルは読めないため (ほかのプログラムが使用中など)、追加しませんでした: {3}"},
    {"{}: left out {} files that cannot be read: {}", "{1} の次の {2} 個のファイルは読めないため (ほかのプログラムが使用中など)、追加しませんでした: {3}"},
};

// The parts of text quoted where pattern has {}; false when text does not have the pattern's form.
bool Match(const std::string& pattern, const std::string& text, std::vector<std::string>& parts) {
    // The fixed texts around the holes, one more than there are holes: "cannot read the folder {}"
    // gives "cannot read the folder " and an empty one, which lets the last part run to the end of
    // text.
    std::vector<std::string> literals;
    for (size_t at = 0;;) {
        size_t hole = pattern.find("{}", at);
        literals.push_back(pattern.substr(at, hole == std::string::npos ? std::string::npos : hole - at));
        if (hole == std::string::npos) break;
        at = hole + 2;
    }
    // Without a hole the whole text must be equal. parts then keeps whatever an earlier failed try
    // left in it, so the Japanese form of such a row must have no {n}.
    if (literals.size() == 1) return text == pattern;
    if (text.compare(0, literals[0].size(), literals[0]) != 0) return false;
    size_t at = literals[0].size();
    parts.clear();
    for (size_t i = 1; i < literals.size(); ++i) {
        const bool last = i + 1 == literals.size();
        // A middle literal is taken at its first occurrence after the previous one, while the last
        // must stand at the very end of text, so the last part may even contain that literal
        // itself.
        size_t next = last ? text.size() - literals[i].size() : text.find(literals[i], at);
        // The size check covers the subtraction above, which wraps round when the literal is
        // longer than text. next < at refuses an overlap: a text that is just the 17 characters of
        // 'the viewer says "' fits the first literal, but its closing quote would be sought at 16.
        if (literals[i].size() > text.size() || next == std::string::npos || next < at) return false;
        if (last && text.compare(next, std::string::npos, literals[i]) != 0) return false;
        // For "a: left out 2 files that cannot be read: b, c" the parts become "a", "2" and "b,
        // c".
        parts.push_back(text.substr(at, next - at));
        at = next + literals[i].size();
    }
    return true;
}

std::string Fill(const std::string& japanese, const std::vector<std::string>& parts) {
    std::string out = japanese;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string hole = "{" + std::to_string(i + 1) + "}";
        // The search goes on behind the inserted part: a file name that itself contains "{1}"
        // would otherwise be replaced again without end.
        for (size_t at = out.find(hole); at != std::string::npos; at = out.find(hole, at + parts[i].size()))
            out.replace(at, hole.size(), parts[i]);
    }
    return out;
}

// For a row with bReasonInside it calls itself on the quoted part, which is shorter than the
// reason, so this ends: "the viewer would not show its fitted JPEG: the viewer cannot make its
// palette" has both halves translated.
std::string One(const std::string& reason) {
    std::vector<std::string> parts;
    for (const Translation& t : kTranslations) {
        if (!Match(t.english, reason, parts)) continue;
        // A reason inside a reason is told in Japanese too.
        if (t.bReasonInside && parts.size() == 1) parts[0] = One(parts[0]);
        return Fill(t.japanese, parts);
    }
    return reason;
}

}  // namespace

std::string JapaneseReason(const std::string& reason) {
    std::string out;
    // The last piece ends at reason.size(), so at moves past it and the loop stops. An empty
    // reason goes round once and gives an empty text.
    for (size_t at = 0; at <= reason.size();) {
        size_t end = reason.find("; ", at);
        if (end == std::string::npos) end = reason.size();
        out += (out.empty() ? "" : "、") + One(reason.substr(at, end - at));
        at = end + 2;
    }
    return out;
}
