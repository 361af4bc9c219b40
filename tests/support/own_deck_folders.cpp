/*
 * Sets both folder paths but makes only the media folder on disk.
 */
#include "support/own_deck_folders.h"

namespace kc::test {

OwnDeckFolderTest::OwnDeckFolderTest(const std::string& mediaName)
    : media(dir.Path() / mediaName), data(dir.Path() / "data") {
  std::filesystem::create_directories(media);
}

}  // namespace kc::test
