// The Boost.Math error policy of the distribution functions. Boost reports domain errors and overflows
// by throwing unless told otherwise; with this policy it returns NaN or infinity, which the handlers
// turn into #NUM!. A series or a root finder that does not converge within its bounded number of
// steps gives NaN too (user_evaluation_error below), not the approximation it stopped at: the answer
// is #NUM! within a bounded time, never a plausible wrong number or a wait without end.
#pragma once

#include <boost/math/policies/policy.hpp>

#include <limits>

namespace boost::math::policies {

template <class T> T user_evaluation_error(const char*, const char*, const T&) {
    return std::numeric_limits<T>::quiet_NaN();
}

} // namespace boost::math::policies

namespace vello::engine {

using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::user_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::max_series_iterations<100000>,
    boost::math::policies::max_root_iterations<100>>;

} // namespace vello::engine
