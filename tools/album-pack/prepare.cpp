/*
 * Reads one picture and leaves in out.data the bytes to store: the original file, or a JPEG turned
 * upright and scaled to fit. ShowsWhole judges whether the viewer can show the bytes and fills the
 * RenderState that Fit then draws from. A fitted JPEG goes through the same check before it is
 * accepted. Without a fit size the original is kept, and out.warnings tells what the viewer will
 * make of it.
 */
#include "tools/album-pack/prepare.h"

#include <filesystem>
#include <fstream>

#include "imaging/render.h"
#include "tools/album-pack/exif.h"
#include "tools/album-pack/fit.h"
#include "tools/album-pack/picture_check.h"

namespace fs = std::filesystem;

namespace {

// The usage text in options.cpp states this number too; change both together.
constexpr int kJpegQuality = 90;

// The size is tested before the buffer is allocated, and the limit keeps it within the 32 bits
// that later calls take. A file that shrinks between the two steps gives a short read, which
// fails.
bool ReadWhole(const std::string& pathUtf8, std::vector<BYTE>& data, std::string& error) {
    const fs::path path = fs::u8path(pathUtf8);
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) { error = "cannot read " + pathUtf8; return false; }
    if (size == 0) { error = "empty picture: " + pathUtf8; return false; }
    if (size > UINT32_MAX) { error = "picture larger than 4 GiB: " + pathUtf8; return false; }
    data.resize(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read " + pathUtf8;
        return false;
    }
    return true;
}

std::string Size(uint32_t w, uint32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

// The viewer's display bitmap, upright and scaled to fit, as a baseline JPEG.
bool Fit(const RenderState& state, int orientation, const PrepareOptions& o, std::vector<BYTE>& jpeg) {
    RgbPicture shown;
    if (!DisplayBitmapToRgb(state, shown)) return false;
    // Turned before it is measured, because the limits apply to the upright picture. A turned
    // picture that needs no scaling is still encoded anew.
    const RgbPicture upright = TurnUpright(shown, orientation);
    uint32_t w = 0, h = 0;
    FitSize(upright.width, upright.height, o.fitWidth, o.fitHeight, w, h);
    if (w == upright.width && h == upright.height) return EncodeJpeg(upright, kJpegQuality, jpeg);
    RgbPicture scaled;
    return Resize(upright, w, h, scaled) && EncodeJpeg(scaled, kJpegQuality, jpeg);
}

}  // namespace

bool PreparePicture(const std::string& path, const PrepareOptions& o, PreparedPicture& out, std::string& error) {
    out = PreparedPicture();
    if (!ReadWhole(path, out.data, error)) return false;
    RenderState state;
    std::string reason;
    if (!ShowsWhole(out.data, state, reason)) {
        // This return also skips --fit and both warnings, which need a picture that could be
        // decoded.
        if (o.bUnchecked) return true;  // stored as it is; nothing known of how it looks
        error = path + ": " + reason;
        return false;
    }
    const uint32_t w = state.imageInfo.m_nWidth, h = state.imageInfo.m_nHeight;
    // Has to be read from the original bytes, before Fit writes its JPEG over out.data.
    const int orientation = ReadExifOrientation(out.data.data(), static_cast<uint32_t>(out.data.size()));
    // Testing the width is enough for options from the command line: ParseSize sets both sides or
    // neither, and refuses zero.
    if (o.fitWidth > 0) {
        // A picture stored as 4000x3000 whose orientation swaps the sides is compared with the
        // limits as 3000x4000.
        const uint32_t uprightW = OrientationSwapsSides(orientation) ? h : w;
        const uint32_t uprightH = OrientationSwapsSides(orientation) ? w : h;
        // Only an upright picture within the limits keeps its original bytes, which spares it
        // another lossy encoding. A turned one goes through Fit however small it is.
        if (orientation == 1 && uprightW <= o.fitWidth && uprightH <= o.fitHeight) return true;
        RenderState check;
        if (!Fit(state, orientation, o, out.data)) {
            error = path + ": cannot make its fitted JPEG";
            return false;
        }
        if (ShowsWhole(out.data, check, reason)) return true;
        error = path + ": the viewer would not show its fitted JPEG: " + reason;
        return false;
    }
    // One side over the limit is enough. Both warnings can apply to the same picture, and neither
    // refuses it.
    if (w > kScreenWidth || h > kScreenHeight)
        out.warnings.push_back(path + ": " + Size(w, h) + " is larger than " + Size(kScreenWidth, kScreenHeight) +
                               "; the viewer shows it scaled down on smaller screens and decodes it whole at every "
                               "page (--fit " +
                               Size(kScreenWidth, kScreenHeight) + " stores it at that size)");
    if (orientation != 1)
        out.warnings.push_back(path + ": the camera stored it turned (EXIF orientation " + std::to_string(orientation) +
                               "); the viewer shows it as stored, sideways or mirrored (--fit turns it upright)");
    return true;
}
