! Non-advancing READ: SIZE= counts the characters read, EOR= is taken at
! the end of a short record; non-advancing WRITE continues the record.
program advance_eor
  implicit none
  character(len=4) :: part
  character(len=20) :: rest
  integer :: n
  read(*, '(A4)', advance='no') part
  read(*, '(A)', advance='no', size=n, eor=10) rest
  write(*, '(A)') 'no end of record?'
10 write(*, '(A, "|", A, "|", I3)') part, trim(rest), n
  read(*, '(A4)', advance='no', eor=20, size=n) part
  write(*, '(A)') 'no end of record?'
20 write(*, '(A, "|", I3)') part, n
  write(*, '(A)', advance='no') 'one '
  write(*, '(A)', advance='no') 'two '
  write(*, '(A)') 'three'
end program
