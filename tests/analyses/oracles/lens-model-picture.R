# The cells behind the lens model sheet's scatter plots and cue weights for the study of
# LensModelPictureTest (12 cases, cues Speed, Size, Age): the criterion and the judgment in the rows of
# the residual output (S and T, from row 27), and the coefficients of lm of each response on the cues
# (judgment model in Y, criterion model in Z, rows 2 to 4).
# Run: Rscript lens-model-picture.R > lens-model-picture-expected.csv   (rows of row, column, value)
ye <- c(20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22)
ys <- c(22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25)
cues <- data.frame(Speed = c(3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 6, 3), Size = c(2, 1, 4, 3, 5, 2, 6, 3, 4, 7, 1, 5),
                   Age = c(10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11))
bs <- coef(lm(ys ~ ., data = cues))[-1]; be <- coef(lm(ye ~ ., data = cues))[-1]
rows <- 27:38
cells <- data.frame(row = c(rows, rows, 2:4, 2:4), column = c(rep(19, 12), rep(20, 12), rep(25, 3), rep(26, 3)),
                    value = c(ye, ys, bs, be))
cat("row,column,value\n")
cat(sprintf("%d,%d,%.17g\n", cells$row, cells$column, cells$value), sep = "")
cat(sprintf("ra,0,%.17g\nRs,0,%.17g\nRe,0,%.17g\n", cor(ys, ye), cor(fitted(lm(ys ~ ., data = cues)), ys),
            cor(fitted(lm(ye ~ ., data = cues)), ye)), file = stderr())
