# The expected values of the per-participant fuzzy SDT test (tests/analyses/FuzzySdtParticipantsTest.cpp),
# computed with base R:
#   Rscript tests/analyses/oracles/participants-fuzzy.R
# writes participants-fuzzy.csv (the trials: Participant, S and R memberships) and
# participants-fuzzy-expected.csv (sheet row, column, value; "error" for an error value) in this folder.
args <- commandArgs(trailingOnly = FALSE)
f <- sub("--file=", "", args[grep("--file=", args)])
here <- if (length(f)) dirname(f) else "."
set.seed(35)
ids <- sprintf("F%02d", 1:8)
trials <- NULL
for (p in ids) {
  s <- round(runif(50), 3)
  if (p == "F05") s <- rep(1, 50)                       # no noise membership
  r <- pmin(1, pmax(0, round(s * (0.3 + 0.08 * match(p, ids)) + runif(50) * 0.5, 3)))
  trials <- rbind(trials, data.frame(Participant = p, S = s, R = r))
}
trials <- trials[sample(nrow(trials)), ]
write.csv(trials, file.path(here, "participants-fuzzy.csv"), row.names = FALSE, quote = FALSE)

out <- data.frame(row = integer(), column = integer(), value = character())
put <- function(r, c, v) {
  s <- if (is.na(v) || !is.finite(v)) "error" else sprintf("%.17g", v)
  out[nrow(out) + 1, ] <<- list(as.integer(r), as.integer(c), s)
}
parts <- unique(trials$Participant)
tab <- NULL
for (i in seq_along(parts)) {
  t <- trials[trials$Participant == parts[i], ]
  s <- t$S; r <- t$R
  hit <- sum(pmin(s, r)); miss <- sum(pmax(s - r, 0)); fa <- sum(pmax(r - s, 0)); cr <- sum(pmin(1 - s, 1 - r))
  S <- sum(s); N <- length(s) - S
  ok <- S > 0 && N > 0
  h <- if (ok) hit / S else NA; fr <- if (ok) fa / N else NA; crr <- if (ok) cr / N else NA
  zh <- qnorm(h); zf <- qnorm(fr)
  beta <- if (is.finite(zh) && is.finite(zf)) dnorm(zh) / dnorm(zf) else NA
  v <- c(length(s), S, N, hit, miss, fa, cr, h, fr, crr, 1 - h, zh - zf, 0.5 * (h + 1 - fr), -zf, -0.5 * (zh + zf), beta)
  tab <- rbind(tab, v)
  for (k in seq_along(v)) put(i + 1, k + 1, v[k])
}
top <- length(parts) + 1 + 3
both <- tab[, 2] > 0 & tab[, 3] > 0
for (k in 1:16) {
  x <- tab[, k]
  if (k <= 7) x <- x[both]
  x <- x[is.finite(x)]
  n <- length(x); m <- mean(x); s <- sd(x); se <- s / sqrt(n); q <- qt(0.975, n - 1)
  col <- k + 1
  put(top, col, n); put(top + 1, col, m); put(top + 2, col, s); put(top + 3, col, se)
  put(top + 4, col, m - q * se); put(top + 5, col, m + q * se)
  mu <- if (k == 13) 0.5 else 0
  if (k %in% c(12, 13, 15)) { tt <- t.test(x, mu = mu); put(top + 6, col, tt$statistic); put(top + 7, col, tt$p.value) }
}
write.csv(out, file.path(here, "participants-fuzzy-expected.csv"), row.names = FALSE, quote = FALSE)
