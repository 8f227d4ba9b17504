// The packing library: what album-pack and the album maker share to make an album, one rule in
// one place.
//   AlbumDescription      the album as a person chooses it: UTF-8 texts, the eight setting words,
//                         pictures as files or bytes, in album order
//   GatherPictures        files, folders and @lists into picture files (picture_list.h)
//   CheckAlbumPicture     one picture through the viewer's display path, on adding it
//   MakeAlbumBlocks       every picture checked (and fitted), every text and name checked, every
//                         problem reported with its picture; then the two blocks. Progress after
//                         each picture, and a stop between pictures
//   WriteBlockFiles       the blocks as 138.bin and 139.bin
//   WriteAlbumIntoViewer  the blocks into a copy of the viewer (Windows, viewer_update.h)
//   ReadAlbumBlocks       the two blocks read back into a description; ReadAlbumFromViewer
//                         (Windows) takes them from an album's executable
// Nothing here prints or shows anything: results come back as values, lines ready for a console
// and reasons ready for a row of a list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "album/album.h"
#include "framework/types.h"
#include "packing/prepare.h"

// The typical album: no caption, no menu bar, frame kept, not topmost, no comment at start, a
// new page every 5 seconds, a click turns the page, wrap around.
constexpr int32_t kDefaultSettingWords[kAlbumSettingWordCount] = {-1, -1, 1, -1, -1, 5, 1, 1};

struct AlbumPicture {
    std::string source;       // the file it came from (UTF-8); empty when read back from an album
    std::string name;         // what it is stored and restored as, UTF-8, without extension
    std::vector<BYTE> bytes;  // the picture file; empty: read from source when needed
    // Quarter turns clockwise a person asked for (0 to 3); a turned picture is stored anew, as
    // the viewer shows it turned, as a baseline JPEG (as fitting stores pictures).
    int quarterTurns = 0;
    // What a message calls it: its file, or its name when it has none.
    const std::string& Label() const { return source.empty() ? name : source; }
};

struct AlbumDescription {
    bool bNames = true;                        // false: no names; the title numbers the pictures
    std::string title, commentTitle, comment;  // UTF-8; a lone LF is stored as CR LF
    int32_t words[kAlbumSettingWordCount] = {-1, -1, 1, -1, -1, 5, 1, 1};  // kDefaultSettingWords
    std::vector<AlbumPicture> pictures;
};

// A picture of the file at pathUtf8, named after the file without its extension (not read yet).
AlbumPicture PictureFromFile(const std::string& pathUtf8);

// One problem that keeps the album from being made.
constexpr size_t kNoPicture = static_cast<size_t>(-1);
struct PackProblem {
    size_t picture = kNoPicture;  // the picture's index, or kNoPicture for the album's texts
    std::string reason;           // for the picture's row: why, without the file's name
    std::string line;             // for a console: the file (or text) and why, one line
};

// After each picture: how many are done of how many. Returning false stops before the next.
using PackProgress = std::function<bool(size_t done, size_t total)>;

struct PackResult {
    std::vector<PictureReport> reports;  // one per picture checked, in album order
    std::vector<PackProblem> problems;   // every one found, in album order; texts first
    std::vector<std::string> warnings;   // lines: how pictures will look
    std::vector<BYTE> block138, block139;  // made only when there is no problem and no stop
    bool bStopped = false;               // the progress callback said stop
    bool Made() const { return problems.empty() && !bStopped; }
};

// Checks picture index of album as MakeAlbumBlocks checks it (its bytes, read from its file when
// it has none; the display path; its name at its place, not against the others' names), for the
// row of a list. Its problems go into report.problem, joined with "; ".
// pState (may be null) receives the display path's result, for a thumbnail of what the viewer
// shows.
PictureReport CheckAlbumPicture(const AlbumDescription& album, size_t index, const PrepareOptions& options,
                                RenderState* pState = nullptr);

// The picture alone, without its name: read, shown by the display path, turned; for a list that
// checks the names of all its pictures together (CheckAlbumNames) after every change.
PictureReport CheckPictureAlone(const AlbumPicture& picture, const PrepareOptions& options,
                                RenderState* pState = nullptr);

// The names rule over the whole album, for the rows of a list: for each picture, why its name
// cannot be stored or restored (a name without a Shift_JIS form or too long, a name the viewer
// refuses, a file another picture is restored to already), or empty. reports are the pictures'
// reports (for their format after fitting or turning); a report shorter than the album counts
// the rest as stored as they are.
// pRestored (may be null) receives the file name restoring gives each picture ("photo.JPG",
// "旅行03.BMP"), also where the viewer would refuse it; empty where the name cannot be stored.
std::vector<std::string> CheckAlbumNames(const AlbumDescription& album, const std::vector<PictureReport>& reports,
                                         std::vector<std::string>* pRestored = nullptr);

// Everything an album needs before anything is written: texts, each picture (read, shown by the
// display path, fitted with options.fitWidth), each name (Shift_JIS, 259 bytes, restorable by
// the viewer, no two restored to the same file). Every problem is collected; the blocks are made
// only when there is none.
PackResult MakeAlbumBlocks(const AlbumDescription& album, const PrepareOptions& options,
                           const PackProgress& progress = PackProgress());

// The blocks as dirUtf8/138.bin and 139.bin (the folder made when missing); bytes: their size.
bool WriteBlockFiles(const std::string& dirUtf8, const PackResult& blocks, uintmax_t& bytes, std::string& error);

// Block 139 and block 138 read back into out, as the viewer reads them (names and texts to UTF-8,
// each picture's bytes copied). False, with why, when the viewer would not read them.
bool ReadAlbumBlocks(const std::vector<BYTE>& block139, const std::vector<BYTE>& block138, AlbumDescription& out,
                     std::string& error);
