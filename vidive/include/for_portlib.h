// The portability library (module for_portlib): operating-system services
// that Fortran programs call by name. CHARACTER arguments arrive as an
// address followed by a 32-bit length; a CHARACTER result is written to the
// buffer given first. LOGICAL results are -1 for true and 0 for false.
// Failures return the routine's failure value and leave the reason in the
// C run-time error number (errno: ENOENT, EINVAL, ENOMEM, EACCES), which
// GETLASTERRORQQ returns.
#pragma once

#include <cstdint>

#include "for_types.h"

using for_logical_t = std::int32_t;
constexpr for_logical_t FOR_PORT_TRUE = -1;
constexpr for_logical_t FOR_PORT_FALSE = 0;

// ---- Argument copies -----------------------------------------------------------

// A Fortran string without its trailing blanks, NUL-terminated in a heap
// block of its own (freed by the destructor). ok() is false, with errno set
// to ENOMEM, when the block could not be had.
class for_port_cstr {
 public:
  for_port_cstr(const char* s, std::int32_t len);
  ~for_port_cstr();
  for_port_cstr(const for_port_cstr&) = delete;
  for_port_cstr& operator=(const for_port_cstr&) = delete;
  bool ok() const { return text_ != nullptr; }
  char* text() const { return text_; }
  std::int32_t length() const { return length_; }

 private:
  char* text_;
  std::int32_t length_;
};

// Copies src[0..n) into the Fortran buffer dst[0..len): what fits, the rest
// of the buffer blank. Returns the number of characters copied.
std::int32_t for__port_pad_copy(char* dst, std::int32_t len, const char* src, std::int32_t n);

// The C run-time error number for the layer's last system error.
int for__port_errno_from_system(std::uint32_t err);
// Sets errno from the layer's last system error and returns false.
bool for__port_fail_system();

// ---- Drive letters -------------------------------------------------------------

// The one drive of this platform: C stands for the root of the file system.
constexpr char FOR_PORT_DRIVE = 'C';

// The host name for a program's file name: a leading "C:" (either case) is
// dropped; a name on another drive gives null with errno ENOENT.
const char* for__port_host_name(const char* name);

// ---- Sorting ---------------------------------------------------------------------

constexpr std::int32_t FOR_SORT_REAL4 = 0x10000;
constexpr std::int32_t FOR_SORT_REAL8 = 0x20000;
constexpr std::int32_t FOR_SORT_INT1 = 0x30000;
constexpr std::int32_t FOR_SORT_INT2 = 0x40000;
constexpr std::int32_t FOR_SORT_INT4 = 0x50000;

// Compares two CHARACTER values of possibly unequal lengths: +1, 0 or -1.
int for__port_compare_chars(const unsigned char* a, std::int32_t alen, const unsigned char* b,
                            std::int32_t blen);

// ---- Wildcards -------------------------------------------------------------------

// True when name matches the pattern: '*' any run of characters, '?' any
// one character; a pattern ending in ".*" also matches the name without its
// extension ("*.*" matches every name).
bool for__port_wild_match(const char* pattern, const char* name);

// The file-information record of GETFILEINFOQQ.
#pragma pack(push, 1)
struct for_file_info {
  std::int32_t creation;
  std::int32_t lastwrite;
  std::int32_t lastaccess;
  std::int32_t length;
  std::int16_t permit;
  char name[255];
};
#pragma pack(pop)
static_assert(sizeof(for_file_info) == 273);
static_assert(offsetof(for_file_info, permit) == 16);
static_assert(offsetof(for_file_info, name) == 18);

constexpr std::int32_t FOR_FILE_FIRST = -1;
constexpr std::int32_t FOR_FILE_LAST = -2;
constexpr std::int32_t FOR_FILE_ERROR = -3;

// ---- Exported entry points -------------------------------------------------------

FOR_EXPORT std::int32_t NARGS();
FOR_EXPORT void GETARG(const std::int16_t* n, char* buffer, std::int32_t len,
                       std::int16_t* status);
FOR_EXPORT std::int32_t GETENVQQ(const char* name, std::int32_t name_len, char* value,
                                 std::int32_t value_len);
FOR_EXPORT for_logical_t SETENVQQ(const char* string, std::int32_t len);
FOR_EXPORT std::int32_t RUNQQ(const char* filename, std::int32_t filename_len,
                              const char* commandline, std::int32_t commandline_len);
FOR_EXPORT for_logical_t SYSTEMQQ(const char* command, std::int32_t len);
FOR_EXPORT std::int32_t GETLASTERRORQQ();
FOR_EXPORT void SETERRORMODEQQ(const for_logical_t* flag);
FOR_EXPORT std::int32_t GETCONFIGQQ();
FOR_EXPORT void _FFunusedqq();

FOR_EXPORT void GETTIM(std::int16_t* hour, std::int16_t* minute, std::int16_t* second,
                       std::int16_t* hundredths);
FOR_EXPORT void GETDAT(std::int16_t* year, std::int16_t* month, std::int16_t* day);
FOR_EXPORT for_logical_t SETTIM(const std::int16_t* hour, const std::int16_t* minute,
                                const std::int16_t* second, const std::int16_t* hundredths);
FOR_EXPORT for_logical_t SETDAT(const std::int16_t* year, const std::int16_t* month,
                                const std::int16_t* day);
