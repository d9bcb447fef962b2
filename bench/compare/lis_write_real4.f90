program w4
  implicit none
  character(len=256) :: name, arg
  integer :: n, i
  real(4) :: x
  call get_command_argument(1, name)
  call get_command_argument(2, arg)
  read (arg, *) n
  open (10, file=trim(name))
  do i = 1, n
    x = i * 1.1
    write (10, *) x
  end do
  close (10)
end program w4
