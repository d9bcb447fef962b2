// File services of the operating-system layer: open by name with access,
// sharing and creation disposition, read, write, 64-bit positioning, end of
// file, flush, close, file type, full path names, temporary files, delete,
// rename and attribute queries, in the shape of a 32-bit Windows-like system
// and with its error numbers (platform/plat_errno.h) as the last error.
//
// The values of the access, share, disposition, flag and attribute words are
// the system's own, because the library hands them unchanged to a USEROPEN
// function of the calling program.
//
// File names: a backslash and a slash both separate directories. A name that
// is, apart from letter case and one trailing colon, a device name (CON,
// CONIN$, CONOUT$, ERR, USER, NUL, PRN, AUX, LINE, COM1 to COM9, LPT1 to
// LPT9), or such a name after the device prefix "\\.\", is the device:
// the console names are the standard handles, NUL the null device, COMn and
// AUX/LINE the host's serial port n-1 (COM1 for AUX/LINE), LPTn and PRN its
// printer port n-1 (LPT1 for PRN). Cutting an extension off a device name is
// the library's business (device_code), not the layer's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace plat {

// Desired access.
constexpr std::uint32_t kGenericRead = 0x80000000u;
constexpr std::uint32_t kGenericWrite = 0x40000000u;

// Share mode: what other handles of the file may do while this one is open.
constexpr std::uint32_t kShareRead = 0x1;
constexpr std::uint32_t kShareWrite = 0x2;
constexpr std::uint32_t kShareDelete = 0x4;

// Creation disposition.
constexpr std::uint32_t kCreateNew = 1;         // fails with 80 if the file exists
constexpr std::uint32_t kCreateAlways = 2;      // creates or truncates (183 if it existed)
constexpr std::uint32_t kOpenExisting = 3;      // fails with 2 (or 3) if missing
constexpr std::uint32_t kOpenAlways = 4;        // opens or creates (183 if it existed)
constexpr std::uint32_t kTruncateExisting = 5;  // opens and truncates; needs write access

// File attributes.
constexpr std::uint32_t kAttrReadonly = 0x1;
constexpr std::uint32_t kAttrHidden = 0x2;
constexpr std::uint32_t kAttrSystem = 0x4;
constexpr std::uint32_t kAttrDirectory = 0x10;
constexpr std::uint32_t kAttrArchive = 0x20;
constexpr std::uint32_t kAttrNormal = 0x80;
constexpr std::uint32_t kAttrTemporary = 0x100;
constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;

// Flags, or-ed with the attributes of a new file.
constexpr std::uint32_t kFlagWriteThrough = 0x80000000u;
constexpr std::uint32_t kFlagRandomAccess = 0x10000000u;
constexpr std::uint32_t kFlagSequentialScan = 0x08000000u;
constexpr std::uint32_t kFlagDeleteOnClose = 0x04000000u;

// File types.
constexpr std::uint32_t kFileTypeUnknown = 0;
constexpr std::uint32_t kFileTypeDisk = 1;
constexpr std::uint32_t kFileTypeChar = 2;
constexpr std::uint32_t kFileTypePipe = 3;

// Origins of a move of the file pointer.
constexpr std::uint32_t kFileBegin = 0;
constexpr std::uint32_t kFileCurrent = 1;
constexpr std::uint32_t kFileEnd = 2;

// The size of the name buffer of temp_file_name.
constexpr std::uint32_t kMaxPath = 260;

// Opens or creates a file or device. Returns the handle (never a standard
// handle's number; close it with close_file), or kInvalidHandle with the
// last error set: 2 file not found (also a missing device), 3 path not
// found, 4 too many open files, 5 access denied (a directory, a file whose
// deletion is pending, a read-only file - one without any write permission -
// opened for writing or truncation, whoever the user), 19 read-only file
// system, 20 no such device, 32 sharing violation, 80 file exists, 87 bad
// argument, 112 disk full, 123 invalid name (the characters < > " | ? * and
// control characters), 206 name too long. On success the last error is 183
// when kOpenAlways or kCreateAlways found the file existing, otherwise 0.
// Sharing is enforced between the handles of this process, and across
// processes through open-file-description locks (see plat_file.cpp).
Handle open_file(const char* name, std::uint32_t access, std::uint32_t share,
                 std::uint32_t disposition, std::uint32_t flags_and_attributes);

