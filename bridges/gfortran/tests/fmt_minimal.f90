! The edit descriptors of minimal width and the unlimited repeat: I0, F0.d
! (without the optional zero before the point), G0 of integers, strings
! and logicals, G0.d of a real in the F range, and '*(...)' on output and
! input, in external and internal files. Values whose bytes the standard
! leaves to the processor (the sign of a value that rounds to zero, an
! exact tie, G0 of a real) are not used.
program fmt_minimal
  implicit none
  integer :: i, v(6)
  character(40) :: s
  write(*, '(5("[",I0,"]"))') 42, -7, 0, huge(1), -huge(1) - 1
  write(*, '(6("[",F0.2,"]"))') 3.14159, 123.456, 0.5, 0.0, 2.0e5, -9.999
  write(*, '(4("[",F0.0,"]"))') 7.6, 0.4, 1.0e10, 0.0
  write(*, '(3("[",F0.3,"]"))') 1.0d300, -2.5d-3, 1.0d0
  write(*, '(SP,2("[",F0.1,"]"))') 0.75, 12.0
  write(*, '(5("[",G0,"]"))') 42, -7, 'txt', .true., 'two words '
  write(*, '(2("[",G0.3,"]"))') 2.5d0, 12.5
  write(*, '(*(I0,:,","))') 1, 2, 3
  write(*, '(A,*(:,1X,I0))') 'a', 4, 5, 6, 7
  write(*, '(*(I3))') (i, i = 1, 25)
  write(*, '(A,*(I3))') 'none:'
  write(s, '(F0.4,"|",I0,"|",*(G0,:,";"))') 3.25, 17, 'x', 8, .false.
  write(*, '(A)') trim(s)
  s = ' 1 2 3 4 5 6'
  read(s, '(*(I2))') v
  write(*, '(*(I0,:,"+"))') v
  write(*, '(A,I0)') 'sum ', sum(v)
end program fmt_minimal
