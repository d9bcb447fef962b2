! INQUIRE (IOLENGTH=) gives the RECL= of a direct unformatted file whose
! records hold exactly the items listed: scalars of every kind, strings
! and whole arrays and sections; records written with it read back.
program inquire_iolength
  implicit none
  integer :: n, i, k(10)
  real(8) :: x(3)
  complex :: c
  character(7) :: s
  logical(1) :: flag
  integer(2) :: h
  inquire(iolength=n) i
  write(*, '(A, I0)') 'integer: ', n
  inquire(iolength=n) i, x, c, s, flag, h
  write(*, '(A, I0)') 'mixed: ', n
  inquire(iolength=n) k(2:9:3), x(1:2), s(2:4)
  write(*, '(A, I0)') 'sections: ', n
  inquire(iolength=n) k
  open(20, file='rec.dat', access='direct', form='unformatted', recl=n, status='replace')
  do i = 1, 3
    k = [(10 * i + n, n = 1, 10)]
    write(20, rec=i) k
  end do
  read(20, rec=2) k
  write(*, '(*(I0,:,1X))') k
  close(20)
end program inquire_iolength
