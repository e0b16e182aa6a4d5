# The expected values of the per-participant ROC test (tests/analyses/RocParticipantsTest.cpp), computed
# with R and pROC (the trapezoid area), and the maximum-likelihood binormal fit of roc.R:
#   Rscript tests/analyses/oracles/participants-roc.R
# writes participants-roc.csv (the trials: Participant, Old, Confidence 1-6, a signal an Old > 0.5,
# higher ratings speak for a signal) and participants-roc-expected.csv (sheet row, column, value; "error"
# where the cell must hold an error value, "text" where it must hold a text) in this folder. Per participant
# also DeLong's standard error and 95% interval of the area (pROC's var and ci.auc).
suppressMessages(library(pROC))
args <- commandArgs(trailingOnly = FALSE)
f <- sub("--file=", "", args[grep("--file=", args)])
here <- if (length(f)) dirname(f) else "."
# The function definitions of roc.R (mlfit), without running its cases.
for (e in parse(file.path(here, "roc.R")))
  if (is.call(e) && identical(e[[1]], as.name("<-")) && is.call(e[[3]]) && identical(e[[3]][[1]], as.name("function")))
    eval(e)

set.seed(29)
ids <- c(sprintf("R%02d", 1:11), "R12")
trials <- NULL
for (p in ids) {
  d <- 0.3 + 0.2 * match(p, ids)
  old <- rep(c(1, 0), each = 40)
  if (p == "R12") old <- rep(1, 80)      # no noise trials
  latent <- rnorm(80, mean = old * d, sd = ifelse(old == 1, 1.2, 1))
  conf <- as.integer(cut(latent, c(-Inf, -0.9, -0.3, 0.3, 0.9, 1.6, Inf)))
  trials <- rbind(trials, data.frame(Participant = p, Old = old, Confidence = conf))
}
trials <- trials[sample(nrow(trials)), ]
write.csv(trials, file.path(here, "participants-roc.csv"), row.names = FALSE, quote = FALSE)

out <- data.frame(row = integer(), column = integer(), value = character())
put <- function(r, c, v) {
  s <- if (is.character(v)) v else if (is.na(v) || !is.finite(v)) "error" else sprintf("%.17g", v)
  out[nrow(out) + 1, ] <<- list(as.integer(r), as.integer(c), s)
}
parts <- unique(trials$Participant)
tab <- NULL
for (i in seq_along(parts)) {
  t <- trials[trials$Participant == parts[i], ]
  S <- sum(t$Old > 0.5); N <- sum(t$Old <= 0.5)
  used <- sort(unique(t$Confidence))
  area <- if (S > 0 && N > 0) as.numeric(auc(roc(t$Old, t$Confidence, levels = c(0, 1), direction = "<", quiet = TRUE))) else NA
  fit <- c(Az = NA, a = NA, b = NA)
  if (S > 0 && N > 0) {
    noise <- sapply(used, function(v) sum(t$Confidence == v & t$Old <= 0.5))
    signal <- sapply(used, function(v) sum(t$Confidence == v & t$Old > 0.5))
    m <- mlfit(noise, signal); fit <- c(Az = m[["Az"]], a = m[["a"]], b = m[["b"]])
  }
  v <- c(S, N, length(used), area, fit)
  tab <- rbind(tab, v)
  put(i + 1, 2, S); put(i + 1, 3, N); put(i + 1, 4, length(used)); put(i + 1, 5, area)
  if (is.na(fit[1])) put(i + 1, 6, "text") else { put(i + 1, 6, fit[1]); put(i + 1, 7, fit[2]); put(i + 1, 8, fit[3]) }
  if (S >= 2 && N >= 2) {   # DeLong's standard error and interval, as pROC gives them by default
    r <- roc(t$Old, t$Confidence, levels = c(0, 1), direction = "<", quiet = TRUE)
    ci <- as.numeric(ci.auc(r, method = "delong"))
    put(i + 1, 9, sqrt(var(r, method = "delong"))); put(i + 1, 10, ci[1]); put(i + 1, 11, ci[3])
  }
}
top <- length(parts) + 1 + 3
both <- tab[, 1] > 0 & tab[, 2] > 0
for (k in 1:7) {
  x <- tab[, k]
  if (k <= 2) x <- x[both]
  x <- x[is.finite(x)]
  n <- length(x); m <- mean(x); s <- sd(x); se <- s / sqrt(n); q <- qt(0.975, n - 1)
  col <- k + 1
  put(top, col, n); put(top + 1, col, m); put(top + 2, col, s); put(top + 3, col, se)
  put(top + 4, col, m - q * se); put(top + 5, col, m + q * se)
  if (k %in% c(4, 5)) { tt <- t.test(x, mu = 0.5); put(top + 6, col, tt$statistic); put(top + 7, col, tt$p.value) }
}
write.csv(out, file.path(here, "participants-roc-expected.csv"), row.names = FALSE, quote = FALSE)
