! STOP with a text code ends with status 0; a unit left open is closed
! with its last record in the file.
! Expected bytes are the library's: it writes the text alone on standard
! error, where gfortran writes "STOP done".
program stop_text
  implicit none
  open(4, file='kept.txt', status='replace')
  write(4, '(A)') 'last record'
  stop 'done'
end program
