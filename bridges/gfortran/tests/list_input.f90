! List-directed input: blanks and commas as separators, a repeat count,
! null values that leave the variables alone, a slash that ends the record,
! quoted strings and logical values.
program list_input
  implicit none
  integer :: i, j, k
  real :: x, y
  character(len=10) :: s
  logical :: l
  i = -1; j = -1; k = -1; x = -1.0; y = -1.0
  read(*, *) i, j, k
  write(*, '(3I6)') i, j, k
  read(*, *) x, y
  write(*, '(2F10.3)') x, y
  i = -1; j = -1; k = -1
  read(*, *) i, j, k
  write(*, '(3I6)') i, j, k
  i = -1; j = -1; k = -1
  read(*, *) i, j, k
  write(*, '(3I6)') i, j, k
  read(*, *) s, l
  write(*, '(A, "|", L2)') s, l
  read(*, *) i, j, k
  write(*, '(3I6)') i, j, k
end program
