// Keyboard input in DOS form, and the Ctrl-Break flag.
//
// Keys arrive as DOS delivers them: an ordinary key is its character byte
// (code page 437); an extended key is a 0 byte followed, on the next read, by
// its scan code.  In the terminal the host decodes escape sequences into
// these; headless, standard input already holds them in this encoding.
#pragma once

namespace host {

// Results of kb_read() that are not characters.
inline constexpr int kKeyBreak = -1;  // the break flag is set
inline constexpr int kKeyEnd = -2;    // headless input is exhausted

// DOS function 0Bh: is a character waiting?  Flushes the screen to the
// terminal first (a poll is not a wait: no screen-log snapshot).  True also
// when the break flag is set, so a caller that polls then reads sees it.
[[nodiscard]] bool kb_hit();
// DOS function 08h: waits for the next byte without echo.  Returns
// kKeyBreak as soon as the break flag is set (before or during the wait) and
// kKeyEnd when headless input has ended.  The screen is presented first.
int kb_read();
// BIOS INT 16h function 01h: the waiting byte without taking it, or -1.
// Never waits.
[[nodiscard]] int kb_peek();

// Ctrl-Break (Ctrl-C, SIGINT): only sets this flag.  set_break() is safe to
// call from a signal handler and wakes a waiting kb_read().
[[nodiscard]] bool break_flag();
void set_break();
void clear_break();
// True once headless input has run out.
[[nodiscard]] bool input_ended();

// While on, a Ctrl-Z typed at the terminal arrives as the byte 26 instead
// of suspending the program (console input ends on it).
void kb_ctrl_z_as_key(bool on);

// Pushes bytes to the front of the input queue (tests and playback tools).
void kb_push(const unsigned char* bytes, int count);
// Discards queued input and clears the break and end flags.
void reset_keyboard();

// Where keys come from; chosen by the session at start-up.
enum class KeySource {
  kQueue,     // tests: only what kb_push queued; an empty queue is end of input
  kStdin,     // headless: standard input, byte for byte
  kTerminal,  // the terminal, decoded from its escape sequences
};
void set_key_source(KeySource source);
KeySource key_source();

}  // namespace host
