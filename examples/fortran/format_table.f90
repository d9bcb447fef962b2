! A table of powers and roots, written with a FORMAT.
program format_table
  implicit none
  integer :: n
  write(*, '(A6, A10, A12, A12)') 'n', 'n**2', 'sqrt(n)', 'log(n)'
  do n = 1, 8
    write(*, 100) n, n * n, sqrt(real(n)), log(real(n))
  end do
100 format(I6, I10, F12.5, F12.5)
end program
