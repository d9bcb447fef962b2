! Sections that are not contiguous passed to explicit-shape dummies (a
! copy in and out), and SELECT CASE on character values with single
! values, ranges, open ranges and a default.
program pack_select
  implicit none
  integer :: a(10), m(4, 4), i
  character(len=3) :: names(6)
  a = [(i, i = 1, 10)]
  m = reshape([(i, i = 1, 16)], [4, 4])
  names = ['ann', 'bob', 'cy ', 'dee', 'eve', 'zed']
  call twice(a(1:10:2), 5)
  write(*, '(10I4)') a
  call twice(m(2:3, 1:4:3), 4)
  write(*, '(4I4)') m
  call upcase(names(2:6:2), 3)
  write(*, '(6(A, :, 1X))') names
  do i = 1, 6
    write(*, '(A, 1X, A)') names(i), kind_of(names(i))
  end do
contains
  subroutine twice(x, n)
    integer, intent(in) :: n
    integer, intent(inout) :: x(n)
    x = 2 * x
  end subroutine
  subroutine upcase(s, n)
    integer, intent(in) :: n
    character(len=3), intent(inout) :: s(n)
    integer :: k, j
    do k = 1, n
      do j = 1, 3
        if (s(k)(j:j) >= 'a' .and. s(k)(j:j) <= 'z') s(k)(j:j) = achar(iachar(s(k)(j:j)) - 32)
      end do
    end do
  end subroutine
  function kind_of(s) result(r)
    character(len=*), intent(in) :: s
    character(len=8) :: r
    select case (s)
    case ('ann')
      r = 'first'
    case ('BOB', 'cy')
      r = 'listed'
    case ('d':'e')
      r = 'd to e'
    case ('eve':)
      r = 'eve on'
    case (:'A')
      r = 'low'
    case default
      r = 'other'
    end select
  end function
end program
