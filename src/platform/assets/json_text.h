#pragma once
// JSON from a file the game did not write itself (content, the game's description,
// stored settings): every fault, including numbers beyond the range of a double,
// comes back as one message naming the file instead of an exception.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kc {

// False with `error` set ("decks/farm.json:3:19: not valid JSON (syntax error ...)",
// the line and column counted as people do); `label` names the file in the message.
bool ParseJsonText(std::string_view text, const std::string& label, nlohmann::json& out, std::string& error);

}  // namespace kc
