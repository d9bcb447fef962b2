! A formatted table: integer, fixed, exponent and character edit
! descriptors, tabs, blanks, slashes and a repeated group.
program fmt_table
  implicit none
  integer :: i
  real :: x
  double precision :: d
  write(*, '(A4, T10, A8, T22, A10, T36, A12)') 'N', 'SQUARE', 'ROOT', 'EXP'
  do i = 1, 6
    x = real(i)
    d = exp(dble(i))
    write(*, '(I4, 2X, I8, 2X, F10.5, 2X, ES12.4)') i, i*i, sqrt(x), d
  end do
  write(*, '(2(I3, 1X, F6.2 : ", "))') 1, 1.5, 2, 2.25
  write(*, '(A, /, A)') 'first line', 'second line'
  write(*, '(E12.4, 1X, G12.5, 1X, F8.0, 1X, I5.3)') 12345.678, 0.000123, -7.5, 42
  write(*, '(L3, 1X, Z8, 1X, O6, 1X, B10)') .true., 255, 8, 5
  write(*, '(SP, I5, SS, I5)') 12, 12
end program
