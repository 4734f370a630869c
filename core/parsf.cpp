// parsf and defdp: splitting a file name into drive, directory,
// name and extension, and filling in the current drive and directory.
#include <cctype>
#include <cstring>
#include <string>

#include "core/doslayer.h"
#include "core/text.h"
#include "host/dos/dos.h"

namespace core {

// The text is consumed from the left: drive, then directory, then a last part that the host's FCB
// parser splits into name and extension. The results are blank-padded fields without a terminating
// NUL. Status stays 1 until the end, so an early return reports failure, though parts already
// split off remain in their fields. defdp can then fill a blank drive or directory from the
// current ones.
void parsf(const char* text, int length, char drive[2], char dir[64], char name[8],
           char ext[4], int& status) {
  core::blank(drive, 2);
  core::blank(dir, 64);
  core::blank(name, 8);
  core::blank(ext, 4);
  status = 1;
  if (length < 1) return;
  int end = core::lenb(text, length);
  int i = 0;
  while (i < end && text[i] == ' ') ++i;
  if (i >= end) return;

  if (i + 1 < end && text[i + 1] == ':') {
    drive[0] = text[i];
    drive[1] = ':';
    i += 2;
  }
  int last_bs = -1;
  for (int k = i; k < end; ++k)
    if (text[k] == '\\') last_bs = k;
  if (last_bs >= 0) {
    // The closing backslash counts: C:\DOS\A.TXT gives i = 2, last_bs = 6 and the five characters
    // \DOS\.
    int dlen = last_bs - i + 1;
    if (dlen > 64) return;
    std::memcpy(dir, text + i, static_cast<size_t>(dlen));
    i = last_bs + 1;
  }
  int rlen = end - i;
  if (rlen > 14) return;
  std::string rest(text + i, static_cast<size_t>(rlen));
  // These two go whole into name, bypassing the parser, and leave ext blank.
  if (rest == "." || rest == "..") {
    std::memcpy(name, rest.data(), rest.size());
  } else if (rlen > 0) {
    host::FcbName fcb;
    bool wild = false;
    int used = host::parse_fcb_name(rest.c_str(), &fcb, &wild);
    // A name DOS would take only in part (LETTER10.DOCX, A+B.TXT) is not
    // the file the user named: refuse it.
    if (used != rlen) return;
    std::memcpy(name, fcb.name, 8);
    if (core::lenb(fcb.ext, 3) > 0) {
      ext[0] = '.';
      std::memcpy(ext + 1, fcb.ext, 3);
    }
  }
  bool all_blank = core::lenb(drive, 2) == 0 && core::lenb(dir, 64) == 0 &&
                   core::lenb(name, 8) == 0 && core::lenb(ext, 4) == 0;
  status = all_blank ? 1 : 0;
}

void defdp(char drive[2], char dir[64]) {
  // The drive is settled first because the directory lookup below uses its letter.
  if (core::lenb(drive, 2) == 0) {
    drive[0] = static_cast<char>('A' + host::dos().get_drive());
    drive[1] = ':';
  }
  if (core::lenb(dir, 64) == 0) {
    int letter = std::toupper(static_cast<unsigned char>(drive[0]));
    // Drive numbers here start at 1, so C gives 3, while get_drive counts from 0.
    int number = (letter >= 'A' && letter <= 'Z') ? letter - 'A' + 1 : 0;
    char cwd[64] = {};
    if (host::dos().get_cwd(number, cwd) < 0) return;
    std::string d = "\\";
    d += std::string(cwd, static_cast<size_t>(core::strnlen_safe(cwd, 64)));
    // An empty cwd leaves the single backslash; DOS becomes \DOS\.
    if (d.back() != '\\') d += '\\';
    core::setfield(dir, 64, d.data(), static_cast<int>(d.size()));
  }
}

}  // namespace core
