// Keys queued for an in-process screen, the screen's rows, and message
// texts as they show on one line: the pieces the screen fixtures share.
#pragma once

#include <string>

#include "core/abort.h"

namespace qdtest {

// Queues keys `k` behind those already waiting (in front of them while a
// break is pending, since the break holds the queue).
void queue_keys(const std::string& k);

// Runs f on keys `k` queued behind those waiting; true when f returned,
// false when the keys ran out (which ends in the abort to the main menu).
template <class F>
bool run_keys(const std::string& k, F f) {
  queue_keys(k);
  try {
    f();
  } catch (const core::AbortToMainMenu&) {
    return false;
  }
  return true;
}

// Expanded text of message `number` as it shows on one line: line breaks
// and other control characters left out, no blanks at either end.
std::string msg_line(int number);

// Message `number` as written in its file, up to its first variable slot,
// trailing blanks off ("" when there is no such message).
std::string msg_head(int number);

// Screen row r (from 1), trailing blanks off.
std::string screen_row(int r);

// Keystroke bytes: an ordinary key is its byte, an extended key 0 and its
// scan code.
namespace keyname {
inline std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
inline const std::string kEnter = "\r", kEsc = "\x1b", kTab = "\t";
inline const std::string kF1 = ext(59), kF2 = ext(60), kF3 = ext(61), kF10 = ext(68);
inline const std::string kHome = ext(71), kEnd = ext(79), kUp = ext(72), kDown = ext(80);
inline const std::string kLeft = ext(75), kRight = ext(77), kPgUp = ext(73), kPgDn = ext(81);
inline const std::string kShiftF5 = ext(88), kShiftTab = ext(15);
}  // namespace keyname

}  // namespace qdtest
