// The pictures the benchmark decodes: the photographs of mate-backgrounds and the files
// make-inputs derives from them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/types.h"

struct BenchJpeg {
    std::string m_strName;      // short label for the tables
    std::string m_strPath;
    std::vector<BYTE> m_bytes;
    bool m_bProgressive;
    uint32_t m_nWidth;
    uint32_t m_nHeight;
    uint8_t m_nComponents;
    uint8_t m_nMaxH, m_nMaxV;   // the largest sampling factors
    std::string m_strSampling;  // "4:2:0", "4:2:2", "4:4:4"

    double Megapixels() const { return double(m_nWidth) * m_nHeight / 1e6; }
};

// Runs make-inputs into the inputs folder; false (with a message) when it fails.
bool MakeInputs();
// The folder make-inputs fills.
std::string InputsDir();
bool ReadFileBytes(const std::string& path, std::vector<BYTE>* bytes);
// The originals first, then their progressive and restart-interval re-encodings; false (with a
// message) when one cannot be read or its header not parsed.
bool LoadBenchJpegs(std::vector<BenchJpeg>* pictures);
