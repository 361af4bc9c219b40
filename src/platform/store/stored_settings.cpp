#include "platform/store/stored_settings.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace kc {
namespace {

using nlohmann::json;

constexpr const char* kIntsSection = "ints";
constexpr const char* kStringsSection = "strings";

enum class ReadOutcome { Read, Missing, Failed };

ReadOutcome ReadWholeFile(const std::string& path, std::string& contents, std::string& whyFailed) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    if (errno == ENOENT) return ReadOutcome::Missing;
    whyFailed = std::error_code(errno, std::generic_category()).message();
    return ReadOutcome::Failed;
  }
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, got);
  // fopen succeeds on a folder; the error only shows up when reading.
  bool failed = std::ferror(file) != 0;
  if (failed) whyFailed = std::error_code(errno, std::generic_category()).message();
  std::fclose(file);
  return failed ? ReadOutcome::Failed : ReadOutcome::Read;
}

// Keys can hold quotes or control characters; JSON quoting keeps log lines readable.
std::string Quoted(const std::string& text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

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
  std::string Describe() const {
    if (count_ == 1) return first_;
    return first_ + " (and " + std::to_string(count_ - 1) + " more problems)";
  }

 private:
  int count_ = 0;
  std::string first_;
};

}  // namespace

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
  values_[key] = value;
  if (trace_) trace_->Emit("store", {{"key", key}, {"value", value}});
}

std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : defaultValue;
}

void StoredSettings::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  if (trace_) trace_->Emit("store", {{"key", key}, {"value", value}});
}

bool StoredSettings::HasKey(const std::string& key) const { return values_.count(key) > 0; }

bool StoredSettings::Save() {
  if (!dataDir_.empty()) {
    std::error_code error;
    std::filesystem::create_directories(dataDir_, error);
    if (error) {
      log_.Error("settings: cannot save " + filePath_ + ": cannot create folder: " + error.message());
      return false;
    }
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
  std::string text;
  std::string whyFailed;
  switch (ReadWholeFile(filePath_, text, whyFailed)) {
    case ReadOutcome::Missing:
      return;
    case ReadOutcome::Failed:
      log_.Warning("settings: cannot read " + filePath_ + ": " + whyFailed + "; starting empty");
      return;
    case ReadOutcome::Read:
      break;
  }

  auto warnDamaged = [&](const std::string& what) {
    log_.Warning("settings: ignoring damaged parts of " + filePath_ + ": " + what);
  };
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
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
        problems.Add(Quoted(entry.key()) + " is in both sections");
      }
    }
  }
  if (problems.Any()) warnDamaged(problems.Describe());
}

}  // namespace kc
