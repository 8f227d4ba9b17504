// album-render as a program: arguments and exit status, the output file's layout, and whole
// pictures against ImageMagick's reading of the same files.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/bmp_builder.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "imaging/halftone.h"

namespace {

std::string Bin() {
    const char* bin = std::getenv("ALBUM_BIN");
    return std::string(bin ? bin : ".") + "/album-render";
}

// Every run works in a folder of its own, removed at the end (tests/support/temp_folder.h).
const std::string& RunDir() {
    static const CTempFolder folder("album_render");
    static const std::string dir = folder.Path().string() + "/";
    return dir;
}

std::string Temp(const std::string& name) { return RunDir() + name; }

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

struct Outcome {
    int status;
    std::string err;
};

// Runs a shell command line; the exit status, or 128 + signal as the shell reports a crash.
Outcome Shell(const std::string& command) {
    const std::string errPath = Temp("stderr.txt");
    const int raw = std::system((command + " 2>" + errPath).c_str());
    const std::vector<BYTE> err = ReadWholeFile(errPath);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), std::string(err.begin(), err.end())};
}

Outcome Render(const std::string& args) { return Shell(Bin() + " " + args); }

bool HaveConvert() { return std::system("convert -version >/dev/null 2>&1") == 0; }

// ImageMagick's reading of a picture as 8-bit RGB triples, or empty when it cannot read it. Its
// status is not the test: it reads RLE data that leaves pixels out but reports an error for it.
std::vector<BYTE> MagickRgb(const std::string& path) {
    const std::string out = Temp("magick.rgb");
    std::remove(out.c_str());
    Shell("convert '" + path + "' -alpha off -depth 8 rgb:'" + out + "'");
    return ReadWholeFile(out);
}

// Renders a picture on a deep screen and compares the output's pixels with ImageMagick's
// reading of the picture itself.
void ExpectSameAsMagick(const std::string& picture, const std::string& what) {
    const std::string out = Temp("out.bmp");
    const Outcome run = Render("--screen-bits 24 '" + picture + "' '" + out + "'");
    ASSERT_EQ(run.status, 0) << what << ": " << run.err;
    const std::vector<BYTE> expected = MagickRgb(picture);
    ASSERT_FALSE(expected.empty()) << what << ": ImageMagick cannot read it";
    EXPECT_TRUE(MagickRgb(out) == expected) << what << ": pixels differ from ImageMagick's";
}

// Peak signal-to-noise ratio of two equally long byte strings, in dB.
double Psnr(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * a.size() / sum);
}

uint32_t Colour(uint32_t x, uint32_t y) { return (x * 19 % 256) << 16 | (y * 37 % 256) << 8 | ((x ^ y) * 11 % 256); }
BYTE Index(uint32_t x, uint32_t y) { return static_cast<BYTE>((x / 2 + y) % 4); }

}  // namespace

TEST(AlbumRender, ArgumentsAndExitStatus) {
    const std::string good = Temp("good.bmp"), out = Temp("status_out.bmp");
    WriteWholeFile(good, MakeBmp(TrueColourSpec(3, 2, Colour)));
    EXPECT_EQ(Render("").status, 2);
    EXPECT_EQ(Render(good).status, 2);
    EXPECT_EQ(Render("--screen-bits 16 " + good + " " + out).status, 2);
    EXPECT_EQ(Render("--screen-bits " + good + " " + out).status, 2);
    EXPECT_EQ(Render(Temp("missing.bmp") + " " + out).status, 2);
    EXPECT_EQ(Render(good + " /nonexistent-folder/out.bmp").status, 2);

    // Pictures the viewer would not show: no output, status 1.
    const std::string bad = Temp("bad.bmp");
    for (const std::vector<BYTE>& bytes : {std::vector<BYTE>{}, std::vector<BYTE>{'X', 'Y', 'Z'},
                                           std::vector<BYTE>{'B', 'M', 0, 0}}) {
        WriteWholeFile(bad, bytes);
        std::remove(out.c_str());
        const Outcome run = Render(bad + " " + out);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_FALSE(Exists(out));
        EXPECT_EQ(run.err.find("message:"), std::string::npos);  // the BMP path shows no message
    }
    for (const char* bits : {"8", "24", "32"}) {
        EXPECT_EQ(Render(std::string("--screen-bits ") + bits + " " + good + " " + out).status, 0) << bits;
    }
}

