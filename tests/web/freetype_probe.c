/* FreeType built for wasm from Debian's source links and draws: renders one
   glyph of a shipped font and checks that it has ink. Run under node by
   scripts/test-web.sh: freetype_probe FONT.ttf */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: freetype_probe FONT\n");
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
    fprintf(stderr, "freetype_probe: cannot open %s\n", argv[1]);
    return 1;
  }
  if (FT_Set_Pixel_Sizes(face, 0, 48) != 0 || FT_Load_Char(face, 'A', FT_LOAD_RENDER) != 0) {
    fprintf(stderr, "freetype_probe: cannot render 'A' from %s\n", argv[1]);
    return 1;
  }
  const FT_Bitmap* bitmap = &face->glyph->bitmap;
  unsigned long ink = 0;
  for (unsigned row = 0; row < bitmap->rows; ++row)
    for (unsigned col = 0; col < bitmap->width; ++col) ink += bitmap->buffer[row * bitmap->pitch + col];
  printf("freetype %d.%d.%d: 'A' at 48 px is %ux%u with ink %lu\n", FREETYPE_MAJOR, FREETYPE_MINOR, FREETYPE_PATCH,
         bitmap->width, bitmap->rows, ink);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return bitmap->width > 0 && bitmap->rows > 0 && ink > 0 ? 0 : 1;
}
