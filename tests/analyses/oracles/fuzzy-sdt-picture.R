# The cells behind the fuzzy SDT sheet's outcomes for the study of FuzzySdtPictureTest: fuzzy sums of
# the four outcomes (hit min(s, r), miss max(s - r, 0), false alarm max(r - s, 0), correct rejection
# min(1 - s, 1 - r)), the crisp counts with s and r cut at 0.5 (above the cut: signal, YES), and both
# analyses' rates and d'.
# Run: Rscript fuzzy-sdt-picture.R > fuzzy-sdt-picture-expected.csv   (rows of row, column, value)
s <- c(0.9, 0.1, 0.8, 0.3, 0.0, 1.0, 0.6, 0.2, 0.7, 0.4, 0.95, 0.05, 0.5, 0.55, 0.5, 0.65)
r <- c(0.8, 0.3, 0.6, 0.2, 0.1, 0.9, 0.7, 0.1, 0.4, 0.5, 1.0, 0.0, 0.6, 0.5, 0.3, 0.45)
fuzzy <- c(sum(pmin(s, r)), sum(pmax(s - r, 0)), sum(pmax(r - s, 0)), sum(pmin(1 - s, 1 - r)))
sig <- s > 0.5; yes <- r > 0.5
crisp <- c(sum(sig & yes), sum(sig & !yes), sum(!sig & yes), sum(!sig & !yes))
fh <- fuzzy[1] / sum(s); ff <- fuzzy[3] / (length(s) - sum(s))
ch <- crisp[1] / (crisp[1] + crisp[2]); cf <- crisp[3] / (crisp[3] + crisp[4])
cells <- data.frame(row = c(2:5, 7:9, 2:5, 7:9), column = rep(c(11, 12), each = 7),
                    value = c(fuzzy, fh, ff, qnorm(fh) - qnorm(ff), crisp, ch, cf, qnorm(ch) - qnorm(cf)))
cat("row,column,value\n")
cat(sprintf("%d,%d,%.17g\n", cells$row, cells$column, cells$value), sep = "")
