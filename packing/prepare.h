// One picture made into what the album stores: checked through the viewer's display path, and
// when fitting is asked for scaled down and turned upright; otherwise byte for byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/types.h"
#include "imaging/render.h"

// Beyond this a picture is larger than most screens show whole.
constexpr uint32_t kScreenWidth = 1920, kScreenHeight = 1080;
// What fits such a screen as a window, with its frame and the taskbar, up to 150 % scaling (the
// README's --fit recipe).
constexpr uint32_t kFitWidth = 1896, kFitHeight = 980;

struct PrepareOptions {
    bool bUnchecked = false;               // store what the viewer cannot show, as it is
    uint32_t fitWidth = 0, fitHeight = 0;  // 0: no fitting
};

// What the check found out about one picture.
struct PictureReport {
    bool bOk = false;
    std::string problem;                // why the album cannot store it, without the file's name
    std::vector<std::string> warnings;  // how it will look, when that is not as a person expects
    uint32_t width = 0, height = 0;     // as the viewer shows it (0 when it does not)
    int orientation = 1;                // its EXIF orientation (1 to 8)
    bool bRefit = false;                // fitting stores it anew, as a JPEG
};

// Reads a whole picture file (UTF-8 path); on failure false with why in problem.
bool ReadPictureFile(const std::string& pathUtf8, std::vector<BYTE>& data, std::string& problem);

// Runs bytes through the display path into state and fills report. With bUnchecked a picture the
// viewer cannot show is taken as it is (bOk, no size). Warnings name the file as label.
void CheckPicture(const std::vector<BYTE>& bytes, const std::string& label, const PrepareOptions& options,
                  RenderState& state, PictureReport& report);

// For a report with bRefit: the display bitmap of state turned upright and scaled to fit, as a
// baseline JPEG the viewer shows whole. On failure false with why in problem.
bool FitPicture(const RenderState& state, const PictureReport& report, const PrepareOptions& options,
                std::vector<BYTE>& stored, std::string& problem);
