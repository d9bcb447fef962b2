! Counts the lines of standard input with END=, and checks each for a
! number with IOSTAT=.
program end_loop
  implicit none
  character(len=40) :: line
  integer :: n, value, ios, good
  n = 0
  good = 0
  do
    read(*, '(A)', end=10) line
    n = n + 1
    read(line, *, iostat=ios) value
    if (ios == 0) good = good + 1
  end do
10 write(*, '(I3, A, I3, A)') n, ' lines,', good, ' numbers'
end program
