// The command-line parser on any argument list (the input split at NUL bytes):
// it returns options, help or one error line, and never prints or exits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"kidcards"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);

  const kc::app::ParseResult result = kc::app::ParseCommandLine(static_cast<int>(args.size()), argv.data());
  if (const auto* options = std::get_if<kc::app::Options>(&result)) {
    if (options->screenWidth <= 0 || options->screenHeight <= 0 || options->fps <= 0) std::abort();
  } else if (const auto* error = std::get_if<kc::app::CommandLineError>(&result)) {
    if (error->message.empty() || error->message.back() == '\n') std::abort();
  }
  return 0;
}
