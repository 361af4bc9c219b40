#pragma once
// Observable events as JSON lines ("t", "f", "ev" first, then the event's fields).
// Tests and tools read the trace instead of scraping logs, so every subsystem that
// does something a player could notice reports it here.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/time.h"

namespace kc {

using TraceEvent = nlohmann::ordered_json;

class Trace {
 public:
  using Sink = std::function<void(const TraceEvent&)>;

  explicit Trace(const Time& time) : time_(time) {}

  // Writes every event to `path` from now on; false if the file cannot be opened.
  bool OpenFile(const std::string& path);
  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }

  // True when anybody listens; callers use it to skip building costly fields.
  bool Enabled() const { return file_ != nullptr || !sinks_.empty(); }

  // `fields` must be a JSON object (or null for an event without fields).
  void Emit(std::string_view ev, const TraceEvent& fields = nullptr);
  void Flush();
  // False once a write to the trace file has failed (a full disk, say); the file
  // is incomplete then. Flush() first to learn the fate of buffered events.
  bool FileWritesOk() const { return fileWritesOk_; }
  // Stops all output (the file is flushed and closed).
  void DetachAll();

 private:
  const Time& time_;
  std::unique_ptr<std::ofstream> file_;
  bool fileWritesOk_ = true;
  std::vector<Sink> sinks_;
};

}  // namespace kc
