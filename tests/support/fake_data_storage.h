#pragma once
// A DataStorage whose answers a test sets, with what the game asked of it.
#include <string>

#include "platform/store/data_storage.h"

namespace kc::test {

class FakeDataStorage final : public DataStorage {
 public:
  std::string line;
  std::string problem;
  Editing editing = Editing::None;
  // What AskToEdit() turns `editing` into (the other windows' answer).
  Editing answer = Editing::Here;
  int rereads = 0;
  int asks = 0;
  int leaves = 0;

  std::string Line() override { return line; }
  std::string Problem() override { return problem; }
  void AskToEdit() override {
    ++asks;
    editing = answer;
  }
  void LeaveEditing() override {
    ++leaves;
    editing = Editing::None;
  }
  Editing EditingState() override { return editing; }
  int Rereads() override { return rereads; }
};

}  // namespace kc::test
