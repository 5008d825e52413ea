// The plug-in's own atan, sin, cos and pow. The C libraries round these functions differently
// in the last bit (glibc, mingw-w64's static ones, and msvcrt.dll, whose atan also changes with
// the Windows version), and such a bit can move a texture coordinate or a table entry across a
// truncation. These use only IEEE operations that round the same everywhere (+, -, *, / in
// SSE2 double), so every build of the module computes the same bits. They are within about one
// unit in the last place of the exact value for the arguments the plug-in uses (angles of a few
// turns, bases in 0..1). They have names of their own rather than replacing the C library's,
// so a program that links the plug-in's objects keeps its own libm.
#include <cstdint>
#include <cstring>
#include <limits>

#include "shading/portable_math.h"

namespace {

constexpr double kHalfPiHi = 1.5707963267948966;
constexpr double kHalfPiLo = 6.123233995736766e-17;
constexpr double kSixthPiHi = 0.5235987755982989;
constexpr double kSixthPiLo = -5.360408832255455e-17;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kTanTwelfthPi = 0.2679491924311227;
// pi / 2 in three parts; the first two have 33 significant bits, so k times them is exact for
// every quadrant number k below 2^20.
constexpr double kHalfPi1 = 1.5707963267341256;
constexpr double kHalfPi2 = 6.077100506303966e-11;
constexpr double kHalfPi3 = 2.0222662487959506e-21;
constexpr double kTwoOverPi = 0.6366197723675814;
// ln 2 in two parts; the first has 32 significant bits, so k times it is exact.
constexpr double kLn2Hi = 0.6931471806019545;
constexpr double kLn2Lo = -4.2009150726810846e-11;
constexpr double kInvLn2 = 1.4426950408889634;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::uint64_t bitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double fromBits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

bool isFinite(double x) {
    return x - x == 0.0;
}

// The nearest whole number, for |x| < 2^62.
std::int64_t nearest(double x) {
    return static_cast<std::int64_t>(x < 0.0 ? x - 0.5 : x + 0.5);
}

// 2^k for k in -1022..1023.
double powerOfTwo(std::int64_t k) {
    return fromBits(static_cast<std::uint64_t>(k + 1023) << 52);
}

// x * 2^k without overflowing or flushing in the intermediate.
double scaleByPowerOfTwo(double x, std::int64_t k) {
    while (k > 1000) x *= powerOfTwo(1000), k -= 1000;
    while (k < -1000) x *= powerOfTwo(-1000), k += 1000;
    return x * powerOfTwo(k);
}

// atan(t) - t over t^3 for |t| <= tan(pi/12): the alternating series of 1 / (2k + 1).
double atanTail(double z) {
    double p = 0.0;
    for (int k = 17; k >= 1; --k) {
        const double term = 1.0 / (2 * k + 1);
        p = (k % 2 ? -term : term) + z * p;
    }
    return p;
}

// Kernels on |r| <= pi/4 (with a little slack), z = r * r; Taylor series to well below
// the last place.
double sinKernel(double r) {
    const double z = r * r;
    double p = 0.0;
    double factorial = 1.0;
    double inverse[12];
    for (int n = 1; n <= 23; ++n) {
        factorial *= n;
        if (n % 2 == 1 && n >= 3) inverse[(n - 3) / 2] = 1.0 / factorial;
    }
    for (int k = 10; k >= 0; --k) p = (k % 2 ? inverse[k] : -inverse[k]) + z * p;
    return r + r * z * p;
}

double cosKernel(double r) {
    const double z = r * r;
    double p = 0.0;
    double factorial = 2.0;
    double inverse[11];
    for (int n = 3; n <= 24; ++n) {
        factorial *= n;
        if (n % 2 == 0) inverse[(n - 4) / 2] = 1.0 / factorial;
    }
    for (int k = 10; k >= 0; --k) p = (k % 2 ? -inverse[k] : inverse[k]) + z * p;
    const double half = 0.5 * z;
    const double w = 1.0 - half;
    // 1 - z/2 rounds; its error is put back before the small terms are added.
    return w + (((1.0 - w) - half) + z * z * p);
}

// x = k * pi/2 + r, |r| <= about pi/4; answers k mod 4.
int reduce(double x, double &r) {
    const std::int64_t k = nearest(x * kTwoOverPi);
    const double n = static_cast<double>(k);
    r = ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
    return static_cast<int>(k & 3);
}

// a * b = product + error exactly (Dekker's split; no fused multiply-add is needed).
double productError(double a, double b, double product) {
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    const double ac = a * kSplit;
    const double bc = b * kSplit;
    const double aHi = ac - (ac - a);
    const double aLo = a - aHi;
    const double bHi = bc - (bc - b);
    const double bLo = b - bHi;
    return ((aHi * bHi - product) + aHi * bLo + aLo * bHi) + aLo * bLo;
}

// a + b = sum + error exactly.
double sumError(double a, double b, double sum) {
    const double bVirtual = sum - a;
    return (a - (sum - bVirtual)) + (b - bVirtual);
}

// Natural logarithm of x > 0 (finite), as hi + lo, accurate well beyond a double, so that
// pow keeps its precision for large exponents.
void logTwoPart(double x, double &hi, double &lo) {
    std::int64_t exponent = 0;
    if (x < 2.2250738585072014e-308) {  // subnormal: make it normal first
        x *= 18014398509481984.0;       // 2^54
        exponent -= 54;
    }
    const std::uint64_t bits = bitsOf(x);
    exponent += static_cast<std::int64_t>((bits >> 52) & 0x7ff) - 1023;
    double m = fromBits((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);  // 1 <= m < 2
    if (m > 1.4142135623730951) {
        m *= 0.5;
        exponent += 1;
    }
    // log m = 2 atanh(s) = 2s + 2s^3 (1/3 + s^2/5 + ...), s = (m - 1) / (m + 1), |s| <= 0.1716.
    const double f = m - 1.0;  // exact
    const double d = m + 1.0;
    const double dLo = sumError(m, 1.0, d);  // below 1, m + 1 can need one bit more
    const double s = f / d;
    const double sLo = ((f - s * d - productError(s, d, s * d)) - s * dLo) / d;
    const double z = s * s;
    double p = 0.0;
    for (int k = 16; k >= 1; --k) p = 1.0 / (2 * k + 1) + z * p;
    const double tail = 2.0 * s * z * p;
    const double e = static_cast<double>(exponent);
    const double head = e * kLn2Hi;  // exact
    hi = head + 2.0 * s;
    lo = sumError(head, 2.0 * s, hi) + ((2.0 * sLo + tail) + e * kLn2Lo);
}

// e^(hi + lo) for a finite argument.
double expTwoPart(double hi, double lo) {
    if (hi > 709.8) return kInfinity;
    if (hi < -745.2) return 0.0;
    const std::int64_t k = nearest(hi * kInvLn2);
    const double n = static_cast<double>(k);
    const double r = ((hi - n * kLn2Hi) + lo) - n * kLn2Lo;  // |r| <= about 0.35
    double p = 0.0;
    double factorial = 1.0;
    double inverse[16];
    for (int j = 1; j <= 16; ++j) {
        factorial *= j;
        inverse[j - 1] = 1.0 / factorial;
    }
    for (int j = 15; j >= 1; --j) p = inverse[j] + r * p;
    const double expR = 1.0 + (r + r * r * p);
    return scaleByPowerOfTwo(expR, k);
}

// Whether y is a whole number, and then whether it is odd.
bool isInteger(double y) {
    if (!isFinite(y)) return false;
    if (y >= 4503599627370496.0 || y <= -4503599627370496.0) return true;  // 2^52
    return static_cast<double>(static_cast<std::int64_t>(y)) == y;
}

bool isOddInteger(double y) {
    if (!isInteger(y) || y >= 9007199254740992.0 || y <= -9007199254740992.0) return false;
    return (static_cast<std::int64_t>(y) & 1) != 0;
}

double sineOf(double x) {
    if (!isFinite(x)) return x - x;
    if (x == 0.0) return x;
    double r;
    switch (reduce(x, r)) {
        case 0:
            return sinKernel(r);
        case 1:
            return cosKernel(r);
        case 2:
            return -sinKernel(r);
        default:
            return -cosKernel(r);
    }
}

double cosineOf(double x) {
    if (!isFinite(x)) return x - x;
    double r;
    switch (reduce(x, r)) {
        case 0:
            return cosKernel(r);
        case 1:
            return -sinKernel(r);
        case 2:
            return -cosKernel(r);
        default:
            return sinKernel(r);
    }
}

}  // namespace

namespace velluto {

double portableAtan(double x) {
    if (x != x || x == 0.0) return x + x;  // NaN, and zeros keep their sign
    const bool negative = x < 0.0;
    double a = negative ? -x : x;
    const bool inverted = a > 1.0;
    if (inverted) a = 1.0 / a;  // atan a = pi/2 - atan(1/a)
    double offsetHi = 0.0;
    double offsetLo = 0.0;
    if (a > kTanTwelfthPi) {  // atan a = pi/6 + atan((a sqrt3 - 1) / (a + sqrt3))
        a = (a * kSqrt3 - 1.0) / (a + kSqrt3);
        offsetHi = kSixthPiHi;
        offsetLo = kSixthPiLo;
    }
    const double z = a * a;
    const double tail = a * z * atanTail(z);
    const double result = inverted ? (kHalfPiHi - offsetHi) + ((kHalfPiLo - offsetLo) - (a + tail))
                                   : offsetHi + (a + (tail + offsetLo));
    return negative ? -result : result;
}

double portableSin(double x) {
    return sineOf(x);
}

double portableCos(double x) {
    return cosineOf(x);
}

double portablePow(double x, double y) {
    if (y == 0.0 || x == 1.0) return 1.0;
    if (x != x || y != y) return x + y;
    if (y == 1.0) return x;
    if (y == 2.0) return x * x;
    const double ax = x < 0.0 ? -x : x;
    if (!isFinite(y)) {
        if (ax == 1.0) return 1.0;
        return (ax < 1.0) == (y > 0.0) ? 0.0 : y * (y > 0.0 ? 1.0 : -1.0);
    }
    double sign = 1.0;
    if (x < 0.0 || (x == 0.0 && bitsOf(x) != 0)) {
        if (x != 0.0 && !isInteger(y)) return (x - x) / (x - x);  // NaN
        if (isOddInteger(y)) sign = -1.0;
    }
    if (ax == 0.0) return y > 0.0 ? sign * 0.0 : sign * kInfinity;
    if (!isFinite(ax)) return y > 0.0 ? sign * ax : sign * 0.0;
    double hi;
    double lo;
    logTwoPart(ax, hi, lo);
    // y (hi + lo) as a head and a tail, the head's rounding error kept.
    const double product = y * hi;
    const double error = productError(y, hi, product);
    return sign * expTwoPart(product, error + y * lo);
}

}  // namespace velluto
