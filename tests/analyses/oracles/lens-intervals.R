# The expected values of the lens model's interval of the achievement ra by Fisher's z and of the many
# judges' Fisher-z means (tests/analyses/IntervalsTest.cpp), computed with base R:
#   Rscript tests/analyses/oracles/lens-intervals.R
ye <- c(20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22); ys <- c(22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25)
ra <- cor(ys, ye); n <- length(ys); z <- atanh(ra); se <- 1 / sqrt(n - 3)
ci <- tanh(z + c(-1, 1) * qnorm(0.975) * se)
# cor.test's interval for a Pearson correlation is the same Fisher-z interval.
stopifnot(abs(cor.test(ys, ye)$conf.int - ci) < 1e-14)
cat(sprintf("n %d z %.17g se %.17g lower %.17g upper %.17g\n", n, z, se, ci[1], ci[2]))

# Many judges: five judges of the same 15 cases with two cues; per judge ra, G, Re, Rs of the lens model
# (lm of criterion and judgment on the cues), then their Fisher-z means over the judges with the t interval
# of the judges' z, and the one-sample t test of G against 0. Writes lens-judges-intervals.csv (the data)
# and lens-judges-intervals-expected.csv (statistic, column, value).
args <- commandArgs(trailingOnly = FALSE)
f <- sub("--file=", "", args[grep("--file=", args)])
here <- if (length(f)) dirname(f) else "."
set.seed(55)
n <- 15
cue1 <- round(rnorm(n, 5, 2), 2); cue2 <- round(rnorm(n, 3, 1), 2)
crit <- round(cue1 + 0.5 * cue2 + rnorm(n), 2)
judges <- sapply(1:5, function(j) round((0.5 + 0.2 * j) * cue1 + (1.2 - 0.2 * j) * cue2 + rnorm(n, 0, 1 + 0.3 * j), 2))
colnames(judges) <- sprintf("J%d", 1:5)
write.csv(data.frame(Crit = crit, Cue1 = cue1, Cue2 = cue2, judges), file.path(here, "lens-judges-intervals.csv"),
          row.names = FALSE, quote = FALSE)
fe <- lm(crit ~ cue1 + cue2); Re <- sqrt(summary(fe)$r.squared)
stats <- t(sapply(1:5, function(j) {
  y <- judges[, j]; fs <- lm(y ~ cue1 + cue2)
  c(ra = cor(y, crit), G = cor(fitted(fs), fitted(fe)), Re = Re, Rs = sqrt(summary(fs)$r.squared))
}))
out <- NULL
for (k in 1:4) {
  z <- atanh(stats[, k]); m <- length(z); zb <- mean(z); s <- sd(z); h <- qt(0.975, m - 1) * s / sqrt(m)
  out <- rbind(out, data.frame(statistic = colnames(stats)[k], column = 1:6,
                               value = sprintf("%.17g", c(m, zb, s, tanh(zb), tanh(zb - h), tanh(zb + h)))))
}
tt <- t.test(stats[, "G"], mu = 0)
out <- rbind(out, data.frame(statistic = "Gtest", column = 1:3,
                             value = sprintf("%.17g", c(tt$statistic, tt$parameter, tt$p.value))))
write.csv(out, file.path(here, "lens-judges-intervals-expected.csv"), row.names = FALSE, quote = FALSE)
