! ERROR STOP with an integer code ends with that status; without a code
! (see error_stop_text) the status is 1.
! Expected bytes are the library's: the code alone on standard error,
! where gfortran writes "ERROR STOP 5".
program error_stop
  implicit none
  integer :: k
  k = 5
  write(*, '(A)') 'failing'
  if (k > 0) error stop 5
  write(*, '(A)') 'not reached'
end program
