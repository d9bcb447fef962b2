! An unformatted direct-access file: RECL= in bytes, records written out
! of order and read back by number.
program unformatted_direct
  implicit none
  integer :: i, k
  real :: x
  open(13, file='table.bin', access='direct', form='unformatted', recl=8, status='replace')
  do i = 4, 1, -1
    write(13, rec=i) i, real(i) / 2.0
  end do
  do i = 1, 4
    read(13, rec=i) k, x
    write(*, '(I3, F6.2)') k, x
  end do
  close(13)
end program
