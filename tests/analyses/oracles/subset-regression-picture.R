# The cells behind the subset regression sheet's best models for the study of SubsetRegressionPictureTest
# (the data of SubsetRegressionTest: 20 cases, 4 cues): for each number of cues the greatest R² and the
# greatest adjusted R² of lm over every subset of that size, for the criterion and the judgment.
# Run: Rscript subset-regression-picture.R > subset-regression-picture-expected.csv   (row, column, value)
x <- data.frame(
  A = c(4, 7, 2, 9, 5, 3, 8, 6, 1, 7, 5, 2, 9, 4, 6, 3, 8, 5, 7, 2),
  B = c(1, 3, 5, 2, 4, 6, 2, 5, 3, 1, 4, 6, 2, 3, 5, 1, 4, 2, 6, 3),
  C = c(12, 15, 11, 18, 14, 10, 17, 16, 9, 13, 15, 11, 19, 12, 14, 10, 18, 13, 16, 11),
  D = c(0.5, 1.2, 0.3, 2.1, 0.9, 0.4, 1.8, 1.1, 0.2, 1.5, 0.7, 0.6, 2.0, 0.8, 1.3, 0.1, 1.9, 1.0, 1.4, 0.3))
responses <- list(
  c(21, 30, 17, 38, 26, 19, 35, 29, 12, 31, 25, 18, 40, 22, 28, 15, 36, 24, 33, 16),
  c(20, 28, 19, 35, 27, 21, 33, 27, 14, 29, 24, 20, 37, 23, 27, 17, 34, 25, 30, 18))
cat("row,column,value\n")
column <- 11
for (y in responses) {
  for (k in 1:4) {
    fits <- lapply(combn(names(x), k, simplify = FALSE), function(cues) summary(lm(y ~ ., data = x[cues])))
    r2 <- max(sapply(fits, function(f) f$r.squared)); adj <- max(sapply(fits, function(f) f$adj.r.squared))
    cat(sprintf("%d,%d,%.17g\n%d,%d,%.17g\n", k + 1, column, r2, k + 1, column + 1, adj))
  }
  column <- column + 2
}
