! PAUSE with a code shows the library's prompt and goes on after an
! empty line of standard input.
! Expected bytes are the library's prompt texts.
program pause_test
  implicit none
  write(*, '(A)') 'before'
  pause 7
  write(*, '(A)') 'between'
  pause 'waiting'
  write(*, '(A)') 'after'
end program
