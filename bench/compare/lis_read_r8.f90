! The same work as lis_read_r8.cpp, with gfortran's run-time: the file is
! written first with list-directed WRITE (untimed), then read back with
! one READ (u, *) per record.
! bench-layout: list-directed
program lis_read_r8
  implicit none
  character(len=256) :: dir, arg
  integer :: n, i
  integer(8) :: c0, c1, rate
  double precision, allocatable :: x(:), y(:)
  read (*, '(A)') dir
  read (*, '(A)') arg
  read (arg, *) n
  if (.not. wanted('read_r8')) stop
  allocate (x(n), y(n))
  do i = 1, n
    x(i) = sin(dble(i)) * 10.0d0**(mod(i, 21) - 10)
  end do
  open (10, file=trim(dir)//'/read_r8.txt', status='replace')
  do i = 1, n
    write (10, *) x(i)
  end do
  close (10)
  open (11, file=trim(dir)//'/read_r8.txt', status='old')
  call system_clock(c0, rate)
  do i = 1, n
    read (11, *) y(i)
  end do
  call system_clock(c1)
  close (11)
  do i = 1, n
    if (abs(y(i) - x(i)) > 1d-13 * abs(x(i))) stop 1
  end do
  write (*, '(A,1X,F12.6)') 'read_r8', dble(c1 - c0) / dble(rate)
contains
  ! ZZ_BENCH_ONLY=CASE runs that case alone (and what it reads first).
  logical function wanted(name)
    character(len=*), intent(in) :: name
    character(len=64) :: only
    call get_environment_variable('ZZ_BENCH_ONLY', only)
    wanted = only == ' ' .or. only == name
  end function
end program
