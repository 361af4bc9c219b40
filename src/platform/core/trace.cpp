/*
 * Stamps each event with game time and frame number and passes it as one JSON object to the file,
 * then to the sinks. Until the first output is attached, "log" events are held in a bounded list,
 * which OpenFile() writes out and AddSink() discards.
 */
#include "platform/core/trace.h"

#include <cmath>

namespace kc {

namespace {

std::string Text(const TraceEvent& line) {
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

bool Trace::OpenFile(const std::string& path) {
  auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  // Opened in a local first, so a path that fails leaves the current file and the held lines as
  // they were.
  if (!*file) return false;
  file_ = std::move(file);
  for (const TraceEvent& line : early_) *file_ << Text(line) << '\n';
  early_.clear();
  attached_ = true;
  return true;
}

void Trace::AddSink(Sink sink) {
  sinks_.push_back(std::move(sink));
  attached_ = true;
  early_.clear();
}

void Trace::Emit(std::string_view ev, const TraceEvent& fields) {
  const bool early = !attached_ && ev == "log" && early_.size() < kMaxEarlyLines;
  if (!Enabled() && !early) return;
  TraceEvent line;
  // Rounded so traces are stable across runs and readable; a frame is far longer.
  line["t"] = std::round(time_.time * 1e6) / 1e6;
  line["f"] = time_.frameCount;
  line["ev"] = ev;
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  }
  if (early) {
    early_.push_back(std::move(line));
    return;
  }
  if (file_) {
    *file_ << Text(line) << '\n';
    if (!*file_) fileWritesOk_ = false;
  }
  for (auto& sink : sinks_) sink(line);
}

void Trace::DetachAll() {
  // Must precede the reset, so that a failed last write still shows in FileWritesOk().
  Flush();
  file_.reset();
  sinks_.clear();
}

void Trace::Flush() {
  if (file_ && !file_->flush()) fileWritesOk_ = false;
}

}  // namespace kc
