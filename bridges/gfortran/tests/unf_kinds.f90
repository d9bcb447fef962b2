! needs: ZZ_HAVE_UNFORMATTED
! Items of every kind in unformatted records, native and big-endian, on
! sequential and direct files: scalars, arrays, sections, complex values,
! characters; read back fewer items than a record holds. The files' bytes
! are the same as with gfortran's run-time.
program unf_kinds
  implicit none
  integer(1) :: i1 = -5
  integer(2) :: i2 = 300
  integer(4) :: i4 = -70000
  integer(8) :: i8 = 123456789012_8
  logical :: l4 = .true.
  real(4) :: r4(6) = [1.5, -2.25, 3.0, 4.5, 5.0, 6.75]
  real(8) :: r8(3, 4)
  complex(8) :: z(2) = [(1.0d0, -2.0d0), (3.5d0, 4.5d0)]
  character(len=7) :: s = 'abcdefg'
  integer(2) :: j2
  integer(8) :: j8
  real(4) :: q4(3)
  real(8) :: q8(3)
  complex(8) :: w(2)
  character(len=7) :: t
  integer :: i, j, k
  character(len=10) :: conv(2) = ['NATIVE    ', 'BIG_ENDIAN']
  do j = 1, 4
    do i = 1, 3
      r8(i, j) = i * 10 + j + 0.25d0
    end do
  end do
  do k = 1, 2
    open(20, file='seq' // char(48 + k) // '.bin', form='unformatted', status='replace', &
         convert=trim(conv(k)))
    write(20) i1, i2, i4, i8, l4
    write(20) r4(1:6:2), r8(2, :), z, s
    write(20) r8
    rewind(20)
    read(20) i1, j2
    read(20) q4, q8, w, t
    write(*, '(I4, 3F6.2, 3F8.3, 4F6.2, 1X, A)') j2, q4, q8(1:3), w, t
    read(20) r8(:, 1)
    write(*, '(3F8.3)') r8(:, 1)
    close(20)
    open(21, file='dir' // char(48 + k) // '.bin', form='unformatted', access='direct', &
         recl=16, status='replace', convert=trim(conv(k)))
    write(21, rec=3) i8, i4
    write(21, rec=1) z(1)
    read(21, rec=3) j8
    read(21, rec=1) w(2)
    write(*, '(I14, 2F6.2)') j8, w(2)
    close(21)
  end do
end program
