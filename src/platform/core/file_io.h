#pragma once
// Writes a whole file with every failure reported, and reads a whole file that came from outside the program (content, stored
// settings, an input script) without trusting what the path names: a folder, a
// pipe or a device such as /dev/zero is refused before a byte is read, so it can
// neither block the game nor fill memory, and a file larger than the caller's
// limit is refused too.
#include <cstddef>
#include <string>
#include <string_view>

namespace kc {

struct FileRead {
  enum class Status { Read, Missing, Failed };
  Status status = Status::Failed;
  std::string bytes;  // when Read
  std::string error;  // when Failed: "not a regular file", "larger than 64 MiB", ...

  bool Ok() const { return status == Status::Read; }
};

FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes);

// Writes `bytes` as the whole of the file at `path` (created or truncated),
// checking every step, so a full disk is an error and not a short file; false
// with `error` set ("No space left on device").
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

// Whether `path` names a regular file (after following links), for callers that
// only check a file is there.
bool IsRegularFile(const std::string& path);

}  // namespace kc
