// Hand-built catalog files: the header, settings record, table and column
// records written field by field from the file layout.
#pragma once

#include <string>
#include <vector>

#include "db_fixture.h"

namespace dbtest {

// Names and passwords may have at most 8 characters: n8 pads with 8 minus the size, which wraps
// round to a huge count for a longer text.
struct TabRec {
  std::string name, read_pw = "NONE", modify_pw = "NONE";
  int row_len = 0, columns = 0;
  int32_t rows = 0, first = 0, last = 0;
  int first_col = 0;
};
struct ColRec {
  std::string name;
  int word_pos = 1, type = 1, length = 1;
  int32_t root = 0;
};

// Sizes and counts can be set apart from the data they describe, so one struct gives both sound
// and contradictory catalogs; catalog_image turns it into bytes.
struct CatalogImage {
  std::string owner = "NONE";
  std::vector<TabRec> tables;
  std::vector<ColRec> columns;
  int32_t row_end = 0, index_size = 0;
  int settings_len = 120;
  Bytes settings = Bytes(120, '\0');
  int mark = -201;
  // Lies outside the 16-bit range, so every count a header field can hold, negative ones included,
  // remains free for a test to claim.
  static constexpr int kAuto = -100000;  // the vector sizes
  int header_tables = kAuto, header_columns = kAuto;
};

// The fields fill the record exactly: three texts of 8 bytes, two 16-bit values, three 32-bit
// values and a last 16-bit value make 42.
inline Bytes table_rec(const TabRec& t) {
  Bytes b(42, '\0');
  put_text(b, 0, n8(t.name));
  // Padding comes before scrambling because scrambled reads eight characters. The key is the one
  // in SCRKEY at this moment, so the reader must run under the same key.
  put_text(b, 8, scrambled(n8(t.read_pw)));
  put_text(b, 16, scrambled(n8(t.modify_pw)));
  put16(b, 24, t.row_len);
  put16(b, 26, t.columns);
  put32(b, 28, t.rows);
  put32(b, 32, t.first);
  put32(b, 36, t.last);
  put16(b, 40, t.first_col);
  return b;
}

inline Bytes column_rec(const ColRec& c) {
  Bytes b(18, '\0');
  put_text(b, 0, n8(c.name));
  put16(b, 8, c.word_pos);
  put16(b, 10, c.type);
  put16(b, 12, c.length);
  put32(b, 14, c.root);
  return b;
}

inline Bytes catalog_image(const CatalogImage& s) {
  int t = static_cast<int>(s.tables.size()), c = static_cast<int>(s.columns.size());
  int ht = s.header_tables == CatalogImage::kAuto ? t : s.header_tables;
  int hc = s.header_columns == CatalogImage::kAuto ? c : s.header_columns;
  Bytes h(56, '\0');
  put16(h, 0, s.mark);
  int settings_start = 1098;
  // Starts count from 1. The settings follow 1097 bytes, so they start at 1098, and with 120 bytes
  // of settings the tables start at 1218.
  int tables_start = 1098 + s.settings_len;
  const int start[8] = {1, 138, settings_start, 0, 0, 0, tables_start, tables_start + 42 * t};
  // Section lengths come from the vectors, even when header_tables or header_columns claims
  // another count.
  const int len[8] = {56, 960, s.settings_len, 0, 0, 0, 42 * t, 18 * c};
  for (int i = 0; i < 8; ++i) {
    put16(h, 2 + 2 * i, start[i]);
    put16(h, 18 + 2 * i, len[i]);
  }
  put_text(h, 34, scrambled(n8(s.owner)));
  put32(h, 42, s.row_end);
  put32(h, 46, s.index_size);
  put16(h, 50, ht);
  put16(h, 52, hc);
  Bytes out = h + Bytes(1041, '\0');
  // A negative length still goes into the header as given, but the body then gets no settings
  // bytes.
  int sl = s.settings_len < 0 ? 0 : s.settings_len;
  out += s.settings.substr(0, static_cast<size_t>(sl));
  // Settings shorter than the claimed length are filled with zeros, so the tables begin where the
  // header says.
  if (static_cast<int>(s.settings.size()) < sl) out += Bytes(static_cast<size_t>(sl) - s.settings.size(), '\0');
  for (const TabRec& r : s.tables) out += table_rec(r);
  for (const ColRec& r : s.columns) out += column_rec(r);
  return out;
}

// Settings record with the built-in settings of a fresh program.
inline Bytes default_settings() {
  Bytes s(120, '\0');
  put16(s, 2, 1);
  put16(s, 6, 1);
  const int sp[6] = {' ', ',', '$', ';', '"', '+'};
  for (int i = 0; i < 6; ++i) put16(s, 12 + 2 * i, sp[i]);
  put_text(s, 24, "-0- ");
  put_text(s, 28, std::string(30, ' '));
  put_text(s, 64, std::string(20, ' '));
  put_text(s, 90, "$   ");
  put16(s, 94, 2);
  put16(s, 96, 1);
  put16(s, 100, 2);
  put16(s, 104, 2048);
  return s;
}

// A catalog of two tables and three columns with owner password SECRET and
// a set value in every field, some past their usual range (row length 2049,
// row count -1, column type -3, root -1).
inline CatalogImage two_tables() {
  CatalogImage s;
  s.owner = "SECRET";
  s.row_end = 99;
  s.index_size = 1024;
  s.settings = default_settings();
  // CUSTOMER owns columns 1 and 2 and ORDERS starts at column 3, so the order of the column list
  // below matters.
  s.tables = {{"CUSTOMER", "READPW", "MODPW", 6, 2, 3, 1, 41, 1},
              {"ORDERS", "NONE", "NONE", 2049, 1, -1, 0, 0, 3}};
  s.columns = {{"NAME", 1, 3, 7, 513}, {"CITY", 5, -3, 3, 0}, {"NOTE", 1, 8, 1, -1}};
  return s;
}

}  // namespace dbtest
