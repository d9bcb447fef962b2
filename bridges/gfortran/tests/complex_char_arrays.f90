! Complex arrays and sections (two values per element, both kinds, a
! negative stride) and a character array section read in reverse order.
program complex_char_arrays
  complex :: z(4)
  complex(8) :: w(3)
  character(len=3) :: c(4)
  integer :: i
  z = [(cmplx(real(i), -real(i)), i = 1, 4)]
  w = [(cmplx(dble(i), 0.5d0, kind=8), i = 1, 3)]
  write(*, '(8F5.1)') z
  write(*, '(4F5.1)') z(1:4:2)
  write(*, '(6F5.1)') w(3:1:-1)
  read(*, '(4A3)') c(4:1:-1)
  write(*, '(4(A,"|"))') c
  read(*, *) z(2:3)
  write(*, '(8F5.1)') z
end program
