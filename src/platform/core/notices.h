#pragma once
// Problems a grown-up must act on, in plain words, for the screen: the log is for
// whoever reads stderr (nobody, in a window), these are for the parent holding the
// device. Each text is kept once however often it is noted; the log line that goes
// with it keeps the detail. Trace event: "notice" {"text"} when one is first noted.
#include <string>
#include <vector>

namespace kc {

class Trace;

class Notices {
 public:
  explicit Notices(Trace* trace = nullptr) : trace_(trace) {}

  void Note(const std::string& text);
  const std::vector<std::string>& All() const { return texts_; }

 private:
  Trace* trace_;
  std::vector<std::string> texts_;
};

}  // namespace kc
