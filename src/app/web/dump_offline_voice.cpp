// Writes the offline voice compiled into flite (the slt voice) to a voice file,
// which the web game loads when the grown-ups' corner opens instead of carrying
// the voice's tables in its wasm. Built for wasm with the same flite as the game
// and run under node at build time, so the file matches the reader.
//   node dump_offline_voice.js OUT.flitevox
#include <cstdio>

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dump_offline_voice OUT.flitevox\n");
    return 2;
  }
  flite_init();
  cst_voice* voice = register_cmu_us_slt(nullptr);
  // flite gives 1 for a written file.
  if (!voice || flite_voice_dump(voice, argv[1]) != 1) {
    std::fprintf(stderr, "dump_offline_voice: %s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
