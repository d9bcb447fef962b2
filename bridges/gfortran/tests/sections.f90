! Whole arrays and sections as I/O items: strides, a negative stride, a
! column and a row of a 2-D array, character and real arrays, and reading
! into a section.
program sections
  implicit none
  integer :: a(10), b(3, 4), i, j
  real :: r(4)
  character(len=3) :: c(4)
  a = [(i * i, i = 1, 10)]
  b = reshape([(i, i = 1, 12)], [3, 4])
  r = [0.5, 1.5, 2.5, 3.5]
  c = ['one', 'two', 'six', 'ten']
  write(*, '(10I4)') a
  write(*, '(10I4)') a(2:8:3)
  write(*, '(10I4)') a(10:1:-4)
  write(*, '(10I4)') b(:, 2)
  write(*, '(10I4)') b(2, :)
  write(*, '(10I4)') b(1:3:2, 2:4:2)
  write(*, '(4F6.2)') r(4:1:-1)
  write(*, '(4(A, :, 1X))') c(2:4)
  write(*, '(4(A, :, 1X))') c(4:1:-2)
  read(*, *) a(1:9:4)
  write(*, '(10I4)') a
  read(*, *) b(3, :)
  write(*, '(4I4)') ((b(i, j), j = 1, 4), i = 1, 3)
end program
