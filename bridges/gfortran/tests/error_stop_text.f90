! ERROR STOP with a text code ends with status 1.
! Expected bytes are the library's: the text alone on standard error,
! where gfortran writes "ERROR STOP bad input".
program error_stop_text
  implicit none
  error stop 'bad input'
end program
