#pragma once
// The debug log. Lines go to stderr, to the trace as "log" events, and to any
// extra sink (tests capture them). Levels follow the game's needs: the Parts only
// ever write errors and warnings; info is for the engine's own start-up notes.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kc {

class Trace;

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  explicit Log(Trace* trace = nullptr) : trace_(trace) {}

  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
  void Write(LogLevel level, std::string text);
  // Written the first time only: for a fault met again every frame or every time
  // a screen opens, one line says it.
  void ErrorOnce(std::string text);

  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
  // Tests keep stderr quiet; the game echoes so a person running it sees problems.
  void SetEchoToStderr(bool echo) { echo_ = echo; }

 private:
  Trace* trace_;
  bool echo_ = true;
  std::vector<Sink> sinks_;
  std::unordered_set<std::string> written_;
};

}  // namespace kc
