# The expected values of the ROC sheet's interval block (tests/analyses/IntervalsTest.cpp), computed with
# R and pROC (DeLong's standard error and interval, ci.auc) and the maximum-likelihood fit of roc.R:
#   Rscript tests/analyses/oracles/roc-intervals.R
# writes roc-intervals.csv (the trials: Abnormal 0/1, Rating 1-5) and roc-intervals-expected.csv (sheet row,
# column, value) in this folder.
suppressMessages(library(pROC))
args <- commandArgs(trailingOnly = FALSE)
f <- sub("--file=", "", args[grep("--file=", args)])
here <- if (length(f)) dirname(f) else "."
for (e in parse(file.path(here, "roc.R")))
  if (is.call(e) && identical(e[[1]], as.name("<-")) && is.call(e[[3]]) && identical(e[[3]][[1]], as.name("function")))
    eval(e)
set.seed(1988)
truth <- rep(c(1, 0), c(45, 55))
rating <- as.integer(cut(rnorm(100, truth * 1.1, ifelse(truth == 1, 1.3, 1)), c(-Inf, -0.5, 0.2, 0.9, 1.6, Inf)))
write.csv(data.frame(Abnormal = truth, Rating = rating), file.path(here, "roc-intervals.csv"), row.names = FALSE, quote = FALSE)
r <- roc(truth, rating, levels = c(0, 1), direction = "<", quiet = TRUE)
A <- as.numeric(auc(r)); ci <- as.numeric(ci.auc(r, method = "delong")); se <- sqrt(var(r, method = "delong"))
nA <- sum(truth == 1); nN <- sum(truth == 0); Q1 <- A / (2 - A); Q2 <- 2 * A^2 / (1 + A)
hm <- sqrt((A * (1 - A) + (nA - 1) * (Q1 - A^2) + (nN - 1) * (Q2 - A^2)) / (nA * nN))
lv <- sort(unique(rating))
noise <- sapply(lv, function(v) sum(rating == v & truth == 0)); signal <- sapply(lv, function(v) sum(rating == v & truth == 1))
m <- mlfit(noise, signal)
z <- qnorm(0.975)
out <- data.frame(row = c(25, 25, 26, 27, 27, 28, 28), column = c(15, 16, 15, 15, 16, 15, 16),
                  value = sprintf("%.17g", c(A - z * hm, A + z * hm, se, ci[1], ci[3], m[["Az"]] - z * m[["se.Az"]],
                                             m[["Az"]] + z * m[["se.Az"]])))
write.csv(out, file.path(here, "roc-intervals-expected.csv"), row.names = FALSE, quote = FALSE)
print(out)
