/*
 * Asks the Linux kernel about huge pages and about the mapping around an address, reading smaps
 * from the top until that mapping's flags line.
 */
#include "support/memory_map.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kc::test {

bool KernelHasHugePages() { return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"); }

std::string MappingFlags(const void* p) {
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    // A mapping's first line starts with its range, "from-to ..."; its fields follow.
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    // A field line such as "AnonHugePages:" does not read as hex, dash, hex, so it leaves inside
    // alone. The end is excluded: 1000-2000 does not hold 2000.
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= address && address < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return " " + line + " ";
    }
  }
  return "";
}

}  // namespace kc::test
