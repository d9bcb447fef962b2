! A READ error without IOSTAT= or ERR= ends the program with the library's
! report on standard error; what was written before is all on standard
! output.
! Expected bytes are the library's report and its exit status (the low
! byte of the condition code), where gfortran has its own message and 2.
program read_error
  implicit none
  integer :: n
  write(*, '(A)') 'reading'
  read(*, '(I4)') n
  write(*, '(A)') 'not reached'
end program
