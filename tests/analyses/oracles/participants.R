# The expected values of the per-participant SDT test (tests/analyses/SdtParticipantsTest.cpp), computed
# with base R:
#   Rscript tests/analyses/oracles/participants.R
# writes participants-sdt.csv (the trials: Participant, Condition, Crit, Rating, a yes judgment is a
# Rating >= 4, a signal a Crit > 0.5) and participants-sdt-expected.csv (sheet row, column, value; "error"
# where the cell must hold an error value) in this folder.
set.seed(20270105)
args <- commandArgs(trailingOnly = FALSE)
f <- sub("--file=", "", args[grep("--file=", args)])
here <- if (length(f)) dirname(f) else "."

ids <- sprintf("P%02d", 1:10)
trials <- NULL
for (cond in c("A", "B")) for (p in ids) {
  if (p == "P10" && cond == "B") next          # in one condition only
  d <- 0.4 + 0.15 * match(p, ids) + (cond == "B") * 0.5
  crit <- rep(c(1, 0), each = 20)
  if (p == "P03" && cond == "B") crit <- rep(1, 40)   # no noise trials
  latent <- rnorm(40, mean = crit * d, sd = 1)
  rating <- as.integer(cut(latent, c(-Inf, -0.8, -0.2, 0.4, 0.9, 1.5, Inf)))
  if (p == "P05" && cond == "A") rating[crit == 1] <- 6  # a hit rate of 1
  trials <- rbind(trials, data.frame(Participant = p, Condition = cond, Crit = crit, Rating = rating))
}
trials <- trials[sample(nrow(trials)), ]       # a participant's trials anywhere in the table
write.csv(trials, file.path(here, "participants-sdt.csv"), row.names = FALSE, quote = FALSE)

out <- data.frame(row = integer(), column = integer(), value = character())
put <- function(r, c, v) {
  s <- if (is.na(v) || !is.finite(v)) "error" else sprintf("%.17g", v)
  out[nrow(out) + 1, ] <<- list(as.integer(r), as.integer(c), s)
}

parts <- unique(trials$Participant); levels <- unique(trials$Condition)
groups <- NULL
for (l in levels) for (p in parts) if (any(trials$Participant == p & trials$Condition == l))
  groups <- rbind(groups, data.frame(p = p, l = l))
first <- 3  # first column after Participant and Condition
tab <- NULL
for (i in seq_len(nrow(groups))) {
  t <- trials[trials$Participant == groups$p[i] & trials$Condition == groups$l[i], ]
  sig <- t$Crit > 0.5; yes <- t$Rating >= 4
  S <- sum(sig); N <- sum(!sig); H <- sum(sig & yes); FA <- sum(!sig & yes)
  ok <- S > 0 && N > 0
  ph <- if (ok) H / S else NA; pf <- if (ok) FA / N else NA
  zh <- qnorm(ph); zf <- qnorm(pf)
  dll <- if (ok) qnorm((H + .5) / (S + 1)) - qnorm((FA + .5) / (N + 1)) else NA
  cll <- if (ok) -0.5 * (qnorm((H + .5) / (S + 1)) + qnorm((FA + .5) / (N + 1))) else NA
  v <- c(S, N, H, S - H, FA, N - FA, ph, pf, zh - zf, -0.5 * (zh + zf), if (is.finite(zh) && is.finite(zf)) dnorm(zh) / dnorm(zf) else NA, dll, cll)
  tab <- rbind(tab, v)
  for (k in seq_along(v)) put(i + 1, first + k - 1, v[k])
}
rownames(tab) <- NULL

summ <- function(x, top, column, test, withDf = FALSE) {
  x <- x[is.finite(x)]
  n <- length(x); m <- mean(x); s <- sd(x); se <- s / sqrt(n)
  q <- qt(0.975, n - 1)
  put(top, column, n); put(top + 1, column, m); put(top + 2, column, s); put(top + 3, column, se)
  put(top + 4, column, m - q * se); put(top + 5, column, m + q * se)
  if (test) {
    tt <- t.test(x, mu = 0)
    stopifnot(abs(tt$conf.int[1] - (m - q * se)) < 1e-12)
    put(top + 6, column, tt$statistic)
    if (withDf) { put(top + 7, column, tt$parameter); put(top + 8, column, tt$p.value) }
    else put(top + 7, column, tt$p.value)
  }
}

lastRow <- nrow(groups) + 1
row <- lastRow + 2
for (l in levels) {
  idx <- which(groups$l == l)
  both <- tab[idx, 1] > 0 & tab[idx, 2] > 0
  for (k in 1:13) {
    x <- tab[idx, k]
    if (k <= 6) x <- x[both]
    summ(x, row + 1, first + k - 1, k %in% c(9, 10, 12, 13))
  }
  row <- row + 1 + 8 + 1
}
# Paired differences, B minus A, for the participants in both.
row <- row + 2
paired <- NULL
for (p in parts) {
  a <- which(groups$p == p & groups$l == levels[1]); b <- which(groups$p == p & groups$l == levels[2])
  if (length(a) && length(b)) paired <- rbind(paired, c(tab[b, 12] - tab[a, 12], tab[b, 13] - tab[a, 13]))
}
for (i in seq_len(nrow(paired))) { put(row + i - 1, 2, paired[i, 1]); put(row + i - 1, 3, paired[i, 2]) }
top <- row + nrow(paired)
summ(paired[, 1], top, 2, TRUE, TRUE); summ(paired[, 2], top, 3, TRUE, TRUE)
# The paired t test itself agrees with the one-sample test of the differences.
okp <- is.finite(paired[, 1])
A <- B <- NULL
for (p in parts) {
  a <- which(groups$p == p & groups$l == levels[1]); b <- which(groups$p == p & groups$l == levels[2])
  if (length(a) && length(b) && is.finite(tab[a, 12]) && is.finite(tab[b, 12])) { A <- c(A, tab[a, 12]); B <- c(B, tab[b, 12]) }
}
stopifnot(abs(t.test(B, A, paired = TRUE)$statistic - t.test(paired[okp, 1])$statistic) < 1e-12)
write.csv(out, file.path(here, "participants-sdt-expected.csv"), row.names = FALSE, quote = FALSE)
