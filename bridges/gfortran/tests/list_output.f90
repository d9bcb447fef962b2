! List-directed output of every type: integers of each kind, reals,
! complex, logicals, characters, and an array that fills more than a record.
! Expected bytes are the library's: its list-directed field widths and
! digit counts differ from gfortran's.
program list_output
  implicit none
  integer :: i
  integer(1) :: i1 = -5
  integer(2) :: i2 = 300
  integer(8) :: i8 = 1234567890123_8
  real :: r(30)
  print *, 'text', 7, i1, i2, i8
  print *, 1.0, -2.5, 1.0e10, 3.14159265358979d0
  print *, (1.0, -2.0), (0.5d0, 0.25d0)
  print *, .true., .false., 'a', 'bc'
  r = [(real(i) / 4.0, i = 1, 30)]
  print *, r
  write(*, *) 'end'
end program
