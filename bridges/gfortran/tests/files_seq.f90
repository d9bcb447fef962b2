! A named data file written, closed, opened again and read back; a second
! file kept open at the end of the program (closed by the run-time).
program files_seq
  implicit none
  integer :: i, n, id
  real :: v
  open(10, file='table.dat', status='replace', action='write')
  write(10, '(I2)') 4
  do i = 1, 4
    write(10, '(I4, F9.3)') i, 1.0 / real(i)
  end do
  close(10)
  open(20, file='table.dat', status='old', action='read')
  read(20, '(I2)') n
  do i = 1, n
    read(20, *) id, v
    write(*, '(I4, F9.3)') id, v * 2.0
  end do
  close(20, status='keep')
  open(30, file='left-open.dat', status='new')
  write(30, '(A)') 'written before the end of the program'
end program
