// The message catalog of the run-time library: 368 rows of condition code
// and text template, searched by exact match on the whole code. The rows
// stay in ascending order of the code and the block of severe codes from
// 0xC000021C on stays contiguous, because __FF_error picks its rows by
// position.
#include "for_catalog.h"

#include "diags/for_msg_inserts.h"

// The catalog's identification line (row 4, never raised).
#define FOR_MSG_IDENT_TEXT "zozidor Fortran run-time library, version 1.0"

// Maps condition codes to message templates through one constant table, whose layout is proved
// while compiling. The constexpr predicates below walk the table and feed the static_asserts, so
// an edit that breaks a rule stops the build instead of showing up in a report. At run time
// for__msg_lookup scans the same rows and hands out a row's template with its conversions still
// unfilled. Too many initializers for FOR_MSG_ROW_COUNT do not compile; too few leave zeroed rows,
// which codes_ascending rejects because code 0 follows a larger one. The row numbers at the line
// ends are plain comments that no check reads.
constexpr for_msg_row for__msg_catalog[FOR_MSG_ROW_COUNT] = {
    {0x00000000, "operation completed successfully\r\n"},  // 0
    {0x40000003, "ignored requested disposition\r\n"},  // 1
    {0x40000004, "ignored requested disposition, file not deleted\r\n"},  // 2
    {0x40000005, "requested disposition modified, file not deleted, unit %d, file %s\r\n"},  // 3
    {0x40000006, FOR_MSG_IDENT_TEXT "\r\n"},  // 4
    {0x4000000B, "unit not connected\r\n"},  // 5
    {0x4000003A, "format syntax error at or near %.*s\r\n"},  // 6
    {0x4000005F, "floating point conversion failed\r\n"},  // 7
    {0x4000010B, "floating point conversion failed\r\n"},  // 8
    {0x40000129, "%d floating invalid traps\r\n"},  // 9
    {0x4000012A, "%d floating overflow traps\r\n"},  // 10
    {0x4000012B, "%d floating divide-by-zero traps\r\n"},  // 11
    {0x4000012C, "%d floating underflow traps\r\n"},  // 12
    {0x8000003F, "output conversion error, unit %d, file %s\r\n"},  // 13
    {0x80000041, "floating invalid\r\n"},  // 14
    {0x80000045, "process interrupted (SIGINT)\r\n"},  // 15
    {0x80000048, "floating overflow\r\n"},  // 16
    {0x80000049, "floating divide by zero\r\n"},  // 17
    {0x8000004A, "floating underflow\r\n"},  // 18
    {0x8000004B, "floating point exception\r\n"},  // 19
    {0x8000004C, "IOT trap signal\r\n"},  // 20
    {0x8000004E, "process killed (SIGTERM)\r\n"},  // 21
    {0x8000004F, "process quit (SIGQUIT)\r\n"},  // 22
    {0x80000059, "floating underflow in math library\r\n"},  // 23
    {0x800000C8, "program aborting due to %s event\r\n"},  // 24
    {0x8000010A, "FORTRAN abort routine called\r\n"},  // 25
    {0xC0000001, "not a FORTRAN specific error\r\n"},  // 26
    {0xC0000002, "not implemented\r\n"},  // 27
    {0xC0000008, "internal consistency check failure, file %s, line %d\r\n"},  // 28
    {0xC0000009, "permission to access file denied, unit %d, file %s\r\n"},  // 29
    {0xC000000A, "cannot overwrite existing file, unit %d, file %s\r\n"},  // 30
    {0xC0000011, "syntax error in NAMELIST input, unit %d, file %s\r\n"},  // 31
    {0xC0000012, "too many values for NAMELIST variable, unit %d, file %s\r\n"},  // 32
    {0xC0000013, "invalid reference to variable in NAMELIST input, unit %d, file %s\r\n"},  // 33
    {0xC0000014, "REWIND error, unit %d, file %s\r\n"},  // 34
    {0xC0000015, "duplicate file specifications, unit %d, file %s\r\n"},  // 35
    {0xC0000016, "input record too long, unit %d, file %s\r\n"},  // 36
    {0xC0000017, "BACKSPACE error, unit %d, file %s\r\n"},  // 37
    {0xC0000018, "end-of-file during read, unit %d, file %s\r\n"},  // 38
    {0xC0000019, "record number outside range, unit %d, file %s\r\n"},  // 39
    {0xC000001A, "OPEN or DEFINE FILE required\r\n"},  // 40
    {0xC000001B, "too many records in I/O statement, unit %d, file %s\r\n"},  // 41
    {0xC000001C, "CLOSE error, unit %d, file %s\r\n"},  // 42
    {0xC000001D, "file not found, unit %d, file %s\r\n"},  // 43
    {0xC000001E, "open failure, unit %d, file %s\r\n"},  // 44
    {0xC000001F, "mixed file access modes, unit %d, file %s\r\n"},  // 45
    {0xC0000020, "invalid logical unit number, unit %d, file %s\r\n"},  // 46
    {0xC0000021, "ENDFILE error, unit %d, file %s\r\n"},  // 47
    {0xC0000022, "unit already open, unit %d, file %s\r\n"},  // 48
    {0xC0000023, "segmented record format error, unit %d, file %s\r\n"},  // 49
    {0xC0000024, "attempt to access non-existent record, unit %d, file %s\r\n"},  // 50
    {0xC0000025, "inconsistent record length, unit %d, file %s\r\n"},  // 51
    {0xC0000026, "error during write, unit %d, file %s\r\n"},  // 52
    {0xC0000027, "error during read, unit %d, file %s\r\n"},  // 53
    {0xC0000028, "recursive I/O operation, unit %d, file %s\r\n"},  // 54
    {0xC0000029, "insufficient virtual memory\r\n"},  // 55
    {0xC000002A, "no such device, unit %d, file %s\r\n"},  // 56
    {0xC000002B, "file name specification error, unit %d, file %s\r\n"},  // 57
    {0xC000002C, "inconsistent record type, unit %d, file %s\r\n"},  // 58
    {0xC000002D, "keyword value error in OPEN statement, unit %d, file %s\r\n"},  // 59
    {0xC000002E, "inconsistent OPEN/CLOSE parameters, unit %d, file %s\r\n"},  // 60
    {0xC000002F, "write to READONLY file, unit %d, file %s\r\n"},  // 61
    {0xC0000030, "invalid argument to FORTRAN Run-Time Library\r\n"},  // 62
    {0xC0000031, "invalid key specification, unit %d, file %s\r\n"},  // 63
    {0xC0000032, "inconsistent key change or duplicate key, unit %d, file %s\r\n"},  // 64
    {0xC0000033, "inconsistent file organization, unit %d, file %s\r\n"},  // 65
    {0xC0000034, "specified record locked, unit %d, file %s\r\n"},  // 66
    {0xC0000035, "no current record, unit %d, file %s\r\n"},  // 67
    {0xC0000036, "REWRITE error, unit %d, file %s\r\n"},  // 68
    {0xC0000037, "DELETE error, unit %d, file %s\r\n"},  // 69
    {0xC0000038, "UNLOCK error, unit %d, file %s\r\n"},  // 70
    {0xC0000039, "FIND error, unit %d, file %s\r\n"},  // 71
    {0xC000003B, "list-directed I/O syntax error, unit %d, file %s\r\n"},  // 72
    {0xC000003C, "infinite format loop, unit %d, file %s\r\n"},  // 73
    {0xC000003D, "format/variable-type mismatch, unit %d, file %s\r\n"},  // 74
    {0xC000003E, "syntax error in format, unit %d, file %s\r\n"},  // 75
    {0xC0000040, "input conversion error, unit %d, file %s\r\n"},  // 76
    {0xC0000042, "output statement overflows record, unit %d, file %s\r\n"},  // 77
    {0xC0000043, "input statement requires too much data, unit %d, file %s\r\n"},  // 78
    {0xC0000044, "variable format expression value error, unit %d, file %s\r\n"},  // 79
    {0xC0000046, "integer overflow\r\n"},  // 80
    {0xC0000047, "integer divide by zero\r\n"},  // 81
    {0xC000004D, "subscript out of range\r\n"},  // 82
    {0xC0000050, "wrong number of arguments\r\n"},  // 83
    {0xC0000051, "invalid argument to math library\r\n"},  // 84
    {0xC0000052, "undefined exponentiation\r\n"},  // 85
    {0xC0000053, "logarithm of zero or negative value\r\n"},  // 86
    {0xC0000054, "square root of negative value\r\n"},  // 87
    {0xC0000057, "significance lost in math library\r\n"},  // 88
    {0xC0000058, "floating overflow in math library\r\n"},  // 89
    {0xC000005D, "adjustable array dimension error\r\n"},  // 90
    {0xC000005E, "invalid key match specifier for key direction, unit %d, file %s\r\n"},  // 91
    {0xC000006C, "cannot stat file, unit %d, file %s\r\n"},  // 92
    {0xC0000078, "operation requires seek ability, unit %d, file %s\r\n"},  // 93
    {0xC0000082, "user breakpoint (SIGTRAP)\r\n"},  // 94
    {0xC0000083, "kernel breakpoint (SIGTRAP)\r\n"},  // 95
    {0xC0000085, "taken branch delay emulation (SIGTRAP)\r\n"},  // 96
    {0xC0000086, "not taken branch delay emulation (SIGTRAP)\r\n"},  // 97
    {0xC0000087, "user single step (SIGTRAP)\r\n"},  // 98
    {0xC0000088, "overflow check (SIGTRAP)\r\n"},  // 99
    {0xC0000089, "divide by zero check (SIGTRAP)\r\n"},  // 100
    {0xC000008A, "array index out of bounds (SIGTRAP)\r\n"},  // 101
    {0xC000008B, "array index out of bounds for index %d (SIGTRAP)\r\n"},  // 102
    {0xC000008C, "floating inexact\r\n"},  // 103
    {0xC000008D, "decimal overflow\r\n"},  // 104
    {0xC000008E, "decimal divide by zero\r\n"},  // 105
    {0xC000008F, "decimal invalid\r\n"},  // 106
    {0xC0000090, "reserved operand\r\n"},  // 107
    {0xC0000091, "assertion error\r\n"},  // 108
    {0xC0000092, "null pointer error\r\n"},  // 109
    {0xC0000093, "stack overflow\r\n"},  // 110
    {0xC0000094, "string length error\r\n"},  // 111
    {0xC0000095, "substring error\r\n"},  // 112
    {0xC0000096, "range error\r\n"},  // 113
    {0xC0000097, "allocatable array is already allocated\r\n"},  // 114
    {0xC0000098, "unresolved contention for Varnel Fortran RTL global resource\r\n"},  // 115
    {0xC0000099, "allocatable array or pointer is not allocated\r\n"},  // 116
    {0xC000009A, "array index out of bounds\r\n"},  // 117
    {0xC000009B, "array index out of bounds for index %d\r\n"},  // 118
    {0xC000009C, "GENTRAP code = 0x%lx (%ld)\r\n"},  // 119
    {0xC000009D, "Program Exception - access violation\r\n"},  // 120
    {0xC000009E, "Program Exception - datatype misalignment\r\n"},  // 121
    {0xC000009F, "Program Exception - breakpoint\r\n"},  // 122
    {0xC00000A0, "Program Exception - single step\r\n"},  // 123
    {0xC00000A1, "Program Exception - array bounds exceeded\r\n"},  // 124
    {0xC00000A2, "Program Exception - denormal floating-point operand\r\n"},  // 125
    {0xC00000A3, "Program Exception - floating stack check\r\n"},  // 126
    {0xC00000A4, "Program Exception - integer divide by zero\r\n"},  // 127
    {0xC00000A5, "Program Exception - integer overflow\r\n"},  // 128
    {0xC00000A6, "Program Exception - privileged instruction\r\n"},  // 129
    {0xC00000A7, "Program Exception - in page error\r\n"},  // 130
    {0xC00000A8, "Program Exception - illegal instruction\r\n"},  // 131
    {0xC00000A9, "Program Exception - noncontinuable exception\r\n"},  // 132
    {0xC00000AA, "Program Exception - stack overflow\r\n"},  // 133
    {0xC00000AB, "Program Exception - invalid disposition\r\n"},  // 134
    {0xC00000AC, "Program Exception - exception code = 0x%lx (%ld)\r\n"},  // 135
    {0xC00000C9, "Intel Pentium fdiv flaw detected, please update the processor\r\n"},  // 136
    {0xC0000100, "unformatted I/O to unit open for formatted transfers, unit %d, file %s\r\n"},  // 137
    {0xC0000101, "formatted I/O to unit open for unformatted transfers, unit %d, file %s\r\n"},  // 138
    {0xC0000102, "direct-access I/O to unit open for keyed access, unit %d, file %s\r\n"},  // 139
    {0xC0000103, "sequential-access I/O to unit open for direct access, unit %d, file %s\r\n"},  // 140
    {0xC0000104, "keyed-access I/O to unit open for direct access, unit %d, file %s\r\n"},  // 141
    {0xC0000105, "I/O to non-FORTRAN unit\r\n"},  // 142
    {0xC0000106, "invalid text is %s in record number %d\r\n"},  // 143
    {0xC0000107, "invalid text is %s\r\n"},  // 144
    {0xC0000108, "operation requires file to be on disk or tape, unit %d, file %s\r\n"},  // 145
    {0xC0000109, "operation requires sequential file organization and access, unit %d, file %s\r\n"},  // 146
    {0xC000010C, "end of record during read, unit %d, file %s\r\n"},  // 147
    {0xC000021C, "array or substring subscript expression out of range\r\n"},  // 148
    {0xC000021D, "CHARACTER substring expression out of range\r\n"},  // 149
    {0xC000021E, "label not found in assigned GOTO list\r\n"},  // 150
    {0xC000021F, "INTEGER arithmetic overflow\r\n"},  // 151
    {0xC0000220, "INTEGER overflow on input\r\n"},  // 152
    {0xC0000221, "invalid INTEGER\r\n"},  // 153
    {0xC0000222, "REAL indefinite (uninitialized or previous error)\r\n"},  // 154
    {0xC0000223, "invalid REAL\r\n"},  // 155
    {0xC0000224, "REAL math overflow\r\n"},  // 156
    {0xC0000225, "No matching CASE found for SELECT CASE\r\n"},  // 157
    {0xC0000226, "INTEGER assignment overflow\r\n"},  // 158
    {0xC0000227, "formatted I/O not consistent with OPEN options\r\n"},  // 159
    {0xC0000228, "list-directed I/O not consistent with OPEN options\r\n"},  // 160
    {0xC0000229, "terminal I/O not consistent with OPEN options\r\n"},  // 161
    {0xC000022A, "direct I/O not consistent with OPEN options\r\n"},  // 162
    {0xC000022B, "unformatted I/O not consistent with OPEN options\r\n"},  // 163
    {0xC000022C, "A edit descriptor expected for CHARACTER\r\n"},  // 164
    {0xC000022D, "E, F, D or G edit descriptor expected for REAL\r\n"},  // 165
    {0xC000022E, "I edit descriptor expected for INTEGER\r\n"},  // 166
    {0xC000022F, "L edit descriptor expected for LOGICAL\r\n"},  // 167
    {0xC0000230, "file already open : parameter mismatch\r\n"},  // 168
    {0xC0000231, "namelist I/O not consistent with OPEN options\r\n"},  // 169
    {0xC0000232, "IOFOCUS illegal with non-window unit\r\n"},  // 170
    {0xC0000233, "IOFOCUS illegal without Tessera\r\n"},  // 171
    {0xC0000234, "TITLE illegal with non-window unit\r\n"},  // 172
    {0xC0000235, "TITLE illegal without Tessera\r\n"},  // 173
    {0xC0000236, "KEEP illegal for scratch file\r\n"},  // 174
    {0xC0000237, "SCRATCH illegal for named file\r\n"},  // 175
    {0xC0000238, "multiple radix specifiers\r\n"},  // 176
    {0xC0000239, "illegal radix specifier\r\n"},  // 177
    {0xC000023A, "illegal STATUS value\r\n"},  // 178
    {0xC000023B, "illegal MODE value\r\n"},  // 179
    {0xC000023C, "illegal ACCESS value\r\n"},  // 180
    {0xC000023D, "illegal BLANK value\r\n"},  // 181
    {0xC000023E, "illegal FORM value\r\n"},  // 182
    {0xC000023F, "illegal SHARE value\r\n"},  // 183
    {0xC0000240, "illegal LOCKMODE value\r\n"},  // 184
    {0xC0000241, "illegal record number\r\n"},  // 185
    {0xC0000242, "no unit number associated with *\r\n"},  // 186
    {0xC0000243, "illegal RECORDS value\r\n"},  // 187
    {0xC0000244, "illegal unit number\r\n"},  // 188
    {0xC0000245, "illegal RECL value\r\n"},  // 189
    {0xC0000246, "array already allocated\r\n"},  // 190
    {0xC0000247, "array size zero or negative\r\n"},  // 191
    {0xC0000248, "non-HUGE array exceeds 64K\r\n"},  // 192
    {0xC0000249, "array not allocated\r\n"},  // 193
    {0xC000024A, "BACKSPACE illegal on terminal device\r\n"},  // 194
    {0xC000024B, "EOF illegal on terminal device\r\n"},  // 195
    {0xC000024C, "ENDFILE illegal on terminal device\r\n"},  // 196
    {0xC000024D, "REWIND illegal on terminal device\r\n"},  // 197
    {0xC000024E, "DELETE illegal for read-only file\r\n"},  // 198
    {0xC000024F, "external I/O illegal beyond end of file\r\n"},  // 199
    {0xC0000250, "truncation error : file closed\r\n"},  // 200
    {0xC0000251, "terminal buffer overflow\r\n"},  // 201
    {0xC0000252, "comma delimiter disabled after left repositioning\r\n"},  // 202
    {0xC0000253, "LOCKING illegal on sequential file\r\n"},  // 203
    {0xC0000254, "file already locked or unlocked\r\n"},  // 204
    {0xC0000255, "file deadlocked\r\n"},  // 205
    {0xC0000256, "SHARE not installed\r\n"},  // 206
    {0xC0000257, "file already connected to a different unit\r\n"},  // 207
    {0xC0000258, "access not allowed\r\n"},  // 208
    {0xC0000259, "file already exists\r\n"},  // 209
    {0xC000025A, "file not found\r\n"},  // 210
    {0xC000025B, "too many open files\r\n"},  // 211
    {0xC000025C, "too many units connected\r\n"},  // 212
    {0xC000025D, "illegal structure for unformatted file\r\n"},  // 213
    {0xC000025E, "unknown unit number\r\n"},  // 214
    {0xC000025F, "file read-only or locked against writing\r\n"},  // 215
    {0xC0000260, "no space left on device\r\n"},  // 216
    {0xC0000261, "too many threads\r\n"},  // 217
    {0xC0000262, "invalid argument\r\n"},  // 218
    {0xC0000263, "BACKSPACE illegal for SEQUENTIAL WRITE-only files\r\n"},  // 219
    {0xC0000264, "file not open for reading or file locked\r\n"},  // 220
    {0xC0000265, "end of file encountered\r\n"},  // 221
    {0xC0000266, "positive integer expected in repeat field\r\n"},  // 222
    {0xC0000267, "multiple repeat field\r\n"},  // 223
    {0xC0000268, "invalid number in input\r\n"},  // 224
    {0xC0000269, "invalid string in input\r\n"},  // 225
    {0xC000026A, "comma missing in COMPLEX input\r\n"},  // 226
    {0xC000026B, "T or F expected in LOGICAL read\r\n"},  // 227
    {0xC000026C, "too many bytes read from unformatted record\r\n"},  // 228
    {0xC000026D, "H or apostrophe edit descriptor illegal on input\r\n"},  // 229
    {0xC000026E, "illegal character in hexadecimal input\r\n"},  // 230
    {0xC000026F, "variable name not found\r\n"},  // 231
    {0xC0000270, "invalid NAMELIST input format\r\n"},  // 232
    {0xC0000271, "wrong number of array dimensions\r\n"},  // 233
    {0xC0000272, "array subscript exceeds allocated area\r\n"},  // 234
    {0xC0000273, "invalid subrange in NAMELIST input\r\n"},  // 235
    {0xC0000274, "substring range specified on non-CHARACTER item\r\n"},  // 236
    {0xC0000275, "internal file overflow\r\n"},  // 237
    {0xC0000276, "direct record overflow\r\n"},  // 238
    {0xC0000277, "numeric field bigger than record size\r\n"},  // 239
    {0xC0000278, "heap space limit exceeded\r\n"},  // 240
    {0xC0000279, "scratch file name limit exceeded\r\n"},  // 241
    {0xC000027A, "D field exceeds W field in ES edit descriptor\r\n"},  // 242
    {0xC000027B, "D field exceeds W field in EN edit descriptor\r\n"},  // 243
    {0xC000027C, "Exponent of 0 not allowed in format\r\n"},  // 244
    {0xC000027D, "integer expected in format\r\n"},  // 245
    {0xC000027E, "initial left parenthesis expected in format\r\n"},  // 246
    {0xC000027F, "positive integer expected in format\r\n"},  // 247
    {0xC0000280, "repeat count on nonrepeatable descriptor\r\n"},  // 248
    {0xC0000281, "integer expected preceding H, X, or P edit descriptor\r\n"},  // 249
    {0xC0000282, "N or Z expected after B in format\r\n"},  // 250
    {0xC0000283, "format nesting limit exceeded\r\n"},  // 251
    {0xC0000284, "'.' expected in format\r\n"},  // 252
    {0xC0000285, "unexpected end of format\r\n"},  // 253
    {0xC0000286, "unexpected character in format\r\n"},  // 254
    {0xC0000287, "M field exceeds W field in I edit descriptor\r\n"},  // 255
    {0xC0000288, "integer out of range in format\r\n"},  // 256
    {0xC0000289, "format not set by ASSIGN\r\n"},  // 257
    {0xC000028A, "separator expected in format\r\n"},  // 258
    {0xC000028B, "%c or $ : nonstandard edit descriptor in format\r\n"},  // 259
    {0xC000028C, "Z : nonstandard edit descriptor in format\r\n"},  // 260
    {0xC000028D, "DOS graphics not supported under Windows NT\r\n"},  // 261
    {0xC000028E, "Graphics error\r\n"},  // 262
    {0xC000028F, "Using Tessera is illegal in console application\r\n"},  // 263
    {0xC0000290, "Illegal 'ADVANCE' value\r\n"},  // 264
    {0xC0000291, "DIM argument to SIZE out of range (value %d)\r\n"},  // 265
    {0xC0000292, "Uninitialised pointer used as argument to ASSOCIATED function\r\n"},  // 266
    {0xC0000293, "Reference to uninitialised POINTER\r\n"},  // 267
    {0xC0000294, "Reference to POINTER which is not ASSOCIATED\r\n"},  // 268
    {0xC0000295, "Reference to uninitialised POINTER %s\r\n"},  // 269
    {0xC0000296, "Reference to POINTER %s which is not ASSOCIATED\r\n"},  // 270
    {0xC0000297, "Out of range: substring starting position %d is less than 1\r\n"},  // 271
    {0xC0000298, "Out of range: substring ending position %d is greater than length %d\r\n"},  // 272
    {0xC0000299, "Subscript %d of %s (value %d) is out of range (%d:%d)\r\n"},  // 273
    {0xC000029A, "Subscript %d of %s (value %d) is out of range (%d:*)\r\n"},  // 274
    {0xC000029B, "VECTOR argument to PACK has incompatible character length\r\n"},  // 275
    {0xC000029C, "VECTOR argument to PACK is too small\r\n"},  // 276
    {0xC000029D, "SOURCE and PAD arguments to RESHAPE have different character lengths\r\n"},  // 277
    {0xC000029E, "Element %d of SHAPE argument to RESHAPE is negative\r\n"},  // 278
    {0xC000029F, "SOURCE too small for specified SHAPE in RESHAPE, and no PAD\r\n"},  // 279
    {0xC00002A0, "Out of memory\r\n"},  // 280
    {0xC00002A1, "SHAPE and ORDER arguments to RESHAPE have different sizes (%d and %d)\r\n"},  // 281
    {0xC00002A2, "Element %d of ORDER argument to RESHAPE is out of range (%d)\r\n"},  // 282
    {0xC00002A3, "Value %d occurs twice in ORDER argument to RESHAPE\r\n"},  // 283
    {0xC00002A4, "impossible nextelt overflow in RESHAPE\r\n"},  // 284
    {0xC00002A5, "Invalid value %d for argument DIM for SPREAD of rank %d source\r\n"},  // 285
    {0xC00002A6, "Complex zero raised to power zero\r\n"},  // 286
    {0xC00002A7, "Complex zero raised to negative power\r\n"},  // 287
    {0xC00002A8, "Impossible error in NAMELIST input\r\n"},  // 288
    {0xC00002A9, "DIM argument to CSHIFT (%d) is out of range\r\n"},  // 289
    {0xC00002AA, "DIM argument (%d) to CSHIFT is out of range (1:%d)\r\n"},  // 290
    {0xC00002AB, "Shape mismatch (dimension %d) between ARRAY and SHIFT in CSHIFT\r\n"},  // 291
    {0xC00002AC, "Internal Error - bad arguments to cshift_ca\r\n"},  // 292
    {0xC00002AD, "Internal error - bad arguments to cshift_caa\r\n"},  // 293
    {0xC00002AE, "DATE argument to DATE_AND_TIME is too short (LEN=%d)\r\n"},  // 294
    {0xC00002AF, "TIME argument to DATE_AND_TIME is too short (LEN=%d)\r\n"},  // 295
    {0xC00002B0, "ZONE argument to DATE_AND_TIME is too short (LEN=%d)\r\n"},  // 296
    {0xC00002B1, "VALUES argument to DATE_AND_TIME is too small (%d elements)\r\n"},  // 297
    {0xC00002B2, "Out of range: DIM argument to COUNT has value %d\r\n"},  // 298
    {0xC00002B3, "Out of range: DIM argument to COUNT has value %d with MASK of rank %d\r\n"},  // 299
    {0xC00002B4, "Out of range: DIM argument to PRODUCT has value %d\r\n"},  // 300
    {0xC00002B5, "Out of range: DIM argument to PRODUCT has value %d with ARRAY of rank %d\r\n"},  // 301
    {0xC00002B6, "Out of range: DIM argument to SUM has value %d with ARRAY of rank %d\r\n"},  // 302
    {0xC00002B7, "Real zero raised to zeroth power\r\n"},  // 303
    {0xC00002B8, "Real zero raised to negative power\r\n"},  // 304
    {0xC00002B9, "Out of range: DIM argument to SUM has value %d\r\n"},  // 305
    {0xC00002BA, "DIM argument (%d) to EOSHIFT is out of range (1:%d)\r\n"},  // 306
    {0xC00002BB, "Shape mismatch (dimension %d) between ARRAY and BOUNDARY in EOSHIFT\r\n"},  // 307
    {0xC00002BC, "DIM argument to EOSHIFT is out of range (%d)\r\n"},  // 308
    {0xC00002BD, "Shape mismatch (dimension %d) between ARRAY and SHIFT in EOSHIFT\r\n"},  // 309
    {0xC00002BE, "BOUNDARY argument to EOSHIFT has wrong LEN (%d instead of %d)\r\n"},  // 310
    {0xC00002BF, "BOUNDARY has LEN %d instead of %d to EOSHIFT\r\n"},  // 311
    {0xC00002C0, "Internal error - bad arguments to EOSHIFT\r\n"},  // 312
    {0xC00002C1, "GETARG: Value of K (%d) is out of range\r\n"},  // 313
    {0xC00002C2, "FLUSH: Value of LUNIT (%d) is out of range\r\n"},  // 314
    {0xC00002C3, "FLUSH: Unit %d is not connected\r\n"},  // 315
    {0xC00002C4, "Invalid string length (%d) to ICHAR\r\n"},  // 316
    {0xC00002C5, "Invalid string length (%d) to IACHAR\r\n"},  // 317
    {0xC00002C6, "Integer zero raised to a negative power\r\n"},  // 318
    {0xC00002C7, "Integer zero raised to zeroth power\r\n"},  // 319
    {0xC00002C8, "SIZE argument (%d) to ISHFTC intrinsic out of range\r\n"},  // 320
    {0xC00002C9, "SHIFT argument (%d) to ISHFTC intrinsic out of range\r\n"},  // 321
    {0xC00002CA, "Out of range: DIM argument to LBOUND has value %d\r\n"},  // 322
    {0xC00002CB, "Out of range: DIM argument (%d) to LBOUND greater than array rank (%d)\r\n"},  // 323
    {0xC00002CC, "Out of range: DIM argument to MAXVAL has value %d\r\n"},  // 324
    {0xC00002CD, "Out of range: DIM argument to MAXVAL has value %d with ARRAY of rank %d\r\n"},  // 325
    {0xC00002CE, "Cannot allocate array temporary - out of memory\r\n"},  // 326
    {0xC00002CF, "Attempt to DEALLOCATE part of a larger object\r\n"},  // 327
    {0xC00002D0, "Pointer in DEALLOCATE is ASSOCIATED with an ALLOCATABLE array\r\n"},  // 328
    {0xC00002D1, "Attempt to DEALLOCATE an object which was not ALLOCATEd\r\n"},  // 329
    {0xC00002D2, "Cannot ALLOCATE scalar POINTER - out of memory\r\n"},  // 330
    {0xC00002D3, "DEALLOCATE: object not allocated/associated\r\n"},  // 331
    {0xC00002D4, "Cannot allocate POINTER array - out of memory\r\n"},  // 332
    {0xC00002D5, "DEALLOCATE: Array not allocated\r\n"},  // 333
    {0xC00002D6, "DEALLOCATE: Character array not allocated\r\n"},  // 334
    {0xC00002D7, "Cannot ALLOCATE ALLOCATABLE array - out of memory\r\n"},  // 335
    {0xC00002D8, "Cannot allocate automatic variable - out of memory\r\n"},  // 336
    {0xC00002D9, "DEALLOCATE failure: ALLOCATABLE array is not ALLOCATEd\r\n"},  // 337
    {0xC00002DA, "Out of range: DIM argument to MINVAL has value %d\r\n"},  // 338
    {0xC00002DB, "Out of range: DIM argument to MINVAL has value %d with ARRAY of rank %d\r\n"},  // 339
    {0xC00002DC, "P argument to MOD is double precision zero\r\n"},  // 340
    {0xC00002DD, "P argument to MOD is integer zero\r\n"},  // 341
    {0xC00002DE, "P argument to MOD is real zero\r\n"},  // 342
    {0xC00002DF, "P argument to MODULO is real zero\r\n"},  // 343
    {0xC00002E0, "P argument to modulo is zero\r\n"},  // 344
    {0xC00002E1, "Argument S to NEAREST is zero\r\n"},  // 345
    {0xC00002E2, "Heap Storage Exhausted\r\n"},  // 346
    {0xC00002E3, "PUT argument to RANDOM_SEED is too small\r\n"},  // 347
    {0xC00002E4, "GET argument to RANDOM_SEED is too small\r\n"},  // 348
    {0xC00002E5, "Recursive i/o reference\r\n"},  // 349
    {0xC00002E6, "Argument to SHAPE intrinsic is not PRESENT\r\n"},  // 350
    {0xC00002E7, "Out of range: DIM argument to UBOUND has value %d\r\n"},  // 351
    {0xC00002E8, "Out of range: DIM argument (%d) to UBOUND greater than array rank (%d)\r\n"},  // 352
    {0xC00002E9, "Out of range: UBOUND of assumed-size array with DIM==rank (%d)\r\n"},  // 353
    {0xC00002EA, "Out of range: DIM argument (%d) to UBOUND greater than array rank\r\n"},  // 354
    {0xC00002EB, "Shape mismatch: Dimension %d extents are %d and %d\r\n"},  // 355
    {0xC00002EC, "Illegal POSITION value\r\n"},  // 356
    {0xC00002ED, "Illegal ACTION value\r\n"},  // 357
    {0xC00002EE, "DELIM= specifier not allowed for an UNFORMATTED file\r\n"},  // 358
    {0xC00002EF, "Illegal DELIM value\r\n"},  // 359
    {0xC00002F0, "PAD= specifier not allowed for an UNFORMATTED file\r\n"},  // 360
    {0xC00002F1, "illegal PAD value\r\n"},  // 361
    {0xC00002F2, "illegal CARRIAGECONTROL value\r\n"},  // 362
    {0xC00002F3, "SIZE specifier only allowed with ADVANCE=NO\r\n"},  // 363
    {0xC00002F4, "illegal character in binary input\r\n"},  // 364
    {0xC00002F5, "illegal character in octal input\r\n"},  // 365
    {0xC00002F6, "End of record encountered\r\n"},  // 366
    {0xC00002F7, "Illegal subcript in namelist input record\r\n"},  // 367
};

