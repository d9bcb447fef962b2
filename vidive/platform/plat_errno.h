// Error numbers of the operating-system layer. The library above sees the
// numbers of a 32-bit Windows-shaped system; this module translates the host's
// errno values into them and holds the system's message text for each number
// the layer can produce.
#pragma once

#include <cstdint>

namespace plat {

// The system error numbers the layer sets as the thread's last error.
constexpr std::uint32_t kErrorSuccess = 0;
constexpr std::uint32_t kErrorInvalidFunction = 1;
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorInvalidHandle = 6;
constexpr std::uint32_t kErrorNotEnoughMemory = 8;
constexpr std::uint32_t kErrorBadEnvironment = 10;
constexpr std::uint32_t kErrorInvalidData = 13;
constexpr std::uint32_t kErrorInvalidDrive = 15;
constexpr std::uint32_t kErrorNotSameDevice = 17;
constexpr std::uint32_t kErrorWriteProtect = 19;
constexpr std::uint32_t kErrorBadUnit = 20;
constexpr std::uint32_t kErrorNotReady = 21;
constexpr std::uint32_t kErrorWriteFault = 29;
constexpr std::uint32_t kErrorReadFault = 30;
constexpr std::uint32_t kErrorGenFailure = 31;
constexpr std::uint32_t kErrorSharingViolation = 32;
constexpr std::uint32_t kErrorLockViolation = 33;
constexpr std::uint32_t kErrorSharingBufferExceeded = 36;
constexpr std::uint32_t kErrorHandleEof = 38;
constexpr std::uint32_t kErrorHandleDiskFull = 39;
constexpr std::uint32_t kErrorNotSupported = 50;
constexpr std::uint32_t kErrorNetnameDeleted = 64;
constexpr std::uint32_t kErrorFileExists = 80;
constexpr std::uint32_t kErrorInvalidParameter = 87;
constexpr std::uint32_t kErrorBrokenPipe = 109;
constexpr std::uint32_t kErrorBufferOverflow = 111;
constexpr std::uint32_t kErrorDiskFull = 112;
constexpr std::uint32_t kErrorCallNotImplemented = 120;
constexpr std::uint32_t kErrorInsufficientBuffer = 122;
constexpr std::uint32_t kErrorInvalidName = 123;
constexpr std::uint32_t kErrorWaitNoChildren = 128;
constexpr std::uint32_t kErrorNegativeSeek = 131;
constexpr std::uint32_t kErrorSeekOnDevice = 132;
constexpr std::uint32_t kErrorDirNotEmpty = 145;
constexpr std::uint32_t kErrorBadPathname = 161;
constexpr std::uint32_t kErrorBusy = 170;
constexpr std::uint32_t kErrorAlreadyExists = 183;
constexpr std::uint32_t kErrorBadExeFormat = 193;
constexpr std::uint32_t kErrorFilenameExcedRange = 206;
constexpr std::uint32_t kErrorFileTooLarge = 223;
constexpr std::uint32_t kErrorNoData = 232;
constexpr std::uint32_t kErrorDirectory = 267;
constexpr std::uint32_t kErrorInvalidAddress = 487;
constexpr std::uint32_t kErrorArithmeticOverflow = 534;
constexpr std::uint32_t kErrorOperationAborted = 995;
constexpr std::uint32_t kErrorNoUnicodeTranslation = 1113;
constexpr std::uint32_t kErrorIoDevice = 1117;
constexpr std::uint32_t kErrorPossibleDeadlock = 1131;
constexpr std::uint32_t kErrorTooManyLinks = 1142;
constexpr std::uint32_t kErrorConnectionRefused = 1225;
constexpr std::uint32_t kErrorTimeout = 1460;
constexpr std::uint32_t kErrorCantResolveFilename = 1921;

// An errno value without a system counterpart is handed on with this bit set
// (the range the system leaves to applications), so that its number is not
// lost; no message text exists for it.
constexpr std::uint32_t kErrorFromUnmappedErrno = 0x20000000u;

// The system error number for a host errno value (0 for 0).
std::uint32_t error_from_errno(int err);

// Sets the thread's last error from a host errno value.
void set_last_error_from_errno(int err);

// The system's message text for an error number, ending with CR LF as the
// system's own texts do, or null when the system has no text for it (the
// caller then prints its fallback line).
const char* system_message(std::uint32_t err);

}  // namespace plat
