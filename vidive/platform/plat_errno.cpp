// Translation of host errno values into system error numbers, and the
// system's message texts for those numbers.
#include "platform/plat_errno.h"

#include <cerrno>

#include "platform/platform.h"

namespace plat {

namespace {

// One row of the translation table. error_from_errno takes the first row whose host value matches,
// so a second row for the same value would have no effect. On Linux some names are aliases, such
// as EWOULDBLOCK for EAGAIN and ENOTSUP for EOPNOTSUPP, and the row of one already serves the
// other.
struct ErrnoMapping {
  // Written with the errno names, since the numbers behind some of them differ between processor
  // architectures.
  int host;
  // Several host values may lead to one number, so the translation cannot be turned round: ENOSPC
  // and EDQUOT both give kErrorDiskFull, and from that number alone a caller cannot tell a full
  // disk from a used-up quota. A number used here for the first time also needs a row in
  // kMessages, or system_message returns null for it.
  std::uint32_t system;
};

// Every errno value a file, device, pipe or process call of the layer can
// meet. Values that mean the same to the caller share a system number: a
// missing path component and a component that is not a directory are both
// "path not found"; a directory where a file was expected is "access denied",
// as the system answers for an attempt to open a directory as a file.
constexpr ErrnoMapping kErrnoMap[] = {
    {EPERM, kErrorAccessDenied},
    {ENOENT, kErrorFileNotFound},
    {ESRCH, kErrorInvalidParameter},
    {EINTR, kErrorOperationAborted},
    {EIO, kErrorIoDevice},
    {ENXIO, kErrorBadUnit},
    {E2BIG, kErrorBadEnvironment},
    {ENOEXEC, kErrorBadExeFormat},
    {EBADF, kErrorInvalidHandle},
    {ECHILD, kErrorWaitNoChildren},
    {EAGAIN, kErrorBusy},
    {ENOMEM, kErrorNotEnoughMemory},
    {EACCES, kErrorAccessDenied},
    {EFAULT, kErrorInvalidAddress},
    {ENOTBLK, kErrorInvalidFunction},
    {EBUSY, kErrorBusy},
    {EEXIST, kErrorFileExists},
    {EXDEV, kErrorNotSameDevice},
    {ENODEV, kErrorBadUnit},
    {ENOTDIR, kErrorPathNotFound},
    {EISDIR, kErrorAccessDenied},
    {EINVAL, kErrorInvalidParameter},
    {ENFILE, kErrorTooManyOpenFiles},
    {EMFILE, kErrorTooManyOpenFiles},
    {ENOTTY, kErrorInvalidFunction},
    {ETXTBSY, kErrorSharingViolation},
    {EFBIG, kErrorFileTooLarge},
    {ENOSPC, kErrorDiskFull},
    {ESPIPE, kErrorSeekOnDevice},
    {EROFS, kErrorWriteProtect},
    {EMLINK, kErrorTooManyLinks},
    {EPIPE, kErrorBrokenPipe},
    {EDOM, kErrorInvalidParameter},
    {ERANGE, kErrorArithmeticOverflow},
    {EDEADLK, kErrorPossibleDeadlock},
    {ENAMETOOLONG, kErrorFilenameExcedRange},
    {ENOLCK, kErrorSharingBufferExceeded},
    {ENOSYS, kErrorCallNotImplemented},
    {ENOTEMPTY, kErrorDirNotEmpty},
    {ELOOP, kErrorCantResolveFilename},
    {ETIME, kErrorTimeout},
    {EOVERFLOW, kErrorArithmeticOverflow},
    {EBADMSG, kErrorInvalidData},
    {EILSEQ, kErrorNoUnicodeTranslation},
    {EOPNOTSUPP, kErrorNotSupported},
    {ECONNRESET, kErrorNetnameDeleted},
    {ETIMEDOUT, kErrorTimeout},
    {ECONNREFUSED, kErrorConnectionRefused},
    {ESTALE, kErrorInvalidHandle},
    {EDQUOT, kErrorDiskFull},
    {ENOMEDIUM, kErrorNotReady},
    {EMEDIUMTYPE, kErrorNotReady},
    {ECANCELED, kErrorOperationAborted},
};

// One row of the message table, searched by number in system_message. Row order does not matter as
// long as each number stands once; with a repeated number the later text would never be found.
struct MessageText {
  std::uint32_t error;
  // A string literal, so the pointer stays good for the life of the process and must not be freed
  // or written to. The texts end in a carriage return and a line feed, which a caller that puts
  // one inside a longer line has to strip.
  const char* text;
};

// The system's texts for every number the layer produces (each mapping
// target above and the numbers the file services set themselves).
constexpr MessageText kMessages[] = {
    {kErrorSuccess, "The operation completed successfully.\r\n"},
    {kErrorInvalidFunction, "Incorrect function.\r\n"},
    {kErrorFileNotFound, "The system cannot find the file specified.\r\n"},
    {kErrorPathNotFound, "The system cannot find the path specified.\r\n"},
    {kErrorTooManyOpenFiles, "The system cannot open the file.\r\n"},
    {kErrorAccessDenied, "Access is denied.\r\n"},
    {kErrorInvalidHandle, "The handle is invalid.\r\n"},
    {kErrorNotEnoughMemory, "Not enough storage is available to process this command.\r\n"},
    {kErrorBadEnvironment, "The environment is incorrect.\r\n"},
    {kErrorInvalidData, "The data is invalid.\r\n"},
    {kErrorInvalidDrive, "The system cannot find the drive specified.\r\n"},
    {kErrorNotSameDevice, "The system cannot move the file to a different disk drive.\r\n"},
    {kErrorWriteProtect, "The media is write protected.\r\n"},
    {kErrorBadUnit, "The system cannot find the device specified.\r\n"},
    {kErrorNotReady, "The device is not ready.\r\n"},
    {kErrorWriteFault, "The system cannot write to the specified device.\r\n"},
    {kErrorReadFault, "The system cannot read from the specified device.\r\n"},
    {kErrorGenFailure, "A device attached to the system is not functioning.\r\n"},
    {kErrorSharingViolation,
     "The process cannot access the file because it is being used by another process.\r\n"},
    {kErrorLockViolation,
     "The process cannot access the file because another process has locked a portion of the "
     "file.\r\n"},
    {kErrorSharingBufferExceeded, "Too many files opened for sharing.\r\n"},
    {kErrorHandleEof, "Reached the end of the file.\r\n"},
    {kErrorHandleDiskFull, "The disk is full.\r\n"},
    {kErrorNotSupported, "The request is not supported.\r\n"},
    {kErrorNetnameDeleted, "The specified network name is no longer available.\r\n"},
    {kErrorFileExists, "The file exists.\r\n"},
    {kErrorInvalidParameter, "The parameter is incorrect.\r\n"},
    {kErrorBrokenPipe, "The pipe has been ended.\r\n"},
    {kErrorBufferOverflow, "The file name is too long.\r\n"},
    {kErrorDiskFull, "There is not enough space on the disk.\r\n"},
    {kErrorCallNotImplemented, "This function is not supported on this system.\r\n"},
    {kErrorInsufficientBuffer, "The data area passed to a system call is too small.\r\n"},
    {kErrorInvalidName, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {kErrorWaitNoChildren, "There are no child processes to wait for.\r\n"},
    {kErrorNegativeSeek,
     "An attempt was made to move the file pointer before the beginning of the file.\r\n"},
    {kErrorSeekOnDevice, "The file pointer cannot be set on the specified device or file.\r\n"},
    {kErrorDirNotEmpty, "The directory is not empty.\r\n"},
    {kErrorBadPathname, "The specified path is invalid.\r\n"},
    {kErrorBusy, "The requested resource is in use.\r\n"},
    {kErrorAlreadyExists, "Cannot create a file when that file already exists.\r\n"},
    {kErrorBadExeFormat, "The file is not a valid application.\r\n"},
    {kErrorFilenameExcedRange, "The filename or extension is too long.\r\n"},
    {kErrorFileTooLarge, "The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {kErrorNoData, "The pipe is being closed.\r\n"},
    {kErrorDirectory, "The directory name is invalid.\r\n"},
    {kErrorInvalidAddress, "Attempt to access invalid address.\r\n"},
    {kErrorArithmeticOverflow, "Arithmetic result exceeded 32 bits.\r\n"},
    {kErrorOperationAborted,
     "The I/O operation has been aborted because of either a thread exit or an application "
     "request.\r\n"},
    {kErrorNoUnicodeTranslation,
     "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {kErrorIoDevice, "The request could not be performed because of an I/O device error.\r\n"},
    {kErrorPossibleDeadlock, "A potential deadlock condition has been detected.\r\n"},
    {kErrorTooManyLinks,
     "An attempt was made to create more links on a file than the file system supports.\r\n"},
    {kErrorConnectionRefused, "The remote computer refused the network connection.\r\n"},
    {kErrorTimeout, "This operation returned because the timeout period expired.\r\n"},
    {kErrorCantResolveFilename, "The name of the file cannot be resolved by the system.\r\n"},
};

}  // namespace

// Walks kErrnoMap from the top and changes neither errno nor the last error, so it can be used
// just to look a value up. For ENOENT the first row, EPERM, does not match and the second does,
// giving kErrorFileNotFound.
std::uint32_t error_from_errno(int err) {
  // Zero has no row in the table. Without this test it would fall through to the end and come out
  // as the bare kErrorFromUnmappedErrno instead of success.
  if (err == 0) return kErrorSuccess;
  for (const ErrnoMapping& m : kErrnoMap)
    if (m.host == err) return m.system;
  // A value without a row is not lost: it is combined with the marker, so the original errno still
  // takes part in the number. EADDRINUSE, for example, has no row and gives
  // kErrorFromUnmappedErrno | EADDRINUSE. No row of kMessages is written for such combined
  // numbers.
  return kErrorFromUnmappedErrno | static_cast<std::uint32_t>(err);
}

// The value comes in as a parameter, so a caller can save errno first, run cleanup calls that may
// change it, and still report the original failure, as list_directory does around closedir.
// Passing 0 stores kErrorSuccess, which replaces an earlier error.
void set_last_error_from_errno(int err) { set_last_error(error_from_errno(err)); }

// Looks for an exact match and formats nothing, so no buffer is needed and threads can call it at
// the same time. A failed rename across file systems shows the whole path: EXDEV becomes
// kErrorNotSameDevice, whose text here speaks of a different disk drive.
const char* system_message(std::uint32_t err) {
  for (const MessageText& m : kMessages)
    if (m.error == err) return m.text;
  // Null means the number has no text in the table. Callers must test for it before they use the
  // result as a string, above all for numbers that did not come from this layer.
  return nullptr;
}

}  // namespace plat