TEST(AlbumRender, DeepScreenOutputReadsBack) {
    const std::string picture = Temp("true.bmp"), out = Temp("true_out.bmp");
    const BmpSpec spec = TrueColourSpec(13, 6, Colour);
    WriteWholeFile(picture, MakeBmp(spec));
    ASSERT_EQ(Render("--screen-bits 32 " + picture + " " + out).status, 0);
    const std::vector<BYTE> file = ReadWholeFile(out);
    ASSERT_EQ(file.size(), 54u + 40u * 6u);
    EXPECT_EQ(Le16(file, 0), 0x4D42u);
    EXPECT_EQ(Le32(file, 2), file.size());
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 18), 13u);
    EXPECT_EQ(Le32(file, 22), 6u);
    EXPECT_EQ(Le16(file, 28), 24u);
    EXPECT_EQ(Le32(file, 34), 240u);
    EXPECT_EQ(std::vector<BYTE>(file.begin() + 54, file.end()), spec.pixels);
}

TEST(AlbumRender, EightBitScreens) {
    // A true-colour picture becomes halftone indices with the halftone table.
    const std::string picture = Temp("eight.bmp"), out = Temp("eight_out.bmp");
    const BmpSpec spec = TrueColourSpec(13, 6, Colour);
    WriteWholeFile(picture, MakeBmp(spec));
    ASSERT_EQ(Render("--screen-bits 8 " + picture + " " + out).status, 0);
    std::vector<BYTE> file = ReadWholeFile(out);
    ASSERT_EQ(file.size(), 54u + 1024u + 16u * 6u);
    EXPECT_EQ(Le16(file, 28), 8u);
    EXPECT_EQ(Le32(file, 10), 1078u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(file[54 + 4 * i], kHalftonePalette[i][2]);
        EXPECT_EQ(file[54 + 4 * i + 1], kHalftonePalette[i][1]);
        EXPECT_EQ(file[54 + 4 * i + 2], kHalftonePalette[i][0]);
    }
    std::vector<BYTE> indices(16 * 6, 0);
    HalftoneDither(spec.pixels.data(), indices.data(), 13, 6, 40, 16);
    EXPECT_EQ(std::vector<BYTE>(file.begin() + 1078, file.end()), indices);

    // A picture with its own colour table keeps it, as the display bitmap does.
    BmpSpec pal;
    pal.width = 5;
    pal.height = 3;
    pal.bitCount = 8;
    pal.clrUsed = 4;
    pal.colours = {0x000000, 0xFF0000, 0x00FF00, 0x123456};
    pal.pixels = Rows8(5, 3, Index);
    WriteWholeFile(picture, MakeBmp(pal));
    ASSERT_EQ(Render("--screen-bits 8 " + picture + " " + out).status, 0);
    file = ReadWholeFile(out);
    ASSERT_EQ(file.size(), 54u + 1024u + 8u * 3u);
    EXPECT_EQ(Le32(file, 46), 4u);
    EXPECT_EQ(Le32(file, 54 + 12), 0x123456u);
    EXPECT_EQ(Le32(file, 54 + 16), 0u);
    EXPECT_EQ(std::vector<BYTE>(file.begin() + 1078, file.end()), pal.pixels);
}

