! OPEN (NEWUNIT=) gives each connection a unit no other unit uses, also
! while units are open at once; a unit closed may be given again. The
! numbers themselves are the run-time's own choice and are not printed.
program newunit_open
  implicit none
  integer :: a, b, s, c, i, n, total
  logical :: opened
  open(newunit=a, file='a.txt', status='replace')
  open(newunit=b, file='b.txt', status='replace')
  open(newunit=s, status='scratch')
  write(*, '(A, L2)') 'three different units:', a /= b .and. b /= s .and. a /= s
  write(*, '(A, L2)') 'none of them 5 or 6:', all([a, b, s] /= 5) .and. all([a, b, s] /= 6)
  do i = 1, 3
    write(a, '(I3)') i
    write(b, '(I3)') 10 * i
    write(s, '(I3)') 100 * i
  end do
  close(a)
  inquire(unit=a, opened=opened)
  write(*, '(A, L2)') 'closed unit still open:', opened
  open(newunit=c, file='a.txt', status='old')
  write(*, '(A, L2)') 'new unit differs from the open ones:', c /= b .and. c /= s
  total = 0
  do
    read(c, *, end=10) n
    total = total + n
  end do
10 rewind(s)
  do i = 1, 3
    read(s, *) n
    total = total + n
  end do
  write(*, '(A, I5)') 'sum of the records read:', total
  close(c)
  close(b)
  close(s)
end program newunit_open
