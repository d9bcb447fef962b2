! Formatted READ of REAL(8) values with (ES24.16E3): the file is written
! first (untimed), then read back in one READ statement, which is timed.
program fmt_read_r8
  implicit none
  character(len=512) :: dir, name, arg
  integer :: n, i
  integer(8) :: t0, t1, rate
  real(8), allocatable :: a(:), b(:)
  read (*, '(A)') dir
  name = trim(dir) // '/read_es24.16e3.txt'
  read (*, '(A)') arg
  read (arg, *) n
  if (.not. wanted('read_es24.16e3')) stop
  allocate (a(n), b(n))
  do i = 1, n
    a(i) = (-1.0d0)**i * 3.0d0**(mod(i, 50) - 25) / dble(i)
  end do
  open (20, file=name, form='formatted', status='replace')
  write (20, '(ES24.16E3)') a
  close (20)
  open (20, file=name, form='formatted', status='old')
  call system_clock(t0, rate)
  read (20, '(ES24.16E3)') b
  call system_clock(t1)
  close (20)
  if (any(a /= b)) print '(A)', 'mismatch'
  print '(A,1X,F12.6)', 'read_es24.16e3', dble(t1 - t0) / dble(rate)
contains
  ! ZZ_BENCH_ONLY=CASE runs that case alone (and what it reads first).
  logical function wanted(name)
    character(len=*), intent(in) :: name
    character(len=64) :: only
    call get_environment_variable('ZZ_BENCH_ONLY', only)
    wanted = only == ' ' .or. only == name
  end function
end program
