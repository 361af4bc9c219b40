// The arrays a frame walks whole lie on huge pages once they are large, and in
// ordinary memory while they are small.
#include "platform/core/huge_pages.h"

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/memory_map.h"

namespace kc {
namespace {

using Array = std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>>;
constexpr std::size_t kHugeFrom = HugePageAllocator<std::uint32_t>::kHugeFromBytes / sizeof(std::uint32_t);

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(HugePages, RoundsUpToWholePages) {
  const struct {
    std::size_t bytes, whole;
  } cases[] = {{1, kHugePageBytes}, {kHugePageBytes, kHugePageBytes}, {kHugePageBytes + 1, 2 * kHugePageBytes}};
  for (const auto& c : cases) EXPECT_EQ(WholeHugePages(c.bytes), c.whole) << c.bytes;
}

// Under the address sanitizer a block given back the wrong way (its kind judged
// from another count than it was taken with) is reported.
TEST(HugePages, AnArrayKeepsItsValuesAsItGrowsOntoHugePagesAndShrinksOff) {
  Array values(16);
  std::iota(values.begin(), values.end(), 0u);
  for (std::uint32_t i = 16; i < 3 * kHugeFrom; ++i) values.push_back(i);
  for (std::uint32_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], i);
  values.resize(8);
  values.shrink_to_fit();
  for (std::uint32_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], i);
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
TEST(HugePages, OnlyALargeArrayIsOfferedForHugePages) {
  if (!test::KernelHasHugePages()) GTEST_SKIP() << "this kernel has no transparent huge pages";
  Array large(kHugeFrom);
  EXPECT_EQ(Address(large.data()) % kHugePageBytes, 0u);
  EXPECT_NE(test::MappingFlags(large.data()).find(" hg "), std::string::npos) << test::MappingFlags(large.data());
  Array small(kHugeFrom - 1);
  EXPECT_EQ(test::MappingFlags(small.data()).find(" hg "), std::string::npos) << test::MappingFlags(small.data());
}
#endif

}  // namespace
}  // namespace kc
