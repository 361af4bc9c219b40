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

}  // namespace

bool ParseJsonText(std::string_view text, const std::string& label, nlohmann::json& out, std::string& error) {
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
