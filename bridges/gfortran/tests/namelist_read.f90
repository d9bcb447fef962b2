! Namelist input: values by name in any order, an array element by
! subscript, a repeat count, a string and a logical; the values read are
! written with a format, so both run-times give the same bytes.
program namelist_read
  implicit none
  integer :: n, a(0:3)
  real :: x(2, 2)
  character(len=5) :: s
  logical :: l
  namelist /grp/ n, a, x, s, l
  n = 1
  a = 0
  x = 0.0
  s = 'abc'
  l = .true.
  read(*, nml=grp)
  write(*, '(I4, 4I4)') n, a
  write(*, '(4F7.2)') x
  write(*, '(A, "|", L2, L2)') s, l, .not. l
end program
