# The cells behind the descriptive statistics sheet's histograms and box plot for the study of
# DescriptivePictureTest: quartiles (quantile type 7, as QUARTILE), minimum and maximum, the number of
# bins by nclass.FD, equal bins from the minimum to the maximum (each holds its upper edge, the first the
# minimum too; as hist's default) and their counts, and the box plot's segments above and below zero with its whiskers.
# Run: Rscript descriptive-picture.R > descriptive-picture-expected.csv   (rows of row, column, value)
vars <- list(
  Alpha = c(2, 4, 4, 5, 7, 9, 3, 6, 8, 1),
  Beta = c(10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11, 17, 9, 13, 12, 14, 10, 15, 11),
  Gamma = c(0.5, 1.5, 2.5, 0.5, 3.5, 1.0, 2.0, 2.5, 3.0, 1.5, 0.5, 2.5, 1.0, 3.5, 2.0),
  Delta = c(-3.2, -1.5, 0.4, -0.8, 2.1, -2.6, 1.3, -0.2, -4.1, 0.9, -1.1, 3.0))
k <- length(vars)
out <- data.frame(row = integer(), column = integer(), value = numeric())
add <- function(row, column, value) out[nrow(out) + 1, ] <<- list(row, column, value)
for (j in seq_len(k)) {
  x <- vars[[j]]; v <- 2 * j
  q <- quantile(x, c(0.25, 0.5, 0.75), type = 7, names = FALSE)
  bins <- nclass.FD(x)
  width <- (max(x) - min(x)) / bins
  for (i in 0:4) add(17 + i, v, c(q, min(x), max(x))[i + 1])
  add(22, v, bins); add(23, v, bins); add(24, v, width)
  for (i in seq_len(bins)) {
    hi <- min(x) + i * width
    lo <- if (i == 1) -Inf else min(x) + (i - 1) * width
    n <- if (i < bins) sum(x > lo & x <= hi) else sum(x > lo)
    add(25 + i, v - 1, hi); add(25 + i, v, n)
  }
  # The box table right of the reports, one row per variable.
  first <- 2 * k + 2; row <- 1 + j
  up <- function(a) max(a, 0); down <- function(a) min(a, 0)
  cells <- c(q[1], q[2], q[3], min(x), max(x),
             up(q[1]), down(q[3]), up(q[2]) - up(q[1]), down(q[2]) - down(q[3]), up(q[3]) - up(q[2]),
             down(q[1]) - down(q[2]),
             if (q[3] > 0) max(x) - q[3] else 0, if (q[3] <= 0) max(x) - q[3] else 0,
             if (q[1] >= 0) q[1] - min(x) else 0, if (q[1] < 0) q[1] - min(x) else 0)
  for (c in seq_along(cells)) add(row, first + c, cells[c])
}
cat("row,column,value\n")
cat(sprintf("%d,%d,%.17g\n", out$row, out$column, out$value), sep = "")
