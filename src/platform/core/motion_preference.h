#pragma once
// Whether the system asks for calmer motion: the browser's prefers-reduced-motion.
// SDL 2 tells nothing of a desktop's wish, so in a window and headless the answer
// is no and the grown-ups' corner decides.
namespace kc {

bool SystemAsksForCalmMotion();

}  // namespace kc
