#pragma once
// The folders of an own-deck test, under one temporary folder that goes with the
// test: `media`, where a parent's photos and recordings wait (made at once, under
// the name the test gives it, since a name with a space is worth testing), and
// `data`, the game's data folder, left for the code under test to make.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/engine_fixture.h"

namespace kc::test {

class OwnDeckFolderTest : public ::testing::Test {
 protected:
  explicit OwnDeckFolderTest(const std::string& mediaName = "media");

  TempDir dir;
  std::filesystem::path media;
  std::filesystem::path data;
};

}  // namespace kc::test
