/*
 * Turns queued key events into the set of held keys and this frame's changes, leaving queued
 * whatever has to wait for the next frame.
 */
#include "platform/input/keys.h"

#include <algorithm>
#include <cstddef>

namespace kc {
namespace {

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool Keys::WentDown(const std::string& name) const { return Has(wentDown_, name); }
bool Keys::WentUp(const std::string& name) const { return Has(wentUp_, name); }
bool Keys::IsDown(const std::string& name) const { return Has(held_, name); }

void Keys::BeginFrame(std::vector<KeyEvent>& events) {
  wentDown_.clear();
  wentUp_.clear();
  std::size_t used = 0;
  for (; used < events.size(); ++used) {
    const KeyEvent& e = events[used];
    // held_ changes inside this loop, so the event is compared with the state its predecessors
    // left, not with the frame's start.
    const bool held = IsDown(e.name);
    if (e.down == held) continue;  // a repeat, or the release of a key never pressed
    if (WentDown(e.name) || WentUp(e.name)) break;
    if (e.down) {
      held_.push_back(e.name);
      wentDown_.push_back(e.name);
    } else {
      // Here e.down is false and differs from held, so the name is in held_ and erase is not
      // handed end().
      held_.erase(std::find(held_.begin(), held_.end(), e.name));
      wentUp_.push_back(e.name);
    }
  }
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace kc