// Each picture as ImageMagick writes it with each header it offers (core, 40-byte, and its
// default v5, or v4 for bilevel pictures) and, uncompressed, stored top-down by TopDownCopy: every
// form shows what ImageMagick reads from it, and all forms of one picture give the same output.
TEST(AlbumRender, PicturesMadeByImageMagick) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string source = Temp("source.png");
    ASSERT_EQ(Shell("convert -size 37x23 gradient:'#ff2000'-'#0040ff' -swirl 90 '" + source + "'").status, 0);
    struct Form {
        const char* coder;
        uint32_t headerSize;
    };
    struct Case {
        const char* name;
        const char* options;
        uint32_t bitCount, compression;
        std::vector<Form> forms;
    } cases[] = {
        {"24-bit", "-type TrueColor", 24, 0, {{"BMP3:", 40}, {"BMP:", 124}}},
        {"8-bit", "-colors 200 -type Palette -compress None", 8, 0, {{"BMP:", 124}}},
        {"8-bit RLE8", "-colors 200 -type Palette", 8, 1, {{"BMP3:", 40}, {"BMP:", 124}}},
        {"RLE8 of 60 colours", "-colors 60 -type Palette -compress RLE", 8, 1, {{"BMP3:", 40}}},
        {"4-bit", "-colors 16 -type Palette", 4, 0, {{"BMP3:", 40}, {"BMP:", 124}}},
        {"1-bit", "-colors 2 -type Palette", 1, 0, {{"BMP3:", 40}, {"BMP:", 124}}},
        {"1-bit bilevel", "-type Bilevel", 1, 0, {{"BMP3:", 40}, {"BMP:", 108}}},
        // Its 40-byte form leaves the masks out, so only the v5 form is a valid file.
        {"16-bit 5-6-5", "-define bmp:subtype=RGB565", 16, 3, {{"BMP:", 124}}},
        {"32-bit with alpha", "-type TrueColorAlpha", 32, 3, {{"BMP:", 124}}},
        {"core 4-bit", "-colors 16 -type Palette", 4, 0, {{"BMP2:", 12}}},
        {"core 8-bit", "-colors 100 -type Palette", 8, 0, {{"BMP2:", 12}}},
    };
    double minimum = 99;
    int pictures = 0;
    for (const Case& c : cases) {
        std::vector<BYTE> first;  // the output of the picture's first form
        for (const Form& form : c.forms) {
            const std::string picture = Temp("magick.bmp"), out = Temp("magick_out.bmp");
            ASSERT_EQ(Shell("convert '" + source + "' " + c.options + " " + form.coder + "'" + picture + "'").status, 0)
                << c.name;
            std::vector<std::vector<BYTE>> files = {ReadWholeFile(picture)};
            ASSERT_EQ(Le32(files[0], 14), form.headerSize) << c.name << " " << form.coder;
            if (form.headerSize != 12) {
                ASSERT_EQ(Le16(files[0], 28), c.bitCount) << c.name << " " << form.coder;
                ASSERT_EQ(Le32(files[0], 30), c.compression) << c.name << " " << form.coder;
                if (c.compression != 1) files.push_back(TopDownCopy(files[0]));
            }
            for (size_t i = 0; i < files.size(); ++i) {
                const std::string what = std::string(c.name) + " " + form.coder + (i == 1 ? " top-down" : "");
                WriteWholeFile(picture, files[i]);
                const Outcome run = Render("--screen-bits 24 '" + picture + "' '" + out + "'");
                ASSERT_EQ(run.status, 0) << what << ": " << run.err;
                const std::vector<BYTE> expected = MagickRgb(picture), ours = MagickRgb(out);
                ASSERT_EQ(expected.size(), 37u * 23u * 3u) << what << ": ImageMagick cannot read it";
                ASSERT_EQ(ours.size(), expected.size()) << what;
                const double psnr = Psnr(ours, expected);
                EXPECT_GE(psnr, 40.0) << what;
                EXPECT_TRUE(ours == expected) << what << ": pixels differ from ImageMagick's, PSNR " << psnr;
                minimum = std::min(minimum, psnr);
                ++pictures;
                if (first.empty()) first = ReadWholeFile(out);
                else EXPECT_TRUE(ReadWholeFile(out) == first) << what << ": not the output of the picture's first form";
            }
        }
    }
    std::printf("BMP pictures against ImageMagick: %d files, minimum PSNR %.1f dB (99: identical)\n", pictures,
                minimum);
    RecordProperty("minimum_psnr_db", std::to_string(minimum));
}

