! REC= and RECL= values beyond 32 bits are refused (invalid record number,
! 25; invalid record length, 37) instead of being cut to a smaller number;
! REC=0 is refused the same way.
! Expected bytes are the library's IOSTAT numbers.
program record_numbers
  implicit none
  integer :: ios
  integer(8) :: r
  open(7, file='d.dat', access='direct', form='formatted', recl=8, status='replace')
  r = 4294967297_8
  write(7, '(I4)', rec=r, iostat=ios) 1
  write(*, '(I4)') ios
  write(7, '(I4)', rec=0, iostat=ios) 1
  write(*, '(I4)') ios
  write(7, '(I4)', rec=1, iostat=ios) 1
  write(*, '(I4)') ios
  open(8, file='e.dat', access='direct', form='formatted', recl=4294967304_8, iostat=ios)
  write(*, '(I4)') ios
end program
