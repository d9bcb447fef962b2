! Reads names and scores from standard input with list-directed READ and
! prints them with list-directed PRINT.
! Its output is the library's list-directed layout.
program list_io
  implicit none
  character(len=10) :: name
  integer :: count, i
  real :: score, total
  read(*, *) count
  total = 0.0
  do i = 1, count
    read(*, *) name, score
    print *, name, score
    total = total + score
  end do
  print *, 'mean', total / count
end program
