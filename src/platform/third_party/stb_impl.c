/* The implementations of the stb single-file libraries, compiled once. Debian's
   libstb ships them prebuilt too, but the web build needs them from source. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

/* Debian installs the whole decoder as stb_vorbis.h; users define
   STB_VORBIS_HEADER_ONLY before including it. */
#include <stb_vorbis.h>
