! Namelist WRITE and READ of a group with an integer, an array with a
! lower bound of 0, a 2-D real array, a string and a logical: the input
! changes some of them by name and by subscript and leaves the rest.
! Expected bytes are the library's namelist layout (names padded to eight
! columns, list-directed field widths, strings without delimiters on a unit
! without DELIM=).
program namelist_test
  implicit none
  integer :: n, a(0:3)
  real :: x(2, 2)
  character(len=5) :: s
  logical :: l
  namelist /grp/ n, a, x, s, l
  n = 1
  a = [1, 2, 3, 4]
  x = 1.5
  s = 'abc'
  l = .true.
  write(*, nml=grp)
  read(*, nml=grp)
  write(*, nml=grp)
  if (.not. l) write(*, '(A)') 'l is false'
end program
