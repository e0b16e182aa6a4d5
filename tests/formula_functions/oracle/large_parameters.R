# The distribution functions at parameters far beyond the usual: R's values, printed to 17 digits, for
# ExtremeArgumentsTest.cpp (the beta family is in large_parameters_quadrature.py). Run: Rscript large_parameters.R
options(digits = 17)
cases <- list(
  "POISSON(1E12,1E12,TRUE)" = ppois(1e12, 1e12),
  "POISSON(1E15,1E15,TRUE)" = ppois(1e15, 1e15),
  "POISSON(1E12+2E6,1E12,TRUE)" = ppois(1e12 + 2e6, 1e12),
  "POISSON(2E8,2E8+3E4,TRUE)" = ppois(2e8, 2e8 + 3e4),
  "POISSON(5E7,5E7,TRUE)" = ppois(5e7, 5e7),
  "GAMMADIST(1E12,1E12,1,TRUE)" = pgamma(1e12, 1e12),
  "GAMMADIST(2E10+3E5,1E10,2,TRUE)" = pgamma(2e10 + 3e5, 1e10, scale = 2),
  "NEGBINOM.DIST(1E12,1E12,0.5,TRUE)" = pnbinom(1e12, 1e12, 0.5),
  "BETAINV(0.3,1E10,2E10)" = qbeta(0.3, 1e10, 2e10),
  "GAMMAINV(0.9,1E12,3)" = qgamma(0.9, 1e12, scale = 3),
  "BETAINV(0.3,2,1E18)" = qbeta(0.3, 2, 1e18),
  "BETAINV(0.999999,32767,1E300)" = qgamma(0.999999, 32767) / 1e300,
  "CRITBINOM(2^53,0.5,0.999999)" = qbinom(0.999999, 2^53, 0.5),
  "CRITBINOM(1E12,0.3,0.01)" = qbinom(0.01, 1e12, 0.3)
)
for (name in names(cases)) cat(name, format(cases[[name]], digits = 17), "\n")
