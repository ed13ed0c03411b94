/* stb_image's implementation, compiled from Debian's header for the benchmark. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_GIF
#include <stb/stb_image.h>
