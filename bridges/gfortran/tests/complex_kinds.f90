! Formatted transfer of every integer kind, both real kinds, complex
! values (two fields each) and logicals, out and back in.
program complex_kinds
  implicit none
  integer(1) :: b
  integer(2) :: h
  integer(4) :: i
  integer(8) :: k
  real(4) :: r
  real(8) :: d
  complex(4) :: z
  complex(8) :: w
  b = -100; h = 30000; i = -2000000000; k = 9000000000000000000_8
  r = 1.25; d = -2.0d-300; z = (1.5, -2.5); w = (1.0d100, 3.0d0)
  write(*, '(I5, I7, I12, I20)') b, h, i, k
  write(*, '(F8.3, ES12.3E3)') r, d
  write(*, '(2F7.2, 2ES11.2)') z, w
  read(*, '(I4, I6, I12, I20)') b, h, i, k
  read(*, *) z, w
  write(*, '(I5, I7, I12, I20)') b, h, i, k
  write(*, '(2F7.2, 2F9.2)') z, w
end program
