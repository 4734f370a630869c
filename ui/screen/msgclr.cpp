// The attribute of each row class (message line, work area, key-prompt line,
// status line), derived from the user's colours, and the reverse attribute.
// The message and key-prompt lines are kept readable on every background:
// a colour that would stand out too little is replaced.
#include <cmath>
#include <utility>

#include "core/shared.h"
#include "ui/screen/screen.h"

namespace ui {

namespace {

// Relative luminance of the sixteen text colours (the usual palette: the
// dim ones at two thirds, brown with half green, the bright ones with a
// third added), as used for contrast ratios.
double luminance(int colour) {
  static const int kRgb[16][3] = {
      {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
      {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
      {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
      {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
  };
  auto lin = [](int v) {
    double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const int* p = kRgb[colour & 15];
  return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

}  // namespace

double contrast(int foreground, int background) {
  double a = luminance(foreground), b = luminance(background & 7);
  if (a < b) std::swap(a, b);
  return (a + 0.05) / (b + 0.05);
}

namespace {

// The first candidate that stands out enough from the background; else
// white or black, whichever stands out more.
int readable(int first, int second, int background) {
  for (int fg : {first, second})
    if (contrast(fg, background) >= kMinContrast) return fg;
  return contrast(15, background) >= contrast(0, background) ? 15 : 0;
}

}  // namespace

uint8_t revatt(uint8_t attr) {
  return static_cast<uint8_t>(((attr & 0x07) << 4) | ((attr & 0x70) >> 4) | (attr & 0x88));
}

uint8_t msgclr(int row) {
  core::Colors& k = core::COLORS;
  if (k.attr == 0) k.attr = 7;
  uint8_t attr = static_cast<uint8_t>(k.attr);
  if (row >= 25) return revatt(attr);
  if (row >= 2 && row <= 23) return attr;
  // Rows 1 and 24 (and anything above row 1).
  if (k.mono != 0) return row == 24 ? 7 : 15;
  int b = attr / 16;
  int f = attr % 16;
  if (f > 7) f -= 8;
  bool f45 = f == 4 || f == 5;
  int n;
  if (b == 1 && f == 3) n = 7;
  else if (b == 1 && f45) n = 2;
  else if (b == 3 && f45) n = 6;
  else if ((b == 4 || b == 5) && f == 1) n = 7;
  else if (b == 4 || b == 5) n = 1;
  else if (f45) n = 1;
  else n = 4;
  // Row 24 in the dim colour, row 1 in the bright one, unless that one is
  // hard to read on this background.
  int fg = row == 24 ? readable(n, n + 8, b) : readable(n + 8, n, b);
  return static_cast<uint8_t>(b * 16 + fg);
}

}  // namespace ui
