! Prints every other column of a matrix and a row in reverse with
! implied-DO lists over array sections.
program array_section
  implicit none
  integer :: i, j
  real :: m(4, 6)
  do j = 1, 6
    do i = 1, 4
      m(i, j) = i + 0.1 * j
    end do
  end do
  do i = 1, 4
    write(*, '(3F6.1)') (m(i, j), j = 1, 6, 2)
  end do
  write(*, '(6F6.1)') m(2, 6:1:-1)
end program
