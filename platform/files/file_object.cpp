/*
 * Implements the handle calls on an open host file, and openFile, which checks a CreateFile-style
 * request against the host file and the shared open-files table before it builds a FileObject.
 * read and write go through pread and pwrite at the object's own position_ under mutex_, so they
 * never move the descriptor's offset, and two calls on one handle do not interleave.
 * writeGatheredAt writes at an offset the caller gives and leaves position_ alone. openFile holds
 * the open-files lock from its lstat check until add, and the destructor's remove undoes that add
 * with the same id, access and share.
 */
#include "file_object.h"

#include <winbase.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>

#include "file_info.h"
#include "host_error.h"
#include "platform/kernel/last_error.h"

namespace platform::files {

using kernel::setLastError;

FileObject::FileObject(UniqueFd fd, FileId id, DWORD access, DWORD share)
    : fd_(std::move(fd)), id_(id), access_(access), share_(share) {}

// Removes the sharing entry that openFile added, using the same id, access and share; the
// descriptor member is destroyed only after this body has run.
FileObject::~FileObject() { openFiles().remove(id_, access_, share_); }

bool FileObject::grants(DWORD access) const {
    // Any bit in common is enough: a handle opened for GENERIC_READ | GENERIC_WRITE passes a check
    // for either one, while a GENERIC_READ handle asked for GENERIC_WRITE has no bits in common
    // and is refused.
    if (access_ & access) return true;
    setLastError(ERROR_ACCESS_DENIED);
    return false;
}

namespace {

// A transfer needs a buffer unless it moves nothing.
bool hasBuffer(const void* buffer, DWORD length) {
    // A null buffer is accepted only with length 0, so a zero-length transfer with no buffer
    // succeeds and moves nothing.
    if (buffer || !length) return true;
    setLastError(ERROR_INVALID_PARAMETER);
    return false;
}

}  // namespace

bool FileObject::read(void* buffer, DWORD length, DWORD& bytesRead) {
    bytesRead = 0;
    // The access and buffer checks come before the lock because they read no mutable state.
    if (!grants(GENERIC_READ) || !hasBuffer(buffer, length)) return false;
    std::lock_guard lock(mutex_);
    auto* bytes = static_cast<char*>(buffer);
    // pread may return fewer bytes than asked for, so the loop goes on from where the last call
    // ended: with length 100 and a first return of 60, the next call asks for 40 bytes at
    // position_ + 60.
    while (bytesRead < length) {
        const ssize_t n =
            ::pread(fd_.get(), bytes + bytesRead, length - bytesRead, static_cast<off_t>(position_ + bytesRead));
        // An interrupted call transferred nothing, so it is retried without changing bytesRead.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The bytes read before the error stay in bytesRead and still advance the position,
            // even though the call fails.
            position_ += bytesRead;
            setLastError(errorFromErrno(errno));
            return false;
        }
        if (n == 0) break;  // end of file: a synchronous read succeeds short
        bytesRead += static_cast<DWORD>(n);
    }
    // The position moves only once, by the total, after the loop; each pread is given position_ +
    // bytesRead as its offset instead.
    position_ += bytesRead;
    return true;
}

bool FileObject::write(const void* buffer, DWORD length, DWORD& bytesWritten) {
    bytesWritten = 0;
    if (!grants(GENERIC_WRITE) || !hasBuffer(buffer, length)) return false;
    std::lock_guard lock(mutex_);
    const auto* bytes = static_cast<const char*>(buffer);
    while (bytesWritten < length) {
        const ssize_t n = ::pwrite(fd_.get(), bytes + bytesWritten, length - bytesWritten,
                                   static_cast<off_t>(position_ + bytesWritten));
        if (n < 0 && errno == EINTR) continue;
        // A pwrite that writes nothing for a non-empty request cannot make progress, so it is
        // reported as ERROR_DISK_FULL rather than retried.
        if (n <= 0) {
            // The bytes that did reach the file are reported, and the call fails.
            position_ += bytesWritten;
            setLastError(n < 0 ? errorFromErrno(errno) : ERROR_DISK_FULL);
            return false;
        }
        bytesWritten += static_cast<DWORD>(n);
    }
    position_ += bytesWritten;
    return true;
}

