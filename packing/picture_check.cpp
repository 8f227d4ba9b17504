/*
 * Runs a picture through the viewer's renderer and turns what went wrong into one line of text.
 * RenderPicture leaves the failed step in the state, StepReason words it, and the messages
 * captured meanwhile are appended. An empty reason therefore means that no step failed and no box
 * came up.
 */
#include "packing/picture_check.h"

#include "framework/hooks.h"

namespace {

std::string StepReason(const RenderState& s, bool jpeg) {
    switch (s.failedStep) {
        case RenderStep::kFormat:
            return "the viewer reads BMP and JPEG files only, and this is neither";
        case RenderStep::kRead:
            return jpeg ? "the viewer cannot read its JPEG headers"
                        : "the viewer does not read its BMP headers (their size, the picture's size, its bit depth "
                          "or compression)";
        case RenderStep::kPalette:
            return "the viewer cannot make its palette";
        case RenderStep::kBitmap:
            return "the viewer cannot make a bitmap of its size (" + std::to_string(s.failedImageInfo.m_nWidth) + "x" +
                   std::to_string(s.failedImageInfo.m_nHeight) + ")";
        case RenderStep::kDecode:
            return "its decode stops before any of the picture is decoded";
        case RenderStep::kFill:
            return jpeg ? "its decode breaks off before the end of the picture"
                        : "its pixels are cut short, or compressed in a way the viewer does not expand";
        // Leaves the switch for the empty string, which ShowsWhole takes as no failure.
        case RenderStep::kNone:
            break;
    }
    return "";
}

}  // namespace

bool ShowsWhole(const std::vector<BYTE>& data, RenderState& state, std::string& reason) {
    // Must exist before RenderPicture runs, or the messages raised there would not be in its list.
    AfxMessageCapture boxes;  // the viewer's boxes, kept on this thread whatever backend is installed
    const int shown = RenderPicture(&state, data.data(), static_cast<uint32_t>(data.size()));
    reason = StepReason(state, !data.empty() && data[0] == 0xFF);
    for (const CString& message : boxes.Messages())
        reason += (reason.empty() ? "" : "; ") + std::string("the viewer says \"") + message.ToUtf8() + "\"";
    // A picture that was shown still fails when a step broke off or a message appeared.
    return shown && reason.empty();
}
