// The halftone palette in the two forms the display bitmap needs it.
#include "imaging/display.h"
#include "imaging/halftone.h"

void SetHalftoneColours(DibInfo* bmi) {
    for (int i = 0; i < 256; ++i) {
        bmi->bmiColors[i] = {kHalftonePalette[i][2], kHalftonePalette[i][1], kHalftonePalette[i][0], 0};
    }
}

void GetHalftonePalette(DisplayPalette* palette) {
    palette->nEntries = 256;
    for (int i = 0; i < 256; ++i) {
        palette->entries[i] = {kHalftonePalette[i][0], kHalftonePalette[i][1], kHalftonePalette[i][2], 0};
    }
}
