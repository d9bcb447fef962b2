! FLUSH hands what a unit holds to the system without changing a byte of
! what the program writes: a record left open by a non-advancing WRITE is
! continued by the next WRITE, on standard output and in a file. Units 0
! and 6 are connected from the start, even before their first WRITE; a
! FLUSH of any other unit that is not connected is an error.
program flush_units
  implicit none
  integer :: i, ios, u
  flush(6)
  flush(0, iostat=ios)
  write(*, '(A, L2)') 'flush of unit 0 before any output ok:', ios == 0
  write(*, '(A)', advance='no') 'Name? '
  flush(6)
  write(*, '(A)') 'answered'
  open(12, file='log.txt', status='replace')
  do i = 1, 3
    write(12, '(A, I2)') 'line', i
    flush(12)
  end do
  write(12, '(A)', advance='no') 'part one, '
  flush(12)
  write(12, '(A)', advance='no') 'part two, '
  flush(12, iostat=ios)
  write(12, '(A)') 'end'
  write(*, '(A, L2)') 'flush of an open file ok:', ios == 0
  close(12)
  flush(77, iostat=ios)
  write(*, '(A, L2)') 'flush of unit 77 failed:', ios /= 0
  u = -7
  flush(u, iostat=ios)
  write(*, '(A, L2)') 'flush of unit -7 failed:', ios /= 0
  print '(A)', 'done'
end program flush_units
