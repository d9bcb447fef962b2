! LOGICAL values read by formatted and list-directed input behave as the
! compiled code expects (.NOT., .EQV., IF) and are written back.
program logicals
  implicit none
  logical :: p, q
  logical :: f(3)
  read(*, '(L1, 1X, L1)') p, q
  write(*, '(4L2)') p, q, .not. p, p .eqv. .true.
  read(*, *) f
  write(*, '(3L2)') f
  write(*, '(3L2)') .not. f
  if (f(2)) write(*, '(A)') 'second is true'
end program
