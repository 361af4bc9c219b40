#include "platform/core/trace.h"

#include <cmath>

namespace kc {

bool Trace::OpenFile(const std::string& path) {
  auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  if (!*file) return false;
  file_ = std::move(file);
  return true;
}

void Trace::Emit(std::string_view ev, const TraceEvent& fields) {
  if (!Enabled()) return;
  TraceEvent line;
  // Rounded so traces are stable across runs and readable; a frame is far longer.
  line["t"] = std::round(time_.time * 1e6) / 1e6;
  line["f"] = time_.frameCount;
  line["ev"] = ev;
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  }
  if (file_) {
    *file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!*file_) fileWritesOk_ = false;
  }
  for (auto& sink : sinks_) sink(line);
}

void Trace::DetachAll() {
  Flush();
  file_.reset();
  sinks_.clear();
}

void Trace::Flush() {
  if (file_ && !file_->flush()) fileWritesOk_ = false;
}

}  // namespace kc
