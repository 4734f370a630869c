// msgc: compiles a message source (data/library.msg or data/qddefine.msg)
// into a message file: the 56-byte header, the index of word offsets and the
// NUL-terminated texts.  The texts are kept resident (block size 0) when they
// fit the program's buffer; otherwise, or with --block, the paged form is
// written, in which no text straddles a block.
//
//   msgc --library|--program [--block B] SOURCE OUTPUT
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/le.h"
#include "tools/msgsource.h"

namespace {

struct Limits {
  int lo, hi;       // message numbers accepted in the source
  int base;         // subtracted to get the index entry
  int max_n;        // largest message count N
  int max_text;     // resident text area, bytes (and largest block)
  int auto_block;   // block size chosen when the texts do not fit resident
};

constexpr Limits kLibrary{2000, 2300, 2000, 300, 2560, 1024};
constexpr Limits kProgram{0, 500, 0, 500, 8000, 1024};
constexpr int kHeaderBytes = 56;

void put_register(std::vector<uint8_t>& out, int at, const std::string& text) {
  core::put16(&out[at], static_cast<int>(text.size()));
  for (int k = 0; k < 20; ++k)
    out[at + 2 + k] = k < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[k]) : ' ';
}

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: msgc --library|--program [--block B] SOURCE OUTPUT\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  const Limits* lim = nullptr;
  long block = -1;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--library") lim = &kLibrary;
    else if (a == "--program") lim = &kProgram;
    else if (a == "--block") {
      if (++i >= argc || !tools::parse_int(argv[i], block)) usage();
    } else if (!a.empty() && a[0] == '-') usage();
    else files.push_back(a);
  }
  if (!lim || files.size() != 2) usage();
  const std::string& in = files[0];
  if (block == 0 || (block > 0 && (block % 2 != 0 || block < 16 || block > lim->max_text)))
    tools::fail(in, 0, "block size must be even and in 16.." + std::to_string(lim->max_text));

  tools::MessageSource src = tools::read_message_source(in, lim->lo, lim->hi);
  if (src.messages.empty()) tools::fail(in, 0, "no messages");
  int n_max = src.messages.rbegin()->first - lim->base;
  if (n_max > lim->max_n) tools::fail(in, 0, "too many messages");
  bool missing = static_cast<int>(src.messages.size()) != n_max + 1;

  // Lays out the text area with block size b (0 = resident); returns the
  // area and fills the word offsets.
  auto layout = [&](int b, std::vector<int>& index) {
    std::vector<uint8_t> area;
    auto place = [&](const std::string& t) {
      size_t need = t.size() + 1;
      need += need & 1;
      if (b > 0) {
        if (need > static_cast<size_t>(b))
          tools::fail(in, 0, "a text of " + std::to_string(t.size()) + " bytes does not fit a block of " +
                                 std::to_string(b));
        size_t room = b - area.size() % b;
        if (need > room) area.resize(area.size() + room, 0);
      }
      int at = static_cast<int>(area.size());
      area.insert(area.end(), t.begin(), t.end());
      area.resize(at + need, 0);
      return at / 2;
    };
    index.assign(n_max + 1, 0);
    int empty_at = missing ? place("") : 0;
    for (int n = 0; n <= n_max; ++n) {
      auto it = src.messages.find(n + lim->base);
      index[n] = it == src.messages.end() ? empty_at : place(it->second.bytes);
    }
    if (b > 0 && area.size() % b) area.resize(area.size() + (b - area.size() % b), 0);
    if (area.size() / 2 > 32767) tools::fail(in, 0, "the texts exceed the 65,534 bytes a word index can reach");
    return area;
  };

  std::vector<int> index;
  std::vector<uint8_t> area;
  int b = 0;
  if (block > 0) {
    b = static_cast<int>(block);
    area = layout(b, index);
  } else {
    area = layout(0, index);
    if (static_cast<int>(area.size()) > lim->max_text) {
      b = lim->auto_block;
      area = layout(b, index);
    }
  }

  int head = kHeaderBytes + 2 * (n_max + 1);
  int first_block = b > 0 ? (head + b - 1) / b : 0;
  std::vector<uint8_t> out(b > 0 ? static_cast<size_t>(first_block) * b : head, 0);
  core::put16(&out[0], b);
  core::put16(&out[2], 0);
  core::put16(&out[4], first_block);
  core::put16(&out[6], n_max);
  core::put16(&out[8], 0);
  core::put16(&out[10], static_cast<int>(area.size() / 2));
  put_register(out, 12, src.reg_e);
  put_register(out, 34, src.reg_w);
  for (int n = 0; n <= n_max; ++n) core::put16(&out[kHeaderBytes + 2 * n], index[n]);
  out.insert(out.end(), area.begin(), area.end());
  tools::write_file(files[1], out);
  return 0;
}
