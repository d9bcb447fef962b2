! Internal files: a scalar written and read back, an array of records, a
! substring as the file.
program internal_files
  implicit none
  character(len=24) :: line
  character(len=6) :: rows(3)
  integer :: a, b, c, i
  real :: x
  write(line, '(I4, F8.3, A)') 42, 3.14159, ' pi'
  write(*, '(3A)') '[', line, ']'
  read(line, '(I4, F8.3)') a, x
  write(*, '(I5, F10.4)') a, x
  write(rows, '(I6)') 11, 22, 33
  do i = 1, 3
    write(*, '(I2, 1X, A)') i, rows(i)
  end do
  read(rows, '(I6)') a, b, c
  write(*, '(3I4)') a, b, c
  line = 'abcdefghijklmnopqrstuvwx'
  write(line(5:10), '(I6.6)') 7
  write(*, '(A)') line
  read(line(5:10), '(I6)') a
  write(*, '(I8)') a
  write(line, *) 'list', 5
  read(line, *) rows(1), a
  write(*, '(A, I3)') rows(1), a
end program
