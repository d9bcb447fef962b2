! Builds file names in an internal file and takes numbers apart from a
! text line.
program internal_file
  implicit none
  character(len=12) :: fname
  character(len=30) :: line
  integer :: i, day, month, year
  do i = 1, 3
    write(fname, '(A, I3.3, A)') 'run', i, '.dat'
    write(*, '(A)') trim(fname)
  end do
  line = '2026-12-24'
  read(line, '(I4, 1X, I2, 1X, I2)') year, month, day
  write(*, '(A, I2, A, I2, A, I4)') 'day ', day, ' of month ', month, ' in ', year
end program
