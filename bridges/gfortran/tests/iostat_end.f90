! IOSTAT= and END= on a read loop, ERR= on a bad value, IOMSG=.
! Expected bytes are the library's: its IOSTAT numbers (64 for the bad
! integer, -1 at the end of the file) and its message text, shown up to
! the file name, which is the file's full path.
program iostat_end
  implicit none
  integer :: n, total, ios, count
  character(len=100) :: msg
  open(8, file='numbers.txt', status='replace')
  write(8, '(I3)') 10, 20, 30
  write(8, '(A)') 'xyz'
  close(8)
  open(8, file='numbers.txt', status='old')
  total = 0
  count = 0
  do
    read(8, '(I3)', iostat=ios) n
    if (ios /= 0) exit
    total = total + n
    count = count + 1
  end do
  write(*, '(A, I4, A, I4)') 'sum', total, ' after', count
  write(*, '(A, I5)') 'iostat of the bad value', ios
  read(8, '(I3)', end=10) n
  write(*, '(A)') 'no end of file?'
10 write(*, '(A)') 'END= taken'
  close(8)
  open(8, file='numbers.txt', status='old')
  read(8, *) n, n, n
  read(8, *, err=20) n
  write(*, '(A)') 'no error?'
20 write(*, '(A)') 'ERR= taken'
  read(8, '(I3)', iostat=ios, iomsg=msg) n
  write(*, '(A, I4)') 'iostat at the end', ios
  write(*, '(A)') msg(1:index(msg, ', file') - 1)
  close(8, status='delete')
end program
