! INQUIRE by unit and by file: EXIST, OPENED, NUMBER, NAMED, ACCESS, FORM,
! SEQUENTIAL, DIRECT, ACTION and RECL of open and unopened units and files.
program inquire_unit
  implicit none
  logical :: ex, op, nd
  integer :: num
  character(len=12) :: acc, frm, seq, dir, act
  open(21, file='here.txt', status='replace', action='write')
  inquire(unit=21, exist=ex, opened=op, number=num, named=nd, access=acc, form=frm, &
          sequential=seq, direct=dir, action=act)
  write(*, '(3L2, I4, 5(1X, A))') ex, op, nd, num, trim(acc), trim(frm), trim(seq), &
      trim(dir), trim(act)
  inquire(file='here.txt', exist=ex, opened=op, number=num)
  write(*, '(2L2, I4)') ex, op, num
  inquire(file='not-here.txt', exist=ex, opened=op)
  write(*, '(2L2)') ex, op
  inquire(unit=22, opened=op)
  write(*, '(L2)') op
  close(21, status='delete')
  inquire(file='here.txt', exist=ex)
  write(*, '(L2)') ex
end program
