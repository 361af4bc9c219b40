/* The implementations of the stb single-file libraries, compiled once. Debian's
   libstb ships them prebuilt too, but the web build needs them from source. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

/* stb_vorbis is compiled in stb_vorbis_impl.cpp. */
