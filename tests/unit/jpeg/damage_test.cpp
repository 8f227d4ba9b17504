// Damaged files: cut, flipped, stripped of markers, mutated at random. None may crash, hang or
// write outside the buffer (the helper's buffer has exactly the probed size, so an address
// sanitizer sees any stray write), and the fast path, on every core as on one thread, must fail
// exactly as the bit-serial one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "decode_helper.h"

namespace {

const char* const kFixtures[] = {"baseline-420.jpg",           "baseline-grey.jpg",
                                 "baseline-420-restart.jpg",   "baseline-420-restart-mcu.jpg",
                                 "baseline-444-scans.jpg",     "baseline-444-scans-restart.jpg",
                                 "progressive-422-restart.jpg", "progressive-grey.jpg",
                                 "baseline-440-restart.jpg",   "baseline-chroma-above-scans.jpg",
                                 "progressive-411-restart.jpg", "progressive-grey-2x2.jpg",
                                 "progressive-rgb.jpg",        "ycck-422.jpg"};

std::string FixturePath(const char* name) {
    const char* root = std::getenv("ALBUM_FIXTURES");
    std::string path = root ? root : "tests/fixtures";
#ifdef _WIN32
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // a Unix path seen from Wine
#endif
    return path + "/jpeg/" + name;
}

Bytes Fixture(const char* name) {
    Bytes file = ReadFileBytes(FixturePath(name));
    EXPECT_FALSE(file.empty()) << "missing fixture " << FixturePath(name);
    return file;
}

// The fast path on every core and on two threads (in the smallest pieces: two threads take the
// pipeline, more the split decoding) and on one thread, and the reference.
void ExpectBothWaysAgree(const Bytes& file, const std::string& what) {
    const Decoded reference = DecodeJpeg(file, true, 0x5A);
    ExpectSameDecoding(DecodeJpeg(file, false, 0x5A), reference, what + ", every core");
    JpegDecodeOptions twoThreads;
    twoThreads.m_nThreads = 2;
    twoThreads.m_bFinestPieces = true;
    ExpectSameDecoding(DecodeJpegWith(file, twoThreads, 0x5A), reference, what + ", two threads");
    JpegDecodeOptions oneThread;
    oneThread.m_nThreads = 1;
    ExpectSameDecoding(DecodeJpegWith(file, oneThread, 0x5A), reference, what + ", one thread");
}

// Positions of the markers (FF followed by a code other than 00 and FF).
std::vector<size_t> Markers(const Bytes& file) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] != 0x00 && file[i + 1] != 0xFF) at.push_back(i);
    }
    return at;
}

}  // namespace

TEST(JpegDamage, IntactFixturesDecodeBothWays) {
    for (const char* name : kFixtures) {
        const Bytes file = Fixture(name);
        const Decoded d = DecodeJpeg(file);
        EXPECT_EQ(d.result, 1) << name;
        EXPECT_TRUE(d.messages.empty()) << name;
        ExpectBothWaysAgree(file, name);
    }
}

TEST(JpegDamage, CutFilesStillShowWhatWasDecoded) {
    for (const char* name : kFixtures) {
        const Bytes file = Fixture(name);
        for (size_t length = 0; length < file.size(); length += 10) {
            ExpectBothWaysAgree(Bytes(file.begin(), file.begin() + static_cast<long>(length)),
                                std::string(name) + " cut at " + std::to_string(length));
        }
        // Cut just before EOI: the whole picture is there, only the end is missing.
        const Decoded cut = DecodeJpeg(Bytes(file.begin(), file.end() - 2));
        const Decoded whole = DecodeJpeg(file);
        EXPECT_EQ(cut.pixels, whole.pixels) << name;
        EXPECT_EQ(cut.result, 0) << name;
    }
}

TEST(JpegDamage, FlippedBytesAndMissingMarkers) {
    for (const char* name : kFixtures) {
        const Bytes file = Fixture(name);
        for (size_t i = 0; i < file.size(); i += 3) {
            for (uint8_t mask : {uint8_t(0xFF), uint8_t(0x10), uint8_t(0x01)}) {
                Bytes damaged = file;
                damaged[i] ^= mask;
                ExpectBothWaysAgree(damaged, std::string(name) + " flipped at " + std::to_string(i));
            }
        }
        for (size_t at : Markers(file)) {
            Bytes damaged = file;
            damaged.erase(damaged.begin() + static_cast<long>(at), damaged.begin() + static_cast<long>(at) + 2);
            ExpectBothWaysAgree(damaged, std::string(name) + " without the marker at " + std::to_string(at));
        }
    }
}

TEST(JpegDamage, RandomMutations) {
    std::mt19937 random(2024);
    for (const char* name : kFixtures) {
        const Bytes file = Fixture(name);
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = file;
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int c = 0; c < changes; ++c) {
                const size_t at = random() % damaged.size();
                switch (random() % 4) {
                case 0: damaged[at] = static_cast<uint8_t>(random()); break;
                case 1: damaged[at] = 0xFF; break;
                case 2: damaged.erase(damaged.begin() + static_cast<long>(at)); break;
                default: damaged.insert(damaged.begin() + static_cast<long>(at), {0xFF, uint8_t(random())}); break;
                }
            }
            ExpectBothWaysAgree(damaged, std::string(name) + " mutation round " + std::to_string(round));
        }
    }
}

TEST(JpegDamage, AMcuDamagedNearTheEndFallsBackOnTheOneBeforeIt) {
    // 112x80 4:2:0: the Cb block of the last MCU but one does not decode and Cr goes on from
    // there, so the MCU leans on what the MCU before it left, whichever thread decoded that one.
    const Bytes file = Fixture("baseline-420-late-damage.jpg");
    EXPECT_EQ(DecodeJpeg(file, true).result, 0);
    ExpectBothWaysAgree(file, "baseline-420-late-damage.jpg");
}

TEST(JpegDamage, OverfullHuffmanTablesStayInsideTheirLists) {
    // Code lengths that overflow every length's code space, and tables of more than 256 codes.
    for (int variant = 0; variant < 3; ++variant) {
        Bytes bits(16, 0), values;
        if (variant == 0) bits[0] = 3;                                 // three 1-bit codes
        if (variant == 1) std::fill(bits.begin(), bits.end(), 20);     // 320 codes
        if (variant == 2) bits = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
        int total = 0;
        for (uint8_t b : bits) total += b;
        for (int i = 0; i < total; ++i) values.push_back(static_cast<uint8_t>(i * 37 + variant));
        std::mt19937 random(static_cast<unsigned>(variant));
        Bytes data(300);
        for (uint8_t& b : data) b = static_cast<uint8_t>(random() % 255);
        for (uint8_t type : {uint8_t(0xC0), uint8_t(0xC2)}) {
            JpegWriter w;
            w.Soi().Dqt(0, 3).Dht(0, 0, bits, values).Dht(1, 0, bits, values);
            w.Sof(type, 40, 24, {{1, 2, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}});
            w.Sos({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0, type == 0xC0 ? 63 : 0).Append(data);
            w.Sos({{1, 0, 0}}, 1, 63).Append(data).Sos({{1, 0, 0}}, 1, 63, 1, 0).Append(data).Eoi();
            ExpectBothWaysAgree(w.bytes(), "overfull table " + std::to_string(variant));
        }
    }
}
