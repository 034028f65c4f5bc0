// Sine and cosine of our own, the same to the last bit in every build. The C libraries of the
// desktop and the browser round their sinf/cosf differently in the last bit, and Box2D turns each
// body's angle into a rotation through them: a star spinning on its body would touch the plane a
// step apart in the two builds. Defining the C names here makes Box2D (and any other caller in
// the program) use these, so a battle steps the same everywhere.
//
// Evaluated in double, which every build rounds the same way (no fused multiply-adds: the whole
// project builds with -ffp-contract=off), then rounded once to float: within one unit in the last
// place of the true value.
#include <math.h>

#ifndef __THROW
#define __THROW
#endif

namespace eng {
float sinRad(float x);
float cosRad(float x);
}  // namespace eng

namespace {

// π/2 in two parts: the first with few enough bits that k times it is exact for any k a float
// angle of a game can give, the second the rest.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi1Tail = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// sin and cos on [-π/4, π/4] by their series, far past float's precision there.
double sinSeries(double r) {
  const double z = r * r;
  return r * (1 + z * (-1.0 / 6 +
                       z * (1.0 / 120 +
                            z * (-1.0 / 5040 +
                                 z * (1.0 / 362880 + z * (-1.0 / 39916800 +
                                                          z * (1.0 / 6227020800.0 +
                                                               z * (-1.0 / 1307674368000.0))))))));
}
double cosSeries(double r) {
  const double z = r * r;
  return 1 +
         z * (-0.5 + z * (1.0 / 24 +
                          z * (-1.0 / 720 + z * (1.0 / 40320 +
                                                 z * (-1.0 / 3628800 +
                                                      z * (1.0 / 479001600 +
                                                           z * (-1.0 / 87178291200.0 +
                                                                z * (1.0 / 20922789888000.0))))))));
}

// x as r + k·π/2 with r in [-π/4, π/4]; the quadrant k mod 4.
int reduce(double x, double& r) {
  const double t = x * kTwoOverPi;
  const double k = double(static_cast<long long>(t >= 0 ? t + 0.5 : t - 0.5));
  r = (x - k * kHalfPi1) - k * kHalfPi1Tail;
  return static_cast<int>(static_cast<long long>(k) & 3);
}

void sinCos(float xf, float& s, float& c) {
  const double x = xf;
  if (x != x || x - x != 0) {  // NaN or infinite
    s = c = xf - xf;
    return;
  }
  // Past 2^40 radians the float holds no fraction of a turn worth keeping; the answer stays
  // deterministic, as fdlibm's would be, without the long reduction.
  if (x > 1099511627776.0 || x < -1099511627776.0) {
    s = 0;
    c = 1;
    return;
  }
  double r = 0;
  const int q = reduce(x, r);
  const double sr = sinSeries(r), cr = cosSeries(r);
  switch (q) {
    case 0:
      s = float(sr);
      c = float(cr);
      break;
    case 1:
      s = float(cr);
      c = float(-sr);
      break;
    case 2:
      s = float(-sr);
      c = float(-cr);
      break;
    default:
      s = float(-cr);
      c = float(sr);
      break;
  }
}

}  // namespace

float eng::sinRad(float x) {
  float s, c;
  sinCos(x, s, c);
  return s;
}

float eng::cosRad(float x) {
  float s, c;
  sinCos(x, s, c);
  return c;
}

extern "C" {
float sinf(float x) __THROW {
  return eng::sinRad(x);
}
float cosf(float x) __THROW {
  return eng::cosRad(x);
}
void sincosf(float x, float* s, float* c) __THROW {
  sinCos(x, *s, *c);
}
}