TEST(AlbumRender, CraftedRleAndBitfieldsAgainstImageMagick) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 16; ++i) colours.push_back(i * 0x0F0A05 + 0x102030);
    struct Case {
        const char* name;
        uint16_t bitCount;
        uint32_t compression;
        int32_t width, height;
        std::vector<BYTE> data;
    } cases[] = {
        {"RLE8 runs, absolute runs, delta", 8, 1, 10, 4,
         {10, 3, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 5, 6, 0, 0, 0, 2, 3, 1, 4, 7, 0, 0, 0, 1}},
        {"RLE8 without end of bitmap", 8, 1, 6, 3, {6, 1, 0, 0, 3, 2}},
        {"RLE4 runs and absolute runs", 4, 2, 6, 3,
         {6, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 1, 5, 0, 0, 0, 3, 0x9A, 0xB0, 0, 0, 0, 1}},
        {"RLE4 odd ends of line and delta", 4, 2, 9, 3, {5, 0x12, 0, 0, 9, 0xEF, 0, 0, 0, 2, 3, 0, 4, 0x34, 0, 1}},
    };
    const std::string picture = Temp("crafted.bmp");
    for (const Case& c : cases) {
        BmpSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.bitCount = c.bitCount;
        spec.compression = c.compression;
        spec.colours = colours;
        spec.clrUsed = 16;
        spec.pixels = c.data;
        WriteWholeFile(picture, MakeBmp(spec));
        ExpectSameAsMagick(picture, c.name);
    }
    BmpSpec masks;
    masks.width = 5;
    masks.height = 2;
    masks.bitCount = 16;
    masks.compression = 3;
    masks.masks = {0xF800, 0x07E0, 0x001F};
    for (int i = 0; i < 24; ++i) masks.pixels.push_back(static_cast<BYTE>(i * 37 + 11));
    WriteWholeFile(picture, MakeBmp(masks));
    ExpectSameAsMagick(picture, "16-bit 5-6-5");
}

TEST(AlbumRender, BmpSuiteLoadsOrIsRefused) {
    const char* data = std::getenv("ALBUM_TESTDATA");
    const std::string suite = std::string(data ? data : "") + "/bmpsuite";
    if (!Exists(suite + "/g/pal8.bmp")) GTEST_SKIP() << "the optional bmpsuite pictures are not in " << suite;
    // The good pictures (12-, 40-, 108- and 124-byte headers, bottom-up and top-down) show as
    // ImageMagick shows them.
    const char* shown[] = {"pal1", "pal1bg", "pal1wb", "pal4", "pal4gs", "pal4rle", "pal8-0", "pal8", "pal8gs",
                           "pal8nonsquare", "pal8os2", "pal8rle", "pal8topdown", "pal8v4", "pal8v5", "pal8w124",
                           "pal8w125", "pal8w126", "rgb16-565", "rgb16-565pal", "rgb16", "rgb16bfdef", "rgb24",
                           "rgb24pal", "rgb32", "rgb32bf", "rgb32bfdef"};
    if (HaveConvert()) {
        for (const char* name : shown) ExpectSameAsMagick(suite + "/g/" + name + ".bmp", name);
    }
    // Every file, on both kinds of screen: shown or cleanly refused, never a crash.
    const Outcome list = Shell("ls '" + suite + "'/g/*.bmp '" + suite + "'/q/*.bmp '" + suite + "'/b/*.bmp > " +
                           Temp("suite.txt"));
    ASSERT_EQ(list.status, 0);
    std::ifstream names(Temp("suite.txt"));
    int files = 0;
    for (std::string path; std::getline(names, path); ++files) {
        for (const char* bits : {"8", "24"}) {
            const Outcome run = Render(std::string("--screen-bits ") + bits + " '" + path + "' " + Temp("suite.bmp"));
            EXPECT_LE(run.status, 1) << path << " at " << bits << " bits: " << run.err;
        }
    }
    EXPECT_GT(files, 80);
}

namespace {

std::vector<BYTE> Photo() {
    const char* fixtures = std::getenv("ALBUM_FIXTURES");
    return ReadWholeFile(std::string(fixtures ? fixtures : "tests/fixtures") + "/imaging/photo-100x75.jpg");
}

// The frame header's type code and precision byte.
size_t FrameHeader(const std::vector<BYTE>& jpeg) {
    for (size_t i = 2; i + 4 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i + 1;
    }
    return 0;
}

}  // namespace

