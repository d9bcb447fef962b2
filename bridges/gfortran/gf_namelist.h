// Namelist READ and WRITE: gfortran names the group's variables one call
// at a time before the statement starts; the library takes the whole group
// in one statement call.
#pragma once

#include "gf_blocks.h"
#include "gf_lib.h"

// Runs the namelist statement of `dt` with the variables named for it and
// returns the library's result; the statement is complete afterwards.
zz_i32 gf_namelist_statement(gf_dt* dt, zz_stmt_block* blk, zz_u32 cw, bool reading);
