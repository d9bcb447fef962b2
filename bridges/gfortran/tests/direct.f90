! A formatted direct-access file: records written out of order and read back
! by record number.
program direct
  implicit none
  integer :: i, k
  character(len=12) :: s
  open(7, file='direct.dat', access='direct', form='formatted', recl=16, status='replace')
  do i = 5, 1, -1
    write(7, '(I4, A12)', rec=i) i * 100, ' record'
  end do
  do i = 1, 5, 2
    read(7, '(I4, A12)', rec=i) k, s
    write(*, '(I3, I6, A)') i, k, s
  end do
  close(7)
end program
