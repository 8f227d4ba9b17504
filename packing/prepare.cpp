/*
 * Takes one picture from file to the bytes an album stores. ReadPictureFile loads it, CheckPicture
 * renders it into a RenderState and decides in the report whether it must be made anew, and
 * FitPicture then builds a JPEG from that same state. So FitPicture needs the state and report of
 * the CheckPicture call for the same picture. Failures come back as text without the file's name,
 * while warnings carry the label.
 */
#include "packing/prepare.h"

#include <filesystem>
#include <fstream>

#include "packing/exif.h"
#include "packing/fit.h"
#include "packing/paths.h"
#include "packing/picture_check.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJpegQuality = 90;

std::string Size(uint32_t w, uint32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

bool ReadPictureFile(const std::string& pathUtf8, std::vector<BYTE>& data, std::string& problem) {
    const fs::path path = PathFromUtf8(pathUtf8);
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) { problem = "cannot be read"; return false; }
    if (size == 0) { problem = "empty picture"; return false; }
    // The renderer takes the length as a uint32_t, so a larger size would be cut off there.
    if (size > UINT32_MAX) { problem = "picture larger than 4 GiB"; return false; }
    data.resize(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // Fails for a file that did not open and for one that gives fewer bytes than its size
    // promised.
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) {
        problem = "cannot be read";
        return false;
    }
    return true;
}

void CheckPicture(const std::vector<BYTE>& bytes, const std::string& label, const PrepareOptions& o,
                  RenderState& state, PictureReport& report) {
    // Starts afresh, so nothing from an earlier picture stays in a reused report.
    report = PictureReport();
    if (bytes.empty()) {
        report.problem = "empty picture";
        return;
    }
    std::string reason;
    if (!ShowsWhole(bytes, state, reason)) {
        // Width and height stay 0 and bRefit false, so such a picture is not fitted even when
        // fitting is asked for.
        report.bOk = o.bUnchecked;  // stored as it is; nothing known of how it looks
        if (!o.bUnchecked) report.problem = reason;
        return;
    }
    report.bOk = true;
    const uint32_t w = state.imageInfo.m_nWidth, h = state.imageInfo.m_nHeight;
    report.width = w;
    report.height = h;
    report.orientation = ReadExifOrientation(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const int orientation = report.orientation;
    if (o.fitWidth > 0) {
        const uint32_t uprightW = OrientationSwapsSides(orientation) ? h : w;
        const uint32_t uprightH = OrientationSwapsSides(orientation) ? w : h;
        // With a box of 1896x980, an upright picture of 1896x980 is stored as it is and one of
        // 1897x900 is made anew. A turned picture is made anew at any size.
        report.bRefit = orientation != 1 || uprightW > o.fitWidth || uprightH > o.fitHeight;
        // The warnings below describe pictures stored as they are and advise fitting, so they are
        // left out here.
        return;
    }
    if (w > kScreenWidth || h > kScreenHeight)
        report.warnings.push_back(label + ": " + Size(w, h) + " is larger than " + Size(kScreenWidth, kScreenHeight) +
                                  "; the viewer shows it scaled down on smaller screens and decodes it whole at "
                                  "every page (--fit " +
                                  Size(kFitWidth, kFitHeight) + " stores it at a size that a " +
                                  Size(kScreenWidth, kScreenHeight) + " screen shows whole and unscaled, with the "
                                  "window's frame and the taskbar)");
    if (orientation != 1)
        report.warnings.push_back(label + ": the camera stored it turned (EXIF orientation " +
                                  std::to_string(orientation) +
                                  "); the viewer shows it as stored, sideways or mirrored (--fit turns it upright)");
}

bool FitPicture(const RenderState& state, const PictureReport& report, const PrepareOptions& o,
                std::vector<BYTE>& stored, std::string& problem) {
    RgbPicture shown;
    bool made = DisplayBitmapToRgb(state, shown);
    if (made) {
        // Turned before it is measured, because the box applies to the upright sides: 4000x3000
        // stored on its side is fitted as 3000x4000.
        const RgbPicture upright = TurnUpright(shown, report.orientation);
        uint32_t w = 0, h = 0;
        // Without a box (a picture only turned) the size stays.
        FitSize(upright.width, upright.height, o.fitWidth ? o.fitWidth : upright.width,
                o.fitWidth ? o.fitHeight : upright.height, w, h);
        RgbPicture scaled;
        const bool same = w == upright.width && h == upright.height;
        // At an unchanged size the picture is encoded directly, without resampling.
        made = same ? EncodeJpeg(upright, kJpegQuality, stored)
                    : Resize(upright, w, h, scaled) && EncodeJpeg(scaled, kJpegQuality, stored);
    }
    if (!made) {
        problem = "cannot make its fitted JPEG";
        return false;
    }
    // The new JPEG gets a state of its own, since state still belongs to the source picture. When
    // this check fails, stored already holds the JPEG, so use it only after true.
    RenderState check;
    std::string reason;
    if (ShowsWhole(stored, check, reason)) return true;
    problem = "the viewer would not show its fitted JPEG: " + reason;
    return false;
}
