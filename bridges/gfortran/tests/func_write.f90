! A function called from an I/O list runs statements of its own (an
! internal WRITE and a WRITE to another unit) between the items of the
! outer statement; the outer record is not disturbed.
program func_write
  implicit none
  integer :: i
  open(9, file='log.txt', status='replace')
  write(*, '(A, 1X, A, 1X, I3)') 'value:', label(7), 99
  write(*, '(3(A, :, 1X))') (label(i), i = 1, 3)
  close(9)
contains
  function label(n) result(s)
    integer, intent(in) :: n
    character(len=6) :: s
    write(s, '(A, I3.3)') 'n=', n
    write(9, '(A, I3)') 'label called with', n
  end function
end program
