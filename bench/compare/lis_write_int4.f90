program i4
  implicit none
  character(len=256) :: name, arg
  integer :: n, i
  integer :: x
  call get_command_argument(1, name)
  call get_command_argument(2, arg)
  read (arg, *) n
  open (10, file=trim(name))
  do i = 1, n
    x = i * 7
    write (10, *) x
  end do
  close (10)
end program i4
