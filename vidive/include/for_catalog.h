// The message catalog: every condition code the library raises, with the
// printf-style template of its text, compiled into the library as one
// static table, and the names of the codes that modules raise.
#pragma once

#include <cstdint>

#include "for_types.h"

// One row of the catalog. Every template ends with CR LF.
struct for_msg_row {
  for_cond_t code;
  const char* text;
};

// The catalog holds 368 rows in ascending order of the code (unsigned); no
// code and no error number occurs twice.
constexpr std::uint32_t FOR_MSG_ROW_COUNT = 368;
extern const for_msg_row for__msg_catalog[FOR_MSG_ROW_COUNT];

// The rows from FOR_MSG_FF_FIRST_ROW on hold the contiguous severe codes
// 0xC000021C to 0xC00002F7 (numbers 540 to 759); __FF_error addresses them
// by an index from 0 to FOR_MSG_FF_COUNT - 1.
constexpr std::uint32_t FOR_MSG_FF_FIRST_ROW = 148;
constexpr for_cond_t FOR_MSG_FF_FIRST_CODE = 0xC000021C;
constexpr std::uint32_t FOR_MSG_FF_COUNT = 220;

// Text of a code that has no row; it ends in a bare line feed.
constexpr const char FOR_MSG_NOT_FOUND[] = "Message not found\n";

// The template of the first row whose code equals `code` in all 32 bits, or
// FOR_MSG_NOT_FOUND when there is none.
const char* for__msg_lookup(for_cond_t code);

