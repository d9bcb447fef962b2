! needs: ZZ_HAVE_UNFORMATTED
! Formatted lines stepped back over after reading and after writing,
! ENDFILE after BACKSPACE, and lines added after reading to the end; the
! file's bytes are the same as with gfortran's run-time.
program fmt_backspace
  implicit none
  integer :: i, n, ios
  character(len=20) :: line
  open(12, file='lines.txt', status='replace')
  do i = 1, 6
    write(12, '(A, I0)') 'line ', i
  end do
  backspace(12)
  backspace(12)
  read(12, '(A)') line
  write(*, '(A)') trim(line)
  backspace(12)
  write(12, '(A)') 'new five'
  endfile(12)
  rewind(12)
  n = 0
  do
    read(12, '(A)', iostat=ios) line
    if (ios /= 0) exit
    n = n + 1
    write(*, '(I2, 1X, A)') n, trim(line)
  end do
  backspace(12)
  write(12, '(A)') 'appended'
  rewind(12)
  do i = 1, 3
    read(12, *)
  end do
  backspace(12)
  read(12, '(A)') line
  write(*, '(A)') trim(line)
  close(12)
end program
