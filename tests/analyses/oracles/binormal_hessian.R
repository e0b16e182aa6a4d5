# Standard errors of the binormal maximum-likelihood fit from numDeriv's Richardson-extrapolated Hessian
# of the log-likelihood, at a maximum polished by Newton steps on numDeriv's gradient, for
# BinormalFitHessianTest in RocAnalysisTest.cpp (Debian: r-base-core, r-cran-numderiv):
#   Rscript tests/analyses/oracles/binormal_hessian.R
suppressMessages(library(numDeriv))
options(digits = 17)

fit <- function(noise, signal) {
  k <- length(noise)
  ll <- function(p) {
    a <- p[1]; b <- p[2]; cc <- p[-(1:2)]
    pn <- diff(c(0, pnorm(cc), 1)); ps <- diff(c(0, pnorm(b * cc - a), 1))
    sum(noise * log(pn)) + sum(signal * log(ps))
  }
  cn <- pmin(pmax(cumsum(noise)[-k] / sum(noise), 0.01), 0.99)
  cs <- pmin(pmax(cumsum(signal)[-k] / sum(signal), 0.01), 0.99)
  cc <- qnorm(cn) + seq_len(k - 1) * 1e-3
  p <- c(mean(cc - qnorm(cs)), 1, cc)
  nll <- function(q) if (q[2] <= 0 || any(diff(q[-(1:2)]) <= 0)) 1e10 else -ll(q)
  p <- optim(p, nll, method = "BFGS", control = list(reltol = 1e-15, maxit = 20000))$par
  p <- optim(p, nll, method = "Nelder-Mead", control = list(reltol = 1e-15, maxit = 50000))$par
  p <- optim(p, nll, method = "BFGS", control = list(reltol = 1e-16, maxit = 20000))$par
  # Steps of 0.1 % (numDeriv takes 10 % by default, which would cross neighbouring cutoffs).
  md <- list(d = 1e-3, eps = 1e-7, r = 6)
  for (i in 1:8) p <- p - solve(hessian(ll, p, method.args = md), grad(ll, p, method.args = md))
  cat("largest gradient entry at the maximum:", max(abs(grad(ll, p, method.args = md))), "\n")
  V <- solve(-hessian(ll, p, method.args = md))
  a <- p[1]; b <- p[2]; t <- a / sqrt(1 + b^2)
  g <- c(dnorm(t) / sqrt(1 + b^2), -dnorm(t) * a * b / (1 + b^2)^1.5)
  gd <- c(sqrt(2 / (1 + b^2)), -a * b * sqrt(2) / (1 + b^2)^1.5)
  W <- V[1:2, 1:2]
  c(a = a, b = b, se.a = sqrt(V[1, 1]), se.b = sqrt(V[2, 2]), se.Az = sqrt(drop(g %*% W %*% g)),
    se.da = sqrt(drop(gd %*% W %*% gd)))
}

# Five categories, and seventy made by the same integer rule as the test.
print(fit(c(20, 12, 9, 6, 3), c(4, 6, 10, 14, 21)))
j <- 1:70
print(fit(1 + (j * 37) %% 17 + pmax(0, 30 - abs(j - 25)), 1 + (j * 53) %% 19 + pmax(0, 30 - abs(j - 45))))
