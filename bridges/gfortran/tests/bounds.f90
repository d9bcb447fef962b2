! zfc-flags: -fcheck=bounds
! A subscript out of bounds found by -fcheck=bounds: the place is written
! on standard error and the library reports its subscript error (540),
! whose exit status is the low byte of its condition code (28).
! Expected bytes are the library's report, not gfortran's.
program bounds
  implicit none
  integer :: a(4), i
  a = 0
  i = 5
  read(*, *) i
  a(i) = 1
  write(*, '(A)') 'not reached'
end program