namespace {

// Measures the string by hand because std::strlen is not constexpr in standard C++, and this has
// to run inside a static_assert. The argument must be a non-null, zero-terminated string. A null
// pointer would not give false: reading through it is not allowed in a constant expression, so the
// build would stop there.
constexpr bool ends_with_crlf(const char* s) {
  // Ends up as the length without the terminating zero, so the last character sits at n - 1. For
  // "range error" followed by CR LF that is 11 + 2 = 13, which puts the CR at index 12 - 1 = 11
  // and the LF at index 12.
  std::uint32_t n = 0;
  while (s[n]) ++n;
  // The length test has to come first. n is unsigned, so with a one-character string n - 2 would
  // wrap to 4294967295 and index far outside the literal. Short-circuiting turns the empty string
  // and a single character into a plain false. The order of the two characters matters too: LF CR,
  // or a lone LF, is refused.
  return n >= 2 && s[n - 2] == '\r' && s[n - 1] == '\n';
}

// Compares whole codes, not just their low digits, so the leading hex digit decides first and the
// low part may fall back between groups. Row 12 (0x4000012C) is rightly followed by row 13
// (0x8000003F), although 0x12C is greater than 0x3F. A new row therefore goes in by its full
// value, among the rows with the same leading digit.
constexpr bool codes_ascending() {
  // Starts at 1 because each step looks back at row i - 1. Comparing neighbours is enough, since
  // order carries over from pair to pair. The test uses >=, so two equal codes fail just as a
  // swapped pair does; that is how one pass proves both order and uniqueness.
  for (std::uint32_t i = 1; i < FOR_MSG_ROW_COUNT; ++i)
    if (for__msg_catalog[i - 1].code >= for__msg_catalog[i].code) return false;
  // Reached when no neighbouring pair is out of order. With strict order proved, a code can match
  // at most one row, so the first hit in for__msg_lookup is also the only one and no row can hide
  // a later one.
  return true;
}

// Checks the value for_cond_number derives from a code, which is a separate matter from the code
// itself. Distinct codes do not settle it, because a function may map two different codes to the
// same number. A row that passes codes_ascending can therefore still be refused here, and then
// needs another code rather than another position.
constexpr bool numbers_unique() {
  // Tries each unordered pair once by starting j just past i. Neighbours alone would not do, since
  // nothing here says that the numbers ascend along with the codes. For 368 rows that makes 368 *
  // 367 / 2 = 67528 pairs, all worked out by the compiler. The work grows with the square of the
  // row count, which matters if the table grows a lot, as compilers limit how much they evaluate
  // in a constant expression.
  for (std::uint32_t i = 0; i < FOR_MSG_ROW_COUNT; ++i)
    for (std::uint32_t j = i + 1; j < FOR_MSG_ROW_COUNT; ++j)
      if (for_cond_number(for__msg_catalog[i].code) == for_cond_number(for__msg_catalog[j].code))
        return false;
  // For the last i the inner loop has no j left and simply does not run, so the final row needs no
  // special case. By then it has already been compared with all the rows before it.
  return true;
}

// Guards the arithmetic that lets a row be found as first row plus the distance from the first
// code, without a search. A gap, a swapped pair or a shifted start would make such an index pick
// the text of a different error. This is stricter than codes_ascending, which allows gaps such as
// the one between rows 147 (0xC000010C) and 148 (0xC000021C).
constexpr bool ff_block_contiguous() {
  // Ties row and code together one by one. At i = 0 row 148 must hold 0xC000021C, and at i = 219
  // row 367 must hold 0xC000021C + 0xDB = 0xC00002F7. If a row were inserted ahead of the block
  // while FOR_MSG_FF_FIRST_ROW stayed at 148, the very first comparison would fail. An index past
  // the end of the table is no constant expression, so that also stops the build.
  for (std::uint32_t i = 0; i < FOR_MSG_FF_COUNT; ++i)
    if (for__msg_catalog[FOR_MSG_FF_FIRST_ROW + i].code != FOR_MSG_FF_FIRST_CODE + i) return false;
  // Requires the block to reach the end of the table: 148 + 220 = 368. The loop cannot see this by
  // itself, because a count of 219 would pass it and silently leave out row 367. To append
  // 0xC00002F8, raise both FOR_MSG_FF_COUNT and FOR_MSG_ROW_COUNT by one. To add a row before the
  // block, raise FOR_MSG_FF_FIRST_ROW and FOR_MSG_ROW_COUNT instead.
  return FOR_MSG_FF_FIRST_ROW + FOR_MSG_FF_COUNT == FOR_MSG_ROW_COUNT;
}

// Makes the line ending part of the template itself, so code that prints a looked-up text can
// count on it and need not add its own. The check looks at the raw template, before any conversion
// is filled in. Filling cannot move the ending away from the end, because the CR LF is literal
// text behind the last conversion.
constexpr bool templates_end_with_crlf() {
  // Visits the whole array, including row 4, whose text is put together from FOR_MSG_IDENT_TEXT
  // and a separate CR LF literal. Adjacent string literals are joined before this runs, so the row
  // is judged as one string. Changing the macro is fine as long as the second literal stays in the
  // row.
  for (const for_msg_row& row : for__msg_catalog)
    if (!ends_with_crlf(row.text)) return false;
  // Only the ending is vouched for. A CR LF in the middle of a template, or a second one at the
  // end, would pass as well.
  return true;
}

// Stands first among the checks, and it is the one that notices a FOR_MSG_ROW_COUNT set higher
// than the number of rows written. With 369 and 368 rows, the last element would have code 0, and
// 0xC00002F7 >= 0 makes the predicate false.
static_assert(codes_ascending(), "catalog codes must ascend and be unique");
// The failure names no row, as the predicate yields only true or false. After adding several rows
// at once, the quickest way to find the clash is to put them in one at a time.
static_assert(numbers_unique(), "catalog error numbers must be unique");
// Binds the three FOR_MSG_FF_ constants and FOR_MSG_ROW_COUNT to the table. They have to change in
// the same edit as the rows, since updating one side alone no longer compiles.
static_assert(ff_block_contiguous(), "the __FF_error block must be contiguous");
// Rows are written with the ending spelled out in each literal, so a new row copied without its
// \r\n is caught here and not by a report line running into the next one.
static_assert(templates_end_with_crlf(), "every template ends with CR LF");

// Reports and GERROR fill templates conversion by conversion; a conversion
// the filler does not know would show as it stands.
constexpr bool conversions_known() {
  // Leaves the decision to for_msg_conversions_known, so the set of accepted conversions is kept
  // in one place, next to the filler. The templates go beyond plain %d and %s: row 6 uses %.*s,
  // and rows 119 and 135 use %lx and %ld. A template with a new kind of conversion needs that
  // helper and the filler extended together.
  for (const for_msg_row& row : for__msg_catalog)
    if (!for_msg_conversions_known(row.text)) return false;
  // Says nothing about the number, order or type of the values a caller passes. Swapping "unit %d"
  // and "file %s" in a template would still pass here while the inserts arrive in the old order,
  // so such an edit has to be matched against the code that supplies them.
  return true;
}
// Being evaluated here, the helper has to stay constexpr. If it gained a run-time-only call on the
// path taken for these templates, this line would stop compiling, even with the table unchanged.
static_assert(conversions_known(), "every template uses conversions the filler knows");

}  // namespace

// Returns a pointer into the constant table for a known code, so the caller neither frees nor
// changes it, and it stays valid for the whole run. The text is a template, not a finished
// message: for 0xC000001D it still holds %d for the unit and %s for the file. Nothing is written
// or cached, so calls do not affect each other.
const char* for__msg_lookup(for_cond_t code) {
  // Walks from row 0 and compares the full code, so the leading digit must be right too:
  // 0x8000003F finds row 13, while 0xC000003F matches nothing. The scan does not use the ascending
  // order and costs up to 368 comparisons, the full number for an unknown code. Code 0 is an
  // ordinary hit and gives the success text of row 0.
  for (const for_msg_row& row : for__msg_catalog)
    if (row.code == code) return row.text;
  // Reached once no row has matched, so an unknown code still yields a text and is not reported as
  // a failure in any other way. A caller that must tell the two cases apart has to compare against
  // this fallback. The checks above read only the table rows, so the line ending and conversions
  // of FOR_MSG_NOT_FOUND are not covered by them.
  return FOR_MSG_NOT_FOUND;
}
