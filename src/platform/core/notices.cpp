/*
 * Keeps notices in the order first noted; empty text and exact repeats reach neither the list nor
 * the trace.
 */
#include "platform/core/notices.h"

#include <algorithm>

#include "platform/core/trace.h"

namespace kc {

void Notices::Note(const std::string& text) {
  if (text.empty() || std::find(texts_.begin(), texts_.end(), text) != texts_.end()) return;
  texts_.push_back(text);
  if (trace_ && trace_->Enabled()) trace_->Emit("notice", {{"text", text}});
}

}  // namespace kc
