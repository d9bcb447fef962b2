! needs: ZZ_HAVE_UNFORMATTED
! Unformatted records built item by item far beyond the buffer (an
! implied-DO list of 50000 values), read back item by item and in part,
! stepped back over; the file's bytes are the same as with gfortran's
! run-time.
program unf_big_records
  implicit none
  integer :: i, n
  double precision :: a(50000), b(50000), x, y
  do i = 1, 50000
    a(i) = i * 0.5d0
  end do
  open(12, file='big.bin', form='unformatted', status='replace')
  write(12) 1
  write(12) (a(i), i = 1, 50000)
  write(12) 3
  backspace(12)
  backspace(12)
  read(12) x, y
  write(*, '(2F10.2)') x, y
  read(12) n
  write(*, '(I3)') n
  rewind(12)
  read(12) n
  read(12) (b(i), i = 1, 50000)
  write(*, '(L2)') all(a == b)
  read(12) n
  write(*, '(I3)') n
  backspace(12)
  backspace(12)
  write(12) 7
  close(12)
  open(12, file='big.bin', form='unformatted', status='old')
  read(12) n
  read(12) n
  write(*, '(I3)') n
  close(12)
end program
