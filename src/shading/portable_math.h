// Elementary functions that give the same bits on every platform the module is built for.
#pragma once

namespace velluto {

double portableAtan(double x);
double portableSin(double x);
double portableCos(double x);
double portablePow(double x, double y);

}  // namespace velluto
