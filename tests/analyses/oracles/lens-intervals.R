# The expected values of the lens model's interval of the achievement ra by Fisher's z and of the many
# judges' Fisher-z means (tests/analyses/IntervalsTest.cpp), computed with base R:
#   Rscript tests/analyses/oracles/lens-intervals.R
ye <- c(20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22); ys <- c(22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25)
ra <- cor(ys, ye); n <- length(ys); z <- atanh(ra); se <- 1 / sqrt(n - 3)
ci <- tanh(z + c(-1, 1) * qnorm(0.975) * se)
# cor.test's interval for a Pearson correlation is the same Fisher-z interval.
stopifnot(abs(cor.test(ys, ye)$conf.int - ci) < 1e-14)
cat(sprintf("n %d z %.17g se %.17g lower %.17g upper %.17g\n", n, z, se, ci[1], ci[2]))
