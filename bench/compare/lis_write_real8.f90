program w8
  implicit none
  character(len=256) :: name, arg
  integer :: n, i
  real(8) :: x
  call get_command_argument(1, name)
  call get_command_argument(2, arg)
  read (arg, *) n
  open (10, file=trim(name))
  do i = 1, n
    x = i * 1.1d0
    write (10, *) x
  end do
  close (10)
end program w8
