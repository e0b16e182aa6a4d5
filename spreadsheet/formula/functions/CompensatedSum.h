// A running sum that keeps the low-order bits a plain double sum loses (Neumaier's variant of Kahan
// summation), so that sums and means over data such as 1e13+0.1, 1e13+0.2, ... stay exact enough for
// the variance that follows.
#pragma once

#include <cmath>

namespace vello::engine {

class CompensatedSum {
public:
    void add(double x) {
        double t = m_sum + x;
        if (std::fabs(m_sum) >= std::fabs(x))
            m_correction += (m_sum - t) + x;
        else
            m_correction += (x - t) + m_sum;
        m_sum = t;
    }
    double value() const { return m_sum + m_correction; }

private:
    double m_sum = 0;
    double m_correction = 0;
};

} // namespace vello::engine
