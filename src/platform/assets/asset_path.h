#pragma once
// Paths and names that come from content files are outside input: they must never
// reach outside the asset (or data) folder.
#include <optional>
#include <string>

namespace kc {

// A relative path of plain segments joined by "/" ("sounds/click.ogg"), returned
// as given; nullopt for an absolute path, "." or ".." segments, empty segments,
// backslashes, drive letters or control characters.
std::optional<std::string> SafeRelativePath(const std::string& path);

// One plain name: no separators, not "." or "..", no control characters, not empty.
bool IsPlainName(const std::string& name);

// A path from a content file in quotes for a message, escaped as in JSON: it may
// hold a newline or a NUL that would break the log line.
std::string QuotedPath(const std::string& path);

// A user's own deck lives in <data dir>/decks/<name>/ and its files are addressed
// as "own:<name>/<path inside its folder>". The ':' keeps a content file from
// writing such a path itself: no plain path segment may hold one.
inline constexpr const char* kOwnDeckPrefix = "own:";
std::string OwnDeckPath(const std::string& deck, const std::string& relative);
// Splits "own:<deck>/<relative>"; false for any other path, or one whose deck name
// is not plain or whose relative part is not a safe relative path.
bool SplitOwnDeckPath(const std::string& path, std::string& deck, std::string& relative);
bool IsOwnDeckPath(const std::string& path);

}  // namespace kc
