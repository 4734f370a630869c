// Keys queued for an in-process screen, and message texts as they show on
// one line: the pieces the screen fixtures share.
#pragma once

#include <string>

#include "core/abort.h"

namespace qdtest {

// Queues keys `k` behind those already waiting.
void queue_keys(const std::string& k);

// Runs f on keys `k` queued behind those waiting; true when f returned,
// false when the keys ran out (which ends in the abort to the main menu).
template <class F>
bool run_keys(const std::string& k, F f) {
  queue_keys(k);
  try {
    f();
  } catch (const shell::AbortToMainMenu&) {
    return false;
  }
  return true;
}

// Expanded text of message `number` as it shows on one line: line breaks
// and other control characters left out, no blanks at either end.
std::string msg_line(int number);

}  // namespace qdtest
