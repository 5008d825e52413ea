// Kochanek–Bartels interpolation in the cubic hermite form.
#include "hostsim/kochanek_bartels.h"

#include <cstddef>

namespace hostsim {

namespace {

// A missing neighbour at either end repeats the one difference there is.
struct Differences {
    double before;      // value[i] - value[i - 1]
    double after;       // value[i + 1] - value[i]
    double spanBefore;  // frames from key i - 1 to key i
    double spanAfter;   // frames from key i to key i + 1
};

Differences differencesAt(const std::vector<SplineKey> &keys, std::size_t i) {
    Differences d{0.0, 0.0, 0.0, 0.0};
    const bool hasBefore = i > 0;
    const bool hasAfter = i + 1 < keys.size();
    if (hasBefore) {
        d.before = keys[i].value - keys[i - 1].value;
        d.spanBefore = keys[i].frame - keys[i - 1].frame;
    }
    if (hasAfter) {
        d.after = keys[i + 1].value - keys[i].value;
        d.spanAfter = keys[i + 1].frame - keys[i].frame;
    }
    if (!hasBefore) {
        d.before = d.after;
        d.spanBefore = d.spanAfter;
    }
    if (!hasAfter) {
        d.after = d.before;
        d.spanAfter = d.spanBefore;
    }
    return d;
}

// Keys unevenly spaced in time: a tangent is rescaled to the span of the segment it serves.
double spanScale(double span, double otherSpan) {
    const double total = span + otherSpan;
    return total > 0.0 ? 2.0 * span / total : 1.0;
}

// Tangent leaving key i towards key i + 1.
double outgoingTangent(const std::vector<SplineKey> &keys, std::size_t i) {
    const SplineKey &k = keys[i];
    const Differences d = differencesAt(keys, i);
    const double a = (1.0 - k.tension) * (1.0 + k.continuity) * (1.0 + k.bias) / 2.0;
    const double b = (1.0 - k.tension) * (1.0 - k.continuity) * (1.0 - k.bias) / 2.0;
    return (a * d.before + b * d.after) * spanScale(d.spanAfter, d.spanBefore);
}

// Tangent arriving at key i from key i - 1.
double incomingTangent(const std::vector<SplineKey> &keys, std::size_t i) {
    const SplineKey &k = keys[i];
    const Differences d = differencesAt(keys, i);
    const double a = (1.0 - k.tension) * (1.0 - k.continuity) * (1.0 + k.bias) / 2.0;
    const double b = (1.0 - k.tension) * (1.0 + k.continuity) * (1.0 - k.bias) / 2.0;
    return (a * d.before + b * d.after) * spanScale(d.spanBefore, d.spanAfter);
}

double hermite(double p0, double m0, double p1, double m1, double s) {
    const double s2 = s * s;
    const double s3 = s2 * s;
    return (2.0 * s3 - 3.0 * s2 + 1.0) * p0 + (s3 - 2.0 * s2 + s) * m0 +
           (-2.0 * s3 + 3.0 * s2) * p1 + (s3 - s2) * m1;
}

}  // namespace

double evaluateKochanekBartels(const std::vector<SplineKey> &keys, double frame) {
    if (keys.empty()) return 0.0;
    if (frame <= keys.front().frame) return keys.front().value;
    if (frame >= keys.back().frame) return keys.back().value;

    // The segment [key i, key i + 1) that holds the frame; keys at the same frame span nothing.
    std::size_t i = 0;
    while (i + 2 < keys.size() && frame >= keys[i + 1].frame) ++i;
    const SplineKey &from = keys[i];
    const SplineKey &to = keys[i + 1];
    const double span = to.frame - from.frame;
    if (span <= 0.0) return to.value;
    const double s = (frame - from.frame) / span;

    if (from.linear) return from.value + (to.value - from.value) * s;
    return hermite(from.value, outgoingTangent(keys, i), to.value, incomingTangent(keys, i + 1), s);
}

}  // namespace hostsim
