/*
 * Wraps libjpeg-turbo and stb_image so that both can be timed and can deliver top-down BGR
 * pictures for comparison. A single routine does all the libjpeg work, stopping after the header
 * or going on to the pixels. The header values it yields size the decoder's buffer, so
 * TurboReadHeader must have filled a picture before a TurboDecoder is built on it.
 */
#include "bench/reference_decoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <stb/stb_image.h>

namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump back to the caller.
struct TurboError {
    // Must stay the first member: libjpeg hands back a pointer to it, which TurboErrorExit casts
    // to the whole struct to reach the jump buffer.
    jpeg_error_mgr m_mgr;
    std::jmp_buf m_jump;
};

void TurboErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<TurboError*>(cinfo->err)->m_jump, 1);
}

// Reads the header and, when out is not null, decodes into out (top-down BGR, width * 3 per row).
// Only plain locals live here, so the long jump skips no destructor.
bool TurboRun(const BenchJpeg& pic, unsigned char* out, jpeg_decompress_struct* header) {
    jpeg_decompress_struct cinfo;
    TurboError error;
    cinfo.err = jpeg_std_error(&error.m_mgr);
    error.m_mgr.error_exit = TurboErrorExit;
    // Errors raised by the libjpeg calls below land here, and the decoder's memory is released
    // before failure is reported.
    if (setjmp(error.m_jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, pic.m_bytes.data(), static_cast<unsigned long>(pic.m_bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // This is a shallow copy, and what its pointers refer to is freed below; only plain values
    // such as sizes and factors may be read from it afterwards.
    if (header) *header = cinfo;
    if (out) {
        // The output format has to be chosen after the header is read, which sets the defaults,
        // and before decompression starts.
        cinfo.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&cinfo);
        size_t rowBytes = size_t(cinfo.output_width) * 3;
        while (cinfo.output_scanline < cinfo.output_height) {
            // Each read advances output_scanline, which both ends the loop and places the next
            // row.
            JSAMPROW row = out + cinfo.output_scanline * rowBytes;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

bool TurboReadHeader(BenchJpeg* pic) {
    jpeg_decompress_struct header;
    if (!TurboRun(*pic, nullptr, &header)) return false;
    pic->m_bProgressive = header.progressive_mode != 0;
    pic->m_nWidth = header.image_width;
    pic->m_nHeight = header.image_height;
    pic->m_nComponents = static_cast<uint8_t>(header.num_components);
    pic->m_nMaxH = static_cast<uint8_t>(header.max_h_samp_factor);
    pic->m_nMaxV = static_cast<uint8_t>(header.max_v_samp_factor);
    // The two factors become the digits of one number: 2 across and 1 down gives 21, hence 4:2:2.
    int hv = header.max_h_samp_factor * 10 + header.max_v_samp_factor;
    pic->m_strSampling = hv == 11 ? "4:4:4" : hv == 21 ? "4:2:2" : hv == 22 ? "4:2:0" : "other";
    // A one-component picture has no chroma to subsample, so its label replaces whatever the
    // factors gave.
    if (header.num_components == 1) pic->m_strSampling = "grey";
    return pic->m_nWidth > 0 && pic->m_nHeight > 0;
}

TurboDecoder::TurboDecoder(const BenchJpeg& pic)
    : m_pic(pic), m_pixels(size_t(pic.m_nWidth) * pic.m_nHeight * 3) {}

bool TurboDecoder::Decode() { return TurboRun(m_pic, m_pixels.data(), nullptr); }

BgrImage TurboDecoder::Image() const {
    BgrImage image;
    image.m_nWidth = m_pic.m_nWidth;
    image.m_nHeight = m_pic.m_nHeight;
    image.m_pixels = m_pixels;
    return image;
}

bool StbDecode(const BenchJpeg& pic) {
    int width = 0, height = 0, components = 0;
    // The final 3 asks for RGB whatever the file holds; components receives the file's own count
    // and is not used.
    stbi_uc* rgb = stbi_load_from_memory(pic.m_bytes.data(), static_cast<int>(pic.m_bytes.size()), &width,
                                         &height, &components, 3);
    stbi_image_free(rgb);
    return rgb != nullptr;
}

bool StbImage(const BenchJpeg& pic, BgrImage* image) {
    int width = 0, height = 0, components = 0;
    stbi_uc* rgb = stbi_load_from_memory(pic.m_bytes.data(), static_cast<int>(pic.m_bytes.size()), &width,
                                         &height, &components, 3);
    if (!rgb) return false;
    image->m_nWidth = uint32_t(width);
    image->m_nHeight = uint32_t(height);
    image->m_pixels.resize(size_t(width) * height * 3);
    // Swaps the first and third byte of each pixel, so RGB 10, 20, 30 is stored as 30, 20, 10.
    for (size_t i = 0; i < image->m_pixels.size(); i += 3) {
        image->m_pixels[i] = rgb[i + 2];
        image->m_pixels[i + 1] = rgb[i + 1];
        image->m_pixels[i + 2] = rgb[i];
    }
    stbi_image_free(rgb);
    return true;
}
