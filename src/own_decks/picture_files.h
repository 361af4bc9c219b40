#pragma once
// Which files of a folder of photos become cards, and in which order: the order a
// person reads a list of names in, so "our cat" comes before "Yellow star" and
// "IMG_9" before "IMG_10".
#include <string>

namespace kc::decks {

// .png, .jpg, .jpeg, .heic or .heif, in any case.
bool IsPictureFileName(const std::string& name);
inline constexpr const char* kPictureKinds = ".png, .jpg, .jpeg, .heic or .heif";

// Letters compared without regard to case, runs of digits by their value; names
// equal that way fall back to byte order, so the order is total.
bool ComesBeforeForAPerson(const std::string& a, const std::string& b);

}  // namespace kc::decks