// Condition codes by name. FOR_S_SUCCESS, FOR_S_BUG_CHECK and FOR_S_INSVIRMEM
// come from for_types.h. Each comment is the row's text.
constexpr for_cond_t FOR_S_IGNREQDIS    = 0x40000003;  // ignored requested disposition
constexpr for_cond_t FOR_S_IGNDISFIL    = 0x40000004;  // ignored requested disposition, file not deleted
constexpr for_cond_t FOR_S_REQDISMOD    = 0x40000005;  // requested disposition modified, file not deleted, unit %d, file %s
constexpr for_cond_t FOR_S_VERSION      = 0x40000006;  // identification line of the catalog
constexpr for_cond_t FOR_S_UNINOTCON    = 0x4000000B;  // unit not connected
constexpr for_cond_t FOR_S_FMTSYNNEA    = 0x4000003A;  // format syntax error at or near %.*s
constexpr for_cond_t FOR_S_FLOCONFAI    = 0x4000005F;  // floating point conversion failed
constexpr for_cond_t FOR_S_FLOCONFAI2   = 0x4000010B;  // floating point conversion failed
constexpr for_cond_t FOR_S_FLTINVCNT    = 0x40000129;  // %d floating invalid traps
constexpr for_cond_t FOR_S_FLTOVFCNT    = 0x4000012A;  // %d floating overflow traps
constexpr for_cond_t FOR_S_FLTDIVCNT    = 0x4000012B;  // %d floating divide-by-zero traps
constexpr for_cond_t FOR_S_FLTUNDCNT    = 0x4000012C;  // %d floating underflow traps
constexpr for_cond_t FOR_S_OUTCONERR    = 0x8000003F;  // output conversion error, unit %d, file %s
constexpr for_cond_t FOR_S_FLTINV       = 0x80000041;  // floating invalid
constexpr for_cond_t FOR_S_SIGINT       = 0x80000045;  // process interrupted (SIGINT)
constexpr for_cond_t FOR_S_FLTOVF       = 0x80000048;  // floating overflow
constexpr for_cond_t FOR_S_FLTDIV       = 0x80000049;  // floating divide by zero
constexpr for_cond_t FOR_S_FLTUND       = 0x8000004A;  // floating underflow
constexpr for_cond_t FOR_S_SIGFPE       = 0x8000004B;  // floating point exception
constexpr for_cond_t FOR_S_SIGIOT       = 0x8000004C;  // IOT trap signal
constexpr for_cond_t FOR_S_SIGTERM      = 0x8000004E;  // process killed (SIGTERM)
constexpr for_cond_t FOR_S_SIGQUIT      = 0x8000004F;  // process quit (SIGQUIT)
constexpr for_cond_t FOR_S_FLOUNDMAT    = 0x80000059;  // floating underflow in math library
constexpr for_cond_t FOR_S_PROABOEVE    = 0x800000C8;  // program aborting due to %s event
constexpr for_cond_t FOR_S_FORABOCAL    = 0x8000010A;  // FORTRAN abort routine called
constexpr for_cond_t FOR_S_NOTFORSPE    = 0xC0000001;  // not a FORTRAN specific error
constexpr for_cond_t FOR_S_NOTIMP       = 0xC0000002;  // not implemented
constexpr for_cond_t FOR_S_PERACCFIL    = 0xC0000009;  // permission to access file denied, unit %d, file %s
constexpr for_cond_t FOR_S_CANOVEEXI    = 0xC000000A;  // cannot overwrite existing file, unit %d, file %s
constexpr for_cond_t FOR_S_SYNERRNAM    = 0xC0000011;  // syntax error in NAMELIST input, unit %d, file %s
constexpr for_cond_t FOR_S_TOOMANVAL    = 0xC0000012;  // too many values for NAMELIST variable, unit %d, file %s
constexpr for_cond_t FOR_S_INVREFVAR    = 0xC0000013;  // invalid reference to variable in NAMELIST input, unit %d, file %s
constexpr for_cond_t FOR_S_REWERR       = 0xC0000014;  // REWIND error, unit %d, file %s
constexpr for_cond_t FOR_S_DUPFILSPE    = 0xC0000015;  // duplicate file specifications, unit %d, file %s
constexpr for_cond_t FOR_S_INPRECTOO    = 0xC0000016;  // input record too long, unit %d, file %s
constexpr for_cond_t FOR_S_BACERR       = 0xC0000017;  // BACKSPACE error, unit %d, file %s
constexpr for_cond_t FOR_S_ENDDURREA    = 0xC0000018;  // end-of-file during read, unit %d, file %s
constexpr for_cond_t FOR_S_RECNUMOUT    = 0xC0000019;  // record number outside range, unit %d, file %s
constexpr for_cond_t FOR_S_OPEDEFREQ    = 0xC000001A;  // OPEN or DEFINE FILE required
constexpr for_cond_t FOR_S_TOOMANREC    = 0xC000001B;  // too many records in I/O statement, unit %d, file %s
constexpr for_cond_t FOR_S_CLOERR       = 0xC000001C;  // CLOSE error, unit %d, file %s
constexpr for_cond_t FOR_S_FILNOTFOU    = 0xC000001D;  // file not found, unit %d, file %s
constexpr for_cond_t FOR_S_OPEFAI       = 0xC000001E;  // open failure, unit %d, file %s
constexpr for_cond_t FOR_S_MIXFILACC    = 0xC000001F;  // mixed file access modes, unit %d, file %s
constexpr for_cond_t FOR_S_INVLOGUNI    = 0xC0000020;  // invalid logical unit number, unit %d, file %s
constexpr for_cond_t FOR_S_ENDFILERR    = 0xC0000021;  // ENDFILE error, unit %d, file %s
constexpr for_cond_t FOR_S_UNIALROPE    = 0xC0000022;  // unit already open, unit %d, file %s
constexpr for_cond_t FOR_S_SEGRECFOR    = 0xC0000023;  // segmented record format error, unit %d, file %s
constexpr for_cond_t FOR_S_ATTACCNON    = 0xC0000024;  // attempt to access non-existent record, unit %d, file %s
constexpr for_cond_t FOR_S_INCRECLEN    = 0xC0000025;  // inconsistent record length, unit %d, file %s
constexpr for_cond_t FOR_S_ERRDURWRI    = 0xC0000026;  // error during write, unit %d, file %s
constexpr for_cond_t FOR_S_ERRDURREA    = 0xC0000027;  // error during read, unit %d, file %s
constexpr for_cond_t FOR_S_RECIOOPE     = 0xC0000028;  // recursive I/O operation, unit %d, file %s
constexpr for_cond_t FOR_S_NOSUCDEV     = 0xC000002A;  // no such device, unit %d, file %s
constexpr for_cond_t FOR_S_FILNAMSPE    = 0xC000002B;  // a file name that cannot be used
constexpr for_cond_t FOR_S_INCRECTYP    = 0xC000002C;  // inconsistent record type, unit %d, file %s
constexpr for_cond_t FOR_S_KEYVALERR    = 0xC000002D;  // keyword value error in OPEN statement, unit %d, file %s
constexpr for_cond_t FOR_S_INCOPECLO    = 0xC000002E;  // inconsistent OPEN/CLOSE parameters, unit %d, file %s
constexpr for_cond_t FOR_S_WRIREAFIL    = 0xC000002F;  // write to READONLY file, unit %d, file %s
constexpr for_cond_t FOR_S_INVARGFOR    = 0xC0000030;  // invalid argument to FORTRAN Run-Time Library
constexpr for_cond_t FOR_S_INVKEYSPE    = 0xC0000031;  // a KEY= given wrongly
constexpr for_cond_t FOR_S_INCKEYCHG    = 0xC0000032;  // inconsistent key change or duplicate key, unit %d, file %s
constexpr for_cond_t FOR_S_INCFILORG    = 0xC0000033;  // inconsistent file organization, unit %d, file %s
constexpr for_cond_t FOR_S_SPERECLOC    = 0xC0000034;  // specified record locked, unit %d, file %s
constexpr for_cond_t FOR_S_NOCURREC     = 0xC0000035;  // no current record, unit %d, file %s
constexpr for_cond_t FOR_S_REWRTERR     = 0xC0000036;  // REWRITE error, unit %d, file %s
constexpr for_cond_t FOR_S_DELERR       = 0xC0000037;  // DELETE error, unit %d, file %s
constexpr for_cond_t FOR_S_UNLERR       = 0xC0000038;  // UNLOCK error, unit %d, file %s
constexpr for_cond_t FOR_S_FINERR       = 0xC0000039;  // FIND error, unit %d, file %s
constexpr for_cond_t FOR_S_LISIOSYN     = 0xC000003B;  // list-directed I/O syntax error, unit %d, file %s
constexpr for_cond_t FOR_S_INFFORLOO    = 0xC000003C;  // infinite format loop, unit %d, file %s
constexpr for_cond_t FOR_S_FORVARMIS    = 0xC000003D;  // format/variable-type mismatch, unit %d, file %s
constexpr for_cond_t FOR_S_SYNERRFOR    = 0xC000003E;  // syntax error in format, unit %d, file %s
constexpr for_cond_t FOR_S_INPCONERR    = 0xC0000040;  // input conversion error, unit %d, file %s
constexpr for_cond_t FOR_S_OUTSTAOVE    = 0xC0000042;  // output statement overflows record, unit %d, file %s
constexpr for_cond_t FOR_S_INPSTAREQ    = 0xC0000043;  // input statement requires too much data, unit %d, file %s
constexpr for_cond_t FOR_S_VFEVALERR    = 0xC0000044;  // variable format expression value error, unit %d, file %s
constexpr for_cond_t FOR_S_INTOVF       = 0xC0000046;  // integer overflow
constexpr for_cond_t FOR_S_INTDIV       = 0xC0000047;  // integer divide by zero
constexpr for_cond_t FOR_S_SUBRNG       = 0xC000004D;  // subscript out of range
constexpr for_cond_t FOR_S_WRONUMARG    = 0xC0000050;  // wrong number of arguments
constexpr for_cond_t FOR_S_INVARGMAT    = 0xC0000051;  // invalid argument to math library
constexpr for_cond_t FOR_S_UNDEXP       = 0xC0000052;  // undefined exponentiation
constexpr for_cond_t FOR_S_LOGZERNEG    = 0xC0000053;  // logarithm of zero or negative value
constexpr for_cond_t FOR_S_SQUROONEG    = 0xC0000054;  // square root of negative value
constexpr for_cond_t FOR_S_SIGLOSMAT    = 0xC0000057;  // significance lost in math library
constexpr for_cond_t FOR_S_FLOOVEMAT    = 0xC0000058;  // floating overflow in math library
constexpr for_cond_t FOR_S_ADJARRDIM    = 0xC000005D;  // adjustable array dimension error
constexpr for_cond_t FOR_S_INVMATKEY    = 0xC000005E;  // invalid key match specifier for key direction, unit %d, file %s
constexpr for_cond_t FOR_S_CANSTAFIL    = 0xC000006C;  // cannot stat file, unit %d, file %s
constexpr for_cond_t FOR_S_OPEREQSEE    = 0xC0000078;  // operation requires seek ability, unit %d, file %s
constexpr for_cond_t FOR_S_USEBRE       = 0xC0000082;  // user breakpoint (SIGTRAP)
constexpr for_cond_t FOR_S_KERBRE       = 0xC0000083;  // kernel breakpoint (SIGTRAP)
constexpr for_cond_t FOR_S_TAKBRADEL    = 0xC0000085;  // taken branch delay emulation (SIGTRAP)
constexpr for_cond_t FOR_S_NOTTAKBRA    = 0xC0000086;  // not taken branch delay emulation (SIGTRAP)
constexpr for_cond_t FOR_S_USESINSTE    = 0xC0000087;  // user single step (SIGTRAP)
constexpr for_cond_t FOR_S_OVFCHK       = 0xC0000088;  // overflow check (SIGTRAP)
constexpr for_cond_t FOR_S_DIVZERCHK    = 0xC0000089;  // divide by zero check (SIGTRAP)
constexpr for_cond_t FOR_S_ARRINDTRP    = 0xC000008A;  // array index out of bounds (SIGTRAP)
constexpr for_cond_t FOR_S_ARRINDNUMTRP = 0xC000008B;  // array index out of bounds for index %d (SIGTRAP)
constexpr for_cond_t FOR_S_FLTINE       = 0xC000008C;  // floating inexact
constexpr for_cond_t FOR_S_DECOVF       = 0xC000008D;  // decimal overflow
constexpr for_cond_t FOR_S_DECDIV       = 0xC000008E;  // decimal divide by zero
constexpr for_cond_t FOR_S_DECINV       = 0xC000008F;  // decimal invalid
constexpr for_cond_t FOR_S_ROPRAND      = 0xC0000090;  // reserved operand
constexpr for_cond_t FOR_S_ASSERTERR    = 0xC0000091;  // assertion error
constexpr for_cond_t FOR_S_NULPOIERR    = 0xC0000092;  // null pointer error
constexpr for_cond_t FOR_S_STKOVF       = 0xC0000093;  // stack overflow
constexpr for_cond_t FOR_S_STRLENERR    = 0xC0000094;  // string length error
constexpr for_cond_t FOR_S_SUBSTRERR    = 0xC0000095;  // substring error
constexpr for_cond_t FOR_S_RANGEERR     = 0xC0000096;  // range error
constexpr for_cond_t FOR_S_ALRALLOC     = 0xC0000097;  // allocatable array is already allocated
constexpr for_cond_t FOR_S_UNRCONGLO    = 0xC0000098;  // unresolved contention for Varnel Fortran RTL global resource
constexpr for_cond_t FOR_S_NOTALLOC     = 0xC0000099;  // allocatable array or pointer is not allocated
constexpr for_cond_t FOR_S_ARRINDOUT    = 0xC000009A;  // array index out of bounds
constexpr for_cond_t FOR_S_ARRINDNUM    = 0xC000009B;  // array index out of bounds for index %d
constexpr for_cond_t FOR_S_GENTRAP      = 0xC000009C;  // GENTRAP code = 0x%lx (%ld)
constexpr for_cond_t FOR_S_PGMACCVIO    = 0xC000009D;  // Program Exception - access violation
constexpr for_cond_t FOR_S_PGMDATMIS    = 0xC000009E;  // Program Exception - datatype misalignment
constexpr for_cond_t FOR_S_PGMBPT       = 0xC000009F;  // Program Exception - breakpoint
constexpr for_cond_t FOR_S_PGMSS        = 0xC00000A0;  // Program Exception - single step
constexpr for_cond_t FOR_S_PGMBOUNDS    = 0xC00000A1;  // Program Exception - array bounds exceeded
constexpr for_cond_t FOR_S_PGMDENORM    = 0xC00000A2;  // Program Exception - denormal floating-point operand
constexpr for_cond_t FOR_S_PGMSTKCHK    = 0xC00000A3;  // Program Exception - floating stack check
constexpr for_cond_t FOR_S_PGMINTDIV    = 0xC00000A4;  // Program Exception - integer divide by zero
constexpr for_cond_t FOR_S_PGMINTOVF    = 0xC00000A5;  // Program Exception - integer overflow
constexpr for_cond_t FOR_S_PGMPRIVINST  = 0xC00000A6;  // Program Exception - privileged instruction
constexpr for_cond_t FOR_S_PGMINPAGERR  = 0xC00000A7;  // Program Exception - in page error
constexpr for_cond_t FOR_S_PGMILLINST   = 0xC00000A8;  // Program Exception - illegal instruction
constexpr for_cond_t FOR_S_PGMNOCONT    = 0xC00000A9;  // Program Exception - noncontinuable exception
constexpr for_cond_t FOR_S_PGMSTKOVF    = 0xC00000AA;  // Program Exception - stack overflow
constexpr for_cond_t FOR_S_PGMINVDISP   = 0xC00000AB;  // Program Exception - invalid disposition
constexpr for_cond_t FOR_S_PGMEXCCOD    = 0xC00000AC;  // Program Exception - exception code = 0x%lx (%ld)
constexpr for_cond_t FOR_S_PENFDIFLA    = 0xC00000C9;  // Intel Pentium fdiv flaw detected, please update the processor
constexpr for_cond_t FOR_S_UNFIOFMT     = 0xC0000100;  // unformatted I/O to unit open for formatted transfers, unit %d, file %s
constexpr for_cond_t FOR_S_FMTIOUNF     = 0xC0000101;  // formatted I/O to unit open for unformatted transfers, unit %d, file %s
constexpr for_cond_t FOR_S_DIRIOKEY     = 0xC0000102;  // direct-access I/O to unit open for keyed access, unit %d, file %s
constexpr for_cond_t FOR_S_SEQIODIR     = 0xC0000103;  // sequential-access I/O to unit open for direct access, unit %d, file %s
constexpr for_cond_t FOR_S_KEYIODIR     = 0xC0000104;  // keyed-access I/O to unit open for direct access, unit %d, file %s
constexpr for_cond_t FOR_S_IONONFOR     = 0xC0000105;  // I/O to non-FORTRAN unit
constexpr for_cond_t FOR_S_INVTEXREC    = 0xC0000106;  // invalid text is %s in record number %d
constexpr for_cond_t FOR_S_INVTEX       = 0xC0000107;  // invalid text is %s
constexpr for_cond_t FOR_S_OPEREQDIS    = 0xC0000108;  // operation requires file to be on disk or tape, unit %d, file %s
constexpr for_cond_t FOR_S_OPEREQSEQ    = 0xC0000109;  // operation requires sequential file organization and access, unit %d, file %s
constexpr for_cond_t FOR_S_ENDRECDUR    = 0xC000010C;  // end of record during read, unit %d, file %s
constexpr for_cond_t FOR_S_FMTIOCON     = 0xC0000227;  // formatted I/O not consistent with OPEN options
constexpr for_cond_t FOR_S_LISIOCON     = 0xC0000228;  // list-directed I/O not consistent with OPEN options
constexpr for_cond_t FOR_S_TERIOCON     = 0xC0000229;  // terminal I/O not consistent with OPEN options
constexpr for_cond_t FOR_S_DIRIOCON     = 0xC000022A;  // direct I/O not consistent with OPEN options
constexpr for_cond_t FOR_S_UNFIOCON     = 0xC000022B;  // unformatted I/O not consistent with OPEN options
constexpr for_cond_t FOR_S_AEDIEXP      = 0xC000022C;  // A edit descriptor expected for CHARACTER
constexpr for_cond_t FOR_S_EFDGEXP      = 0xC000022D;  // E, F, D or G edit descriptor expected for REAL
constexpr for_cond_t FOR_S_IEDIEXP      = 0xC000022E;  // I edit descriptor expected for INTEGER
constexpr for_cond_t FOR_S_LEDIEXP      = 0xC000022F;  // L edit descriptor expected for LOGICAL
constexpr for_cond_t FOR_S_FILALROPE    = 0xC0000230;  // file already open : parameter mismatch
constexpr for_cond_t FOR_S_NMLIOCON     = 0xC0000231;  // namelist I/O not consistent with OPEN options
constexpr for_cond_t FOR_S_IOFNONWIN    = 0xC0000232;  // IOFOCUS illegal with non-window unit
constexpr for_cond_t FOR_S_IOFNOTES     = 0xC0000233;  // IOFOCUS illegal without Tessera
constexpr for_cond_t FOR_S_TITNONWIN    = 0xC0000234;  // TITLE illegal with non-window unit
constexpr for_cond_t FOR_S_TITNOTES     = 0xC0000235;  // TITLE illegal without Tessera
constexpr for_cond_t FOR_S_KEEPSCR      = 0xC0000236;  // KEEP illegal for scratch file
constexpr for_cond_t FOR_S_SCRNAMED     = 0xC0000237;  // SCRATCH illegal for named file
constexpr for_cond_t FOR_S_MULRADSPE    = 0xC0000238;  // multiple radix specifiers
constexpr for_cond_t FOR_S_ILLRADSPE    = 0xC0000239;  // illegal radix specifier
constexpr for_cond_t FOR_S_ILLSTAVAL    = 0xC000023A;  // illegal STATUS value
constexpr for_cond_t FOR_S_ILLMODVAL    = 0xC000023B;  // illegal MODE value
constexpr for_cond_t FOR_S_ILLACCVAL    = 0xC000023C;  // illegal ACCESS value
constexpr for_cond_t FOR_S_ILLBLAVAL    = 0xC000023D;  // illegal BLANK value
constexpr for_cond_t FOR_S_ILLFORVAL    = 0xC000023E;  // illegal FORM value
constexpr for_cond_t FOR_S_ILLSHAVAL    = 0xC000023F;  // illegal SHARE value
constexpr for_cond_t FOR_S_ILLLOCVAL    = 0xC0000240;  // illegal LOCKMODE value
constexpr for_cond_t FOR_S_ILLRECNUM    = 0xC0000241;  // illegal record number
constexpr for_cond_t FOR_S_NOUNISTA     = 0xC0000242;  // no unit number associated with *
constexpr for_cond_t FOR_S_ILLRECVAL    = 0xC0000243;  // illegal RECORDS value
constexpr for_cond_t FOR_S_ILLUNINUM    = 0xC0000244;  // illegal unit number
constexpr for_cond_t FOR_S_ILLRECLVAL   = 0xC0000245;  // illegal RECL value
constexpr for_cond_t FOR_S_ARRALRALL    = 0xC0000246;  // array already allocated
constexpr for_cond_t FOR_S_ARRSIZNEG    = 0xC0000247;  // array size zero or negative
constexpr for_cond_t FOR_S_NONHUGE      = 0xC0000248;  // non-HUGE array exceeds 64K
constexpr for_cond_t FOR_S_ARRNOTALL    = 0xC0000249;  // array not allocated
constexpr for_cond_t FOR_S_BACTERDEV    = 0xC000024A;  // BACKSPACE illegal on terminal device
constexpr for_cond_t FOR_S_EOFTERDEV    = 0xC000024B;  // EOF illegal on terminal device
constexpr for_cond_t FOR_S_ENDTERDEV    = 0xC000024C;  // ENDFILE illegal on terminal device
constexpr for_cond_t FOR_S_REWTERDEV    = 0xC000024D;  // REWIND illegal on terminal device
constexpr for_cond_t FOR_S_DELREAONL    = 0xC000024E;  // DELETE illegal for read-only file
constexpr for_cond_t FOR_S_EXTIOBEY     = 0xC000024F;  // external I/O illegal beyond end of file
constexpr for_cond_t FOR_S_TRUERRCLO    = 0xC0000250;  // truncation error : file closed
constexpr for_cond_t FOR_S_TERBUFOVF    = 0xC0000251;  // terminal buffer overflow
constexpr for_cond_t FOR_S_COMDELDIS    = 0xC0000252;  // comma delimiter disabled after left repositioning
constexpr for_cond_t FOR_S_LOCSEQFIL    = 0xC0000253;  // LOCKING illegal on sequential file
constexpr for_cond_t FOR_S_FILALRLOC    = 0xC0000254;  // file already locked or unlocked
constexpr for_cond_t FOR_S_FILDEADLO    = 0xC0000255;  // file deadlocked
constexpr for_cond_t FOR_S_SHANOTINS    = 0xC0000256;  // SHARE not installed
constexpr for_cond_t FOR_S_FILCONDIF    = 0xC0000257;  // file already connected to a different unit
constexpr for_cond_t FOR_S_ACCNOTALL    = 0xC0000258;  // access not allowed
constexpr for_cond_t FOR_S_FILALREXI    = 0xC0000259;  // file already exists
constexpr for_cond_t FOR_S_FILNOTFND    = 0xC000025A;  // file not found
constexpr for_cond_t FOR_S_TOOMANFIL    = 0xC000025B;  // too many open files
constexpr for_cond_t FOR_S_TOOMANUNI    = 0xC000025C;  // too many units connected
constexpr for_cond_t FOR_S_ILLSTRUNF    = 0xC000025D;  // illegal structure for unformatted file
constexpr for_cond_t FOR_S_UNKUNINUM    = 0xC000025E;  // unknown unit number
constexpr for_cond_t FOR_S_FILREALOC    = 0xC000025F;  // file read-only or locked against writing
constexpr for_cond_t FOR_S_NOSPALEF     = 0xC0000260;  // no space left on device
constexpr for_cond_t FOR_S_TOOMANTHR    = 0xC0000261;  // too many threads
constexpr for_cond_t FOR_S_INVARG       = 0xC0000262;  // invalid argument
constexpr for_cond_t FOR_S_BACWRIONL    = 0xC0000263;  // BACKSPACE illegal for SEQUENTIAL WRITE-only files
constexpr for_cond_t FOR_S_FILNOTREA    = 0xC0000264;  // file not open for reading or file locked
constexpr for_cond_t FOR_S_EOFENC       = 0xC0000265;  // end of file encountered
constexpr for_cond_t FOR_S_POSINTREP    = 0xC0000266;  // positive integer expected in repeat field
constexpr for_cond_t FOR_S_MULREPFIE    = 0xC0000267;  // multiple repeat field
constexpr for_cond_t FOR_S_INVNUMINP    = 0xC0000268;  // invalid number in input
constexpr for_cond_t FOR_S_INVSTRINP    = 0xC0000269;  // invalid string in input
constexpr for_cond_t FOR_S_COMMISCOM    = 0xC000026A;  // comma missing in COMPLEX input
constexpr for_cond_t FOR_S_TORFEXP      = 0xC000026B;  // T or F expected in LOGICAL read
constexpr for_cond_t FOR_S_TOOMANBYT    = 0xC000026C;  // too many bytes read from unformatted record
constexpr for_cond_t FOR_S_HAPOSINP     = 0xC000026D;  // H or apostrophe edit descriptor illegal on input
constexpr for_cond_t FOR_S_ILLCHAHEX    = 0xC000026E;  // illegal character in hexadecimal input
constexpr for_cond_t FOR_S_VARNAMNOT    = 0xC000026F;  // variable name not found
constexpr for_cond_t FOR_S_INVNMLFOR    = 0xC0000270;  // invalid NAMELIST input format
constexpr for_cond_t FOR_S_WRONUMDIM    = 0xC0000271;  // wrong number of array dimensions
constexpr for_cond_t FOR_S_ARRSUBEXC    = 0xC0000272;  // array subscript exceeds allocated area
constexpr for_cond_t FOR_S_INVSUBNML    = 0xC0000273;  // invalid subrange in NAMELIST input
constexpr for_cond_t FOR_S_SUBNONCHA    = 0xC0000274;  // substring range specified on non-CHARACTER item
constexpr for_cond_t FOR_S_INTFILOVF    = 0xC0000275;  // internal file overflow
constexpr for_cond_t FOR_S_DIRRECOVF    = 0xC0000276;  // direct record overflow
constexpr for_cond_t FOR_S_NUMFIEBIG    = 0xC0000277;  // numeric field bigger than record size
constexpr for_cond_t FOR_S_HEASPALIM    = 0xC0000278;  // heap space limit exceeded
constexpr for_cond_t FOR_S_SCRNAMLIM    = 0xC0000279;  // scratch file name limit exceeded
constexpr for_cond_t FOR_S_DFIESEDI     = 0xC000027A;  // D field exceeds W field in ES edit descriptor
constexpr for_cond_t FOR_S_DFIEENEDI    = 0xC000027B;  // D field exceeds W field in EN edit descriptor
constexpr for_cond_t FOR_S_EXPZERFMT    = 0xC000027C;  // Exponent of 0 not allowed in format
constexpr for_cond_t FOR_S_INTEXPFMT    = 0xC000027D;  // integer expected in format
constexpr for_cond_t FOR_S_LEFPAREXP    = 0xC000027E;  // initial left parenthesis expected in format
constexpr for_cond_t FOR_S_POSINTFMT    = 0xC000027F;  // positive integer expected in format
constexpr for_cond_t FOR_S_REPNONREP    = 0xC0000280;  // repeat count on nonrepeatable descriptor
constexpr for_cond_t FOR_S_INTEXPHXP    = 0xC0000281;  // integer expected preceding H, X, or P edit descriptor
constexpr for_cond_t FOR_S_NZEXPB       = 0xC0000282;  // N or Z expected after B in format
constexpr for_cond_t FOR_S_FMTNESLIM    = 0xC0000283;  // format nesting limit exceeded
constexpr for_cond_t FOR_S_DOTEXPFMT    = 0xC0000284;  // '.' expected in format
constexpr for_cond_t FOR_S_UNEENDFMT    = 0xC0000285;  // unexpected end of format
constexpr for_cond_t FOR_S_UNECHAFMT    = 0xC0000286;  // unexpected character in format
constexpr for_cond_t FOR_S_MFIEWFIE     = 0xC0000287;  // M field exceeds W field in I edit descriptor
constexpr for_cond_t FOR_S_INTRANFMT    = 0xC0000288;  // integer out of range in format
constexpr for_cond_t FOR_S_FMTNOTASS    = 0xC0000289;  // format not set by ASSIGN
constexpr for_cond_t FOR_S_SEPEXPFMT    = 0xC000028A;  // separator expected in format
constexpr for_cond_t FOR_S_NONSTDEDI    = 0xC000028B;  // %c or $ : nonstandard edit descriptor in format
constexpr for_cond_t FOR_S_ZNONSTD      = 0xC000028C;  // Z : nonstandard edit descriptor in format
constexpr for_cond_t FOR_S_DOSGRAPH     = 0xC000028D;  // DOS graphics not supported under Windows NT
constexpr for_cond_t FOR_S_GRAPHERR     = 0xC000028E;  // Graphics error
constexpr for_cond_t FOR_S_TESILLCON    = 0xC000028F;  // Using Tessera is illegal in console application
constexpr for_cond_t FOR_S_ILLADVVAL    = 0xC0000290;  // Illegal 'ADVANCE' value
constexpr for_cond_t FOR_S_OUTOFMEM     = 0xC00002A0;  // Out of memory
constexpr for_cond_t FOR_S_CPXZERZER    = 0xC00002A6;  // Complex zero raised to power zero
constexpr for_cond_t FOR_S_CPXZERNEG    = 0xC00002A7;  // Complex zero raised to negative power
constexpr for_cond_t FOR_S_SUMDIMRNK    = 0xC00002B6;  // Out of range: DIM argument to SUM has value %d with ARRAY of rank %d
constexpr for_cond_t FOR_S_REAZERZER    = 0xC00002B7;  // Real zero raised to zeroth power
constexpr for_cond_t FOR_S_REAZERNEG    = 0xC00002B8;  // Real zero raised to negative power
constexpr for_cond_t FOR_S_FLUSHLUNIT   = 0xC00002C2;  // FLUSH: Value of LUNIT (%d) is out of range
constexpr for_cond_t FOR_S_FLUSHNOTCON  = 0xC00002C3;  // FLUSH: Unit %d is not connected
constexpr for_cond_t FOR_S_INTZERNEG    = 0xC00002C6;  // Integer zero raised to a negative power
constexpr for_cond_t FOR_S_INTZERZER    = 0xC00002C7;  // Integer zero raised to zeroth power
constexpr for_cond_t FOR_S_ARRTMPMEM    = 0xC00002CE;  // Cannot allocate array temporary - out of memory
constexpr for_cond_t FOR_S_MODINTZER    = 0xC00002DD;  // P argument to MOD is integer zero
constexpr for_cond_t FOR_S_NEAZERS      = 0xC00002E1;  // Argument S to NEAREST is zero
constexpr for_cond_t FOR_S_RECIOREF     = 0xC00002E5;  // Recursive i/o reference
constexpr for_cond_t FOR_S_SHAMISDIM    = 0xC00002EB;  // Shape mismatch: Dimension %d extents are %d and %d
constexpr for_cond_t FOR_S_ILLPOSVAL    = 0xC00002EC;  // Illegal POSITION value
constexpr for_cond_t FOR_S_ILLACTVAL    = 0xC00002ED;  // Illegal ACTION value
constexpr for_cond_t FOR_S_DELUNFFIL    = 0xC00002EE;  // DELIM= specifier not allowed for an UNFORMATTED file
constexpr for_cond_t FOR_S_ILLDELVAL    = 0xC00002EF;  // Illegal DELIM value
constexpr for_cond_t FOR_S_PADUNFFIL    = 0xC00002F0;  // PAD= specifier not allowed for an UNFORMATTED file
constexpr for_cond_t FOR_S_ILLPADVAL    = 0xC00002F1;  // illegal PAD value
constexpr for_cond_t FOR_S_ILLCARVAL    = 0xC00002F2;  // illegal CARRIAGECONTROL value
constexpr for_cond_t FOR_S_SIZADVNO     = 0xC00002F3;  // SIZE specifier only allowed with ADVANCE=NO
constexpr for_cond_t FOR_S_ILLCHABIN    = 0xC00002F4;  // illegal character in binary input
constexpr for_cond_t FOR_S_ILLCHAOCT    = 0xC00002F5;  // illegal character in octal input
constexpr for_cond_t FOR_S_EORENC       = 0xC00002F6;  // End of record encountered
constexpr for_cond_t FOR_S_ILLSUBNML    = 0xC00002F7;  // Illegal subcript in namelist input record
