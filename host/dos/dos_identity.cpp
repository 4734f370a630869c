// same_file: whether two DOS names reach the same file on the host, by
// device and inode, so that another spelling of a path or a link is
// recognised as the file it is.
#include <sys/stat.h>

#include "host/dos/dos_real.h"

namespace host {

bool same_file(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  dosimpl::Resolved ra, rb;
  if (dosimpl::resolve(a, &ra) != 0 || dosimpl::resolve(b, &rb) != 0) return false;
  if (ra.device != dosimpl::DevKind::None || rb.device != dosimpl::DevKind::None) return false;
  if (ra.leaf.empty() || rb.leaf.empty()) return false;
  if (ra.leaf_host.empty() || rb.leaf_host.empty()) return false;
  struct stat sa, sb;
  if (::stat(ra.host().c_str(), &sa) != 0 || ::stat(rb.host().c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace host
