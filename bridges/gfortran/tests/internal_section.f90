! An internal file that is not contiguous in storage (every other element
! of an array) is refused by the library with "invalid argument" (48),
! returned through IOSTAT=; a contiguous section works.
! Expected bytes are the library's: gfortran accepts the strided file.
program internal_section
  implicit none
  character(len=4) :: rows(6)
  integer :: ios
  rows = 'none'
  write(rows(2:4), '(I4)', iostat=ios) 1, 2, 3
  write(*, '(I4, 6(1X, A))') ios, rows
  write(rows(1:5:2), '(I4)', iostat=ios) 7, 8, 9
  write(*, '(I4, 6(1X, A))') ios, rows
end program
