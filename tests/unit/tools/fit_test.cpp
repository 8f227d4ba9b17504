// Pictures from cameras: --fit scales them down and turns them upright through the viewer's own
// display path; without it album-pack warns how they will look.
#include "tests/unit/tools/pack_fixture.h"

#include <cstdlib>

#include "imaging/render.h"
#include "tests/support/bmp_builder.h"
#include "packing/fit.h"

namespace {

// An upright test picture: a grid of blocks, each of its own colour, so that any turn or mirror
// moves colours to other places.
struct Grid {
    uint32_t columns, rows, block;
    uint32_t Colour(uint32_t column, uint32_t row) const {
        static const uint32_t kColours[] = {0xE02020, 0x20C020, 0x2040E0, 0xE0E020, 0x20E0E0, 0xE020E0,
                                            0xF0F0F0, 0x202020, 0x808080, 0xF08020, 0x8020F0, 0x20F080};
        return kColours[(row * columns + column) % 12];
    }
    uint32_t Width() const { return columns * block; }
    uint32_t Height() const { return rows * block; }
};

RgbPicture Upright(const Grid& g) {
    RgbPicture p;
    p.width = g.Width();
    p.height = g.Height();
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint32_t c = g.Colour(x / g.block, y / g.block);
            p.rgb.insert(p.rgb.end(), {BYTE(c >> 16), BYTE(c >> 8), BYTE(c)});
        }
    return p;
}

// What a camera stores for an upright picture u with an EXIF orientation: stored pixel (x, y) is
// the upright pixel given here (the meaning of the tag, written from the stored side).
RgbPicture Stored(const RgbPicture& u, int orientation) {
    const uint32_t W = u.width, H = u.height;
    const bool swap = orientation >= 5;
    RgbPicture s;
    s.width = swap ? H : W;
    s.height = swap ? W : H;
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x) {
            uint32_t ux = x, uy = y;
            switch (orientation) {
                case 2: ux = W - 1 - x; break;
                case 3: ux = W - 1 - x, uy = H - 1 - y; break;
                case 4: uy = H - 1 - y; break;
                case 5: ux = y, uy = x; break;
                case 6: ux = W - 1 - y, uy = x; break;  // turned a quarter anticlockwise when stored
                case 7: ux = W - 1 - y, uy = H - 1 - x; break;
                case 8: ux = y, uy = H - 1 - x; break;
            }
            const BYTE* p = &u.rgb[(size_t(uy) * W + ux) * 3];
            s.rgb.insert(s.rgb.end(), p, p + 3);
        }
    return s;
}

