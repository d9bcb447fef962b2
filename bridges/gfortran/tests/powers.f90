! Integer powers of every kind gfortran hands to its run-time: INTEGER(4)
! and INTEGER(8) bases and exponents, REAL and COMPLEX bases to INTEGER(8)
! exponents and COMPLEX bases to INTEGER(4) exponents, including zero and
! negative exponents and the bases 1 and -1. Every result is exact, so the
! output must equal gfortran's own run-time byte for byte.
program powers
  implicit none
  integer :: i, j, n(7)
  integer(8) :: k, l
  real :: r
  double precision :: d
  complex :: c
  complex(8) :: z
  n = [0, 1, 2, 3, 7, -1, -4]
  do i = 1, size(n)
    j = n(i)
    l = j
    write (*, '(4I12)') 3**j, (-2)**j, 1**j, (-1)**j
    k = 3
    write (*, '(3I22)') k**l, (-k)**(l + 30_8), (-1_8)**l
    r = 2.0
    d = -0.5d0
    write (*, '(2ES16.8, ES26.17)') r**l, (r + 1.0)**l, d**l
    c = (1.0, 2.0)
    z = (0.0d0, 1.0d0)
    ! Adding zero turns a negative zero part into +0: the sign of a zero
    ! part of 1/z depends on how the reciprocal is formed.
    write (*, '(4F16.6)') c**j + 0, c**l + 0
    write (*, '(4F16.6)') z**j + 0, z**l + 0
  end do
  ! Products wrap as the machine's multiplication does.
  i = 3
  j = 21
  k = 7
  l = 40
  write (*, '(I12, I22)') i**j, k**l
end program powers
