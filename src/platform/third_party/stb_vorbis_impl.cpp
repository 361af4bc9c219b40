// The stb_vorbis decoder, compiled as C++20 rather than C. A damaged stream can
// make it shift a negative block length left; in C that is undefined, in C++20
// it is defined (and the decoder then rejects the block), so damaged files
// cannot lead it into undefined behaviour there.
#include <stb_vorbis.h>
