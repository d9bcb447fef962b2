! Unformatted sequential WRITE and READ: one REAL(8) array of 100 MiB with
! one WRITE and one READ; then 2 x count one-value REAL(8) records written
! and read back, and the same with CONVERT='BIG_ENDIAN'. Each case is timed
! alone; the files are written before they are read. The files of the
! record cases are kept, named after their write case.
! bench-per-count: 2
program unf_seq
  implicit none
  character(len=512) :: dir, arg
  integer :: count
  read (*, '(A)') dir
  read (*, '(A)') arg
  read (arg, *) count
  count = 2 * count
  if (wanted('unf_write_100MiB') .or. wanted('unf_read_100MiB')) &
    call array_cases(trim(dir) // '/unf_write_100MiB.dat')
  call record_cases(trim(dir) // '/unf_records_write.dat', count, 'NATIVE', '')
  call record_cases(trim(dir) // '/unf_records_write_be.dat', count, 'BIG_ENDIAN', '_be')
contains
  subroutine array_cases(name)
    character(len=*), intent(in) :: name
    integer, parameter :: n = 100 * 1024 * 1024 / 8
    real(8), allocatable :: a(:), b(:)
    integer(8) :: t0, t1, rate
    integer :: i
    allocate (a(n), b(n))
    do i = 1, n
      a(i) = dble(i - 1) * 0.25d0
    end do
    b = 1
    open (20, file=name, form='unformatted', status='replace')
    call system_clock(t0, rate)
    write (20) a
    call system_clock(t1)
    print '(A,1X,F12.6)', 'unf_write_100MiB', dble(t1 - t0) / dble(rate)
    rewind (20)
    call system_clock(t0)
    read (20) b
    call system_clock(t1)
    print '(A,1X,F12.6)', 'unf_read_100MiB', dble(t1 - t0) / dble(rate)
    close (20, status='delete')
    if (any(a /= b)) print '(A)', 'mismatch'
  end subroutine

  subroutine record_cases(name, count, conv, tag)
    character(len=*), intent(in) :: name, conv, tag
    integer, intent(in) :: count
    real(8) :: x, total
    integer(8) :: t0, t1, rate
    integer :: i
    logical :: timed_read
    timed_read = wanted('unf_records_read' // tag)
    if (.not. (wanted('unf_records_write' // tag) .or. timed_read)) return
    open (20, file=name, form='unformatted', status='replace', convert=conv)
    call system_clock(t0, rate)
    do i = 0, count - 1
      x = i * 0.5d0
      write (20) x
    end do
    call system_clock(t1)
    if (wanted('unf_records_write' // tag)) &
      print '(A,1X,F12.6)', 'unf_records_write' // tag, dble(t1 - t0) / dble(rate)
    if (.not. timed_read) then
      close (20)
      return
    end if
    rewind (20)
    total = 0
    call system_clock(t0)
    do i = 1, count
      read (20) x
      total = total + x
    end do
    call system_clock(t1)
    print '(A,1X,F12.6)', 'unf_records_read' // tag, dble(t1 - t0) / dble(rate)
    close (20)
    if (total /= 0.25d0 * count * (count - 1.0d0)) print '(A)', 'mismatch'
  end subroutine

  ! ZZ_BENCH_ONLY=CASE runs that case alone (and the write its read needs).
  logical function wanted(name)
    character(len=*), intent(in) :: name
    character(len=64) :: only
    call get_environment_variable('ZZ_BENCH_ONLY', only)
    wanted = only == ' ' .or. only == name
  end function
end program
