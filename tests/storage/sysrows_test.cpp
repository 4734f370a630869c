// The system-table rows read and written through their one description:
// each layout against bytes written here by hand, a short stored row, a
// write that must keep the bytes a short row does not have, and the column
// tables against the field lists.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "storage/systables/sysrows.h"
#include "storage/systables/systab.h"

namespace {

const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
std::string text(const char* p, size_t n) { return std::string(p, n); }
std::string image(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// A condition line of rule 258: CUSTNO of ORDERS >= LIMIT of CUSTOMER,
// joined by OR NOT (3), with a value.
const std::string kRuleLine = std::string("\x02\x01\x00\x00", 4) + std::string("\x03\x00\x00\x00", 4) +
                              "CUSTNO  ORDERS  " + std::string("\x10\x00\x00\x00", 4) + "LIMIT   CUSTOMER" +
                              "at most" + std::string(33, ' ');

TEST(SysRows, RulesRowReadsAndWritesItsFixedLayout) {
  ASSERT_EQ(kRuleLine.size(), 84u);
  storage::RuleRow r = storage::rulblank();
  storage::rulget(bytes_of(kRuleLine), 84, r);
  EXPECT_EQ(r.number, 258);
  EXPECT_EQ(r.connector, 3);
  EXPECT_EQ(text(r.column, 8), "CUSTNO  ");
  EXPECT_EQ(text(r.table, 8), "ORDERS  ");
  EXPECT_EQ(r.op, 16);
  EXPECT_EQ(text(r.cmp_column, 8), "LIMIT   ");
  EXPECT_EQ(text(r.cmp_table, 8), "CUSTOMER");
  EXPECT_EQ(text(r.value, 40), "at most" + std::string(33, ' '));
  uint8_t out[storage::kRuleRowBytes];
  storage::rulput(r, out);
  EXPECT_EQ(image(out, 84), kRuleLine);
}

// A message row: connector and operator -1.
TEST(SysRows, RulesMessageRowHoldsMinusOneAndItsMessage) {
  storage::RuleRow r = storage::rulblank();
  r.number = 7;
  r.connector = -1;
  r.op = -1;
  std::memcpy(r.table, "ORDERS  ", 8);
  std::memcpy(r.value, "Too many", 8);
  uint8_t out[storage::kRuleRowBytes];
  storage::rulput(r, out);
  const std::string want = std::string("\x07\x00\x00\x00", 4) + std::string(4, '\xFF') + std::string(8, ' ') +
                           "ORDERS  " + std::string(4, '\xFF') + std::string(16, ' ') + "Too many" +
                           std::string(32, ' ');
  EXPECT_EQ(image(out, 84), want);
}

// A short stored row changes only the fields it holds (the first one
// whole, the second in part).
TEST(SysRows, ShortRulesRowKeepsWhatItLacks) {
  storage::RuleRow r = storage::rulblank();
  r.op = 9;
  storage::rulget(bytes_of(kRuleLine), 12, r);
  EXPECT_EQ(r.number, 258);
  EXPECT_EQ(r.connector, 3);
  EXPECT_EQ(text(r.column, 8), "CUST    ");
  EXPECT_EQ(r.op, 9);
  EXPECT_EQ(text(r.value, 40), std::string(40, ' '));
}

// A write of `bytes` bytes leaves every byte after them as it was.
TEST(SysRows, WritesNoMoreThanTheBytesAsked) {
  storage::RuleRow r = storage::rulblank();
  storage::rulget(bytes_of(kRuleLine), 84, r);
  for (int bytes : {0, 1, storage::kRuleNamesBytes, 83, 84}) {
    uint8_t out[90];
    std::memset(out, 0xAB, sizeof out);
    storage::rulput(r, out, bytes);
    EXPECT_EQ(image(out, static_cast<size_t>(bytes)), kRuleLine.substr(0, static_cast<size_t>(bytes))) << bytes;
    EXPECT_EQ(image(out + bytes, sizeof out - static_cast<size_t>(bytes)),
              std::string(sizeof out - static_cast<size_t>(bytes), '\xAB'))
        << bytes;
  }
  // More than a row writes a row.
  uint8_t out[90];
  std::memset(out, 0xAB, sizeof out);
  storage::rulput(r, out, 90);
  EXPECT_EQ(image(out + 84, 6), std::string(6, '\xAB'));
}

TEST(SysRows, NamedLimitsOfTheRulesRowAreWhereTheFieldsEnd) {
  EXPECT_EQ(storage::kRuleNumberBytes, 4);
  EXPECT_EQ(storage::kRuleNamesBytes, 44);
}

TEST(SysRows, ViewDefinitionRowIsThreeNames) {
  const std::string row = "SALESVW CUSTNO  CUSTOMER";
  const storage::ViewDefRow d = storage::vdget(bytes_of(row), 24);
  EXPECT_EQ(text(d.view, 8), "SALESVW ");
  EXPECT_EQ(text(d.column, 8), "CUSTNO  ");
  EXPECT_EQ(text(d.table, 8), "CUSTOMER");
  uint8_t out[storage::kViewDefBytes];
  storage::vdput(d, out);
  EXPECT_EQ(image(out, 24), row);
  // A row cut after the column reads a table of zeros.
  const storage::ViewDefRow s = storage::vdget(bytes_of(row), 16);
  EXPECT_EQ(text(s.column, 8), "CUSTNO  ");
  EXPECT_EQ(text(s.table, 8), std::string(8, '\0'));
}

TEST(SysRows, ViewConditionRowReadsAndWritesItsFixedLayout) {
  const std::string row = "SALESVW " + std::string("\x02\x00\x00\x00", 4) + "AMOUNT  " +
                          std::string("\x05\x00\x00\x00", 4) + "100" + std::string(37, ' ');
  ASSERT_EQ(row.size(), 64u);
  const storage::ViewCondRow c = storage::vcget(bytes_of(row), 64);
  EXPECT_EQ(text(c.view, 8), "SALESVW ");
  EXPECT_EQ(c.connector, 2);
  EXPECT_EQ(text(c.column, 8), "AMOUNT  ");
  EXPECT_EQ(c.op, 5);
  EXPECT_EQ(text(c.value, 40), "100" + std::string(37, ' '));
  uint8_t out[storage::kViewCondBytes];
  storage::vcput(c, out);
  EXPECT_EQ(image(out, 64), row);
  // A row of 22 bytes has half its operator: the rest reads as zero.
  const storage::ViewCondRow s = storage::vcget(bytes_of(row), 22);
  EXPECT_EQ(s.op, 5);
  EXPECT_EQ(text(s.value, 40), std::string(40, '\0'));
  const storage::ViewCondRow t = storage::vcget(bytes_of(row), 20);
  EXPECT_EQ(t.op, 0);
}

// The fixed words of a COMPCOLS row: table, column, type, then three
// places (word, bytes).
TEST(SysRows, CompColsFixedWordsReadAndWrite) {
  const std::string row = std::string("ORDERS  TOTAL   ") + std::string("\x06\x00\x00\x00", 4) +
                          std::string("\x11\x00\x0A\x00", 4) + std::string("\x16\x00\x10\x00", 4) +
                          std::string("\x1E\x00\x04\x01", 4);
  ASSERT_EQ(row.size(), 32u);
  const storage::CompColsHead h = storage::ccget(bytes_of(row), 32);
  EXPECT_EQ(text(h.table, 8), "ORDERS  ");
  EXPECT_EQ(text(h.column, 8), "TOTAL   ");
  EXPECT_EQ(h.type, 6);
  EXPECT_EQ(h.pol.word, 17);
  EXPECT_EQ(h.pol.bytes, 10);
  EXPECT_EQ(h.tbl.word, 22);
  EXPECT_EQ(h.tbl.bytes, 16);
  EXPECT_EQ(h.alg.word, 30);
  EXPECT_EQ(h.alg.bytes, 260);
  uint8_t out[storage::kCompColsFixedBytes];
  storage::ccput(h, out);
  EXPECT_EQ(image(out, 32), row);
  // A longer row is read for its fixed words only; a short one reads zero.
  const std::string longer = row + "more";
  EXPECT_EQ(storage::ccget(bytes_of(longer), 36).alg.bytes, 260);
  EXPECT_EQ(storage::ccget(bytes_of(row), 30).alg.bytes, 0);
  EXPECT_EQ(storage::ccget(bytes_of(row), 30).alg.word, 30);
  EXPECT_EQ(storage::ccget(nullptr, 0).type, 0);
}

// The catalog columns the kit creates are the field lists' words.
TEST(SysRows, CompColsColumnsAreTheFixedNamesAndWords) {
  storage::SysColumn cols[6];
  storage::sysfld(storage::kCompColsCols, 6, cols);
  const char* names[6] = {"EXPREL  ", "EXPATT  ", "EXPTYP  ", "EXPPOL  ", "EXPTBL  ", "EXPALG  "};
  const int16_t words[6] = {1, 5, 9, 11, 13, 15};
  const int16_t types[6] = {3, 3, 1, 8, 8, 8};
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(text(cols[j].name, 8), names[j]) << j;
    EXPECT_EQ(cols[j].name[8], '\0') << j;
    EXPECT_EQ(cols[j].word_pos, words[j]) << j;
    EXPECT_EQ(cols[j].type, types[j]) << j;
    EXPECT_EQ(cols[j].length, j < 2 ? 8 : 1) << j;
  }
}

}  // namespace
