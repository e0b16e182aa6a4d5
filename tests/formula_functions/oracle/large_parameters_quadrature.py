# The incomplete beta function at large shapes by quadrature in 40 digits (mpmath), for the binomial
# and beta cases of ExtremeArgumentsTest.cpp: near the centre R's pbinom and pbeta lose digits there
# (1e-12 at n = 1e10), so these values, not R's, are the reference. Run: python3 large_parameters_quadrature.py
import mpmath as m

m.mp.dps = 40


def beta_tail(x, a, b, upper):
    """I_x(a, b), or 1 - I_x(a, b) when upper, integrating the density over the peak only."""
    x, a, b = m.mpf(x), m.mpf(a), m.mpf(b)
    log_beta = m.loggamma(a) + m.loggamma(b) - m.loggamma(a + b)
    mode = (a - 1) / (a + b - 2)
    width = m.sqrt(mode * (1 - mode) / (a + b))
    density = lambda t: m.exp((a - 1) * m.log(t) + (b - 1) * m.log1p(-t) - log_beta)
    steps = [mode + k * width for k in range(-40, 41, 2)]
    if upper:
        points = [x] + [t for t in steps if t > x]
    else:
        points = [t for t in steps if t < x] + [x]
    return m.quad(density, points)


cases = {
    # BINOMDIST(k, n, p, TRUE) = 1 - I_p(k + 1, n - k); p is the double the formula holds.
    "BINOMDIST(5E11+7E5,1E12,0.5,TRUE)": beta_tail(0.5, 5 * 10**11 + 7 * 10**5 + 1, 10**12 - 5 * 10**11 - 7 * 10**5, True),
    "BINOMDIST(3E11,1E12,0.3,TRUE)": beta_tail(0.3, 3 * 10**11 + 1, 7 * 10**11, True),
    "BINOMDIST(3E9,1E10,0.3,TRUE)": beta_tail(0.3, 3 * 10**9 + 1, 7 * 10**9, True),
    "BETADIST(0.30001,3E9,7E9)": beta_tail(0.30001, 3 * 10**9, 7 * 10**9, False),
    "BETADIST(0.29999,3E9,7E9)": beta_tail(0.29999, 3 * 10**9, 7 * 10**9, False),
    "BETADIST(0.4999,1E7,1E7+5000)": beta_tail(0.4999, 10**7, 10**7 + 5000, False),
}
for name, value in cases.items():
    print(name, m.nstr(value, 20))
