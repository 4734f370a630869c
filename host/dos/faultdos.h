// A test double of the DOS services that fails chosen calls.
//
// It forwards to another Dos (normally real_dos()) and, for a call kind
// armed with fail(), returns minus the chosen DOS error instead, after
// letting `skip` matching calls through, for `times` calls (-1 = always).
// An optional name filter restricts name-taking calls and handle calls on
// files opened under a matching name (case-insensitive substring).
//
// Power loss.  The double can also act out a power failure: what was
// written to a file but not yet committed to it (Dos::commit) is lost at
// the moment of the crash, or half kept.  watch_power() starts it: each
// file counts as durable as it stands when the double first sees a write,
// a commit or a create of it, and a successful commit makes its whole
// content durable.  power_loss_at(k, mode) then lets k calls that change a
// file (write, commit, replace) through; at the next one it puts every file
// back to what the power loss leaves (see PowerLoss) and ends the process
// with SIGKILL, so nothing the program still holds reaches a file.  A
// replace counts as durable once made (it makes its directory entry
// durable); a plain rename, a delete and a new directory entry are not
// undone.  The inner Dos must be real_dos() (the double reads the host file
// under a handle).
//
// How a crash sweep uses it (tests/define/edrel_test.cpp, InterruptTest.
// PowerLossLeavesOldOrNewWhole, is one): count the changing calls of a
// clean run (changing_calls() after it), then for each k in 0..n and each
// mode, set the files up, fork; in the child install a FaultDos, call
// watch_power() and power_loss_at(k, mode), run the work and _exit; in the
// parent wait for the child, drop the handles this process holds without
// writing through them (its cache is stale), then open and check the files:
// they must hold the old state or the new one, whole.
#pragma once

#include <string>
#include <vector>

#include "host/dos/forwarddos.h"

namespace host {

enum class DosCall {
  Open, Create, Close, Read, Write, Seek, GetFtime, SetFtime, DeviceInfo,
  Unlink, Rename, FindFirst, FindNext, Mkdir, Rmdir, Chdir, VolumeLabel,
  SetDrive, GetCwd, DiskFree, Commit, Replace,
};

// What a power loss leaves of the writes not yet committed to a file.
enum class PowerLoss {
  Lost,      // none: the file is as its last commit left it
  HalfKept,  // the file has its new length, and of the 512-byte blocks the
             // writes changed, the 1st, 3rd, 5th ... have their new bytes and
             // the others their old ones (zeros past the old end)
};

class FaultDos : public ForwardDos {
 public:
  explicit FaultDos(Dos& inner);
  ~FaultDos() override;

  void fail(DosCall call, int dos_error, int skip = 0, int times = 1,
            const std::string& name_filter = "");
  // Short transfers: Read/Write move at most `max_bytes` bytes (no error).
  void short_transfer(DosCall call, int max_bytes, int skip = 0, int times = 1,
                      const std::string& name_filter = "");
  void clear();
  // How many calls of a kind were made (counting failed ones).
  int calls(DosCall call) const;

  // Power loss (see the top of this file).
  void watch_power();
  void power_loss_at(int k, PowerLoss mode);
  // The calls that change a file (write, commit, replace) made so far.
  int changing_calls() const;
  // Puts every watched file back to what a power loss at this moment
  // leaves.  The process must then end (or drop its handles without
  // writing): the program's own cache still holds the newer bytes.
  void lose_power(PowerLoss mode);

  int open(const char* path, int mode) override;
  int create(const char* path, int attr) override;
  int close(int handle) override;
  int read(int handle, void* buf, int count) override;
  int write(int handle, const void* buf, int count) override;
  int seek(int handle, int32_t offset, int method, int32_t* newpos) override;
  int get_ftime(int handle, uint16_t* date, uint16_t* time) override;
  int set_ftime(int handle, uint16_t date, uint16_t time) override;
  int device_info(int handle, uint16_t* info) override;
  int unlink(const char* path) override;
  int rename(const char* from, const char* to) override;
  int replace(const char* from, const char* to) override;
  int commit(int handle) override;
  int find_first(const char* pattern, int attr, FindData* fd) override;
  int find_next(FindData* fd) override;
  int mkdir(const char* path) override;
  int rmdir(const char* path) override;
  int chdir(const char* path) override;
  int volume_label(int drive, char label[12]) override;
  int set_drive(int drive) override;
  int get_cwd(int drive, char out[64]) override;
  int disk_free(int drive, DiskFree* out) override;
  ExtError ext_error() override;

 private:
  struct Rule;
  struct State;
  struct Image;
  // Power loss: the watched file under a handle (nullptr: none).
  Image* image_of(int handle);
  // Counts a changing call; at the armed one, the power goes.
  void changing();
  State* st_;
};

}  // namespace host
