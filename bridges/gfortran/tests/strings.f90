! The character helpers: comparison with blank padding, INDEX (forward and
! backward), SCAN, VERIFY, LEN_TRIM, TRIM, ADJUSTL, ADJUSTR, concatenation.
program strings
  implicit none
  character(len=12) :: a, b
  character(len=:), allocatable :: t
  a = 'hello world'
  b = 'hello'
  write(*, '(L2, L2, L2, L2)') a == b, a > b, b < a, 'abc' == 'abc   '
  write(*, '(4I4)') index(a, 'o'), index(a, 'o', back=.true.), index(a, 'xyz'), index(a, '')
  write(*, '(4I4)') scan(a, 'ow'), scan(a, 'ow', back=.true.), verify(a, 'hel'), &
                    verify(a, ' dlrow', back=.true.)
  write(*, '(2I4)') len_trim(a), len_trim('   ')
  t = trim(a) // '!'
  write(*, '(A, I4)') t, len(t)
  write(*, '(3A)') '[', adjustl('   left'), ']'
  write(*, '(3A)') '[', adjustr('right   '), ']'
  write(*, '(3A)') '[', trim(adjustl('  both  ')), ']'
end program
