! A Fortran module procedure of a test module built with DWARF tables: it
! calls the C routine it is given.
module tb_module
  use iso_c_binding
  implicit none
  abstract interface
    subroutine failing() bind(c)
    end subroutine
  end interface
contains
  subroutine tb_module_call(fail) bind(c, name='tb_module_call')
    type(c_funptr), value :: fail
    procedure(failing), pointer :: f
    call c_f_procpointer(fail, f)
    call f()  ! the traceback's line
  end subroutine
end module
