! ENDFILE cuts a formatted file after the records written; REWIND and a
! READ loop with END= find exactly those records.
program endfile_rewind
  implicit none
  integer :: i, n, count
  open(14, file='cut.txt', status='replace')
  do i = 1, 5
    write(14, '(I3)') i
  end do
  rewind(14)
  read(14, '(I3)') n
  read(14, '(I3)') n
  endfile(14)
  rewind(14)
  count = 0
  do
    read(14, '(I3)', end=10) n
    count = count + 1
  end do
10 write(*, '(A, I3)') 'records left:', count
  close(14)
end program
