! The same work as fmt_read_one.cpp, with gfortran's run-time: each file is
! written first (untimed), then read back with one READ per record.
program fmt_read_one
  implicit none
  character(len=256) :: dir, arg
  integer :: n, i
  integer(8) :: c0, c1, rate
  double precision, allocatable :: x(:), y(:)
  integer, allocatable :: k(:), m(:)
  read (*, '(A)') dir
  read (*, '(A)') arg
  read (arg, *) n
  allocate (x(n), y(n), k(n), m(n))
  do i = 1, n
    x(i) = sin(dble(i)) * 10.0d0**(mod(i, 21) - 10)
    k(i) = int(x(i) * 1000.0d0)
  end do
  call system_clock(count_rate=rate)
  if (wanted('read_one_i12')) then
    open (20, file=trim(dir)//'/read_one_i12.txt', status='replace')
    do i = 1, n
      write (20, '(I12)') k(i)
    end do
    close (20)
    open (21, file=trim(dir)//'/read_one_i12.txt', status='old')
    call system_clock(c0)
    do i = 1, n
      read (21, '(I12)') m(i)
    end do
    call system_clock(c1)
    close (21)
    if (any(m /= k)) stop 1
    write (*, '(A,1X,F12.6)') 'read_one_i12', dble(c1 - c0) / dble(rate)
  end if
  if (wanted('read_one_es')) then
    open (22, file=trim(dir)//'/read_one_es.txt', status='replace')
    do i = 1, n
      write (22, '(ES24.16E3)') x(i)
    end do
    close (22)
    open (23, file=trim(dir)//'/read_one_es.txt', status='old')
    call system_clock(c0)
    do i = 1, n
      read (23, '(ES24.16E3)') y(i)
    end do
    call system_clock(c1)
    close (23)
    if (any(y /= x)) stop 2
    write (*, '(A,1X,F12.6)') 'read_one_es', dble(c1 - c0) / dble(rate)
  end if
contains
  ! ZZ_BENCH_ONLY=CASE runs that case alone (and what it reads first).
  logical function wanted(name)
    character(len=*), intent(in) :: name
    character(len=64) :: only
    call get_environment_variable('ZZ_BENCH_ONLY', only)
    wanted = only == ' ' .or. only == name
  end function
end program