TEST(AlbumRender, JpegPicturesCutToTheirFrame) {
    const std::string picture = Temp("photo.jpg"), out = Temp("photo_out.bmp");
    const std::vector<BYTE> photo = Photo();
    ASSERT_FALSE(photo.empty()) << "the fixture photo-100x75.jpg is missing";
    WriteWholeFile(picture, photo);
    Outcome run = Render("--screen-bits 24 " + picture + " " + out);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<BYTE> deep = ReadWholeFile(out);
    ASSERT_EQ(deep.size(), 22554u);
    EXPECT_EQ(Le32(deep, 18), 100u);
    EXPECT_EQ(Le32(deep, 22), 75u);
    ASSERT_EQ(Render("--screen-bits 8 " + picture + " " + out).status, 0);
    EXPECT_EQ(ReadWholeFile(out).size(), 8578u);

    // The same rows as the reference decoder's, bottom row first, within its rounding.
    if (std::system("command -v djpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "djpeg is not installed";
    const std::string reference = Temp("photo_djpeg.bmp");
    ASSERT_EQ(Shell("djpeg -dct int -nosmooth -bmp -outfile " + reference + " " + picture).status, 0);
    const std::vector<BYTE> expected = ReadWholeFile(reference);
    ASSERT_EQ(expected.size() - Le32(expected, 10), 22500u);
    const std::vector<BYTE> ours(deep.begin() + 54, deep.end());
    const std::vector<BYTE> theirs(expected.begin() + Le32(expected, 10), expected.end());
    EXPECT_GE(Psnr(ours, theirs), 40.0);
}

TEST(AlbumRender, DecoderMessagesGoToStderr) {
    const std::string picture = Temp("message.jpg"), out = Temp("message_out.bmp");
    std::vector<BYTE> jpeg = Photo();
    const size_t sof = FrameHeader(jpeg);
    ASSERT_NE(sof, 0u);
    // A lossless frame probes but is refused at its first scan: not shown, with the decoder's word.
    jpeg[sof] = 0xC3;
    WriteWholeFile(picture, jpeg);
    std::remove(out.c_str());
    Outcome run = Render(picture + " " + out);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("message: この画像ファイルには対応していません。\n"), std::string::npos) << run.err;
    // A precision of 1 bit is refused by the probe: not shown.
    jpeg[sof] = 0xC0;
    jpeg[sof + 3] = 1;
    WriteWholeFile(picture, jpeg);
    std::remove(out.c_str());
    run = Render(picture + " " + out);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("message: このファイルは表示出来ません。\n"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(out));
    // Data that ends where the scan begins: nothing of the picture is decoded, so it is not shown
    // as a black page but refused, with the viewer's word.
    jpeg[sof + 3] = 8;
    size_t scan = sof - 1;
    while (scan + 4 < jpeg.size() && jpeg[scan + 1] != 0xDA) scan += 2 + (jpeg[scan + 2] << 8 | jpeg[scan + 3]);
    scan += 2 + (jpeg[scan + 2] << 8 | jpeg[scan + 3]);
    jpeg.resize(scan);
    WriteWholeFile(picture, jpeg);
    run = Render(picture + " " + out);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("message: このファイルは表示出来ません。\n"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(out));
}

// The decoder's pool has one thread per core the process may run on: pinned to one core by
// taskset, the decode runs on the caller alone; on two, on two threads; unpinned, on as many as
// this test may use. The picture is the same on each.
TEST(AlbumRender, DecodingThreadsFollowTheCoresTheProcessMayUse) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    }
    ASSERT_FALSE(cores.empty());
    if (std::system("command -v taskset >/dev/null 2>&1") != 0) GTEST_SKIP() << "taskset is not installed";
    const std::string picture = Temp("threads.jpg"), out = Temp("threads_out.bmp");
    WriteWholeFile(picture, Photo());
    struct Case {
        std::string pin;  // taskset's core list, or empty for none
        size_t threads;
    };
    std::vector<Case> cases = {{std::to_string(cores[0]), 1}, {"", cores.size()}};
    if (cores.size() >= 2) {
        cases.push_back({std::to_string(cores[0]) + "," + std::to_string(cores.back()), 2});
    } else {
        std::printf("this test may use one core only: the two-core case cannot run\n");
    }
    std::vector<BYTE> first;
    for (const Case& c : cases) {
        const std::string pin = c.pin.empty() ? "" : "taskset -c " + c.pin + " ";
        const Outcome run = Shell(pin + Bin() + " --report-threads '" + picture + "' '" + out + "'");
        ASSERT_EQ(run.status, 0) << pin << run.err;
        EXPECT_EQ(run.err, "decoding threads: " + std::to_string(c.threads) + "\n") << pin;
        const std::vector<BYTE> bmp = ReadWholeFile(out);
        ASSERT_FALSE(bmp.empty());
        if (first.empty()) first = bmp;
        EXPECT_TRUE(bmp == first) << pin << ": another picture";
    }
    EXPECT_EQ(Render("--report-threads").status, 2);
}

