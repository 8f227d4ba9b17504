// The implementations of the stb headers the packing library uses (Debian's libstb-dev), compiled once.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO  // the library writes files itself
#include <stb_image_resize.h>
#include <stb_image_write.h>
