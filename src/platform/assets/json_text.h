#pragma once
// JSON from a file the game did not write itself (content, the game's description,
// stored settings): every fault, including numbers beyond the range of a double,
// comes back as one message naming the file instead of an exception.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kc {

// Arrays and objects inside each other: the deepest content file has about ten.
// Parsing itself does not recurse, but copying, printing and walking a value do,
// once a level; whatever walks outside JSON stops at this depth.
inline constexpr int kMaxJsonDepth = 256;

// False with `error` set ("decks/farm.json:3:19: not valid JSON (syntax error ...)",
// the line and column counted as people do); `label` names the file in the message.
// With `maxDepth`, text nested deeper is refused before it is parsed
// ("deck.json:1:257: nested more than 256 levels deep"); the content loader has a
// limit of its own and reports what it cut off, so it passes none.
bool ParseJsonText(std::string_view text, const std::string& label, nlohmann::json& out, std::string& error,
                   int maxDepth = 0);

}  // namespace kc
