/*
 * Recognises pictures by their extension alone and orders names by walking two at once, number
 * against number and otherwise letter against letter.
 */
#include "own_decks/picture_files.h"

#include <cctype>
#include <filesystem>

namespace kc::decks {

namespace {

// The cast matters here and in Lower: bytes of non-ASCII names may be negative as char, which
// isdigit and tolower do not accept.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

bool IsPictureFileName(const std::string& name) {
  std::string ext = std::filesystem::path(name).extension().string();
  for (char& c : ext) c = Lower(c);
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".heic" || ext == ".heif";
}

bool ComesBeforeForAPerson(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Two numbers: leading zeros aside, the longer is the larger, else the first digit that differs.
      std::size_t ei = i, ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      // The last digit stays, so "000" is compared as "0".
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Comparing lengths and digits avoids converting to an integer, so a long run cannot
      // overflow: "007" against "12" is one digit against two.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      for (; si < ei; ++si, ++sj)
        if (a[si] != b[sj]) return a[si] < b[sj];
      i = ei;
      j = ej;
      continue;
    }
    const char ca = Lower(a[i]), cb = Lower(b[j]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return j < b.size() && i >= a.size();
  // "a1" and "a01" get here, and "a01" comes first.
  return a < b;
}

}  // namespace kc::decks
