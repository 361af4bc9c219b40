/*
 * Uses the text for stderr and the trace first, because building the LogLine for the sinks moves
 * it away.
 */
#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/trace.h"

namespace kc {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "error";
}

void Log::Write(LogLevel level, std::string text) {
  if (echo_) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
  if (trace_) trace_->Emit("log", {{"level", LogLevelName(level)}, {"text", text}});
  LogLine line{level, std::move(text)};
  for (auto& sink : sinks_) sink(line);
}

void Log::ErrorOnce(std::string text) {
  // The set stores its own copy, so the text is still whole when it moves into Error.
  if (written_.insert(text).second) Error(std::move(text));
}

}  // namespace kc
