// Whole pictures against an oracle no one here wrote: files made by cjpeg (and transcoded by
// jpegtran) decode close to `djpeg -dct int -nosmooth`. The arithmetic differs slightly, the
// sampling does not. Native only: it runs libjpeg-turbo's tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "decode_helper.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    uint32_t width = 0, height = 0, channels = 0;  // 1 grey, 3 RGB
    Bytes samples;
};

bool HaveTools() { return std::system("command -v cjpeg >/dev/null 2>&1 && command -v djpeg >/dev/null 2>&1") == 0; }

// The pictures made and decoded, ~1 MB; removed when the program ends.
const fs::path& WorkDir() {
    static const CTempFolder folder("album-jpeg-ref");
    return folder.Path();
}

void RunTool(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// A synthetic photograph: smooth gradients, texture, hard edges and noise, so that every
// frequency band carries something.
void WriteSource(const fs::path& path, uint32_t width, uint32_t height) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    uint32_t seed = 1;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1103515245 + 12345;
                double v = 128 + 70 * std::sin(x / (6.0 + c) + y / 11.0) * std::cos(y / (5.0 + 2 * c));
                if (static_cast<int>((x / 9 + y / 7) % 5) == c) v = 40 + 170 * (c == 1);
                v += static_cast<int>((seed >> 16) % 25) - 12;
                out.put(static_cast<char>(std::clamp(v, 0.0, 255.0)));
            }
        }
    }
}

Picture ReadPnm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Picture p;
    uint32_t maxValue = 0;
    in >> magic >> p.width >> p.height >> maxValue;
    in.get();
    p.channels = magic == "P5" ? 1 : 3;
    p.samples.resize(size_t(p.width) * p.height * p.channels);
    in.read(reinterpret_cast<char*>(p.samples.data()), static_cast<std::streamsize>(p.samples.size()));
    return p;
}

struct Comparison {
    double psnr = 0;
    int maxDiff = 0;
};

// Over the frame's own size; a grey reference must meet three equal bytes.
Comparison Compare(const Decoded& d, const Picture& ref) {
    double squared = 0;
    Comparison c;
    for (uint32_t y = 0; y < ref.height; ++y) {
        for (uint32_t x = 0; x < ref.width; ++x) {
            const uint8_t* px = d.At(x, y);
            for (int ch = 0; ch < 3; ++ch) {
                const int expected = ref.samples[(size_t(y) * ref.width + x) * ref.channels + (ref.channels == 3 ? ch : 0)];
                const int diff = std::abs(px[2 - ch] - expected);  // ours is BGR
                squared += double(diff) * diff;
                c.maxDiff = std::max(c.maxDiff, diff);
            }
        }
    }
    const double mse = squared / (3.0 * ref.width * ref.height);
    c.psnr = mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
    return c;
}

double g_minimumPsnr = 99;

// Decodes a file, compares it with the reference picture `ref` and returns the figures.
Comparison CheckAgainst(const fs::path& jpeg, const fs::path& ref, const std::string& what) {
    const Bytes file = ReadFileBytes(jpeg.string());
    const Decoded d = DecodeJpeg(file);
    const Picture expected = ReadPnm(ref);
    EXPECT_EQ(d.result, 1) << what;
    EXPECT_EQ(d.info.m_nWidth, expected.width) << what;
    EXPECT_EQ(d.info.m_nHeight, expected.height) << what;
    EXPECT_TRUE(d.messages.empty()) << what;
    if (d.info.m_nWidth != expected.width || d.info.m_nHeight != expected.height) return {};
    const Comparison c = Compare(d, expected);
    EXPECT_GE(c.psnr, 40.0) << what;
    EXPECT_LE(c.maxDiff, 8) << what;
    g_minimumPsnr = std::min(g_minimumPsnr, c.psnr);
    std::cout << "  " << what << ": " << c.psnr << " dB, max " << c.maxDiff << "\n";
    fs::remove(ref);
    return c;
}

Comparison CheckAgainstDjpeg(const fs::path& jpeg, const std::string& what) {
    const fs::path ref = WorkDir() / (jpeg.stem().string() + ".pnm");
    RunTool("djpeg -dct int -nosmooth -pnm -outfile '" + ref.string() + "' '" + jpeg.string() + "'");
    return CheckAgainst(jpeg, ref, what);
}

