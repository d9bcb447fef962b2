! The same work as fmt_write.cpp, with gfortran's run-time.
program fmt_write
  implicit none
  character(len=256) :: dir, arg
  integer :: n, i
  double precision, allocatable :: x(:)
  integer, allocatable :: k(:)
  read (*, '(A)') dir
  read (*, '(A)') arg
  read (arg, *) n
  allocate (x(n), k(n))
  do i = 1, n
    x(i) = sin(dble(i)) * 10.0d0**(mod(i, 21) - 10)
    k(i) = int(x(i) * 1000.0d0)
  end do
  call run_case('es24.16e3', '(ES24.16E3)', .false.)
  call run_case('f20.6', '(F20.6)', .false.)
  call run_case('g24.16', '(G24.16)', .false.)
  call run_case('i12', '(I12)', .true.)
contains
  ! ZZ_BENCH_ONLY=CASE runs that case alone (and what it reads first).
  logical function wanted(name)
    character(len=*), intent(in) :: name
    character(len=64) :: only
    call get_environment_variable('ZZ_BENCH_ONLY', only)
    wanted = only == ' ' .or. only == name
  end function
  subroutine run_case(name, fmt, ints)
    character(len=*), intent(in) :: name, fmt
    logical, intent(in) :: ints
    integer(8) :: c0, c1, rate
    if (.not. wanted(name)) return
    open (10, file=trim(dir)//'/'//name//'.txt', status='replace')
    call system_clock(c0, rate)
    if (ints) then
      do i = 1, n
        write (10, fmt) k(i)
      end do
    else
      do i = 1, n
        write (10, fmt) x(i)
      end do
    end if
    close (10)
    call system_clock(c1)
    write (*, '(A,1X,F12.6)') name, dble(c1 - c0) / dble(rate)
  end subroutine
end program
