// lstlin: one line of the directory listing: name and extension (or a
// directory's name and <DIR>), size, date and time.
#include <cstring>
#include <string>

#include "doscmd/doscmd.h"

namespace doscmd {

namespace {

// Puts a number of two digits at p, zero-filled or blank-filled.
void two(char* p, int v, bool zero) {
  v %= 100;
  p[0] = v >= 10 ? static_cast<char>('0' + v / 10) : (zero ? '0' : ' ');
  p[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

std::string lstlin(const host::FindData& fd) {
  char line[39];
  std::memset(line, ' ', sizeof line);
  int nlen = 0;
  while (nlen < 12 && fd.name[nlen] != '\0') ++nlen;
  if ((fd.attr & host::kAttrDirectory) != 0) {
    std::memcpy(line, fd.name, static_cast<size_t>(nlen));
    std::memcpy(line + 12, " <DIR>   ", 9);
  } else {
    char name[8], ext[4];
    split_found(fd.name, name, ext);
    std::memcpy(line, name, 8);
    std::memcpy(line + 8, ext, 4);
    if (line[8] == '.') line[8] = ' ';
    std::string size = std::to_string(fd.size);
    // Sizes of ten digits keep their last eight after a "*".
    if (size.size() > 9) size.replace(0, size.size() - 8, "*");
    std::memcpy(line + 12 + 9 - size.size(), size.data(), size.size());
  }
  char* dt = line + 21;
  std::memcpy(dt, "  ?\?-?\?-?\?  ?\?:?\?a", 18);
  int year = (fd.date >> 9) & 0x7F, month = (fd.date >> 5) & 0x0F, day = fd.date & 0x1F;
  int hour = (fd.time >> 11) & 0x1F, minute = (fd.time >> 5) & 0x3F;
  two(dt + 2, month, false);
  two(dt + 5, day, true);
  two(dt + 8, year + 80, true);
  if (hour >= 12) {
    hour -= 12;
    dt[17] = 'p';
  }
  if (hour == 0) hour = 12;
  two(dt + 12, hour, false);
  two(dt + 15, minute, true);
  return std::string(line, sizeof line);
}

}  // namespace doscmd
