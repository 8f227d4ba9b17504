// One picture file made into what the album stores: checked through the viewer's display path,
// and with --fit scaled down and turned upright; otherwise byte for byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/types.h"

// Beyond this a picture is larger than most screens show whole.
constexpr uint32_t kScreenWidth = 1920, kScreenHeight = 1080;

struct PrepareOptions {
    bool bUnchecked = false;               // store what the viewer cannot show, as it is
    uint32_t fitWidth = 0, fitHeight = 0;  // 0: no fitting
};

struct PreparedPicture {
    std::vector<BYTE> data;             // what the album stores
    std::vector<std::string> warnings;  // how it will look, when that is not as a person expects
};

// pathUtf8 names a file. On a refusal: false, with the file and why in error.
bool PreparePicture(const std::string& pathUtf8, const PrepareOptions& options, PreparedPicture& out,
                    std::string& error);
