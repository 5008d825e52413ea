// A key as the user leaves it in an envelope edit: what a script's answer asks for, and what a
// recorded session saw.
#pragma once

#include <vector>

namespace hostsim {

struct EnvelopeKeyAnswer {
    int frame = 0;
    std::vector<double> values;
    double tension = 0.0;
    double continuity = 0.0;
    double bias = 0.0;
    bool linear = false;
};

}  // namespace hostsim
