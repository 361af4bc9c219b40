#include "platform/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace kc::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Each try is this much smaller than the last, so the chosen size is within a few
// percent of the largest that fits.
constexpr float kShrinkStep = 0.95f;
// Below the smallest readable size the text still shrinks rather than overflow,
// down to this fraction of its size (a box too small for anything).
constexpr float kSmallestFraction = 0.01f;
// Float sums of advances may miss an exact fit by a hair.
constexpr float kSlack = 1e-4f;

// One entry per newline plus one, so "a" followed by a newline gives "a" and an empty entry, and
// the result is never empty. Carriage returns are dropped.
std::vector<std::u32string> Paragraphs(const std::u32string& text) {
  std::vector<std::u32string> out(1);
  for (char32_t c : text) {
    if (c == U'\n') {
      out.emplace_back();
    } else if (c != U'\r') {
      out.back() += c;
    }
  }
  return out;
}

std::vector<std::u32string> Words(const std::u32string& paragraph) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : paragraph) {
    if (c == U' ') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The extent of a line being set, glyph by glyph, as SetLine measures it: a word
// is tried on a copy, so wrapping costs the length of the text, not its square.
class Pen {
 public:
  void Add(const FontFace& font, char32_t c) {
    const GlyphMetrics& glyph = font.Metrics(c);
    if (previous_) pen_ += font.Kerning(previous_->index, glyph.index);
    if (glyph.inkRight > glyph.inkLeft) {
      left_ = std::min(left_, pen_ + glyph.inkLeft);
      right_ = std::max(right_, pen_ + glyph.inkRight);
    }
    pen_ += glyph.advance;
    previous_ = &glyph;
  }
  void Add(const FontFace& font, const std::u32string& text) {
    for (char32_t c : text) Add(font, c);
  }
  float Width() const { return std::max(right_, pen_) - left_; }

 private:
  const GlyphMetrics* previous_ = nullptr;
  float pen_ = 0, left_ = 0, right_ = 0;
};

class Wrapper {
 public:
  Wrapper(const FontFace& font, float maxWidthInLines, bool breakWords)
      : font_(font), maxWidth_(maxWidthInLines), breakWords_(breakWords) {}

  void Paragraph(const std::u32string& paragraph, std::vector<std::u32string>& lines) const {
    const std::vector<std::u32string> words = Words(paragraph);
    if (words.empty()) {
      lines.emplace_back();
      return;
    }
    std::u32string line;
    Pen linePen;
    for (const std::u32string& word : words) {
      Pen joined = linePen;
      if (!line.empty()) joined.Add(font_, U' ');
      joined.Add(font_, word);
      if (Fits(joined)) {
        if (!line.empty()) line += U' ';
        line += word;
        linePen = joined;
        continue;
      }
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      Pen alone;
      alone.Add(font_, word);
      if (Fits(alone) || !breakWords_) {
        line = word;
        linePen = alone;
        continue;
      }
      // Too long for a line even alone: as many characters on each line as fit
      // (at least one, so the text always goes on).
      linePen = Pen();
      for (char32_t c : word) {
        Pen next = linePen;
        next.Add(font_, c);
        if (!line.empty() && !Fits(next)) {
          lines.push_back(std::move(line));
          line.clear();
          next = Pen();
          next.Add(font_, c);
        }
        line += c;
        linePen = next;
      }
    }
    lines.push_back(std::move(line));
  }

 private:
  bool Fits(const Pen& line) const { return line.Width() <= maxWidth_ + kSlack; }

  const FontFace& font_;
  float maxWidth_;
  bool breakWords_;
};

std::vector<TextLine> Set(const FontFace& font, const std::vector<std::u32string>& lines) {
  std::vector<TextLine> out;
  out.reserve(lines.size());
  for (const std::u32string& line : lines) out.push_back(SetLine(font, line));
  return out;
}

// The lines at one size; whether they stay inside the box.
bool TryFit(const FontFace& font, const std::vector<std::u32string>& paragraphs, const TextBox& box, float size,
            bool breakWords, std::vector<TextLine>& out) {
  // The wrapper measures in lines: a box 300 wide at size 30 allows 10.
  const Wrapper wrapper(font, box.width / size, breakWords);
  std::vector<std::u32string> lines;
  for (const std::u32string& p : paragraphs) wrapper.Paragraph(p, lines);
  // The output is replaced even when the try fails; LayOut's last try relies on that.
  out = Set(font, lines);
  if (box.height > 0 && size * static_cast<float>(lines.size()) > box.height * (1 + kSlack)) return false;
  for (const TextLine& line : out)
    if (line.Width() * size > box.width * (1 + kSlack)) return false;
  return true;
}

}  // namespace

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    // A sequence cut off by the end of the text stops here, before its missing bytes are read.
    if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) {
      out += kReplacement;
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: E2 82 AC has extra 2, so 0x0F leaves 2, and the loop
    // builds 0x82, then 0x20AC.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = ok && (next >> 6) == 0x2;
      c = c << 6 | (next & 0x3F);
    }
    if (!ok) {
      out += kReplacement;
      // Only the lead is skipped, so a valid character starting in the next byte still decodes.
      ++i;
      continue;
    }
    out += c;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

float TextBlock::Width() const {
  float widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, line.Width());
  return widest * size;
}

TextLine SetLine(const FontFace& font, const std::u32string& line) {
  TextLine out;
  out.glyphs.reserve(line.size());
  const GlyphMetrics* previous = nullptr;
  float pen = 0;
  for (char32_t c : line) {
    const GlyphMetrics& glyph = font.Metrics(c);
    if (previous) pen += font.Kerning(previous->index, glyph.index);
    out.glyphs.push_back({glyph.index, pen});
    if (glyph.inkRight > glyph.inkLeft) {
      out.left = std::min(out.left, pen + glyph.inkLeft);
      out.right = std::max(out.right, pen + glyph.inkRight);
    }
    pen += glyph.advance;
    // Metrics refers into an unordered_map, whose elements stay put as it grows, so this pointer
    // survives the next call.
    previous = &glyph;
  }
  out.right = std::max(out.right, pen);
  return out;
}

TextBlock LayOut(const FontFace& font, const std::string& utf8, const TextBox& box) {
  TextBlock block;
  block.font = &font;
  block.size = box.size;
  block.ascent = font.Ascent();
  if (utf8.empty() || !(box.size > 0)) return block;
  const std::vector<std::u32string> paragraphs = Paragraphs(DecodeUtf8(utf8));
  if (!(box.width > 0)) {
    block.lines = Set(font, paragraphs);
    return block;
  }
  const float smallest = box.minSize > 0 ? std::min(box.minSize, box.size) : box.size;
  // The floor itself is tried too: size 40 with minimum 30 gives 40, 38, 36.1, 34.3, 32.6, 31.0
  // and finally 30.
  for (float size = box.size;; size = std::max(smallest, size * kShrinkStep)) {
    if (TryFit(font, paragraphs, box, size, false, block.lines)) {
      block.size = size;
      return block;
    }
    if (size <= smallest) break;
  }
  for (float size = smallest;; size *= kShrinkStep) {
    // True when the next size would drop below 1% of the box's size; that try is accepted whether
    // or not it fits, which ends the loop.
    const bool last = size * kShrinkStep < box.size * kSmallestFraction;
    if (TryFit(font, paragraphs, box, size, true, block.lines) || last) {
      block.size = size;
      return block;
    }
  }
}

}  // namespace kc::text
