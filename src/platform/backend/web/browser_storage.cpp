/*
 * Forwards each storage call to a C function of the page and keeps no state of its own; strings
 * the page returns are copied and their buffers freed here.
 */
#include "platform/backend/web/browser_storage.h"

#include <cstdlib>
#include <memory>

extern "C" {
void kc_web_keep_data_stored();
char* kc_web_storage_line();
char* kc_web_storage_problem();
void kc_web_storage_ask_to_edit();
void kc_web_storage_leave_editing();
int kc_web_storage_editing();
int kc_web_storage_rereads();
}

namespace kc::web {

namespace {

// The page's strings come malloc'ed.
std::string Taken(char* text) {
  // Owned before the copy, so the buffer is freed even if building the string throws; a null text
  // gives an empty string.
  const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  return text ? std::string(text) : std::string();
}

}  // namespace

BrowserStorage::BrowserStorage() { kc_web_keep_data_stored(); }

std::string BrowserStorage::Line() { return Taken(kc_web_storage_line()); }

std::string BrowserStorage::Problem() { return Taken(kc_web_storage_problem()); }

void BrowserStorage::AskToEdit() { kc_web_storage_ask_to_edit(); }

void BrowserStorage::LeaveEditing() { kc_web_storage_leave_editing(); }

DataStorage::Editing BrowserStorage::EditingState() {
  // Numbers other than 1, 2 and 3, such as 0, read as None.
  switch (kc_web_storage_editing()) {
    case 1: return Editing::Asking;
    case 2: return Editing::Here;
    case 3: return Editing::Elsewhere;
    default: return Editing::None;
  }
}

int BrowserStorage::Rereads() { return kc_web_storage_rereads(); }

}  // namespace kc::web
