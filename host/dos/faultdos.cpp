// The fault-injecting DOS double: forwards every call to an inner Dos and
// fails (or shortens) the calls that match an armed rule.
//
// A rule matches a call of its kind whose name (for name calls: the path,
// either name of a rename; for handle calls: the name the handle was opened
// under; for find_next: the pattern of its find_first) contains the rule's
// filter, compared without case.  The first `skip` matching calls pass, then
// `times` calls (-1 = every one) are failed.  A failed close still closes
// the inner handle, as DOS releases a handle whose close reported an error.
//
// Power loss keeps, for every file it has seen changed, a descriptor of its
// own on the host file (found by device and inode, so it follows the file
// through a replace) and the content the last commit made durable.
#include "host/dos/faultdos.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

namespace host {

struct FaultDos::Image {
  int fd = -1;           // our own descriptor on the host file
  std::string durable;   // what the file held at its last commit
  bool changed = false;  // written since then
};

struct FaultDos::Rule {
  DosCall call;
  int error = 0;       // DOS error to return, or 0 for a short transfer
  int max_bytes = 0;   // short transfers
  int skip = 0;
  int times = 1;
  std::string filter;  // upper case
};

struct FaultDos::State {
  std::vector<Rule> rules;
  std::map<int, int> counts;
  std::map<int, std::string> handle_names;        // upper case
  std::map<const FindData*, std::string> finds;   // upper case
  ExtError last;
  bool last_ours = false;
  // Power loss.
  bool watching = false;
  int changing = 0;         // changing calls so far
  int loss_at = -1;         // the changing call at which the power goes
  PowerLoss loss_mode = PowerLoss::Lost;
  std::map<std::pair<dev_t, ino_t>, Image> images;
};

namespace {

std::string upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

FaultDos::FaultDos(Dos& inner) : ForwardDos(inner), st_(new State) {}
FaultDos::~FaultDos() {
  for (auto& [id, image] : st_->images) ::close(image.fd);
  delete st_;
}

// ---- power loss ---------------------------------------------------------------

namespace {

constexpr size_t kBlock = 512;

// The whole content of a host file, read through `fd`.
std::string read_all(int fd) {
  std::string s;
  char buf[65536];
  off_t at = 0;
  for (;;) {
    ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    s.append(buf, static_cast<size_t>(n));
    at += n;
  }
  return s;
}

// Makes the host file under `fd` hold exactly `content`.
void write_all(int fd, const std::string& content) {
  if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0) return;
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
  ::fsync(fd);
}

// What a power loss leaves of a file that held `durable` at its last
// commit and `now` at the crash.
std::string after_loss(const std::string& durable, const std::string& now, PowerLoss mode) {
  if (mode == PowerLoss::Lost) return durable;
  std::string out = now;
  bool keep = true;
  for (size_t at = 0; at < now.size(); at += kBlock) {
    size_t len = std::min(kBlock, now.size() - at);
    std::string old = at < durable.size() ? durable.substr(at, len) : std::string();
    old.resize(len, '\0');
    if (old == now.substr(at, len)) continue;
    if (!keep) out.replace(at, len, old);
    keep = !keep;
  }
  return out;
}

}  // namespace

void FaultDos::watch_power() { st_->watching = true; }

void FaultDos::power_loss_at(int k, PowerLoss mode) {
  st_->watching = true;
  st_->loss_at = st_->changing + k;
  st_->loss_mode = mode;
}

int FaultDos::changing_calls() const { return st_->changing; }

FaultDos::Image* FaultDos::image_of(int handle) {
  if (!st_->watching) return nullptr;
  int fd = host_fd(handle);
  struct stat sb;
  if (fd < 0 || ::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) return nullptr;
  auto id = std::make_pair(sb.st_dev, sb.st_ino);
  auto it = st_->images.find(id);
  if (it != st_->images.end()) return &it->second;
  // A description of our own (not a copy of the program's, whose locks and
  // lifetime are its own).
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  int own = ::open(proc.c_str(), O_RDWR | O_CLOEXEC);
  if (own < 0) return nullptr;
  Image& image = st_->images[id];
  image.fd = own;
  image.durable = read_all(own);
  return &image;
}

void FaultDos::lose_power(PowerLoss mode) {
  // The held-back writes reach the files first, so that "now" is what the
  // program has written (they are lost again below unless kept).
  flush_files();
  for (auto& [id, image] : st_->images) {
    if (!image.changed) continue;
    write_all(image.fd, after_loss(image.durable, read_all(image.fd), mode));
  }
}

void FaultDos::changing() {
  const int at = st_->changing++;
  if (st_->watching && at == st_->loss_at) {
    lose_power(st_->loss_mode);
    ::kill(::getpid(), SIGKILL);
  }
}

void FaultDos::fail(DosCall call, int dos_error, int skip, int times,
                    const std::string& name_filter) {
  Rule r;
  r.call = call;
  r.error = dos_error < 0 ? -dos_error : dos_error;
  r.skip = skip;
  r.times = times;
  r.filter = upper(name_filter);
  st_->rules.push_back(r);
}

void FaultDos::short_transfer(DosCall call, int max_bytes, int skip, int times,
                              const std::string& name_filter) {
  Rule r;
  r.call = call;
  r.error = 0;
  r.max_bytes = max_bytes < 0 ? 0 : max_bytes;
  r.skip = skip;
  r.times = times;
  r.filter = upper(name_filter);
  st_->rules.push_back(r);
}

void FaultDos::clear() {
  st_->rules.clear();
  st_->counts.clear();
  st_->last_ours = false;
}

int FaultDos::calls(DosCall call) const {
  auto it = st_->counts.find(static_cast<int>(call));
  return it == st_->counts.end() ? 0 : it->second;
}

namespace {

// Counts the call and finds the rule that fires for it (nullptr = none).
template <class Rule, class State>
Rule* fire(State* st, DosCall call, const std::string& name1,
           const std::string& name2 = "") {
  ++st->counts[static_cast<int>(call)];
  std::string a = upper(name1), b = upper(name2);
  for (Rule& r : st->rules) {
    if (r.call != call || r.times == 0) continue;
    if (!r.filter.empty() && a.find(r.filter) == std::string::npos &&
        (b.empty() || b.find(r.filter) == std::string::npos))
      continue;
    if (r.skip > 0) {
      --r.skip;
      continue;
    }
    if (r.times > 0) --r.times;
    return &r;
  }
  return nullptr;
}

}  // namespace

#define QD_FAULT(call, ...)                                     \
  if (Rule* r = fire<Rule>(st_, call, __VA_ARGS__)) {          \
    if (r->error) {                                             \
      st_->last = ext_error_for(r->error);                      \
      st_->last_ours = true;                                    \
      return -r->error;                                         \
    }                                                           \
  }                                                             \
  st_->last_ours = false

static std::string handle_name_of(const std::map<int, std::string>& m, int h) {
  auto it = m.find(h);
  return it == m.end() ? std::string() : it->second;
}

int FaultDos::open(const char* path, int mode) {
  QD_FAULT(DosCall::Open, path ? path : "");
  int h = in_.open(path, mode);
  if (h >= 0) st_->handle_names[h] = upper(path ? path : "");
  return h;
}

int FaultDos::create(const char* path, int attr) {
  QD_FAULT(DosCall::Create, path ? path : "");
  if (st_->watching && path) {
    // An existing file is seen before create cuts it: that cut is not
    // durable until a commit either.
    int probe = in_.open(path, kAccessRead | kShareDenyNone);
    if (probe >= 0) {
      image_of(probe);
      in_.close(probe);
    }
  }
  int h = in_.create(path, attr);
  if (h >= 0) {
    st_->handle_names[h] = upper(path ? path : "");
    if (Image* image = image_of(h)) image->changed = true;
  }
  return h;
}

int FaultDos::close(int handle) {
  std::string name = handle_name_of(st_->handle_names, handle);
  if (Rule* r = fire<Rule>(st_, DosCall::Close, name)) {
    if (r->error) {
      in_.close(handle);
      st_->handle_names.erase(handle);
      st_->last = ext_error_for(r->error);
      st_->last_ours = true;
      return -r->error;
    }
  }
  st_->last_ours = false;
  int rc = in_.close(handle);
  st_->handle_names.erase(handle);
  return rc;
}

int FaultDos::read(int handle, void* buf, int count) {
  std::string name = handle_name_of(st_->handle_names, handle);
  if (Rule* r = fire<Rule>(st_, DosCall::Read, name)) {
    if (r->error) {
      st_->last = ext_error_for(r->error);
      st_->last_ours = true;
      return -r->error;
    }
    if (count > r->max_bytes) count = r->max_bytes;
  }
  st_->last_ours = false;
  return in_.read(handle, buf, count);
}

int FaultDos::write(int handle, const void* buf, int count) {
  changing();
  if (Image* image = image_of(handle)) image->changed = true;
  std::string name = handle_name_of(st_->handle_names, handle);
  if (Rule* r = fire<Rule>(st_, DosCall::Write, name)) {
    if (r->error) {
      st_->last = ext_error_for(r->error);
      st_->last_ours = true;
      return -r->error;
    }
    // A short write moves fewer bytes; a zero count (truncation) stays.
    if (count > r->max_bytes) {
      if (r->max_bytes == 0) return 0;
      count = r->max_bytes;
    }
  }
  st_->last_ours = false;
  return in_.write(handle, buf, count);
}

int FaultDos::seek(int handle, int32_t offset, int method, int32_t* newpos) {
  QD_FAULT(DosCall::Seek, handle_name_of(st_->handle_names, handle));
  return in_.seek(handle, offset, method, newpos);
}

int FaultDos::get_ftime(int handle, uint16_t* date, uint16_t* time) {
  QD_FAULT(DosCall::GetFtime, handle_name_of(st_->handle_names, handle));
  return in_.get_ftime(handle, date, time);
}

int FaultDos::set_ftime(int handle, uint16_t date, uint16_t time) {
  QD_FAULT(DosCall::SetFtime, handle_name_of(st_->handle_names, handle));
  return in_.set_ftime(handle, date, time);
}

int FaultDos::device_info(int handle, uint16_t* info) {
  QD_FAULT(DosCall::DeviceInfo, handle_name_of(st_->handle_names, handle));
  return in_.device_info(handle, info);
}

int FaultDos::unlink(const char* path) {
  QD_FAULT(DosCall::Unlink, path ? path : "");
  return in_.unlink(path);
}

int FaultDos::rename(const char* from, const char* to) {
  QD_FAULT(DosCall::Rename, from ? from : "", to ? to : "");
  return in_.rename(from, to);
}

int FaultDos::replace(const char* from, const char* to) {
  changing();
  QD_FAULT(DosCall::Replace, from ? from : "", to ? to : "");
  return in_.replace(from, to);
}

int FaultDos::commit(int handle) {
  changing();
  QD_FAULT(DosCall::Commit, handle_name_of(st_->handle_names, handle));
  Image* image = image_of(handle);
  int rc = in_.commit(handle);
  if (rc == 0 && image) {
    image->durable = read_all(image->fd);
    image->changed = false;
  }
  return rc;
}

int FaultDos::find_first(const char* pattern, int attr, FindData* fd) {
  std::string p = pattern ? pattern : "";
  st_->finds[fd] = upper(p);
  QD_FAULT(DosCall::FindFirst, p);
  return in_.find_first(pattern, attr, fd);
}

int FaultDos::find_next(FindData* fd) {
  auto it = st_->finds.find(fd);
  QD_FAULT(DosCall::FindNext, it == st_->finds.end() ? std::string() : it->second);
  return in_.find_next(fd);
}

int FaultDos::mkdir(const char* path) {
  QD_FAULT(DosCall::Mkdir, path ? path : "");
  return in_.mkdir(path);
}

int FaultDos::rmdir(const char* path) {
  QD_FAULT(DosCall::Rmdir, path ? path : "");
  return in_.rmdir(path);
}

int FaultDos::chdir(const char* path) {
  QD_FAULT(DosCall::Chdir, path ? path : "");
  return in_.chdir(path);
}

int FaultDos::volume_label(int drive, char label[12]) {
  QD_FAULT(DosCall::VolumeLabel, std::string());
  return in_.volume_label(drive, label);
}


int FaultDos::set_drive(int drive) {
  QD_FAULT(DosCall::SetDrive, std::string());
  return in_.set_drive(drive);
}

int FaultDos::get_cwd(int drive, char out[64]) {
  QD_FAULT(DosCall::GetCwd, std::string());
  return in_.get_cwd(drive, out);
}

int FaultDos::disk_free(int drive, DiskFree* out) {
  QD_FAULT(DosCall::DiskFree, std::string());
  return in_.disk_free(drive, out);
}


ExtError FaultDos::ext_error() {
  return st_->last_ours ? st_->last : in_.ext_error();
}

}  // namespace host
