# The expected values of the SDT sheet's interval block (tests/analyses/SdtAnalysisTest.cpp,
# IntervalsBesideTheCorrections), computed with base R on that test's trials:
#   Rscript tests/analyses/oracles/sdt-intervals.R
# prints the cells S2:T9 (row, column, value). Standard errors from the binomial variances of the rates
# (Gourevitch and Galanter 1967; Macmillan and Creelman, Detection Theory, chapter 13).
crit <- c(2, 0, 5, 1, 0, 0, 3, 0, 4, 0, 1, 0); rating <- c(4, 2, 5, 3, 1, 3, 5, 2, 4, 1, 2, 4)
sig <- crit > 0.5; yes <- rating >= 4
Ns <- sum(sig); Nn <- sum(!sig); h <- sum(sig & yes); f <- sum(!sig & yes)
block <- function(H, F, column) {
  d <- qnorm(H) - qnorm(F); c <- -0.5 * (qnorm(H) + qnorm(F))
  se <- sqrt(H * (1 - H) / (Ns * dnorm(qnorm(H))^2) + F * (1 - F) / (Nn * dnorm(qnorm(F))^2))
  z <- qnorm(0.975)
  v <- c(d, se, d - z * se, d + z * se, c, se / 2, c - z * se / 2, c + z * se / 2)
  for (i in seq_along(v)) cat(sprintf("{%d, %d, %.17g},\n", i + 1, column, v[i]))
}
block(h / Ns, f / Nn, 19)
block((h + 0.5) / (Ns + 1), (f + 0.5) / (Nn + 1), 20)