FOR_EXPORT void PACKTIMEQQ(std::int32_t* timedate, const std::int16_t* year,
                           const std::int16_t* month, const std::int16_t* day,
                           const std::int16_t* hour, const std::int16_t* minute,
                           const std::int16_t* second);
FOR_EXPORT void UNPACKTIMEQQ(const std::int32_t* timedate, std::int16_t* year,
                             std::int16_t* month, std::int16_t* day, std::int16_t* hour,
                             std::int16_t* minute, std::int16_t* second);

FOR_EXPORT void SORTQQ(const std::int32_t* adrarray, std::int32_t* count,
                       const std::int32_t* size);
FOR_EXPORT std::int32_t BSEARCHQQ(const std::int32_t* adrkey, const std::int32_t* adrarray,
                                  const std::int32_t* length, const std::int32_t* size);

FOR_EXPORT void GETDRIVESQQ(char* result, std::int32_t result_len);
FOR_EXPORT for_logical_t GETDRIVESIZEQQ(const char* drive, std::int32_t len, std::int32_t* total,
                                        std::int32_t* avail);
FOR_EXPORT std::int32_t GETDRIVEDIRQQ(char* drivedir, std::int32_t len);
FOR_EXPORT for_logical_t CHANGEDRIVEQQ(const char* drive, std::int32_t len);
FOR_EXPORT for_logical_t CHANGEDIRQQ(const char* dir, std::int32_t len);
FOR_EXPORT for_logical_t MAKEDIRQQ(const char* dir, std::int32_t len);
FOR_EXPORT for_logical_t DELDIRQQ(const char* dir, std::int32_t len);

FOR_EXPORT std::int32_t FULLPATHQQ(const char* name, std::int32_t name_len, char* pathbuf,
                                   std::int32_t pathbuf_len);
FOR_EXPORT std::int32_t SPLITPATHQQ(const char* path, std::int32_t path_len, char* drive,
                                    std::int32_t drive_len, char* dir, std::int32_t dir_len,
                                    char* name, std::int32_t name_len, char* ext,
                                    std::int32_t ext_len);
FOR_EXPORT std::int32_t FINDFILEQQ(const char* filename, std::int32_t filename_len,
                                   const char* varname, std::int32_t varname_len, char* pathbuf,
                                   std::int32_t pathbuf_len);
FOR_EXPORT std::int32_t GETFILEINFOQQ(const char* files, std::int32_t files_len,
                                      for_file_info* buffer, std::int32_t* handle);
FOR_EXPORT for_logical_t SETFILEACCESSQQ(const char* filename, std::int32_t len,
                                         const std::int32_t* access);
FOR_EXPORT for_logical_t SETFILETIMEQQ(const char* filename, std::int32_t len,
                                       const std::int32_t* timedate);
FOR_EXPORT for_logical_t RENAMEFILEQQ(const char* oldname, std::int32_t old_len,
                                      const char* newname, std::int32_t new_len);
FOR_EXPORT std::int32_t DELFILESQQ(const char* files, std::int32_t len);

FOR_EXPORT void GETCHARQQ(char* result, std::int32_t result_len);
FOR_EXPORT for_logical_t PEEKCHARQQ();
FOR_EXPORT std::int32_t GETSTRQQ(char* buffer, std::int32_t len);
FOR_EXPORT void BEEPQQ(const std::int32_t* frequency, const std::int32_t* duration);
FOR_EXPORT void SLEEPQQ(const std::int32_t* duration);

FOR_EXPORT std::int32_t __msportlib_d_readchar(const std::int32_t* unit);
FOR_EXPORT std::int32_t __msportlib_d_writechar(const std::int32_t* unit, const char* ch,
                                                std::int32_t ch_len);
FOR_EXPORT std::int32_t __msportlib_d_fseek(const std::int32_t* unit, const std::int32_t* offset,
                                            const std::int32_t* origin);
FOR_EXPORT std::int32_t __msportlib_d_curpos(const std::int32_t* unit);
FOR_EXPORT std::int32_t __msportlib_d_gethandle(const std::int32_t* unit, char* namebuf,
                                                std::int32_t* namelen);
FOR_EXPORT for_logical_t COMMITQQ(const std::int32_t* unit);

FOR_EXPORT std::int32_t FOCUSQQ(const std::int32_t* unit);
FOR_EXPORT std::int32_t INQFOCUSQQ(std::int32_t* unit);
FOR_EXPORT std::int32_t GETHANDLEQQ(const std::int32_t* unit);
FOR_EXPORT std::int32_t GETUNITQQ(const std::int32_t* handle);
FOR_EXPORT std::int32_t SETWSIZEQQ(const std::int32_t* unit, void* winfo);
FOR_EXPORT std::int32_t GETWSIZEQQ(const std::int32_t* unit, const std::int32_t* ireq,
                                   void* winfo);
FOR_EXPORT void _FQclearscreen(const std::int16_t* area);
FOR_EXPORT std::int16_t _FQdisplaycursor(const std::int16_t* toggle);
FOR_EXPORT void _fq_outtext(const char* text, std::int32_t len);
FOR_EXPORT void _FQscrolltextwindow(const std::int16_t* rows);
FOR_EXPORT void _fq_gettextposition(void* position);
FOR_EXPORT void _fq_settextposition(const std::int16_t* row, const std::int16_t* column,
                                    void* position);
FOR_EXPORT std::int32_t GETHWNDQQ(const std::int32_t* unit);