bool FileObject::writeGatheredAt(uint64_t offset, std::span<const iovec> pieces) {
    // There is no buffer check here. An empty span skips the loop and returns true without a host
    // call.
    if (!grants(GENERIC_WRITE)) return false;
    std::lock_guard lock(mutex_);
    // The pieces are copied into a local batch because a short write changes iov_base and iov_len
    // in place, and the caller's span is const. IOV_MAX caps how many pieces one pwritev may take.
    iovec batch[IOV_MAX];
    size_t next = 0;  // the first piece not yet in a batch
    while (next < pieces.size()) {
        // The pieces go in batches of at most IOV_MAX: if IOV_MAX were 1024, 2500 pieces would go
        // as 1024, 1024 and 452.
        const size_t count = std::min<size_t>(pieces.size() - next, IOV_MAX);
        std::copy_n(pieces.begin() + static_cast<ptrdiff_t>(next), count, batch);
        next += count;
        iovec* pending = batch;
        size_t left = count;
        while (left > 0) {
            const ssize_t n = ::pwritev(fd_.get(), pending, static_cast<int>(left), static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            // If a later batch fails, the bytes from earlier batches stay in the file. The caller
            // gets only false and the last error, with no count.
            if (n <= 0) {
                setLastError(n < 0 ? errorFromErrno(errno) : ERROR_DISK_FULL);
                return false;
            }
            // offset tracks the end of what has been written so far, so the next pwritev, whether
            // for the rest of this batch or for the next batch, starts right after it.
            offset += static_cast<uint64_t>(n);
            // A short write: drop what was written and go on with the rest.
            auto done = static_cast<size_t>(n);
            // Drops every piece that was written in full. With pieces of 10 and 20 bytes and n =
            // 15, the first is dropped with done = 5, and the second then starts 5 bytes in with
            // 15 left. Zero-length pieces are always dropped here.
            while (left > 0 && done >= pending->iov_len) {
                done -= pending->iov_len;
                ++pending;
                --left;
            }
            if (left > 0) {
                pending->iov_base = static_cast<char*>(pending->iov_base) + done;
                pending->iov_len -= done;
            }
        }
    }
    return true;
}

std::optional<uint64_t> FileObject::setPointer(int64_t distance, bool wide, DWORD moveMethod) {
    std::lock_guard lock(mutex_);
    int64_t base;
    // The base comes from the move method. FILE_END reads the host size at this moment, so it sees
    // writes made through other handles.
    switch (moveMethod) {
        case FILE_BEGIN: base = 0; break;
        case FILE_CURRENT: base = static_cast<int64_t>(position_); break;
        case FILE_END: {
            struct stat st;
            if (::fstat(fd_.get(), &st) != 0) {
                setLastError(errorFromErrno(errno));
                return std::nullopt;
            }
            base = st.st_size;
            break;
        }
        default: setLastError(ERROR_INVALID_PARAMETER); return std::nullopt;
    }
    int64_t target;
    // The sum is checked before it is used: FILE_CURRENT at 10 with a distance of INT64_MAX
    // overflows and is refused, and the position stays as it was.
    if (__builtin_add_overflow(base, distance, &target)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    // A target before the start is refused and the position is left unchanged, e.g. FILE_CURRENT
    // at 10 with distance -20. A target past the end of the file is allowed.
    if (target < 0) {
        setLastError(ERROR_NEGATIVE_SEEK);
        return std::nullopt;
    }
    // Without a high part the caller can only be told a 32-bit position.
    if (!wide && target > static_cast<int64_t>(std::numeric_limits<DWORD>::max() - 1)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    position_ = static_cast<uint64_t>(target);
    return position_;
}

// This takes no lock and needs no access right; the size comes from the host each time, so it
// includes writes made through other handles.
std::optional<uint64_t> FileObject::size() {
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) {
        setLastError(errorFromErrno(errno));
        return std::nullopt;
    }
    return static_cast<uint64_t>(st.st_size);
}

bool FileObject::setEndOfFile() {
    if (!grants(GENERIC_WRITE)) return false;
    std::lock_guard lock(mutex_);
    // Cuts the file at position_, or extends it to position_ if the position lies past the end.
    // The lock keeps a concurrent setPointer from moving the position in between.
    if (::ftruncate(fd_.get(), static_cast<off_t>(position_)) != 0) {
        setLastError(errorFromErrno(errno));
        return false;
    }
    return true;
}

bool FileObject::flush() {
    if (!grants(GENERIC_WRITE)) return false;
    // fdatasync commits the file's data to the host's storage. It takes no lock, so it runs
    // alongside reads and writes on the same handle.
    if (::fdatasync(fd_.get()) != 0) {
        setLastError(errorFromErrno(errno));
        return false;
    }
    return true;
}

bool FileObject::ioControl(DWORD, void*, DWORD, void*, DWORD, DWORD*) {
    // A file on the device's storage answers no device control request.
    setLastError(ERROR_INVALID_FUNCTION);
    return false;
}

namespace {

int openFlags(DWORD access, bool truncates) {
    // O_NOFOLLOW makes the open fail if the last component has become a host link since the lstat
    // check in openFile.
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    const bool reads = access & GENERIC_READ;
    // Truncating counts as writing, so a read-only handle that empties an existing file is opened
    // O_RDWR. An access with neither bit falls through to O_RDONLY.
    const bool writes = (access & GENERIC_WRITE) || truncates;
    if (reads && writes) return flags | O_RDWR;
    if (writes) return flags | O_WRONLY;
    return flags | O_RDONLY;
}

}  // namespace

std::optional<OpenedFile> openFile(const ResolvedPath& path, DWORD desiredAccess, DWORD share, DWORD disposition,
                                   DWORD flagsAndAttributes, DWORD& error) {
    const DWORD access = effectiveAccess(desiredAccess);
    // Parameters are checked before the host is touched. The range test relies on the creation
    // values running from CREATE_NEW to TRUNCATE_EXISTING. Any share bit other than read and
    // write, such as FILE_SHARE_DELETE, is refused, and TRUNCATE_EXISTING is refused without write
    // access.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (share & ~DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE)) ||
        (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))) {
        error = ERROR_INVALID_PARAMETER;
        return std::nullopt;
    }
    if (path.isRoot) {
        // The storage root is a folder, so it exists but cannot be opened as a file.
        error = disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    if (!path.parentExists) {
        error = ERROR_PATH_NOT_FOUND;
        return std::nullopt;
    }

    // The lock is held from the existence check through add, so two opens in this process cannot
    // both pass the sharing check before either is recorded.
    auto lock = openFiles().lock();
    struct stat before;
    // lstat does not follow links, so a host link is neither a folder nor a regular file and is
    // refused by the check below.
    const bool existed = ::lstat(path.host.c_str(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode)) {
        error = disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    if (existed && !S_ISREG(before.st_mode)) {  // host fifos, sockets, device nodes
        error = ERROR_ACCESS_DENIED;
        return std::nullopt;
    }

    // Truncation applies only to a file that already exists; CREATE_ALWAYS on a missing file
    // creates it empty through O_CREAT.
    const bool truncates = existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    int flags = openFlags(access, truncates);
    switch (disposition) {
        case CREATE_NEW:
            if (existed) {
                error = ERROR_FILE_EXISTS;
                return std::nullopt;
            }
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case OPEN_EXISTING:
        case TRUNCATE_EXISTING:
            if (!existed) {
                error = ERROR_FILE_NOT_FOUND;
                return std::nullopt;
            }
            break;
    }
    // The host lets its owner (and root) write anything; the device honours
    // the read-only attribute.
    if (existed && isReadOnly(before.st_mode) && ((access & GENERIC_WRITE) || truncates)) {
        error = ERROR_ACCESS_DENIED;
        return std::nullopt;
    }

    // The mode matters only when O_CREAT actually creates the file, and the host umask still
    // applies to it.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    UniqueFd fd(::open(path.host.c_str(), flags, mode));
    if (!fd) {
        // A file that appeared after the lstat makes O_CREAT | O_EXCL fail with EEXIST, which is
        // reported as ERROR_FILE_EXISTS.
        error = errno == EEXIST ? ERROR_FILE_EXISTS : errorFromErrno(errno);
        return std::nullopt;
    }
    struct stat st;
    // The descriptor is checked again because the path may have changed since the lstat; only what
    // was actually opened counts.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    // The identity is the host device and inode, so two paths to the same host file share one
    // sharing entry.
    const FileId id{st.st_dev, st.st_ino};
    // Emptying the file changes it under every other handle, so it needs their
    // write sharing even when the new handle itself only reads.
    if (!openFiles().mayOpen(lock, id, truncates ? access | GENERIC_WRITE : access, share)) {
        error = ERROR_SHARING_VIOLATION;
        return std::nullopt;
    }
    // Emptying happens only after the sharing check has passed, so a refused open leaves the
    // contents alone. If ftruncate fails, the descriptor closes and no entry is added.
    if (truncates && ::ftruncate(fd.get(), 0) != 0) {
        error = errorFromErrno(errno);
        return std::nullopt;
    }
    // The entry is added while the lock is still held; the FileObject's destructor is what removes
    // it.
    openFiles().add(lock, id, access, share);
    lock.unlock();
    return OpenedFile{std::make_shared<FileObject>(std::move(fd), id, access, share), existed};
}

}  // namespace platform::files
