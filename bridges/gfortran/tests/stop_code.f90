! STOP with an integer code: the code is the exit status, and the
! output written before it reaches standard output first.
! Expected bytes are the library's: it writes the code alone on standard
! error, where gfortran writes "STOP 3".
program stop_code
  implicit none
  write(*, '(A)') 'before stop'
  stop 3
end program
