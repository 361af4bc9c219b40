// Laying text out in a card's box, at 100 to 100,000 characters: words that wrap,
// and one word too long for any line that has to be broken. Linear in the length
// (the complexity fit says so); a card's own texts are at most 120 characters.
// Run from the checkout's root (the font is read from assets/).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/text/font_face.h"
#include "platform/text/text_layout.h"

namespace {

using namespace kc::text;

const FontFace* Font() {
  static const std::unique_ptr<FontFace> face = [] {
    std::string error;
    return FontFace::FromFile("assets/fonts/Quicksand-Bold.ttf", error);
  }();
  return face.get();
}

void Lay(benchmark::State& state, const std::string& text) {
  if (!Font()) {
    state.SkipWithError("assets/fonts/Quicksand-Bold.ttf cannot be read; run from the checkout's root");
    return;
  }
  const TextBox box{0.5f, 4.0f, 1.2f, 0.2f};
  for (auto _ : state) benchmark::DoNotOptimize(LayOut(*Font(), text, box).lines.size());
  state.SetComplexityN(static_cast<benchmark::IterationCount>(text.size()));
}

void BM_LayOutWords(benchmark::State& state) {
  std::string text;
  while (text.size() < static_cast<std::size_t>(state.range(0))) text += "what is this ";
  Lay(state, text);
}
BENCHMARK(BM_LayOutWords)->RangeMultiplier(10)->Range(100, 100000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_LayOutOneLongWord(benchmark::State& state) {
  Lay(state, std::string(static_cast<std::size_t>(state.range(0)), 'w'));
}
BENCHMARK(BM_LayOutOneLongWord)->RangeMultiplier(10)->Range(100, 100000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
