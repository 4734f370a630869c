// DirLossDos of dirloss.h.
#include "support/dirloss.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "support/qdrun.h"

namespace qdtest {

DirLossDos::DirLossDos(host::Dos& inner, int k) : FaultDos(inner), left_(k) {}

void DirLossDos::track(int handle, const char* dos_name, bool creating) {
  const std::string path = host::host_path(dos_name);
  if (path.empty()) return;
  handle_path_[handle] = path;
  if (durable_.count(path) != 0) return;
  Durable d;
  // What was there before the process touched it counts as durable.
  d.exists = file_exists(path);
  if (d.exists) d.content = read_file(path);
  // A create empties the file, durably only at its first commit: until
  // then the old content is what a power loss leaves.
  (void)creating;
  durable_[path] = d;
}

int DirLossDos::open(const char* path, int mode) {
  int h = FaultDos::open(path, mode);
  if (h >= 0 && (mode & 7) != host::kAccessRead) track(h, path, false);
  return h;
}

int DirLossDos::create(const char* path, int attr) {
  const std::string host_name = host::host_path(path);
  const bool existed = !host_name.empty() && file_exists(host_name);
  tick();
  int h = FaultDos::create(path, attr);
  if (h >= 0) {
    track(h, path, true);
    // A file new to the directory is durable only once the directory is.
    if (!existed) durable_[host_name].exists = false;
  }
  return h;
}

int DirLossDos::write(int h, const void* b, int n) {
  tick();
  return FaultDos::write(h, b, n);
}

int DirLossDos::commit(int h) {
  tick();
  int rc = FaultDos::commit(h);
  auto it = handle_path_.find(h);
  if (rc == 0 && it != handle_path_.end()) durable_[it->second].content = read_file(it->second);
  return rc;
}

int DirLossDos::replace(const char* from, const char* to) {
  tick();
  const std::string a = host::host_path(from), b = host::host_path(to);
  int rc = FaultDos::replace(from, to);
  if (rc != 0) return rc;
  // The directory is durable now: every entry as it stands, the moved
  // file with the content it had made durable.
  Durable moved = durable_.count(a) ? durable_[a] : Durable{true, read_file(b)};
  durable_.erase(a);
  moved.exists = true;
  durable_[b] = moved;
  for (auto& [path, d] : durable_) d.exists = file_exists(path);
  deleted_.clear();
  return rc;
}

int DirLossDos::unlink(const char* path) {
  tick();
  const std::string p = host::host_path(path);
  const bool existed = !p.empty() && file_exists(p);
  std::string before;
  if (existed) before = durable_.count(p) ? durable_[p].content : read_file(p);
  const bool was_durable = existed && (!durable_.count(p) || durable_[p].exists);
  int rc = FaultDos::unlink(path);
  if (rc == 0 && was_durable) deleted_[p] = before;
  if (rc == 0) durable_.erase(p);
  return rc;
}

void DirLossDos::tick() {
  ++calls_;
  if (left_ >= 0 && left_-- == 0) crash();
}

void DirLossDos::crash() {
  host::flush_files();
  for (const auto& [path, d] : durable_) {
    if (!d.exists)
      std::remove(path.c_str());
    else
      write_file(path, d.content);
  }
  for (const auto& [path, content] : deleted_) write_file(path, content);
  ::kill(::getpid(), SIGKILL);
  for (;;) ::pause();
}

}  // namespace qdtest
