! A scratch file and a file closed with STATUS='DELETE' leave nothing in
! the directory; a file opened with STATUS='NEW' that exists is an error
! returned by IOSTAT=.
program scratch_file
  implicit none
  integer :: ios
  open(3, status='scratch')
  write(3, '(A)') 'temporary'
  close(3)
  open(4, file='gone.txt', status='replace')
  write(4, '(A)') 'soon deleted'
  close(4, status='delete')
  open(5, file='kept.txt', status='replace')
  write(5, '(I4)') 12
  close(5)
  open(5, file='kept.txt', status='new', iostat=ios)
  write(*, '(A, L2)') 'status new on an existing file fails:', ios /= 0
  open(16, file='no-such-dir/x.txt', status='old', err=10)
  write(*, '(A)') 'opened?'
10 write(*, '(A)') 'ERR= taken'
end program
