! A small direct-access file used as a table: records written in any
! order and read back by number.
program direct_access
  implicit none
  integer :: k
  character(len=10) :: city
  open(20, file='cities.dat', access='direct', form='formatted', recl=10, status='replace')
  write(20, '(A10)', rec=3) 'Lisbon'
  write(20, '(A10)', rec=1) 'Oslo'
  write(20, '(A10)', rec=2) 'Nairobi'
  do k = 3, 1, -1
    read(20, '(A10)', rec=k) city
    write(*, '(I2, 2X, A)') k, city
  end do
  close(20, status='delete')
end program
