! Unformatted sequential records of several items and an array, read back
! after REWIND; BACKSPACE goes back one record; the file's bytes (record
! lengths around each record) are the same as with gfortran's run-time.
program unformatted_seq
  implicit none
  integer :: i, n, a(5), b(5)
  double precision :: d, e
  a = [(i * 11, i = 1, 5)]
  open(12, file='records.bin', form='unformatted', status='replace')
  write(12) 3, 2.5d0
  write(12) a
  write(12) a(2:4), 'text'
  close(12)
  open(12, file='records.bin', form='unformatted', status='old')
  read(12) n, d
  read(12) b
  write(*, '(I3, F6.2, 5I4)') n, d, b
  backspace(12)
  b = 0
  read(12) b
  write(*, '(5I4)') b
  rewind(12)
  read(12) n, e
  write(*, '(I3, F6.2)') n, e
  close(12)
end program
