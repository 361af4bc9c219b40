/*
 * Holds settings in one in-memory map and mirrors them to a JSON file. Construction and Reload()
 * fill the map through Load(), which checks each entry and remembers in keepOldFile_ whether the
 * file on disk was unreadable or damaged. Setters touch only the map and raise changed_ when a
 * value really differs. SaveChanges() turns that flag into at most one Save(), which creates the
 * folder, moves a damaged file out of the way if needed, then hands the whole document to the
 * atomic writer.
 */
#include "platform/store/stored_settings.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/file_io.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace kc {
namespace {

using nlohmann::json;

constexpr const char* kIntsSection = "ints";
constexpr const char* kStringsSection = "strings";

// Far larger than any settings file; the limit only keeps a damaged one (or a
// path that names a device) from filling memory.
constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// "20261225T034500Z", for the name of a file moved aside.
std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Keys can hold quotes or control characters; JSON quoting keeps log lines readable.
std::string Quoted(const std::string& text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The unsigned case comes first because the JSON library also counts unsigned numbers as integers,
// and reading a huge one as int64 could wrap into range. 2147483648 is unsigned and above INT_MAX,
// so it gives nullopt; -5 takes the signed branch and is kept. A number written as 1.0 is a float
// and is refused.
std::optional<int> IntFrom(const json& value) {
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(number);
  } else if (value.is_number_integer()) {
    auto number = value.get<std::int64_t>();
    if (number >= INT_MIN && number <= INT_MAX) return static_cast<int>(number);
  }
  return std::nullopt;
}

// One warning per file however many entries are bad, so a badly damaged file
// does not flood the log.
class Problems {
 public:
  void Add(std::string what) {
    if (count_++ == 0) first_ = std::move(what);
  }
  bool Any() const { return count_ > 0; }
  // Call only when Any() is true. After three Add() calls this gives the first text followed by
  // "(and 2 more problems)".
  std::string Describe() const {
    if (count_ == 1) return first_;
    return first_ + " (and " + std::to_string(count_ - 1) + " more problems)";
  }

 private:
  int count_ = 0;
  std::string first_;
};

}  // namespace

// filePath_ is built from the member dataDir_, since the parameter has been moved from by then.
// This relies on dataDir_ being declared before filePath_ in the class.
StoredSettings::StoredSettings(std::string dataDir, Log& log, Trace* trace, AtomicFileWriter writer)
    : dataDir_(std::move(dataDir)),
      filePath_((std::filesystem::path(dataDir_) / "settings.json").string()),
      log_(log),
      trace_(trace),
      writer_(writer) {
  Load();
}

int StoredSettings::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

void StoredSettings::SetInt(const std::string& key, int value) {
  auto [it, added] = values_.try_emplace(key, value);
  // Comparing variants compares the held type too, so replacing the int 1 with the string "1"
  // counts as a change, while setting 1 over 1 does not cause a write.
  if (added || it->second != Value(value)) changed_ = true;
  it->second = value;
  if (trace_) trace_->Emit("store", {{"key", key}, {"value", value}});
}

std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : defaultValue;
}

void StoredSettings::SetString(const std::string& key, const std::string& value) {
  auto [it, added] = values_.try_emplace(key, value);
  if (added || it->second != Value(value)) changed_ = true;
  it->second = value;
  if (trace_) trace_->Emit("store", {{"key", key}, {"value", value}});
}

bool StoredSettings::HasKey(const std::string& key) const { return values_.count(key) > 0; }

bool StoredSettings::MoveDamagedFileAside() {
  namespace fs = std::filesystem;
  const std::string base = filePath_ + ".damaged-" + UtcStamp();
  std::string aside = base;
  std::error_code error;
  // rename() would silently replace an existing file, so a free name is looked for first: base,
  // then base-2, base-3. symlink_status does not follow links, so a dangling link also counts as
  // taken.
  for (int n = 2; fs::exists(fs::symlink_status(aside, error)); ++n) aside = base + "-" + std::to_string(n);
  if (std::rename(filePath_.c_str(), aside.c_str()) != 0) {
    // Another copy of the game may have moved it already.
    if (errno == ENOENT) return true;
    log_.Error("settings: cannot save " + filePath_ + ": cannot move the damaged file aside: " +
               std::error_code(errno, std::generic_category()).message());
    return false;
  }
  log_.Warning("settings: moved the damaged " + filePath_ + " to " + aside);
  return true;
}

