! The command line and the environment through GET_COMMAND_ARGUMENT,
! GET_COMMAND, COMMAND_ARGUMENT_COUNT, IARGC, GETARG,
! GET_ENVIRONMENT_VARIABLE and GETENV, compared with gfortran's run-time.
! zrun passes no arguments, so argument 0 (the program) and the missing
! ones are what is seen; the program's name differs between the two
! builds, so only its length's sign is printed. The C library's setenv
! makes a variable whose value is empty, which must still count as set.
program args_env
  use iso_c_binding, only: c_int, c_char, c_null_char
  implicit none
  interface
    integer(c_int) function setenv(name, value, overwrite) bind(c)
      import :: c_int, c_char
      character(kind=c_char), intent(in) :: name(*), value(*)
      integer(c_int), value :: overwrite
    end function
  end interface
  character(len=5) :: s
  character(len=200) :: line
  integer :: l, st
  print '(i0,1x,i0)', command_argument_count(), iargc()
  call get_command_argument(0, line, l, st)
  print '(l1,1x,i0)', l > 0, st
  s = 'xxxxx'; l = 99; st = 99
  call get_command_argument(1, s, l, st)
  print '(a,"|",i0,"|",i0)', s, l, st
  s = 'xxxxx'
  call get_command_argument(-1, s, l, st)
  print '(a,"|",i0,"|",i0)', s, l, st
  s = 'xxxxx'
  call getarg(3, s)
  print '(a,"|")', s
  call get_command(line, l, st)
  print '(l1,1x,i0)', l == len_trim(line), st
  s = 'xxxxx'
  call get_command(s, l, st)
  print '(i0)', st
  s = 'xxxxx'
  call get_environment_variable('ZZ_NOT_SET_ANYWHERE', s, l, st)
  print '(a,"|",i0,"|",i0)', s, l, st
  s = 'xxxxx'
  call get_environment_variable('PATH', s, l, st)
  print '(l1,1x,i0)', l > 5, st
  call get_environment_variable('PATH', line, l, st, .true.)
  print '(l1,1x,i0)', l == len_trim(line), st
  if (setenv('ZZ_SET_EMPTY' // c_null_char, c_null_char, 1_c_int) /= 0) stop 1
  s = 'xxxxx'
  call get_environment_variable('ZZ_SET_EMPTY', s, l, st)
  print '(a,"|",i0,"|",i0)', s, l, st
  call get_environment_variable('PATH', length=l, status=st)
  print '(l1,1x,i0)', l > 0, st
  s = 'xxxxx'
  call getenv('ZZ_NOT_SET_ANYWHERE', s)
  print '(a,"|")', s
end program
