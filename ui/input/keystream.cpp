// The installed keystroke-file and macro object of the key readers.
#include "ui/input/keystream.h"

namespace ui {

namespace {
KeyStream g_none;
KeyStream* g_stream = &g_none;
}  // namespace

void set_key_stream(KeyStream* stream) { g_stream = stream != nullptr ? stream : &g_none; }

KeyStream& key_stream() { return *g_stream; }

}  // namespace ui
