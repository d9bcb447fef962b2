! needs: ZZ_HAVE_UNFORMATTED
! Unformatted sequential records written, stepped back over, overwritten,
! ended and read to the end of the file; a record far larger than any
! buffer; the same records with CONVERT='BIG_ENDIAN'. The files' bytes are
! the same as with gfortran's run-time.
program unf_positions
  implicit none
  integer :: i, k, n, ios
  double precision :: big(20000), back(20000)
  character(len=10) :: conv(2) = ['NATIVE    ', 'BIG_ENDIAN']
  do i = 1, 20000
    big(i) = i * 0.25d0
  end do
  do k = 1, 2
    open(12, file='pos' // char(48 + k) // '.bin', form='unformatted', &
         status='replace', convert=trim(conv(k)))
    do i = 1, 5
      write(12) i, i * 1.5d0
    end do
    backspace(12)
    backspace(12)
    read(12) n
    write(*, '(A, I3)') 'after two backspaces:', n
    write(12) 9, 9.5d0
    write(12) big
    endfile(12)
    rewind(12)
    do
      read(12, iostat=ios) n
      if (ios /= 0) exit
      write(*, '(I3)', advance='no') n
    end do
    write(*, '(A, I3)') ' end:', ios
    rewind(12)
    do i = 1, 5
      read(12)
    end do
    read(12) back
    write(*, '(A, L2)') 'big record back:', all(back == big)
    close(12)
  end do
end program
