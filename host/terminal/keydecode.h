// Turns the bytes a terminal sends for key presses into keys as DOS
// delivers them: a character byte (code page 437), or 0 followed by a scan
// code for an extended key.  A pure state machine over a byte queue, so it
// can be tested without a terminal; the keyboard feeds it and tells it when
// input has paused (to tell a lone Esc from the start of a sequence).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Scan codes of the extended keys.
namespace scan {
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kF1 = 59;        // F1-F10: 59-68
inline constexpr uint8_t kShiftF1 = 84;   // 84-93
inline constexpr uint8_t kCtrlF1 = 94;    // 94-103
inline constexpr uint8_t kAltF1 = 104;    // 104-113
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117;
inline constexpr uint8_t kCtrlPgDn = 118, kCtrlHome = 119, kCtrlPgUp = 132;
}  // namespace scan

// What decoding produced.
struct DecodedKeys {
  std::vector<uint8_t> bytes;  // DOS key bytes in order
  int breaks = 0;              // Ctrl-C presses (Ctrl-Break)
  int suspends = 0;            // Ctrl-Z presses (suspend the program)
};

class KeyDecoder {
 public:
  // Appends raw terminal input.
  void feed(const unsigned char* data, size_t n);
  void feed(const std::string& s) {
    feed(reinterpret_cast<const unsigned char*>(s.data()), s.size());
  }
  // Decodes every complete key at the front of the queue into `out`.  With
  // `paused` (no more input came within the Esc timeout) an unfinished escape
  // sequence is taken as a lone Esc followed by ordinary characters.
  void decode(bool paused, DecodedKeys& out);
  // True when the queue holds the start of an escape sequence or of a UTF-8
  // character: the caller should wait only briefly and then decode(true).
  bool needs_timeout() const;
  // True when anything at all is held back (including a Ctrl-F chord that
  // waits for its second key without a time limit).
  bool holding() const { return !queue_.empty(); }
  void reset() { queue_.clear(); }
  // While set, Ctrl-Z is delivered as the byte 26 (the end of console
  // input) instead of counting as a suspend.
  void set_ctrl_z_key(bool on) { ctrl_z_key_ = on; }

 private:
  std::string queue_;
  bool ctrl_z_key_ = false;
};

// Convenience for tests: decodes `input` in one go.
DecodedKeys decode_keys(const std::string& input, bool paused = true);

}  // namespace host
