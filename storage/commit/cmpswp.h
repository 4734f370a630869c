// The swap of a compaction: the new files taking the old ones' places so
// that the database is wholly the old one or wholly the compacted one
// whenever it is opened, whatever interrupted the swap.
//
// Beside SALES1.QDF, SALES2.QDF and SALES3.QDF a compaction writes
// SALES1.QDN, SALES2.QDN and SALES3.QDN (the new files) and makes them
// durable.  Then it writes the marker SALES0.QDN (their sizes and
// checksums) under the name SALES0.QD$, makes it durable and gives it its
// name in one durable step: from that step on the compaction has committed.
// Then each new file takes its old one's place in one durable step, the
// catalog last, and the marker is removed.
//
// Every opener of the database takes its hold on the catalog file first and
// looks for the marker afterwards.  A compaction holds the old catalog
// until every other file has been swapped, and a replace never happens
// while another opener holds the file replaced, so no opener sees a
// catalog that does not belong with the row and index files beside it.
// An opener that finds a marker finishes the swap (the writing ones, the
// interactive open) or refuses (the read-only companions).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace storage {

// The marker: sizes and CRC-32 checksums of the three new files, by digit
// ([0] unused), and the checksum of the record's own first 32 bytes.
struct CmpMarker {
  int32_t size[4] = {};
  uint32_t crc[4] = {};
};
inline constexpr int kCmpMarkerBytes = 36;
inline constexpr char kCmpMagic[8] = {'Q', 'D', 'C', 'O', 'M', 'P', 'A', 'C'};
void encode_cmp_marker(const CmpMarker& m, std::span<uint8_t, kCmpMarkerBytes> image);
// False when the image is not a marker (another magic, a wrong checksum).
[[nodiscard]] bool decode_cmp_marker(std::span<const uint8_t, kCmpMarkerBytes> image, CmpMarker& m);

// The names, from DBPATH (after dbfnam): the new file of digit 1..3, the
// marker and the marker while it is written.
std::string cmpnew(int digit);
std::string cmpmark();
std::string cmpmtmp();

// CRC-32 (the common polynomial, reflected) of `n` bytes, continued from
// `crc` (0 to start).
uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0);

// The size and checksum of the file `name`: 0; 1 when it does not exist;
// -1 when it cannot be read.
[[nodiscard]] int cmpsum(const std::string& name, int32_t& size, uint32_t& crc);

enum class CmpSeen {
  kNone,     // no marker: no compaction has committed and not finished
  kPending,  // a marker: the swap is to be finished
  kBroken,   // a marker that cannot be read or is no marker
};
// Looks for the marker of the database DBPATH names.
[[nodiscard]] CmpSeen cmpseen(CmpMarker& m);

// Finishes the swap the marker `m` describes: the row and index files
// first, then `catalog` (the caller's hold on the old catalog, -1 for none)
// is let go and the catalog swapped; then the marker is removed.  With
// `verify` each new file's size and checksum are checked first (an opener
// finishing someone else's swap); otherwise its size alone.  0 done; -1
// not done, DBSTAT 2000, with `why` saying what: files that match neither
// the marker nor a swap done (then nothing is changed), or a replace that
// failed (a file held by another program; what was swapped stays swapped).
// The marker stays, so the next opener carries on.
[[nodiscard]] int cmpfin(const CmpMarker& m, int16_t& catalog, bool verify, std::string& why);

// What the open of a database does with a marker, under its hold on the
// catalog (F1CTL.handle): without one, the new files of a compaction that
// never committed are removed (0); with one, the swap finished and the
// catalog held again (1); -1 when it cannot be finished (the catalog let
// go, cmpwhy says what).
[[nodiscard]] int cmpopn();
// Why the last cmpopn could not finish a swap ("" when it could).
const std::string& cmpwhy();
// Whether the last cmpopn finished a swap.
bool cmpfinished();
// Forgets both: an open that fails before it looks for a marker must not
// give the reason of an earlier one (dbopen calls it first).
void cmprst();

// Writes the marker under its temporary name, commits it and gives it its
// name in one durable step: the commit of the compaction.  0, or -1 with
// nothing committed (the temporary marker removed).
[[nodiscard]] int cmpmrk(const CmpMarker& m);

// Removes the new files and markers a compaction that never committed left
// behind (a crash before its commit, or its own failure).  Only for a
// caller holding the catalog, after cmpseen found no marker.
void cmpclr();

}  // namespace storage