// Sets the transform byte of the file's Adobe APP14 segment.
void SetAdobeTransform(const fs::path& jpeg, uint8_t transform) {
    Bytes file = ReadFileBytes(jpeg.string());
    const uint8_t adobe[] = {0xFF, 0xEE, 0x00, 0x0E, 'A', 'd', 'o', 'b', 'e'};
    const auto at = std::search(file.begin(), file.end(), std::begin(adobe), std::end(adobe));
    ASSERT_NE(at, file.end()) << jpeg;
    at[15] = transform;
    std::ofstream(jpeg, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

const char kSuccessiveApproximation[] =
    "0,1,2: 0-0, 0, 1;\n0: 1-5, 0, 2;\n2: 1-63, 0, 1;\n1: 1-63, 0, 1;\n0: 6-63, 0, 2;\n"
    "0: 1-63, 2, 1;\n0,1,2: 0-0, 1, 0;\n2: 1-63, 1, 0;\n1: 1-63, 1, 0;\n0: 1-63, 1, 0;\n";
const char kSeparateScans[] = "0: 0-63, 0, 0;\n1: 0-63, 0, 0;\n2: 0-63, 0, 0;\n";

class Reference : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "cjpeg and djpeg (libjpeg-turbo-progs) are not installed";
    }
};

}  // namespace

TEST_F(Reference, CjpegFilesDecodeCloseToDjpeg) {
    std::ofstream(WorkDir() / "sa.txt") << kSuccessiveApproximation;
    std::ofstream(WorkDir() / "separate.txt") << kSeparateScans;
    const std::string sa = "-scans '" + (WorkDir() / "sa.txt").string() + "'";
    const std::string separate = "-scans '" + (WorkDir() / "separate.txt").string() + "'";
    // jpegtran, when given: run on cjpeg's file before the decode.
    struct Case { const char* name; uint32_t width, height; std::string options, jpegtran = ""; } cases[] = {
        {"baseline-1x1", 100, 75, "-sample 1x1"},
        {"baseline-2x1", 33, 17, "-sample 2x1 -quality 90"},
        {"baseline-2x2", 100, 75, "-sample 2x2 -quality 50"},
        {"baseline-grey", 7, 9, "-grayscale"},
        {"baseline-one-pixel", 1, 1, "-sample 2x2"},
        {"baseline-q100", 33, 17, "-quality 100"},
        {"baseline-restart-rows", 64, 48, "-sample 2x2 -restart 1"},
        {"baseline-restart-blocks", 40, 24, "-sample 1x1 -restart 3B"},
        {"baseline-separate-scans", 100, 75, "-sample 2x2 " + separate},
        {"baseline-separate-restart", 48, 40, "-sample 2x1 -restart 2B " + separate},
        {"progressive-2x2", 100, 75, "-progressive"},
        {"progressive-sa-2x1", 64, 48, "-sample 2x1 " + sa},
        {"progressive-sa-1x1", 7, 9, "-sample 1x1 -quality 95 " + sa},
        {"progressive-grey", 33, 17, "-progressive -grayscale"},
        {"progressive-one-pixel", 1, 1, "-progressive -sample 2x1"},
        {"progressive-restart", 100, 75, "-progressive -restart 1"},
        {"progressive-restart-blocks", 33, 17, "-sample 2x1 -restart 5B " + sa},
        {"progressive-q100", 20, 28, "-progressive -quality 100 -sample 2x2"},
        // Every other layout: luminance 1x2 (a 4:2:2 picture turned), 4x1, 4x2, 1x4, grey with
        // factors above 1, chroma above luminance, all components alike, RGB.
        {"baseline-1x2", 61, 45, "-sample 1x2,1x1,1x1"},
        {"baseline-4x1", 61, 45, "-sample 4x1,1x1,1x1"},
        {"baseline-4x2", 70, 37, "-sample 4x2,1x1,1x1 -quality 90"},
        {"baseline-1x4", 37, 70, "-sample 1x4,1x1,1x1"},
        {"baseline-grey-2x2", 37, 21, "-grayscale -sample 2x2"},
        {"baseline-chroma-3x1-above", 61, 45, "-sample 1x1,3x1,3x1"},
        {"baseline-chroma-2x2-above", 45, 61, "-sample 1x1,2x2,1x1"},
        {"baseline-all-2x2-separate", 37, 21, "-sample 2x2,2x2,2x2 " + separate},
        {"baseline-rgb", 61, 45, "-rgb"},
        {"baseline-4x1-restart-rows", 64, 48, "-sample 4x1,1x1,1x1 -restart 1"},
        {"baseline-1x2-restart-blocks", 45, 61, "-sample 1x2,1x1,1x1 -restart 3B"},
        {"baseline-1x4-separate-restart", 40, 70, "-sample 1x4,1x1,1x1 -restart 2B " + separate},
        {"progressive-1x2", 61, 45, "-progressive -sample 1x2,1x1,1x1"},
        {"progressive-sa-4x1", 61, 45, "-sample 4x1,1x1,1x1 " + sa},
        {"progressive-4x2", 70, 37, "-progressive -sample 4x2,1x1,1x1"},
        {"progressive-1x4-restart", 37, 70, "-progressive -sample 1x4,1x1,1x1 -restart 1"},
        {"progressive-grey-2x2", 37, 21, "-progressive -grayscale -sample 2x2"},
        {"progressive-chroma-3x1-above", 61, 45, "-progressive -sample 1x1,3x1,3x1"},
        {"progressive-sa-chroma-2x2-above", 45, 61, "-sample 1x1,2x2,1x1 -restart 5B " + sa},
        {"progressive-rgb", 61, 45, "-progressive -rgb"},
        {"rotated-422", 61, 45, "-sample 2x1", "-rotate 90"},
        {"rotated-422-progressive", 64, 48, "-sample 2x1 -restart 1", "-rotate 90 -progressive"},
    };
    for (const Case& c : cases) {
        const fs::path source = WorkDir() / (std::string(c.name) + ".ppm");
        const fs::path jpeg = WorkDir() / (std::string(c.name) + ".jpg");
        WriteSource(source, c.width, c.height);
        RunTool("cjpeg " + c.options + " -outfile '" + jpeg.string() + "' '" + source.string() + "'");
        if (!c.jpegtran.empty()) {
            const fs::path made = WorkDir() / "made.jpg";
            fs::rename(jpeg, made);
            RunTool("jpegtran " + c.jpegtran + " -outfile '" + jpeg.string() + "' '" + made.string() + "'");
        }
        CheckAgainstDjpeg(jpeg, c.name);
        const Bytes file = ReadFileBytes(jpeg.string());
        ExpectSameDecoding(DecodeJpeg(file), DecodeJpeg(file, true), c.name);
    }
    std::cout << "  minimum PSNR so far: " << g_minimumPsnr << " dB\n";
}

