! The same work as unbuf_write.cpp: WRITE (20, '(I12)') K(I), one value
! per record, to a file written without buffering, beside a plain loop of
! write() calls of the same bytes (I12 and a line feed), one record per
! call. gfortran buffers its files unless told otherwise, so scripts/bench
! runs its build with the variable below; the bridge connects every file
! buffered, as gfortran does, and has no unbuffered file to compare.
! bench-env: GFORTRAN_UNBUFFERED_ALL=y
! bench-bridge: no (its files are always buffered)
program unbuf_write
  use iso_c_binding, only: c_int, c_char, c_size_t, c_null_char
  implicit none
  interface
    integer(c_int) function c_creat(path, mode) bind(c, name='creat')
      import :: c_int, c_char
      character(kind=c_char), intent(in) :: path(*)
      integer(c_int), value :: mode
    end function
    integer(c_int) function c_write(fd, buf, n) bind(c, name='write')
      import :: c_int, c_char, c_size_t
      integer(c_int), value :: fd
      character(kind=c_char), intent(in) :: buf(*)
      integer(c_size_t), value :: n
    end function
    integer(c_int) function c_close(fd) bind(c, name='close')
      import :: c_int
      integer(c_int), value :: fd
    end function
  end interface
  character(len=256) :: dir, arg
  character(len=13), allocatable :: rec(:)
  integer :: n, i
  integer(c_int) :: fd
  integer(8) :: c0, c1, rate
  integer, allocatable :: k(:)
  logical :: ok
  read (*, '(A)') dir
  read (*, '(A)') arg
  read (arg, *) n
  allocate (k(n), rec(n))
  do i = 1, n
    k(i) = int(sin(dble(i)) * 10.0d0**(mod(i, 21) - 10) * 1000.0d0)
  end do
  call system_clock(count_rate=rate)
  if (wanted('unbuf_i12')) then
    open (20, file=trim(dir)//'/unbuf_i12.txt', status='replace')
    call system_clock(c0)
    do i = 1, n
      write (20, '(I12)') k(i)
    end do
    close (20)
    call system_clock(c1)
    write (*, '(A,1X,F12.6)') 'unbuf_i12', dble(c1 - c0) / dble(rate)
  end if
  if (wanted('plain_unbuf_i12')) then
    do i = 1, n
      write (rec(i), '(I12)') k(i)
      rec(i)(13:13) = achar(10)
    end do
    fd = c_creat(trim(dir)//'/plain_unbuf_i12.txt'//c_null_char, 420_c_int)   ! mode 0644
    ok = fd >= 0
    call system_clock(c0)
    do i = 1, n
      if (.not. ok) exit
      ok = c_write(fd, rec(i), 13_c_size_t) == 13
    end do
    call system_clock(c1)
    if (fd >= 0) ok = c_close(fd) == 0 .and. ok
    if (.not. ok) print '(A)', 'plain write failed'
    write (*, '(A,1X,F12.6)') 'plain_unbuf_i12', dble(c1 - c0) / dble(rate)
  end if
contains
  ! ZZ_BENCH_ONLY=CASE runs that case alone.
  logical function wanted(name)
    character(len=*), intent(in) :: name
    character(len=64) :: only
    call get_environment_variable('ZZ_BENCH_ONLY', only)
    wanted = only == ' ' .or. only == name
  end function
end program
