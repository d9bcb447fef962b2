! Zero raised to a negative INTEGER(8) power: the library reports its
! error 710 and ends with the low byte of the condition code (198). The
! records before it show the powers of 2 and -1 to negative exponents.
! Expected bytes are the library's report, not gfortran's.
program power_zero
  implicit none
  integer :: n
  integer(8) :: k, m
  read (*, *) n
  k = 0
  m = n
  write (*, '(I0)') 2**n, (-1)**n, (-1_8)**(m - 1)
  write (*, '(I0)') k**m
end program power_zero
