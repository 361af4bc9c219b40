#pragma once
// What the kernel says of this process's own memory (Linux only).
#include <string>

namespace kc::test {

// Whether this kernel has transparent huge pages at all.
bool KernelHasHugePages();
// The "VmFlags:" line of the mapping that holds `p`, from /proc/self/smaps, with a
// space at each end so a flag can be found as " hg "; empty when none holds it.
std::string MappingFlags(const void* p);

}  // namespace kc::test
