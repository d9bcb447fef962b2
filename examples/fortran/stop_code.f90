! Ends with STOP and a code that the shell sees as the exit status.
program stop_code
  implicit none
  integer :: errors
  errors = 2
  write(*, '(A, I2)') 'errors found:', errors
  if (errors > 0) stop 2
  write(*, '(A)') 'clean'
end program
