/*
 * Opens a path, checks the type and size of what was opened, then reads it into text, closing the
 * descriptor on each way out.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

RegularFile RegularFile::Read(const std::string& path, std::size_t maxBytes) {
  RegularFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    file.fault = Fault::Open;
    file.error = errno;
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // error stays 0 here, even when it was fstat that failed.
    file.fault = Fault::NotRegular;
    return file;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    file.fault = Fault::TooLarge;
    return file;
  }
  file.text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < file.text.size()) {
    const ssize_t n = ::read(fd, file.text.data() + done, file.text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.fault = Fault::Read;
      file.error = errno;
      ::close(fd);
      file.text.clear();
      return file;
    }
    // The file shrank after fstat: text is cut below to the bytes that arrived. Bytes appended
    // since then are not read.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  file.text.resize(done);
  return file;
}
