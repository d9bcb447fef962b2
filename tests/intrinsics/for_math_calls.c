/* Calls into the math routines from plain C, declared the way i386 C code
   sees them: reals come back on the x87 stack as long double, a COMPLEX(4)
   result as a _Complex float (edx:eax), and COMPLEX(8) results through the
   result area the caller passes first. The C++ tests compare what these
   calls give with the expected values. */
#include <complex.h>
#include <stdint.h>

typedef struct {
  double re, im;
} c8;

extern long double fpowi(float x, int32_t n);
extern long double dpowi(double x, int32_t n);
extern int32_t ipowi(int32_t b, int32_t n);
extern _Complex float cpowi(float re, float im, int32_t n);
extern _Complex float cpowc(float a, float b, float p, float q);
extern _Complex float cdivc(float a, float b, float c, float d);
extern c8* dcpowi(c8* result, double re, double im, int32_t n);
extern long double rpowr(float x, float y);

_Static_assert(sizeof(_Complex float) == 8, "COMPLEX(4) is two singles");
_Static_assert(sizeof(long double) == 12, "extended precision in 12 bytes");

long double zt_c_fpowi(float x, int32_t n) { return fpowi(x, n); }
long double zt_c_dpowi(double x, int32_t n) { return dpowi(x, n); }
int32_t zt_c_ipowi(int32_t b, int32_t n) { return ipowi(b, n); }
long double zt_c_rpowr(float x, float y) { return rpowr(x, y); }

void zt_c_cpowi(float re, float im, int32_t n, float out[2]) {
  _Complex float z = cpowi(re, im, n);
  out[0] = crealf(z);
  out[1] = cimagf(z);
}

void zt_c_cpowc(float a, float b, float p, float q, float out[2]) {
  _Complex float z = cpowc(a, b, p, q);
  out[0] = crealf(z);
  out[1] = cimagf(z);
}

void zt_c_cdivc(float a, float b, float c, float d, float out[2]) {
  _Complex float z = cdivc(a, b, c, d);
  out[0] = crealf(z);
  out[1] = cimagf(z);
}

/* The result area comes back as the result. */
int zt_c_dcpowi(double re, double im, int32_t n, double out[2]) {
  c8 r;
  c8* p = dcpowi(&r, re, im, n);
  out[0] = r.re;
  out[1] = r.im;
  return p == &r;
}