// Reads up to len bytes; *got receives the count (0 at the end of a file).
bool read_file(Handle h, void* buf, std::uint32_t len, std::uint32_t* got);

// Writes all len bytes; *written receives the count written, also when
// the write fails part of the way (112 when the disk is full).
bool write_file(Handle h, const void* data, std::uint32_t len, std::uint32_t* written);

// Test hook: the bytes that write_file may still write, or -1 (the default)
// for no limit. A write that needs more writes what fits and fails with
// disk full (112), as it would on a full disk.
extern std::int64_t test_disk_room;

// Moves the file pointer by distance from kFileBegin, kFileCurrent or kFileEnd;
// *new_pos (if not null) receives the new position. A move before the start
// fails with 131; a pipe or character device that cannot seek with 132.
bool seek_file(Handle h, std::int64_t distance, std::uint32_t method, std::int64_t* new_pos);

// Makes the current position the end of the file (truncating or extending).
bool set_end_of_file(Handle h);

// Writes the file's data to its device. A pipe or character device has
// nothing to flush and succeeds.
bool flush_file(Handle h);

// Closes a handle; the last handle of a delete-on-close file deletes it.
bool close_file(Handle h);

// kFileTypeDisk, kFileTypeChar, kFileTypePipe or kFileTypeUnknown (last
// error 6 for a handle that is not open, else 0).
std::uint32_t file_type(Handle h);

// The size of the file in bytes.
bool file_size(Handle h, std::int64_t* size);

// The absolute form of a name, made lexically (no file needs to exist):
// separators become slashes, "." and ".." components and repeated separators
// are folded away. *file_part (if not null) points at the last component in
// buf, or is null when the name ends with a separator. A device name comes
// back unchanged. Returns the length without the NUL when it fits in size
// bytes, else the size needed including the NUL (buf then untouched), or 0
// with the last error set.
std::uint32_t full_path_name(const char* name, std::uint32_t size, char* buf, char** file_part);

// The directory for temporary files, absolute and ending with a slash: the
// first of the environment variables TMPDIR, TMP and TEMP that is set, else
// /tmp. Return value as for full_path_name.
std::uint32_t temp_path(std::uint32_t size, char* buf);

// Forms the name dir/PREuuuu.TMP in buf (kMaxPath bytes) from the first three
// characters of prefix and the hexadecimal number uuuu. With unique 0 a
// number is chosen that gives a file that did not exist, and the file is
// created (empty, readable only by its owner); otherwise the name is only
// formed. Returns the number used, or 0 with the last error set.
std::uint32_t temp_file_name(const char* dir, const char* prefix, std::uint32_t unique, char* buf);

// Deletes a file. A device, a directory or a read-only file is access
// denied (5); a file that
// a handle of this process holds open without kShareDelete is a sharing
// violation (32).
bool delete_file(const char* name);

// Renames (moves) a file or directory. An existing target is 183; a source
// held open without kShareDelete is 32. A file moves to another file system
// by being copied and deleted; a directory cannot (17).
bool move_file(const char* from, const char* to);

// The attributes of a file or directory, or kInvalidFileAttributes with the
// last error set. Directories have kAttrDirectory; files kAttrArchive; a file
// without write permission kAttrReadonly; a name beginning with "." and a
// file this process holds open with kAttrHidden have kAttrHidden. An existing
// device answers kAttrArchive.
std::uint32_t file_attributes(const char* name);

// What identifies a file apart from its name: two names, or a name and a
// handle, reach the same file exactly when their identities are equal
// (whatever the spelling: relative, with "." or "..", through links).
struct FileIdentity {
  std::uint64_t device;
  std::uint64_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a name reaches, or false with the last error set
// (a missing file, or a device name: devices go by their names).
bool file_identity(const char* name, FileIdentity* id);

// The identity of the file a handle is open on, or false with the last
// error set.
bool handle_identity(Handle h, FileIdentity* id);

// Sets or clears the read-only attribute (the other bits are accepted and not
// kept). Devices are access denied.
bool set_file_attributes(const char* name, std::uint32_t attributes);

// The host's name for a file name: backslashes become slashes and device
// names become host devices ("/dev/null", "/dev/ttyS0"; the console names
// "/dev/stdin", "/dev/stdout", "/dev/stderr"). Returns the length without the
// NUL, or 0 (last error 206) when it does not fit in size bytes.
std::uint32_t host_file_name(const char* name, char* buf, std::uint32_t size);

}  // namespace plat
