! Implied-DO lists: nested, with a step, over a 2-D array, mixed with
! plain items, on output and on input.
program implied_do
  implicit none
  integer :: i, j, m(3, 4), v(6)
  do j = 1, 4
    do i = 1, 3
      m(i, j) = 10 * i + j
    end do
  end do
  write(*, '(4I4)') ((m(i, j), j = 1, 4), i = 1, 3)
  write(*, '(A, 3I4, A)') '<', (m(i, i), i = 1, 3), '>'
  write(*, '(6I3)') (i, i = 10, 0, -2)
  write(*, '(2I4)') (m(1, j), m(3, j), j = 1, 4, 3)
  read(*, *) (v(i), i = 1, 6, 2)
  read(*, *) (v(i), i = 2, 6, 2)
  write(*, '(6I3)') v
end program
