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
  // The first file also gets the log lines written before any output was
  // attached (a damaged settings file is reported while the engine is made).
  bool OpenFile(const std::string& path);
  void AddSink(Sink sink);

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
  // Enough for every start-up warning; a flood beyond it is not worth keeping.
  static constexpr std::size_t kMaxEarlyLines = 256;

  const Time& time_;
  // Log lines from before any output was attached; cleared once one is.
  std::vector<TraceEvent> early_;
  bool attached_ = false;
  std::unique_ptr<std::ofstream> file_;
  bool fileWritesOk_ = true;
  std::vector<Sink> sinks_;
};

}  // namespace kc
