// The B-tree key index: 4-byte keys derived from column values, their order,
// and the operations on an index (create, search, add, replace or remove a
// row address, build in one pass).
//
// An index is named by its root node number (kept per column in the column
// catalog); 0 means no index and a negative root (an index asked for and not
// built yet) is treated as no index too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace storage {

// What an index can hold: nodes the DOS layer's 16-bit record numbers
// reach, and the row addresses a list node holds.
inline constexpr int32_t kBtMaxNode = 65535;
inline constexpr int kBtItems = 64;

// Keys.  The key of a value of a column type (absolute code) with the
// column's declared length; `length` is the length of the value passed.
[[nodiscard]] int32_t btkey(const uint8_t* value, int type, int declared, int length);
// The key of a value of column `column` of the column catalog.
[[nodiscard]] int32_t bthash(const uint8_t* value, int column, int length);
// Key order: -1, 0, +1; a type outside 1..8 gives -1.
[[nodiscard]] int btcomp(int32_t a, int32_t b, int type);

// Operations on an index given by its root and the column type.  btaddr
// refuses a row address below 1 (2036, DBSTAT 2000): it cannot be a row.
void btinit(int32_t& root);
[[nodiscard]] int32_t btscnr(int32_t key, int32_t root, int type);
void btaddr(int32_t key, int32_t address, int32_t& root, int type);
void btrepr(int32_t key, int32_t newaddr, int32_t oldaddr, int32_t root, int type);

// A new index over `count` rows given in the table's chain order, built in
// one pass with full nodes past the end of the index file; the same keys,
// entries and lists as btaddr row by row.  Root 0 and DBSTAT 2000 (after
// 2036) on failure, with nothing the file's size covers changed; a tree
// that would pass node 65,535 or five levels is refused before anything is
// written, without a message (btfull then tells it).
struct BtRow {
  int32_t key = 0;
  int32_t address = 0;
};
void btbuld(const BtRow* rows, int32_t count, int type, int32_t& root);
// Whether the last btbuld was refused because its tree would pass node
// 65,535 or five levels: a failure of room, not of a file.
[[nodiscard]] bool btfull();
// For tests: the highest node number btbuld builds up to (kBtMaxNode, the
// default, when `nodes` is 0), so that a small database can meet it.
void set_btbuld_ceiling(int32_t nodes);

// Rows a builder holds at most (below): kBtBatchRows unless a test set
// fewer (set_bt_batch; 0 puts the usual number back).
inline constexpr int32_t kBtBatchRows = int32_t{1} << 18;
[[nodiscard]] int32_t bt_batch();
void set_bt_batch(int32_t rows);

// The same index built from rows handed one at a time in chain order, in
// memory that does not grow with their number: at most `batch` rows are
// held; each full batch is sorted and written as a run to a file beside the
// database (the database's name with the digit 9 and the extension R and
// two base-36 digits of `serial`, on its drive), and the runs are merged as the
// tree is laid out.  With no more rows than a batch nothing is written
// there and the build is btbuld's.  The file is removed when the builder
// finishes or is destroyed, whatever happened.
class BtBuilder {
 public:
  BtBuilder(int type, int serial, int32_t batch = kBtBatchRows);
  ~BtBuilder();
  BtBuilder(const BtBuilder&) = delete;
  BtBuilder& operator=(const BtBuilder&) = delete;
  // False when a run could not be written (a full disk, a failing write):
  // the build is refused then, and finish gives no tree.
  [[nodiscard]] bool add(int32_t key, int32_t address);
  // The tree, as btbuld gives it: root 0 and DBSTAT 2000 (after 2036) on
  // failure, a run that cannot be read back included, with nothing the
  // index file's size covers changed.
  void finish(int32_t& root);
  // The run file's DOS name.
  [[nodiscard]] const std::string& run_file() const { return path_; }

 private:
  [[nodiscard]] bool spill();
  void by_rows(int32_t& root);
  void remove_runs();

  int type_;
  int32_t batch_;
  std::string path_;
  std::vector<BtRow> rows_;           // the batch being gathered
  std::vector<int64_t> run_start_;    // per run: its first record in the file
  int64_t spilled_ = 0;               // records in the file
  int handle_ = -1;
  bool failed_ = false;               // a run could not be written
  bool bad_row_ = false;              // a row address below 1
  bool unordered_ = false;            // a key with no place in the key order
};

// The same on the index of catalog column `column`.
// Kept for completeness: the program itself does not call it.
[[nodiscard]] int32_t btscn(int32_t key, int column);
// Kept for completeness: the program itself does not call it.
void btadd(int32_t key, int32_t address, int column);
void btrep(int32_t key, int32_t newaddr, int32_t oldaddr, int column);

// The search state, BTWORK and the slot kinds back to their initial state
// (F3CTL is reset with the other control records, reset_fctl).
void reset_btree();

}  // namespace storage
