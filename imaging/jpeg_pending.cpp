// Until the decoder joins this branch: every JPEG is refused at the probe.
#include "jpeg/jpeg.h"

bool JpegReadHeader(const BYTE*, uint32_t, JpegImageInfo*) { return false; }
int32_t JpegDecode(const BYTE*, uint32_t, BYTE*, int32_t, JpegImageInfo*) { return 0; }