// An APP1 "Exif" segment with the orientation tag, in either byte order, right after SOI.
std::vector<BYTE> WithOrientation(std::vector<BYTE> jpeg, int orientation, bool bigEndian) {
    auto u16 = [&](uint32_t v) {
        return bigEndian ? std::vector<BYTE>{BYTE(v >> 8), BYTE(v)} : std::vector<BYTE>{BYTE(v), BYTE(v >> 8)};
    };
    std::vector<BYTE> tiff = bigEndian ? std::vector<BYTE>{'M', 'M', 0, 42, 0, 0, 0, 8}
                                       : std::vector<BYTE>{'I', 'I', 42, 0, 8, 0, 0, 0};
    for (const std::vector<BYTE>& part : {u16(2),                               // two entries
                                          u16(0x010F), u16(2), {0, 0, 0, 0}, {0, 0, 0, 0},  // Make, empty
                                          u16(0x0112), u16(3), bigEndian ? std::vector<BYTE>{0, 0, 0, 1}
                                                                         : std::vector<BYTE>{1, 0, 0, 0},
                                          u16(uint32_t(orientation)), {0, 0}, {0, 0, 0, 0}})
        tiff.insert(tiff.end(), part.begin(), part.end());
    std::vector<BYTE> app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    app1[2] = BYTE((app1.size() - 2) >> 8);
    app1[3] = BYTE(app1.size() - 2);
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

std::vector<BYTE> Encoded(const RgbPicture& p) {
    std::vector<BYTE> jpeg;
    EXPECT_TRUE(EncodeJpeg(p, 95, jpeg));
    return jpeg;
}

// The second byte of the file's frame marker (0xC0 baseline, 0xC2 progressive), 0 when none.
int FrameMarker(const std::vector<BYTE>& jpeg) {
    for (size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
        const BYTE marker = jpeg[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return 0;
}

// The stored entry as the viewer shows it: its display path must show it whole.
RgbPicture Shown(const std::vector<BYTE>& entry) {
    RenderState state;
    EXPECT_EQ(RenderPicture(&state, entry.data(), static_cast<uint32_t>(entry.size())), 1);
    EXPECT_EQ(state.failedStep, RenderStep::kNone);
    RgbPicture shown;
    EXPECT_TRUE(DisplayBitmapToRgb(state, shown));
    return shown;
}

// Each block's centre in the shown picture holds the block's colour (the picture may be scaled).
void ExpectBlocks(const RgbPicture& shown, const Grid& g) {
    for (uint32_t row = 0; row < g.rows; ++row)
        for (uint32_t column = 0; column < g.columns; ++column) {
            const uint32_t x = (2 * column + 1) * shown.width / (2 * g.columns);
            const uint32_t y = (2 * row + 1) * shown.height / (2 * g.rows);
            const BYTE* p = &shown.rgb[(size_t(y) * shown.width + x) * 3];
            const uint32_t c = g.Colour(column, row);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(p[k], BYTE(c >> (16 - 8 * k)), 16) << "block " << column << "," << row << " channel " << k;
        }
}

TEST_F(AlbumPack, FitScalesACameraPictureDownToTheBox) {
    const Grid grid{4, 3, 1000};  // 4000 x 3000
    const std::vector<BYTE> photo = Encoded(Upright(grid));
    const std::vector<BYTE> small = MakeBmp(TrueColourSpec(40, 30, [](uint32_t x, uint32_t y) { return x * y; }));
    ASSERT_EQ(Pack({"--fit", "1920x1080", Picture("photo.jpg", photo), Picture("small.bmp", small)}), 0) << m_err.str();
    EXPECT_EQ(m_err.str(), "");
    ParsedAlbum album = Written();
    ASSERT_TRUE(album.ok);
    ASSERT_EQ(album.data.nCount, 2u);
    EXPECT_EQ(FrameMarker(album.Bytes(0)), 0xC0) << "a baseline JPEG";
    const RgbPicture shown = Shown(album.Bytes(0));
    EXPECT_EQ(shown.width, 1440u);
    EXPECT_EQ(shown.height, 1080u);
    ExpectBlocks(shown, grid);
    EXPECT_EQ(album.Bytes(1), small);  // fits already: byte for byte
}

// Each orientation the camera may store, in both byte orders: the stored picture comes out as the
// upright one. Orientation 1 of a small picture is stored as it is.
TEST_F(AlbumPack, FitTurnsEveryExifOrientationUpright) {
    const Grid grid{3, 2, 16};
    const RgbPicture upright = Upright(grid);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + (bigEndian ? " MM" : " II"));
            const std::vector<BYTE> stored = WithOrientation(Encoded(Stored(upright, orientation)), orientation, bigEndian);
            ASSERT_EQ(Pack({"--fit", "1920x1080", Picture("turned.jpg", stored)}), 0) << m_err.str();
            ParsedAlbum album = Written();
            ASSERT_TRUE(album.ok);
            if (orientation == 1) {
                EXPECT_EQ(album.Bytes(0), stored);
            }
            const RgbPicture shown = Shown(album.Bytes(0));
            ASSERT_EQ(shown.width, upright.width);
            ASSERT_EQ(shown.height, upright.height);
            ExpectBlocks(shown, grid);
        }
    }
}

// Without --fit the pictures are stored as they are, with a warning that says how they will look.
TEST_F(AlbumPack, WarnsOfLargeAndTurnedPicturesWithoutFit) {
    const std::vector<BYTE> wide = MakeBmp(TrueColourSpec(1921, 8, [](uint32_t x, uint32_t) { return x; }));
    const std::vector<BYTE> tall = Encoded(Upright(Grid{1, 1081, 1}));
    const std::vector<BYTE> turned = WithOrientation(Encoded(Upright(Grid{3, 2, 16})), 6, false);
    const std::vector<BYTE> screen = MakeBmp(TrueColourSpec(1920, 1080, [](uint32_t x, uint32_t y) { return x ^ y; }));
    struct Case { const char* file; const std::vector<BYTE>& bytes; const char* warning; } cases[] = {
        {"wide.bmp", wide, "1921x8 is larger than 1920x1080"},
        {"tall.jpg", tall, "1x1081 is larger than 1920x1080"},
        {"turned.jpg", turned, "EXIF orientation 6"},
        {"screen.bmp", screen, nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = Picture(c.file, c.bytes);
        ASSERT_EQ(Pack({path}), 0) << m_err.str();
        if (c.warning) {
            EXPECT_NE(m_err.str().find("warning: " + path + ": "), std::string::npos) << m_err.str();
            EXPECT_NE(m_err.str().find(c.warning), std::string::npos) << m_err.str();
            EXPECT_NE(m_err.str().find("--fit"), std::string::npos) << m_err.str();
        } else {
            EXPECT_EQ(m_err.str(), "");
        }
        ParsedAlbum album = Written();
        ASSERT_TRUE(album.ok);
        EXPECT_EQ(album.Bytes(0), c.bytes) << c.file;
    }
}

}  // namespace
