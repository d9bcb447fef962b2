! needs: ZZ_HAVE_UNFORMATTED
! READ to the end of an unformatted and of a formatted file, BACKSPACE and
! WRITE: the new record follows the last one, none is lost; the files'
! bytes are the same as with gfortran's run-time.
program unf_eof_backspace
  implicit none
  integer :: i, n, ios
  open(12, file='e.bin', form='unformatted', status='replace')
  do i = 1, 3
    write(12) i
  end do
  rewind(12)
  do
    read(12, iostat=ios) n
    if (ios /= 0) exit
  end do
  print *, 'eof', ios
  backspace(12)
  write(12) 4
  rewind(12)
  do
    read(12, iostat=ios) n
    if (ios /= 0) exit
    print *, n
  end do
  close(12)
  open(13, file='e.txt', status='replace')
  write(13, '(I2)') 1, 2, 3
  rewind(13)
  do
    read(13, *, iostat=ios) n
    if (ios /= 0) exit
  end do
  backspace(13)
  write(13, '(I2)') 4
  rewind(13)
  do
    read(13, *, iostat=ios) n
    if (ios /= 0) exit
    print *, n
  end do
end program