namespace {

// The segments of a file up to its first SOS, each from its FF on.
std::vector<Bytes> SegmentsBeforeTheScan(const Bytes& file, Bytes* rest) {
    std::vector<Bytes> segments;
    size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA) {
        const size_t length = size_t(file[at + 2]) << 8 | file[at + 3];
        segments.emplace_back(file.begin() + at, file.begin() + at + 2 + length);
        at += 2 + length;
    }
    rest->assign(file.begin() + at, file.end());
    return segments;
}

// cjpeg's file with its segments changed as other writers leave them.
enum class Edit { kNone, kMotionJpeg, kShortApp0, kJfxx };

Bytes Edited(const Bytes& file, Edit edit) {
    Bytes rest;
    Bytes out = {0xFF, 0xD8};
    for (const Bytes& s : SegmentsBeforeTheScan(file, &rest)) {
        const uint8_t code = s[1];
        if (edit == Edit::kMotionJpeg && code == 0xE0) {
            // A webcam's frame: an AVI1 segment where JFIF was, and no Huffman tables at all.
            out.insert(out.end(), {0xFF, 0xE0, 0x00, 0x10, 'A', 'V', 'I', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            continue;
        }
        if (edit == Edit::kMotionJpeg && code == 0xC4) continue;
        if (edit == Edit::kShortApp0 && (code == 0xC0 || code == 0xC1)) out.insert(out.end(), {0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00});
        if (edit == Edit::kJfxx && code == 0xE0) {
            // A JFIF extension segment after the JFIF one, with a tiny thumbnail holding FF D9.
            out.insert(out.end(), s.begin(), s.end());
            out.insert(out.end(), {0xFF, 0xE0, 0x00, 0x0C, 'J', 'F', 'X', 'X', 0, 0x13, 1, 1, 0xFF, 0xD9});
            continue;
        }
        out.insert(out.end(), s.begin(), s.end());
    }
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace

// What encoders people use write beyond the files above: libjpeg below quality 25 (16-bit
// quantisers, an extended sequential frame for baseline), a Motion-JPEG frame (AVI1, no DHT: the
// typical tables), an APP0 of 4 bytes before the frame header, a JFXX segment. Each against
// djpeg's picture of cjpeg's own file.
TEST_F(Reference, LowQualityAndOtherWritersFilesDecodeCloseToDjpeg) {
    struct Case { const char* name; uint32_t width, height; std::string options; Edit edit; } cases[] = {
        {"quality-5", 100, 75, "-quality 5", Edit::kNone},
        {"quality-10-2x1", 61, 45, "-quality 10 -sample 2x1", Edit::kNone},
        {"quality-20-restart", 64, 48, "-quality 20 -restart 1", Edit::kNone},
        {"quality-5-grey", 33, 17, "-quality 5 -grayscale", Edit::kNone},
        {"quality-10-progressive", 100, 75, "-quality 10 -progressive", Edit::kNone},
        {"quality-5-1x2-kept-whole", 61, 45, "-quality 5 -sample 1x2,1x1,1x1", Edit::kNone},
        {"motion-jpeg", 100, 75, "-sample 2x1", Edit::kMotionJpeg},
        {"motion-jpeg-quality-10", 64, 48, "-quality 10 -sample 2x1", Edit::kMotionJpeg},
        {"short-app0", 100, 75, "-sample 2x2", Edit::kShortApp0},
        {"jfxx", 33, 17, "-sample 2x2", Edit::kJfxx},
    };
    for (const Case& c : cases) {
        const fs::path source = WorkDir() / (std::string(c.name) + ".ppm");
        const fs::path jpeg = WorkDir() / (std::string(c.name) + ".jpg");
        const fs::path ref = WorkDir() / (std::string(c.name) + ".pnm");
        WriteSource(source, c.width, c.height);
        RunTool("cjpeg " + c.options + " -outfile '" + jpeg.string() + "' '" + source.string() + "'");
        RunTool("djpeg -dct int -nosmooth -pnm -outfile '" + ref.string() + "' '" + jpeg.string() + "'");
        const Bytes made = ReadFileBytes(jpeg.string());
        const Bytes file = Edited(made, c.edit);
        if (c.edit != Edit::kNone) {
            ASSERT_NE(file, made) << c.name;
        }
        std::ofstream(jpeg, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        CheckAgainst(jpeg, ref, c.name);
        ExpectSameDecoding(DecodeJpeg(file), DecodeJpeg(file, true), c.name);
    }
    std::cout << "  minimum PSNR so far: " << g_minimumPsnr << " dB\n";
}

// CMYK files as image editors write them (ImageMagick: Adobe's inverted inks, coded as YCCK),
// and the same data declared plain CMYK (transform 0), against ImageMagick's own reading.
TEST_F(Reference, CmykFilesDecodeCloseToImageMagick) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
    struct Case { const char* name; uint32_t width, height; std::string options; int transform; } cases[] = {
        {"ycck", 61, 45, "", -1},
        {"ycck-2x2", 61, 45, "-sampling-factor 2x2,1x1,1x1,1x1", -1},
        {"ycck-progressive", 45, 61, "-interlace JPEG", -1},
        {"cmyk", 61, 45, "", 0},
        {"cmyk-progressive-1x2", 45, 61, "-interlace JPEG -sampling-factor 1x2,1x1,1x1,1x1", 0},
    };
    for (const Case& c : cases) {
        const fs::path source = WorkDir() / (std::string(c.name) + ".ppm");
        const fs::path jpeg = WorkDir() / (std::string(c.name) + ".jpg");
        const fs::path ref = WorkDir() / (std::string(c.name) + "-ref.ppm");
        WriteSource(source, c.width, c.height);
        RunTool("convert '" + source.string() + "' -colorspace CMYK " + c.options + " '" + jpeg.string() + "'");
        if (c.transform >= 0) SetAdobeTransform(jpeg, static_cast<uint8_t>(c.transform));
        RunTool("convert -define jpeg:fancy-upsampling=off '" + jpeg.string() + "' -colorspace sRGB -depth 8 'ppm:" +
                ref.string() + "'");
        CheckAgainst(jpeg, ref, c.name);
        const Bytes file = ReadFileBytes(jpeg.string());
        ExpectSameDecoding(DecodeJpeg(file), DecodeJpeg(file, true), c.name);
    }
    std::cout << "  minimum PSNR so far: " << g_minimumPsnr << " dB\n";
}

TEST_F(Reference, ProgressiveTranscodesOfABaselineFileGiveTheSamePicture) {
    // jpegtran rewrites the coefficients losslessly: the two paths differ only in how green is
    // rounded (one division there, two here), by at most 1.
    for (const char* options : {"-grayscale", "-sample 2x2", "-sample 2x1"}) {
        const fs::path source = WorkDir() / "transcode.ppm", base = WorkDir() / "base.jpg",
                       prog = WorkDir() / "prog.jpg";
        WriteSource(source, 61, 45);
        RunTool(std::string("cjpeg ") + options + " -outfile '" + base.string() + "' '" + source.string() + "'");
        RunTool("jpegtran -progressive -outfile '" + prog.string() + "' '" + base.string() + "'");
        const Decoded b = DecodeJpeg(ReadFileBytes(base.string()));
        const Decoded p = DecodeJpeg(ReadFileBytes(prog.string()));
        ASSERT_EQ(b.pixels.size(), p.pixels.size()) << options;
        for (size_t i = 0; i < b.pixels.size(); ++i) {
            if (i % 3 == 1) {
                ASSERT_LE(std::abs(b.pixels[i] - p.pixels[i]), 1) << options << " byte " << i;
            } else {
                ASSERT_EQ(b.pixels[i], p.pixels[i]) << options << " byte " << i;
            }
        }
    }
}

TEST_F(Reference, SystemPhotographsDecodeCloseToDjpeg) {
    const fs::path dir = "/usr/share/backgrounds/mate";
    const char* files[] = {"abstract/Elephants_5640x3172.jpg", "nature/Garden.jpg", "desktop/GreenTraditional.jpg"};
    int found = 0;
    for (const char* name : files) {
        const fs::path path = dir / name;
        if (!fs::exists(path)) continue;
        ++found;
        CheckAgainstDjpeg(path, name);
    }
    if (!found) GTEST_SKIP() << "the photographs of mate-backgrounds are not installed";
    std::cout << "  minimum PSNR: " << g_minimumPsnr << " dB\n";
}

// Real photographs through the fast path (wide bit buffer, combined look-ups, the AVX2 loops
// where the processor has them, the mask walk of refinement scans) and through the reference
// (bit by bit, scalar loops, coefficient by coefficient): the same bytes. A progressive frame
// with successive approximation, and a baseline 4:2:0 one.
TEST_F(Reference, SystemPhotographsDecodeTheSameBothWays) {
    const fs::path dir = "/usr/share/backgrounds/mate";
    int found = 0;
    for (const char* name : {"abstract/Elephants.jpg", "nature/Garden.jpg"}) {
        const fs::path path = dir / name;
        if (!fs::exists(path)) continue;
        ++found;
        const Bytes file = ReadFileBytes(path.string());
        ExpectSameDecoding(DecodeJpeg(file), DecodeJpeg(file, true), name);
    }
    if (!found) GTEST_SKIP() << "the photographs of mate-backgrounds are not installed";
}

// A 50-megapixel phone photo's size (8160 x 6120, rounded up to 8160 x 6128), baseline 4:2:0 as
// cameras write it and transcoded to progressive: both decode close to djpeg, on every core.
TEST_F(Reference, FiftyMegapixelPhotosDecode) {
    const fs::path source = WorkDir() / "phone.ppm", base = WorkDir() / "phone-base.jpg",
                   prog = WorkDir() / "phone-prog.jpg";
    WriteSource(source, 8160, 6120);
    RunTool("cjpeg -sample 2x2 -quality 90 -outfile '" + base.string() + "' '" + source.string() + "'");
    fs::remove(source);
    RunTool("jpegtran -progressive -outfile '" + prog.string() + "' '" + base.string() + "'");
    for (const fs::path& jpeg : {base, prog}) {
        JpegImageInfo probe = {};
        const Bytes file = ReadFileBytes(jpeg.string());
        ASSERT_TRUE(JpegReadHeader(file.data(), uint32_t(file.size()), &probe)) << jpeg;
        EXPECT_EQ(probe.m_nWidth, 8160u);
        EXPECT_EQ(probe.m_nHeight, 6128u);
        CheckAgainstDjpeg(jpeg, jpeg.stem().string());
        fs::remove(jpeg);
    }
}
