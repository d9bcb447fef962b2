! Character substrings as items of WRITE and READ, concatenation in the
! list, and an item longer than its field.
program substrings
  implicit none
  character(len=16) :: s
  character(len=5) :: t
  s = 'Fortran-program'
  write(*, '(A)') s(1:7)
  write(*, '(A, "|", A)') s(9:), s(:1)
  write(*, '(A3)') s(1:7)
  write(*, '(A10, "|")') s(1:4)
  write(*, '(A)') s(1:3) // '-' // s(9:11)
  read(*, '(A3, 1X, A)') s(2:4), t
  write(*, '(A, "|", A, "|")') s, t
end program