// Under an address-space limit album-render shows the right picture or fails cleanly (exit 1,
// with the message the viewer shows), never aborts and never passes off a picture the decode
// could not finish as the file's: every allocation of the decode is checked, and a pool whose
// threads cannot all start works with those that did. Pictures: a tiny one (the pool starts at
// its first scan), one large enough for the baseline scan's split decoding and the progressive
// scans side by side, that baseline file with 16 MB of stuffed FF bytes at the start of its scan,
// and CMYK frames (kept whole in planes) whose planes do not fit under the lower limits.
TEST(AlbumRender, AddressSpaceLimitsGiveThePictureOrACleanFailure) {
    if (std::system("command -v prlimit >/dev/null 2>&1") != 0) GTEST_SKIP() << "prlimit is not installed";
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string tiny = Temp("limit_tiny.jpg"), base = Temp("limit_base.jpg"), prog = Temp("limit_prog.jpg"),
                      flood = Temp("limit_flood.jpg"), cmyk = Temp("limit_cmyk.jpg"),
                      cmykProg = Temp("limit_cmyk_prog.jpg");
    ASSERT_EQ(Shell("convert -size 37x21 -seed 3 plasma: -quality 90 " + tiny).status, 0);
    ASSERT_EQ(Shell("convert -size 1024x1024 -seed 3 plasma: -quality 90 -sampling-factor 2x2 " + base).status, 0);
    ASSERT_EQ(Shell("convert " + base + " -interlace JPEG " + prog).status, 0);
    ASSERT_EQ(Shell("convert -size 4096x4096 -seed 5 plasma: -colorspace CMYK -quality 50 " + cmyk).status, 0);
    ASSERT_EQ(Shell("convert " + cmyk + " -interlace JPEG " + cmykProg).status, 0);
    std::vector<BYTE> bytes = ReadWholeFile(base);
    size_t sos = 0;
    for (size_t i = 2; i + 4 < bytes.size() && !sos; ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) sos = i + 2 + (size_t(bytes[i + 2]) << 8 | bytes[i + 3]);
    }
    ASSERT_NE(sos, 0u);
    std::vector<BYTE> stuffed(size_t(16) << 20);
    for (size_t i = 0; i < stuffed.size(); i += 2) stuffed[i] = 0xFF;
    bytes.insert(bytes.begin() + std::ptrdiff_t(sos), stuffed.begin(), stuffed.end());
    ASSERT_TRUE(WriteWholeFile(flood, bytes));

    for (const std::string& picture : {tiny, base, prog, flood, cmyk, cmykProg}) {
        const std::string free = picture + ".bmp", limited = picture + ".limited.bmp";
        const Outcome unlimited = Render(picture + " " + free);
        ASSERT_LE(unlimited.status, 1) << picture << ": " << unlimited.err;
        // In MiB (prlimit's own suffixes crash the prlimit of some distributions).
        for (const int mib : {64, 100, 200, 500}) {
            const std::string limit = std::to_string(mib) + " MiB";
            std::remove(limited.c_str());
            const Outcome run = Shell("prlimit --as=" + std::to_string(uint64_t(mib) << 20) + " " + Bin() + " " + picture +
                                      " " + limited);
            ASSERT_LE(run.status, 1) << picture << " under " << limit << ": " << run.err;
            if (run.status == 0) {
                EXPECT_EQ(unlimited.status, 0) << picture << " under " << limit;
                EXPECT_TRUE(ReadWholeFile(limited) == ReadWholeFile(free)) << picture << " under " << limit;
            } else {
                EXPECT_NE(run.err.find("message: "), std::string::npos) << picture << " under " << limit << ": " << run.err;
                EXPECT_FALSE(Exists(limited)) << picture << " under " << limit;
            }
        }
    }
}
