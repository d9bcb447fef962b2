! Writes a data file of measurements, reads it back and sums a column.
program data_file
  implicit none
  integer :: i, id, ios
  real :: t, total
  open(10, file='measure.dat', status='replace')
  do i = 1, 5
    write(10, '(I3, F8.2)') i, 20.0 + 0.5 * i
  end do
  close(10)
  open(10, file='measure.dat', status='old')
  total = 0.0
  do
    read(10, '(I3, F8.2)', iostat=ios) id, t
    if (ios /= 0) exit
    total = total + t
  end do
  close(10, status='delete')
  write(*, '(A, F8.2)') 'total', total
end program
