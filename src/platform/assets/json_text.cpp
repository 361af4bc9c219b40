#include "platform/assets/json_text.h"

#include <algorithm>

namespace kc {

namespace {

struct TextPosition {
  std::size_t line = 1, column = 1;
};

// The parser counts the byte it stopped at from 1; people count lines and columns.
TextPosition PositionOfByte(std::string_view text, std::size_t byte) {
  TextPosition at;
  const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++at.column;  // a UTF-8 character counts once
    }
  }
  return at;
}

// nlohmann's message after its "[json.exception.parse_error.101] parse error at line 1, column 2: " preamble.
std::string ParseErrorReason(const nlohmann::json::parse_error& e) {
  const std::string what = e.what();
  const std::size_t colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Where the text first opens more than `maxDepth` arrays and objects inside each
// other, or npos. Brackets inside strings do not count. Linear and without
// recursion, so it runs before anything walks the value.
std::size_t FirstTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool ParseJsonText(std::string_view text, const std::string& label, nlohmann::json& out, std::string& error,
                   int maxDepth) {
  if (const std::size_t at = maxDepth > 0 ? FirstTooDeep(text, maxDepth) : std::string_view::npos;
      at != std::string_view::npos) {
    const TextPosition where = PositionOfByte(text, at + 1);
    error = label + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) +
            ": nested more than " + std::to_string(maxDepth) + " levels deep";
    out = nullptr;
    return false;
  }
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    const TextPosition at = PositionOfByte(text, e.byte);
    error = label + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": not valid JSON (" +
            ParseErrorReason(e) + ")";
  } catch (const nlohmann::json::out_of_range&) {
    // The parser's only range fault: a number too large for a double.
    error = label + ": not valid JSON (a number is out of range)";
  } catch (const nlohmann::json::exception&) {
    error = label + ": not valid JSON";
  }
  out = nullptr;
  return false;
}

}  // namespace kc
