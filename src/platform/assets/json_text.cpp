#include "platform/assets/json_text.h"

namespace kc {

bool ParseJsonText(std::string_view text, const std::string& label, nlohmann::json& out, std::string& error) {
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    error = label + ": not valid JSON (byte " + std::to_string(e.byte) + ")";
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
