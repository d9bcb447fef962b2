! RANDOM_NUMBER, RANDOM_SEED, DATE_AND_TIME, SYSTEM_CLOCK and CPU_TIME: the
! program prints only facts the standard fixes, so both run-times agree.
program clocks_random
  implicit none
  real :: x, a(2, 50), again(2, 50)
  double precision :: d
  integer :: n, i
  integer, allocatable :: seed(:)
  character(len=8) :: date
  character(len=10) :: time
  character(len=5) :: zone
  integer :: v(8)
  integer :: c1, c2, rate, cmax
  integer(8) :: k1, k2, krate
  real :: t1, t2
  call random_seed(size=n)
  allocate(seed(n))
  seed = [(1234567 + 7919 * i, i = 1, n)]
  call random_seed(put=seed)
  call random_number(x)
  call random_number(d)
  call random_number(a)
  write(*, '(A, L2)') 'scalars in [0,1):', x >= 0 .and. x < 1 .and. d >= 0 .and. d < 1
  write(*, '(A, L2)') 'array in [0,1):', all(a >= 0 .and. a < 1)
  write(*, '(A, L2)') 'array not constant:', maxval(a) > minval(a)
  call random_seed(put=seed)
  call random_number(x)
  call random_number(d)
  call random_number(again)
  write(*, '(A, L2)') 'same seed, same values:', all(a == again)
  call random_seed(get=seed)
  write(*, '(A, L2)') 'seed size at least 1:', n >= 1
  call date_and_time(date, time, zone, v)
  write(*, '(A, L2)') 'date digits:', verify(date, '0123456789') == 0
  write(*, '(A, L2)') 'time form hhmmss.sss:', time(7:7) == '.' .and. &
      verify(time(1:6) // time(8:10), '0123456789') == 0
  write(*, '(A, L2)') 'zone form +hhmm:', scan(zone(1:1), '+-') == 1
  write(*, '(A, L2)') 'values agree with date:', v(1) * 10000 + v(2) * 100 + v(3) == &
      (ichar(date(1:1)) - 48) * 10000000 + (ichar(date(2:2)) - 48) * 1000000 + &
      (ichar(date(3:3)) - 48) * 100000 + (ichar(date(4:4)) - 48) * 10000 + &
      (ichar(date(5:5)) - 48) * 1000 + (ichar(date(6:6)) - 48) * 100 + &
      (ichar(date(7:7)) - 48) * 10 + (ichar(date(8:8)) - 48)
  call system_clock(c1, rate, cmax)
  call system_clock(k1, krate)
  call cpu_time(t1)
  do i = 1, 2000000
    x = x + sin(real(i))
  end do
  call system_clock(c2)
  call system_clock(k2)
  call cpu_time(t2)
  write(*, '(A, L2)') 'clock rate positive:', rate > 0 .and. krate > 0 .and. cmax > 0
  write(*, '(A, L2)') 'clock goes forward:', c2 >= c1 .and. k2 >= k1
  write(*, '(A, L2)') 'cpu time goes forward:', t2 >= t1 .and. t1 >= 0
  if (x == 12345.0) write(*, '(A)') 'unlikely'
end program
