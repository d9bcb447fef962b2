! List-directed WRITE of N REAL(8), REAL(4) and INTEGER(4) values, one per
! record, each to its own file in the scratch directory; prints the
! seconds of each loop (with its CLOSE).
! bench-layout: list-directed
program lisw
  implicit none
  character(len=256) :: dir, arg
  integer :: n, i, k
  integer(8) :: t0, t1, rate
  real(8) :: x8
  real(4) :: x4
  read (*, '(A)') dir
  read (*, '(A)') arg
  read (arg, *) n
  call system_clock(count_rate=rate)
  if (wanted('lis_real8')) then
    open (10, file=trim(dir)//'/lis_real8.txt')
    call system_clock(t0)
    do i = 1, n
      x8 = i * 1.1d0
      write (10, *) x8
    end do
    close (10)
    call system_clock(t1)
    print '(a,1x,f12.6)', 'lis_real8', real(t1 - t0, 8) / rate
  end if
  if (wanted('lis_real4')) then
    open (11, file=trim(dir)//'/lis_real4.txt')
    call system_clock(t0)
    do i = 1, n
      x4 = i * 1.1
      write (11, *) x4
    end do
    close (11)
    call system_clock(t1)
    print '(a,1x,f12.6)', 'lis_real4', real(t1 - t0, 8) / rate
  end if
  if (wanted('lis_int4')) then
    open (12, file=trim(dir)//'/lis_int4.txt')
    call system_clock(t0)
    do i = 1, n
      k = i * 7
      write (12, *) k
    end do
    close (12)
    call system_clock(t1)
    print '(a,1x,f12.6)', 'lis_int4', real(t1 - t0, 8) / rate
  end if
contains
  ! ZZ_BENCH_ONLY=CASE runs that case alone.
  logical function wanted(name)
    character(len=*), intent(in) :: name
    character(len=64) :: only
    call get_environment_variable('ZZ_BENCH_ONLY', only)
    wanted = only == ' ' .or. only == name
  end function
end program lisw
