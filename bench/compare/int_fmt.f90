! The same work as int_fmt.cpp, with gfortran's run-time.
program int_fmt
  implicit none
  character(len=256) :: dir, arg
  character(len=40), allocatable :: s(:)
  character(len=40) :: text
  integer :: n, i
  double precision, allocatable :: x(:), y(:)
  integer(8) :: c0, c1, rate
  read (*, '(A)') dir
  read (*, '(A)') arg
  read (arg, *) n
  allocate (x(n), y(n), s(n))
  do i = 1, n
    x(i) = sin(dble(i)) * 10.0d0**(mod(i, 21) - 10)
  end do
  call system_clock(count_rate=rate)
  ! Each READ loop reads the records its WRITE loop wrote.
  if (wanted('int_write_es') .or. wanted('int_read_es')) then
    call system_clock(c0)
    do i = 1, n
      write (s(i), '(ES24.16E3)') x(i)
    end do
    call system_clock(c1)
    if (wanted('int_write_es')) call report('int_write_es', c1 - c0, rate)
  end if
  if (wanted('int_read_es')) then
    call system_clock(c0)
    do i = 1, n
      read (s(i), '(ES24.16E3)') y(i)
    end do
    call system_clock(c1)
    call report('int_read_es', c1 - c0, rate)
  end if
  text = '(ES24.16E3)'
  if (wanted('int_write_text') .or. wanted('int_read_text')) then
    call system_clock(c0)
    do i = 1, n
      write (s(i), text) x(i)
    end do
    call system_clock(c1)
    if (wanted('int_write_text')) call report('int_write_text', c1 - c0, rate)
  end if
  if (wanted('int_read_text')) then
    call system_clock(c0)
    do i = 1, n
      read (s(i), text) y(i)
    end do
    call system_clock(c1)
    call report('int_read_text', c1 - c0, rate)
  end if
  if (wanted('ext_text_es')) then
    open (14, file=trim(dir)//'/ext_text_es.txt', status='replace')
    call system_clock(c0)
    do i = 1, n
      write (14, text) x(i)
    end do
    close (14)
    call system_clock(c1)
    call report('ext_text_es', c1 - c0, rate)
  end if
contains
  subroutine report(name, ticks, rate)
    character(len=*), intent(in) :: name
    integer(8), intent(in) :: ticks, rate
    write (*, '(A,1X,F12.6)') name, dble(ticks) / dble(rate)
  end subroutine
  ! ZZ_BENCH_ONLY=CASE runs that case alone (and what it reads first).
  logical function wanted(name)
    character(len=*), intent(in) :: name
    character(len=64) :: only
    call get_environment_variable('ZZ_BENCH_ONLY', only)
    wanted = only == ' ' .or. only == name
  end function
end program