void StoredSettings::Reload() {
  // The map must be empty before Load(), which inserts without replacing: an old value would win
  // over the file's and be reported as a duplicate. keepOldFile_ is reset here because Load() only
  // ever raises it. Changes not yet saved are dropped.
  values_.clear();
  keepOldFile_ = false;
  changed_ = false;
  Load();
}

void StoredSettings::SaveChanges() {
  if (changed_) Save();
}

bool StoredSettings::Save() {
  // Cleared before anything can fail, so that SaveChanges() does not repeat a failing save every
  // frame.
  changed_ = false;
  if (!dataDir_.empty()) {
    std::error_code error;
    std::filesystem::create_directories(dataDir_, error);
    if (error) {
      log_.Error("settings: cannot save " + filePath_ + ": cannot create folder: " + error.message());
      return false;
    }
  }
  if (keepOldFile_) {
    if (!MoveDamagedFileAside()) return false;
    // Lowered only once the move has worked; after a failed move the next Save() tries it again
    // instead of overwriting the file.
    keepOldFile_ = false;
  }

  json doc = {{kIntsSection, json::object()}, {kStringsSection, json::object()}};
  for (const auto& [key, value] : values_) {
    if (const int* number = std::get_if<int>(&value)) {
      doc[kIntsSection][key] = *number;
    } else {
      doc[kStringsSection][key] = std::get<std::string>(value);
    }
  }
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  std::string whyFailed;
  if (!writer_.Write(filePath_, text, whyFailed)) {
    log_.Error("settings: cannot save " + filePath_ + ": " + whyFailed);
    return false;
  }
  if (trace_) trace_->Emit("save");
  return true;
}

void StoredSettings::Load() {
  const FileRead read = ReadRegularFile(filePath_, kMaxSettingsBytes);
  // keepOldFile_ stays false here, as there is nothing on disk to preserve.
  if (read.status == FileRead::Status::Missing) return;
  if (read.status == FileRead::Status::Failed) {
    log_.Warning("settings: cannot read " + filePath_ + ": " + read.error + "; starting empty");
    keepOldFile_ = true;
    return;
  }

  auto warnDamaged = [&](const std::string& what) {
    log_.Warning("settings: ignoring damaged parts of " + filePath_ + ": " + what);
    keepOldFile_ = true;
  };
  // Without exceptions a number beyond a double's range is "not valid JSON" too.
  json doc = json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    warnDamaged(doc.is_discarded() ? "not valid JSON" : "not a JSON object");
    return;
  }

  Problems problems;
  for (auto section = doc.begin(); section != doc.end(); ++section) {
    const std::string& name = section.key();
    bool isInts = name == kIntsSection;
    if (!isInts && name != kStringsSection) {
      problems.Add("unknown section " + Quoted(name));
      continue;
    }
    if (!section->is_object()) {
      problems.Add("section " + Quoted(name) + " is not an object");
      continue;
    }
    for (auto entry = section->begin(); entry != section->end(); ++entry) {
      std::optional<Value> value;
      if (isInts) {
        if (auto number = IntFrom(*entry)) value = *number;
      } else if (entry->is_string()) {
        value = entry->get<std::string>();
      }
      if (!value) {
        problems.Add(Quoted(entry.key()) + " in " + Quoted(name) + " is not " +
                     (isInts ? "an int" : "a string"));
      } else if (!values_.emplace(entry.key(), std::move(*value)).second) {
        // The library's default objects iterate in key order, so "ints" is read before "strings"
        // and the int is the one kept: with "a" as 1 and as "x", the store holds 1.
        problems.Add(Quoted(entry.key()) + " is in both sections");
      }
    }
  }
  if (problems.Any()) warnDamaged(problems.Describe());
}

}  // namespace kc
