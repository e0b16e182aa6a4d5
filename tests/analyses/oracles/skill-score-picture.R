# The cells behind the skill score sheet's decomposition for the study of SkillScorePictureTest: judgment
# 3 5 2 8 6 against criterion 4 5 1 7 8 (and a longer random study). Murphy's decomposition with the
# population standard deviations: SS = r^2 - (r - sy/sx)^2 - ((mean y - mean x)/sx)^2.
# Run: Rscript skill-score-picture.R > skill-score-picture-expected.csv   (rows of study, row, column, value)
sdp <- function(v) sqrt(mean((v - mean(v))^2))
emit <- function(study, y, x) {
  r <- cor(y, x)
  cb <- (r - sdp(y) / sdp(x))^2
  ub <- ((mean(y) - mean(x)) / sdp(x))^2
  ss <- 1 - mean((y - x)^2) / mean((x - mean(x))^2)
  cells <- data.frame(row = c(2, 3, 4, 5, 2, 3, 3, 3), column = c(10, 10, 10, 10, 13, 14, 15, 16),
                      value = c(r^2, cb, ub, r^2 - cb - ub, r^2, ss, cb, ub))
  cat(sprintf("%s,%d,%d,%.17g\n", study, cells$row, cells$column, cells$value), sep = "")
}
cat("study,row,column,value\n")
emit("small", c(3, 5, 2, 8, 6), c(4, 5, 1, 7, 8))
set.seed(7)
x <- round(rnorm(40, 50, 10), 2)
y <- round(0.6 * x + rnorm(40, 15, 6), 2)
write.csv(data.frame(y = y, x = x), "skill-score-picture-study.csv", row.names = FALSE, quote = FALSE)
emit("random", y, x)
